#pragma once

#include "support/TestServer.h"

#include <QBuffer>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

/// A small server of the running pass's kind: three companies, one of them a branch of another,
/// with a bitmap logo, a PNG logo and none. Sessions are host connections opened on it.
class CompanyServerFixture
{
public:
    QTemporaryDir dir; ///< for files beside the server (settings)
    testserver::TestServer server;

    explicit CompanyServerFixture(testserver::ServerKind kind = testserver::ServerKind::SQLite) : server(kind)
    {}

    /// A new server session, with the session formats set as a host does. Throws platform::Error.
    QSqlDatabase openSession(const QString &name)
    {
        QSqlDatabase db = server.open(QStringLiteral("KORVA"), name);
        exec(db, QStringLiteral("SELECT SET_NLS_PARAMETERS()"));
        return db;
    }

    /// Companies: 1 head office with a bitmap logo, 2 with an accented lower-case name and a
    /// PNG logo, 10 a branch company of 1 without a logo.
    void addCompanies(QSqlDatabase &db)
    {
        insertCompany(db, 1, QStringLiteral("Korva Indústria Ltda"), imageBytes("BMP"));
        insertCompany(db, 2, QStringLiteral("ação & companhia s/a"), imageBytes("PNG"));
        insertCompany(db, 10, QStringLiteral("Korva Filial Norte"),
                      QVariant(QMetaType(QMetaType::QByteArray)));
        exec(db,
             QStringLiteral("INSERT INTO KORVA_FIS.FILIAL (ID_FILIAL, CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, "
                            "CODIGO_FILIAL) VALUES (1, 1, 10, 1)"));
    }

    /// Stops the SQLite server's clock of session `db` at `at` (SYSDATE and DUAL answer it).
    static void fixServerClock(QSqlDatabase &db, const QDateTime &at)
    {
        const QVariant handle = db.driver()->handle();
        sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
        const QByteArray text = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const auto answer = [](sqlite3_context *ctx, int, sqlite3_value **) {
            sqlite3_result_text(ctx, static_cast<const char *>(sqlite3_user_data(ctx)), -1, SQLITE_TRANSIENT);
        };
        QCOMPARE(sqlite3_create_function_v2(native, "SYSDATE", 0, SQLITE_UTF8, qstrdup(text.constData()),
                                            answer, nullptr, nullptr,
                                            [](void *p) { delete[] static_cast<char *>(p); }),
                 SQLITE_OK);
    }

    static QByteArray imageBytes(const char *format)
    {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    static void exec(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant &v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }

    static QVariantList column(QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        QVariantList values;
        if (!q.exec(sql))
            qWarning() << q.lastError().text();
        while (q.next())
            values << q.value(0);
        return values;
    }

    /// column() with the session objects of `sql` (KORVA.<name>) named as this server names them.
    QVariantList rows(QSqlDatabase &db, const QString &sql) const { return column(db, server.sql(sql)); }

private:
    static void insertCompany(QSqlDatabase &db, int code, const QString &name, const QVariant &logo)
    {
        exec(db,
             QStringLiteral(
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (?, ?, ?)"),
             {code, name, logo});
    }
};
