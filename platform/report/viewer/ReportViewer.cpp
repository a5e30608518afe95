/*
 * Scrolls and zooms a report's pages in a single PageView, with navigation, search and a
 * highlighted line. m_pageNo is 1-based and 0 means no page, so the page shown is pages()[m_pageNo
 * - 1]. Navigation and the report's signals settle that number against the page count first, then
 * showPage() hands the page and the scale to the view. While a report is still being laid out,
 * pages arrive through pagesAdded() and the shown one stays in place.
 */
#include "platform/report/viewer/ReportViewer.h"

#include "platform/report/viewer/PageView.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QScrollBar>

namespace platform::report {

ReportViewer::ReportViewer(QWidget *parent) : QScrollArea(parent), m_view(new PageView)
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Always there, so that fitting the page width does not make it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_view);
    // A double click where no keyed band lies yields an empty key and is not passed on.
    connect(m_view, &PageView::doubleClicked, this, [this](const QPoint &pos) {
        const QString key = m_view->keyAt(pos);
        if (!key.isEmpty())
            emit keyActivated(key);
    });
    connect(m_view, &PageView::currentChanged, this, &ReportViewer::currentChanged);
}

int ReportViewer::current() const
{
    return m_view->current();
}

void ReportViewer::setCurrent(int region)
{
    m_view->setCurrent(region);
    // Read back from the view, which turns an index out of range into -1; the rectangle is then
    // empty and nothing scrolls.
    const QRect rect = m_view->regionRect(m_view->current());
    // Half the line's height plus 4 pixels around its centre brings the whole line into sight, not
    // just its middle.
    if (!rect.isEmpty())
        ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height() / 2 + 4);
}

int ReportViewer::lineCount() const
{
    return m_view->regionCount();
}

QString ReportViewer::currentKey() const
{
    const int region = m_view->current();
    if (region < 0 || m_pageNo <= 0)
        return {};
    return m_report->pages()[size_t(m_pageNo - 1)].regions[size_t(region)].key;
}

QRect ReportViewer::currentRect() const
{
    const QRect rect = m_view->regionRect(m_view->current());
    if (rect.isEmpty())
        return {};
    // In this widget's coordinates, so it can lie outside the visible area when the line is
    // scrolled away.
    return QRect(m_view->mapTo(this, rect.topLeft()), rect.size());
}

bool ReportViewer::moveCurrent(int step)
{
    const int count = m_view->regionCount();
    if (count == 0 || step == 0)
        return false;
    int next = -1;
    if (m_view->current() < 0) {
        // From what the viewport shows.
        const QRect seen(m_view->mapFrom(viewport(), QPoint(0, 0)), viewport()->size());
        // Going down starts at the first line that ends at or below the viewport's top; going up,
        // at the last one that starts at or above its bottom. That line is itself the result,
        // whatever the size of the step.
        if (step > 0) {
            for (int i = 0; i < count && next < 0; ++i)
                if (m_view->regionRect(i).bottom() >= seen.top())
                    next = i;
        } else {
            for (int i = count - 1; i >= 0 && next < 0; --i)
                if (m_view->regionRect(i).top() <= seen.bottom())
                    next = i;
        }
    } else {
        next = m_view->current() + step;
    }
    // Moving past either end of the page returns false and keeps the highlight; it does not turn
    // the page.
    if (next < 0 || next >= count)
        return false;
    setCurrent(next);
    return true;
}

bool ReportViewer::find(const QString &what)
{
    const QString wanted = what.trimmed();
    if (!m_report || wanted.isEmpty())
        return false;
    // Comes before the count is taken, so that pages not yet laid out are searched too.
    m_report->finishGeneration();
    const auto &pages = m_report->pages();
    const int count = int(pages.size());
    if (count == 0)
        return false;
    // A line matches when its key begins with the wanted text, or when a text whose centre lies
    // inside the line contains it. Case is ignored in both.
    auto matches = [&](const Page &page, const PageRegion &region) {
        if (region.key.startsWith(wanted, Qt::CaseInsensitive))
            return true;
        for (const DrawnText &text : page.texts)
            if (region.mmRect.contains(text.mmRect.center()) && text.text.contains(wanted, Qt::CaseInsensitive))
                return true;
        return false;
    };
    // From the line after the highlighted one, round to it again.
    const int startPage = m_pageNo > 0 ? m_pageNo - 1 : 0;
    const int startRegion = m_pageNo > 0 ? m_view->current() + 1 : 0;
    for (int step = 0; step <= count; ++step) {
        const int p = (startPage + step) % count;
        const Page &page = pages[size_t(p)];
        const int from = step == 0 ? startRegion : 0;
        const int to = step == count ? qMin(startRegion, int(page.regions.size())) : int(page.regions.size());
        for (int r = from; r < to; ++r)
            if (matches(page, page.regions[size_t(r)])) {
                // The page comes first: changing it clears the highlight, and setCurrent() checks
                // the index against the page on view.
                gotoPage(p + 1);
                setCurrent(r);
                return true;
            }
    }
    return false;
}

QString ReportViewer::keyAt(const QPoint &pos) const
{
    return m_view->keyAt(m_view->mapFrom(this, pos));
}

void ReportViewer::setReport(Report *report)
{
    // Cut before the new report is taken, so the previous one's signals no longer reach this
    // viewer.
    disconnect(m_connection);
    disconnect(m_addedConnection);
    m_report = report;
    if (report) {
        m_connection = connect(report, &Report::generated, this, &ReportViewer::reportGenerated);
        m_addedConnection = connect(report, &Report::pagesAdded, this, &ReportViewer::pagesAdded);
    }
    reportGenerated();
}

