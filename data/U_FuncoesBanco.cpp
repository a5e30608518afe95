/*
 * Runs the module's small database tasks, each through a statement loaded by name, with its
 * parameters bound and its result turned into a Qt value. No query here sets a database name, so
 * they all rely on the default of Query. The list values for IN clauses are stored under a key: a
 * value is first classified into a column kind and a text, and the kind then picks the statement
 * that writes it. The list forms send keys and texts as JSON and must leave the same rows as the
 * one-value forms.
 */
#include "data/U_FuncoesBanco.h"

#include "data/Currency.h"
#include "platform/Error.h"
#include "platform/format/AsciiCase.h"
#include "platform/db/Query.h"
#include "platform/format/Format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <vector>

using platform::db::Query;

namespace {

constexpr char prefixoParametro[] = "*BDE*";

// The list form adds "_Lista" to these names, so each kind needs both statements in the catalogue.
QString statementColuna(ValorClausulaIn::Coluna coluna)
{
    switch (coluna) {
    case ValorClausulaIn::Numero:
        return QStringLiteral("GravaClausulaIn_Numero");
    case ValorClausulaIn::Data:
        return QStringLiteral("GravaClausulaIn_Data");
    case ValorClausulaIn::Caracter:
        break;
    }
    return QStringLiteral("GravaClausulaIn_Caracter");
}

/// A list sent as one parameter: a JSON array, which every server splits into rows itself.
QString jsonList(const QJsonArray &values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

QString jsonKeys(const QList<int> &Chaves)
{
    QJsonArray keys;
    for (int chave : Chaves)
        keys.append(chave);
    return jsonList(keys);
}

} // namespace

QString LeParametrosSessao()
{
    Query q;
    q.loadStatement(QStringLiteral("LeParametrosSessao"));
    q.open();
    QString text;
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        // Removes the prefix wherever it occurs, not just at the start: "*BDE*USER NAME" becomes
        // "USER NAME".
        name.remove(QLatin1String(prefixoParametro));
        // adoptHostSession splits the text at these CRLF pairs, so the two must change together.
        text += name + QLatin1Char('=') + q.fieldByName(QStringLiteral("c_value")).asString() +
                QLatin1String("\r\n");
    }
    // Consumed by the first read; deleted only once every row was read.
    q.loadStatement(QStringLiteral("LeParametrosSessao_Apaga"));
    q.execSql();
    return text;
}

QString NomeEmpresa(double empresa)
{
    // Zero and negative codes stand for all companies and need no query.
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    Query q;
    q.loadStatement(QStringLiteral("NomeEmpresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    q.open();
    if (q.isEmpty())
        return {};
    return platform::format::asciiUpper(q.fieldByName(QStringLiteral("NOME")).asString());
}

// Null stands alike for no row, a null LOGOTIPO, bytes that do not decode and any exception, so a
// caller cannot tell a missing logo from a failed query.
std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        Query q;
        q.loadStatement(QStringLiteral("LogotipoEmpresa"));
        q.open();
        if (q.isEmpty() || q.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(q.fieldByName(QStringLiteral("LOGOTIPO")).asBytes(), "BMP"))
            return nullptr;
        return image;
    } catch (...) {
        // A missing logo never stops a report.
        return nullptr;
    }
}

