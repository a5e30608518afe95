#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace platform::report {

class Band;
class DataPipeline;

/// Rows that share a break value: a header before the first of them (repeated at the top of
/// every page the group continues on) and a footer after the last. Keep-together moves a group
/// that would break across pages to the next page, unless it does not fit on a page anyway.
class Group
{
public:
    Group(const QString &name, Band *header, Band *footer);

    QString name() const { return m_name; }
    Band &header() const { return *m_header; }
    Band &footer() const { return *m_footer; }

    /// Breaks when this field's value changes.
    void setBreakField(const QString &field);
    /// Breaks when this function's value changes (for example an element's text).
    void setBreakValue(std::function<QVariant()> value);
    QVariant breakValue(const DataPipeline &pipeline) const;

    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    bool reprintHeaderOnEachPage() const { return m_reprintHeader; }
    void setReprintHeaderOnEachPage(bool reprint) { m_reprintHeader = reprint; }
    /// Each group after the first starts on a new page.
    bool newPage() const { return m_newPage; }
    void setNewPage(bool newPage) { m_newPage = newPage; }

private:
    QString m_name;
    Band *m_header;
    Band *m_footer;
    QString m_field;
    std::function<QVariant()> m_value;
    bool m_keepTogether = false;
    bool m_reprintHeader = true;
    bool m_newPage = false;
};

} // namespace platform::report
