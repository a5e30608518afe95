#pragma once

#include <QElapsedTimer>
#include <QString>

class QTextStream;
struct OfficeCompany;

/// A many-companies run's progress on standard error: one line kept up to date on a terminal, one
/// line per company elsewhere (a log file, a pipe).
class OfficeProgress
{
public:
    /// `terminal`: whether `err` shows on one (by default, whether standard error does).
    OfficeProgress(QTextStream &err, qsizetype total, bool terminal = onTerminal());
    void started(int code);
    void done(const OfficeCompany &c);
    void finish();

    static bool onTerminal();

private:
    void show(const QString &what);

    QTextStream &m_err;
    qsizetype m_total;
    bool m_terminal;
    qsizetype m_done = 0;
    qsizetype m_width = 0;
    bool m_shown = false;
    QElapsedTimer m_clock;
};
