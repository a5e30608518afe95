#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3_stmt;

namespace server::sqlite {

/// One recorded accounting inconsistency (a row of INCONSISTENCIA_CONTABILIZACAO).
struct Inconsistencia
{
    QVariant codigoEmpresa;
    QVariant data;
    QVariant chave;
    QVariant especie;
    QVariant documento;
    QVariant descricaoErro;
};

/// Package state of one server session (one connection): what Oracle keeps in package variables.
struct SessionState
{
    SessionState() = default;
    ~SessionState(); ///< finalizes the kept statements (Functions.cpp)
    SessionState(const SessionState &) = delete;
    SessionState &operator=(const SessionState &) = delete;

    QString userName;
    QVariant empresa;                          ///< PKG_KORVA's current company; null until set
    QChar decimalSeparator = QLatin1Char('.'); ///< NLS: '.' until SET_NLS_PARAMETERS
    QString dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    QVector<Inconsistencia> inconsistencias; ///< collected by the failed posting, until ZERA

    // Statements the package functions run once per report row, prepared on first use and kept.
    // They are finalized from the connection's close trace callback, which SQLite calls before it
    // refuses to close a connection with unfinalized statements (Functions.cpp).
    sqlite3_stmt *possuiFilhos = nullptr;
    sqlite3_stmt *quantidadeMetricaDre = nullptr;
    sqlite3_stmt *quantidadesDoPeriodo = nullptr;
};

} // namespace server::sqlite
