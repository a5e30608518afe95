// The form's remembered choices, its "Limpar" and its status line.
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementDocument.h"
#include "reports/form/RememberedChoices.h"

#include "forms/controls/NumEdit.h"
#include "platform/app/Seams.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

/// `linhas` without the first of each of `recusadas`, and the usual refusal of each in `ditas`.
QStringList semRecusadas(QStringList linhas, const QStringList &recusadas,
                         const std::function<QString(const QString &)> &mensagem, QStringList &ditas)
{
    for (const QString &linha : recusadas) {
        linhas.removeOne(linha);
        ditas << mensagem(linha);
    }
    return linhas;
}

} // namespace

bool TF_RelDemonstrativoResultadoAnual::escolheEmpresa(const QString &codigo)
{
    if (!Q_Empresa->isActive())
        return false;
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        if (Q_Empresa->fieldByName(QStringLiteral("Código")).asString().trimmed() == codigo.trimmed()) {
            const int row = Q_Empresa->recNo();
            DBLookupComboBox1->setCurrentIndex(row);
            Q_Empresa->setRecNo(row);
            return true;
        }
    if (DBLookupComboBox1->currentIndex() >= 0)
        Q_Empresa->setRecNo(DBLookupComboBox1->currentIndex());
    return false;
}

void TF_RelDemonstrativoResultadoAnual::restauraEscolhas()
{
    const std::optional<RememberedChoices> r =
        RememberedChoices::load(IncomeStatementDocument::user(), m_empresaAtual);
    if (!r)
        return;
    // What no longer exists is dropped with the refusal a run would give it, said on the status
    // line; the rest is restored.
    QStringList retiradas;
    if (escolheEmpresa(r->empresa)) {
        const double codigo = Q_Empresa->fieldByName(QStringLiteral("Código")).asFloat();
        const QStringList filiais = semRecusadas(r->filiais, action().filiaisRecusadas(r->filiais, codigo),
                                                 &IncomeStatementAction::mensagemFilial, retiradas);
        MemoFilial->setPlainText(filiais.join(QLatin1Char('\n')));
        // None left of a list: leaving the company box fills the company's default list again.
        empresa = filiais.isEmpty() && !r->filiais.isEmpty() ? 0 : codigo;
    } else {
        retiradas << QStringLiteral("Empresa (%1) não liberada para o usuário!").arg(r->empresa);
    }
    const QStringList objetos = semRecusadas(r->objetos, action().objetosRecusados(r->objetos),
                                             &IncomeStatementAction::mensagemObjetoCusto, retiradas);
    Memo->setPlainText(objetos.join(QLatin1Char('\n')));
    MemoExit();
    if (ckObjetosFilhos->isEnabled())
        ckObjetosFilhos->setChecked(r->objetosFilhos);
    if (r->ano >= IncomeStatementAction::kAnoMinimo && r->ano <= IncomeStatementAction::kAnoMaximo)
        NumEdit2->setValue(r->ano);
    CheckBox1->setChecked(r->listarSemSaldo);
    CheckBox2->setChecked(r->desconsiderarEncerramento);
    CheckBoxResultado->setChecked(r->somenteResultado);
    CheckBoxImprimirCapa->setChecked(r->imprimirCapa);
    if (!retiradas.isEmpty())
        mostraStatus(QStringLiteral("Retirado das últimas escolhas: ") + retiradas.join(QLatin1Char(' ')));
}

void TF_RelDemonstrativoResultadoAnual::lembraEscolhas()
{
    RememberedChoices::from(choices(), action().ano()).save(IncomeStatementDocument::user(), m_empresaAtual);
}

void TF_RelDemonstrativoResultadoAnual::B_LimparClick()
{
    RememberedChoices::forget(IncomeStatementDocument::user(), m_empresaAtual);
    // As the form opens with nothing remembered: the session's company, this year, the
    // branches filled on leaving the company box, every cost object, the options as designed.
    if (!escolheEmpresa(m_empresaAtual)) {
        DBLookupComboBox1->setCurrentIndex(-1);
        if (Q_Empresa->isActive())
            Q_Empresa->first();
    }
    MemoFilial->clear();
    empresa = 0;
    NumEdit2->setValue(platform::app::clock().now().date().year());
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(false);
    CheckBoxResultado->setChecked(false);
    CheckBoxImprimirCapa->setChecked(false);
    Memo->clear();
    MemoExit();
    mostraStatus(QString());
    DBLookupComboBox1->setFocus();
}

void TF_RelDemonstrativoResultadoAnual::mostraStatus(const QString &texto)
{
    LabelStatus->setText(texto);
    LabelStatus->setVisible(!texto.isEmpty());
    // Said from inside a statement, while no event loop runs: painted at once.
    if (LabelStatus->isVisible())
        LabelStatus->repaint();
}
