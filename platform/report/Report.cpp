#include "platform/report/Report.h"

#include "platform/Error.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Paginator.h"
#include "platform/report/PdfPageStream.h"
#include "platform/report/Printer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileDevice>

namespace platform::report {

Report::Report(QObject *parent)
    : QObject(parent), m_title(new Band(BandKind::Title, QStringLiteral("Title"), &m_pipeline, this)),
      m_pageHeader(new Band(BandKind::PageHeader, QStringLiteral("Header"), &m_pipeline, this)),
      m_detail(new Band(BandKind::Detail, QStringLiteral("Detail"), &m_pipeline, this)),
      m_pageFooter(new Band(BandKind::PageFooter, QStringLiteral("Footer"), &m_pipeline, this)),
      m_slices(new QTimer(this))
{
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &Report::runSlice);
}

Report::~Report() = default;

Group &Report::addGroup(const QString &name)
{
    auto *header = new Band(BandKind::GroupHeader, name + QStringLiteral("Header"), &m_pipeline, this);
    auto *footer = new Band(BandKind::GroupFooter, name + QStringLiteral("Footer"), &m_pipeline, this);
    m_groups.push_back(std::make_unique<Group>(name, header, footer));
    return *m_groups.back();
}

std::vector<Band *> Report::bands() const
{
    std::vector<Band *> all{m_title, m_pageHeader};
    for (const auto &group : m_groups)
        all.push_back(&group->header());
    all.push_back(m_detail);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        all.push_back(&(*it)->footer());
    all.push_back(m_pageFooter);
    return all;
}

Element *Report::findElement(const QString &name) const
{
    for (Band *band : bands())
        if (Element *element = band->findElement(name))
            return element;
    return nullptr;
}

int Report::generate()
{
    stopGeneration(); // its pages stay shown until the new ones replace them
    m_writtenPages = 0;
    std::vector<Page> pages;
    Paginator(*this, pages).run();
    m_pages.swap(pages);
    emit generated();
    return pageCount();
}

// The rest of the layout runs on the event loop, in the GUI thread, rather than on a worker
// thread: laying out runs the report's print-time handlers, which change the bands' elements and
// read the query's current row, and a database connection serves only the thread that opened it.
// A slice stops between rows after a few milliseconds, so the preview keeps answering.
void Report::startGeneration()
{
    stopGeneration();
    m_writtenPages = 0;
    if (!m_pages.empty()) {
        m_pages.clear();
        emit pagesAdded();
    }
    m_paginator = std::make_unique<Paginator>(*this, m_pages);
    layOut([this] { return !m_pages.empty(); });
    if (m_paginator)
        m_slices->start();
}

bool Report::layOutPage(int number)
{
    if (m_paginator && pageCount() < number)
        layOut([this, number] { return pageCount() >= number; });
    return number >= 1 && number <= pageCount();
}

void Report::finishGeneration()
{
    if (m_paginator)
        layOut({});
}

void Report::cancelGeneration()
{
    if (!m_paginator)
        return;
    stopGeneration();
    m_pages.clear();
    emit pagesAdded();
}

void Report::stopGeneration()
{
    m_slices->stop();
    m_paginator.reset();
}

void Report::runSlice()
{
    if (!m_paginator)
        return;
    QElapsedTimer slice;
    slice.start();
    try {
        layOut([&slice] { return slice.elapsed() >= 15; });
    } catch (...) {
        // Nothing on the event loop can take an exception: whoever shows the report reports it.
        m_failure = std::current_exception();
        emit generationFailed();
    }
}

void Report::layOut(const std::function<bool()> &stop)
{
    // A handler that runs an event loop (a message box) must not start a slice inside the layout.
    if (m_inLayout)
        return;
    bool ended = false;
    m_inLayout = true;
    try {
        ended = m_paginator->advance(stop);
    } catch (...) {
        m_inLayout = false;
        cancelGeneration(); // the layout cannot go on: its pages so far are dropped
        throw;
    }
    m_inLayout = false;
    if (!ended) {
        emit pagesAdded();
        return;
    }
    stopGeneration();
    emit generated();
}

platform::output::DocumentProperties Report::documentProperties() const
{
    platform::output::DocumentProperties properties = m_documentProperties;
    if (properties.title.isEmpty())
        properties.title = m_documentName;
    return properties;
}

QByteArray Report::pdf()
{
    if (!writesStraight()) {
        generate();
        return pdfDocument(m_pages, m_pageSetup, documentProperties(), m_outline);
    }
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    writePdf(buffer);
    return buffer.data();
}

void Report::writePdf(QIODevice &device)
{
    finishGeneration(); // the pipeline's row is the layout's own while it runs
    m_writtenPages = 0;
    // Every page may print the page count: a first pass counts the pages without drawing them,
    // then each page is drawn into the document as it closes and dropped. The pages start from
    // the row the counting pass started from, not where it ended (a title page's footer prints
    // the row the rows stand on before the first).
    const int row = m_pipeline.row();
    const int count = Paginator::countPages(*this);
    if (RowSource *rows = m_pipeline.source())
        rows->setRow(row);
    PdfPageStream stream(device, m_pageSetup, documentProperties(), m_outline);
    Paginator drawn(
        *this, [&stream](Page &&page) { stream.add(page); }, count);
    drawn.run();
    stream.finish();
    m_writtenPages = stream.pageCount();
}

bool Report::print()
{
    switch (m_deviceType) {
    case DeviceType::Screen:
        generate();
        return true;
    case DeviceType::PdfFile:
        if (m_textFileName.isEmpty())
            throw platform::Error(QStringLiteral("Nome do arquivo PDF não informado."));
        if (writesStraight()) {
            writePdfFile(m_textFileName, [this](QFileDevice &file) { writePdf(file); });
            return true;
        }
        generate();
        platform::report::writePdf(m_pages, m_pageSetup, m_textFileName, documentProperties(), m_outline);
        return true;
    case DeviceType::Printer: {
        PrintJob job;
        job.documentName = documentProperties().title; // a PDF printed to a file takes it as its title
        job.pageSetup = m_pageSetup;
        job.pageCount = isGenerating() ? 0 : pageCount();
        job.showCancelDialog = m_showCancelDialog;
        Printer &device = printer();
        if (m_showPrintDialog && !device.execDialog(job))
            return false;
        generate();
        job.pageCount = pageCount();
        return printPages(device, m_pages, job);
    }
    }
    return false;
}

} // namespace platform::report
