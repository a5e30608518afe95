#pragma once

#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementResult.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace platform::db {
class Query;
}

/// The report action up to the output: the closing check, the head company, the staging of the
/// branches (keys 1, 2, 4 to 14) and cost objects (key 3) in KORVA.CLAUSULA_IN with their checks,
/// the report statement's parameters, and what the run produced (the header and cover texts, the
/// lines, the totals). No widgets; IncomeStatement runs it for the form and the batch front end.
///
/// A refused choice throws IncomeStatementRefusal; a year that is not a whole number throws
/// platform::ConvertError; server errors come through as platform::db::DatabaseError (as
/// IncomeStatementLineError when the server rejects a branch or cost-object line). Stored rows the
/// statement cannot read, and amounts it cannot print, are refused too (IncomeStatementChecks).
class IncomeStatementAction : public QObject
{
    Q_OBJECT
public:
    explicit IncomeStatementAction(QObject *parent = nullptr);
    ~IncomeStatementAction() override;

    platform::db::Query *Q_Id = nullptr;
    platform::db::Query *Q_ValidaObjetoCusto = nullptr;
    platform::db::Query *Q_EncerramentoExercicio = nullptr;
    platform::db::Query *Q_Relatorio = nullptr;
    /// What Q_Relatorio will read, checked before it runs.
    platform::db::Query *Q_VerificaDados = nullptr;
    /// The chosen company's default branch list, for the lines Q_Id does not know.
    platform::db::Query *Q_FilialPadrao = nullptr;

    /// Checks the choices (year, branches, cost objects, the closing), stages them for the
    /// server, reads Q_Relatorio (closed again once read) and returns the run's parameters and
    /// what the header, the cover and the lines print.
    IncomeStatementResult run(const IncomeStatementChoices &choices);

    /// Every row of an open report statement run with `parametros`, in order, its amounts as
    /// money; the statement's position is kept. Refuses an amount that cannot be printed
    /// (IncomeStatementRefusal), naming the deepest line that has one.
    static QList<IncomeStatementLine> lines(platform::db::Query &Q_Relatorio,
                                            const IncomeStatementParameters &parametros);

    // What the last run derived.
    int ano() const { return m_ano; }
    int visualizaMatriz() const { return m_visualizaMatriz; }
    int todosObjCusto() const { return m_todosObjCusto; }
    QString legendaFilial() const { return m_legendaFilial; }
    QString legendaObjetoCusto() const { return m_legendaObjetoCusto; }

    /// The default branch list of a company, as the form fills MemoFilial: the head office "0"
    /// and the default active branches in ascending code; negative codes are left out.
    static QStringList filiaisPadrao(platform::db::Query &Q_Filial, double codigoEmpresa);

    /// Of `linhas`, the branches of company `empresa` and the cost objects the run would refuse
    /// (as mensagemFilial and mensagemObjetoCusto say), in their order; nothing is staged.
    QStringList filiaisRecusadas(const QStringList &linhas, double empresa);
    QStringList objetosRecusados(const QStringList &linhas);

    /// The years the form's year box accepts.
    static constexpr int kAnoMinimo = 1980;
    static constexpr int kAnoMaximo = 9999;

    /// Of the year before `ano` and `ano`, in that order, those whose books are closed.
    QList<int> anosEncerrados(int ano);

    static QString mensagemEncerramento();
    static QString mensagemAno(const QString &anoTexto);
    static QString mensagemFilial(const QString &linha);
    static QString mensagemObjetoCusto(const QString &linha);

private:
    void verificaAno(const QString &anoTexto, int ano);
    void verificaEncerramento(int ano);
    bool temEncerramento(int ano);
    void preparaFiliais(const QStringList &linhas, double empresaMatriz, double empresa);
    struct FilialAceita
    {
        double idFilial = 0;
        QString razaoFilial;
    };
    std::optional<FilialAceita> filialPadrao(const QString &linha, double empresa);
    void preparaObjetosCusto(const QString &texto, const QStringList &linhas);
    void abreRelatorio(const IncomeStatementParameters &parametros);
    IncomeStatementHeader cabecalho(const IncomeStatementChoices &choices,
                                    const IncomeStatementParameters &parametros) const;

    int m_ano = 0;
    int m_visualizaMatriz = 0;
    int m_todosObjCusto = 0;
    bool m_filiaisPadraoLidas = false;
    std::vector<std::pair<double, FilialAceita>> m_filiaisPadrao; ///< by branch code
    QString m_legendaFilial;
    QString m_legendaObjetoCusto;
    QList<double> m_codigosFiliais;
    QList<double> m_codigosObjetos;
};
