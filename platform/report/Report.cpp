#include "platform/report/Report.h"

#include "platform/Error.h"
#include "platform/report/PageOutput.h"
#include "platform/report/Paginator.h"
#include "platform/report/Printer.h"

namespace platform::report {

Report::Report(QObject *parent)
    : QObject(parent), m_title(new Band(BandKind::Title, QStringLiteral("Title"), &m_pipeline, this)),
      m_pageHeader(new Band(BandKind::PageHeader, QStringLiteral("Header"), &m_pipeline, this)),
      m_detail(new Band(BandKind::Detail, QStringLiteral("Detail"), &m_pipeline, this)),
      m_pageFooter(new Band(BandKind::PageFooter, QStringLiteral("Footer"), &m_pipeline, this))
{}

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
    std::vector<Page> pages = Paginator(*this).run();
    m_pages.swap(pages);
    emit generated();
    return pageCount();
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
        generate();
        writePdf(m_pages, m_pageSetup, m_textFileName, m_documentName);
        return true;
    case DeviceType::Printer: {
        PrintJob job;
        job.documentName = m_documentName;
        job.pageSetup = m_pageSetup;
        job.pageCount = pageCount();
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