QVariant EmpresaAtual()
{
    Query q;
    q.loadStatement(QStringLiteral("EmpresaAtual"));
    q.open();
    // The variant holds a number even without a row, namely 0, so callers never get a null
    // variant.
    return QVariant(q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

QDateTime DataServidor()
{
    Query q;
    q.loadStatement(QStringLiteral("DataServidor"));
    q.open();
    QDateTime at = q.fieldByName(QStringLiteral("Data")).asDateTime();
    // Drops the milliseconds: 10:15:30.750 becomes 10:15:30. An invalid date and time is returned
    // as it came.
    if (at.isValid())
        at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return at;
}

void LimpaClausulaIn(int Chave)
{
    Query q;
    q.loadStatement(QStringLiteral("LimpaClausulaIn"));
    q.paramByName(QStringLiteral("Chave")).setAsInteger(Chave);
    q.execSql();
}

ValorClausulaIn ClassificaValorClausulaIn(const QVariant &Valor)
{
    namespace fmt = platform::format;
    if (Valor.isValid() && !Valor.isNull()) {
        // The exact stored type decides and nothing is converted first, so a bool, a qint64 or a
        // plain QDate ends in the exception below.
        const int type = Valor.metaType().id();
        switch (type) {
        case QMetaType::Short:
            return {ValorClausulaIn::Numero, QString::number(Valor.value<short>())};
        case QMetaType::Int:
            return {ValorClausulaIn::Numero, QString::number(Valor.value<int>())};
        case QMetaType::UChar:
            // Not toString(): Qt reads a uchar as a character.
            return {ValorClausulaIn::Numero, QString::number(uint(Valor.value<uchar>()))};
        case QMetaType::Float:
            // Seven digits are about what a float carries. Widened to double, 0.1f is
            // 0.10000000149..., and more digits would bring that tail into the text.
            return {ValorClausulaIn::Numero,
                    fmt::floatToStrF(double(Valor.value<float>()), fmt::FloatFormat::General, 7, 0)};
        case QMetaType::Double:
            return {ValorClausulaIn::Numero, fmt::floatToStr(Valor.value<double>())};
        case QMetaType::QDateTime:
            return {ValorClausulaIn::Data, fmt::dateTimeToStr(Valor.value<QDateTime>())};
        case QMetaType::QString:
            return {ValorClausulaIn::Caracter, Valor.value<QString>()};
        case QMetaType::QByteArray:
            return {ValorClausulaIn::Caracter, QString::fromUtf8(Valor.value<QByteArray>())};
        default:
            // The id of Currency is assigned at run time and cannot be a case label. With a comma
            // as separator, scaled -5000 gives "-0,5".
            if (Valor.metaType() == QMetaType::fromType<Currency>())
                return {ValorClausulaIn::Numero,
                        currencyToText(Valor.value<Currency>(), fmt::settings().decimalSeparator)};
            break;
        }
    }
    // Reached by invalid and null variants as well as by unlisted types.
    throw platform::Error(QStringLiteral("Tipo de dado inválido!"));
}

void GravaClausulaIn(int Chave, const QVariant &Valor)
{
    // Classified before any statement is loaded, so a refused value writes nothing.
    const ValorClausulaIn valor = ClassificaValorClausulaIn(Valor);
    Query q;
    q.loadStatement(statementColuna(valor.coluna));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(Chave);
    q.paramByName(QStringLiteral("DADOS")).setAsString(valor.texto);
    q.execSql();
}

int EmpresaMatriz(double empresa)
{
    Query q;
    q.loadStatement(QStringLiteral("EmpresaMatriz"));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    q.open();
    // 0 means that the query found no row for this company.
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("codigo_empresa")).asInteger();
}

void LimpaClausulaIn(const QList<int> &Chaves)
{
    // No keys means nothing to delete, so the server is not called.
    if (Chaves.isEmpty())
        return;
    Query q;
    q.loadStatement(QStringLiteral("LimpaClausulaIn_Lista"));
    q.paramByName(QStringLiteral("Chaves")).setAsString(jsonKeys(Chaves));
    q.execSql();
}

void GravaClausulaIn(const QList<int> &Chaves, const QVariantList &Valores)
{
    std::vector<ValorClausulaIn> valores;
    valores.reserve(Valores.size());
    // All values are classified before the first write, so one bad value throws with nothing
    // stored. This happens even when Chaves is empty, because that test comes later.
    for (const QVariant &valor : Valores)
        valores.push_back(ClassificaValorClausulaIn(valor));
    if (Chaves.isEmpty() || valores.empty())
        return;
    // Runs of one column kind, each key by key: the rows and their order of the one-value form.
    const bool umaColuna = std::all_of(valores.begin(), valores.end(), [&](const ValorClausulaIn &v) {
        return v.coluna == valores.front().coluna;
    });
    // One call is one statement, however many keys and texts the two lists hold.
    const auto grava = [](const QList<int> &chaves, ValorClausulaIn::Coluna coluna,
                          const QJsonArray &textos) {
        Query q;
        q.loadStatement(statementColuna(coluna) + QStringLiteral("_Lista"));
        q.paramByName(QStringLiteral("CHAVES")).setAsString(jsonKeys(chaves));
        q.paramByName(QStringLiteral("DADOS")).setAsString(jsonList(textos));
        q.execSql();
    };
    // With a single kind there are no runs to keep in order, so one statement covers all keys.
    if (umaColuna) {
        QJsonArray textos;
        for (const ValorClausulaIn &v : valores)
            textos.append(v.texto);
        grava(Chaves, valores.front().coluna, textos);
        return;
    }
    // Mixed kinds go key by key, split where the kind changes: the values 1, 2, "a", 3 form the
    // runs [1, 2], ["a"] and [3], so two keys take six statements.
    for (int chave : Chaves) {
        std::size_t inicio = 0;
        while (inicio < valores.size()) {
            QJsonArray textos;
            std::size_t fim = inicio;
            for (; fim < valores.size() && valores[fim].coluna == valores[inicio].coluna; ++fim)
                textos.append(valores[fim].texto);
            grava({chave}, valores[inicio].coluna, textos);
            // The value at inicio always matches its own kind, so fim has moved at least one step
            // and the loop ends.
            inicio = fim;
        }
    }
}
