/*
 * Turns the bytes of a bar-delimited bookkeeping file into a Fragment holding company, book,
 * signatories and statement lines. splitRecords() cuts the bytes into records without judging
 * them, readHead() checks them and fills the head, and then the lines come from block J or, for a
 * prior file, possibly from the recovered data in block C. readHead() has to run first, because
 * readStatement() looks for the fiscal year end it stored. Content that cannot be read throws
 * ParseError, while a readable prior file of the wrong company or period is returned with a
 * refusal.
 */
#include "reports/ecd/EcdParser.h"

#include "reports/ecd/EcdText.h"

#include <algorithm>

namespace ecd {

namespace {

QList<QByteArray> splitFields(const QByteArray &raw)
{
    // Just one bar is dropped at each end, so an empty last field survives: "|J005|a||" gives
    // "J005", "a" and "". The type lands at index 0, which makes a field's index equal to its
    // position after the type.
    QByteArray body = raw.startsWith('|') ? raw.mid(1) : raw;
    if (body.endsWith('|'))
        body.chop(1);
    return body.split('|');
}

// Typed access to one record's fields, with errors that name line, record and field. It keeps a
// reference, so the record must outlive it.
class Reader
{
public:
    explicit Reader(const Record &r) : m_r(r) {}

    QString text(int index) const { return m_r.text(index); }
    int integer(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        // An empty field counts as 0, so a caller that needs a value has to test for it, as
        // readRecovered() does with the level.
        if (f.isEmpty())
            return 0;
        bool ok = false;
        const int v = f.toInt(&ok);
        // The conversion catches overflow, and the digit test turns away signed text such as "-5",
        // which toInt() accepts.
        if (!ok || !text::isDigits(f))
            fail(name, QStringLiteral("não é um número"));
        return v;
    }
    qint64 integer64(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        // Unlike integer(), an empty field is an error here, since toLongLong() fails on it.
        bool ok = false;
        const qint64 v = f.toLongLong(&ok);
        if (!ok || !text::isDigits(f))
            fail(name, QStringLiteral("não é um número"));
        return v;
    }
    QDate date(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        // An empty date is allowed and comes back as an invalid QDate; only text that does not
        // parse is refused.
        if (f.isEmpty())
            return QDate();
        const auto d = text::parseDate(f);
        if (!d)
            fail(name, QStringLiteral("não é uma data ddmmaaaa"));
        return *d;
    }
    Money amount(int valueIndex, const char *name) const
    {
        // An amount takes two neighbouring fields, the value and then its D or C; valueIndex
        // points to the first. Neither may be empty, so optional amounts are tested before the
        // call.
        const auto v = text::parseAmount(m_r.field(valueIndex));
        if (!v)
            fail(name, QStringLiteral("não é um valor"));
        const QByteArray side = m_r.field(valueIndex + 1);
        if (side != "D" && side != "C")
            fail(name, QStringLiteral("não tem indicador D ou C"));
        const auto money = Money::fromCents(signedCents(*v, QChar::fromLatin1(side[0])));
        if (!money)
            fail(name, QStringLiteral("valor acima do limite"));
        return *money;
    }
    // It always throws, and callers rely on that: they dereference an optional right after the
    // check that calls it.
    [[noreturn]] void fail(const char *name, const QString &why) const
    {
        throw ParseError(QStringLiteral("Linha %1, registro %2, campo %3: %4.")
                             .arg(m_r.line)
                             .arg(QString::fromLatin1(m_r.type), QString::fromLatin1(name), why));
    }

private:
    const Record &m_r;
};

/// Field counts (REG included) of the records read.
qsizetype expectedFields(const QByteArray &type)
{
    if (type == "0000")
        return 23;
    if (type == "I010")
        return 3;
    if (type == "I030")
        return 12;
    if (type == "J005")
        return 5;
    if (type == "J150")
        return 13;
    if (type == "J900")
        return 8;
    if (type == "J930")
        return 12;
    if (type == "C650")
        return 6;
    // 0 means the count of that type is not checked here; readRecovered() checks C040 itself for
    // that reason.
    return 0;
}

} // namespace

RecordFile splitRecords(const QByteArray &bytes)
{
    // Malformed lines are kept and only marked, so that readHead() can report them with their line
    // number.
    RecordFile file;
    qsizetype at = 0;
    int line = 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        Record r;
        r.line = ++line;
        r.raw = bytes.mid(at, end - at);
        // The line ending is stored apart from raw, and a CR is removed only when it stands
        // directly before the LF.
        if (lf >= 0) {
            r.ending = "\n";
            if (r.raw.endsWith('\r')) {
                r.raw.chop(1);
                r.ending = "\r\n";
            }
        }
        r.fields = splitFields(r.raw);
        r.type = r.fields.value(0);
        // Needs CR LF, a bar at each end and no stray CR inside. The size test keeps a line of one
        // single bar from counting as both its first and its last.
        r.wellFormed = r.ending == "\r\n" && r.raw.size() >= 2 && r.raw.startsWith('|') &&
                       r.raw.endsWith('|') && !r.raw.contains('\r');
        at = lf < 0 ? bytes.size() : lf + 1;
        // Read before the move below, which may leave r.type empty.
        const bool last = r.type == "9999";
        file.records.push_back(std::move(r));
        // Record 9999 ends the text. Whatever follows is only counted, not split, so it never
        // reaches the form check in readHead().
        if (last) {
            file.ignoredBytes = bytes.size() - at;
            break;
        }
    }
    return file;
}

