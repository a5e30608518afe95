/*
 * Checks the bytes of an ECD file against layout and consistency rules and collects findings, each
 * with a rule id, a severity and a message, instead of stopping at the first fault. The bytes are
 * split into records once and indexed by type; a series of passes then reads that shared index and
 * appends to one list. The J150 pass also leaves behind its tree and the prior-column sums that
 * did not match. The comparison with last year's file depends on both, so it can only follow a
 * complete run of the passes.
 */
#include "reports/ecd/EcdValidation.h"

#include "reports/ecd/EcdParser.h"
#include "reports/ecd/EcdText.h"
#include "reports/ecd/TaxId.h"

#include <QRegularExpression>

#include <map>
#include <optional>
#include <set>

namespace ecd {

namespace {

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity I = Severity::Info;

// --- field layouts ---------------------------------------------------------------------------------

enum class Kind { Text, Digits, Amount, Date };

/// One field of a record. `size` > 0 is an exact size, < 0 a maximum; `values` lists the valid values
/// ("0|1") where no rule of its own checks them. Enumerations that a specific rule checks (J150's
/// indicators, J005.ID_DEM, I010.COD_VER_LC) and fields required only by such a rule are left open here,
/// so that one fault gives one finding.
struct Field
{
    const char *name;
    Kind kind;
    int size;
    bool required;
    const char *values;
};

constexpr Kind Tx = Kind::Text, Nu = Kind::Digits, Vl = Kind::Amount, Dt = Kind::Date;

// Returns the fields of a record type in file order, REG included, so an index here is the same
// index in Record::fields. An unlisted type gets an empty layout, which fields() reports as an
// unexpected record. The table is built on the first call and lives as long as the program, so the
// returned reference stays valid.
const std::vector<Field> &layout(const QByteArray &type)
{
    static const std::map<QByteArray, std::vector<Field>> layouts = [] {
        std::map<QByteArray, std::vector<Field>> m;
        m["0000"] = {{"REG", Tx, 4, true, nullptr},
                     {"LECD", Tx, 4, true, "LECD"},
                     {"DT_INI", Dt, 8, true, nullptr},
                     {"DT_FIN", Dt, 8, true, nullptr},
                     {"NOME", Tx, 0, true, nullptr},
                     {"CNPJ", Tx, 14, true, nullptr},
                     {"UF", Tx, 2, true, nullptr},
                     {"IE", Tx, 0, false, nullptr},
                     {"COD_MUN", Nu, 7, false, nullptr},
                     {"IM", Tx, 0, false, nullptr},
                     {"IND_SIT_ESP", Nu, 1, false, "1|2|3|4"},
                     {"IND_SIT_INI_PER", Nu, 1, true, "0|1|2|3"},
                     {"IND_NIRE", Nu, 1, true, "0|1"},
                     {"IND_FIN_ESC", Nu, 1, true, "0|1"},
                     {"COD_HASH_SUB", Tx, 40, false, nullptr},
                     {"IND_GRANDE_PORTE", Nu, 1, true, "0|1"},
                     {"TIP_ECD", Nu, 1, true, "0|1|2"},
                     {"COD_SCP", Tx, 14, false, nullptr},
                     {"IDENT_MF", Tx, 1, true, "S|N"},
                     {"IND_ESC_CONS", Tx, 1, true, "S|N"},
                     {"IND_CENTRALIZADA", Nu, 1, true, "0|1"},
                     {"IND_MUDANC_PC", Nu, 1, true, "0|1"},
                     {"COD_PLAN_REF", Tx, -2, false, "1|2|3|4|5|6|7|8|9|10"}};
        // The block openers share one layout and the closers another; 9999 uses the closers'
        // because it too carries a single line count.
        const std::vector<Field> opening = {{"REG", Tx, 4, true, nullptr}, {"IND_DAD", Nu, 1, true, "0|1"}};
        const std::vector<Field> closing = {{"REG", Tx, 4, true, nullptr}, {"QTD_LIN", Nu, 0, true, nullptr}};
        for (const char *t : {"0001", "I001", "J001", "9001"})
            m[t] = opening;
        for (const char *t : {"0990", "I990", "J990", "9990", "9999"})
            m[t] = closing;
        m["I010"] = {{"REG", Tx, 4, true, nullptr},
                     {"IND_ESC", Tx, 1, true, "G|R|A|B|Z"},
                     {"COD_VER_LC", Tx, 0, false, nullptr}};
        m["I030"] = {{"REG", Tx, 4, true, nullptr},       {"DNRC_ABERT", Tx, 17, true, "TERMO DE ABERTURA"},
                     {"NUM_ORD", Nu, 0, true, nullptr},   {"NAT_LIVR", Tx, -80, true, nullptr},
                     {"QTD_LIN", Nu, 0, true, nullptr},   {"NOME", Tx, 0, true, nullptr},
                     {"NIRE", Nu, 11, false, nullptr},    {"CNPJ", Tx, 14, true, nullptr},
                     {"DT_ARQ", Dt, 8, false, nullptr},   {"DT_ARQ_CONV", Dt, 8, false, nullptr},
                     {"DESC_MUN", Tx, 0, false, nullptr}, {"DT_EX_SOCIAL", Dt, 8, false, nullptr}};
        m["J005"] = {{"REG", Tx, 4, true, nullptr},
                     {"DT_INI", Dt, 8, true, nullptr},
                     {"DT_FIN", Dt, 8, true, nullptr},
                     {"ID_DEM", Nu, 1, true, nullptr},
                     {"CAB_DEM", Tx, -65535, false, nullptr}};
        // COD_AGL and COD_AGL_SUP are optional here, since tree() reports a missing code as J-DUP
        // and a missing superior as J-SUP. Making them required would give two findings for one
        // empty field.
        m["J150"] = {{"REG", Tx, 4, true, nullptr},
                     {"NU_ORDEM", Nu, -19, true, nullptr},
                     {"COD_AGL", Tx, 0, false, nullptr},
                     {"IND_COD_AGL", Tx, 0, false, nullptr},
                     {"NIVEL_AGL", Nu, 0, true, nullptr},
                     {"COD_AGL_SUP", Tx, 0, false, nullptr},
                     {"DESCR_COD_AGL", Tx, 0, true, nullptr},
                     {"VL_CTA_INI_", Vl, -19, false, nullptr},
                     {"IND_DC_CTA_INI", Tx, 0, false, nullptr},
                     {"VL_CTA_FIN", Vl, -19, true, nullptr},
                     {"IND_DC_CTA_FIN", Tx, 0, false, nullptr},
                     {"IND_GRP_DRE", Tx, 0, false, nullptr},
                     {"NOTA_EXP_REF", Tx, -12, false, nullptr}};
        m["J900"] = {
            {"REG", Tx, 4, true, nullptr},         {"DNRC_ENCER", Tx, 21, true, "TERMO DE ENCERRAMENTO"},
            {"NUM_ORD", Nu, 0, true, nullptr},     {"NAT_LIVRO", Tx, -80, true, nullptr},
            {"NOME", Tx, 0, true, nullptr},        {"QTD_LIN", Nu, 0, true, nullptr},
            {"DT_INI_ESCR", Dt, 8, true, nullptr}, {"DT_FIN_ESCR", Dt, 8, true, nullptr}};
        m["J930"] = {{"REG", Tx, 4, true, nullptr},
                     {"IDENT_NOM", Tx, 0, true, nullptr},
                     {"IDENT_CPF_CNPJ", Tx, 0, true, nullptr},
                     {"IDENT_QUALIF", Tx, 0, true, nullptr},
                     {"COD_ASSIN", Tx, 3, true, nullptr},
                     {"IND_CRC", Tx, 0, false, nullptr},
                     {"EMAIL", Tx, -60, false, nullptr},
                     {"FONE", Tx, -14, false, nullptr},
                     {"UF_CRC", Tx, 2, false, nullptr},
                     {"NUM_SEQ_CRC", Tx, 0, false, nullptr},
                     {"DT_CRC", Dt, 8, false, nullptr},
                     {"IND_RESP_LEGAL", Tx, 1, true, "S|N"}};
        m["9900"] = {{"REG", Tx, 4, true, nullptr},
                     {"REG_BLC", Tx, 4, true, nullptr},
                     {"QTD_REG_BLC", Nu, 0, true, nullptr}};
        return m;
    }();
    static const std::vector<Field> none;
    const auto it = layouts.find(type);
    return it == layouts.end() ? none : it->second;
}

/// The IBGE code of each UF: the first two digits of its municipalities and of its NIREs.
const std::map<QString, QString> &ufCodes()
{
    static const std::map<QString, QString> codes = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    return codes;
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
// The amount text has no sign, so the side is added from it: −12345 gives "123,45 C", and 0 gives
// "0,00 D".
QString valueText(Cents v)
{
    return QString::fromLatin1(text::amount(v)) + (v < 0 ? QStringLiteral(" C") : QStringLiteral(" D"));
}
QString latin1(const QByteArray &b)
{
    return QString::fromLatin1(b);
}

/// One J150 line as read, each field only as far as it is readable.
struct TreeLine
{
    // Points into the validator's m_file, so a tree line must not outlive the validator.
    const Record *record = nullptr;
    QByteArray code, parent, kind, group, note;
    std::optional<qint64> order, level;
    std::optional<Cents> prior, current; ///< signed; nothing when empty or unreadable
    // Tells an empty prior column, which is allowed, from one that cannot be read; `prior` has no
    // value in either case.
    bool priorEmpty = false;
    // `priorReadable` is false when a value is malformed or lacks a valid side, and also when a
    // side stands without a value.
    bool priorReadable = true, currentReadable = true;
};

// Needs both a readable amount and a side of exactly D or C: "100,00" with "C" gives −10000, while
// with an empty side it gives nothing rather than a guessed sign.
std::optional<Cents> signedValue(const QByteArray &value, const QByteArray &side)
{
    const auto v = text::parseAmount(value);
    if (!v || (side != "D" && side != "C"))
        return std::nullopt;
    return signedCents(*v, QChar::fromLatin1(side[0]));
}

// Holds one file and what the passes learn about it. run() comes first and is called once per
// object: a second run would append the J150 lines to m_tree again, and prior() reads what tree()
// left there.
class Validator
{
public:
    // Indexes the records by type, in file order within each type. The pointers stay valid because
    // m_file.records does not change after this.
    explicit Validator(const QByteArray &bytes) : m_file(splitRecords(bytes))
    {
        for (const Record &r : m_file.records)
            m_byType[r.type].push_back(&r);
    }
    Validator(const Validator &) = delete; // m_byType points into m_file
    Validator &operator=(const Validator &) = delete;

    // The passes before tree() do not depend on each other, so their order only decides the order
    // of the report. tree() also fills m_tree and m_priorMismatches for prior(). The result is
    // taken out of the validator, whose own list is then empty and ready for what prior() adds.
    std::vector<Finding> run()
    {
        encoding();
        lines();
        fields();
        order();
        occurrences();
        blockCounts();
        typeCounts();
        totalCount();
        opening();
        terms();
        signatories();
        statement();
        version();
        tree();
        return findings();
    }

    /// Compares with last year's file; `findings` are run()'s, where a prior-sum warning explained by
    /// lines of last year that this file omits becomes LOC-INI-DROPPED.
    void prior(const Fragment &last, std::vector<Finding> &findings)
    {
        // A code repeated in last year's file keeps its first value, since emplace does not
        // overwrite.
        std::map<QString, Cents> finals;
        for (const Line &l : last.lines)
            finals.emplace(l.code, l.current.cents());
        std::set<QString> present;
        for (const TreeLine &l : m_tree)
            present.insert(latin1(l.code));
        // There are no mismatches when tree() stopped at an unsound tree before the sums, and then
        // no warning is relabelled.
        for (const PriorMismatch &m : m_priorMismatches) {
            // Adds last year's final values of the lines under this total that have no line this
            // year. A total of 100,00 over lines that add up to 70,00 has a difference of 30,00:
            // one omitted line of 30,00 D explains it, one of 20,00 D does not.
            platform::money::MoneySum dropped;
            QStringList codes;
            for (const Line &l : last.lines)
                if (l.parentCode == latin1(m.code) && !present.count(l.code)) {
                    dropped += l.current;
                    codes << l.code;
                }
            // Only an exact match to the cent counts as the explanation; otherwise the warning
            // stays as run() gave it.
            if (codes.isEmpty() || !dropped.total() || dropped.total()->cents() != m.difference)
                continue;
            // The finding is matched by id and line, as a total gives at most one J-SUM-INI. It is
            // changed in place, so the caller's list keeps its order and the same fault is not
            // listed twice.
            for (Finding &f : findings)
                if (f.id == QLatin1String("J-SUM-INI") && f.line == m.line) {
                    f.id = QStringLiteral("LOC-INI-DROPPED");
                    f.severity = I;
                    f.message =
                        QStringLiteral("O valor inicial da linha %1 inclui linhas do ano anterior que não "
                                       "são exportadas neste ano (%2): a soma das linhas abaixo dela "
                                       "difere em %3.")
                            .arg(latin1(m.code), codes.join(QStringLiteral(", ")), valueText(m.difference));
                }
        }
        // Takes this year's lines one by one and looks each up by code in last year's file. A line
        // that exists only in last year's file is not visited here; it can show up only through
        // the omitted lines above.
        for (const TreeLine &l : m_tree) {
            const auto it = finals.find(latin1(l.code));
            if (it == finals.end()) {
                add("LOC-INI-NEW-CODE", "", I, l.record,
                    QStringLiteral("O código %1 não está no arquivo do ano anterior; o validador não compara "
                                   "o seu valor inicial.")
                        .arg(latin1(l.code)));
            } else if (!l.priorReadable) {
                continue; // reported by F-FIELDS or J-GRP
            } else if (!l.prior || *l.prior != it->second) {
                // An empty prior value is an error too, even when last year's final value was
                // zero, because the code exists in both files and the value has to be repeated.
                add("V-INI-PRIOR", "REGRA_VALIDA_SALDO_INI_DRE", E, l.record,
                    QStringLiteral("O valor inicial do código %1 (%2) difere do valor final do arquivo do "
                                   "ano anterior (%3).")
                        .arg(latin1(l.code), l.prior ? valueText(*l.prior) : QStringLiteral("vazio"),
                             valueText(it->second)));
            }
        }
    }

    /// The findings so far, handed over.
    std::vector<Finding> findings()
    {
        // Swapping leaves m_findings empty, so a finding is handed over only once: run() takes its
        // own, and the next call gets only what was added since.
        std::vector<Finding> out;
        out.swap(m_findings);
        return out;
    }

private:
    void add(const char *id, const char *rule, Severity severity, const Record *at, const QString &message)
    {
        m_findings.push_back(
            {QString::fromLatin1(id), QString::fromLatin1(rule), severity, at ? at->line : 0, message});
    }
    // Gives the first record of the type in file order, or null when there is none. date(),
    // number() and add() accept that null, so callers can pass it on; reading a field from it
    // directly needs a test first.
    const Record *first(const char *type) const
    {
        const auto it = m_byType.find(QByteArray(type));
        return it == m_byType.end() || it->second.empty() ? nullptr : it->second.front();
    }
    // Returns a copy of the pointer list, empty for an absent type. Looking up with find instead
    // of [] keeps the index free of types the file does not contain.
    std::vector<const Record *> all(const char *type) const
    {
        const auto it = m_byType.find(QByteArray(type));
        return it == m_byType.end() ? std::vector<const Record *>() : it->second;
    }
    // A missing record, an empty field and an impossible date all give nothing, and the checks
    // that compare dates are then skipped.
    static std::optional<QDate> date(const Record *r, int index)
    {
        return r ? text::parseDate(r->field(index)) : std::nullopt;
    }
    static std::optional<qint64> number(const Record *r, int index)
    {
        // The digits test comes first because toLongLong alone would also take a sign.
        if (!r || !text::isDigits(r->field(index)))
            return std::nullopt;
        bool ok = false;
        const qint64 v = r->field(index).toLongLong(&ok);
        // A number beyond the range of qint64 gives nothing instead of a wrong value.
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }

    // F-ENC: ISO-8859-1 text; a well-formed UTF-8 sequence is taken for text in the wrong encoding.
    void encoding()
    {
        for (const Record &r : m_file.records) {
            const QByteArray &b = r.raw;
            // The UTF-8 test below looks for a lead byte followed by a continuation byte. An "ã"
            // saved as UTF-8 is C3 A3, and both bytes are printable in ISO-8859-1, so the test for
            // control codes alone would let it pass.
            QString problem;
            // The loop ends at the first problem, so a line gives at most one F-ENC finding
            // however many of its bytes are wrong.
            for (qsizetype i = 0; i < b.size() && problem.isEmpty(); ++i) {
                // Where char is signed, an accented letter would be negative without this cast,
                // fall below 0x20 and be reported as a control code.
                const uchar c = uchar(b[i]);
                // A CR is let through here because a stray one makes the record malformed, which
                // lines() reports.
                if ((c < 0x20 && c != '\r') || (c >= 0x7f && c < 0xa0))
                    problem = QStringLiteral("o byte 0x%1 não é um caractere ISO-8859-1 permitido")
                                  .arg(c, 2, 16, QChar(u'0'));
                else if (c >= 0xc2 && c <= 0xf4 && i + 1 < b.size() && (uchar(b[i + 1]) & 0xc0) == 0x80)
                    problem = QStringLiteral("os bytes na posição %1 formam um caractere UTF-8; o arquivo "
                                             "deve estar em ISO-8859-1")
                                  .arg(i + 1);
            }
            if (!problem.isEmpty())
                add("F-ENC", "", E, &r, QStringLiteral("Linha %1: %2.").arg(r.line).arg(problem));
        }
    }

    // F-LINE
    void lines()
    {
        for (const Record &r : m_file.records)
            if (!r.wellFormed) {
                // The reasons are tried in this order and only the first is given. A lone "|" both
                // starts and ends the line, hence the size test. The CR inside the line is what
                // remains of Record::wellFormed once the other reasons are ruled out.
                QString why;
                if (!r.raw.startsWith('|'))
                    why = QStringLiteral("não começa com \"|\"");
                else if (!r.raw.endsWith('|') || r.raw.size() < 2)
                    why = QStringLiteral("não termina com \"|\"");
                else if (r.ending.isEmpty())
                    why = QStringLiteral("não termina com CR LF");
                else if (r.ending != "\r\n")
                    why = QStringLiteral("termina só com LF, sem CR");
                else
                    why = QStringLiteral("tem um CR no meio da linha");
                add("F-LINE", "REGRA_ESTRUTURA_INVALIDA", E, &r,
                    QStringLiteral("Linha %1: a linha %2.").arg(r.line).arg(why));
            }
    }

    // F-FIELDS
    void fields()
    {
        for (const Record &r : m_file.records) {
            const std::vector<Field> &spec = layout(r.type);
            if (spec.empty()) {
                add("F-FIELDS", "REGRA_CAMPO_INVALIDO", E, &r,
                    QStringLiteral("Registro \"%1\" não previsto neste arquivo.").arg(latin1(r.type)));
                continue;
            }
            // With a field too many or too few the positions may be shifted, and later values
            // would be judged under the wrong names, so the single fields are not checked. The two
            // numbers in the message leave REG out.
            if (r.fields.size() != qsizetype(spec.size())) {
                add("F-FIELDS", "REGRA_CAMPO_INVALIDO", E, &r,
                    QStringLiteral("O registro %1 tem %2 campos; o leiaute prevê %3.")
                        .arg(latin1(r.type))
                        .arg(r.fields.size() - 1)
                        .arg(spec.size() - 1));
                continue;
            }
            // Starts at 1 because REG is what selected the layout.
            for (size_t i = 1; i < spec.size(); ++i)
                field(r, spec[i], r.fields[qsizetype(i)]);
        }
    }

    // Tests presence, format, size and valid values in that order and reports only the first
    // failure, so one bad field gives one F-FIELDS finding. An empty optional field passes without
    // further tests.
    void field(const Record &r, const Field &f, const QByteArray &v)
    {
        auto report = [&](const char *rule, const QString &why) {
            add("F-FIELDS", rule, E, &r,
                QStringLiteral("Registro %1, campo %2 (\"%3\"): %4.")
                    .arg(latin1(r.type), QString::fromLatin1(f.name), latin1(v), why));
        };
        if (v.isEmpty()) {
            if (f.required)
                report("REGRA_CAMPO_INVALIDO", QStringLiteral("campo obrigatório vazio"));
            return;
        }
        switch (f.kind) {
        case Kind::Text:
            break;
        case Kind::Digits:
            if (!text::isDigits(v))
                return report("REGRA_CAMPO_INVALIDO", QStringLiteral("deve ter só algarismos"));
            break;
        case Kind::Amount:
            if (!text::parseAmount(v))
                return report(
                    "REGRA_CAMPO_INVALIDO",
                    QStringLiteral(
                        "valor fora do formato 0000,00 (vírgula decimal, sem separador de milhar)"));
            break;
        case Kind::Date:
            if (!text::parseDate(v))
                return report("REGRA_CAMPO_INVALIDO",
                              QStringLiteral("data fora do formato ddmmaaaa ou inexistente"));
            break;
        }
        // A size of 0 means at most 255 bytes for a text and no limit for the other kinds; a
        // negative size gives its own maximum, so −80 allows 80.
        const qsizetype maximum = f.size < 0 ? -f.size : (f.size == 0 && f.kind == Kind::Text ? 255 : 0);
        if (f.size > 0 && v.size() != f.size)
            return report("REGRA_TAMANHO_CAMPO_INVALIDO",
                          QStringLiteral("deve ter exatamente %1 caracteres").arg(f.size));
        if (maximum > 0 && v.size() > maximum)
            return report("REGRA_TAMANHO_CAMPO_INVALIDO",
                          QStringLiteral("deve ter no máximo %1 caracteres").arg(maximum));
        // The whole value must equal one entry. Splitting at "|" matters for a list such as
        // "1|2|10", where a plain substring search would also accept "0".
        if (f.values && !QByteArray(f.values).split('|').contains(v))
            report("REGRA_VALORES_VALIDOS_INVALIDO",
                   QStringLiteral("valores válidos: %1")
                       .arg(QString::fromLatin1(f.values).replace(u'|', QStringLiteral(", "))));
    }

    // F-ORDER
    void order()
    {
        static const std::map<char, int> blockRank = {{'0', 0}, {'C', 1}, {'I', 2},
                                                      {'J', 3}, {'K', 4}, {'9', 5}};
        const auto &rs = m_file.records;
        if (rs.empty())
            return;
        auto block = [](const Record &r) { return r.type.isEmpty() ? '\0' : r.type[0]; };
        auto report = [&](const Record &r, const QString &why) {
            add("F-ORDER", "REGRA_HIERARQUIA_ARQUIVO", E, &r,
                QStringLiteral("Registro %1 fora de ordem: %2.").arg(latin1(r.type), why));
        };
        if (rs.front().type != "0000")
            report(rs.front(), QStringLiteral("o arquivo deve começar pelo 0000"));
        if (rs.back().type != "9999")
            report(rs.back(), QStringLiteral("o arquivo deve terminar pelo 9999"));
        int rank = -1;
        for (size_t i = 0; i < rs.size(); ++i) {
            const Record &r = rs[i];
            const auto it = blockRank.find(block(r));
            // A record with an empty type or an unknown first letter belongs to no block and is
            // passed over; fields() reports its type.
            if (it == blockRank.end())
                continue;
            if (it->second < rank)
                report(r, QStringLiteral("os blocos vêm na ordem 0, I, J, 9"));
            rank = std::max(rank, it->second);
            // A record opens its block when the one before belongs to another block, and closes it
            // when the one after does. 0000 and 9999 stand outside that pairing, so 0001 counts as
            // opening right after 0000, and 9990 as closing right before 9999. The index tests
            // come first because the ends of the file have no neighbour.
            const bool openingPlace = i == 0 || block(rs[i - 1]) != block(r) || (rs[i - 1].type == "0000");
            const bool closingPlace =
                i + 1 == rs.size() || block(rs[i + 1]) != block(r) || rs[i + 1].type == "9999";
            const QByteArray opener = QByteArray(1, block(r)) + "001";
            const QByteArray closer = QByteArray(1, block(r)) + "990";
            // These two have their places at the ends of the file, tested before the loop; without
            // this they would be asked to be an opener or a closer.
            if (r.type == "0000" || r.type == "9999")
                continue;
            if (openingPlace && r.type != opener)
                report(r, QStringLiteral("o bloco deve abrir com o %1").arg(latin1(opener)));
            else if (!openingPlace && r.type == opener)
                report(r, QStringLiteral("o %1 deve abrir o bloco").arg(latin1(opener)));
            if (closingPlace && r.type != closer)
                report(r, QStringLiteral("o bloco deve fechar com o %1").arg(latin1(closer)));
            else if (!closingPlace && r.type == closer)
                report(r, QStringLiteral("o %1 deve fechar o bloco").arg(latin1(closer)));
        }
        // The flags follow the file from top to bottom and are never reset, so a J150 before the
        // J005 and one after the J900 are both caught.
        bool afterJ005 = false, afterJ900 = false;
        for (const Record &r : rs) {
            if (r.type == "J005")
                afterJ005 = true;
            else if (r.type == "J900")
                afterJ900 = true;
            else if (r.type == "J150" && (!afterJ005 || afterJ900))
                report(r, QStringLiteral("as linhas J150 ficam entre o J005 e o J900"));
            else if (r.type == "J930" && !afterJ900)
                report(r, QStringLiteral("o J930 vem depois do J900"));
        }
    }

    // F-ONCE
    void occurrences()
    {
        for (const char *t : {"0000", "0001", "0990", "I001", "I010", "I030", "I990", "J001", "J005", "J900",
                              "J990", "9001", "9990", "9999"}) {
            // A missing record is reported without a line. For repeats, the first occurrence is
            // taken as the right one, and each later one gets its own finding.
            const auto rs = all(t);
            if (rs.empty())
                add("F-ONCE", "REGRA_OCORRENCIA_UNITARIA_ARQ", E, nullptr,
                    QStringLiteral("Falta o registro %1.").arg(t));
            for (size_t i = 1; i < rs.size(); ++i)
                add("F-ONCE", "REGRA_OCORRENCIA_UNITARIA_ARQ", E, rs[i],
                    QStringLiteral("O registro %1 ocorre mais de uma vez (primeira ocorrência na linha %2).")
                        .arg(t)
                        .arg(rs[0]->line));
        }
    }

    // F-CNT-BLK
    void blockCounts()
    {
        for (const char *t : {"0990", "I990", "J990", "9990"}) {
            const char block = t[0];
            // Counts by the first character of the type, so 0000 belongs to block 0, 9999 to block
            // 9, and a closer counts itself.
            qint64 lines = 0;
            for (const Record &r : m_file.records)
                lines += !r.type.isEmpty() && r.type[0] == block;
            // If the closer is repeated, each copy is compared. An unreadable count is skipped
            // here, since fields() reports it.
            for (const Record *r : all(t)) {
                const auto v = number(r, 1);
                if (v && *v != lines)
                    add("F-CNT-BLK",
                        (QByteArray("REGRA_QTD_LIN_BLOCO") + (block == '0' ? "0" : QByteArray(1, block)))
                            .constData(),
                        E, r,
                        QStringLiteral("O %1 informa %2 linhas; o bloco %3 tem %4.")
                            .arg(t)
                            .arg(*v)
                            .arg(QChar::fromLatin1(block))
                            .arg(lines));
            }
        }
    }

    // F-CNT-9900
    void typeCounts()
    {
        // `types` keeps the order of first appearance, which the sorted map would lose, so the
        // findings for missing 9900 lines come out in file order.
        std::map<QByteArray, qint64> counts;
        std::vector<QByteArray> types;
        for (const Record &r : m_file.records)
            if (counts[r.type]++ == 0)
                types.push_back(r.type);
        std::set<QByteArray> listed;
        for (const Record *r : all("9900")) {
            const QByteArray type = r->field(1);
            // A second 9900 for the same type is reported only as a duplicate; its count is not
            // compared.
            if (!listed.insert(type).second) {
                add("F-CNT-9900", "REGRA_REG_BLC_DUPLICIDADE", E, r,
                    QStringLiteral("O tipo %1 aparece em mais de um 9900.").arg(latin1(type)));
                continue;
            }
            const auto v = number(r, 2);
            // Asking count() first keeps the lookup from inserting an entry for a type the file
            // does not have.
            const qint64 actual = counts.count(type) ? counts[type] : 0;
            if (actual == 0)
                add("F-CNT-9900", "REGRA_QTD_REG_BLC", E, r,
                    QStringLiteral("O 9900 informa o tipo %1, que não está no arquivo.").arg(latin1(type)));
            else if (v && *v != actual)
                add("F-CNT-9900", "REGRA_QTD_REG_BLC", E, r,
                    QStringLiteral("O 9900 informa %1 linhas do tipo %2; o arquivo tem %3.")
                        .arg(*v)
                        .arg(latin1(type))
                        .arg(actual));
        }
        // Each type present needs its own 9900, and that includes 9900 itself. Taking the front is
        // sound because `types` was built from the same records as m_byType.
        for (const QByteArray &t : types)
            if (!listed.count(t))
                add("F-CNT-9900", "REGRA_QTD_REG_BLC_OBRIGATORIO", E, m_byType[t].front(),
                    QStringLiteral("Falta o 9900 do tipo %1.").arg(latin1(t)));
    }

    // F-CNT-TOT
    void totalCount()
    {
        // The records end with the first 9999, so bytes that follow it, such as a signature, do
        // not enter the count.
        const qint64 total = qint64(m_file.records.size());
        const Record *last = first("9999");
        const auto stated = number(last, 1);
        if (stated && *stated != total)
            add("F-CNT-TOT", "REGRA_QTD_LIN_ARQUIVO", E, last,
                QStringLiteral("O 9999 informa %1 linhas; o arquivo tem %2.").arg(*stated).arg(total));
        // The two terms are compared with what the 9999 states, not with the real count. If all
        // three say 120 and the file has 121 lines, only the 9999 is reported. The real count is
        // used when the 9999 is absent or has no readable number.
        const qint64 expected = stated.value_or(total);
        // QTD_LIN stands at position 4 in I030 and at position 5 in J900.
        for (const auto &[type, index] : {std::pair("I030", 4), std::pair("J900", 5)})
            for (const Record *r : all(type)) {
                const auto v = number(r, index);
                if (v && *v != expected)
                    add("F-CNT-TOT", "REGRA_IGUAL_QTD_LIN_REG9999", E, r,
                        QStringLiteral("O QTD_LIN do %1 (%2) difere do 9999 (%3).")
                            .arg(type)
                            .arg(*v)
                            .arg(expected));
            }
    }

    // F-0000
    void opening()
    {
        const Record *r = first("0000");
        if (!r)
            return;
        auto report = [&](const QString &why) {
            add("F-0000", "", E, r, QStringLiteral("Registro 0000: %1.").arg(why));
        };
        const auto start = date(r, 2), end = date(r, 3);
        // A filled IND_SIT_ESP lifts the month-boundary rules for both dates. For DT_INI, an
        // IND_SIT_INI_PER other than 0 lifts the rule as well: with 0, a start on 01/03 passes and
        // one on 15/03 is reported.
        const bool special = !r->field(10).isEmpty();
        if (start && end) {
            if (start->year() != end->year())
                report(QStringLiteral("DT_INI e DT_FIN devem estar no mesmo ano"));
            if (*start > *end)
                report(QStringLiteral("DT_INI é posterior a DT_FIN"));
        }
        if (start && !special && r->field(11) == "0" && start->day() != 1)
            report(QStringLiteral("DT_INI deve ser o primeiro dia de um mês"));
        // daysInMonth takes leap years into account, so in February 2024 only the 29th passes.
        if (end && !special && end->day() != end->daysInMonth())
            report(QStringLiteral("DT_FIN deve ser o último dia de um mês"));
        if (!isValidCnpj(r->text(5)))
            report(QStringLiteral("os dígitos verificadores do CNPJ %1 não conferem").arg(r->text(5)));
        // The municipality and NIRE tests below reuse this lookup and are skipped for an unknown
        // UF, so that one wrong UF does not give three findings.
        const auto uf = ufCodes().find(r->text(6));
        if (uf == ufCodes().end())
            report(QStringLiteral("UF \"%1\" inexistente").arg(r->text(6)));
        // A code of another length is left to fields(). With UF SP, a municipality has to start
        // with 35.
        const QByteArray municipality = r->field(8);
        if (uf != ufCodes().end() && municipality.size() == 7 &&
            !municipality.startsWith(uf->second.toLatin1()))
            report(QStringLiteral("o município %1 não fica na UF %2").arg(latin1(municipality), uf->first));
        // An empty registration matches as well, because the field is optional.
        static const QRegularExpression alphanumeric(QStringLiteral("^[A-Za-z0-9]*$"));
        if (!alphanumeric.match(r->text(7)).hasMatch())
            report(QStringLiteral("a inscrição estadual deve ter só letras e algarismos"));
        const bool hashFilled = !r->field(14).isEmpty();
        static const QRegularExpression hash(QStringLiteral("^[0-9A-F]*$"));
        if (!hash.match(r->text(14)).hasMatch())
            report(QStringLiteral("COD_HASH_SUB deve estar em hexadecimal maiúsculo"));
        // Both directions are errors: a hash while IND_FIN_ESC is not 1, and IND_FIN_ESC 1 without
        // a hash.
        if (hashFilled != (r->field(13) == "1"))
            report(QStringLiteral(
                "COD_HASH_SUB é preenchido só quando IND_FIN_ESC é 1 (escrituração substituta)"));
        if (!r->field(17).isEmpty() && r->field(16) != "2")
            report(QStringLiteral("COD_SCP é preenchido só quando TIP_ECD é 2"));
        // The indicator is in 0000 and the NIRE itself in I030, so the two can be compared only
        // when an I030 exists.
        if (const Record *book = first("I030")) {
            const QByteArray nire = book->field(6);
            if (r->field(12) == "1" && nire.isEmpty())
                report(QStringLiteral("IND_NIRE é 1, mas o I030 não informa o NIRE"));
            if (r->field(12) == "0" && !nire.isEmpty())
                report(QStringLiteral("IND_NIRE é 0, mas o I030 informa um NIRE"));
            if (!nire.isEmpty() && uf != ufCodes().end() && !nire.startsWith(uf->second.toLatin1()))
                report(QStringLiteral("o NIRE %1 não é da UF %2").arg(latin1(nire), uf->first));
        }
    }

    // F-I030-J900
    void terms()
    {
        // Each of the three may be null. A comparison runs only when both of its records exist,
        // and occurrences() reports the one that is missing.
        const Record *head = first("0000"), *open = first("I030"), *close = first("J900");
        auto report = [&](const Record *at, const char *rule, Severity s, const QString &why) {
            add("F-I030-J900", rule, s, at, why);
        };
        if (head && open) {
            // Names are compared byte for byte, so a difference in case or spacing is already an
            // error.
            if (open->field(5) != head->field(4))
                report(open, "REGRA_IGUAL_*", E, QStringLiteral("O NOME do I030 difere do 0000."));
            if (open->field(7) != head->field(5))
                report(open, "REGRA_IGUAL_*", E, QStringLiteral("O CNPJ do I030 difere do 0000."));
        }
        if (open) {
            const auto numberOrder = number(open, 2);
            if (numberOrder && *numberOrder == 0)
                report(open, "", E, QStringLiteral("O NUM_ORD do I030 deve ser maior que zero."));
            if (open->field(11).isEmpty())
                report(open, "", E, QStringLiteral("O I030 não informa DT_EX_SOCIAL."));
            // Both dates must be readable for this test. A late DT_ARQ is only a warning, so it
            // does not make hasErrors() true.
            const auto filed = date(open, 8);
            const auto end = date(head, 3);
            if (filed && end && *filed > *end)
                report(open, "", W,
                       QStringLiteral("DT_ARQ do I030 (%1) é posterior ao fim do período (%2).")
                           .arg(dateText(*filed), dateText(*end)));
            if (open->field(8).isEmpty() && open->field(9).isEmpty())
                report(open, "", W, QStringLiteral("O I030 não informa DT_ARQ nem DT_ARQ_CONV."));
        }
        if (close && head) {
            if (close->field(4) != head->field(4))
                report(close, "REGRA_IGUAL_*", E, QStringLiteral("O NOME do J900 difere do 0000."));
            // Both dates must be readable first, so that a malformed one is not reported a second
            // time as a difference. Comparing the bytes is then enough, because ddmmaaaa writes
            // each date in exactly one way.
            if (date(close, 6) && date(head, 2) && close->field(6) != head->field(2))
                report(close, "REGRA_IGUAL_*", E,
                       QStringLiteral("DT_INI_ESCR do J900 difere do DT_INI do 0000."));
            if (date(close, 7) && date(head, 3) && close->field(7) != head->field(3))
                report(close, "REGRA_IGUAL_*", E,
                       QStringLiteral("DT_FIN_ESCR do J900 difere do DT_FIN do 0000."));
        }
        if (close && open) {
            if (close->field(3) != open->field(3))
                report(close, "REGRA_VALIDA_CONTEUDO_NAT_LIVR", E,
                       QStringLiteral("NAT_LIVRO do J900 difere de NAT_LIVR do I030."));
            if (close->field(2) != open->field(2))
                report(close, "REGRA_IGUAL_NUM_ORD_REGI030", E,
                       QStringLiteral("NUM_ORD do J900 difere do I030."));
        }
    }

    // F-J930
    void signatories()
    {
        const auto rs = all("J930");
        // Findings about the signatories as a group point at the first J930, or at the J900 when
        // there is no J930.
        const Record *where = rs.empty() ? first("J900") : rs.front();
        auto report = [&](const Record *at, Severity s, const QString &why) {
            add("F-J930", "", s, at, why);
        };
        int accountants = 0, others = 0, responsible = 0;
        // The key is the pair of CPF/CNPJ and COD_ASSIN, so one person may sign twice under
        // different codes, but not twice under the same one.
        std::set<std::pair<QByteArray, QByteArray>> keys;
        static const QRegularExpression sequence(QStringLiteral("^[A-Z]{2}/[0-9]{4}/[0-9]+$"));
        for (const Record *r : rs) {
            const QByteArray id = r->field(2), code = r->field(4);
            const bool accountant = code == "900";
            // Any code other than 900 counts as a non-accountant, an empty one included.
            accountant ? ++accountants : ++others;
            // The mark is counted for an accountant too. If the accountant is the only one marked,
            // the finding is that the accountant may not be it, without a second one that nobody
            // is.
            if (r->field(11) == "S") {
                ++responsible;
                if (accountant)
                    report(r, E, QStringLiteral("O contador (900) não pode ser o responsável legal."));
            }
            // The length chooses the check: 11 characters are tested as a CPF and 14 as a CNPJ;
            // any other length is invalid at once.
            const bool valid =
                id.size() == 11 ? isValidCpf(latin1(id)) : id.size() == 14 && isValidCnpj(latin1(id));
            if (!valid)
                report(r, E, QStringLiteral("O CPF/CNPJ %1 do signatário não é válido.").arg(latin1(id)));
            if (!keys.insert({id, code}).second)
                report(r, E,
                       QStringLiteral("O signatário %1 aparece duas vezes com a qualificação %2.")
                           .arg(latin1(id), latin1(code)));
            if (accountant) {
                // Positions in the J930 with the names for the message. The layout leaves these
                // fields optional because only the accountant has to fill them.
                for (const auto &[index, name] : {std::pair(5, "IND_CRC"), std::pair(6, "EMAIL"),
                                                  std::pair(7, "FONE"), std::pair(8, "UF_CRC")})
                    if (r->field(index).isEmpty())
                        report(r, E, QStringLiteral("O contador (900) deve informar %1.").arg(name));
                if (r->field(10).isEmpty())
                    report(r, W, QStringLiteral("O contador (900) não informa DT_CRC."));
            }
            // Only a filled value is tested; "SP/2024/123" has the expected form. A mismatch is a
            // warning, not an error.
            if (!r->field(9).isEmpty() && !sequence.match(r->text(9)).hasMatch())
                report(r, W,
                       QStringLiteral("NUM_SEQ_CRC \"%1\" fora do formato UF/ano/número.").arg(r->text(9)));
        }
        if (accountants == 0)
            report(where, E, QStringLiteral("Falta um signatário contador (COD_ASSIN 900)."));
        if (others == 0)
            report(where, E, QStringLiteral("Falta um signatário que não seja o contador."));
        if (responsible != 1)
            report(where, E,
                   QStringLiteral("Deve haver exatamente um responsável legal (IND_RESP_LEGAL S); há %1.")
                       .arg(responsible));
    }

    // F-J005
    void statement()
    {
        const Record *head = first("0000"), *book = first("I030");
        for (const Record *r : all("J005")) {
            auto report = [&](const char *rule, Severity s, const QString &why) {
                add("F-J005", rule, s, r, QStringLiteral("Registro J005: %1.").arg(why));
            };
            if (r->field(3) != "1")
                report("", E, QStringLiteral("ID_DEM deve ser 1 (a própria entidade)"));
            if (!r->field(4).isEmpty())
                report("", E, QStringLiteral("CAB_DEM só se preenche quando ID_DEM é 2"));
            // The statement's dates are held against the period end in 0000 and the fiscal year
            // end in I030. When a record or date is missing, only the tests that need it are
            // skipped.
            const auto start = date(r, 1), end = date(r, 2), fileEnd = date(head, 3),
                       yearEnd = date(book, 11);
            if (start && end && *start > *end)
                report("REGRA_DT_INI_MAIOR_DT_FIN", E, QStringLiteral("DT_INI é posterior a DT_FIN"));
            if (start && fileEnd && *start > *fileEnd)
                report("REGRA_DATA_INI_MAIOR", E,
                       QStringLiteral("DT_INI é posterior ao fim da escrituração"));
            if (end && fileEnd && *end > *fileEnd)
                report("REGRA_DATA_INI_MAIOR", E,
                       QStringLiteral("DT_FIN é posterior ao fim da escrituração"));
            if (end && yearEnd && *end != *yearEnd)
                report("", E,
                       QStringLiteral("DT_FIN (%1) difere de DT_EX_SOCIAL do I030 (%2)")
                           .arg(dateText(*end), dateText(*yearEnd)));
            // The end date is part of the period. From 01/01/2024, one year later is 01/01/2025:
            // an end on 31/12/2024 passes, and an end on 01/01/2025 gives the warning.
            if (start && end && start->addYears(1) <= *end)
                report("REGRA_PERIODO_SUP_UM_ANO", W, QStringLiteral("o período passa de um ano"));
        }
    }

    // F-VER
    void version()
    {
        for (const Record *r : all("I010"))
            if (r->field(2) != "9.00")
                add("F-VER", "REGRA_VERSAO_LC", E, r,
                    QStringLiteral("COD_VER_LC é \"%1\"; o leiaute desta escrituração é o 9.00.")
                        .arg(r->text(2)));
    }

    // J-*: the J150 tree
    void tree()
    {
        // m_tree is filled completely before the next loop, because byCode and children keep
        // pointers to its elements, and a later push_back could move them.
        for (const Record *r : all("J150")) {
            TreeLine l;
            l.record = r;
            l.order = number(r, 1);
            l.code = r->field(2);
            l.kind = r->field(3);
            l.level = number(r, 4);
            l.parent = r->field(5);
            l.priorEmpty = r->field(7).isEmpty();
            l.prior = signedValue(r->field(7), r->field(8));
            // An empty amount counts as readable only when its side is empty too; a filled one
            // needs both parts valid.
            l.priorReadable = l.priorEmpty ? r->field(8).isEmpty() : l.prior.has_value();
            l.current = signedValue(r->field(9), r->field(10));
            l.currentReadable = l.current.has_value();
            l.group = r->field(11);
            l.note = r->field(12);
            m_tree.push_back(std::move(l));
        }
        const Record *where = first("J005");
        // Marks where the findings of this pass begin. Only these decide at the end whether the
        // sums are run, so an error in 0000, for example, does not prevent them.
        const size_t before = m_findings.size();
        // The first line with a code owns it: a repeat is reported with the owner's line number,
        // and superiors are looked up here.
        std::map<QByteArray, const TreeLine *> byCode;
        std::set<qint64> orders;
        int roots = 0;
        bool hasDetail = false;
        for (const TreeLine &l : m_tree) {
            if (l.code.isEmpty())
                add("J-DUP", "REGRA_COD_AGL_DUPLICIDADE", E, l.record,
                    QStringLiteral("Linha J150 sem COD_AGL."));
            else if (!byCode.emplace(l.code, &l).second)
                add("J-DUP", "REGRA_COD_AGL_DUPLICIDADE", E, l.record,
                    QStringLiteral("O COD_AGL %1 se repete (linha %2).")
                        .arg(latin1(l.code))
                        .arg(byCode[l.code]->record->line));
            // An unreadable NU_ORDEM takes no part in the search for repeats; fields() reports it.
            if (l.order && !orders.insert(*l.order).second)
                add("J-ORD", "REGRA_NU_ORDEM_DUPLICADO", E, l.record,
                    QStringLiteral("O NU_ORDEM %1 se repete.").arg(*l.order));
            // Comparing an empty optional with a number gives false, so a line with an unreadable
            // level counts neither as a root nor as level zero.
            if (l.level == 1) {
                // Reported once, at the second root, even when there are more.
                if (++roots == 2)
                    add("J-L1", "REGRA_OCO_UNICA_NIVEL_1", E, l.record,
                        QStringLiteral("Há mais de uma linha J150 de nível 1."));
                if (l.kind != "T")
                    add("J-L1T", "REGRA_VALIDA_NIVEL_AGL", E, l.record,
                        QStringLiteral("A linha de nível 1 deve ser totalizadora (T)."));
                if (!l.parent.isEmpty())
                    add("J-L1T", "REGRA_COD_AGL_NAO_SE_APLICA", E, l.record,
                        QStringLiteral("A linha de nível 1 não pode ter COD_AGL_SUP."));
            }
            if (l.level == 0)
                add("J-L1T", "REGRA_MAIOR_QUE_ZERO", E, l.record,
                    QStringLiteral("NIVEL_AGL deve ser maior que zero."));
            hasDetail = hasDetail || l.kind == "D";
            if (l.kind != "T" && l.kind != "D")
                add("J-GRP", "", E, l.record,
                    QStringLiteral("IND_COD_AGL \"%1\" deve ser T ou D.").arg(latin1(l.kind)));
            if (l.group != "D" && l.group != "R")
                add("J-GRP", "", E, l.record,
                    QStringLiteral("IND_GRP_DRE \"%1\" deve ser D ou R.").arg(latin1(l.group)));
            // The sides are read from the record again, because an empty `current` or `prior` does
            // not tell whether the side or the amount was wrong. This finding covers only the
            // side; a malformed amount belongs to fields().
            const QByteArray finSide = l.record->field(10), iniSide = l.record->field(8);
            if (finSide != "D" && finSide != "C")
                add("J-GRP", "", E, l.record,
                    QStringLiteral("IND_DC_CTA_FIN \"%1\" deve ser D ou C.").arg(latin1(finSide)));
            if (l.priorEmpty ? !iniSide.isEmpty() : iniSide != "D" && iniSide != "C")
                add("J-GRP", "", E, l.record,
                    QStringLiteral(
                        "IND_DC_CTA_INI \"%1\" deve ser D ou C quando há VL_CTA_INI_, e vazio quando não há.")
                        .arg(latin1(iniSide)));
            if (!l.note.isEmpty())
                add("J-NOTE", "REGRA_EXISTE_NOTA_EXPLICATIVA", E, l.record,
                    QStringLiteral("NOTA_EXP_REF preenchido sem nota explicativa (J800)."));
        }
        // With no root line to point at, this and the next finding use the J005, or no line at all
        // when that is absent too.
        if (roots == 0)
            add("J-L1", "REGRA_NIVEL_1_INEXISTENTE", E, where,
                QStringLiteral("Nenhuma linha J150 de nível 1."));
        if (!hasDetail)
            add("J-HASD", "REGRA_EXISTE_IND_COD_AGLU_DETALHE", E, where,
                QStringLiteral("Nenhuma linha J150 de detalhe (D)."));

        // Linking needs a loop of its own: a superior may stand after its line in the file, so
        // byCode has to be complete first.
        std::map<QByteArray, std::vector<const TreeLine *>> children;
        for (const TreeLine &l : m_tree) {
            // Level 1 has no superior and was checked above; an unreadable level gives nothing to
            // compare with the superior's.
            if (!l.level || *l.level <= 1)
                continue;
            if (l.parent.isEmpty()) {
                add("J-SUP", "REGRA_COD_AGL_SUP_OBRIGATORIO", E, l.record,
                    QStringLiteral("A linha %1 não informa COD_AGL_SUP.").arg(latin1(l.code)));
                continue;
            }
            if (l.parent == l.code) {
                add("J-SUP", "REGRA_COD_AGL_IGUAL_COD_AGL_SUPERIOR", E, l.record,
                    QStringLiteral("A linha %1 aponta para si mesma como superior.").arg(latin1(l.code)));
                continue;
            }
            const auto parent = byCode.find(l.parent);
            if (parent == byCode.end()) {
                add("J-SUP", "REGRA_CODIGO_AGL_NIVEL_SUPERIOR_INVALIDO", E, l.record,
                    QStringLiteral("O COD_AGL_SUP %1 da linha %2 não existe.")
                        .arg(latin1(l.parent), latin1(l.code)));
                continue;
            }
            // The line is linked before its level is compared, so a wrong level gives J-LVL only,
            // and the superior is not also reported as having no lines below it.
            children[l.parent].push_back(&l);
            if (parent->second->level && *parent->second->level + 1 != *l.level)
                add("J-LVL", "REGRA_NIVEL_AGL_NIVEL_SUPERIOR_INVALIDO", E, l.record,
                    QStringLiteral("A linha %1 está no nível %2; a superior %3 está no nível %4.")
                        .arg(latin1(l.code))
                        .arg(*l.level)
                        .arg(latin1(l.parent))
                        .arg(*parent->second->level));
        }
        for (const TreeLine &l : m_tree) {
            // Lines below are filed under the code, not under a particular line, so a repeated
            // code is judged once, at its first line.
            if (l.code.isEmpty() || byCode[l.code] != &l)
                continue;
            const bool hasChildren = children.count(l.code) != 0;
            if (l.kind == "D" && hasChildren)
                add("J-LEAF", "", E, l.record,
                    QStringLiteral(
                        "A linha de detalhe %1 tem linhas abaixo dela; a superior deve ser totalizadora (T).")
                        .arg(latin1(l.code)));
            // Left out when the file has no detail line at all: J-HASD already says so, and the
            // lowest totals would only repeat it.
            if (l.kind == "T" && !hasChildren && hasDetail)
                add("J-LEAF", "", E, l.record,
                    QStringLiteral("A linha totalizadora %1 não tem linhas abaixo dela; o último nível é de "
                                   "detalhe (D).")
                        .arg(latin1(l.code)));
        }

        // The sums only mean something on a sound tree.
        for (size_t i = before; i < m_findings.size(); ++i)
            if (m_findings[i].severity == E && m_findings[i].id != QLatin1String("J-NOTE"))
                return;
        // Each total is compared with the lines directly below it, not with the whole branch. A T
        // line has lines below it by now, because one without them has already led to J-LEAF,
        // J-HASD or J-DUP, and each of these ends the pass above.
        for (const TreeLine &l : m_tree) {
            if (l.kind != "T")
                continue;
            const auto &kids = children[l.code];
            sum(l, kids, &TreeLine::current, "J-SUM-FIN", "REGRA_SOMA_NIVEIS_DRE", E, "VL_CTA_FIN");
            // A prior column that does not add up is only a warning, because prior() may still
            // explain it by lines omitted this year.
            sum(l, kids, &TreeLine::prior, "J-SUM-INI", "", W, "VL_CTA_INI_");
        }
    }

    // `value` selects the column, so one function checks both. Amounts are signed: a total of
    // 300,00 D over lines of 500,00 D and 200,00 C is right, since 50000 − 20000 = 30000. A
    // missing value in the total or in a line below it ends the check without a finding, because
    // the sum would be incomplete.
    void sum(const TreeLine &total, const std::vector<const TreeLine *> &kids,
             std::optional<Cents> TreeLine::*value, const char *id, const char *rule, Severity severity,
             const char *field)
    {
        if (!(total.*value))
            return;
        Cents s = 0;
        bool overflow = false;
        for (const TreeLine *k : kids) {
            if (!(k->*value))
                return;
            // Once an addition overflows, the flag stays set and nothing more is added, so the
            // wrapped result is not used.
            overflow = overflow || __builtin_add_overflow(s, *(k->*value), &s);
        }
        // Kept for prior() as total minus sum: 100,00 over lines worth 70,00 stores 3000. A sum
        // that overflowed has no usable difference, and the VL_CTA_FIN column needs none because
        // prior() explains only the prior one.
        if (!overflow && s != *(total.*value) && value == &TreeLine::prior)
            m_priorMismatches.push_back({total.record->line, total.code, *(total.*value) - s});
        if (overflow || s != *(total.*value))
            add(id, rule, severity, total.record,
                QStringLiteral("%1 da linha %2 (%3) difere da soma das linhas abaixo dela (%4).")
                    .arg(QString::fromLatin1(field), latin1(total.code), valueText(*(total.*value)),
                         overflow ? QStringLiteral("fora do limite") : valueText(s)));
    }

    // Owns the records that m_byType and m_tree point into, so it must stay unchanged while they
    // are in use.
    RecordFile m_file;
    std::map<QByteArray, std::vector<const Record *>> m_byType;
    // Filled by tree() in file order, and empty until then; prior() would find nothing to compare
    // before that.
    std::vector<TreeLine> m_tree;
    /// T lines whose prior value is not the sum of their lines': total − sum.
    struct PriorMismatch
    {
        // The line of the total, which prior() uses to find the J-SUM-INI finding again.
        int line;
        QByteArray code;
        Cents difference;
    };
    std::vector<PriorMismatch> m_priorMismatches;
    std::vector<Finding> m_findings;
};

} // namespace

// Gives the Portuguese word for a severity. The switch has no default, so a compiler that warns
// about unhandled enumerators points here when a severity is added; the empty string is for a
// value outside the enumeration.
QString severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("Erro");
    case Severity::Warning:
        return QStringLiteral("Aviso");
    case Severity::Info:
        return QStringLiteral("Informação");
    }
    return QString();
}

