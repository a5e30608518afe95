#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/Page.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace platform::report {

class Band;
class Report;

/// Lays a report's bands out into pages. Plain code, no widgets: each band is recorded when it
/// prints (after its before-print handlers ran), placed in the body between the page header and
/// the space kept for the page footer, and a page becomes one display list when it closes.
class Paginator
{
public:
    explicit Paginator(Report &report);
    std::vector<Page> run();

private:
    struct Placed
    {
        DisplayList items;
        QVector<DrawnText> texts;
        qreal y = 0;
        qreal height = 0;
    };
    struct KeepTogether
    {
        int group = -1; ///< the open keep-together group being watched, -1 when none
        int page = 0;
        size_t index = 0; ///< where its bands start in m_placed
    };

    void printRows();
    void openGroup(int group, bool first);
    void closeGroup(int group);
    /// Fires the band's events around printing it in the body; false when it was not visible.
    bool printFlowing(Band &band, int startsKeepGroup = -1);
    /// Prints a band at a fixed position (headers and footers of the page).
    qreal printAt(Band &band, qreal y);
    Placed render(Band &band, qreal height);
    void fit(qreal height);
    void ensurePage(int reprintGroupsBelow = -1);
    void closePage();
    std::vector<QVariant> breakValues() const;

    Report &m_report;
    QDateTime m_printDateTime;
    std::vector<Page> m_pages;
    std::shared_ptr<int> m_pageCount = std::make_shared<int>(0);
    std::vector<bool> m_groupOpen;
    KeepTogether m_keep;

    // The page being filled.
    bool m_open = false;
    int m_pageNumber = 0;
    std::vector<Placed> m_placed;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    qreal m_bodyBottom = 0;
    size_t m_bodyStart = 0;
};

} // namespace platform::report
