/*
 * Shows the findings about an ECD export, edits the data a company needs for it, and runs the
 * export, validation and import that use these two windows. calcula() builds the export and turns
 * a platform::Error into a message and an empty result, on which its callers stop. exporta() shows
 * the findings first when they block the file and then saves it only if the user accepts a draft,
 * while valida() ends with the findings. importa() stores an earlier file and can hand its data to
 * the edit window, which writes them only when the user saves.
 */
#include "reports/legal/widgets/TF_Ecd.h"

#include "reports/ecd/EcdParser.h"

#include "platform/Error.h"
#include "platform/app/SaveLocation.h"
#include "platform/app/Seams.h"
#include "platform/output/ReplacedFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Cells are read-only unless `editavel` is set: the findings are only shown, while the signatories
// are typed into their grid.
QTableWidgetItem *item(const QString &text, bool editavel = false)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | (editavel ? Qt::ItemIsEditable : Qt::NoItemFlags));
    return i;
}

// An invalid date becomes an empty cell, and dataDe() turns an empty cell back into an invalid
// date, so a missing date survives being shown and read again.
QString dataTexto(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Text that is no real date in this format, such as "31/02/2024", also gives an invalid date;
// nothing is thrown.
QDate dataDe(const QString &texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The order here is the column numbering of the signatory grid. The list of values in the
// constructor, the numbers in dados() and the default of column 10 in a new row all depend on it,
// so a column added or moved here has to change there too.
const QStringList kColunas = {QStringLiteral("Nome"),
                              QStringLiteral("CPF/CNPJ"),
                              QStringLiteral("Qualificação"),
                              QStringLiteral("Código"),
                              QStringLiteral("CRC"),
                              QStringLiteral("E-mail"),
                              QStringLiteral("Telefone"),
                              QStringLiteral("UF do CRC"),
                              QStringLiteral("Nº seq. CRC"),
                              QStringLiteral("Data CRC"),
                              QStringLiteral("Resp. legal (S/N)"),
                              QStringLiteral("Assina de"),
                              QStringLiteral("Assina até")};

} // namespace

// --- Validar ECD --------------------------------------------------------------------------------

TF_EcdValidacao::TF_EcdValidacao(const DreEcd::Exportacao &e, std::function<void(const QString &)> linha,
                                 std::function<void(const QString &)> conta, QWidget *parent)
    : QDialog(parent), m_achados(e.achados), m_linha(std::move(linha)), m_conta(std::move(conta))
{
    setObjectName(QStringLiteral("F_EcdValidacao"));
    setWindowTitle(QStringLiteral("Validar ECD – %1 – %2").arg(e.dados.razaoSocial).arg(e.ano));
    resize(1100, 460);
    auto *layout = new QVBoxLayout(this);
    int erros = 0, avisos = 0;
    for (const ecd::Finding &a : m_achados) {
        erros += a.severity == ecd::Severity::Error ? 1 : 0;
        avisos += a.severity == ecd::Severity::Warning ? 1 : 0;
    }
    // One error is enough to switch the text: 1 error and 4 warnings announce that the file is
    // blocked, 0 errors and 4 warnings give the hint about the double click.
    auto *resumo = new QLabel(
        erros ? QStringLiteral(
                    "%1 erro(s) e %2 aviso(s): o arquivo não pode ser exportado sem correção (só como "
                    "rascunho).")
                    .arg(erros)
                    .arg(avisos)
              : QStringLiteral("Nenhum erro; %1 aviso(s). Duplo clique abre a conta ou a linha.").arg(avisos),
        this);
    resumo->setObjectName(QStringLiteral("L_Resumo"));
    resumo->setWordWrap(true);
    layout->addWidget(resumo);
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Regra"), QStringLiteral("Severidade"),
                                     QStringLiteral("Linha"), QStringLiteral("Mensagem"),
                                     QStringLiteral("Regra do validador")});
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(true);
    // A finding knows only the number of its line in the file, so the bytes are split into records
    // again to look up what stands there.
    const ecd::RecordFile file = ecd::splitRecords(e.arquivo.bytes);
    grid->setRowCount(int(m_achados.size()));
    for (int r = 0; r < int(m_achados.size()); ++r) {
        const ecd::Finding &a = m_achados[size_t(r)];
        QString codigo;
        // Only a J150 record gives a code to open. A finding on another kind of record, or tied to
        // no line, keeps the empty text.
        for (const ecd::Record &rec : file.records)
            if (rec.line == a.line && rec.type == "J150")
                codigo = rec.text(2);
        // One entry is added per finding, empty ones included, so that abre() can use the same row
        // number for m_codigos and m_achados.
        m_codigos << codigo;
        grid->setItem(r, 0, item(a.id));
        grid->setItem(r, 1, item(ecd::severityName(a.severity)));
        // A finding without a positive line number gets a blank cell instead of a 0 that would
        // look like a real line.
        grid->setItem(r, 2, item(a.line > 0 ? QString::number(a.line) : QString()));
        grid->setItem(r, 3, item(a.message));
        grid->setItem(r, 4, item(a.validatorRule));
        if (a.severity == ecd::Severity::Error)
            grid->item(r, 1)->setForeground(Qt::red);
    }
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Interactive);
    grid->setColumnWidth(4, 220);
    layout->addWidget(grid);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { abre(row); });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    auto *fecha = new QPushButton(QStringLiteral("Fechar"), this);
    fecha->setObjectName(QStringLiteral("B_Fecha"));
    connect(fecha, &QPushButton::clicked, this, &QDialog::accept);
    botoes->addWidget(fecha);
    layout->addLayout(botoes);
}

