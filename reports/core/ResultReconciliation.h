#pragma once

#include "reports/core/IncomeStatementParameters.h"

#include "platform/money/Money.h"

#include <QMap>
#include <QList>
#include <QStringList>
#include <QString>

#include <cstdint>
#include <optional>

/// Two years of one amount in whole cents (credit negative, as the statement signs amounts). Each
/// is a Money's cents; the reconciliation's few differences of them cannot leave 64 bits.
struct ReconciliationAmounts
{
    std::int64_t atual = 0;
    std::int64_t anterior = 0;

    ReconciliationAmounts operator-(const ReconciliationAmounts &other) const
    {
        return {atual - other.atual, anterior - other.anterior};
    }
    bool operator==(const ReconciliationAmounts &) const = default;

    /// An amount to the cent, as the statement's lines and "Resultado" hold them (the printed
    /// figure's rounding); 0 for what no amount holds.
    static std::int64_t centavos(double valor);
    static double valor(std::int64_t centavos) { return double(centavos) / 100.0; }
    /// The text of an amount's magnitude, as the statement prints it, with the module's separators.
    static QString texto(std::int64_t centavos);
    /// The amount's D/C: nothing for zero.
    static QString sigla(std::int64_t centavos);
    static ReconciliationAmounts of(platform::money::Money atual, platform::money::Money anterior)
    {
        return {atual.cents(), anterior.cents()};
    }
};

/// "Conciliação do resultado": the movement of the chart company's result accounts in each year,
/// what each choice of the run took away from it, one line each in the order the choices apply,
/// and the remainder, which must be the statement's "Resultado". The movement and the lines are
/// read in one pass by a statement of their own (the catalogue's
/// RelDemonstrativoResultadoAnual_Conciliacao), not by the report statement, so that the remainder,
/// the movement less the lines, checks the statement instead of restating it.
struct ResultReconciliation
{
    enum class Linha { Encerramento, Filiais, Matriz, ObjetosCusto, GrupoContas };

    struct Retirada
    {
        Linha linha;
        ReconciliationAmounts valor;
        /// What the line took away, by name (the branches, the cost objects): empty for the other
        /// lines and for a line that took nothing.
        QStringList nomes;
        QString descricao() const { return ResultReconciliation::descricao(linha); }
        /// The caption with the first `limite` names: "(−) Filiais não escolhidas: 5 – Sul".
        QString descricaoComNomes(int limite) const;
    };

    /// Read from the postings (the closing left out) rather than from the balances.
    bool lancamentos = false;
    /// Every result account, both years, nothing left out.
    ReconciliationAmounts movimento;
    /// What the choices took away, in order; a line whose choice was not made is absent
    /// (the closing unless it is left out, the result group unless it alone is listed).
    QList<Retirada> retiradas;
    /// The statement's "Resultado", to the cent.
    ReconciliationAmounts resultado;
    /// The balances less the postings of the result accounts in each year; informative, and read
    /// only when asked (it reads every posting item of both years): absent otherwise.
    std::optional<ReconciliationAmounts> saldosMenosLancamentos;

    /// The movement less every line taken away.
    ReconciliationAmounts restante() const;
    /// The remainder less the statement's "Resultado": zero in both years when they agree.
    ReconciliationAmounts diferenca() const { return restante() - resultado; }
    bool confere() const { return diferenca() == ReconciliationAmounts{}; }

    /// The rows the section prints, in order: the movement, each line taken away (with its first
    /// `limite` names), the remainder (bold, under a rule), "Resultado", the difference with the
    /// situation, and the informative line when read.
    struct LinhaImpressa
    {
        QString descricao;
        ReconciliationAmounts valor;
        bool negrito = false;
        bool regraAcima = false;
    };
    QList<LinhaImpressa> linhasImpressas(int limite) const;

    /// The captions the section and the sheet print.
    static QString titulo() { return QStringLiteral("Conciliação do resultado"); }
    QString descricaoMovimento() const;
    static QString descricao(Linha linha);
    static QString descricaoRestante() { return QStringLiteral("(=) Restante"); }
    static QString descricaoResultado() { return QStringLiteral("Resultado do demonstrativo"); }
    static QString descricaoDiferenca() { return QStringLiteral("Diferença (restante menos Resultado)"); }
    static QString descricaoSaldosLancamentos()
    {
        return QStringLiteral("Saldos menos lançamentos no ano (informativo)");
    }
    /// "Confere" or "Não confere" under the remainder.
    QString situacao() const;
    /// The same of one year: "Confere" or "Não confere".
    static QString situacaoAno(std::int64_t diferenca);
    /// The message of a run whose remainder is not "Resultado", naming each year that differs.
    QString mensagemDivergencia(int ano) const;

    /// The catalogue's statement of the movement and every line (one row: MOV_ANT and MOV, and each
    /// line's pair of codigo()), and the one of the informative line (MOV_ANT and MOV).
    static QString statementLinhas() { return QStringLiteral("RelDemonstrativoResultadoAnual_Conciliacao"); }
    static QString statementSaldosLancamentos()
    {
        return QStringLiteral("RelDemonstrativoResultadoAnual_ConciliacaoSaldoLancamento");
    }
    /// A line's column in statementLinhas()'s row (the year before in the same name with "_ANT").
    static QString codigo(Linha linha);

    /// What a run chose, as the report statement received it.
    using Parametros = IncomeStatementParameters;
    /// Reads the movement and its lines on the database `databaseName`, with the run's branches
    /// and cost objects still staged in the session's key table, against the statement's
    /// "Resultado"; the informative line too when `informativo`. Server errors come through as
    /// platform::db::DatabaseError.
    static ResultReconciliation ler(const Parametros &parametros, ReconciliationAmounts resultado,
                                    bool informativo,
                                    const QString &databaseName = QStringLiteral("Data_Base"));
    /// Reads the informative line into a reconciliation read without it.
    void lerSaldosLancamentos(const Parametros &parametros,
                              const QString &databaseName = QStringLiteral("Data_Base"));
    /// The row of statementLinhas(): every line, and the movement into `movimento`.
    static QMap<Linha, ReconciliationAmounts> lerLinhas(const Parametros &parametros, ReconciliationAmounts &movimento,
                                                         const QString &databaseName = QStringLiteral("Data_Base"));
    /// One figure of both years: the single row of the catalogue's `statement`.
    static ReconciliationAmounts lerFigura(const QString &statement, const Parametros &parametros,
                                           const QString &databaseName = QStringLiteral("Data_Base"));
    /// The catalogue's statements: the lines' and the informative one.
    static QStringList statements() { return {statementLinhas(), statementSaldosLancamentos()}; }
};
