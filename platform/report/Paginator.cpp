/*
 * Walks the report's rows and stacks its bands down pages, handing each closed page to a sink.
 * advance() drives it: start() prints the title and finds the first row, printRow() prints a row
 * with its group bands and tells whether another follows, and finish() closes the last page and
 * publishes the count. Flowing bands pass through fit(), which may close the page and open the
 * next before the band is rendered. Positions are millimetres from the paper's top until
 * closePage() turns them into display-list units.
 */
#include "platform/report/Paginator.h"

#include "platform/report/PrintContext.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

namespace platform::report {

namespace {
// Slack in millimetres, so that rounding in summed heights does not push a band that just fits to
// a new page.
constexpr qreal kEpsilon = 1e-6;
}

// The vector is held by address and by reference, so it must outlive the layout: finish() goes
// back into it to fill in the page-count texts.
Paginator::Paginator(Report &report, std::vector<Page> &pages)
    : m_report(report), m_pages(&pages), m_sink([&pages](Page &&page) { pages.push_back(std::move(page)); })
{}

Paginator::Paginator(Report &report, PageSink sink, int pageCount)
    : m_report(report), m_sink(std::move(sink)), m_pageCount(std::make_shared<int>(pageCount))
{}

int Paginator::countPages(Report &report)
{
    // The empty sink is never called, since closePage() returns before reaching it when only
    // counting.
    Paginator counter(report, {}, 0);
    counter.m_countOnly = true;
    counter.run();
    return counter.m_closed;
}

bool Paginator::advance(const std::function<bool()> &stop)
{
    if (m_stage == Stage::Start) {
        start();
        m_stage = Stage::Rows;
    }
    if (m_stage == Stage::Rows) {
        DataPipeline &pipeline = m_report.pipeline();
        while (m_row >= 0) {
            if (stop && stop())
                return false;
            if (pipeline.row() != m_row)
                pipeline.setRow(m_row);
            if (pipeline.row() != m_row)
                break; // the rows went away (a query closed): the layout ends here
            m_row = printRow() ? pipeline.row() : -1;
        }
        finish();
        m_stage = Stage::Done;
    }
    return true;
}

void Paginator::start()
{
    m_printDateTime = m_report.now();
    emit m_report.beforePrint();
    m_groupOpen.assign(m_report.groups().size(), false);

    Band &title = m_report.title();
    if (title.height() > 0 || !title.elements().empty()) {
        printFlowing(title);
        // Visibility is read after printing, because a before-print handler may have changed it.
        if (title.isVisible() && title.pageBreakAfter())
            closePage();
    }
    DataPipeline &pipeline = m_report.pipeline();
    m_row = pipeline.first() ? pipeline.row() : -1;
}

void Paginator::finish()
{
    ensurePage(); // an empty report still has a page
    closePage();

    // The layout has ended: the page count is known to every page kept and to its recorded texts.
    *m_pageCount = m_closed;
    if (!m_pages)
        return;
    for (Page &page : *m_pages)
        for (const PageCountText &late : page.countTexts) {
            // The box is measured again because it depends on the text, which now holds the real
            // count.
            DrawnText &drawn = page.texts[late.textIndex];
            const QString text = late.text(*m_pageCount);
            const QRectF box = late.box(text);
            drawn.text = text;
            drawn.mmRect = QRectF(toMm(box.x()), toMm(box.y()), toMm(box.width()), toMm(box.height()));
        }
}

std::vector<QVariant> Paginator::breakValues() const
{
    std::vector<QVariant> values;
    for (const auto &group : m_report.groups())
        values.push_back(group->breakValue(m_report.pipeline()));
    return values;
}

bool Paginator::printRow()
{
    DataPipeline &pipeline = m_report.pipeline();
    const int groups = int(m_report.groups().size());
    const std::vector<QVariant> values = breakValues();
    // The outermost group whose value changed: it and every group inside it open again. With three
    // groups and only the second value different, this is 1 and groups 1 and 2 print their
    // headers; equal to `groups`, none does.
    int changed = m_firstRow ? 0 : groups;
    for (int i = 0; !m_firstRow && i < groups; ++i)
        if (values[size_t(i)] != m_previous[size_t(i)]) {
            changed = i;
            break;
        }
    for (int i = changed; i < groups; ++i)
        openGroup(i, m_firstRow);
    printFlowing(m_report.detail());

    // Footers print while the pipeline still stands on the group's last row.
    const int current = pipeline.row();
    // Looks one row ahead to learn which groups end here. With no next row `closing` stays 0 and
    // all of them close; with a next row and no differing value it equals `groups` and none does.
    const bool row = pipeline.next();
    int closing = 0;
    if (row) {
        const std::vector<QVariant> next = breakValues();
        closing = groups;
        for (int i = 0; i < groups; ++i)
            if (next[size_t(i)] != values[size_t(i)]) {
                closing = i;
                break;
            }
    }
    if (closing < groups) {
        pipeline.setRow(current);
        for (int i = groups - 1; i >= closing; --i)
            closeGroup(i);
        // Back to the row next() had reached, since advance() takes the pipeline's position as the
        // row to print next.
        if (row)
            pipeline.setRow(current + 1);
    }
    m_previous = values;
    m_firstRow = false;
    return row;
}

void Paginator::openGroup(int group, bool first)
{
    const Group &g = *m_report.groups()[size_t(group)];
    // No break before the first row's groups, so the title can share their page, nor while only
    // headers are printed, which would leave a page with an empty body.
    if (g.newPage() && !first && m_open && m_y > m_bodyTop + kEpsilon)
        closePage();
    printFlowing(g.header(), g.keepTogether() ? group : -1);
    // Set only after the header has printed: if fitting it opens a new page, ensurePage() would
    // otherwise reprint it there just before its own printing.
    m_groupOpen[size_t(group)] = true;
}

void Paginator::closeGroup(int group)
{
    printFlowing(m_report.groups()[size_t(group)]->footer());
    m_groupOpen[size_t(group)] = false;
    // An inner group closing leaves the watch on an outer one: with group 0 watched, closing group
    // 1 changes nothing.
    if (m_keep.group >= group)
        m_keep = {};
}

bool Paginator::printFlowing(Band &band, int startsKeepGroup)
{
    emit band.beforePrint();
    // A keep-together group nested in a watched one is not watched itself, as it moves with the
    // outer one. The page must be open first, so that the index counts from after its headers.
    if (startsKeepGroup >= 0 && m_keep.group < 0) {
        ensurePage();
        m_keep = {startsKeepGroup, m_pageNumber, m_placed.size()};
    }
    if (!band.isVisible())
        return false;
    PrintContext probe{nullptr, &m_report.pipeline(), m_pageNumber, m_printDateTime, nullptr};
    const qreal height = band.printHeight(probe);
    fit(height);
    // Rendered after fit(), so the band records the number of the page it lands on.
    Placed placed = render(band, height);
    placed.y = m_y;
    m_y += height;
    m_placed.push_back(std::move(placed));
    emit band.afterPrint();
    return true;
}

// Does not go through fit(), so it never breaks the page. A hidden band returns 0 and the caller's
// position stays put.
qreal Paginator::printAt(Band &band, qreal y)
{
    emit band.beforePrint();
    if (!band.isVisible())
        return 0;
    PrintContext probe{nullptr, &m_report.pipeline(), m_pageNumber, m_printDateTime, nullptr};
    const qreal height = band.printHeight(probe);
    Placed placed = render(band, height);
    placed.y = y;
    m_placed.push_back(std::move(placed));
    emit band.afterPrint();
    return height;
}

Paginator::Placed Paginator::render(Band &band, qreal height)
{
    Placed placed;
    placed.height = height;
    if (m_countOnly)
        return placed;
    PrintContext context{&placed.items, &m_report.pipeline(), m_pageNumber, m_printDateTime, &placed.texts};
    if (!band.keyField().isEmpty())
        placed.key = m_report.pipeline().value(band.keyField()).toString().trimmed();
    for (const auto &element : band.elements())
        if (element->isVisible())
            element->print(context);
    return placed;
}

void Paginator::fit(qreal height)
{
    ensurePage();
    if (m_y + height <= m_bodyBottom + kEpsilon || m_y <= m_bodyTop + kEpsilon)
        return; // fits, or nothing but headers above it: a taller band cannot do better elsewhere

    // Keep-together: a group that began further down this page moves whole to the next page.
    std::vector<Placed> carried;
    int reprintBelow = -1;
    // Moving helps only when something in the body stands above the group. Its own header travels
    // among the carried bands, so the new page reprints only the headers of groups outside it.
    if (m_keep.group >= 0 && m_keep.page == m_pageNumber && m_keep.index > m_bodyStart) {
        carried.assign(std::make_move_iterator(m_placed.begin() + qsizetype(m_keep.index)),
                       std::make_move_iterator(m_placed.end()));
        m_placed.erase(m_placed.begin() + qsizetype(m_keep.index), m_placed.end());
        reprintBelow = m_keep.group;
    }
    closePage();
    ensurePage(reprintBelow);
    if (m_keep.group >= 0 && reprintBelow >= 0) {
        // The group now starts exactly at m_bodyStart, so a further overflow splits it across
        // pages instead of moving it again.
        m_keep.page = m_pageNumber;
        m_keep.index = m_placed.size();
        for (Placed &placed : carried) {
            placed.y = m_y;
            m_y += placed.height;
            m_placed.push_back(std::move(placed));
        }
    }
}

void Paginator::ensurePage(int reprintGroupsBelow)
{
    if (m_open)
        return;
    m_open = true;
    ++m_pageNumber;
    m_placed.clear();
    const PageSetup &setup = m_report.pageSetup();
    Band &footer = m_report.pageFooter();
    // On portrait A4 with 6.35 mm margins and a visible 10 mm footer, the body ends at 297 - 6.35
    // - 10 = 280.65 mm.
    m_bodyBottom =
        setup.paperMm().height() - setup.margins.bottom() - (footer.isVisible() ? footer.height() : 0);
    m_y = setup.margins.top();
    m_y += printAt(m_report.pageHeader(), m_y);

    // Groups still open continue here under their header.
    const int groups = reprintGroupsBelow >= 0 ? reprintGroupsBelow : int(m_groupOpen.size());
    for (int i = 0; i < groups; ++i) {
        const Group &group = *m_report.groups()[size_t(i)];
        if (m_groupOpen[size_t(i)] && group.reprintHeaderOnEachPage())
            m_y += printAt(group.header(), m_y);
    }
    // Page and reprinted headers end here; fit() and openGroup() compare against these marks to
    // tell whether the body has anything in it.
    m_bodyTop = m_y;
    m_bodyStart = m_placed.size();
}

void Paginator::closePage()
{
    if (!m_open)
        return;
    const PageSetup &setup = m_report.pageSetup();
    const QSizeF paper = setup.paperMm();
    Band &footer = m_report.pageFooter();
    emit footer.beforePrint();
    if (footer.isVisible()) {
        PrintContext probe{nullptr, &m_report.pipeline(), m_pageNumber, m_printDateTime, nullptr};
        const qreal height = footer.printHeight(probe);
        Placed placed = render(footer, height);
        placed.y = paper.height() - setup.margins.bottom() - height;
        m_placed.push_back(std::move(placed));
        emit footer.afterPrint();
    }
    ++m_closed;
    if (m_countOnly) {
        m_placed.clear();
        m_open = false;
        return;
    }

    Page page;
    page.number = m_pageNumber;
    page.paperMm = paper;
    page.pageCount = m_pageCount;
    const qreal left = setup.margins.left();
    page.bands.reserve(m_placed.size());
    for (Placed &placed : m_placed) {
        const QPointF offset(toUnits(left), toUnits(placed.y));
        // Late texts index their own band's texts, so they shift by those already on the page:
        // index 2 in a band added after 12 texts becomes 14. Taken before the band's texts are
        // appended.
        const int base = int(page.texts.size());
        for (const DrawnText &text : placed.texts)
            page.texts.append({text.text, text.mmRect.translated(left, placed.y), text.element});
        for (PageCountText late : placed.items.pageCountTexts()) {
            late.rect.translate(offset);
            late.textIndex += base;
            page.countTexts.push_back(std::move(late));
        }
        if (!placed.key.isEmpty())
            page.regions.push_back(
                {QRectF(left, placed.y, paper.width() - left - setup.margins.right(), placed.height),
                 placed.key});
        // Moved out last, because the page-count texts above are read from the same display list.
        if (!placed.items.isEmpty())
            page.bands.emplace_back(offset, std::move(placed.items));
    }
    m_sink(std::move(page));
    m_placed.clear();
    m_open = false;
}

} // namespace platform::report
