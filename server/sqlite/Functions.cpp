#include "server/sqlite/Functions.h"

#include "server/sqlite/OracleText.h"
#include "server/sqlite/ServerNames.h"

#include "platform/format/DecimalDigits.h"

#include <QDateTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace server::sqlite {

namespace {

using namespace oracle_text;

SessionState &stateOf(sqlite3_context *ctx)
{
    return **static_cast<std::shared_ptr<SessionState> *>(sqlite3_user_data(ctx));
}

QString textOf(sqlite3_value *v)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(data, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), utf8.size());
}

void resultNumber(sqlite3_context *ctx, double value)
{
    if (std::floor(value) == value && std::fabs(value) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(ctx, value);
}

QVariant variantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(textOf(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

void bindVariant(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
    } else if (value.typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(stmt, index, value.toDouble());
    } else {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
}

/// A number from an argument: numeric values as they are, text by the session's number format.
std::optional<double> numberOf(sqlite3_context *ctx, sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return parseNumber(textOf(v), stateOf(ctx).decimalSeparator);
    default:
        return std::nullopt;
    }
}

/// A date argument as stored text, or empty when it cannot be read.
QString dateTextOf(sqlite3_context *ctx, sqlite3_value *v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const auto parsed = parseSessionDate(textOf(v), stateOf(ctx).dateFormat);
    return parsed ? isoText(*parsed) : QString();
}

/// Binds `args`, steps `stmt` to the end and hands each row to `row`. Reports failures on `ctx`.
template <typename Row> bool run(sqlite3_context *ctx, sqlite3_stmt *stmt, const QVariantList &args, Row row)
{
    for (int i = 0; i < args.size(); ++i)
        bindVariant(stmt, i + 1, args.at(i));
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    if (rc == SQLITE_DONE)
        return true;
    resultError(ctx, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))));
    return false;
}

/// Runs `sql` on the connection of `ctx`; `row` sees each row. Reports failures on `ctx`.
template <typename Row> bool query(sqlite3_context *ctx, const char *sql, const QVariantList &args, Row row)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    const bool ok = run(ctx, stmt, args, row);
    sqlite3_finalize(stmt);
    return ok;
}

/// As query(), on the session's statement `kept`, prepared on first use and reset after each run.
/// A statement that failed is dropped and prepared afresh next time.
template <typename Row>
bool queryKept(sqlite3_context *ctx, sqlite3_stmt *&kept, const char *sql, const QVariantList &args, Row row)
{
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    // Still running: a nested call through a view or trigger gets a statement of its own.
    if (kept && sqlite3_stmt_busy(kept))
        return query(ctx, sql, args, row);
    if (!kept && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK) {
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(kept);
        kept = nullptr;
        return false;
    }
    const bool ok = run(ctx, kept, args, row);
    sqlite3_reset(kept);
    sqlite3_clear_bindings(kept);
    if (!ok) {
        sqlite3_finalize(kept);
        kept = nullptr;
    }
    return ok;
}

void finalizeKept(SessionState &state)
{
    for (sqlite3_stmt **kept : {&state.possuiFilhos, &state.quantidadeMetricaDre, &state.quantidadesDoPeriodo}) {
        sqlite3_finalize(*kept);
        *kept = nullptr;
    }
}

/// Trace callback: finalizes the kept statements as the connection closes. sqlite3_close calls
/// it before it checks for unfinalized statements, so Qt's driver (which calls sqlite3_close, not
/// sqlite3_close_v2) can close the connection; the function destructors come too late for that.
int finalizeOnClose(unsigned type, void *context, void *, void *)
{
    if (type == SQLITE_TRACE_CLOSE)
        finalizeKept(*static_cast<SessionState *>(context));
    return 0;
}

// --- Oracle built-ins ------------------------------------------------------------------------

void sysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, isoText(QDateTime::currentDateTime()));
}

void toNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (type == SQLITE_TEXT && textOf(argv[0]).trimmed().isEmpty()))
        return sqlite3_result_null(ctx);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    if (const auto value = numberOf(ctx, argv[0]))
        return resultNumber(ctx, *value);
    resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
}

void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || textOf(argv[0]).trimmed().isEmpty())
        return sqlite3_result_null(ctx);
    const QString text = textOf(argv[0]);
    const auto parsed = argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL
                            ? parseDate(text, textOf(argv[1]))
                            : parseSessionDate(text, stateOf(ctx).dateFormat);
    if (!parsed)
        return resultError(ctx, QStringLiteral("ORA-01861: literal does not match format string"));
    resultText(ctx, isoText(*parsed));
}

