#pragma once

#include <QRectF>
#include <QString>

namespace platform::report {

class DataPipeline;
struct PrintContext;

/// Something printed on a band. Positions are millimetres from the band's top-left corner.
/// `name` is the component's name; `userName` is the name handlers look it up by.
class Element
{
public:
    Element(const QString &name, const QRectF &mmRect);
    virtual ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString name() const { return m_name; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QRectF rect() const { return m_rect; }
    void setRect(const QRectF &mmRect) { m_rect = mmRect; }
    qreal left() const { return m_rect.left(); }
    qreal top() const { return m_rect.top(); }
    qreal width() const { return m_rect.width(); }
    qreal height() const { return m_rect.height(); }
    void setLeft(qreal mm) { m_rect.moveLeft(mm); }
    void setTop(qreal mm) { m_rect.moveTop(mm); }
    void setWidth(qreal mm) { m_rect.setWidth(mm); }
    void setHeight(qreal mm) { m_rect.setHeight(mm); }

    /// The height the element needs now; more than height() only for elements that stretch.
    virtual qreal neededHeight(const PrintContext &context) const;
    /// Draws the element; called only while it is visible.
    virtual void print(PrintContext &context) const = 0;

    /// The pipeline data-aware elements read; set by the band the element is added to.
    void setPipeline(const DataPipeline *pipeline) { m_pipeline = pipeline; }

protected:
    const DataPipeline *pipeline() const { return m_pipeline; }

private:
    const DataPipeline *m_pipeline = nullptr;
    QString m_name;
    QString m_userName;
    QRectF m_rect;
    bool m_visible = true;
    int m_tag = 0;
};

} // namespace platform::report
