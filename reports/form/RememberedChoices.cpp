/*
 * Stores and reads back the form's choices in the user's settings, one group per user and company.
 * from() takes the values out of a run's choices, save() writes them under the group, load()
 * rebuilds them from it and forget() deletes it. All three settings operations build the path with
 * group(), so a change there makes earlier entries unreachable.
 */
#include "reports/form/RememberedChoices.h"

#include "reports/core/IncomeStatementChoices.h"

#include <QSettings>
#include <QUrl>

namespace {

// QSettings cannot be copied; returning it by value works because the object is constructed
// directly in the caller's variable (C++17).
QSettings settings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("korva"), QStringLiteral("RelDemonstrativoResultadoAnual"));
}

/// A user name and a company code become one group name each: a separator or any other mark of
/// theirs stays inside its own part.
QString group(const QString &usuario, const QString &empresaAtual)
{
    const auto part = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text.trimmed()));
    };
    // Both parts must go in through one arg() call: an encoded slash is "%2F", and a second
    // chained arg() would take its "%2" for the placeholder. The user is upper-cased, so "ana" and
    // "ANA" share a group; the company code is not.
    return QStringLiteral("escolhas/%1/%2").arg(part(usuario.toUpper()), part(empresaAtual));
}

// Drops blank entries and trims the others; order and duplicates are kept.
QStringList filled(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            kept << line.trimmed();
    return kept;
}

} // namespace

RememberedChoices RememberedChoices::from(const IncomeStatementChoices &choices, int ano)
{
    RememberedChoices r;
    r.empresa = choices.empresa.codigoTexto.trimmed();
    r.filiais = filled(choices.filiais);
    r.objetos = filled(choices.objetos());
    r.ano = ano;
    r.listarSemSaldo = choices.listarSemSaldo;
    r.desconsiderarEncerramento = choices.desconsiderarEncerramento;
    r.somenteResultado = choices.somenteResultado;
    r.imprimirCapa = choices.imprimirCapa;
    r.objetosFilhos = choices.objetosFilhos;
    return r;
}

std::optional<RememberedChoices> RememberedChoices::load(const QString &usuario, const QString &empresaAtual)
{
    QSettings s = settings();
    s.beginGroup(group(usuario, empresaAtual));
    // "empresa" marks a saved group: save() always writes it, so its absence means nothing was
    // kept.
    if (!s.contains(QStringLiteral("empresa")))
        return std::nullopt;
    RememberedChoices r;
    r.empresa = s.value(QStringLiteral("empresa")).toString();
    r.filiais = s.value(QStringLiteral("filiais")).toStringList();
    r.objetos = s.value(QStringLiteral("objetos")).toStringList();
    r.ano = s.value(QStringLiteral("ano")).toInt();
    // The defaults given here and below repeat the struct's initial values, for a group that lacks
    // the key; keep the two in step.
    r.listarSemSaldo = s.value(QStringLiteral("listarSemSaldo"), true).toBool();
    r.desconsiderarEncerramento = s.value(QStringLiteral("desconsiderarEncerramento"), false).toBool();
    r.somenteResultado = s.value(QStringLiteral("somenteResultado"), false).toBool();
    r.imprimirCapa = s.value(QStringLiteral("imprimirCapa"), false).toBool();
    r.objetosFilhos = s.value(QStringLiteral("objetosFilhos"), true).toBool();
    return r;
}

// Writes every field, so nothing of an earlier save for the same user and company survives.
void RememberedChoices::save(const QString &usuario, const QString &empresaAtual) const
{
    QSettings s = settings();
    s.beginGroup(group(usuario, empresaAtual));
    s.setValue(QStringLiteral("empresa"), empresa);
    s.setValue(QStringLiteral("filiais"), filiais);
    s.setValue(QStringLiteral("objetos"), objetos);
    s.setValue(QStringLiteral("ano"), ano);
    s.setValue(QStringLiteral("listarSemSaldo"), listarSemSaldo);
    s.setValue(QStringLiteral("desconsiderarEncerramento"), desconsiderarEncerramento);
    s.setValue(QStringLiteral("somenteResultado"), somenteResultado);
    s.setValue(QStringLiteral("imprimirCapa"), imprimirCapa);
    s.setValue(QStringLiteral("objetosFilhos"), objetosFilhos);
}

void RememberedChoices::forget(const QString &usuario, const QString &empresaAtual)
{
    QSettings s = settings();
    // Removing a group's path deletes all the keys below it. No group is open here, so the full
    // path is needed.
    s.remove(group(usuario, empresaAtual));
}
