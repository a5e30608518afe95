/*
 * Maps a company's result accounts to the detail lines of a DRE model and holds the edits in
 * memory until they are saved. carrega() reads the models and accounts, and the grid shows
 * m_contas row for row, so a row number is also an index into that list. An edit changes the
 * account in m_contas, records a pending change in m_alteracoes and redraws the row. grava()
 * writes the pending changes and then loads everything again. m_preenchendo is set while the code
 * itself fills cells, so that the itemChanged handler does not take them for ticks by the user.
 */
#include "reports/legal/widgets/TF_DreMapeamento.h"

#include "platform/Error.h"
#include "platform/app/Application.h"
#include "platform/app/Seams.h"
#include "platform/db/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Background of a row that still needs a code or a confirmation.
const QColor kPendente(0xFF, 0xF4, 0xCC);

/// The code column's editor: a combo of the model's detail lines, or a code typed in.
class CodigoDelegate : public QStyledItemDelegate
{
public:
    // `modelo` points at the window's own m_modelo, not at a copy. Choosing another model assigns
    // to that same member, so the next editor opened lists the new model's lines.
    CodigoDelegate(const DreModel *modelo, TF_DreMapeamento *janela)
        : QStyledItemDelegate(janela), m_modelo(modelo), m_janela(janela)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Without NoInsert, typed text could become an item of the list with no code behind it;
        // setModelData() would then take it for a chosen line with an empty code.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // A line chosen from the list is taken at once.
        connect(combo, &QComboBox::activated, this, [this, combo](int) {
            // The signals are non-const while createEditor() is const, hence the cast. commitData
            // goes first because closeEditor lets the view dispose of the combo, and the choice
            // with it.
            auto *self = const_cast<CodigoDelegate *>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // The empty first entry unmaps the account: it carries no data, which setModelData() reads
        // as an empty code.
        combo->addItem(QString());
        for (const DreModelLine &l : m_modelo->detalhes())
            combo->addItem(l.codAgl + QStringLiteral(" – ") + l.descricao, l.codAgl);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // An unmapped account, or a code that is no detail line of this model, finds no match and
        // opens on the empty first entry.
        const int at = combo->findData(index.data(Qt::EditRole).toString());
        combo->setCurrentIndex(at < 0 ? 0 : at);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text tells a choice from typing. With "3.01.01 – Receita" as the current item and
        // unchanged text, the code is the item's data, "3.01.01". If the text was edited to
        // "3.01.02 abc" it no longer equals the item, and the part before the first space,
        // "3.01.02", is used.
        auto *combo = static_cast<QComboBox *>(editor);
        // A code typed in is its first word; a line chosen is its data.
        QString codigo =
            combo->currentIndex() >= 0 && combo->currentText() == combo->itemText(combo->currentIndex())
                ? combo->currentData().toString()
                : combo->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
        const QString classificacao =
            model->index(index.row(), TF_DreMapeamento::Classificacao).data().toString();
        // The code goes to the window and not into `model`, so that the mapping rules are applied
        // first. A refused code therefore never reaches the cell.
        m_janela->defineCodigo(classificacao, codigo);
    }

private:
    const DreModel *m_modelo;
    TF_DreMapeamento *m_janela;
};

QTableWidgetItem *item(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *i = new QTableWidgetItem(text);
    i->setTextAlignment(alignment);
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return i;
}

QString valor(platform::money::Money m)
{
    return m.magnitudeText() + QLatin1Char(' ') + m.letter(platform::money::Money::Zero::Digit);
}

} // namespace