// Lists the finding ids with the REGRA names behind them and a severity for each. Nothing links
// this table to the add() calls, so a new id or rule name has to be entered in both places. The
// severity is the gravest one of the id: F-I030-J900, F-J930 and F-J005 are listed as errors but
// also produce warnings.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> all = {
        {"F-ENC", "", E},
        {"F-LINE", "REGRA_ESTRUTURA_INVALIDA", E},
        {"F-FIELDS", "REGRA_CAMPO_INVALIDO, REGRA_TAMANHO_CAMPO_INVALIDO, REGRA_VALORES_VALIDOS_INVALIDO", E},
        {"F-ORDER", "REGRA_HIERARQUIA_ARQUIVO", E},
        {"F-ONCE", "REGRA_OCORRENCIA_UNITARIA_ARQ", E},
        {"F-CNT-BLK",
         "REGRA_QTD_LIN_BLOCO0, REGRA_QTD_LIN_BLOCOI, REGRA_QTD_LIN_BLOCOJ, REGRA_QTD_LIN_BLOCO9", E},
        {"F-CNT-9900", "REGRA_QTD_REG_BLC_OBRIGATORIO, REGRA_REG_BLC_DUPLICIDADE, REGRA_QTD_REG_BLC", E},
        {"F-CNT-TOT", "REGRA_QTD_LIN_ARQUIVO, REGRA_IGUAL_QTD_LIN_REG9999", E},
        {"F-0000", "", E},
        {"F-I030-J900", "REGRA_IGUAL_*, REGRA_VALIDA_CONTEUDO_NAT_LIVR, REGRA_IGUAL_NUM_ORD_REGI030", E},
        {"F-J930", "", E},
        {"F-J005", "REGRA_DATA_INI_MAIOR, REGRA_DT_INI_MAIOR_DT_FIN, REGRA_PERIODO_SUP_UM_ANO", E},
        {"F-VER", "REGRA_VERSAO_LC", E},
        {"J-DUP", "REGRA_COD_AGL_DUPLICIDADE", E},
        {"J-ORD", "REGRA_NU_ORDEM_DUPLICADO", E},
        {"J-L1", "REGRA_NIVEL_1_INEXISTENTE, REGRA_OCO_UNICA_NIVEL_1", E},
        {"J-L1T", "REGRA_VALIDA_NIVEL_AGL, REGRA_COD_AGL_NAO_SE_APLICA, REGRA_MAIOR_QUE_ZERO", E},
        {"J-SUP",
         "REGRA_COD_AGL_SUP_OBRIGATORIO, REGRA_COD_AGL_IGUAL_COD_AGL_SUPERIOR, "
         "REGRA_CODIGO_AGL_NIVEL_SUPERIOR_INVALIDO",
         E},
        {"J-LVL", "REGRA_NIVEL_AGL_NIVEL_SUPERIOR_INVALIDO", E},
        {"J-LEAF", "", E},
        {"J-HASD", "REGRA_EXISTE_IND_COD_AGLU_DETALHE", E},
        {"J-NOTE", "REGRA_EXISTE_NOTA_EXPLICATIVA", E},
        {"J-GRP", "", E},
        {"J-SUM-FIN", "REGRA_SOMA_NIVEIS_DRE", E},
        {"J-SUM-INI", "", W},
        {"V-INI-PRIOR", "REGRA_VALIDA_SALDO_INI_DRE", E},
        {"LOC-INI-NEW-CODE", "", I},
        {"LOC-INI-DROPPED", "", I},
    };
    return all;
}

// The validator and its records end with this call. The findings can outlive them because they
// carry texts and line numbers, not pointers to records.
std::vector<Finding> validateFile(const QByteArray &bytes)
{
    return Validator(bytes).run();
}

// Runs all checks of validateFile and then the comparison with last year. run() has to come first,
// since prior() needs the J150 tree and the mismatches it leaves, and edits the list it returned.
std::vector<Finding> validatePrior(const QByteArray &bytes, const Fragment &prior)
{
    Validator v(bytes);
    std::vector<Finding> findings = v.run();
    v.prior(prior, findings);
    // run() already took its findings out of the validator, so this second collection holds only
    // those prior() added; they go after the others.
    for (Finding &f : v.findings())
        findings.push_back(std::move(f));
    return findings;
}

// Warnings and information do not count, so a list made only of them gives false, as does an empty
// list.
bool hasErrors(const std::vector<Finding> &findings)
{
    for (const Finding &f : findings)
        if (f.severity == Severity::Error)
            return true;
    return false;
}

} // namespace ecd
