/*
 * Makes a second database session lock what the annual report reads, then works the form and
 * checks what the screen shows during the wait. The action blocks its caller, so a test cannot
 * step in afterwards: `PaintWatch` calls back when the status label paints, and that callback
 * records text and cursor, then has `Locker` let go so the blocked statement can finish. The order
 * matters: form exposed, lock taken, watch installed, action started. Timeouts on the session
 * bound the wait.
 */
#include "LockWaitTest.h"

#include "ReportFormSupport.h"

#include "platform/app/Seams.h"
#include "forms/print/U_Preview.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

#include <sqlite3.h>

namespace {

/// Another session of the fixture's server holding what the report reads, until released:
/// SQLite's fiscal file locked exclusively, PostgreSQL's balances locked in a transaction.
class Locker
{
public:
    // `table` matters on PostgreSQL only; SQLite locks the whole file, whichever table is named. A
    // lock that could not be taken shows only in `held()`, so check it after construction.
    explicit Locker(DreFixture &fixture, const QString &table = QStringLiteral("KORVA_FIS.SALDO_CONTA"))
        : m_fixture(fixture)
    {
        if (DreFixture::server() == testserver::ServerKind::PostgreSQL) {
            QSqlDatabase db = fixture.testServer().openAdmin(kConnection);
            QSqlQuery q(db);
            m_held = q.exec(QStringLiteral("BEGIN")) &&
                     q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
            // Set even when the lock failed, so that `release()` still rolls back and closes the
            // admin connection.
            m_postgres = true;
            return;
        }
        const QByteArray file = QFile::encodeName(QDir(fixture.folder()).filePath(QStringLiteral("korva_fis.db")));
        // BEGIN EXCLUSIVE locks at once, without waiting for a first write. Opened without the
        // create flag, a missing file fails here.
        m_held = sqlite3_open_v2(file.constData(), &m_sqlite, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 sqlite3_exec(m_sqlite, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Locker() { release(); }
    bool held() const { return m_held; }
    // Can run twice, from the paint callback and again from the destructor; resetting `m_postgres`
    // and `m_sqlite` makes the second call do nothing.
    void release()
    {
        if (m_postgres) {
            QSqlQuery(QSqlDatabase::database(kConnection)).exec(QStringLiteral("ROLLBACK"));
            m_fixture.testServer().close(kConnection);
            m_postgres = false;
        }
        if (m_sqlite) {
            sqlite3_exec(m_sqlite, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_sqlite);
            m_sqlite = nullptr;
        }
    }

private:
    static inline const QString kConnection = QStringLiteral("dre_locker");
    DreFixture &m_fixture;
    sqlite3 *m_sqlite = nullptr;
    bool m_postgres = false;
    bool m_held = false;
};

/// Calls `painted` each time `widget` paints.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *widget, std::function<void()> painted) : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        // False passes the event on, so the widget still paints itself after the callback.
        return false;
    }

private:
    std::function<void()> m_painted;
};

} // namespace

void LockWaitTest::formSaysWhileTheDatabaseIsLocked_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked by another session") << true;
    QTest::newRow("not locked") << false;
}