void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *value = argv[0];
    const QString format =
        argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL ? textOf(argv[1]) : QString();
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return resultText(ctx, formatNumber(sqlite3_value_double(value), format));
    default:
        break;
    }
    const QString text = textOf(value);
    if (const auto date = parseIso(text))
        return resultText(ctx, formatDate(*date, format.isEmpty() ? stateOf(ctx).dateFormat : format));
    resultText(ctx, text);
}

void lastDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto parsed = parseSessionDate(textOf(argv[0]), stateOf(ctx).dateFormat);
    if (!parsed)
        return resultError(ctx, QStringLiteral("ORA-01861: literal does not match format string"));
    const QDate d = parsed->date();
    resultText(ctx, isoText(QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), parsed->time())));
}

void nvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

/// DECODE's equality: null matches null; numbers compare as numbers, other values as text.
bool decodeEquals(sqlite3_value *a, sqlite3_value *b)
{
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return ta == tb;
    const bool na = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool nb = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (na || nb) {
        const auto x =
            na ? std::optional<double>(sqlite3_value_double(a)) : parseNumber(textOf(a), QLatin1Char('.'));
        const auto y =
            nb ? std::optional<double>(sqlite3_value_double(b)) : parseNumber(textOf(b), QLatin1Char('.'));
        if (x && y)
            return *x == *y;
    }
    return textOf(a) == textOf(b);
}

void decode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3)
        return resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (decodeEquals(argv[0], argv[i]))
            return sqlite3_result_value(ctx, argv[i + 1]);
    }
    if (i < argc)
        return sqlite3_result_value(ctx, argv[i]);
    sqlite3_result_null(ctx);
}

// UPPER and LOWER over every letter, accented ones included, as the production server does;
// SQLite's built-ins change ASCII letters only.
void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toUpper());
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, textOf(argv[0]).toLower());
}

// ROUND(x, n) as the amounts print: the digits the value carries (15 significant, or as many as
// its integer part and the n places take, up to 17), rounded half away from zero at n places.
// SQLite's own keeps 16 significant digits, so 999999999999999.88 came back as ...75.
void roundPlaces(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double value = sqlite3_value_double(argv[0]);
    if (!std::isfinite(value))
        return sqlite3_result_double(ctx, value);
    const int places = std::clamp(sqlite3_value_int(argv[1]), 0, 30);
    using namespace platform::format::detail;
    DecimalDigits d = toFixedDigits(std::fabs(value), places);
    roundDecimals(d, places);
    if (d.isZero())
        return sqlite3_result_double(ctx, 0.0);
    const QByteArray text = QByteArrayLiteral("0.") + d.digits.toLatin1() + 'e' + QByteArray::number(d.exponent);
    const double rounded = std::strtod(text.constData(), nullptr);
    sqlite3_result_double(ctx, value < 0 ? -rounded : rounded);
}

void raiseApplicationError(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int code = std::abs(sqlite3_value_int(argv[0]));
    resultError(ctx, QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(textOf(argv[1])));
}

// --- PKG_KORVA and SET_NLS_PARAMETERS --------------------------------------------------------

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QVariant &empresa = stateOf(ctx).empresa;
    if (empresa.isNull())
        return sqlite3_result_null(ctx);
    resultNumber(ctx, empresa.toDouble());
}

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SessionState &state = stateOf(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        state.empresa = QVariant();
        return sqlite3_result_null(ctx);
    }
    const auto value = numberOf(ctx, argv[0]);
    if (!value)
        return resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    state.empresa = *value;
    sqlite3_result_null(ctx);
}

void setNlsParameters(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    SessionState &state = stateOf(ctx);
    state.decimalSeparator = QLatin1Char(',');
    if (argc > 0 && sqlite3_value_type(argv[0]) == SQLITE_TEXT && !textOf(argv[0]).isEmpty())
        state.decimalSeparator = textOf(argv[0]).at(0);
    state.dateFormat = QStringLiteral("DD/MM/YYYY");
    sqlite3_result_null(ctx);
}

// --- PKG_CONTA_CONTABIL ----------------------------------------------------------------------

void nivel(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QStringList parts = textOf(argv[0]).trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, static_cast<int>(parts.size()));
}