void ReportViewer::setZoomSetting(ZoomSetting zoom)
{
    m_zoom = zoom;
    showPage();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_percentage = qMax(1, percentage);
    m_zoom = ZoomSetting::Percentage;
    showPage();
}

void ReportViewer::setDeadSpace(int pixels)
{
    m_deadSpace = qMax(0, pixels);
    showPage();
}

int ReportViewer::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

qreal ReportViewer::pixelsPerMm() const
{
    // At 96 dpi, 100 percent is about 3.78 pixels per millimetre.
    const qreal actual = logicalDpiX() / 25.4;
    if (!m_report || m_zoom == ZoomSetting::Percentage)
        return actual * m_percentage / 100.0;
    const QSizeF paper = m_report->pageSetup().paperMm();
    // A viewport 860 pixels wide with margins of 10 leaves 840 for the paper: 4 pixels per
    // millimetre on 210 mm.
    const qreal byWidth = (viewport()->width() - 2 * m_deadSpace) / paper.width();
    if (m_zoom == ZoomSetting::PageWidth)
        return qMax(0.05, byWidth);
    const qreal byHeight = (viewport()->height() - 2 * m_deadSpace) / paper.height();
    // The smaller scale lets the page fit both ways. The floor of 0.05 keeps the scale positive
    // when the margins exceed the viewport.
    return qMax(0.05, qMin(byWidth, byHeight));
}

void ReportViewer::firstPage()
{
    gotoPage(1);
}

void ReportViewer::priorPage()
{
    gotoPage(m_pageNo - 1);
}

void ReportViewer::nextPage()
{
    gotoPage(m_pageNo + 1);
}

void ReportViewer::lastPage()
{
    // pageCount() grows while the layout runs; finishing it first makes the count the real last
    // page.
    if (m_report)
        m_report->finishGeneration();
    gotoPage(pageCount());
}

void ReportViewer::gotoPage(int pageNo)
{
    if (m_report)
        m_report->layOutPage(pageNo); // waits for that page only, when the layout still runs
    const int count = pageCount();
    // Clamping here lets priorPage() and nextPage() pass numbers beyond the ends: page 0 becomes
    // 1, and with 5 pages 6 becomes 5.
    const int target = count == 0 ? 0 : qBound(1, pageNo, count);
    if (target == m_pageNo)
        return;
    m_pageNo = target;
    showPage();
    emit pageChanged();
}

void ReportViewer::print()
{
    if (!m_report)
        return;
    const DeviceType previous = m_report->deviceType();
    m_report->setDeviceType(DeviceType::Printer);
    // Puts the device type back when the function is left, also if print() throws. A report that
    // was already set to the printer is left on the screen type instead.
    struct Restore
    {
        Report *report;
        DeviceType type;
        ~Restore() { report->setDeviceType(type); }
    } restore{m_report, previous == DeviceType::Printer ? DeviceType::Screen : previous};
    m_report->print();
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    // The base class goes first; the fitted scales are then computed from the viewport's size. A
    // fixed percentage does not depend on it.
    QScrollArea::resizeEvent(event);
    if (m_zoom != ZoomSetting::Percentage)
        showPage();
}

void ReportViewer::reportGenerated()
{
    const int count = pageCount();
    // Keeps the reader's place where possible: page 7 of a report that now has 4 becomes page 4,
    // and the first pages to arrive turn 0 into 1.
    const int target = count == 0 ? 0 : qBound(1, m_pageNo, count);
    const bool changed = target != m_pageNo;
    m_pageNo = target;
    showPage();
    if (changed)
        emit pageChanged();
    // Sent even when the number stays the same, since the page's content may differ.
    emit pagesReplaced();
}

void ReportViewer::pagesAdded()
{
    const int count = pageCount();
    // Nothing valid is on show yet, so the first pages to arrive take the full path.
    if (m_pageNo == 0 || m_pageNo > count) {
        reportGenerated();
        return;
    }
    // The page shown is unchanged; only the list holding it grew.
    m_view->follow(&m_report->pages()[size_t(m_pageNo - 1)]);
    updateStatus();
    emit pagesAppended();
}

void ReportViewer::showPage()
{
    // Points into the report's list, so it has to be renewed when that list grows; pagesAdded()
    // does so.
    const Page *page = m_pageNo > 0 ? &m_report->pages()[size_t(m_pageNo - 1)] : nullptr;
    m_view->setPage(page, pixelsPerMm(), m_deadSpace);
    // setPage() leaves the size alone without a page; filling the viewport removes the extent of
    // the last page shown.
    if (!page)
        m_view->resize(viewport()->size());
    updateStatus();
}

void ReportViewer::updateStatus()
{
    if (m_pageNo == 0)
        setStatus(QStringLiteral("Nenhuma página"));
    else if (m_report->isGenerating())
        setStatus(QStringLiteral("Página %1 - gerando páginas (prontas: %2)").arg(m_pageNo).arg(pageCount()));
    else
        setStatus(QStringLiteral("Página %1 de %2").arg(m_pageNo).arg(pageCount()));
}

void ReportViewer::setStatus(const QString &status)
{
    // Listeners hear only of real changes, though updateStatus() runs at each redisplay.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

} // namespace platform::report
