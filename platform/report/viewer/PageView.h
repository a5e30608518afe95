#pragma once

#include <QWidget>

class QPainter;

namespace platform::report {

struct Page;

/// Paints one page, with a margin of background around it, at a given scale.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(const Page *page, qreal pixelsPerMm, int deadSpace);
    /// The same page, moved in memory (its report's page list grew): nothing to repaint.
    void follow(const Page *page) { m_page = page; }

    /// The key of the band printed under `pos` (this widget's pixels), or an empty text.
    QString keyAt(const QPoint &pos) const;
    /// The index in the page's regions of the band under `pos`, or -1.
    int regionAt(const QPoint &pos) const;

    /// The keyed band drawn highlighted: an index in the page's regions, or -1 for none.
    int current() const { return m_current; }
    void setCurrent(int region);
    /// Where region `region` is drawn, in this widget's pixels (empty when there is none).
    QRect regionRect(int region) const;
    int regionCount() const;

signals:
    /// A double click on the page at `pos` (this widget's pixels).
    void doubleClicked(const QPoint &pos);
    /// Another band is highlighted, or none.
    void currentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    /// A click highlights the keyed band under the pointer (or none).
    void mousePressEvent(QMouseEvent *event) override;

private:
    void paintCurrent(QPainter &painter) const;

    const Page *m_page = nullptr;
    qreal m_pixelsPerMm = 1;
    int m_deadSpace = 0;
    int m_current = -1;
};

} // namespace platform::report
