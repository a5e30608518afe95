#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

// Small database routines shared by the module's forms. Each runs one statement of the catalogue
// on a short-lived query on "Data_Base"; database errors reach the caller unchanged, except in
// LogotipoEmpresa, which answers none.

/// The connection parameters the host left in korva.korva_session (rows whose name begins with
/// "*BDE*", by n_value), as "NAME=value" lines each ended by CR LF, with every "*BDE*" removed
/// from the name. The rows read are deleted afterwards; other rows are left alone.
QString LeParametrosSessao();

/// RAZAO_SOCIAL of the company with the letters a-z raised (accented letters stay as stored);
/// "<Todas>" for a code <= 0 without asking the server; "" when there is no such company.
QString NomeEmpresa(double empresa);

/// The current company's logo (a Windows bitmap file in EMPRESA.LOGOTIPO), owned by the caller;
/// nullptr when there is no current company, no logo, something that is not a bitmap, or any error.
std::unique_ptr<QImage> LogotipoEmpresa();

/// The company current in the server session, as an int inside the variant (0 when none).
QVariant EmpresaAtual();

/// The server's date and time, to the second.
QDateTime DataServidor();

/// Removes every row of key `Chave` from KORVA.CLAUSULA_IN.
void LimpaClausulaIn(int Chave);

/// Adds one row (Chave, Valor) to KORVA.CLAUSULA_IN; the value goes as text to the column of its
/// kind, chosen on the variant's exact type:
///
///   NUMERO    short, int, float, double, Currency (data/Currency.h), unsigned char
///   DATA      QDateTime
///   CARACTER  QString (Unicode string), QByteArray (8-bit string, read as UTF-8)
///
/// Everything else is refused with "Tipo de dado inválido!" before anything reaches the server:
/// an invalid or null variant, bool, signed char, char, ushort, uint, qint64, quint64, long, QDate,
/// lists, maps, objects and any other user type.
///
/// The text form: integers in decimal digits; double as floatToStr (the module's decimal
/// separator, no fraction for whole numbers: 1234.0 gives "1234"); float to its own 7 significant
/// digits; Currency with only the decimals it needs; dates as dateTimeToStr ("dd/mm/yyyy", then
/// the time unless it is midnight); strings as they are.
void GravaClausulaIn(int Chave, const QVariant &Valor);

/// The list forms: one statement for a whole list, so that staging costs one round trip.
/// LimpaClausulaIn removes the rows of every key of `Chaves`; GravaClausulaIn adds each value of
/// `Valores` under each key of `Chaves`, key by key and in list order, exactly the rows the
/// one-value form would add called for each key and value in that order (one statement per column
/// kind; a list of one kind is one statement). Every value is classified first: one refused value
/// sends nothing. Empty lists send nothing.
void LimpaClausulaIn(const QList<int> &Chaves);
void GravaClausulaIn(const QList<int> &Chaves, const QVariantList &Valores);

/// How GravaClausulaIn stages a value: the catalogue statement (by column) and the text sent.
struct ValorClausulaIn
{
    enum Coluna { Numero, Data, Caracter };
    Coluna coluna;
    QString texto;
};
/// Classifies `Valor` as GravaClausulaIn does; throws platform::Error("Tipo de dado inválido!").
ValorClausulaIn ClassificaValorClausulaIn(const QVariant &Valor);

/// The head company of `empresa`: the owner of its branch record when it is a branch, else the
/// code itself when it is a company, else 0.
int EmpresaMatriz(double empresa);
