#pragma once

#include <QStringList>

class QTextStream;

/// korva-dre-batch: runs the annual income statement's action without a window, with the form's
/// defaults, and writes the pages the preview would show to a PDF file (--out), the statement as a
/// workbook (--xlsx), or both. Every failure prints one message on the error stream and writes
/// neither file.
class DreBatch
{
public:
    /// Exit statuses.
    enum Status {
        Written = 0,      ///< the PDF was written
        RunError = 1,     ///< the server, the database files or the output failed
        BadArguments = 2, ///< missing or malformed arguments: the message and a usage line
        Refused = 3,      ///< a choice the form refuses (company, branch, cost object, year): its message
        Unreconciled = 4, ///< with --conciliacao, written, but the remainder is not "Resultado"
    };
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
