#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace platform::db {

/// A statement of this thread waiting for a lock another session holds (SQLite busy, a
/// PostgreSQL lock wait), told to whoever watches: a callback, nothing of widgets here.
///
/// SQLite's busy handler (waitWhileBusy) tells waiting() once a statement has waited kNoticeMs;
/// on PostgreSQL, while watched, a statement first waits at most kNoticeMs for a lock
/// (lock_timeout), then, told, runs again waiting as the session would have. Query tells over()
/// once the server answers.
class LockWait
{
public:
    static constexpr int kNoticeMs = 300;

    /// `true` when a statement starts waiting, `false` when it goes on (or gives up).
    using Listener = std::function<void(bool waiting)>;

    /// Watches the statements of this thread while alive; an inner watch listens in its place.
    /// Its end says the wait is over if one was told, and gives each PostgreSQL session it
    /// touched its own lock_timeout back.
    class Watch
    {
    public:
        explicit Watch(Listener listener);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        Listener m_previous;
    };

    /// SQLite: the connection waits up to kBusyTimeoutMs for a lock, with SQLite's own sleeps,
    /// telling this copy of LockWait (a host and the module it loads each have one: a watched
    /// statement installs it again on its connection, see watchSqlite).
    static constexpr int kBusyTimeoutMs = 5000;
    static void waitWhileBusy(sqlite3 *handle);
    /// While watched: the busy wait of `db` tells this copy (once per connection and watch).
    static void watchSqlite(QSqlDatabase &db);

    static bool watched();
    static bool isWaiting();
    /// The server layer: a statement waits (told once until over()).
    static void waiting();
    static void over();

    /// PostgreSQL, while watched and outside a transaction block: the session waits at most
    /// kNoticeMs for a lock. True when it does.
    static bool shortenWait(QSqlDatabase &db);
    /// After a statement that failed on the shortened wait: true when it may run again, with the
    /// session's own wait back for that run (told as waiting; the next shortenWait shortens again).
    static bool retryAfterShortWait(QSqlDatabase &db, const QSqlError &error);
};

} // namespace platform::db
