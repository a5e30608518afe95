#pragma once

#include "platform/report/Element.h"

#include <QObject>

#include <memory>
#include <vector>

namespace platform::report {

class DataPipeline;
struct PrintContext;

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };

/// A horizontal strip of elements. Handlers connected to beforePrint() may change texts,
/// visibility, the band's height and the elements' positions; the band prints as they leave it,
/// and what they changed stays for the bands that follow.
class Band : public QObject
{
    Q_OBJECT
public:
    Band(BandKind kind, const QString &name, const DataPipeline *pipeline, QObject *parent = nullptr);
    ~Band() override;

    BandKind kind() const { return m_kind; }
    QString name() const { return m_name; }

    qreal height() const { return m_height; }
    void setHeight(qreal mm) { m_height = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    /// A dynamic band grows to hold elements that stretch (memos); a static one keeps its height.
    bool dynamicHeight() const { return m_dynamic; }
    void setDynamicHeight(bool dynamic) { m_dynamic = dynamic; }
    /// The next band starts on a new page (the title's cover page).
    bool pageBreakAfter() const { return m_pageBreakAfter; }
    void setPageBreakAfter(bool pageBreak) { m_pageBreakAfter = pageBreak; }
    /// The field whose value names what each printing of the band shows (a statement line's
    /// classification): the page records where the band printed under that key, so that a
    /// point on the page tells which row is there (Page::keyAt). Empty: nothing is recorded.
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &field) { m_keyField = field; }

    /// Creates an element on this band; the band owns it.
    template <class T, class... Args> T *add(Args &&...args)
    {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = element.get();
        raw->setPipeline(m_pipeline);
        m_elements.push_back(std::move(element));
        return raw;
    }
    const std::vector<std::unique_ptr<Element>> &elements() const { return m_elements; }
    /// The element with this user name or component name, or nullptr.
    Element *findElement(const QString &name) const;

    /// The height the band prints at now.
    qreal printHeight(const PrintContext &context) const;

signals:
    void beforePrint();
    void afterPrint();

private:
    BandKind m_kind;
    QString m_name;
    const DataPipeline *m_pipeline;
    std::vector<std::unique_ptr<Element>> m_elements;
    qreal m_height = 0;
    bool m_visible = true;
    bool m_dynamic = false;
    bool m_pageBreakAfter = false;
    QString m_keyField;
};

} // namespace platform::report
