#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct IncomeStatementChoices;

/// The form's last choices that ran, kept per user and per the company the form opened on, in
/// the user's settings (organisation "korva", application "RelDemonstrativoResultadoAnual"):
/// codes, a year and options, nothing secret.
struct RememberedChoices
{
    QString empresa; ///< the chosen company's code
    QStringList filiais;
    QStringList objetos;
    int ano = 0;
    bool listarSemSaldo = true;
    bool desconsiderarEncerramento = false;
    bool somenteResultado = false;
    bool imprimirCapa = false;
    bool objetosFilhos = true;

    /// What a run that was accepted with `choices`, for `ano`, leaves to remember.
    static RememberedChoices from(const IncomeStatementChoices &choices, int ano);

    /// The choices kept for `usuario` on `empresaAtual`, or nothing.
    static std::optional<RememberedChoices> load(const QString &usuario, const QString &empresaAtual);
    void save(const QString &usuario, const QString &empresaAtual) const;
    static void forget(const QString &usuario, const QString &empresaAtual);
};
