/*
 * Tells a listener when a statement of this thread is held up by a lock. On SQLite a busy handler
 * does the sleeping and calls waiting() itself. On PostgreSQL shortenWait() cuts lock_timeout, and
 * retryAfterShortWait() reports the failed attempt and restores the session's own limit for a
 * second one. Both rest on thread-local state that the outermost Watch clears at its end.
 */
#include "platform/db/LockWait.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <iterator>

namespace platform::db {

namespace {

/// A PostgreSQL session a watch shortened the wait of, and its own lock_timeout (milliseconds).
struct Session
{
    QString connectionName;
    int ownTimeout = 0;
    bool shortened = false;
    bool leftAlone = false; ///< in a transaction block, or already waiting less: not touched
};

struct State
{
    LockWait::Listener listener;
    int watches = 0;
    bool waiting = false;
    QList<Session> sessions;
    QStringList sqliteWatched; ///< connection names whose busy wait this copy installed
};

thread_local State state;

// The pointer can go stale when state.sessions grows, so it must not be kept across an append.
Session *session(const QSqlDatabase &db)
{
    for (Session &s : state.sessions)
        if (s.connectionName == db.connectionName())
            return &s;
    return nullptr;
}

bool setTimeout(QSqlDatabase &db, int milliseconds)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SET lock_timeout = %1").arg(milliseconds));
}

/// True when the session is outside a transaction block: a statement that failed there left
/// nothing behind and can run again.
bool outsideTransaction(QSqlDatabase &db)
{
    // Outside a block each statement is its own transaction and the two times agree; inside one
    // the transaction began earlier. An aborted block refuses the query, which gives false as
    // well.
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT transaction_timestamp() = statement_timestamp()")) && q.next() &&
           q.value(0).toBool();
}

// SQLite passes the number of earlier calls for this lock, and an answer of 0 ends the wait.
// totals holds the sleep before each step: count 12 has 228 + 100 = 328 ms behind it, the first to
// reach kNoticeMs. Count 58 has 4928 and sleeps the last 72 ms; count 59 gives up.
int busyWait(void *, int count)
{
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int totals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int steps = int(std::size(delays));
    int delay = count < steps ? delays[count] : delays[steps - 1];
    const int prior = count < steps ? totals[count] : totals[steps - 1] + delay * (count - (steps - 1));
    if (prior + delay > LockWait::kBusyTimeoutMs) {
        delay = LockWait::kBusyTimeoutMs - prior;
        if (delay <= 0)
            return 0;
    }
    if (prior >= LockWait::kNoticeMs)
        LockWait::waiting();
    sqlite3_sleep(delay);
    return 1;
}

} // namespace

void LockWait::waitWhileBusy(sqlite3 *handle)
{
    sqlite3_busy_handler(handle, busyWait, nullptr);
}

void LockWait::watchSqlite(QSqlDatabase &db)
{
    if (!watched() || state.sqliteWatched.contains(db.connectionName()))
        return;
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    if (sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData())) {
        waitWhileBusy(native);
        state.sqliteWatched << db.connectionName();
    }
}

LockWait::Watch::Watch(Listener listener) : m_previous(std::move(state.listener))
{
    state.listener = std::move(listener);
    ++state.watches;
}

LockWait::Watch::~Watch()
{
    // Must come before the previous listener returns, so that this watch's own listener hears the
    // end of the wait.
    if (state.waiting)
        over();
    state.listener = std::move(m_previous);
    if (--state.watches > 0)
        return;
    for (const Session &s : std::as_const(state.sessions)) {
        if (!s.shortened)
            continue;
        // Passing false keeps Qt from reopening a closed connection just to reset it.
        QSqlDatabase db = QSqlDatabase::database(s.connectionName, false);
        if (db.isValid() && db.isOpen())
            setTimeout(db, s.ownTimeout);
    }
    state.sessions.clear();
    state.sqliteWatched.clear();
}

bool LockWait::watched()
{
    return state.watches > 0;
}

bool LockWait::isWaiting()
{
    return state.waiting;
}

void LockWait::waiting()
{
    if (state.waiting || !watched())
        return;
    state.waiting = true;
    if (state.listener)
        state.listener(true);
}

void LockWait::over()
{
    if (!state.waiting)
        return;
    state.waiting = false;
    if (state.listener)
        state.listener(false);
}

bool LockWait::shortenWait(QSqlDatabase &db)
{
    if (!watched())
        return false;
    Session *s = session(db);
    if (!s) {
        state.sessions.append({db.connectionName()});
        s = &state.sessions.last();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT (SELECT setting FROM pg_settings WHERE name = 'lock_timeout'), "
                                   "transaction_timestamp() = statement_timestamp()")) ||
            !q.next()) {
            s->leftAlone = true;
            return false;
        }
        s->ownTimeout = q.value(0).toInt();
        // A limit of 0 means waiting without end and is shortened; an own limit of 200 ms is
        // already under kNoticeMs and stays. The verdict holds until the outermost watch ends.
        s->leftAlone = !q.value(1).toBool() || (s->ownTimeout > 0 && s->ownTimeout <= kNoticeMs);
    }
    if (s->leftAlone)
        return false;
    if (!s->shortened)
        s->shortened = setTimeout(db, kNoticeMs);
    return s->shortened;
}

bool LockWait::retryAfterShortWait(QSqlDatabase &db, const QSqlError &error)
{
    Session *s = session(db);
    if (!s || !s->shortened || error.nativeErrorCode() != QLatin1String("55P03") || !outsideTransaction(db))
        return false;
    waiting();
    // If the reset fails, the session still counts as shortened, so ~Watch() tries again, and the
    // caller is told not to repeat the statement.
    s->shortened = !setTimeout(db, s->ownTimeout);
    return !s->shortened;
}

} // namespace platform::db
