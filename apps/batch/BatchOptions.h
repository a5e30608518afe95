#pragma once

#include "reports/core/IncomeStatementAnalysis.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

/// What the batch front end was asked, as parsed from its command line.
struct BatchOptions
{
    QString server;
    QString folder;
    QString user;
    int company = 0;
    QString year;
    bool branchesGiven = false;
    QStringList branches;
    QStringList costObjects;
    bool semSaldo = true; // as the form: "Listar Contas Sem Saldo" checked
    bool desconsideraEncerramento = false;
    bool somenteResultado = false;
    bool capa = false;
    bool semFilhos = false;
    QString out;
    QString xlsx;
    bool analise = false;     ///< --analise: the analysis instead of the statement
    bool baseAvGiven = false; ///< --base-av given: its line must exist
    QString baseAv = IncomeStatementAnalysis::defaultBase; ///< the vertical analysis' base line
    QString razao; ///< --razao: the line whose posting items are written instead of the statement
    bool conciliacao = false; ///< --conciliacao: "Conciliação do resultado" after the "Resultado" line

    // "DRE – Forma da Lei" and its mapping (DreLegalBatch)
    bool dreLegal = false;                  ///< --dre-legal: the DRE instead of the statement
    QString modelo = QStringLiteral("pratica"); ///< --modelo: pratica or lei
    std::optional<qint64> acoes;            ///< --acoes: shares or quotas for the per-share line
    QString mapeamentoCsv;                  ///< --mapeamento-csv: the mapping written as CSV
    QString importaMapeamento;              ///< --importa-mapeamento: the mapping read from CSV

    // The ECD fragment (EcdBatch)
    QString ecd;            ///< --ecd: the J150 fragment
    QString ecdI052;        ///< --ecd-i052: the I050/I052 lines of the mapping
    QString validacaoJson;  ///< --validacao-json: the findings as JSON
    bool rascunho = false;  ///< --rascunho: written despite errors, "_RASCUNHO" in the name
    QString ecdAnterior;    ///< --ecd-anterior: last year's ECD, imported first
    QString validaEcd;      ///< --valida-ecd: a fragment written before, validated

    // Many companies in one run
    QList<int> companies;      ///< --companies, as given
    bool allCompanies = false; ///< --all-companies
    QString outDir;            ///< receives one PDF per company and the index
    QString xlsxDir;           ///< receives one workbook per company (may be outDir)
    bool replace = false;      ///< files of earlier runs may be replaced
    int jobs = 1;              ///< companies run at the same time, each in its own session
    bool worker = false;       ///< a worker of a parallel run: companies from standard input

    bool manyCompanies() const { return allCompanies || !companies.isEmpty(); }

    /// The command line's words, as typed: what a message may repeat.
    QStringList typed;

    /// The most characters of a typed value a message repeats.
    static constexpr qsizetype kEchoed = 60;
    /// `value` as a message repeats it: a longer one cut, ending in "…" (never inside a character
    /// outside the basic plane).
    static QString echo(const QString &value)
    {
        if (value.size() <= kEchoed)
            return value;
        const qsizetype cut = value.at(kEchoed - 1).isHighSurrogate() ? kEchoed - 1 : kEchoed;
        return value.left(cut) + QChar(0x2026);
    }
    /// `message` with every long value the user typed (a word of the command line, the value of
    /// "--option=value", an item of a list) cut as echo() cuts it. Files and folders stay whole:
    /// the message must name them.
    QString bounded(QString message) const
    {
        static const QStringList paths{QStringLiteral("--db"), QStringLiteral("--out"), QStringLiteral("--xlsx"),
                                       QStringLiteral("--out-dir"), QStringLiteral("--xlsx-dir")};
        QStringList values;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            const QString &word = typed.at(i);
            if (paths.contains(word)) {
                ++i;
                continue;
            }
            if (paths.contains(word.section(QLatin1Char('='), 0, 0)))
                continue;
            values << word << word.trimmed() << word.section(QLatin1Char('='), 1);
            if (word.startsWith(QLatin1String("--"))) // an unknown option is repeated without them
                values << word.mid(2) << word.mid(2).section(QLatin1Char('='), 0, 0);
            for (const QString &item : word.split(QLatin1Char(',')))
                values << item << item.trimmed();
        }
        std::sort(values.begin(), values.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &value : values)
            if (value.size() > kEchoed && message.contains(value))
                message.replace(value, echo(value));
        return message;
    }
};
