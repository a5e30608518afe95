/*
 * Translates company codes and results to and from single text lines, so that two processes can
 * exchange them over pipes. Each writer here has a matching reader, and the two must change
 * together. The presence of the "fault" key separates the two shapes of answer: a fault carries
 * its text and the lost flag, a result carries the index fields.
 */
#include "apps/batch/OfficeProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace OfficeProtocol {

namespace {

using Outcome = OfficeCompany::Outcome;

const char *name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Written:
        return "written";
    case Outcome::Unreconciled:
        return "unreconciled";
    case Outcome::Refused:
        return "refused";
    case Outcome::Fault:
        break;
    }
    return "fault";
}

// Compares against name() itself, so both directions share one set of spellings. An unknown or
// missing text counts as a fault, not as a success.
Outcome outcomeNamed(const QString &text)
{
    for (Outcome o : {Outcome::Written, Outcome::Unreconciled, Outcome::Refused})
        if (text == QLatin1String(name(o)))
            return o;
    return Outcome::Fault;
}

} // namespace

QByteArray request(int code)
{
    return QByteArray::number(code) + '\n';
}

int requested(const QByteArray &line)
{
    // toInt() yields 0 for empty or non-numeric text, so a malformed request ends the worker just
    // as the end of the input does, and 0 cannot serve as a company code.
    return line.trimmed().toInt();
}

QByteArray answer(const Answer &a)
{
    const OfficeCompany &c = a.company;
    QJsonObject o{{QStringLiteral("code"), c.code}};
    if (c.outcome == Outcome::Fault) {
        o.insert(QStringLiteral("fault"), c.status);
        o.insert(QStringLiteral("lost"), a.lost);
    } else {
        o.insert(QStringLiteral("name"), c.name);
        o.insert(QStringLiteral("cnpj"), c.cnpj);
        o.insert(QStringLiteral("outcome"), QLatin1String(name(c.outcome)));
        o.insert(QStringLiteral("status"), c.status);
        // Cents as text: a double would not hold every amount.
        o.insert(QStringLiteral("atual"), QString::number(c.atual.cents()));
        o.insert(QStringLiteral("anterior"), QString::number(c.anterior.cents()));
        o.insert(QStringLiteral("lines"), c.lines);
        o.insert(QStringLiteral("pdf"), c.pdf);
        o.insert(QStringLiteral("xlsx"), c.xlsx);
    }
    // Compact JSON escapes line breaks inside strings, so the final one is the only one and marks
    // the end of the answer.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

Answer read(const QByteArray &line)
{
    // Text that is not JSON gives an empty object; the missing outcome then reads as a fault with
    // an empty status.
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    Answer a;
    OfficeCompany &c = a.company;
    c.code = o.value(QStringLiteral("code")).toInt();
    if (o.contains(QStringLiteral("fault"))) {
        c.outcome = Outcome::Fault;
        c.status = o.value(QStringLiteral("fault")).toString();
        a.lost = o.value(QStringLiteral("lost")).toBool();
        return a;
    }
    c.name = o.value(QStringLiteral("name")).toString();
    c.cnpj = o.value(QStringLiteral("cnpj")).toString();
    c.outcome = outcomeNamed(o.value(QStringLiteral("outcome")).toString());
    c.status = o.value(QStringLiteral("status")).toString();
    // An amount of 1234.56 travels as "123456". Text that is not a number reads as 0 cents, and
    // cents that Money does not accept become a default Money.
    const auto amount = [&](const char *key) {
        return platform::money::Money::fromCents(o.value(QLatin1String(key)).toString().toLongLong())
            .value_or(platform::money::Money());
    };
    c.atual = amount("atual");
    c.anterior = amount("anterior");
    c.lines = o.value(QStringLiteral("lines")).toInt();
    c.pdf = o.value(QStringLiteral("pdf")).toString();
    c.xlsx = o.value(QStringLiteral("xlsx")).toString();
    return a;
}

} // namespace OfficeProtocol
