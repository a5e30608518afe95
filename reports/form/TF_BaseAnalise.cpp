/*
 * A dialog that lists the statement's lines and returns the classification of the one chosen as
 * base. The current item of the list is the only state of the choice: the filter hides items and
 * moves the current one, base() reads it, and the OK button follows it. escolhe() runs the whole
 * cycle and turns cancelling, or having no usable line, into an empty optional.
 */
#include "reports/form/TF_BaseAnalise.h"

#include "reports/core/IncomeStatementAnalysis.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TF_BaseAnalise::TF_BaseAnalise(const QList<IncomeStatementLine> &lines, const QString &base, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_BaseAnalise"));
    setWindowTitle(titulo());
    auto *layout = new QVBoxLayout(this);
    auto *rotulo = new QLabel(QStringLiteral("Linha cujo valor é 100 % na análise vertical:"), this);
    layout->addWidget(rotulo);
    E_Filtro = new QLineEdit(this);
    E_Filtro->setObjectName(QStringLiteral("E_Filtro"));
    E_Filtro->setPlaceholderText(QStringLiteral("classificação ou descrição"));
    E_Filtro->setClearButtonEnabled(true);
    layout->addWidget(E_Filtro);
    L_Linhas = new QListWidget(this);
    L_Linhas->setObjectName(QStringLiteral("L_Linhas"));
    rotulo->setBuddy(E_Filtro);
    for (const IncomeStatementLine &line : lines) {
        // Two spaces per level below the first: level 3 gets four, and a level of 0 or less gets
        // none.
        const QString indent(2 * std::max(line.nivel - 1, 0), u' ');
        auto *item = new QListWidgetItem(indent + line.classificacao.trimmed() + QStringLiteral(" – ") +
                                             line.descricao.trimmed(),
                                         L_Linhas);
        // The bare classification is kept apart from the text shown, which carries the indent and
        // the description; base() returns this one.
        item->setData(Qt::UserRole, line.classificacao.trimmed());
        if (IncomeStatementAnalysis::isBase(line.classificacao, base))
            L_Linhas->setCurrentItem(item);
    }
    // When no line matches the given base, the first one is preselected.
    if (!L_Linhas->currentItem() && L_Linhas->count() > 0)
        L_Linhas->setCurrentRow(0);
    layout->addWidget(L_Linhas);
    Botoes = new QDialogButtonBox(this);
    B_Ok = Botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    B_Ok->setDefault(true);
    layout->addWidget(Botoes);
    resize(520, 460);

    connect(Botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(L_Linhas, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Connected after the list is filled and B_Ok exists, as the handler uses the button and the
    // selections made above would already trigger it.
    connect(L_Linhas, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { B_Ok->setEnabled(current && !current->isHidden()); });
    connect(E_Filtro, &QLineEdit::textChanged, this, [this](const QString &texto) { filtra(texto); });
    E_Filtro->installEventFilter(this);
    E_Filtro->setFocus();
    if (L_Linhas->currentItem())
        L_Linhas->scrollToItem(L_Linhas->currentItem(), QAbstractItemView::PositionAtCenter);
}

// A current item hidden by the filter does not count, so a line the user cannot see is never
// returned.
QString TF_BaseAnalise::base() const
{
    const QListWidgetItem *item = L_Linhas->currentItem();
    return item && !item->isHidden() ? item->data(Qt::UserRole).toString() : QString();
}

void TF_BaseAnalise::filtra(const QString &texto)
{
    const QString t = texto.trimmed();
    QListWidgetItem *primeiro = nullptr;
    for (int i = 0; i < L_Linhas->count(); ++i) {
        QListWidgetItem *item = L_Linhas->item(i);
        // The text is searched anywhere in the line, ignoring case: "vend" finds "3.1.01 –
        // VENDAS", and so does "1.01".
        const bool mostra = t.isEmpty() || item->data(Qt::UserRole).toString().startsWith(t) ||
                            item->text().contains(t, Qt::CaseInsensitive);
        item->setHidden(!mostra);
        if (mostra && !primeiro)
            primeiro = item;
    }
    // The current line is kept while it still matches; otherwise the first visible one takes over,
    // so that Enter accepts a line in view.
    if (!L_Linhas->currentItem() || L_Linhas->currentItem()->isHidden())
        L_Linhas->setCurrentItem(primeiro);
    // Set here as well because hiding or showing items does not by itself emit currentItemChanged.
    B_Ok->setEnabled(!base().isEmpty());
}

bool TF_BaseAnalise::eventFilter(QObject *watched, QEvent *event)
{
    // From the filter box, the keys that move in the list move in it.
    if (watched == E_Filtro && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // The list handles the key while the focus stays in the filter box, so typing can go
            // on; returning true keeps the box from handling it too.
            QApplication::sendEvent(L_Linhas, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<QString> TF_BaseAnalise::escolhe(const QList<IncomeStatementLine> &lines, const QString &base,
                                               QWidget *parent)
{
    // exec() runs an event loop in which the parent, and the dialog with it, may be destroyed. The
    // QPointer then turns null, and the dialog is neither read nor deleted a second time.
    QPointer<TF_BaseAnalise> dialog = new TF_BaseAnalise(lines, base, parent);
    const int answer = dialog->exec();
    if (!dialog)
        return std::nullopt;
    // Read before the delete, since the answer lives in the dialog's list.
    const QString chosen = dialog->base();
    delete dialog;
    if (answer != QDialog::Accepted || chosen.isEmpty())
        return std::nullopt;
    return chosen;
}
