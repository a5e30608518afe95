#include "reports/ecd/EcdParser.h"

#include "reports/ecd/EcdText.h"

namespace ecd {

namespace {

QList<QByteArray> splitFields(const QByteArray &raw)
{
    QByteArray body = raw.startsWith('|') ? raw.mid(1) : raw;
    if (body.endsWith('|'))
        body.chop(1);
    return body.split('|');
}

class Reader
{
public:
    explicit Reader(const Record &r) : m_r(r) {}

    QString text(int index) const { return m_r.text(index); }
    int integer(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        if (f.isEmpty())
            return 0;
        bool ok = false;
        const int v = f.toInt(&ok);
        if (!ok || !text::isDigits(f))
            fail(name, QStringLiteral("não é um número"));
        return v;
    }
    qint64 integer64(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        bool ok = false;
        const qint64 v = f.toLongLong(&ok);
        if (!ok || !text::isDigits(f))
            fail(name, QStringLiteral("não é um número"));
        return v;
    }
    QDate date(int index, const char *name) const
    {
        const QByteArray f = m_r.field(index);
        if (f.isEmpty())
            return QDate();
        const auto d = text::parseDate(f);
        if (!d)
            fail(name, QStringLiteral("não é uma data ddmmaaaa"));
        return *d;
    }
    Money amount(int valueIndex, const char *name) const
    {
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
    return 0;
}

} // namespace

RecordFile splitRecords(const QByteArray &bytes)
{
    RecordFile file;
    qsizetype at = 0;
    int line = 0;
    while (at < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', at);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        Record r;
        r.line = ++line;
        r.raw = bytes.mid(at, end - at);
        if (lf >= 0) {
            r.ending = "\n";
            if (r.raw.endsWith('\r')) {
                r.raw.chop(1);
                r.ending = "\r\n";
            }
        }
        r.fields = splitFields(r.raw);
        r.type = r.fields.value(0);
        r.wellFormed = r.ending == "\r\n" && r.raw.size() >= 2 && r.raw.startsWith('|') &&
                       r.raw.endsWith('|') && !r.raw.contains('\r');
        at = lf < 0 ? bytes.size() : lf + 1;
        const bool last = r.type == "9999";
        file.records.push_back(std::move(r));
        if (last) {
            file.ignoredBytes = bytes.size() - at;
            break;
        }
    }
    return file;
}

Fragment readFragment(const QByteArray &bytes)
{
    const RecordFile file = splitRecords(bytes);
    if (file.records.empty())
        throw ParseError(QStringLiteral("O arquivo está vazio."));
    Fragment f;
    const Record *statement = nullptr; // the J005 chosen
    bool seen0000 = false, seenI030 = false;
    std::vector<const Record *> j005s;
    for (const Record &r : file.records) {
        if (!r.wellFormed)
            throw ParseError(
                QStringLiteral("Linha %1: a linha não começa e termina com \"|\" seguido de CR LF.")
                    .arg(r.line));
        const qsizetype expected = expectedFields(r.type);
        if (expected != 0 && r.fields.size() != expected)
            throw ParseError(QStringLiteral("Linha %1, registro %2: %3 campos, esperados %4.")
                                 .arg(r.line)
                                 .arg(QString::fromLatin1(r.type))
                                 .arg(r.fields.size() - 1)
                                 .arg(expected - 1));
        const Reader in(r);
        if (r.type == "0000") {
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
            b.fiscalYearEnd = in.date(11, "DT_EX_SOCIAL");
            seenI030 = true;
        } else if (r.type == "J005") {
            j005s.push_back(&r);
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
    for (const Record *r : j005s) {
        const Reader in(*r);
        if (r->field(3) == "1" && in.date(2, "DT_FIN") == f.book.fiscalYearEnd) {
            statement = r;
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
        if (!it->field(7).isEmpty() || !it->field(8).isEmpty())
            l.prior = in.amount(7, "VL_CTA_INI_");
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
    return f;
}

std::optional<QString> priorFileRefusal(const Fragment &prior, const QString &cnpj, const QDate &currentStart)
{
    if (prior.company.cnpj != cnpj)
        return QStringLiteral("O arquivo é do CNPJ %1, não do CNPJ da empresa (%2).")
            .arg(prior.company.cnpj, cnpj);
    if (!prior.company.periodEnd.isValid() || prior.company.periodEnd.addDays(1) != currentStart)
        return QStringLiteral(
                   "O período do arquivo termina em %1; o período anterior ao atual termina em %2.")
            .arg(prior.company.periodEnd.toString(QStringLiteral("dd/MM/yyyy")),
                 currentStart.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    return std::nullopt;
}

} // namespace ecd
