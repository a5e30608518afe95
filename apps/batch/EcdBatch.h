#pragma once

#include "apps/batch/BatchOptions.h"

#include <QCommandLineOption>
#include <QList>

class QCommandLineParser;
class QTextStream;
struct DreLegalResult;

/// The batch's options of the ECD fragment: --ecd, --ecd-i052, --validacao-json, --rascunho and
/// --ecd-anterior, kept apart from the statement's own.
namespace EcdBatch {

/// An export blocked by an error of the validation: nothing of the fragment written.
constexpr int Blocked = 5;

/// The options, in the order of --help.
QList<QCommandLineOption> options();
/// Whether the run only imports last year's file: --ecd-anterior without --dre-legal (no --out).
bool importOnly(const QCommandLineParser &parser);
/// Whether the run writes no PDF of its own: an ECD option with --dre-legal and no --out is enough.
bool withoutPdf(const QCommandLineParser &parser);
/// Reads the options into `o`; the message of a malformed or misplaced one, else empty.
QString readOptions(const QCommandLineParser &parser, BatchOptions &o);
/// Whether the run exports or validates the fragment after the DRE.
bool wanted(const BatchOptions &o);

/// --ecd-anterior for o.company and the year of o.year: read, checked and stored. Returns the
/// exit status (0 stored; 1 a file that cannot be read; 3 a refused file or company).
int runImport(const BatchOptions &o, QTextStream &out, QTextStream &err);
/// After the DRE: the import (when asked), then the fragment of `dre`'s company, model and year
/// validated; the findings on `err` (and as JSON), the files put in place together unless an
/// error blocks them (without --rascunho). Returns the exit status (0, 1, 3 or Blocked).
int run(const BatchOptions &o, const DreLegalResult &dre, QTextStream &out, QTextStream &err);

} // namespace EcdBatch
