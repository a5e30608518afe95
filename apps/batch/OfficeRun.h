#pragma once

#include "apps/batch/BatchOptions.h"

class QTextStream;

/// Many companies in one run of the batch front end: one statement per company (its PDF, and its
/// workbook when asked) in the output folder, and the index of the run (indice.xlsx and
/// indice.pdf). A refused company is listed with its message and the others go on; a fault of the
/// run itself (the server, the files) ends it, with the index written for the companies done so
/// far. With --jobs above 1 the companies are shared among worker processes of this same program,
/// each with its own database session; the files are the same as with one.
class OfficeRun
{
public:
    /// Exit statuses (those of DreBatch where they mean the same).
    enum Status {
        AllWritten = 0,   ///< every company's files were written
        RunFailed = 1,    ///< the run stopped on a fault: the server, the database or the files
        BadArguments = 2, ///< the folders or the index cannot be used; nothing was run
        SomeRefused = 3,  ///< the run went to its end, but some companies were refused
        Unreconciled = 4, ///< every company written, but with --conciliacao the remainder of some is not "Resultado"
    };
    static int run(const BatchOptions &o, QTextStream &out, QTextStream &err);
};