void TF_EcdValidacao::showEvent(QShowEvent *event)
{
    // The base class comes first, and the row heights wait for the next turn of the event loop.
    // With `grid` as the timer's context, the call is dropped if the grid is destroyed before
    // then.
    QDialog::showEvent(event);
    // The messages wrap in the width the shown window gives them.
    QTimer::singleShot(0, grid, [this] { grid->resizeRowsToContents(); });
}

void TF_EcdValidacao::abre(int row)
{
    if (row < 0 || row >= int(m_achados.size()))
        return;
    const ecd::Finding &a = m_achados[size_t(row)];
    // The account comes before the line: a finding that has both opens the account. The line is
    // used when there is no account or no callback for it, and a finding with neither an account
    // nor a J150 code does nothing.
    if (!a.account.isEmpty() && m_conta)
        m_conta(a.account);
    else if (!m_codigos.at(row).isEmpty() && m_linha)
        m_linha(m_codigos.at(row));
}

// --- Dados da ECD -------------------------------------------------------------------------------

TF_DadosEcd::TF_DadosEcd(const DreEcd::Dados &d, QWidget *parent) : QDialog(parent), m_dados(d)
{
    setObjectName(QStringLiteral("F_DadosEcd"));
    setWindowTitle(QStringLiteral("Dados da ECD – %1").arg(d.razaoSocial));
    resize(980, 620);
    auto *layout = new QVBoxLayout(this);
    // These values identify the company and are only shown; the form has no field to change them.
    layout->addWidget(
        new QLabel(QStringLiteral("%1 – CNPJ %2 – %3/%4").arg(d.razaoSocial, d.cgc, d.cidade, d.uf), this));
    auto *form = new QFormLayout;
    const auto linha = [this](const QString &nome, const QString &texto) {
        auto *e = new QLineEdit(texto, this);
        e->setObjectName(nome);
        return e;
    };
    cbIndNire = new QComboBox(this);
    cbIndNire->setObjectName(QStringLiteral("cbIndNire"));
    // dados() stores the position in the list as the value, so the items must stay in the order of
    // the numbers they begin with. The list of cbTipEcd follows the same rule.
    cbIndNire->addItems({QStringLiteral("0 – sem NIRE"), QStringLiteral("1 – com NIRE")});
    cbIndNire->setCurrentIndex(d.indNire);
    form->addRow(QStringLiteral("Indicador de NIRE:"), cbIndNire);
    form->addRow(QStringLiteral("NIRE:"), edNire = linha(QStringLiteral("edNire"), d.nire));
    form->addRow(QStringLiteral("Município (código IBGE):"),
                 edCodMun = linha(QStringLiteral("edCodMun"), d.codMun));
    form->addRow(QStringLiteral("Inscrição municipal:"),
                 edInscricaoMunicipal = linha(QStringLiteral("edInscricaoMunicipal"), d.inscricaoMunicipal));
    auto *livro = new QHBoxLayout;
    edNumOrd = new QSpinBox(this);
    edNumOrd->setObjectName(QStringLiteral("edNumOrd"));
    // The range is set before the value because a spin box clamps to the range in force, which is
    // 0 to 99 at first: book 150 would become 99.
    edNumOrd->setRange(1, 999999);
    // A number of 0 opens as 1, the lowest the box accepts, and is then saved as 1 unless the user
    // changes it.
    edNumOrd->setValue(qMax(1, d.numOrd));
    edAnoNumOrd = new QSpinBox(this);
    edAnoNumOrd->setObjectName(QStringLiteral("edAnoNumOrd"));
    edAnoNumOrd->setRange(1980, 9999);
    // A year of 0 counts as not filled in and opens as the current year.
    edAnoNumOrd->setValue(d.anoNumOrd ? d.anoNumOrd : QDate::currentDate().year());
    livro->addWidget(edNumOrd);
    livro->addWidget(new QLabel(QStringLiteral("do exercício"), this));
    livro->addWidget(edAnoNumOrd);
    livro->addStretch();
    form->addRow(QStringLiteral("Número do livro:"), livro);
    form->addRow(QStringLiteral("Natureza do livro:"),
                 edNatLivr = linha(QStringLiteral("edNatLivr"), d.natLivr));
    cbIndEsc = new QComboBox(this);
    cbIndEsc->setObjectName(QStringLiteral("cbIndEsc"));
    cbIndEsc->addItems({QStringLiteral("G"), QStringLiteral("R"), QStringLiteral("A"), QStringLiteral("B"),
                        QStringLiteral("Z")});
    // The combo is not editable, so a value that is not in its list leaves the first item, "G",
    // selected, and dados() will then return "G".
    cbIndEsc->setCurrentText(d.indEsc);
    form->addRow(QStringLiteral("Forma da escrituração:"), cbIndEsc);
    ckGrandePorte = new QCheckBox(QStringLiteral("Empresa de grande porte"), this);
    ckGrandePorte->setObjectName(QStringLiteral("ckGrandePorte"));
    // Only 1 ticks the box. Another stored value opens unticked and comes back from dados() as 0;
    // ckCentralizada works the same way.
    ckGrandePorte->setChecked(d.grandePorte == 1);
    form->addRow(QString(), ckGrandePorte);
    cbTipEcd = new QComboBox(this);
    cbTipEcd->setObjectName(QStringLiteral("cbTipEcd"));
    cbTipEcd->addItems({QStringLiteral("0 – ECD de empresa não participante de SCP"),
                        QStringLiteral("1 – ECD de empresa sócia ostensiva de SCP"),
                        QStringLiteral("2 – ECD da SCP")});
    cbTipEcd->setCurrentIndex(d.tipEcd);
    form->addRow(QStringLiteral("Tipo da ECD:"), cbTipEcd);
    form->addRow(QStringLiteral("CNPJ da SCP:"), edCodScp = linha(QStringLiteral("edCodScp"), d.codScp));
    ckCentralizada = new QCheckBox(QStringLiteral("Escrituração centralizada"), this);
    ckCentralizada->setObjectName(QStringLiteral("ckCentralizada"));
    ckCentralizada->setChecked(d.centralizada == 1);
    form->addRow(QString(), ckCentralizada);
    form->addRow(QStringLiteral("Plano referencial (1 a 10):"),
                 edCodPlanRef = linha(QStringLiteral("edCodPlanRef"), d.codPlanRef));
    layout->addLayout(form);

    layout->addWidget(
        new QLabel(QStringLiteral("Signatários (J930): um contador, código 900, e ao menos outro"), this));
    gridSignatarios = new QTableWidget(this);
    gridSignatarios->setObjectName(QStringLiteral("gridSignatarios"));
    gridSignatarios->setColumnCount(int(kColunas.size()));
    gridSignatarios->setHorizontalHeaderLabels(kColunas);
    gridSignatarios->verticalHeader()->setVisible(false);
    gridSignatarios->setRowCount(int(d.signatarios.size()));
    for (int r = 0; r < int(d.signatarios.size()); ++r) {
        const DreEcd::Signatario &g = d.signatarios[r];
        const ecd::Signatory &s = g.dados;
        // The values follow kColunas column by column. The last two, the period in which the
        // person signs, come from the outer Signatario and not from the ecd::Signatory inside it.
        const QStringList valores = {s.name,
                                     s.cpfCnpj,
                                     s.qualification,
                                     s.code,
                                     s.crc,
                                     s.email,
                                     s.phone,
                                     s.crcUf,
                                     s.crcSequence,
                                     dataTexto(s.crcDate),
                                     s.legalResponsible ? QStringLiteral("S") : QStringLiteral("N"),
                                     dataTexto(g.inicio),
                                     dataTexto(g.fim)};
        for (int c = 0; c < int(valores.size()); ++c)
            gridSignatarios->setItem(r, c, item(valores[c], true));
    }
    gridSignatarios->resizeColumnsToContents();
    layout->addWidget(gridSignatarios);

    auto *botoes = new QHBoxLayout;
    B_Adiciona = new QPushButton(QStringLiteral("Adicionar signatário"), this);
    B_Adiciona->setObjectName(QStringLiteral("B_Adiciona"));
    B_Remove = new QPushButton(QStringLiteral("Remover signatário"), this);
    B_Remove->setObjectName(QStringLiteral("B_Remove"));
    B_Grava = new QPushButton(QStringLiteral("Gravar"), this);
    B_Grava->setObjectName(QStringLiteral("B_Grava"));
    auto *cancela = new QPushButton(QStringLiteral("Cancelar"), this);
    botoes->addWidget(B_Adiciona);
    botoes->addWidget(B_Remove);
    botoes->addStretch();
    botoes->addWidget(B_Grava);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);
    connect(B_Adiciona, &QPushButton::clicked, this, [this] {
        // The row count taken before the insertion is the index of the new last row.
        const int r = gridSignatarios->rowCount();
        gridSignatarios->insertRow(r);
        // Column 10 is the legal responsible flag and starts as "N", so that the grid shows what
        // dados() would read; the other cells start empty.
        for (int c = 0; c < int(kColunas.size()); ++c)
            gridSignatarios->setItem(r, c, item(c == 10 ? QStringLiteral("N") : QString(), true));
        gridSignatarios->setCurrentCell(r, 0);
    });
    connect(B_Remove, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and then there is nothing to remove.
        if (gridSignatarios->currentRow() >= 0)
            gridSignatarios->removeRow(gridSignatarios->currentRow());
    });
    connect(B_Grava, &QPushButton::clicked, this, [this] { grava(); });
    connect(cancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds the data from the form without checking or saving them; grava() does both with the
// result.
DreEcd::Dados TF_DadosEcd::dados() const
{
    // Starting from the data the window was opened with keeps the fields the form cannot edit,
    // such as the company's name and CNPJ.
    DreEcd::Dados d = m_dados;
    d.indNire = cbIndNire->currentIndex();
    d.nire = edNire->text().trimmed();
    d.codMun = edCodMun->text().trimmed();
    d.inscricaoMunicipal = edInscricaoMunicipal->text().trimmed();
    d.numOrd = edNumOrd->value();
    d.anoNumOrd = edAnoNumOrd->value();
    d.natLivr = edNatLivr->text().trimmed();
    d.indEsc = cbIndEsc->currentText();
    d.grandePorte = ckGrandePorte->isChecked() ? 1 : 0;
    d.tipEcd = cbTipEcd->currentIndex();
    d.codScp = edCodScp->text().trimmed();
    d.centralizada = ckCentralizada->isChecked() ? 1 : 0;
    d.codPlanRef = edCodPlanRef->text().trimmed();
    // The signatories are rebuilt from the grid, so removed rows disappear and the order is that
    // of the rows. A row left blank is not skipped and is returned as an empty signatory.
    d.signatarios.clear();
    for (int r = 0; r < gridSignatarios->rowCount(); ++r) {
        const auto texto = [&](int c) {
            // A cell can be without an item, which is read as empty text.
            const QTableWidgetItem *i = gridSignatarios->item(r, c);
            return i ? i->text().trimmed() : QString();
        };
        DreEcd::Signatario g;
        ecd::Signatory &s = g.dados;
        s.name = texto(0);
        s.cpfCnpj = texto(1);
        s.qualification = texto(2);
        s.code = texto(3);
        s.crc = texto(4);
        s.email = texto(5);
        s.phone = texto(6);
        s.crcUf = texto(7).toUpper();
        s.crcSequence = texto(8);
        s.crcDate = dataDe(texto(9));
        // "S" and "s" mean yes. Everything else means no, including a blank cell and the word
        // "Sim".
        s.legalResponsible = texto(10).toUpper() == QLatin1String("S");
        g.inicio = dataDe(texto(11));
        g.fim = dataDe(texto(12));
        d.signatarios << g;
    }
    return d;
}

void TF_DadosEcd::grava()
{
    const DreEcd::Dados d = dados();
    // The refusals are shown together, one per line, and the window stays open with what was
    // typed. Nothing has been written at this point.
    if (const QStringList recusas = d.recusas(); !recusas.isEmpty()) {
        platform::app::messages().warning(recusas.join(QLatin1Char('\n')), this);
        return;
    }
    try {
        d.grava();
    } catch (const platform::Error &e) {
        platform::app::messages().error(e.message(), this);
        return;
    }
    // Reached only after the write went through; a failure above returns earlier, so the window
    // stays open and m_dados keeps the old values.
    m_dados = d;
    accept();
}

// --- The preview's entries ----------------------------------------------------------------------

namespace EcdJanelas {

namespace {

std::optional<DreEcd::Exportacao> calcula(double empresa, const DreModel &modelo, int ano, QWidget *parent)
{
    try {
        return DreEcd::exporta(empresa, modelo, ano);
    } catch (const platform::Error &e) {
        platform::app::messages().warning(e.message(), parent);
        return std::nullopt;
    }
}

} // namespace

void exporta(double empresa, const DreModel &modelo, int ano, std::function<void(const QString &)> linha,
             std::function<void(const QString &)> conta, QWidget *parent, const QString &sobrescritas)
{
    // The export is calculated once, before any dialog. The findings, the suggested file name, the
    // bytes saved and the count in the last message all come from this one result.
    const std::optional<DreEcd::Exportacao> e = calcula(empresa, modelo, ano, parent);
    if (!e)
        return;
    // A blocked export is not the end: the findings are shown first, so the user knows them when
    // asked about a draft. Any answer but Yes stops before a file name is asked for.
    if (e->bloqueada()) {
        TF_EcdValidacao janela(*e, linha, conta, parent);
        janela.exec();
        if (platform::app::messages().question(
                QStringLiteral(
                    "A validação encontrou erros: o arquivo não pode ser transmitido nem juntado à ECD. "
                    "Gravar assim mesmo como rascunho?"),
                QMessageBox::Yes | QMessageBox::No, parent) != QMessageBox::Yes)
            return;
    }
    platform::app::SaveDialogs::Request request;
    request.title = QStringLiteral("Exportar ECD (J150)");
    request.defaultSuffix = QStringLiteral("txt");
    request.filter = QStringLiteral("Arquivo da ECD (*.txt)");
    request.fileName = e->nomeArquivo();
    request.confirmOverwrite = true;
    // An empty name means the user gave up, and the export ends without a message.
    const QString arquivo = platform::app::askSaveFileName(request, parent);
    if (arquivo.isEmpty())
        return;
    try {
        ecd::saveFile(arquivo, e->arquivo.bytes);
    } catch (const platform::Error &err) {
        platform::app::messages().error(err.message(), parent);
        return;
    }
    // `sobrescritas` is a text from the caller, put after a blank line at the end of the message;
    // when it is empty nothing is added.
    platform::app::messages().information(
        QStringLiteral(
            "ECD gravada em %1 (%2 linha(s) J150). O fragmento não tem o balanço (J100): serve para juntar "
            "à ECD da escrituração, comparar e arquivar, não para transmitir sozinho.%3")
            .arg(QDir::toNativeSeparators(arquivo))
            .arg(e->fragmento.lines.size())
            .arg(sobrescritas.isEmpty() ? QString() : QStringLiteral("\n\n") + sobrescritas),
        parent);
}

void valida(double empresa, const DreModel &modelo, int ano, std::function<void(const QString &)> linha,
            std::function<void(const QString &)> conta, QWidget *parent)
{
    const std::optional<DreEcd::Exportacao> e = calcula(empresa, modelo, ano, parent);
    if (!e)
        return;
    // The window opens even when there are no findings; its label then reports no errors and 0
    // warnings above an empty grid.
    TF_EcdValidacao janela(*e, std::move(linha), std::move(conta), parent);
    janela.exec();
}

void importa(double empresa, int ano, QString caminho, QWidget *parent)
{
    // A path given by the caller skips the file dialog. The second test is for the dialog itself,
    // which returns an empty text when it is cancelled.
    if (caminho.isEmpty())
        caminho =
            QFileDialog::getOpenFileName(parent, QStringLiteral("Importar ECD anterior"), QString(),
                                         QStringLiteral("Arquivo da ECD (*.txt);;Todos os arquivos (*)"));
    if (caminho.isEmpty())
        return;
    QFile file(caminho);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::app::messages().error(
            QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(QDir::toNativeSeparators(caminho)),
            parent);
        return;
    }
    // Reads at most 512 × 1024 × 1024 = 536,870,912 bytes, which bounds the memory used; the
    // product still fits in an int.
    const QByteArray bytes = file.read(512 * 1024 * 1024);
    try {
        // The company's current data serve twice: they are passed to the reader of the file, and
        // they are the base that preencheDe() fills in later.
        DreEcd::Dados d = DreEcd::Dados::le(empresa);
        const DreEcd::Importacao lido = DreEcd::leArquivoAnterior(bytes, d, ano);
        // A refused file leaves here, before anything is stored, with the reader's reason in the
        // message.
        if (!lido.arquivo) {
            platform::app::messages().warning(QStringLiteral("ECD anterior recusada: %1").arg(lido.recusa),
                                              parent);
            return;
        }
        // The file is stored before the question is asked. Answering No therefore keeps the import
        // and only leaves the company's data as they were.
        const int gravado = DreEcd::gravaAnterior(empresa, *lido.arquivo, bytes);
        if (platform::app::messages().question(
                QStringLiteral(
                    "ECD de %1 importada (%2 linha(s) J150). Preencher os dados da ECD da empresa com os do "
                    "arquivo (0000, I030 e J930)?")
                    .arg(gravado)
                    .arg(lido.arquivo->lines.size()),
                QMessageBox::Yes | QMessageBox::No, parent) != QMessageBox::Yes)
            return;
        // The values from the file go into `d` and the window alone. Cancelling there leaves the
        // company's stored data unchanged.
        d.preencheDe(*lido.arquivo);
        TF_DadosEcd janela(d, parent);
        janela.exec();
    } catch (const platform::Error &e) {
        platform::app::messages().error(e.message(), parent);
    }
}

void dados(double empresa, QWidget *parent)
{
    // The catch below is for reading the data. A save that fails with a platform::Error is
    // reported by TF_DadosEcd::grava() itself, so the user's input is not lost with the window.
    try {
        TF_DadosEcd janela(DreEcd::Dados::le(empresa), parent);
        janela.exec();
    } catch (const platform::Error &e) {
        platform::app::messages().error(e.message(), parent);
    }
}

} // namespace EcdJanelas
