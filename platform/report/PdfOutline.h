#pragma once

#include "platform/report/Page.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform::report {

/// What a keyed band is called in the document's outline, and how deep it sits (0: top).
struct OutlineHeading
{
    QString title;
    int level = 0;
};

/// Names the keys that have an entry in the outline; nothing for the others.
using OutlineRule = std::function<std::optional<OutlineHeading>(const QString &key)>;

/// One bookmark: a heading and where on which page it printed.
struct OutlineEntry
{
    QString title;
    int level = 0;
    int pageIndex = 0; ///< 0-based
    qreal topMm = 0;   ///< from the paper's top edge
    qreal paperHeightMm = 297;
};

/// The bookmarks of pages given one after the other, so that none need be kept.
class OutlineCollector
{
public:
    explicit OutlineCollector(OutlineRule rule) : m_rule(std::move(rule)) {}
    /// Takes the keyed bands of the page at `pageIndex` (0-based) that the rule names.
    void add(const Page &page, int pageIndex);
    const std::vector<OutlineEntry> &entries() const { return m_entries; }

private:
    OutlineRule m_rule;
    QHash<QString, bool> m_seen;
    std::vector<OutlineEntry> m_entries;
};

/// The bookmarks of the pages' keyed bands that the rule names, in page and band order.
std::vector<OutlineEntry> outlineOf(const std::vector<Page> &pages, const OutlineRule &rule);

/// What follows the document to give it the entries as its outline (bookmarks, shown when it
/// opens): an incremental update. Empty for a document whose structure this cannot read, or no entry.
QByteArray outlineUpdate(const QByteArray &pdf, const std::vector<OutlineEntry> &entries);

/// The document followed by its outlineUpdate().
QByteArray withOutline(const QByteArray &pdf, const std::vector<OutlineEntry> &entries);

} // namespace platform::report
