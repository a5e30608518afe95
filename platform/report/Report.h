#pragma once

#include "platform/output/DocumentProperties.h"
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Group.h"
#include "platform/report/Page.h"
#include "platform/report/PdfOutline.h"
#include "platform/report/PageSetup.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

class QIODevice;

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::report {

class Paginator;

enum class DeviceType { Screen, Printer, PdfFile };

/// A banded report: page set-up, a pipeline over a row source, and the bands title, page header,
/// groups (header and footer), detail (once per row) and page footer.
///
/// generate() fires beforePrint(), lays every band out into pages and keeps each page as a
/// display list; print() generates for the device chosen by setDeviceType(): the screen (a
/// ReportViewer showing the pages), the printer (through the installed Printer) or a PDF file.
/// startGeneration() lays out the first page at once and the rest on the event loop, for the
/// preview; every other generation cancels it first.
class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    PageSetup &pageSetup() { return m_pageSetup; }
    const PageSetup &pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }
    /// The print job's name ("Report").
    QString documentName() const { return m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }
    /// What a PDF of the report says about itself; without a title, the document name serves.
    platform::output::DocumentProperties documentProperties() const;
    /// The title given with the document properties (empty: none given).
    QString documentTitle() const { return m_documentProperties.title; }
    void setDocumentProperties(const platform::output::DocumentProperties &properties)
    {
        m_documentProperties = properties;
    }
    /// The bookmarks a PDF of the report carries: the keyed bands the rule names (none: no outline).
    void setOutline(OutlineRule rule) { m_outline = std::move(rule); }
    const OutlineRule &outline() const { return m_outline; }

    DataPipeline &pipeline() { return m_pipeline; }
    /// The rows the detail band prints (null: none); the report keeps them.
    void setRowSource(std::unique_ptr<RowSource> rows) { m_pipeline.setSource(std::move(rows)); }

    Band &title() const { return *m_title; }
    Band &pageHeader() const { return *m_pageHeader; }
    Band &detail() const { return *m_detail; }
    Band &pageFooter() const { return *m_pageFooter; }
    /// Adds a group inside the groups added before it (the first is the outermost).
    Group &addGroup(const QString &name);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }
    /// The bands in print order.
    std::vector<Band *> bands() const;

    /// The element with this user name or component name on any band, or nullptr.
    Element *findElement(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(findElement(name)); }

    DeviceType deviceType() const { return m_deviceType; }
    void setDeviceType(DeviceType type) { m_deviceType = type; }
    /// The output file of the PDF device.
    QString textFileName() const { return m_textFileName; }
    void setTextFileName(const QString &path) { m_textFileName = path; }
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    bool showCancelDialog() const { return m_showCancelDialog; }
    void setShowCancelDialog(bool show) { m_showCancelDialog = show; }
    /// Where the date and time variables read the clock (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    /// Lays the report out into pages; returns the page count. Each call is a new generation.
    int generate();
    /// Starts a new generation that lays out the first page now and the rest in short slices on
    /// the event loop: pagesAdded() follows each slice, generated() the end. pages() grows
    /// meanwhile; the texts naming the page count show once it is known.
    void startGeneration();
    bool isGenerating() const { return m_paginator != nullptr; }
    /// Lays out, now, until page `number` exists or the layout ends; false when there is no such
    /// page. Only as much as that page needs is laid out. A handler's exception cancels the
    /// generation and reaches the caller, as in generate().
    bool layOutPage(int number);
    /// Lays out the rest of a started generation now.
    void finishGeneration();
    /// Stops a started generation and drops its pages; nothing of it runs afterwards.
    void cancelGeneration();
    /// Why a started generation stopped short on the event loop (a handler threw, see
    /// generationFailed()), or null; cleared when taken.
    std::exception_ptr takeGenerationFailure() { return std::exchange(m_failure, nullptr); }

    /// The pages kept: none after a generation written straight to PDF (see pdf()).
    const std::vector<Page> &pages() const { return m_pages; }
    /// The pages laid out so far; the page count once the layout has ended, also of a generation
    /// written straight to PDF.
    int pageCount() const { return m_pages.empty() ? m_writtenPages : int(m_pages.size()); }

    /// Generates to the device. The printer asks its dialog first (when shown) and prints the
    /// chosen range; false when the user cancelled. The PDF device throws platform::Error when
    /// the file cannot be written; its pages reach the file as pdf() draws them.
    bool print();
    /// Generates and returns the pages as a PDF document; throws platform::Error. A report that
    /// holds no pages (nobody shows it) draws each page into the document as it is laid out and
    /// keeps none, in two passes since every page prints the page count: the first counts the
    /// pages without drawing, the second draws them. One that holds pages (a preview shows them)
    /// generates them again, keeps them and draws them, as generate() does.
    QByteArray pdf();
    /// A new generation drawn straight into a PDF on `device` (open for reading and writing) page
    /// by page, as pdf() does for a report that holds no pages; the pages held stay as they were
    /// (a started generation is finished first). Throws platform::Error.
    void writePdf(QIODevice &device);

signals:
    /// Once at the start of every generation.
    void beforePrint();
    /// A generation finished; pages() holds its pages.
    void generated();
    /// A started generation laid out more pages, or was cancelled or failed (pages() changed).
    void pagesAdded();
    /// A slice of a started generation threw; the generation is cancelled.
    void generationFailed();

private:
    PageSetup m_pageSetup;
    QString m_documentName = QStringLiteral("Report");
    platform::output::DocumentProperties m_documentProperties;
    OutlineRule m_outline;
    DataPipeline m_pipeline;
    Band *m_title;
    Band *m_pageHeader;
    Band *m_detail;
    Band *m_pageFooter;
    std::vector<std::unique_ptr<Group>> m_groups;
    DeviceType m_deviceType = DeviceType::Screen;
    QString m_textFileName;
    bool m_showPrintDialog = true;
    bool m_showCancelDialog = true;
    std::function<QDateTime()> m_clock;
    std::vector<Page> m_pages;
    std::unique_ptr<Paginator> m_paginator; ///< the started generation, while it runs
    QTimer *m_slices;
    std::exception_ptr m_failure;
    bool m_inLayout = false;
    int m_writtenPages = 0; ///< the page count of the last generation written straight to PDF

    /// Whether a PDF is drawn straight from the layout: no pages held, none being laid out.
    bool writesStraight() const { return m_pages.empty() && !m_paginator; }

    void layOut(const std::function<bool()> &stop);
    void stopGeneration();
    void runSlice();
};

} // namespace platform::report
