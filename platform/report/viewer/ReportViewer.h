#pragma once

#include "platform/report/Report.h"

#include <QPointer>
#include <QScrollArea>

namespace platform::report {

class PageView;
class Report;

enum class ZoomSetting { PageWidth, WholePage, Percentage };

/// Shows a report's pages one at a time. It follows the report: every generation (report.print()
/// on the screen device) refreshes it, and a started generation shows its first page while the
/// rest is laid out; going to a page not laid out yet lays out up to it. Its scroll bars are
/// QScrollArea's.
class ReportViewer : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget *parent = nullptr);

    Report *report() const { return m_report; }
    void setReport(Report *report);

    ZoomSetting zoomSetting() const { return m_zoom; }
    void setZoomSetting(ZoomSetting zoom);
    int zoomPercentage() const { return m_percentage; }
    /// Sets the percentage and switches to ZoomSetting::Percentage.
    void setZoomPercentage(int percentage);
    /// Background around the page, in pixels (30).
    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);
    /// Device pixels per millimetre at the current zoom.
    qreal pixelsPerMm() const;

    /// The pages laid out so far; the report's page count once its layout has ended.
    int pageCount() const;
    /// 1-based; 0 while there is no page.
    int absolutePageNo() const { return m_pageNo; }
    QString status() const { return m_status; }

    void firstPage();
    void priorPage();
    void nextPage();
    /// Lays out the rest of the report first when its layout is still running.
    void lastPage();
    /// Goes to an absolute page number, kept within the pages there are.
    void gotoPage(int pageNo);
    /// Generates the report again for the printer (its dialogs included), then returns the
    /// report to the screen device.
    void print();

    /// The key of the band printed under `pos` (this viewer's pixels) on the page shown, or an
    /// empty text (Band::setKeyField).
    QString keyAt(const QPoint &pos) const;

    /// The highlighted line of the page shown (a keyed band, Band::setKeyField): its index in
    /// the page's regions, or -1. Another page starts with none.
    int current() const;
    void setCurrent(int region);
    /// The key of the highlighted line, or an empty text.
    QString currentKey() const;
    /// Where the highlighted line is drawn, in this viewer's pixels (empty when there is none).
    QRect currentRect() const;
    /// Moves the highlight `step` lines down (up when negative) on the page shown and scrolls it
    /// into view; with none yet, down starts at the first line in view and up at the last.
    /// False when there is no line that way on this page.
    bool moveCurrent(int step);
    /// The keyed lines of the page shown.
    int lineCount() const;
    /// Finds the next keyed line after the highlighted one (from the first page's top without
    /// one), wrapping round: one whose key starts with `what` (a classification), or one with a
    /// text containing `what`, case aside (a word of a description). Shows its page and
    /// highlights it; false when no line has it. Lays out the rest of the report first.
    bool find(const QString &what);

signals:
    /// The highlighted line changed (Up/Down, a click, another page).
    void currentChanged();
    /// A double click on a band printed with a key (Band::setKeyField).
    void keyActivated(const QString &key);
    void pageChanged();
    void statusChanged();
    /// The pages are others now (a new layout, another report, or none).
    void pagesReplaced();
    /// The layout under way added pages after those there were.
    void pagesAppended();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reportGenerated();
    void pagesAdded();
    void showPage();
    void updateStatus();
    void setStatus(const QString &status);

    QPointer<Report> m_report;
    PageView *m_view;
    ZoomSetting m_zoom = ZoomSetting::PageWidth;
    int m_percentage = 100;
    int m_deadSpace = 30;
    int m_pageNo = 0;
    QString m_status;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_addedConnection;
};

} // namespace platform::report