void possuiFilhos(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Sub-accounts: same company, classification starting with the account's and a dot. The
    // range ['c.', 'c/') reads the classification index instead of scanning with LIKE.
    static const char sql[] = "SELECT EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL F "
                              "WHERE F.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
                              "AND F.CLASSIFICACAO >= C.CLASSIFICACAO || '.' "
                              "AND F.CLASSIFICACAO < C.CLASSIFICACAO || '/') "
                              "FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CODIGO_CONTA_CONTABIL = ?";
    int filhos = 0;
    if (queryKept(ctx, stateOf(ctx).possuiFilhos, sql, {variantOf(argv[0])},
                  [&](sqlite3_stmt *s) { filhos = sqlite3_column_int(s, 0); }))
        sqlite3_result_int(ctx, filhos);
}

/// An argument's value as SQLite holds it, to tell whether a later call passes the same one.
struct RawArgument
{
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    QByteArray text;

    explicit RawArgument(sqlite3_value *v = nullptr)
    {
        if (!v)
            return;
        type = sqlite3_value_type(v);
        if (type == SQLITE_INTEGER)
            integer = sqlite3_value_int64(v);
        else if (type == SQLITE_FLOAT)
            real = sqlite3_value_double(v);
        else if (type != SQLITE_NULL)
            text = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    }
    bool sameAs(sqlite3_value *v) const
    {
        if (sqlite3_value_type(v) != type)
            return false;
        switch (type) {
        case SQLITE_INTEGER:
            return sqlite3_value_int64(v) == integer;
        case SQLITE_FLOAT:
            return sqlite3_value_double(v) == real && std::signbit(sqlite3_value_double(v)) == std::signbit(real);
        case SQLITE_NULL:
            return true;
        default:
            return sqlite3_value_bytes(v) == text.size() &&
                   std::equal(text.begin(), text.end(), static_cast<const char *>(sqlite3_value_blob(v)));
        }
    }
};

/// A metric's quantities of one company and period, in the order the per-account query reads
/// them: the account of each row (none for a row that counts for every account) and the amount.
struct QuantidadeLida
{
    enum class Conta { Nenhuma, Inteira, Real, Outra } tipo = Conta::Nenhuma;
    sqlite3_int64 inteira = 0;
    double real = 0;
    double quantidade = 0;
};

/// What one call site of a statement has read: the report asks for every account of the chart
/// with the same company and period, so each metric's rows are read once per run of the
/// statement instead of once per account. Held as SQLite's auxiliary data of the period's first
/// argument, which SQLite keeps only while that argument is a constant of the statement and drops
/// when the statement is reset: a later run reads the rows afresh.
struct QuantidadesDoPeriodo
{
    RawArgument empresa, inicio, fim; ///< the arguments as passed
    double empresaLida = 0;           ///< and as read
    QString inicioLido, fimLido;
    std::vector<std::pair<double, std::vector<QuantidadeLida>>> porMetrica;
};

/// The sum a per-account query over `rows` gives for the account `conta` (an integer or real
/// argument): its own rows and those of no account, added in the same order.
double quantidadeDaConta(const std::vector<QuantidadeLida> &rows, sqlite3_value *conta)
{
    const bool inteira = sqlite3_value_type(conta) == SQLITE_INTEGER;
    const sqlite3_int64 i = inteira ? sqlite3_value_int64(conta) : 0;
    const double r = sqlite3_value_double(conta);
    double total = 0;
    for (const QuantidadeLida &row : rows) {
        bool daConta = false;
        switch (row.tipo) {
        case QuantidadeLida::Conta::Nenhuma:
            daConta = true;
            break;
        case QuantidadeLida::Conta::Inteira:
            daConta = inteira ? row.inteira == i : double(row.inteira) == r;
            break;
        case QuantidadeLida::Conta::Real:
            daConta = row.real == r;
            break;
        case QuantidadeLida::Conta::Outra:
            break;
        }
        if (daConta)
            total += row.quantidade;
    }
    return total;
}