namespace {

/// 0000, I010, I030 and J930 of `file`, every line checked for its form and field count.
Fragment readHead(const RecordFile &file)
{
    if (file.records.empty())
        throw ParseError(QStringLiteral("O arquivo está vazio."));
    Fragment f;
    bool seen0000 = false, seenI030 = false;
    for (const Record &r : file.records) {
        // Applies to each record, including types that nothing here reads, so one malformed line
        // rejects the file.
        if (!r.wellFormed)
            throw ParseError(
                QStringLiteral("Linha %1: a linha não começa e termina com \"|\" seguido de CR LF.")
                    .arg(r.line));
        const qsizetype expected = expectedFields(r.type);
        // Both figures in the message leave out the record type: a J005 with four entries is
        // reported as 3 fields where 4 were expected.
        if (expected != 0 && r.fields.size() != expected)
            throw ParseError(QStringLiteral("Linha %1, registro %2: %3 campos, esperados %4.")
                                 .arg(r.line)
                                 .arg(QString::fromLatin1(r.type))
                                 .arg(r.fields.size() - 1)
                                 .arg(expected - 1));
        const Reader in(r);
        if (r.type == "0000") {
            // Codes and registrations stay text, which keeps their leading zeros. If the record
            // were repeated, the later one would overwrite these values, whereas each J930 adds a
            // signatory.
            Company &c = f.company;
            c.periodStart = in.date(2, "DT_INI");
            c.periodEnd = in.date(3, "DT_FIN");
            c.name = in.text(4);
            c.cnpj = in.text(5);
            c.uf = in.text(6);
            c.stateRegistration = in.text(7);
            c.municipalityCode = in.text(8);
            c.municipalRegistration = in.text(9);
            c.nireIndicator = in.integer(12, "IND_NIRE");
            c.largeCompany = in.integer(15, "IND_GRANDE_PORTE");
            c.ecdType = in.integer(16, "TIP_ECD");
            c.scpCode = in.text(17);
            c.centralized = in.integer(20, "IND_CENTRALIZADA");
            c.referentialPlan = in.text(22);
            seen0000 = true;
        } else if (r.type == "I010") {
            f.company.bookkeepingKind = in.text(1);
        } else if (r.type == "I030") {
            Book &b = f.book;
            b.number = in.integer(2, "NUM_ORD");
            b.nature = in.text(3);
            b.nire = in.text(6);
            b.registryFiling = in.date(8, "DT_ARQ");
            b.conversionFiling = in.date(9, "DT_ARQ_CONV");
            b.municipalityName = in.text(10);
            // readStatement() picks its J005 by this date.
            b.fiscalYearEnd = in.date(11, "DT_EX_SOCIAL");
            seenI030 = true;
        } else if (r.type == "J930") {
            Signatory s;
            s.name = in.text(1);
            s.cpfCnpj = in.text(2);
            s.qualification = in.text(3);
            s.code = in.text(4);
            s.crc = in.text(5);
            s.email = in.text(6);
            s.phone = in.text(7);
            s.crcUf = in.text(8);
            s.crcSequence = in.text(9);
            s.crcDate = in.date(10, "DT_CRC");
            s.legalResponsible = r.field(11) == "S";
            f.signatories.push_back(std::move(s));
        }
    }
    if (!seen0000)
        throw ParseError(QStringLiteral("O arquivo não tem o registro 0000."));
    if (!seenI030)
        throw ParseError(QStringLiteral("O arquivo não tem o registro I030."));
    return f;
}

/// The J005 of the entity closing at DT_EX_SOCIAL and its J150 lines, into `f`.
void readStatement(const RecordFile &file, Fragment &f)
{
    const Record *statement = nullptr;
    for (const Record &r : file.records) {
        if (r.type != "J005")
            continue;
        const Reader in(r);
        // The first match wins. The date is parsed only when field 3 is "1", so a bad date in
        // another kind of J005 does not stop the read.
        if (r.field(3) == "1" && in.date(2, "DT_FIN") == f.book.fiscalYearEnd) {
            statement = &r;
            break;
        }
    }
    if (!statement)
        throw ParseError(
            QStringLiteral("O arquivo não tem um J005 da própria entidade (ID_DEM 1) encerrado em %1.")
                .arg(f.book.fiscalYearEnd.toString(QStringLiteral("dd/MM/yyyy"))));
    const Reader j005(*statement);
    f.statementStart = j005.date(1, "DT_INI");
    f.statementEnd = j005.date(2, "DT_FIN");

    // The J150 lines of that J005: up to the next J005 or the end of block J.
    for (auto it = file.records.begin() + (statement - file.records.data()) + 1; it != file.records.end();
         ++it) {
        if (it->type == "J005" || it->type == "J900" || it->type == "J990")
            break;
        if (it->type != "J150")
            continue;
        const Reader in(*it);
        Line l;
        l.order = in.integer64(1, "NU_ORDEM");
        l.code = in.text(2);
        const QByteArray kind = it->field(3);
        if (kind != "T" && kind != "D")
            in.fail("IND_COD_AGL", QStringLiteral("não é T nem D"));
        l.totalizer = kind == "T";
        l.level = in.integer(4, "NIVEL_AGL");
        l.parentCode = in.text(5);
        l.description = in.text(6);
        // The prior amount is left unset only when value and D/C are both empty. If just one is
        // filled, amount() runs and refuses the line.
        if (!it->field(7).isEmpty() || !it->field(8).isEmpty())
            l.prior = in.amount(7, "VL_CTA_INI_");
        // The current amount has no such exception: an empty one fails.
        l.current = in.amount(9, "VL_CTA_FIN");
        const QByteArray group = it->field(11);
        if (group != "D" && group != "R")
            in.fail("IND_GRP_DRE", QStringLiteral("não é D nem R"));
        l.group = QChar::fromLatin1(group[0]);
        l.note = in.text(12);
        f.lines.push_back(std::move(l));
    }
    if (f.lines.empty())
        throw ParseError(QStringLiteral("O J005 da linha %1 não tem linhas J150.").arg(statement->line));
}

/// The previous DRE block C recovered: C040 names the period and the CNPJ, the C650 lines of the
/// first C600 holding any are the lines. C650 has no type, parent nor order: the tree comes from
/// NIVEL_AGL and record order (a line is a total when the next one is deeper).
void readRecovered(const RecordFile &file, Fragment &f)
{
    const Record *c040 = nullptr;
    for (const Record &r : file.records)
        if (r.type == "C040") {
            c040 = &r;
            break;
        }
    if (!c040)
        throw ParseError(QStringLiteral("O arquivo não tem o registro C040."));
    // Seven entries are the type and six fields, and field 6 is the last one read below. More are
    // accepted.
    if (c040->fields.size() < 7)
        throw ParseError(QStringLiteral("Linha %1, registro C040: %2 campos, esperados ao menos 6.")
                             .arg(c040->line)
                             .arg(c040->fields.size() - 1));
    const Reader head(*c040);
    // Replaces the period and CNPJ that readHead() took from 0000, so priorFileRefusal() later
    // judges the recovered book and not the file that carries it.
    f.company.periodStart = head.date(2, "DT_INI_ECD_REC");
    f.company.periodEnd = head.date(3, "DT_FIN_ECD_REC");
    f.company.cnpj = head.text(5);
    // Without a plain number in this field, the number already read from I030 stays.
    if (const QByteArray number = c040->field(6); text::isDigits(number)) // NUM_ORD_ECD_REC
        f.book.number = number.toInt();
    f.book.fiscalYearEnd = f.company.periodEnd;
    f.statementStart = f.company.periodStart;
    f.statementEnd = f.company.periodEnd;
    f.source = QStringLiteral("C650");

    bool inStatement = false;
    for (const Record &r : file.records) {
        if (r.type == "C600") {
            // A C600 with no lines before the next one is passed over; once lines have been
            // collected, the next C600 ends the read.
            if (!f.lines.empty())
                break;
            inStatement = true;
            continue;
        }
        if (r.type == "C990")
            break;
        if (!inStatement || r.type != "C650")
            continue;
        const Reader in(r);
        Line l;
        // The order is made from the position, starting at 1.
        l.order = qint64(f.lines.size()) + 1;
        l.code = in.text(1);
        l.level = in.integer(2, "NIVEL_AGL");
        // Also refuses an empty level, which integer() reads as 0. The search for parents below
        // counts on level 1 as the top.
        if (l.level < 1)
            in.fail("NIVEL_AGL", QStringLiteral("não é maior que zero"));
        l.description = in.text(3);
        l.current = in.amount(4, "VL_CTA_FIN");
        f.lines.push_back(std::move(l));
    }
    if (f.lines.empty())
        throw ParseError(QStringLiteral("O bloco C não tem linhas C650 da DRE recuperada."));
    // Runs after all lines are in, because a total is recognised by the line after it. Levels 1,
    // 2, 3, 2 make the first two lines totals; the second and fourth get the first as parent, and
    // the third gets the second.
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        Line &l = f.lines[i];
        l.totalizer = i + 1 < f.lines.size() && f.lines[i + 1].level > l.level;
        // Walks back from the line just before i to the nearest one exactly one level up. The test
        // comes before the decrement, so index 0 is still visited and the unsigned counter is not
        // used after wrapping. If none is found, parentCode stays as it was.
        for (std::size_t j = i; l.level > 1 && j-- > 0;)
            if (f.lines[j].level == l.level - 1) {
                l.parentCode = f.lines[j].code;
                break;
            }
    }
}

} // namespace

