#include "forms/print/WriteProgressDialog.h"

#include "platform/output/WriteProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <algorithm>
#include <climits>

namespace {

int g_delayMs = 500;
/// How often a shown bar takes the user's input (the cancel button) while the write runs.
constexpr int kEventsEveryMs = 50;

int barValue(qint64 value)
{
    return int(std::clamp<qint64>(value, 0, INT_MAX));
}

} // namespace

int progressDelayMs()
{
    return g_delayMs;
}

void setProgressDelayMs(int milliseconds)
{
    g_delayMs = milliseconds;
}

bool writeWithProgress(const QString &label, QWidget *parent, const std::function<void()> &write, qint64 expected)
{
    QProgressDialog dialog(label, QStringLiteral("Cancelar"), 0, barValue(expected), parent);
    dialog.setObjectName(QStringLiteral("ProgressoGravacao"));
    dialog.setWindowTitle(QStringLiteral("Gravando"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumWidth(360);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // Shown here, at the delay, not by the dialog's own timer: the write holds the event loop.
    dialog.setMinimumDuration(INT_MAX);
    dialog.hide();
    QElapsedTimer started;
    started.start();
    qint64 lastEvents = -kEventsEveryMs;
    platform::output::ProgressScope scope([&](qint64 done, qint64 total) {
        if (dialog.wasCanceled()) // the bar hides on cancel: it is not shown again
            return false;
        const qint64 elapsed = started.elapsed();
        if (!dialog.isVisible()) {
            if (elapsed < g_delayMs)
                return true;
            dialog.resize(dialog.sizeHint().expandedTo(dialog.size()));
            dialog.show();
        }
        if (total > 0 && dialog.maximum() != barValue(total))
            dialog.setMaximum(barValue(total));
        if (dialog.maximum() > 0)
            dialog.setValue(barValue(qMin(done, qint64(dialog.maximum()))));
        if (elapsed - lastEvents >= kEventsEveryMs) {
            lastEvents = elapsed;
            QApplication::processEvents();
        }
        return !dialog.wasCanceled();
    });
    try {
        write();
    } catch (const platform::output::WriteCancelled &) {
        return false;
    }
    return true;
}
