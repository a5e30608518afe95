#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QVector>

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
    QString userName;
    QVariant empresa;                          ///< PKG_KORVA's current company; null until set
    QChar decimalSeparator = QLatin1Char('.'); ///< NLS: '.' until SET_NLS_PARAMETERS
    QString dateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    QVector<Inconsistencia> inconsistencias; ///< collected by the failed posting, until ZERA
};

} // namespace server::sqlite