Fragment readFragment(const QByteArray &bytes)
{
    const RecordFile file = splitRecords(bytes);
    Fragment f = readHead(file);
    readStatement(file, f);
    return f;
}

PriorFile readPriorFile(const QByteArray &bytes, const QString &cnpj, const QDate &currentStart)
{
    const RecordFile file = splitRecords(bytes);
    PriorFile p;
    p.fragment = readHead(file);
    const bool recovered = std::any_of(file.records.begin(), file.records.end(),
                                       [](const Record &r) { return r.type == "C040"; });
    const QDate ownEnd = p.fragment.company.periodEnd;
    // The file's own statement is preferred when its period ends the day before currentStart, even
    // if it has a block C. With a current start of 01/01/2024, a file ending 31/12/2023 is read
    // from block J, while one ending 31/12/2024 that has a C040 is read from block C.
    if (recovered && !(ownEnd.isValid() && ownEnd.addDays(1) == currentStart))
        readRecovered(file, p.fragment);
    else
        readStatement(file, p.fragment);
    // Judged last, on whichever period and CNPJ the chosen reader left in the fragment. The data
    // is returned along with the refusal, so the caller must look at refusal before using it.
    p.refusal = priorFileRefusal(p.fragment, cnpj, currentStart);
    return p;
}

std::optional<QString> priorFileRefusal(const Fragment &prior, const QString &cnpj, const QDate &currentStart)
{
    // Compared as plain text, so both CNPJs must be written in the same form, with or without
    // punctuation.
    if (prior.company.cnpj != cnpj)
        return QStringLiteral("O arquivo é do CNPJ %1, não do CNPJ da empresa (%2).")
            .arg(prior.company.cnpj, cnpj);
    // The periods must touch: a gap or an overlap of a single day is refused, and so is a missing
    // end date.
    if (!prior.company.periodEnd.isValid() || prior.company.periodEnd.addDays(1) != currentStart)
        return QStringLiteral(
                   "O período do arquivo termina em %1; o período anterior ao atual termina em %2.")
            .arg(prior.company.periodEnd.toString(QStringLiteral("dd/MM/yyyy")),
                 currentStart.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    return std::nullopt;
}

} // namespace ecd