/// The rows of `metrica` in the period of `lidas`, read on first use. Null when the read failed
/// (the error is on `ctx`).
const std::vector<QuantidadeLida> *quantidadesDaMetrica(sqlite3_context *ctx, QuantidadesDoPeriodo &lidas,
                                                         double metrica)
{
    for (const auto &m : lidas.porMetrica)
        if (m.first == metrica)
            return &m.second;
    static const char sql[] = "SELECT CODIGO_CONTA_CONTABIL, QUANTIDADE FROM KORVA_FIS.QUANTIDADE_METRICA_DRE "
                              "WHERE CODIGO_EMPRESA = ? AND CODIGO_METRICA_DRE = ? AND DATA BETWEEN ? AND ?";
    std::vector<QuantidadeLida> rows;
    const bool ok = queryKept(ctx, stateOf(ctx).quantidadesDoPeriodo, sql,
                              {lidas.empresaLida, metrica, lidas.inicioLido, lidas.fimLido}, [&](sqlite3_stmt *s) {
                                  if (sqlite3_column_type(s, 1) == SQLITE_NULL)
                                      return; // TOTAL() passes over it
                                  QuantidadeLida row;
                                  switch (sqlite3_column_type(s, 0)) {
                                  case SQLITE_NULL:
                                      row.tipo = QuantidadeLida::Conta::Nenhuma;
                                      break;
                                  case SQLITE_INTEGER:
                                      row.tipo = QuantidadeLida::Conta::Inteira;
                                      row.inteira = sqlite3_column_int64(s, 0);
                                      break;
                                  case SQLITE_FLOAT:
                                      row.tipo = QuantidadeLida::Conta::Real;
                                      row.real = sqlite3_column_double(s, 0);
                                      break;
                                  default: // text never equals a number
                                      row.tipo = QuantidadeLida::Conta::Outra;
                                  }
                                  row.quantidade = sqlite3_column_double(s, 1);
                                  rows.push_back(row);
                              });
    if (!ok)
        return nullptr;
    lidas.porMetrica.emplace_back(metrica, std::move(rows));
    return &lidas.porMetrica.back().second;
}

void quantidadeMetricaDre(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto metrica = numberOf(ctx, argv[4]);
    // An account given as text compares as SQLite converts it: left to the per-account query.
    const int tipoConta = sqlite3_value_type(argv[3]);
    const bool contaNumerica = tipoConta == SQLITE_INTEGER || tipoConta == SQLITE_FLOAT;

    auto *lidas = static_cast<QuantidadesDoPeriodo *>(sqlite3_get_auxdata(ctx, 1));
    if (lidas && contaNumerica && lidas->empresa.sameAs(argv[0]) && lidas->inicio.sameAs(argv[1]) &&
        lidas->fim.sameAs(argv[2])) {
        if (!metrica)
            return sqlite3_result_int(ctx, 0);
        if (const auto *rows = quantidadesDaMetrica(ctx, *lidas, *metrica))
            resultNumber(ctx, quantidadeDaConta(*rows, argv[3]));
        return;
    }

    const auto empresa = numberOf(ctx, argv[0]);
    const QString inicio = dateTextOf(ctx, argv[1]);
    const QString fim = dateTextOf(ctx, argv[2]);
    if (!empresa || !metrica || inicio.isEmpty() || fim.isEmpty())
        return sqlite3_result_int(ctx, 0);

    if (contaNumerica) {
        auto nova = std::make_unique<QuantidadesDoPeriodo>();
        nova->empresa = RawArgument(argv[0]);
        nova->inicio = RawArgument(argv[1]);
        nova->fim = RawArgument(argv[2]);
        nova->empresaLida = *empresa;
        nova->inicioLido = inicio;
        nova->fimLido = fim;
        const auto *rows = quantidadesDaMetrica(ctx, *nova, *metrica);
        if (!rows)
            return;
        resultNumber(ctx, quantidadeDaConta(*rows, argv[3]));
        sqlite3_set_auxdata(ctx, 1, nova.release(), [](void *p) { delete static_cast<QuantidadesDoPeriodo *>(p); });
        return;
    }

    static const char sql[] = "SELECT TOTAL(QUANTIDADE) FROM KORVA_FIS.QUANTIDADE_METRICA_DRE "
                              "WHERE CODIGO_EMPRESA = ? AND CODIGO_METRICA_DRE = ? AND DATA BETWEEN ? AND ? "
                              "AND (CODIGO_CONTA_CONTABIL IS NULL OR CODIGO_CONTA_CONTABIL = ?)";
    double total = 0;
    if (queryKept(ctx, stateOf(ctx).quantidadeMetricaDre, sql,
                  {*empresa, *metrica, inicio, fim, variantOf(argv[3])},
                  [&](sqlite3_stmt *s) { total = sqlite3_column_double(s, 0); }))
        resultNumber(ctx, total);
}

// --- PKG_ERRO --------------------------------------------------------------------------------

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString raw = textOf(argv[0]);
    static const char sql[] =
        "SELECT PADRAO, MENSAGEM FROM KORVA_GER.ERRO_MENSAGEM ORDER BY ID_ERRO_MENSAGEM";
    QString shown;
    const bool ok = query(ctx, sql, {}, [&](sqlite3_stmt *s) {
        const QString padrao = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        if (shown.isEmpty() && !padrao.isEmpty() && raw.contains(padrao, Qt::CaseInsensitive))
            shown = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
    });
    if (!ok)
        return;
    if (shown.isEmpty())
        shown = QStringLiteral("Ocorreu um erro não previsto no servidor: \"%1\"").arg(raw);
    resultText(ctx, shown);
}

