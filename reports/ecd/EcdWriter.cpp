/*
 * Builds the export files in memory, record by record, and turns them into bytes only once every
 * count is known. Records gathers the lines, and its text() notes each altered text in the
 * warnings of the Written being returned. writeFragment leaves two line-count fields empty and
 * fills them after closeFile has added the last record. treeOrder is a separate step:
 * writeFragment takes the order and level of its lines as they stand, so a caller that needs them
 * sorted and numbered runs treeOrder first. saveFile alone touches the disk.
 */
#include "reports/ecd/EcdWriter.h"

#include "platform/output/ReplacedFile.h"
#include "reports/ecd/EcdText.h"

#include <algorithm>
#include <map>

namespace ecd {

namespace {

/// Money fields of J150 are N 19.
constexpr qsizetype kAmountSize = 19;

// Each chained call appends one field to the record begun last, so the order of the calls is the
// order of the fields in the file. record() has to come first: the others reach for the last line,
// and there is none in an empty list.
class Records
{
public:
    // Only a reference is kept, so the list must outlive this object; the callers declare their
    // Written before it.
    explicit Records(QStringList &warnings) : m_warnings(warnings) {}

    /// Starts a record; the fields follow with text(), raw() and so on.
    Records &record(const char *type)
    {
        m_lines.push_back({QByteArray(type), {}});
        return *this;
    }
    /// A C field from free text, adjusted to ISO-8859-1.
    Records &text(const QString &value, const char *fieldName)
    {
        bool altered = false;
        QByteArray bytes = text::field(value, &altered);
        if (altered)
            m_warnings << QStringLiteral(
                              "Registro %1, campo %2: o texto \"%3\" foi ajustado para ISO-8859-1 (\"%4\").")
                              .arg(QString::fromLatin1(m_lines.back().type), QString::fromLatin1(fieldName),
                                   value, QString::fromLatin1(bytes));
        m_lines.back().fields.push_back(std::move(bytes));
        return *this;
    }
    Records &raw(const QByteArray &value)
    {
        m_lines.back().fields.push_back(value);
        return *this;
    }
    Records &number(qint64 value) { return raw(QByteArray::number(value)); }
    Records &date(const QDate &day) { return raw(text::date(day)); }
    Records &amount(Money value, const QString &code)
    {
        // A Money never exceeds 18 characters; the field's limit is kept for any wider amount.
        QByteArray t = text::amount(value.cents());
        if (t.size() > kAmountSize)
            throw ExportError(
                QStringLiteral("O valor da linha %1 não cabe nos 19 caracteres do campo do J150.").arg(code));
        return raw(t);
    }

    qsizetype size() const { return qsizetype(m_lines.size()); }
    QByteArray &field(qsizetype line, qsizetype index) { return m_lines[size_t(line)].fields[size_t(index)]; }

    /// Closes the file: 9001, one 9900 per type, 9990 and 9999. Returns the number of lines.
    qsizetype closeFile()
    {
        // Keeps the types in order of first appearance, which the map alone would lose because it
        // sorts its keys.
        std::vector<QByteArray> types;
        std::map<QByteArray, qint64> counts;
        for (const Line &l : m_lines)
            if (counts[l.type]++ == 0)
                types.push_back(l.type);
        for (const char *t : {"9001", "9900", "9990", "9999"})
            types.emplace_back(t);
        // The 9900 records count themselves too: there is one per type, including the four types
        // of this block. With 13 types before it, typeLines is 17, so 17 records 9900 are written
        // and the one for "9900" says 17.
        const qint64 typeLines = qint64(types.size());
        counts["9001"] = counts["9990"] = counts["9999"] = 1;
        counts["9900"] = typeLines;
        record("9001").number(0);
        for (const QByteArray &t : types)
            record("9900").raw(t).number(counts[t]);
        // The three added are 9001, 9990 and 9999, which occur once each: 17 lines of 9900 give
        // 20.
        const qint64 block9 = typeLines + 3;
        record("9990").number(block9);
        // 9990 is already in the list here; the one added is the 9999 record about to be written.
        const qint64 total = size() + 1;
        record("9999").number(total);
        return total;
    }

