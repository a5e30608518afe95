/*
 * Gives a test named connections to a server folder, and two helpers to run SQL on them. Without a
 * folder it builds an empty schema in its temporary one; a given folder is used as it stands.
 */
#include "EmptyServerFixture.h"

#include "server/sqlite/Connection.h"
#include "server/sqlite/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

EmptyServerFixture::EmptyServerFixture(const QString &folder) : m_folder(folder)
{
    if (m_folder.isEmpty()) {
        m_folder = m_dir.path();
        server::sqlite::createSchema(m_folder);
    }
}

// The false keeps database() from reopening a connection. Handles from open() must be gone by now,
// as Qt warns when a connection in use is removed; declare them after the fixture.
EmptyServerFixture::~EmptyServerFixture()
{
    for (const QString &name : std::as_const(m_connections)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase EmptyServerFixture::open(const QString &user)
{
    static int serial = 0;
    const QString name = QStringLiteral("tst_server_%1").arg(++serial);
    QSqlDatabase db = server::sqlite::openConnection({m_folder, name, user});
    m_connections << name;
    return db;
}

QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery query(db);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : binds)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        // A caller that passes error handles the failure itself; otherwise the test is marked
        // failed.
        if (error)
            *error = query.lastError().databaseText();
        else
            QTest::qFail(qPrintable(sql + QStringLiteral(": ") + query.lastError().text()), __FILE__,
                         __LINE__);
        return {};
    }
    if (error)
        error->clear();
    return query.next() ? query.value(0) : QVariant();
}

void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    scalar(db, sql, binds);
}
