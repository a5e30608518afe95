#pragma once

#include <QStringList>

class QTextStream;

/// korva-dre-batch: runs the annual income statement's action without a window and writes the
/// pages the preview would show to a PDF file (--out), the statement as a workbook (--xlsx), or both. A
/// refused choice prints the form's message on the error stream; so does any other error. Exit status 0 on
/// success, 1 on an error of the run, 2 on bad arguments.
class DreBatch
{
public:
    static int run(const QStringList &arguments, QTextStream &out, QTextStream &err);
};