    QByteArray bytes() const
    {
        QByteArray out;
        for (const Line &l : m_lines) {
            out.append('|').append(l.type).append('|');
            for (const QByteArray &f : l.fields)
                out.append(f).append('|');
            out.append("\r\n");
        }
        return out;
    }

private:
    // Within Records this hides ecd::Line: it is one record of the file, its fields held without
    // separators until bytes() joins them.
    struct Line
    {
        QByteArray type;
        std::vector<QByteArray> fields;
    };
    std::vector<Line> m_lines;
    QStringList &m_warnings;
};

/// The side of a value; a zero keeps the line's natural side.
QByteArray side(Money value, QChar group)
{
    // The sign decides first, positive to debit and negative to credit; the group matters only at
    // zero, where any group other than 'D' gives "C".
    if (value.isPositive())
        return "D";
    if (value.isNegative())
        return "C";
    return group == u'D' ? "D" : "C";
}

} // namespace

std::vector<Line> treeOrder(std::vector<Line> lines)
{
    std::map<QString, std::vector<size_t>> children;
    std::vector<size_t> roots;
    // Filled completely before the parents are looked up, so that a line may come before its
    // parent in the input. A second line with the same code is refused, as children could not tell
    // the two apart.
    std::map<QString, size_t> byCode;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!byCode.emplace(lines[i].code, i).second)
            throw ExportError(QStringLiteral("O código %1 aparece em mais de uma linha.").arg(lines[i].code));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].parentCode.isEmpty()) {
            roots.push_back(i);
        } else if (!byCode.count(lines[i].parentCode)) {
            throw ExportError(QStringLiteral("A linha %1 está abaixo de %2, que não existe.")
                                  .arg(lines[i].code, lines[i].parentCode));
        } else {
            children[lines[i].parentCode].push_back(i);
        }
    }
    // An empty list ends here as well, with zero roots.
    if (roots.size() != 1)
        throw ExportError(
            QStringLiteral("O demonstrativo deve ter exatamente uma linha raiz; tem %1.").arg(roots.size()));
    auto byOrder = [&](size_t a, size_t b) { return lines[a].order < lines[b].order; };
    std::vector<Line> out;
    out.reserve(lines.size());
    // Depth first, parent before its lines; a cycle never reaches the root, so it is what is left over.
    std::vector<std::pair<size_t, int>> stack = {{roots.front(), 1}};
    while (!stack.empty()) {
        const auto [index, level] = stack.back();
        stack.pop_back();
        out.push_back(lines[index]);
        out.back().level = level;
        std::vector<size_t> kids = children[lines[index].code];
        std::sort(kids.begin(), kids.end(), byOrder);
        // Pushed in reverse because the stack gives back the last one first: siblings of order 10
        // and 20 are pushed as 20, 10, so 10 comes out with its whole subtree before 20 does.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.emplace_back(*it, level + 1);
    }
    // Each line has one parent at most, so none is visited twice and the difference is exactly
    // what the root does not reach. With a root A, and B and C each naming the other as parent,
    // out holds 1 of 3 lines and the message says 2.
    if (out.size() != lines.size())
        throw ExportError(QStringLiteral("%1 linhas não estão abaixo da raiz (ciclo de linhas superiores).")
                              .arg(lines.size() - out.size()));
    return out;
}