// The other session lets go once the line is on screen (painted while the statement waits).
void LockWaitTest::formSaysWhileTheDatabaseIsLocked()
{
    QFETCH(bool, locked);
    FormRig rig;
    auto *form = rig.form;
    QVERIFY(QTest::qWaitForWindowExposed(form)); // the form on screen, as the user sees it
    rig.leaveCompany();
    std::optional<Locker> locker;
    if (locked) {
        locker.emplace(rig.fixture);
        QVERIFY(locker->held());
    }
    struct Seen
    {
        int paints = 0;
        QString text;
        int waitCursors = 0;
        Qt::CursorShape cursor = Qt::ArrowCursor;
    } seen;
    const PaintWatch watch(form->LabelStatus, [&] {
        // Paints with an empty text are not counted. The first one with text goes on (0 > 0 is
        // false) and leaves `paints` at 1; another would only raise it to 2, and the comparison
        // with 1 after the click would fail.
        if (form->LabelStatus->text().isEmpty() || seen.paints++ > 0)
            return;
        seen.text = form->LabelStatus->text();
        seen.waitCursors = platform::app::WaitCursor::depth();
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            seen.cursor = cursor->shape();
        // Released only after text and cursor are recorded. The click is still blocked in the
        // statement, so no line after it could do this.
        if (locker)
            locker->release();
    });
    // A form that never says it waits fails here instead of waiting for good.
    const bool postgres = DreFixture::server() == testserver::ServerKind::PostgreSQL;
    // The session's busy wait as the host set it: a module has a LockWait of its own.
    if (!postgres) {
        const QVariant handle = rig.fixture.connection().driver()->handle();
        // The casts below hold only for this type: `constData()` points at the stored `sqlite3 *`,
        // hence the extra dereference.
        QCOMPARE(handle.typeName(), "sqlite3*");
        sqlite3_busy_timeout(*static_cast<sqlite3 *const *>(handle.constData()), 5000);
    }
    if (postgres)
        rig.fixture.exec(QStringLiteral("SET statement_timeout = 20000"));
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    if (postgres)
        rig.fixture.exec(QStringLiteral("RESET statement_timeout"));

    QCOMPARE(seen.paints, locked ? 1 : 0);
    if (locked) {
        QCOMPARE(seen.text, QStringLiteral("Aguardando o banco de dados, bloqueado por outra sessão…"));
        QCOMPARE(seen.waitCursors, 1);
        QCOMPARE(seen.cursor, Qt::WaitCursor);
    }
    // Gone once the statement went on; the report printed.
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.printer->documentsStarted, 1);
    QVERIFY(form->LabelStatus->isHidden());
    QCOMPARE(platform::app::WaitCursor::depth(), 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The session waits for locks as it did before.
    if (postgres) {
        // In PostgreSQL a `lock_timeout` of 0 means no limit, so a limit set for the wait must be
        // gone from the session.
        QSqlQuery q(rig.fixture.connection());
        QVERIFY2(q.exec(QStringLiteral("SHOW lock_timeout")) && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toString(), QStringLiteral("0"));
    }
}

// The drill-down runs from the statement's preview: the preview's status line says it waits, and
// has its own text back once the drill-down goes on.
void LockWaitTest::drillDownSaysInItsPreview()
{
    FormRig rig;
    auto *form = rig.form;
    QVERIFY(QTest::qWaitForWindowExposed(form));
    rig.leaveCompany();
    const bool postgres = DreFixture::server() == testserver::ServerKind::PostgreSQL;
    if (!postgres) {
        const QVariant handle = rig.fixture.connection().driver()->handle();
        sqlite3_busy_timeout(*static_cast<sqlite3 *const *>(handle.constData()), 5000);
    } else {
        rig.fixture.exec(QStringLiteral("SET statement_timeout = 20000"));
    }
    QString seen;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString before;
    QString after;
    bool drilled = false;
    // Queued before the click, because `click()` does not return while the preview is open; the
    // timer fires inside the preview's modal loop.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        QVERIFY(preview);
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        before = preview->L_Status->text();
        // Locked only now, as the preview had to be generated first. Built in place: a temporary
        // `Locker` copied in would release the lock when destroyed.
        std::optional<Locker> locker(std::in_place, rig.fixture,
                                     QStringLiteral("KORVA_FIS.ITEM_LANCAMENTO_CONTABIL"));
        QVERIFY(locker->held());
        const PaintWatch watch(preview->L_Status, [&] {
            // The preview's label may already hold a text, so the wait shows as one that differs
            // from `before`; the first such text is kept.
            if (!seen.isEmpty() || preview->L_Status->text() == before)
                return;
            seen = preview->L_Status->text();
            if (const QCursor *shape = QGuiApplication::overrideCursor())
                cursor = shape->shape();
            locker->release();
        });
        // `mostraRazao` blocks in turn on a second preview, which this timer finds and closes. If
        // the first preview is still the active one, `drilled` stays false.
        QTimer::singleShot(0, [&] {
            auto *razao = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            drilled = razao && razao != preview;
            if (razao && razao != preview)
                razao->reject();
        });
        form->mostraRazao(QStringLiteral("3.1"));
        after = preview->L_Status->text();
        preview->reject();
    });
    form->B_Visualiza->click();
    if (postgres)
        rig.fixture.exec(QStringLiteral("RESET statement_timeout"));

    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(drilled);
    QCOMPARE(seen, QStringLiteral("Aguardando o banco de dados, bloqueado por outra sessão…"));
    QCOMPARE(cursor, Qt::WaitCursor);
    QCOMPARE(after, before);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(form->LabelStatus->isHidden());
}
