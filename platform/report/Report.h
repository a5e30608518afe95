#pragma once

#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Group.h"
#include "platform/report/Page.h"
#include "platform/report/PageSetup.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace platform::db {
class Query;
}

namespace platform::report {

enum class DeviceType { Screen, Printer, PdfFile };

/// A banded report: page set-up, a pipeline over a query, and the bands title, page header,
/// groups (header and footer), detail (once per row) and page footer.
///
/// generate() fires beforePrint(), lays every band out into pages and keeps each page as a
/// display list; print() generates for the device chosen by setDeviceType(): the screen (a
/// ReportViewer showing the pages), the printer (through the installed Printer) or a PDF file.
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

    DataPipeline &pipeline() { return m_pipeline; }
    void setQuery(platform::db::Query *query) { m_pipeline.setQuery(query); }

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
    const std::vector<Page> &pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }

    /// Generates to the device. The printer asks its dialog first (when shown) and prints the
    /// chosen range; false when the user cancelled. The PDF device throws platform::Error when
    /// the file cannot be written.
    bool print();

signals:
    /// Once at the start of every generation.
    void beforePrint();
    /// A generation finished; pages() holds its pages.
    void generated();

private:
    PageSetup m_pageSetup;
    QString m_documentName = QStringLiteral("Report");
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
};

} // namespace platform::report