Written writeFragment(const Fragment &f)
{
    Written out;
    Records r(out.warnings);
    const Company &c = f.company;
    r.record("0000")
        .raw("LECD")
        .date(c.periodStart)
        .date(c.periodEnd)
        .text(c.name, "NOME")
        .text(c.cnpj, "CNPJ");
    r.text(c.uf, "UF").text(c.stateRegistration, "IE").text(c.municipalityCode, "COD_MUN");
    r.text(c.municipalRegistration, "IM").raw("").raw("0").number(c.nireIndicator).raw("0").raw("");
    // Fields are positional, so the SCP code is written empty, not left out, when the type is not
    // 2.
    r.number(c.largeCompany).number(c.ecdType).text(c.ecdType == 2 ? c.scpCode : QString(), "COD_SCP");
    r.raw("N").raw("N").number(c.centralized).raw("0").text(c.referentialPlan, "COD_PLAN_REF");
    r.record("0001").number(0);
    // Fixed, since the block is always 0000, 0001 and this record; I990 below likewise closes a
    // block of four.
    r.record("0990").number(3);

    const Book &b = f.book;
    r.record("I001").number(0);
    r.record("I010").text(c.bookkeepingKind, "IND_ESC").raw("9.00");
    r.record("I030").raw("TERMO DE ABERTURA").number(b.number).text(b.nature, "NAT_LIVR");
    // Index of the I030 record just begun. Its fourth field, the empty one written next, waits for
    // the file's line count.
    const qsizetype openingCount = r.size() - 1;
    r.raw("").text(c.name, "NOME").text(b.nire, "NIRE").text(c.cnpj, "CNPJ").date(b.registryFiling);
    r.date(b.conversionFiling).text(b.municipalityName, "DESC_MUN").date(b.fiscalYearEnd);
    r.record("I990").number(4);

    const qsizetype blockJ = r.size();
    r.record("J001").number(0);
    r.record("J005").date(f.statementStart).date(f.statementEnd).raw("1").raw("");
    for (const Line &l : f.lines) {
        r.record("J150").number(l.order).text(l.code, "COD_AGL").raw(l.totalizer ? "T" : "D").number(l.level);
        r.text(l.parentCode, "COD_AGL_SUP").text(l.description, "DESCR_COD_AGL");
        // Without a prior value both the amount and its side stay empty, which keeps it distinct
        // from a prior value of zero, written with the side of the line's group.
        if (l.prior)
            r.amount(*l.prior, l.code).raw(side(*l.prior, l.group));
        else
            r.raw("").raw("");
        r.amount(l.current, l.code).raw(side(l.current, l.group)).text(QString(l.group), "IND_GRP_DRE");
        r.text(l.note, "NOTA_EXP_REF");
    }
    r.record("J900").raw("TERMO DE ENCERRAMENTO").number(b.number).text(b.nature, "NAT_LIVRO");
    r.text(c.name, "NOME");
    // Same device as for I030, but here the name precedes the empty field, so the count is the
    // fifth one.
    const qsizetype closingCount = r.size() - 1;
    r.raw("").date(c.periodStart).date(c.periodEnd);
    for (const Signatory &s : f.signatories) {
        r.record("J930").text(s.name, "IDENT_NOM").text(s.cpfCnpj, "IDENT_CPF_CNPJ");
        r.text(s.qualification, "IDENT_QUALIF").text(s.code, "COD_ASSIN").text(s.crc, "IND_CRC");
        r.text(s.email, "EMAIL")
            .text(s.phone, "FONE")
            .text(s.crcUf, "UF_CRC")
            .text(s.crcSequence, "NUM_SEQ_CRC");
        r.date(s.crcDate).raw(s.legalResponsible ? "S" : "N");
    }
    // Counts from J001 onwards; the one added is J990 itself, not yet in the list.
    const qint64 blockJLines = r.size() - blockJ + 1;
    r.record("J990").number(blockJLines);

    const QByteArray total = QByteArray::number(r.closeFile());
    // Indexes 3 and 4 follow from the field order of I030 and J900 above: a field added or moved
    // before the empty one must change them too. This has to come before bytes(), which copies the
    // fields out.
    r.field(openingCount, 3) = total;
    r.field(closingCount, 4) = total;
    out.bytes = r.bytes();
    return out;
}

Written writeMapping(const std::vector<MappedAccount> &accounts)
{
    Written out;
    Records r(out.warnings);
    for (const MappedAccount &a : accounts) {
        r.record("I050")
            .date(a.changed)
            .text(a.nature, "COD_NAT")
            .raw(a.synthetic ? "S" : "A")
            .number(a.level);
        r.text(a.code, "COD_CTA").text(a.parentCode, "COD_CTA_SUP").text(a.name, "CTA");
        // A synthetic account gets no I052, so its aggregationCode is ignored.
        if (!a.synthetic)
            r.record("I052").raw("").text(a.aggregationCode, "COD_AGL");
    }
    out.bytes = r.bytes();
    return out;
}

QString fragmentFileName(const QString &cnpj, int year, bool draft)
{
    // The cnpj goes in exactly as given, so it should hold digits only: the slash of a formatted
    // one would become part of the path.
    return QStringLiteral("%1_%2_ECD_J150%3.txt")
        .arg(cnpj)
        .arg(year)
        .arg(draft ? QStringLiteral("_RASCUNHO") : QString());
}

QString mappingFileName(const QString &cnpj, int year)
{
    return QStringLiteral("%1_%2_I052.txt").arg(cnpj).arg(year);
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    // commit() is the last step, so an exception thrown by write() leaves before it.
    platform::output::ReplacedFile file(path);
    file.write(bytes);
    file.commit();
}

} // namespace ecd