// --- PKG_INCONSISTENCIA_CONTABIL -------------------------------------------------------------

void adicionaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    stateOf(ctx).inconsistencias.append({variantOf(argv[0]), variantOf(argv[1]), variantOf(argv[2]),
                                         variantOf(argv[3]), variantOf(argv[4]), variantOf(argv[5])});
    sqlite3_result_null(ctx);
}

void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    static const char insertSql[] = "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                    "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                    "VALUES (?, ?, ?, ?, ?, ?)";
    static const char copySql[] = "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                  "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                  "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                                  "FROM KORVA_FIS.INCONSISTENCIA_PENDENTE";
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    int recorded = 0;
    for (const Inconsistencia &i : stateOf(ctx).inconsistencias) {
        if (!query(ctx, insertSql,
                   {i.codigoEmpresa, i.data, i.chave, i.especie, i.documento, i.descricaoErro},
                   [](sqlite3_stmt *) {}))
            return;
        ++recorded;
    }
    if (!query(ctx, copySql, {}, [](sqlite3_stmt *) {}))
        return;
    recorded += sqlite3_changes(db);
    sqlite3_result_int(ctx, recorded);
}

void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    stateOf(ctx).inconsistencias.clear();
    sqlite3_result_null(ctx);
}

void limpaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    stateOf(ctx).inconsistencias.clear();
    if (query(ctx, "DELETE FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO", {}, [](sqlite3_stmt *) {}))
        sqlite3_result_null(ctx);
}

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

struct Registration
{
    const char *name;
    int argc;
    Function function;
    int flags;
};

constexpr int pure = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
constexpr int session = SQLITE_INNOCUOUS; // reads the session's settings; usable in views and triggers
constexpr int action = SQLITE_DIRECTONLY; // changes state: only in statements the client sends

const Registration registrations[] = {
    {names::sysdate, 0, sysdate, session},
    {names::toNumber, 1, toNumber, session},
    {names::toDate, 1, toDate, session},
    {names::toDate, 2, toDate, session},
    {names::toChar, 1, toChar, session},
    {names::toChar, 2, toChar, session},
    {names::lastDay, 1, lastDay, session},
    {"UPPER", 1, upper, pure},
    {"LOWER", 1, lower, pure},
    {"ROUND", 2, roundPlaces, pure},
    {names::nvl, 2, nvl, pure},
    {names::decode, -1, decode, pure},
    {names::raiseApplicationError, 2, raiseApplicationError, action},
    {names::getEmpresa, 0, getEmpresa, session},
    {names::setEmpresa, 1, setEmpresa, action},
    {names::setNlsParameters, 0, setNlsParameters, action},
    {names::setNlsParameters, 1, setNlsParameters, action},
    {names::nivel, 1, nivel, pure},
    {names::possuiFilhos, 1, possuiFilhos, session},
    {names::quantidadeMetricaDre, 5, quantidadeMetricaDre, session},
    {names::mensagemErro, 1, mensagemErro, session},
    {names::adicionaInconsistencia, 6, adicionaInconsistencia, action},
    {names::gravaInconsistencia, 0, gravaInconsistencia, action},
    {names::zeraInconsistencia, 0, zeraInconsistencia, action},
    {names::limpaInconsistencia, 0, limpaInconsistencia, action},
};

void destroyState(void *p)
{
    delete static_cast<std::shared_ptr<SessionState> *>(p);
}

} // namespace

// Also reached when the functions are registered again over this state's: its statements go too.
SessionState::~SessionState()
{
    finalizeKept(*this);
}

bool registerFunctions(sqlite3 *db, const std::shared_ptr<SessionState> &state)
{
    for (const Registration &r : registrations) {
        auto *data = new std::shared_ptr<SessionState>(state);
        // On failure SQLite calls destroyState itself.
        if (sqlite3_create_function_v2(db, r.name, r.argc, SQLITE_UTF8 | r.flags, data, r.function, nullptr,
                                       nullptr, destroyState) != SQLITE_OK)
            return false;
    }
    // The functions hold the state until sqlite3_close has passed the callback. This takes the
    // connection's one trace callback: a connection whose callback is replaced afterwards cannot
    // be closed by sqlite3_close once the kept statements were used.
    return sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, finalizeOnClose, state.get()) == SQLITE_OK;
}

} // namespace server::sqlite
