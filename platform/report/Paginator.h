#pragma once

#include "platform/report/DisplayList.h"
#include "platform/report/Page.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace platform::report {

class Band;
class Report;

/// Lays a report's bands out into pages. Plain code, no widgets: each band is recorded when it
/// prints (after its before-print handlers ran), placed in the body between the page header and
/// the space kept for the page footer, and a page becomes one display list when it closes.
///
/// The layout can stop between detail rows and go on later (the preview lays out its first page
/// at once and the rest on the event loop): a closed page never changes again, except for the
/// texts naming the page count, filled in when the layout ends.
///
/// A layout written straight to a file keeps no page: each goes to a sink as it closes, drawn
/// with the page count that a counting pass (countPages()) found before.
class Paginator
{
public:
    using PageSink = std::function<void(Page &&)>;

    /// Closed pages are appended to `pages`.
    Paginator(Report &report, std::vector<Page> &pages);
    /// Closed pages go to `sink`, none kept; their texts naming the page count print `pageCount`.
    Paginator(Report &report, PageSink sink, int pageCount);
    /// Lays the report out without drawing (the bands' handlers run and their heights are
    /// measured as for the pages themselves) and returns the page count.
    static int countPages(Report &report);

    /// Lays the rest of the report out.
    void run() { advance({}); }
    /// Lays out until `stop` answers true (asked before each detail row) or the layout ends; true
    /// once it has ended and the page count is known. The pipeline's row may be moved by others
    /// between calls: each call goes back to the row it stopped at.
    bool advance(const std::function<bool()> &stop);
    bool finished() const { return m_stage == Stage::Done; }

private:
    enum class Stage { Start, Rows, Done };

    struct Placed
    {
        DisplayList items;
        QVector<DrawnText> texts;
        qreal y = 0;
        qreal height = 0;
        QString key; ///< the band's key field value, when it has one
    };
    struct KeepTogether
    {
        int group = -1; ///< the open keep-together group being watched, -1 when none
        int page = 0;
        size_t index = 0; ///< where its bands start in m_placed
    };

    void start();
    /// Prints the current row with the group headers and footers around it; false past the last.
    bool printRow();
    void finish();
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
    std::vector<Page> *m_pages = nullptr; ///< where closed pages are kept, or null
    PageSink m_sink;
    bool m_countOnly = false; ///< nothing drawn: pages only counted
    int m_closed = 0;         ///< pages closed so far
    Stage m_stage = Stage::Start;
    QDateTime m_printDateTime;
    // Where the rows stand between calls.
    int m_row = -1; ///< the pipeline row to print next, -1 past the last
    bool m_firstRow = true;
    std::vector<QVariant> m_previous;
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
