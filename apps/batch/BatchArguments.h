#pragma once

#include "apps/batch/BatchOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

/// What a command line of korva-dre-batch comes to, without running anything: the options of a
/// run, or an answer given at once (--help, --version, a refusal) with its exit status.
struct BatchArguments
{
    std::optional<BatchOptions> options; ///< set: the run goes on with them
    QString out;                         ///< what standard output shows: --help, --version
    QString err;    ///< the refusal and the usage line, its values not yet cut (BatchOptions::bounded)
    int status = 0; ///< the exit status, when there are no options

    /// Reads `arguments` (the program's name first), as the option table declares them.
    static BatchArguments parse(const QStringList &arguments);
    /// Every option the table declares, by its long name, the hidden ones too.
    static QStringList optionNames();
};
