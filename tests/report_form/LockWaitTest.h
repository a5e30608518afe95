#pragma once

#include <QObject>

/// The form while its statement waits for a lock another session holds: a busy cursor and a
/// line on its status line (a preview's, for a drill-down run from it), gone once the statement
/// goes on.
class LockWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void formSaysWhileTheDatabaseIsLocked_data();
    void formSaysWhileTheDatabaseIsLocked();
    void drillDownSaysInItsPreview();
};