TF_DreMapeamento::TF_DreMapeamento(const QString &empresa, int ano, QWidget *parent)
    : QDialog(parent), m_empresa(empresa), m_ano(ano)
{
    setObjectName(QStringLiteral("F_DreMapeamento"));
    setWindowTitle(QStringLiteral("Mapeamento da DRE"));
    resize(1200, 600);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Modelo:"), this));
    cbModelo = new QComboBox(this);
    cbModelo->setObjectName(QStringLiteral("cbModelo"));
    cbModelo->setMinimumWidth(200);
    topo->addWidget(cbModelo);
    topo->addSpacing(12);
    ckPendentes = new QCheckBox(QStringLiteral("Somente contas não mapeadas ou não confirmadas"), this);
    ckPendentes->setObjectName(QStringLiteral("ckPendentes"));
    topo->addWidget(ckPendentes);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    edPesquisa->setPlaceholderText(QStringLiteral("classificação ou descrição"));
    edPesquisa->setClearButtonEnabled(true);
    edPesquisa->setMinimumWidth(200);
    topo->addWidget(edPesquisa);
    layout->addLayout(topo);

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(Colunas);
    grid->setHorizontalHeaderLabels({QStringLiteral("Classificação"), QStringLiteral("Descrição"),
                                     QString::number(ano), QString::number(ano - 1), QStringLiteral("Código"),
                                     QStringLiteral("Linha da DRE"), QStringLiteral("Origem"),
                                     QStringLiteral("Confirmado")});
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    // Descriptions print whole; the grid scrolls sideways when they are long.
    grid->horizontalHeader()->setSectionResizeMode(Descricao, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setSectionResizeMode(Linha, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegateForColumn(Codigo, new CodigoDelegate(&m_modelo, this));
    layout->addWidget(grid);

    auto *base = new QHBoxLayout;
    lbResumo = new QLabel(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));
    base->addWidget(lbResumo);
    base->addStretch();
    btPreencher = new QPushButton(QStringLiteral("Preencher pelas regras"), this);
    btPreencher->setObjectName(QStringLiteral("btPreencher"));
    btGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btGravar->setObjectName(QStringLiteral("btGravar"));
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    base->addWidget(btPreencher);
    base->addWidget(btGravar);
    base->addWidget(btFechar);
    layout->addLayout(base);

    // Loading before the connections below are made keeps the first fill from running their
    // handlers.
    carrega();

    using platform::app::guarded;
    // The accounts and the pending changes survive a change of model; the rows are only redrawn
    // against the new one, and codes that do not fit it are marked there. The combo reports -1
    // when it has no current item, which the range test drops.
    connect(cbModelo, &QComboBox::currentIndexChanged, this, guarded([this](int row) {
                if (row < 0 || row >= m_modelos.size())
                    return;
                m_modelo = DreModel::ler(m_modelos.at(row).codigo);
                preencheGrade();
            }));
    connect(ckPendentes, &QCheckBox::toggled, this, guarded([this](bool) { aplicaFiltro(); }));
    connect(edPesquisa, &QLineEdit::textChanged, this, guarded([this](const QString &) { aplicaFiltro(); }));
    connect(btPreencher, &QPushButton::clicked, this, guarded([this](bool) { preenche(); }));
    connect(btGravar, &QPushButton::clicked, this, guarded([this](bool) { grava(); }));
    connect(btFechar, &QPushButton::clicked, this, guarded([this](bool) { reject(); }));
    // Only a tick by the user gets past the first test. When confirma() refuses, the box already
    // shows the new state, so the row is redrawn from the account to put the old one back.
    connect(grid, &QTableWidget::itemChanged, this, guarded([this](QTableWidgetItem *changed) {
                if (m_preenchendo || changed->column() != Confirmado)
                    return;
                const QString classificacao = grid->item(changed->row(), Classificacao)->text();
                if (!confirma(classificacao, changed->checkState() == Qt::Checked))
                    atualizaLinha(changed->row());
            }));
}

TF_DreMapeamento::~TF_DreMapeamento() = default;

void TF_DreMapeamento::mostra(const QString &empresa, int ano, QWidget *parent)
{
    QPointer<TF_DreMapeamento> janela = new TF_DreMapeamento(empresa, ano, parent);
    janela->exec();
    delete janela;
}

// Replaces the accounts and drops every pending change, so changes worth keeping must be written
// before. The first model of the list becomes the current one, whichever was chosen before; with
// an empty list the model of code 1 is read.
void TF_DreMapeamento::carrega()
{
    m_plano = DreMapping::empresaPlano(m_empresa.toDouble());
    m_modelos = DreModel::disponiveis(m_empresa.toDouble());
    m_modelo = DreModel::ler(m_modelos.isEmpty() ? 1 : m_modelos.first().codigo);
    DreMapping::Parametros p;
    p.empresa = m_empresa;
    p.ano = m_ano;
    m_todas = DreMapping::contas(p);
    m_contas.clear();
    // The grid offers analytic accounts only. m_todas keeps the others as well, so that
    // defineCodigo() can still find an account it has to refuse.
    for (const DreAccount &a : m_todas)
        if (a.analitica)
            m_contas << a;
    m_alteracoes.clear();
    {
        // Adding the first item raises currentIndexChanged, which would read the model and fill
        // the grid a second time.
        const QSignalBlocker block(cbModelo);
        cbModelo->clear();
        for (const DreModel &m : m_modelos)
            cbModelo->addItem(m.nome, m.codigo);
    }
    preencheGrade();
}

void TF_DreMapeamento::preencheGrade()
{
    m_preenchendo = true;
    grid->setRowCount(int(m_contas.size()));
    for (int row = 0; row < m_contas.size(); ++row) {
        const DreAccount &a = m_contas.at(row);
        grid->setItem(row, Classificacao, item(a.classificacao));
        grid->setItem(row, Descricao, item(a.descricao));
        grid->setItem(row, Atual, item(valor(a.movAtual), Qt::AlignRight | Qt::AlignVCenter));
        grid->setItem(row, Anterior, item(valor(a.movAnterior), Qt::AlignRight | Qt::AlignVCenter));
        atualizaLinha(row);
    }
    m_preenchendo = false;
    grid->resizeColumnToContents(Classificacao);
    grid->setColumnWidth(Atual, 110);
    grid->setColumnWidth(Anterior, 110);
    grid->setColumnWidth(Codigo, 70);
    // Rows are hidden by number, not by account, so the filter has to run again once the rows have
    // new content.
    aplicaFiltro();
}

// Redraws the columns that depend on the mapping, from the code to the confirmation, and leaves
// the first four as preencheGrade() set them.
void TF_DreMapeamento::atualizaLinha(int row)
{
    // Restoring the value found, rather than clearing the flag, keeps it set when preencheGrade()
    // calls this row after row.
    const bool antes = m_preenchendo;
    m_preenchendo = true;
    const DreAccount &a = m_contas.at(row);
    auto *codigo = item(a.codAgl);
    // item() makes read-only cells; this is the one column that opens an editor.
    codigo->setFlags(codigo->flags() | Qt::ItemIsEditable);
    codigo->setToolTip(QStringLiteral("Duplo clique: escolha a linha de detalhe do modelo"));
    grid->setItem(row, Codigo, codigo);
    const DreModelLine *linha = m_modelo.linha(a.codAgl);
    QString texto = linha ? linha->descricao : QString();
    // A code can exist in the model and still be unfit to receive accounts, as a total's code is.
    // The notice then replaces the description found above.
    if (!a.codAgl.isEmpty() && !m_modelo.recusaCodigo(a.codAgl).isEmpty())
        texto = QStringLiteral("(não é linha de detalhe deste modelo)");
    grid->setItem(row, Linha, item(texto));
    grid->setItem(row, Origem, item(a.origem));
    auto *confirmado = item(QString());
    confirmado->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    confirmado->setCheckState(a.confirmado ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, Confirmado, confirmado);
    const bool pendente = a.codAgl.isEmpty() || !a.confirmado;
    // Each column needs an item by now, since the result of item() is used unchecked. That is why
    // preencheGrade() fills the first four columns before it calls this method.
    for (int c = 0; c < Colunas; ++c)
        grid->item(row, c)->setBackground(pendente ? QBrush(kPendente) : QBrush());
    m_preenchendo = antes;
    atualizaResumo();
}

void TF_DreMapeamento::atualizaResumo()
{
    // The two counts do not overlap: an account without a code is never counted as unconfirmed
    // too. With 10 accounts, 2 without a code and 3 with an unconfirmed one, the label shows 10, 2
    // and 3, and the pending filter lists 5 rows.
    int semCodigo = 0, naoConfirmadas = 0;
    for (const DreAccount &a : m_contas) {
        semCodigo += a.codAgl.isEmpty() ? 1 : 0;
        naoConfirmadas += !a.codAgl.isEmpty() && !a.confirmado ? 1 : 0;
    }
    lbResumo->setText(
        QStringLiteral("%1 conta(s) de resultado: %2 sem código, %3 não confirmada(s); %4 alteração(ões) "
                       "a gravar.")
            .arg(m_contas.size())
            .arg(semCodigo)
            .arg(naoConfirmadas)
            .arg(m_alteracoes.size()));
}

// A single edit does not run the filter, so an account just confirmed stays in view until the box,
// the search text or a refill runs it again.
void TF_DreMapeamento::aplicaFiltro()
{
    const QString termo = edPesquisa->text().trimmed();
    for (int row = 0; row < m_contas.size(); ++row) {
        const DreAccount &a = m_contas.at(row);
        bool mostra = !ckPendentes->isChecked() || a.codAgl.isEmpty() || !a.confirmado;
        // The search narrows what the box lets through. The classification must begin with the
        // term, while the description may contain it anywhere, in either case: "3.01" finds
        // "3.01.05" but not "4.3.01".
        if (mostra && !termo.isEmpty())
            mostra = a.classificacao.startsWith(termo) || a.descricao.contains(termo, Qt::CaseInsensitive);
        grid->setRowHidden(row, !mostra);
    }
}

QStringList TF_DreMapeamento::visiveis() const
{
    QStringList list;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (!grid->isRowHidden(row))
            list << m_contas.at(row).classificacao;
    return list;
}

// Returns -1 for a classification that is not in the grid, such as that of a synthetic account.
int TF_DreMapeamento::linhaDe(const QString &classificacao) const
{
    for (int row = 0; row < m_contas.size(); ++row)
        if (m_contas.at(row).classificacao == classificacao)
            return row;
    return -1;
}

// The pointer leads into m_contas, so it must not be kept across carrega(), which rebuilds the
// list.
DreAccount *TF_DreMapeamento::conta(const QString &classificacao)
{
    const int row = linhaDe(classificacao);
    return row < 0 ? nullptr : &m_contas[row];
}

// Keeps one pending change per account, the latest. Giving an account three codes in a row leaves
// one entry, with the third code. Going back to the stored code still leaves an entry, because
// nothing here compares with the database.
void TF_DreMapeamento::registra(const DreMapping::Alteracao &alteracao)
{
    for (DreMapping::Alteracao &a : m_alteracoes)
        if (a.classificacao == alteracao.classificacao) {
            a = alteracao;
            return;
        }
    m_alteracoes << alteracao;
}

bool TF_DreMapeamento::defineCodigo(const QString &classificacao, const QString &codAgl)
{
    const QString codigo = codAgl.trimmed();
    // The rules are asked about the account as found among all result accounts, or about null when
    // the classification is unknown; the edit itself needs it in m_contas.
    const DreAccount *todas = nullptr;
    for (const DreAccount &a : m_todas)
        if (a.classificacao == classificacao.trimmed())
            todas = &a;
    const QString motivo = DreMapping::recusa(todas, classificacao, codigo, m_modelo);
    DreAccount *a = conta(classificacao.trimmed());
    // An account missing from the grid is refused even when the rules gave no reason. The text is
    // then the one the rules give for an account that was not found.
    if (!motivo.isEmpty() || !a) {
        platform::app::messages().warning(
            motivo.isEmpty() ? DreMapping::recusa(nullptr, classificacao, codigo, m_modelo) : motivo, this);
        if (a)
            atualizaLinha(linhaDe(a->classificacao));
        return false;
    }
    // Entering the code an account already has records nothing, so a proposed code is not
    // confirmed this way; that takes the tick.
    if (a->codAgl == codigo)
        return true;
    a->codAgl = codigo;
    a->origem = codigo.isEmpty() ? QString() : DreMapping::Digitado;
    // A code a person chose is confirmed by that choice.
    a->confirmado = !codigo.isEmpty();
    // Unmapping is recorded as well, as a change with an empty code, no origin and no
    // confirmation.
    registra({a->classificacao, a->codAgl, a->origem, a->confirmado});
    atualizaLinha(linhaDe(a->classificacao));
    return true;
}

bool TF_DreMapeamento::confirma(const QString &classificacao, bool confirmado)
{
    DreAccount *a = conta(classificacao);
    if (!a)
        return false;
    if (a->codAgl.isEmpty() && confirmado) {
        platform::app::messages().warning(
            QStringLiteral("A conta %1 não tem código: escolha a linha da DRE antes de confirmar.")
                .arg(classificacao),
            this);
        return false;
    }
    // A state that is already set records no change, so the count of pending changes does not
    // grow.
    if (a->confirmado == confirmado)
        return true;
    a->confirmado = confirmado;
    // The code and origin go along although only the tick changed, because registra() replaces the
    // account's earlier change as a whole.
    registra({a->classificacao, a->codAgl, a->origem, a->confirmado});
    atualizaLinha(linhaDe(a->classificacao));
    return true;
}

void TF_DreMapeamento::preenche()
{
    // The proposals start from the accounts as the window holds them, unsaved edits included, and
    // from the model chosen now.
    const QList<DreMapping::Alteracao> propostas =
        DreMapping::preenche(m_contas, DreMapping::regras(m_plano), m_modelo);
    for (const DreMapping::Alteracao &p : propostas) {
        // The pointer is used unchecked, which relies on proposals being made only for accounts of
        // the list passed in.
        DreAccount *a = conta(p.classificacao);
        a->codAgl = p.codAgl;
        a->origem = p.origem;
        a->confirmado = false;
        registra(p);
        atualizaLinha(linhaDe(a->classificacao));
    }
    // The codes and confirmations have changed, so the pending filter may now select other rows.
    aplicaFiltro();
    platform::app::messages().information(
        QStringLiteral("%1 conta(s) receberam um código pelas regras do plano, a confirmar.")
            .arg(propostas.size()),
        this);
}

bool TF_DreMapeamento::grava()
{
    // Having nothing to write counts as success, without a message.
    if (m_alteracoes.isEmpty())
        return true;
    try {
        const QString usuario =
            platform::db::Database::find(QStringLiteral("Data_Base"))->connection().userName();
        DreMapping::grava(m_alteracoes, m_todas, m_modelo, usuario);
    } catch (const platform::Error &e) {
        // Leaving before the clear below keeps the pending changes, so the user can try to save
        // again.
        platform::app::messages().error(e.message(), this);
        return false;
    }
    // Counted before the list is emptied, because the message at the end still needs the number.
    const int gravadas = int(m_alteracoes.size());
    m_alteracoes.clear();
    carrega();
    platform::app::messages().information(QStringLiteral("Mapeamento gravado: %1 conta(s).").arg(gravadas),
                                          this);
    return true;
}

// QDialog sends Esc and the window's close button here too, so those ways out also ask before
// dropping pending changes. With none pending the window closes at once.
void TF_DreMapeamento::reject()
{
    if (!m_alteracoes.isEmpty() &&
        platform::app::messages().question(
            QStringLiteral("Há %1 alteração(ões) não gravada(s). Fechar sem gravar?")
                .arg(m_alteracoes.size()),
            QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    QDialog::reject();
}
