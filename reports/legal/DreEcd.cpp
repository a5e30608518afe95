/*
 * Reads and saves a company's data for the ECD, imports last year's file, and builds and checks
 * the J150 lines of the annual income statement. Dados::le and DreMapping::contas supply the
 * figures, prepara gathers them in an Exportacao, and exporta writes the file from it, while
 * valida takes the bytes of an existing one. Both then pass through verifica, which joins the file
 * rules of the ecd namespace with regrasDoBanco. Amounts are signed cents throughout: negative is
 * a credit ("C"), zero or positive a debit ("D"). Findings take their severity from the table in
 * regras(), so a rule raised here needs its entry there.
 */
#include "reports/legal/DreEcd.h"

#include "reports/legal/DreLegal.h"

#include "reports/ecd/EcdParser.h"
#include "reports/ecd/EcdText.h"
#include "reports/ecd/TaxId.h"

#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>

#include <functional>

using platform::db::Query;
using platform::money::Money;

namespace DreEcd {

namespace {

// Prepended to each name given to loadStatement below, so a stored statement must carry this
// prefix to be found.
const QString kPrefixo = QStringLiteral("RelDemonstrativoResultadoAnual_");

void bind(Query &q, const char *name, const QVariant &value)
{
    q.paramByName(QString::fromLatin1(name)).setValue(value);
}
// Blank text is stored as NULL and the rest trimmed, so a field holding only spaces and an empty
// one end up the same in the database.
void bindTexto(Query &q, const char *name, const QString &value)
{
    if (value.trimmed().isEmpty())
        q.paramByName(QString::fromLatin1(name)).clear();
    else
        bind(q, name, value.trimmed());
}
// Dates travel as ISO text, such as "2024-12-31". An invalid date becomes an empty string, which
// bindTexto turns into NULL.
void bindData(Query &q, const char *name, const QDate &value)
{
    bindTexto(q, name, value.isValid() ? value.toString(Qt::ISODate) : QString());
}
// The reverse of bindData: a NULL column comes back as an invalid QDate, so an unset date survives
// a read followed by a save.
QDate data(Query &q, const QString &campo)
{
    return q.fieldByName(campo).isNull() ? QDate() : q.fieldByName(campo).asDateTime().date();
}

// Keeps ASCII letters and digits in upper case: "12.345-x" gives "12345X". An accented letter is
// dropped, not replaced by its plain form.
QString soAlfanumericos(const QString &texto)
{
    QString s;
    for (const QChar c : texto)
        if (c.isLetterOrNumber() && c.unicode() < 128)
            s += c.toUpper();
    return s;
}

// Besides stripping punctuation it serves as a test in recusas: a text that differs from its own
// soDigitos holds something other than 0 to 9.
QString soDigitos(const QString &texto)
{
    QString s;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            s += c;
    return s;
}

/// The IBGE state code (the first two digits of its municipalities' codes and of its NIREs).
QString codigoUf(const QString &uf)
{
    // The lookup ignores case and outer spaces, and an unknown state gives an empty string, which
    // recusas reads as an invalid UF.
    static const QHash<QString, QString> codigos = {
        {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
        {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
        {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
        {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};
    return codigos.value(uf.trimmed().toUpper());
}

// The letter follows the sign: cents below zero get "C", zero and above get "D".
QString valorTexto(qint64 cents)
{
    return QString::fromLatin1(ecd::text::amount(cents)) +
           (cents < 0 ? QStringLiteral(" C") : QStringLiteral(" D"));
}

/// Signed cents as Money; a sum outside the amounts' range is refused.
Money money(qint64 cents, const QString &codigo)
{
    // Sums are accumulated as plain qint64 and only checked here, when they become an amount of
    // the file. The code serves just to name the line in the error.
    const std::optional<Money> m = Money::fromCents(cents);
    if (!m)
        throw platform::Error(
            QStringLiteral("Valor fora do intervalo dos valores do relatório (linha %1).").arg(codigo));
    return *m;
}

// The caller gives only the id; severity and validator rule come from the first entry of regras()
// with that id. An id missing from the table still yields a finding, as an Error, so a new warning
// must be listed there to be one.
ecd::Finding achado(const char *id, int linha, const QString &mensagem, const QString &conta = {})
{
    for (const ecd::Rule &r : regras())
        if (qstrcmp(r.id, id) == 0)
            return {QString::fromLatin1(id),
                    QString::fromLatin1(r.validatorRules),
                    r.severity,
                    linha,
                    mensagem,
                    conta};
    return {QString::fromLatin1(id), QString(), ecd::Severity::Error, linha, mensagem, conta};
}

} // namespace

// --- The company's data -----------------------------------------------------------------------

Dados Dados::le(double empresa, const QString &databaseName)
{
    // A company that does not exist is an error, but one without ECD data is not: it comes back
    // with cadastrados false and those fields at their defaults, so that they can be filled in. It
    // is prepara that refuses to export in that state.
    Dados d;
    d.empresa = empresa;
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(kPrefixo + QStringLiteral("EcdEmpresa"));
    bind(q, "CODIGO_EMPRESA", empresa);
    q.open();
    if (q.isEmpty())
        throw platform::Error(QStringLiteral("A empresa %1 não existe.").arg(empresa));
    q.first();
    d.razaoSocial = q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    d.cgc = q.fieldByName(QStringLiteral("CGC")).asString();
    d.inscricaoEstadual = q.fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString();
    d.cidade = q.fieldByName(QStringLiteral("CIDADE")).asString();
    d.uf = q.fieldByName(QStringLiteral("UF")).asString().trimmed();
    // ECD_EMPRESA is null when the company has no ECD data recorded; the columns read in the block
    // below are then left alone.
    d.cadastrados = !q.fieldByName(QStringLiteral("ECD_EMPRESA")).isNull();
    if (d.cadastrados) {
        d.indNire = q.fieldByName(QStringLiteral("IND_NIRE")).asInteger();
        d.nire = q.fieldByName(QStringLiteral("NIRE")).asString();
        d.codMun = q.fieldByName(QStringLiteral("COD_MUN")).asString();
        d.inscricaoMunicipal = q.fieldByName(QStringLiteral("INSCRICAO_MUNICIPAL")).asString();
        d.numOrd = q.fieldByName(QStringLiteral("NUM_ORD")).asInteger();
        d.anoNumOrd = q.fieldByName(QStringLiteral("ANO_NUM_ORD")).asInteger();
        d.natLivr = q.fieldByName(QStringLiteral("NAT_LIVR")).asString();
        d.indEsc = q.fieldByName(QStringLiteral("IND_ESC")).asString().trimmed();
        d.grandePorte = q.fieldByName(QStringLiteral("IND_GRANDE_PORTE")).asInteger();
        d.tipEcd = q.fieldByName(QStringLiteral("TIP_ECD")).asInteger();
        d.codScp = q.fieldByName(QStringLiteral("COD_SCP")).asString();
        d.centralizada = q.fieldByName(QStringLiteral("IND_CENTRALIZADA")).asInteger();
        d.codPlanRef = q.fieldByName(QStringLiteral("COD_PLAN_REF")).asString().trimmed();
        d.dtArq = data(q, QStringLiteral("DT_ARQ"));
        d.dtArqConv = data(q, QStringLiteral("DT_ARQ_CONV"));
    }

    // Signatories are read whether or not the ECD data exist, and they keep the order in which the
    // statement returns them, which is the order grava numbers them in.
    Query s;
    s.setDatabaseName(databaseName);
    s.loadStatement(kPrefixo + QStringLiteral("EcdSignatarios"));
    bind(s, "CODIGO_EMPRESA", empresa);
    s.open();
    for (s.first(); !s.eof(); s.next()) {
        Signatario g;
        ecd::Signatory &a = g.dados;
        a.name = s.fieldByName(QStringLiteral("NOME")).asString();
        a.cpfCnpj = s.fieldByName(QStringLiteral("CPF_CNPJ")).asString().trimmed();
        a.qualification = s.fieldByName(QStringLiteral("QUALIFICACAO")).asString();
        a.code = s.fieldByName(QStringLiteral("COD_ASSIN")).asString().trimmed();
        a.crc = s.fieldByName(QStringLiteral("IND_CRC")).asString();
        a.email = s.fieldByName(QStringLiteral("EMAIL")).asString();
        a.phone = s.fieldByName(QStringLiteral("FONE")).asString();
        a.crcUf = s.fieldByName(QStringLiteral("UF_CRC")).asString().trimmed();
        a.crcSequence = s.fieldByName(QStringLiteral("NUM_SEQ_CRC")).asString();
        a.crcDate = data(s, QStringLiteral("DT_CRC"));
        // Only an exact "S" marks the legal representative; NULL and anything else count as no.
        // grava writes back "S" or "N".
        a.legalResponsible = s.fieldByName(QStringLiteral("IND_RESP_LEGAL")).asString() == QLatin1String("S");
        g.inicio = data(s, QStringLiteral("DATA_INICIO"));
        g.fim = data(s, QStringLiteral("DATA_FIM"));
        d.signatarios << g;
    }
    return d;
}

QString Dados::cnpj() const
{
    return soDigitos(cgc);
}

QStringList Dados::recusas() const
{
    // Each check adds its message and goes on, so the caller gets the full list in one pass. The
    // order matters too, because grava shows only the first one.
    QStringList r;
    if (!ecd::isValidCnpj(cnpj()))
        r << QStringLiteral("O CNPJ da empresa (%1) não confere com os dígitos verificadores.").arg(cgc);
    if (codigoUf(uf).isEmpty())
        r << QStringLiteral("A UF da empresa (%1) não está na tabela de UFs.").arg(uf);
    // The municipality may be left empty. When given it needs 7 digits starting with the state's
    // code: for SP, "3550308" passes and "3304557" does not. With an unknown UF the prefix is
    // empty and matches anything, so that mistake is reported once, by the check above.
    if (!codMun.isEmpty() &&
        (codMun.size() != 7 || soDigitos(codMun) != codMun || !codMun.startsWith(codigoUf(uf))))
        r << QStringLiteral("O código do município (%1) não é um código IBGE de 7 dígitos da UF %2.")
                 .arg(codMun, uf);
    // The number is demanded only when the indicator is 1: 11 digits, beginning for example with
    // "35" in SP. The next check covers the opposite case, a number typed while the indicator says
    // there is none.
    if (indNire == 1 && (nire.size() != 11 || soDigitos(nire) != nire || !nire.startsWith(codigoUf(uf))))
        r << QStringLiteral("O NIRE (%1) deve ter 11 dígitos, os dois primeiros os da UF %2.").arg(nire, uf);
    if (indNire == 0 && !nire.isEmpty())
        r << QStringLiteral("Sem NIRE indicado, o NIRE deve ficar vazio.");
    if (numOrd <= 0 || anoNumOrd < 1980 || anoNumOrd > 9999)
        r << QStringLiteral("Informe o número do livro (maior que zero) e o ano dele.");
    if (natLivr.trimmed().isEmpty() || natLivr.size() > 80)
        r << QStringLiteral("Informe a natureza do livro (até 80 caracteres).");
    if (!QStringList{"G", "R", "A", "B", "Z"}.contains(indEsc))
        r << QStringLiteral("A forma de escrituração (%1) deve ser G, R, A, B ou Z.").arg(indEsc);
    if (tipEcd < 0 || tipEcd > 2)
        r << QStringLiteral("O tipo da ECD deve ser 0, 1 ou 2.");
    // The SCP's CNPJ matters only for type 2. For the other types its content is not checked here,
    // and grava does not store it.
    if (tipEcd == 2 && !ecd::isValidCnpj(codScp))
        r << QStringLiteral("Uma ECD de SCP (tipo 2) precisa do CNPJ da SCP.");
    // An empty plan is accepted. The ok flag tells a text that is not a number from a real one,
    // and both that and a value outside 1 to 10 are refused.
    if (!codPlanRef.isEmpty()) {
        bool ok = false;
        const int plano = codPlanRef.toInt(&ok);
        if (!ok || plano < 1 || plano > 10)
            r << QStringLiteral("O plano referencial (%1) deve ser de 1 a 10.").arg(codPlanRef);
    }
    // Two separate conditions are gathered over the list: someone with code 900 and someone with
    // another code. The same person may meet both by appearing once under each code.
    bool contador = false, outro = false;
    QSet<QString> chaves;
    for (const Signatario &g : signatarios) {
        const ecd::Signatory &s = g.dados;
        // Messages name the signatory, or show the CPF or CNPJ while the name is still empty, so
        // that the row can be found.
        const QString quem = s.name.isEmpty() ? s.cpfCnpj : s.name;
        if (s.name.trimmed().isEmpty() || s.qualification.trimmed().isEmpty())
            r << QStringLiteral("Signatário %1: informe o nome e a qualificação.").arg(quem);
        // The length picks the check: 11 characters are tested as a CPF, any other length as a
        // CNPJ. The text must already be without punctuation, since it is not stripped here.
        if (!(s.cpfCnpj.size() == 11 ? ecd::isValidCpf(s.cpfCnpj) : ecd::isValidCnpj(s.cpfCnpj)))
            r << QStringLiteral("Signatário %1: o CPF ou CNPJ (%2) não confere com os dígitos verificadores.")
                     .arg(quem, s.cpfCnpj);
        if (s.code.size() != 3 || soDigitos(s.code) != s.code)
            r << QStringLiteral("Signatário %1: o código de qualificação (%2) deve ter 3 dígitos.")
                     .arg(quem, s.code);
        // The key is document plus code, so one person may sign under two codes but not twice
        // under the same one. The validity dates are not part of the key: two periods of the same
        // person and code count as a repetition.
        if (chaves.contains(s.cpfCnpj + s.code))
            r << QStringLiteral("Signatário %1: repetido com o mesmo código de qualificação.").arg(quem);
        chaves.insert(s.cpfCnpj + s.code);
        // Code 900 is the accountant, who needs the CRC and contact data and may not be the legal
        // representative. Any other code counts towards the second signatory that the final check
        // asks for.
        if (s.code == QLatin1String("900")) {
            contador = true;
            if (s.crc.isEmpty() || s.email.isEmpty() || s.phone.isEmpty() || s.crcUf.isEmpty())
                r << QStringLiteral("Signatário %1: o contador precisa do CRC, e-mail, telefone e UF do CRC.")
                         .arg(quem);
            if (s.legalResponsible)
                r << QStringLiteral("Signatário %1: o contador não pode ser o responsável legal.").arg(quem);
        } else {
            outro = true;
        }
        // Compared only when both dates are known, since an open end is allowed. A period that
        // starts and ends on the same day is accepted.
        if (g.inicio.isValid() && g.fim.isValid() && g.fim < g.inicio)
            r << QStringLiteral("Signatário %1: o fim da vigência é anterior ao início.").arg(quem);
    }
    if (!contador || !outro)
        r << QStringLiteral("A ECD precisa de um contador (código 900) e de ao menos outro signatário.");
    return r;
}

void Dados::grava(const QString &databaseName) const
{
    // Checked before the transaction opens, so refused data leave the stored ones untouched.
    if (const QStringList r = recusas(); !r.isEmpty())
        throw platform::Error(r.first());
    // The transaction belongs to this connection. The queries below are given the same
    // databaseName so that they run inside it; one pointed at another database would escape the
    // rollback.
    QSqlDatabase db = platform::db::Database::find(databaseName)->connection();
    if (!db.transaction())
        throw platform::Error(QStringLiteral("Não foi possível iniciar a gravação dos dados da ECD."));
    try {
        // The stored rows go first and the current ones are inserted afterwards, so a signatory
        // removed from the list disappears as well. Being in the same transaction, a failed insert
        // brings the old rows back.
        for (const char *apaga : {"EcdEmpresaApaga", "EcdSignatariosApaga"}) {
            Query q;
            q.setDatabaseName(databaseName);
            q.loadStatement(kPrefixo + QString::fromLatin1(apaga));
            bind(q, "CODIGO_EMPRESA", empresa);
            q.execSql();
        }
        Query e;
        e.setDatabaseName(databaseName);
        e.loadStatement(kPrefixo + QStringLiteral("EcdEmpresaGrava"));
        bind(e, "CODIGO_EMPRESA", empresa);
        bind(e, "IND_NIRE", indNire);
        bindTexto(e, "NIRE", nire);
        bindTexto(e, "COD_MUN", codMun);
        bindTexto(e, "INSCRICAO_MUNICIPAL", inscricaoMunicipal);
        bind(e, "NUM_ORD", numOrd);
        bind(e, "ANO_NUM_ORD", anoNumOrd);
        bindTexto(e, "NAT_LIVR", natLivr);
        bindTexto(e, "IND_ESC", indEsc);
        bind(e, "IND_GRANDE_PORTE", grandePorte);
        bind(e, "TIP_ECD", tipEcd);
        // The SCP code is kept only for type 2. A code left over after the type was changed is
        // stored as NULL.
        bindTexto(e, "COD_SCP", tipEcd == 2 ? codScp : QString());
        bind(e, "IND_CENTRALIZADA", centralizada);
        bindTexto(e, "COD_PLAN_REF", codPlanRef);
        bindData(e, "DT_ARQ", dtArq);
        bindData(e, "DT_ARQ_CONV", dtArqConv);
        e.execSql();
        Query s;
        s.setDatabaseName(databaseName);
        s.loadStatement(kPrefixo + QStringLiteral("EcdSignatarioGrava"));
        // Numbered from 1 in list order at each save, so the sequence has no gaps after a removal
        // and is not a lasting identity of a signatory.
        int sequencia = 0;
        // The same query is executed once per signatory, so each pass must set every parameter.
        // bindTexto clears the blank ones; skipping them would carry over the value of the
        // signatory before.
        for (const Signatario &g : signatarios) {
            const ecd::Signatory &a = g.dados;
            bind(s, "CODIGO_EMPRESA", empresa);
            bind(s, "SEQUENCIA", ++sequencia);
            bindTexto(s, "NOME", a.name);
            bindTexto(s, "CPF_CNPJ", a.cpfCnpj);
            bindTexto(s, "QUALIFICACAO", a.qualification);
            bindTexto(s, "COD_ASSIN", a.code);
            bindTexto(s, "IND_CRC", a.crc);
            bindTexto(s, "EMAIL", a.email);
            bindTexto(s, "FONE", a.phone);
            bindTexto(s, "UF_CRC", a.crcUf);
            bindTexto(s, "NUM_SEQ_CRC", a.crcSequence);
            bindData(s, "DT_CRC", a.crcDate);
            bind(s, "IND_RESP_LEGAL", a.legalResponsible ? QStringLiteral("S") : QStringLiteral("N"));
            bindData(s, "DATA_INICIO", g.inicio);
            bindData(s, "DATA_FIM", g.fim);
            s.execSql();
        }
        // A failed commit throws inside the try, so it is rolled back like any failed statement.
        if (!db.commit())
            throw platform::Error(QStringLiteral("Não foi possível gravar os dados da ECD."));
    } catch (...) {
        // Undoes the deletes along with the inserts, then passes the original error on unchanged.
        db.rollback();
        throw;
    }
}

ecd::Company Dados::empresaEcd(int ano) const
{
    // The period is the full calendar year. Registrations are cut down to letters and digits for
    // the file, while the stored texts keep their punctuation.
    ecd::Company c;
    c.periodStart = QDate(ano, 1, 1);
    c.periodEnd = QDate(ano, 12, 31);
    c.name = razaoSocial;
    c.cnpj = cnpj();
    c.uf = uf.toUpper();
    c.stateRegistration = soAlfanumericos(inscricaoEstadual);
    c.municipalityCode = codMun;
    c.municipalRegistration = soAlfanumericos(inscricaoMunicipal);
    c.nireIndicator = indNire;
    c.largeCompany = grandePorte;
    c.ecdType = tipEcd;
    c.scpCode = codScp;
    c.centralized = centralizada;
    c.referentialPlan = codPlanRef;
    c.bookkeepingKind = indEsc;
    return c;
}

ecd::Book Dados::livro(int ano) const
{
    ecd::Book b;
    b.number = numeroLivro(ano);
    b.nature = natLivr;
    // The NIRE goes into the book only when the indicator is 1, so a number kept beside another
    // indicator does not reach the file.
    b.nire = indNire == 1 ? nire : QString();
    b.registryFiling = dtArq;
    b.conversionFiling = dtArqConv;
    b.municipalityName = cidade;
    b.fiscalYearEnd = QDate(ano, 12, 31);
    return b;
}

std::vector<ecd::Signatory> Dados::signatariosEm(const QDate &dia) const
{
    // The filter is the date: a signatory whose validity does not cover the day is left out,
    // without an error. The order of the list is kept.
    std::vector<ecd::Signatory> list;
    for (const Signatario &g : signatarios)
        if (g.assinaEm(dia))
            list.push_back(g.dados);
    return list;
}

void Dados::preencheDe(const ecd::Fragment &f)
{
    // Fills the object in memory from last year's file; nothing is stored until grava is called.
    // The company's name, CNPJ, city and state stay as the database has them, and the state
    // registration is replaced only when the file brings one.
    const ecd::Company &c = f.company;
    if (!c.stateRegistration.isEmpty())
        inscricaoEstadual = c.stateRegistration;
    codMun = c.municipalityCode;
    inscricaoMunicipal = c.municipalRegistration;
    indNire = c.nireIndicator;
    grandePorte = c.largeCompany;
    tipEcd = c.ecdType;
    codScp = c.scpCode;
    centralizada = c.centralized;
    codPlanRef = c.referentialPlan;
    indEsc = c.bookkeepingKind;
    natLivr = f.book.nature;
    nire = f.book.nire;
    dtArq = f.book.registryFiling;
    dtArqConv = f.book.conversionFiling;
    // Proposes the next book: if the file holds book 7 of a period ending in 2023, the result is
    // number 8 for the year 2024.
    numOrd = f.book.number + 1;
    anoNumOrd = c.periodEnd.year() + 1;
    // The file's signatories replace the current list and come without validity dates, which grava
    // would store as NULL.
    signatarios.clear();
    for (const ecd::Signatory &s : f.signatories)
        signatarios << Signatario{s, {}, {}};
}

// --- Last year's file -------------------------------------------------------------------------

ecd::Fragment Anterior::comoFragmento() const
{
    // Only the lines are filled; company, book and signatories keep their defaults. verifica hands
    // the result to validatePrior as the side to compare with.
    ecd::Fragment f;
    f.lines = linhas;
    return f;
}

// Returns null when the code is not in the import. The pointer refers to an element of linhas, so
// it lasts only while this object lives and its list is unchanged.
const ecd::Line *Anterior::linha(const QString &codigo) const
{
    for (const ecd::Line &l : linhas)
        if (l.code == codigo)
            return &l;
    return nullptr;
}

std::optional<Anterior> leAnterior(double empresa, int ano, const QString &databaseName)
{
    // No rows means that the year was never imported, which is a normal answer and not an error.
    // The callers depend on the difference: without an import the prior column is calculated from
    // the database.
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(kPrefixo + QStringLiteral("EcdAnterior"));
    bind(q, "CODIGO_EMPRESA", empresa);
    bind(q, "ANO", ano);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    Anterior a;
    a.ano = ano;
    for (q.first(); !q.eof(); q.next()) {
        // Source, hash and import date are repeated on each row of an import, so reading them on
        // every pass just assigns the same values again.
        a.origem = q.fieldByName(QStringLiteral("ORIGEM")).asString();
        a.sha1 = q.fieldByName(QStringLiteral("SHA1")).asString();
        a.importacao = q.fieldByName(QStringLiteral("DATA_IMPORTACAO")).asDateTime();
        ecd::Line l;
        l.code = q.fieldByName(QStringLiteral("COD_AGL")).asString();
        l.level = q.fieldByName(QStringLiteral("NIVEL")).asInteger();
        l.description = q.fieldByName(QStringLiteral("DESCRICAO")).asString();
        l.totalizer = q.fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("T");
        l.parentCode = q.fieldByName(QStringLiteral("COD_AGL_SUP")).asString();
        l.order = q.fieldByName(QStringLiteral("NU_ORDEM")).asLargeInt();
        // The column holds the absolute value and IND_DC the side: 150000 with "C" becomes -150000
        // cents. gravaAnterior does the reverse split.
        const qint64 valor = q.fieldByName(QStringLiteral("VALOR")).asLargeInt();
        l.current =
            money(ecd::signedCents(valor, q.fieldByName(QStringLiteral("IND_DC")).asString().at(0)), l.code);
        a.linhas.push_back(l);
    }
    return a;
}

Importacao leArquivoAnterior(const QByteArray &bytes, const Dados &dados, int ano)
{
    // Only reads; storing is left to gravaAnterior. A file that is refused, has no J150 lines or
    // cannot be parsed comes back with the reason in recusa and without arquivo, so the caller
    // should look at recusa first. Errors other than ParseError still propagate.
    Importacao i;
    try {
        ecd::PriorFile lido = ecd::readPriorFile(bytes, dados.cnpj(), QDate(ano, 1, 1));
        if (lido.refusal) {
            i.recusa = *lido.refusal;
            return i;
        }
        if (lido.fragment.lines.empty()) {
            i.recusa = QStringLiteral("O arquivo não tem linhas J150 da DRE.");
            return i;
        }
        i.arquivo = std::move(lido.fragment);
    } catch (const ecd::ParseError &e) {
        i.recusa = e.message();
    }
    return i;
}

int gravaAnterior(double empresa, const ecd::Fragment &arquivo, const QByteArray &bytes,
                  const QString &databaseName)
{
    // The year comes from the file, not from the caller: the end of the book's fiscal year, or the
    // end of the company's period when that date is missing. It is also the return value, so the
    // caller learns which year was replaced.
    const int ano = arquivo.book.fiscalYearEnd.isValid() ? arquivo.book.fiscalYearEnd.year()
                                                         : arquivo.company.periodEnd.year();
    // Taken over the bytes as received, not over the parsed lines, so it identifies the exact file
    // that was imported.
    const QString sha1 =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QSqlDatabase db = platform::db::Database::find(databaseName)->connection();
    if (!db.transaction())
        throw platform::Error(QStringLiteral("Não foi possível iniciar a gravação da ECD anterior."));
    try {
        // An earlier import of the same company and year is removed first, so importing again
        // replaces it instead of adding a second set of lines. The transaction restores it if an
        // insert fails.
        Query apaga;
        apaga.setDatabaseName(databaseName);
        apaga.loadStatement(kPrefixo + QStringLiteral("EcdAnteriorApaga"));
        bind(apaga, "CODIGO_EMPRESA", empresa);
        bind(apaga, "ANO", ano);
        apaga.execSql();
        Query q;
        q.setDatabaseName(databaseName);
        q.loadStatement(kPrefixo + QStringLiteral("EcdAnteriorGrava"));
        for (const ecd::Line &l : arquivo.lines) {
            bind(q, "CODIGO_EMPRESA", empresa);
            bind(q, "ANO", ano);
            bind(q, "ORIGEM", arquivo.source);
            bind(q, "SHA1", sha1);
            bind(q, "COD_AGL", l.code);
            bind(q, "NIVEL", l.level);
            // A line without a description is stored under its code, so the column does not
            // receive an empty text.
            bind(q, "DESCRICAO", l.description.isEmpty() ? l.code : l.description);
            bind(q, "TIPO", l.totalizer ? QStringLiteral("T") : QStringLiteral("D"));
            bindTexto(q, "COD_AGL_SUP", l.parentCode);
            bind(q, "NU_ORDEM", l.order);
            // Stored without sign, with the side in IND_DC: -150000 cents becomes 150000 and "C".
            // A zero is stored as "D".
            bind(q, "VALOR", l.current.abs().cents());
            bind(q, "IND_DC", l.current.isNegative() ? QStringLiteral("C") : QStringLiteral("D"));
            q.execSql();
        }
        if (!db.commit())
            throw platform::Error(QStringLiteral("Não foi possível gravar a ECD anterior."));
    } catch (...) {
        db.rollback();
        throw;
    }
    return ano;
}

// --- The export -------------------------------------------------------------------------------

namespace {

// Sums of the accounts by aggregation code. A code without accounts is absent from the hashes, and
// value() then gives 0.
struct Somas
{
    QHash<QString, qint64> atual, anterior; // per detail code, signed cents
    QSet<QString> comMovimento;             // detail codes with an account moving in the year
};

Somas somas(const QList<DreAccount> &contas)
{
    Somas s;
    for (const DreAccount &a : contas) {
        // Synthetic accounts and those without a code add nothing. A code the model does not know
        // is still summed here; regrasDoBanco accounts for those separately.
        if (!a.analitica || a.codAgl.isEmpty())
            continue;
        s.atual[a.codAgl] += a.movAtual.cents();
        s.anterior[a.codAgl] += a.movAnterior.cents();
        // Movement is noted per account and not from the sum. Two accounts of one code with 500
        // and -500 cents sum to zero, yet the code counts as moved and its line is exported with
        // zero.
        if (!a.movAtual.isZero())
            s.comMovimento.insert(a.codAgl);
    }
    return s;
}

/// The J150 lines of `modelo`: a detail line when an account mapped to it moved in the year; a
/// total when a line under it is exported (the root always). The current value of a total sums its
/// exported children, the prior one all of them; a prior value comes from `anterior` by code.
std::vector<ecd::Line> linhasJ150(const DreModel &modelo, const Somas &s,
                                  const std::optional<Anterior> &anterior)
{
    std::vector<ecd::Line> out;
    struct Valor
    {
        bool exportada = false;
        qint64 atual = 0, anterior = 0;
    };
    // Walks the tree depth first and returns each subtree's values to its total. The code must
    // exist in the model, because the line found is used without a test.
    std::function<Valor(const QString &)> visita = [&](const QString &codigo) -> Valor {
        const DreModelLine *m = modelo.linha(codigo);
        Valor v;
        if (!m->total) {
            // Only the exported year decides. A detail line with a prior figure but no movement
            // this year is left out.
            v.exportada = s.comMovimento.contains(codigo);
            v.atual = s.atual.value(codigo);
            v.anterior = s.anterior.value(codigo);
        } else {
            for (const QString &filho : modelo.filhos(codigo)) {
                const Valor f = visita(filho);
                // The prior value is added before the test on purpose. With one child at -1000 now
                // and -800 before, and another unmoved now but -200 before, the total shows -1000
                // and -1000, although only the first child is written.
                v.anterior += f.anterior;
                if (f.exportada) {
                    v.exportada = true;
                    v.atual += f.atual;
                }
            }
            // The root has no parent code and is written even when nothing moved, so the statement
            // has at least its result line.
            v.exportada = v.exportada || m->codAglSup.isEmpty();
        }
        if (v.exportada) {
            ecd::Line l;
            l.order = m->ordem;
            l.code = codigo;
            l.totalizer = m->total;
            l.parentCode = m->codAglSup;
            l.description = m->descricao;
            l.group = m->grupo;
            l.current = money(v.atual, codigo);
            // The imported figure wins over the calculated one, line by line. A code that the
            // import does not have falls back to the database's sum.
            const ecd::Line *importada = anterior ? anterior->linha(codigo) : nullptr;
            l.prior = importada ? importada->current : money(v.anterior, codigo);
            out.push_back(l);
        }
        return v;
    };
    visita(modelo.raiz());
    // The walk adds a total after its children, so the list is not yet in the order of the file;
    // treeOrder arranges it.
    return ecd::treeOrder(std::move(out));
}

/// The line of the file holding J150 `codigo`; 0 when none.
int linhaDoCodigo(const ecd::RecordFile &file, const QString &codigo)
{
    // Field 2 of a J150 record is compared with the code, and the first match gives the line. With
    // 0, texto leaves the line number out.
    for (const ecd::Record &r : file.records)
        if (r.type == "J150" && r.text(2) == codigo)
            return r.line;
    return 0;
}

} // namespace

QString Exportacao::nomeArquivo() const
{
    return ecd::fragmentFileName(dados.cnpj(), ano, bloqueada());
}

ecd::Written Exportacao::mapeamento() const
{
    // The mapped accounts that moved in the year, each after its synthetic ancestors (parent first).
    QHash<QString, const DreAccount *> porClassificacao;
    // Indexes every account, synthetic ones included, so that ancestors can be found by
    // classification. The pointers refer to contas, which must not change while they are in use.
    for (const DreAccount &a : contas)
        porClassificacao.insert(a.classificacao, &a);
    std::vector<ecd::MappedAccount> list;
    QSet<QString> escritas;
    // Cuts the last level: "3.1.02" gives "3.1", and "3", having no dot, gives an empty string.
    const auto pai = [](const QString &c) {
        const qsizetype ponto = c.lastIndexOf(QLatin1Char('.'));
        return ponto < 0 ? QString() : c.left(ponto);
    };
    // Writes the parent before the account itself, calling itself upwards, and escritas keeps an
    // ancestor shared by several accounts from being written twice. The climb stops at the first
    // ancestor that is not in the list.
    std::function<void(const DreAccount &)> escreve = [&](const DreAccount &a) {
        if (escritas.contains(a.classificacao))
            return;
        const QString sup = pai(a.classificacao);
        if (const DreAccount *p = porClassificacao.value(sup))
            escreve(*p);
        ecd::MappedAccount m;
        m.changed = QDate(ano, 1, 1);
        m.synthetic = !a.analitica;
        // The level is the number of dots plus one: "3.1.02" is level 3.
        m.level = int(a.classificacao.count(QLatin1Char('.'))) + 1;
        m.code = a.classificacao;
        // A parent is named only when it was found among the accounts, so the file does not point
        // to an account it does not contain.
        m.parentCode = porClassificacao.contains(sup) ? sup : QString();
        m.name = a.descricao;
        m.aggregationCode = a.analitica ? a.codAgl : QString();
        list.push_back(m);
        escritas.insert(a.classificacao);
    };
    // Starts from the analytic accounts that moved this year and have a code the model accepts;
    // synthetic ones enter only as their ancestors. An account that moved only in the year before
    // is left out.
    for (const DreAccount &a : contas)
        if (a.analitica && !a.codAgl.isEmpty() && !a.movAtual.isZero() &&
            modelo.recusaCodigo(a.codAgl).isEmpty())
            escreve(a);
    return ecd::writeMapping(list);
}

namespace {

/// What an export reads: the company's data, every result account, last year's import.
Exportacao prepara(double empresa, const DreModel &modelo, int ano, const QString &databaseName)
{
    Exportacao e;
    e.ano = ano;
    e.modelo = modelo;
    e.dados = Dados::le(empresa, databaseName);
    // Checked before the accounts are read: without these data there is no book, company record or
    // list of signatories to write.
    if (!e.dados.cadastrados)
        throw platform::Error(
            QStringLiteral("A empresa %1 (%2) não tem os dados da ECD cadastrados (\"Dados da ECD\").")
                .arg(empresa)
                .arg(e.dados.razaoSocial));
    // The export covers the whole company, with every branch and cost object, whatever was chosen
    // on the form. The root is later compared with the company's total, which a partial selection
    // would not match.
    DreMapping::Parametros p;
    p.empresa = QString::number(empresa);
    p.ano = ano;
    p.todasFiliais = true;
    p.todosObjCusto = 1;
    e.contas = DreMapping::contas(p, databaseName);
    // The import used is that of the year before the one exported, since its current values are
    // this file's prior column.
    e.anterior = leAnterior(empresa, ano - 1, databaseName);
    Query q;
    q.setDatabaseName(databaseName);
    q.loadStatement(kPrefixo + QStringLiteral("EcdEncerramentoIntermediario"));
    // The closings are looked up under the company that empresaPlano returns for this one, which
    // need not be the same code.
    bind(q, "CODIGO_EMPRESA", DreMapping::empresaPlano(empresa, databaseName));
    bind(q, "INICIO", QDate(ano, 1, 1).toString(Qt::ISODate));
    bind(q, "FIM", QDate(ano, 12, 31).toString(Qt::ISODate));
    q.open();
    q.first();
    e.encerramentosNoAno = q.fieldByName(QStringLiteral("QUANTOS")).asInteger();
    // NULL when there was no closing, which gives an invalid date. regrasDoBanco uses it only when
    // the count is above zero.
    e.primeiroEncerramento = data(q, QStringLiteral("PRIMEIRA"));
    return e;
}

void verifica(Exportacao &e)
{
    // Needs arquivo.bytes already filled. With last year's import the file is checked against its
    // lines as well; without it, by the file rules alone.
    e.achados = e.anterior ? ecd::validatePrior(e.arquivo.bytes, e.anterior->comoFragmento())
                           : ecd::validateFile(e.arquivo.bytes);
    for (ecd::Finding &a : regrasDoBanco(e))
        e.achados.push_back(std::move(a));
    // Orders by severity and, being stable, keeps the order in which the rules reported within
    // each severity.
    std::stable_sort(e.achados.begin(), e.achados.end(),
                     [](const ecd::Finding &a, const ecd::Finding &b) { return a.severity < b.severity; });
}

} // namespace

Exportacao exporta(double empresa, const DreModel &modelo, int ano, const QString &databaseName)
{
    // The steps build on each other: the lines need the accounts and the import from prepara, the
    // bytes need the complete fragment, and verifica needs the bytes. Findings do not stop the
    // export; they come back with it in achados, and the caller decides.
    Exportacao e = prepara(empresa, modelo, ano, databaseName);
    ecd::Fragment &f = e.fragmento;
    f.company = e.dados.empresaEcd(ano);
    f.book = e.dados.livro(ano);
    f.statementStart = QDate(ano, 1, 1);
    f.statementEnd = QDate(ano, 12, 31);
    // The signatories are those valid on 31 December of the exported year, not on the day of the
    // export.
    f.signatories = e.dados.signatariosEm(f.statementEnd);
    f.lines = linhasJ150(modelo, somas(e.contas), e.anterior);
    // A fragment that cannot be written is an error of the whole export, rethrown as
    // platform::Error with the same message, so no Exportacao is returned.
    try {
        e.arquivo = ecd::writeFragment(f);
    } catch (const ecd::ExportError &err) {
        throw platform::Error(err.message());
    }
    verifica(e);
    return e;
}

Exportacao valida(const QByteArray &bytes, double empresa, const DreModel &modelo, int ano,
                  const QString &databaseName)
{
    // The database side is read as for an export, but the file is the one supplied. If it cannot
    // be parsed, fragmento stays empty and the bytes are still verified, so the user gets findings
    // instead of an error.
    Exportacao e = prepara(empresa, modelo, ano, databaseName);
    e.arquivo.bytes = bytes;
    try {
        e.fragmento = ecd::readFragment(bytes);
    } catch (const ecd::ParseError &) {
        // the file rules report it
    }
    verifica(e);
    return e;
}

std::vector<ecd::Finding> regrasDoBanco(const Exportacao &e)
{
    std::vector<ecd::Finding> out;
    // Works from the bytes and parses them again instead of using e.fragmento, so an exported file
    // and a supplied one are judged in the same way, by what they really contain.
    const ecd::RecordFile file = ecd::splitRecords(e.arquivo.bytes);
    std::optional<ecd::Fragment> lido;
    try {
        lido = ecd::readFragment(e.arquivo.bytes);
    } catch (const ecd::ParseError &) {
        // the file rules report it
    }

    // The mapping.
    qint64 semCodigoAtual = 0, semCodigoAnterior = 0, todasAtual = 0, todasAnterior = 0;
    // Looks at the mapping itself, independently of the file. An account that is synthetic, has no
    // code or has a code that is no detail line leaves the loop at that point, so the later checks
    // can rely on a valid detail line.
    for (const DreAccount &a : e.contas) {
        if (!a.analitica) {
            if (!a.codAgl.isEmpty())
                out.push_back(achado("MAP-SYNTHETIC", 0,
                                     QStringLiteral("A conta %1 (%2) é sintética e tem o código %3.")
                                         .arg(a.classificacao, a.descricao, a.codAgl),
                                     a.classificacao));
            continue;
        }
        // Totals of the analytic accounts, mapped or not. The coverage check and the root's check
        // below compare against them.
        todasAtual += a.movAtual.cents();
        todasAnterior += a.movAnterior.cents();
        // Movement in either year is enough to report an account without a code, because it would
        // be missing from one of the two columns. One at zero in both years is passed over.
        const bool movimento = !a.movAtual.isZero() || !a.movAnterior.isZero();
        if (a.codAgl.isEmpty()) {
            if (movimento) {
                semCodigoAtual += a.movAtual.cents();
                semCodigoAnterior += a.movAnterior.cents();
                out.push_back(
                    achado("MAP-UNMAPPED", 0,
                           QStringLiteral("A conta %1 (%2) tem movimento (%3: %4; %5: %6) e não tem código.")
                               .arg(a.classificacao, a.descricao)
                               .arg(e.ano)
                               .arg(valorTexto(a.movAtual.cents()))
                               .arg(e.ano - 1)
                               .arg(valorTexto(a.movAnterior.cents())),
                           a.classificacao));
            }
            continue;
        }
        const DreModelLine *linha = e.modelo.linha(a.codAgl);
        if (!linha || linha->total) {
            out.push_back(achado("MAP-NOT-DETAIL", 0,
                                 QStringLiteral("A conta %1 (%2) tem o código %3, que %4.")
                                     .arg(a.classificacao, a.descricao, a.codAgl,
                                          linha ? QStringLiteral("é um total do modelo")
                                                : QStringLiteral("não está no modelo")),
                                 a.classificacao));
            continue;
        }
        if (!a.confirmado)
            out.push_back(
                achado("MAP-UNCONFIRMED", 0,
                       QStringLiteral("O código %1 da conta %2 (%3) foi preenchido e não foi confirmado.")
                           .arg(a.codAgl, a.classificacao, a.descricao),
                       a.classificacao));
        // True when the balance is on the side opposite to the line's: a credit (negative) in an
        // expense line of group D, a debit (positive) in any other. An expense account at -5000
        // cents is reported; a zero never is.
        const bool natureza = linha->grupo == u'D' ? a.movAtual.isNegative() : a.movAtual.isPositive();
        if (natureza)
            out.push_back(
                achado("MAP-SIDE", linhaDoCodigo(file, a.codAgl),
                       QStringLiteral("A conta %1 (%2) tem saldo %3 numa linha de %4 (%5).")
                           .arg(a.classificacao, a.descricao, valorTexto(a.movAtual.cents()),
                                linha->grupo == u'D' ? QStringLiteral("despesa") : QStringLiteral("receita"),
                                a.codAgl),
                       a.classificacao));
    }
    // Coverage: the mapped and the unmapped accounts sum to all of them (an internal invariant).
    const Somas s = somas(e.contas);
    // Splits the accounts in three groups that must add up to the total: with 1000 in all, for
    // instance 700 on detail lines, 200 without a code and 100 under codes the model refuses. Each
    // year is checked on its own.
    qint64 mapeadasAtual = 0, mapeadasAnterior = 0;
    for (const DreModelLine &l : e.modelo.detalhes()) {
        mapeadasAtual += s.atual.value(l.codAgl);
        mapeadasAnterior += s.anterior.value(l.codAgl);
    }
    qint64 foraDoModeloAtual = 0, foraDoModeloAnterior = 0;
    for (const DreAccount &a : e.contas)
        if (a.analitica && !a.codAgl.isEmpty() && !e.modelo.recusaCodigo(a.codAgl).isEmpty()) {
            foraDoModeloAtual += a.movAtual.cents();
            foraDoModeloAnterior += a.movAnterior.cents();
        }
    if (mapeadasAtual + semCodigoAtual + foraDoModeloAtual != todasAtual ||
        mapeadasAnterior + semCodigoAnterior + foraDoModeloAnterior != todasAnterior)
        out.push_back(
            achado("MAP-COVERAGE", 0,
                   QStringLiteral("As contas mapeadas e as sem código não somam o total das contas de "
                                  "resultado.")));

    // A closing inside the year has already zeroed the result accounts, so the movement read for
    // the year may not tell the whole story. It is a warning and does not change the figures.
    if (e.encerramentosNoAno > 0)
        out.push_back(achado(
            "LOC-ENC-INTERMED", 0,
            QStringLiteral("Há %1 lançamento(s) de encerramento dentro do exercício (o primeiro em %2): "
                           "as contas de resultado foram zeradas antes de %3 e a ECD precisaria de "
                           "um J005 por período de encerramento.")
                .arg(e.encerramentosNoAno)
                .arg(e.primeiroEncerramento.toString(QStringLiteral("dd/MM/yyyy")),
                     QDate(e.ano, 12, 31).toString(QStringLiteral("dd/MM/yyyy")))));
    // What follows compares lines of the file, so it needs one that could be parsed. The findings
    // on the mapping are returned either way.
    if (!lido)
        return out;
    // Each detail line against its accounts, the root against every result account.
    for (const ecd::Line &l : lido->lines) {
        const int n = linhaDoCodigo(file, l.code);
        if (!l.totalizer) {
            if (!s.comMovimento.contains(l.code))
                out.push_back(achado("M-I052", n,
                                     QStringLiteral("A linha %1 não tem conta mapeada com movimento em %2.")
                                         .arg(l.code)
                                         .arg(e.ano)));
            // Exact to the cent. A code without accounts sums to 0, so a line with a value and no
            // account behind it is reported here as well as by the check above.
            if (l.current.cents() != s.atual.value(l.code))
                out.push_back(achado(
                    "V-FIN", n,
                    QStringLiteral("A linha %1 tem %2 e as suas contas somam %3 antes do "
                                   "encerramento.")
                        .arg(l.code, valorTexto(l.current.cents()), valorTexto(s.atual.value(l.code)))));
        }
        // The root is compared with every analytic account, including those without a code. If
        // they total -1000 and one of them, at 200, has no code, the root holds -1200 and this
        // finding appears beside MAP-UNMAPPED.
        if (l.parentCode.isEmpty() && l.current.cents() != todasAtual)
            out.push_back(
                achado("J-ROOT", n,
                       QStringLiteral("A raiz %1 tem %2 e as contas de resultado da empresa somam %3.")
                           .arg(l.code, valorTexto(l.current.cents()), valorTexto(todasAtual))));
    }
    // The prior column without last year's file: the database's figures under this mapping.
    if (!e.anterior) {
        out.push_back(
            achado("LOC-INI-NO-PRIOR-ECD", 0,
                   QStringLiteral("A coluna do ano anterior foi calculada do banco de dados: importe a "
                                  "ECD de %1 para comparar com o arquivo transmitido.")
                       .arg(e.ano - 1)));
        // Builds the lines again without an import, so that each prior value is the database's sum
        // under the present mapping.
        const std::vector<ecd::Line> calculadas = linhasJ150(e.modelo, s, std::nullopt);
        QHash<QString, qint64> esperado;
        for (const ecd::Line &l : calculadas)
            esperado.insert(l.code, l.prior ? l.prior->cents() : 0);
        // A line without a prior value, or with a code the calculation did not export, is passed
        // over here.
        for (const ecd::Line &l : lido->lines)
            if (l.prior && esperado.contains(l.code) && l.prior->cents() != esperado.value(l.code))
                out.push_back(achado(
                    "V-INI-DB", linhaDoCodigo(file, l.code),
                    QStringLiteral("O valor inicial da linha %1 (%2) difere do banco de dados (%3).")
                        .arg(l.code, valorTexto(l.prior->cents()), valorTexto(esperado.value(l.code)))));
    }
    return out;
}

std::vector<ecd::Finding> regraDaImpressao(const Exportacao &e, const DreLegalResult &dre)
{
    // Compares with e.fragmento and not with the bytes, so the export must have its fragment
    // filled. The printed statement is expected to be of the same year.
    std::vector<ecd::Finding> out;
    const ecd::RecordFile file = ecd::splitRecords(e.arquivo.bytes);
    // What the statement prints of each code; a line it leaves out (zero in both years) prints zero.
    QHash<QString, const DreLegalLine *> impressas;
    // Lines without a code and the one for unclassified accounts have no counterpart in the file
    // and are kept out of the comparison.
    for (const DreLegalLine &l : dre.linhas)
        if (!l.codAgl.isEmpty() && !l.naoClassificadas)
            impressas.insert(l.codAgl, &l);
    QSet<QString> noArquivo;
    const auto compara = [&](const QString &codigo, const QString &descricao, qint64 impressoAtual,
                             qint64 impressoAnterior, qint64 arquivoAtual, qint64 arquivoAnterior) {
        // Both columns are tested, the current year first, and each difference gives its own
        // finding, so one line may be reported twice.
        for (const bool anterior : {false, true}) {
            const qint64 impresso = anterior ? impressoAnterior : impressoAtual;
            const qint64 arquivo = anterior ? arquivoAnterior : arquivoAtual;
            if (impresso != arquivo)
                out.push_back(achado(
                    "V-PRINT", linhaDoCodigo(file, codigo),
                    QStringLiteral("A linha %1 (%2) da DRE impressa mostra %3 em %4; o arquivo tem %5.")
                        .arg(codigo, descricao, valorTexto(impresso))
                        .arg(anterior ? dre.ano - 1 : dre.ano)
                        .arg(valorTexto(arquivo))));
        }
    };
    // First pass, from the file to the print: a code the print does not show counts as zero in
    // both years, so it is reported only if the file has a value.
    for (const ecd::Line &l : e.fragmento.lines) {
        noArquivo.insert(l.code);
        const DreLegalLine *p = impressas.value(l.code);
        compara(l.code, l.description, p ? p->atual.cents() : 0, p ? p->anterior.cents() : 0,
                l.current.cents(), l.prior ? l.prior->cents() : 0);
    }
    // Second pass, from the print to the file, for codes the file does not have. They are compared
    // with zero, so a printed line at zero in both years adds nothing.
    for (const DreLegalLine &l : dre.linhas)
        if (!l.codAgl.isEmpty() && !l.naoClassificadas && !noArquivo.contains(l.codAgl))
            compara(l.codAgl, l.descricao, l.atual.cents(), l.anterior.cents(), 0, 0);
    return out;
}

const std::vector<ecd::Rule> &regras()
{
    // Built once, on the first call: the rules of the ecd namespace followed by those raised in
    // this namespace. achado takes the first entry with a given id, so a new id must not repeat
    // one already in the list.
    static const std::vector<ecd::Rule> all = [] {
        std::vector<ecd::Rule> r = ecd::rules();
        const ecd::Severity E = ecd::Severity::Error, W = ecd::Severity::Warning;
        r.insert(r.end(), {
                              {"M-I052", "REGRA_OBRIGATORIO_I052", E},
                              {"V-FIN", "REGRA_VALIDA_SALDO_COM_DRE", E},
                              {"J-ROOT", "", E},
                              {"MAP-UNMAPPED", "", E},
                              {"MAP-UNCONFIRMED", "", W},
                              {"MAP-NOT-DETAIL", "REGRA_AGLUTINACAO_EM_SINTETICA", E},
                              {"MAP-SYNTHETIC", "REGRA_EXISTE_I052_CTA_SINTETICA", E},
                              {"MAP-SIDE", "", W},
                              {"MAP-COVERAGE", "", E},
                              {"V-INI-DB", "", W},
                              {"LOC-INI-NO-PRIOR-ECD", "", W},
                              {"LOC-ENC-INTERMED", "", W},
                              {"V-PRINT", "", E},
                          });
        return r;
    }();
    return all;
}

QByteArray json(const std::vector<ecd::Finding> &achados)
{
    // The keys are what a reader of the JSON depends on. The account a finding refers to has no
    // key of its own and appears only within the message.
    QJsonArray list;
    for (const ecd::Finding &a : achados)
        list.append(QJsonObject{{QStringLiteral("regra"), a.id},
                                {QStringLiteral("regra_validador"), a.validatorRule},
                                {QStringLiteral("severidade"), ecd::severityName(a.severity)},
                                {QStringLiteral("linha"), a.line},
                                {QStringLiteral("mensagem"), a.message}});
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

QString texto(const ecd::Finding &a)
{
    QString s = ecd::severityName(a.severity) + QLatin1Char(' ') + a.id;
    if (a.line > 0)
        s += QStringLiteral(" linha %1").arg(a.line);
    return s + QStringLiteral(": ") + a.message;
}

} // namespace DreEcd
