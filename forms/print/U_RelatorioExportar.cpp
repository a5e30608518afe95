/*
 * Builds a small fixed-size export dialog and routes its save button to one of two writers on a
 * print form that the dialog creates for itself. The format combo's index drives everything: 0 is
 * the spreadsheet and 1 is PDF, and both the browse and save handlers read it. The path box
 * carries the destination between those handlers, without its extension for a PDF picked by
 * browsing. FormCreate must run before a save, because the print form does not exist until then.
 */
#include "forms/print/U_RelatorioExportar.h"

#include "forms/print/C_Print_Form5.h"
#include "platform/app/Application.h"
#include "platform/app/SaveLocation.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TF_RelatorioExportar *F_RelatorioExportar = nullptr;

using platform::app::guarded;

namespace {

// Browsing strips this suffix and saving appends it, so both steps must use the same text.
const QString extensaoPdf = QStringLiteral(".pdf");
constexpr int toolBarHeight = 37;

// Places a caption so that it ends at x = `right`. The label is sized to its text first because
// the left edge depends on that width: with right 70 and a width of 50, it starts at 20.
QLabel *rotulo(QWidget *parent, const QString &name, const QString &caption, int right, int top)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(right - label->width(), top);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFixedSize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();

    // The controls sit below the 37-pixel toolbar; their places are given in form coordinates.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    clientLayout()->addWidget(client, 1);
    // Reparents the control to the client area and converts its top from form coordinates: the
    // combo's 74 becomes 74 - 37 = 37.
    auto place = [client](QWidget *control, int left, int top, int width, int height) {
        control->setParent(client);
        control->setGeometry(left, top - toolBarHeight, width, height);
    };

    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    place(cxComboFormaExportar, 75, 74, 219, 21);

    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    place(caminho, 75, 104, 331, 21);

    b_arquivo = new QToolButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    place(b_arquivo, 412, 103, 20, 22);
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setToolTip(QStringLiteral("Procurar"));

    // The labels end where their boxes begin (right-aligned captions).
    Label1 = rotulo(client, QStringLiteral("Label1"), QStringLiteral("Formato"), 70, 78 - toolBarHeight);
    Label11 = rotulo(client, QStringLiteral("Label11"), QStringLiteral("Caminho"), 70, 108 - toolBarHeight);
    Label1->setBuddy(cxComboFormaExportar);
    Label11->setBuddy(caminho);

    setTabOrder(cxComboFormaExportar, caminho);
    SaveDialog1.defaultSuffix = QStringLiteral("xlsx");

    connect(b_arquivo, &QToolButton::clicked, this, guarded([this](bool) { b_arquivoClick(); }));
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    // The guarded pointer turns null if the form was destroyed earlier, and deleting null does
    // nothing, so the form is not deleted twice.
    delete m_printForm.data();
    // Another dialog may have taken over the global, so it is cleared only when it still points
    // here.
    if (F_RelatorioExportar == this)
        F_RelatorioExportar = nullptr;
}

void TF_RelatorioExportar::FormCreate()
{
    TF_Consult_Form5::FormCreate();
    m_printForm = new TF_Print_Form5;
    platform::app::Application::instance().own(m_printForm);
    F_Print_Form5 = m_printForm;
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // The dialog proposes the selected format's extension; a PDF name is kept without it,
    // since saving adds ".pdf".
    const bool pdf = cxComboFormaExportar->currentIndex() == 1;
    // Works on a copy, so the PDF suffix does not stay in SaveDialog1 for a later spreadsheet
    // save.
    platform::app::SaveDialogs::Request request = SaveDialog1;
    if (pdf)
        request.defaultSuffix = QStringLiteral("pdf");
    QString escolhido = platform::app::askSaveFileName(request, this);
    // With no name chosen, the path already in the box stays.
    if (escolhido.isEmpty())
        return;
    // The match ignores case: "DRE.PDF" becomes "DRE" in the box and is saved as "DRE.pdf".
    if (pdf && escolhido.endsWith(extensaoPdf, Qt::CaseInsensitive))
        escolhido.chop(extensaoPdf.size());
    caminho->setText(escolhido);
}

// The caller must have set Q_Registro for a spreadsheet, since it is dereferenced here, or
// ppRelatorio for a PDF. An empty path stops the export and returns the focus to the box. The
// spreadsheet path is passed on exactly as it stands in the box.
void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        platform::app::messages().information(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"), this);
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentIndex() != 0)
        m_printForm->exportar_pdf(ppRelatorio, caminho->text() + extensaoPdf);
    else
        m_printForm->exportar_excel2(*Q_Registro, caminho->text());
}
