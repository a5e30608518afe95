/*
 * Builds the modal list of the accounts that make up one line of the legal DRE. The constructor
 * turns the line's key into a title and a list of accounts, fills one grid row per account while
 * summing both years, and puts the totals in a last row. The grid is filled once from the result
 * passed in and is not refreshed afterwards. Opening an account hands the classification in its
 * first column to the callback the caller supplied.
 */
#include "reports/legal/widgets/TF_DreContasLinha.h"

#include "reports/legal/DreLegalLayout.h"

#include "platform/app/Application.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::money::Money;

namespace {

QTableWidgetItem *item(const QString &text, bool direita = false)
{
    auto *i = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable keeps the cells read-only, so a double click is free to open the
    // drill-down instead of an editor.
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    i->setTextAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return i;
}

QString valor(Money m)
{
    return m.magnitudeText() + QLatin1Char(' ') + m.letter(Money::Zero::Digit);
}

} // namespace

TF_DreContasLinha::TF_DreContasLinha(const DreLegalResult &r, const QString &chave,
                                     std::function<void(const QString &)> razao, QWidget *parent)
    : QDialog(parent), m_razao(std::move(razao))
{
    setObjectName(QStringLiteral("F_DreContasLinha"));
    // The key of the unclassified accounts is no line of the model, so it takes its own title, and
    // further down an empty code asks for those accounts. A key that matches no line is shown as
    // the title itself.
    const bool nc = chave == DreLegalLayout::chaveNaoClassificadas();
    const DreLegalLine *linha = nc ? nullptr : r.linha(chave);
    const QString titulo = nc      ? DreLegalResult::descricaoNaoClassificadas()
                           : linha ? linha->codAgl + QStringLiteral(" – ") + linha->descricao.trimmed()
                                   : chave;
    setWindowTitle(QStringLiteral("Contas da linha ") + titulo);
    resize(820, 440);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(titulo, this));
    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Classificação"), QStringLiteral("Descrição"),
                                     QStringLiteral("Código"), QString::number(r.ano),
                                     QString::number(r.ano - 1)});
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    const QList<DreAccount> contas = r.contasDaLinha(nc ? QString() : chave);
    // The extra row is for the totals: with 3 accounts, rows 0 to 2 hold accounts and row 3 the
    // totals.
    grid->setRowCount(int(contas.size()) + 1);
    platform::money::MoneySum atual, anterior;
    for (int row = 0; row < contas.size(); ++row) {
        const DreAccount &a = contas.at(row);
        grid->setItem(row, 0, item(a.classificacao));
        grid->setItem(row, 1, item(a.descricao));
        grid->setItem(row, 2, item(a.codAgl));
        grid->setItem(row, 3, item(valor(a.movAtual), true));
        grid->setItem(row, 4, item(valor(a.movAnterior), true));
        atual += a.movAtual;
        anterior += a.movAnterior;
    }
    const int total = int(contas.size());
    grid->setItem(total, 1, item(QStringLiteral("Total (%1 conta(s))").arg(total)));
    grid->setItem(total, 3, item(valor(atual.total().value_or(Money())), true));
    grid->setItem(total, 4, item(valor(anterior.total().value_or(Money())), true));
    QFont bold = grid->font();
    bold.setBold(true);
    // Columns 0 and 2 of the totals row have no item, hence the null test.
    for (int c = 0; c < 5; ++c)
        if (QTableWidgetItem *i = grid->item(total, c))
            i->setFont(bold);
    grid->resizeColumnToContents(0);
    grid->setColumnWidth(3, 120);
    grid->setColumnWidth(4, 120);
    layout->addWidget(grid);

    auto *base = new QHBoxLayout;
    base->addStretch();
    auto *btRazao = new QPushButton(QStringLiteral("Razão da Conta"), this);
    btRazao->setObjectName(QStringLiteral("btRazao"));
    auto *btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    base->addWidget(btRazao);
    base->addWidget(btFechar);
    layout->addLayout(base);

    using platform::app::guarded;
    // The button and the double click both end here. The totals row (row == total), no current row
    // (-1) and an empty callback do nothing. `total` is captured by value because the lambda
    // outlives the constructor.
    const auto abre = [this, total](int row) {
        if (row >= 0 && row < total && m_razao)
            m_razao(grid->item(row, 0)->text());
    };
    connect(grid, &QTableWidget::cellDoubleClicked, this, guarded([abre](int row, int) { abre(row); }));
    connect(btRazao, &QPushButton::clicked, this, guarded([this, abre](bool) { abre(grid->currentRow()); }));
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_DreContasLinha::mostra(const DreLegalResult &result, const QString &chave,
                               std::function<void(const QString &)> razao, QWidget *parent)
{
    // QPointer turns null if the parent destroys the dialog while exec() runs its event loop; the
    // delete then does nothing instead of freeing the window twice.
    QPointer<TF_DreContasLinha> janela = new TF_DreContasLinha(result, chave, std::move(razao), parent);
    janela->exec();
    delete janela;
}
