#pragma once

#include "apps/batch/BatchOptions.h"

#include <QString>

#include <memory>

class IncomeStatement;
#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;
class QTextStream;
struct DreLegalResult;
struct IncomeStatementChoices;

/// The batch's options of "DRE – Forma da Lei" and of the mapping: --dre-legal, --modelo,
/// --acoes, --mapeamento-csv and --importa-mapeamento, kept apart from the statement's own.
namespace DreLegalBatch {

/// The options, in the order of --help.
QList<QCommandLineOption> options();
/// Whether the user may report on `company` (the company list of the session).
bool permitida(int company);
/// Whether the run only writes or reads the mapping: no statement, no --out, no --year.
bool mappingOnly(const QCommandLineParser &parser);
/// Reads the options into `o`; the message of a malformed or misplaced one, else empty.
QString readOptions(const QCommandLineParser &parser, BatchOptions &o);

/// --mapeamento-csv or --importa-mapeamento for o.company, in the open session. Returns the exit
/// status (0 written; 1 a file that cannot be read or written; 3 a refused company or rows).
int runMapping(const BatchOptions &o, QTextStream &out, QTextStream &err);

/// The DRE of the chosen company in the statement's stead: runs `statement` with the closing left
/// out and reads the accounts. Throws as IncomeStatement::run does.
std::unique_ptr<DreLegalResult> run(const BatchOptions &o, IncomeStatement &statement,
                                    const IncomeStatementChoices &choices);
/// What a run tells besides its files: the accounts with movement and no code; empty when none.
QString aviso(const DreLegalResult &result);
/// The tie to the statement's "Resultado" when it fails; empty when it ties.
QString divergencia(const DreLegalResult &result);

} // namespace DreLegalBatch
