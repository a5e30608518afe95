#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

/// Empty server files in a temporary folder, and connections to them that are closed at the end.
class EmptyServerFixture
{
public:
    /// Creates the schema in a new temporary folder, or uses `folder` when given (e.g. generated data).
    explicit EmptyServerFixture(const QString &folder = {});
    ~EmptyServerFixture();
    EmptyServerFixture(const EmptyServerFixture &) = delete;
    EmptyServerFixture &operator=(const EmptyServerFixture &) = delete;

    QString folder() const { return m_folder; }
    /// A new server session of `user`.
    QSqlDatabase open(const QString &user = QStringLiteral("KORVA"));

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QStringList m_connections;
};

/// Runs `sql` with positional bindings; returns the first column of the first row (or an invalid
/// QVariant). On error returns nothing and sets `error` when given, else fails the running test.
QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &binds = {},
                QString *error = nullptr);
/// Runs `sql`; fails the running test on error.
void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {});
