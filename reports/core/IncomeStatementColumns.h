#pragma once

#include <QString>

/// The report statement's columns, as the layout, the result and the checks read them, and the
/// rule that picks the lines the "Resultado" line sums.
namespace IncomeStatementColumns {

inline const QString Nivel = QStringLiteral("NIVEL");
inline const QString Classificacao = QStringLiteral("CLASSIFICACAO");
inline const QString Descricao = QStringLiteral("DESCRICAO");
inline const QString SaldoAtual = QStringLiteral("SALDO_ATUAL_TRIMESTRE");
inline const QString SiglaAtual = QStringLiteral("SIGLA_SALDO_ATUAL_MES_1");
inline const QString SaldoAnterior = QStringLiteral("SALDO_ATUAL_TRIMESTRE_ANT");
inline const QString SiglaAnterior = QStringLiteral("SIGLA_SALDO_ATUAL_MES_1_ANT");
inline const QString Referencia = QStringLiteral("REFERENCIA");
inline const QString Usuario = QStringLiteral("USUARIO");

/// A top-level account (a one-character classification): its row already holds the sums of the
/// levels below, so the "Resultado" line sums these rows only.
inline bool contaDeTopo(const QString &classificacao)
{
    return classificacao.trimmed().size() == 1;
}

} // namespace IncomeStatementColumns
