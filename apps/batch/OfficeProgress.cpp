/*
 * Reports progress in one of two forms: a single line redrawn in place, or one appended line per
 * finished company. The clock starts at construction, and the remaining time is projected from the
 * average per finished company.
 */
#include "apps/batch/OfficeProgress.h"

#include "reports/office/OfficeIndex.h"

#include <QTextStream>

#include <algorithm>

#include <unistd.h>

namespace {

QString time(qint64 ms)
{
    // Minutes are not carried into hours: 3,725,000 ms shows as "62:05".
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

OfficeProgress::OfficeProgress(QTextStream &err, qsizetype total, bool terminal)
    : m_err(err), m_total(total), m_terminal(terminal)
{
    m_clock.start();
}

bool OfficeProgress::onTerminal()
{
    return ::isatty(STDERR_FILENO);
}

void OfficeProgress::started(int code)
{
    if (m_terminal)
        show(QStringLiteral("empresa %1").arg(code));
}

void OfficeProgress::done(const OfficeCompany &c)
{
    ++m_done;
    if (m_terminal)
        show(QStringLiteral("empresa %1: %2").arg(c.code).arg(c.status));
    else
        m_err
            << QStringLiteral("[%1/%2] %3 %4: %5").arg(m_done).arg(m_total).arg(c.code).arg(c.name, c.status)
            << '\n';
    m_err.flush();
}

void OfficeProgress::finish()
{
    if (m_terminal && m_shown)
        m_err << '\n';
    m_err.flush();
}

void OfficeProgress::show(const QString &what)
{
    const qint64 elapsed = m_clock.elapsed();
    QString line = QStringLiteral("%1 de %2 empresas; %3; %4 decorridos")
                       .arg(m_done)
                       .arg(m_total)
                       .arg(what.left(60), time(elapsed));
    // Two of ten companies done in 60 s leave 60 * 8 / 2 = 240 s, shown as "04:00". Requiring one
    // finished company also avoids a division by zero.
    if (m_done > 0 && m_done < m_total)
        line += QStringLiteral(", cerca de %1 restantes").arg(time(elapsed * (m_total - m_done) / m_done));
    // Padding to the widest line so far overwrites what a longer previous line left on the screen.
    m_err << '\r' << line.leftJustified(m_width) << Qt::flush;
    m_width = std::max<qsizetype>(m_width, line.size());
    m_shown = true;
}
