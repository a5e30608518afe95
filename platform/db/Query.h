#pragma once

#include <functional>

#include "platform/db/Database.h"
#include "platform/db/ParamParser.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace platform::db {

enum class FieldType { Unknown, Integer, Float, Date, DateTime, String, Memo, Binary };

class Query;

/// A column of the current row. Cheap handle: holds the query and the column index.
class Field
{
public:
    Field(Query *query, int index) : m_query(query), m_index(index) {}

    int index() const { return m_index; }
    QString name() const;
    QString displayLabel() const; ///< defaults to the name
    void setDisplayLabel(const QString &label);
    bool isVisible() const;
    void setVisible(bool visible);
    FieldType dataType() const;

    bool isNull() const;
    QVariant value() const; ///< the raw value of the current row (null QVariant when null or no row)
    QString asString() const; ///< null -> ""; numbers and dates via the run time's variant-to-text
    double asFloat() const;   ///< null -> 0; text converted, else throws ConvertError
    int asInteger() const;    ///< null -> 0; rounds nothing: a fraction is truncated like the driver's
    qint64 asLargeInt() const;
    QDateTime asDateTime() const; ///< null -> invalid; ISO text and dd/mm/yyyy text accepted
    QByteArray asBytes() const;

    /// A cached edit: changes the buffered row only, never the server.
    void setValue(const QVariant &value);

private:
    Query *m_query;
    int m_index;
};

/// A named parameter of the statement, shared by every occurrence of its name.
class Param
{
public:
    QString name() const { return m_name; }
    void setAsInteger(qint64 value) { m_value = value; m_bound = true; }
    void setAsFloat(double value) { m_value = value; m_bound = true; }
    void setAsString(const QString &value) { m_value = value; m_bound = true; }
    void setAsDateTime(const QDateTime &value) { m_value = value; m_bound = true; }
    /// Binds SQL null.
    void clear() { m_value = QVariant(); m_bound = true; }
    /// Binds by the variant's own type (int/double/string/date-time/null).
    void setValue(const QVariant &value) { m_value = value; m_bound = true; }
    QVariant value() const { return m_value; }
    bool isBound() const { return m_bound; }

private:
    friend class Query;
    QString m_name;
    QVariant m_value;
    bool m_bound = false;
};

/// A statement on a named database ("Data_Base" by default), written as lines, with named
/// parameters parsed by us. open() buffers every row; navigation and edits work on the buffer.
class Query : public QObject
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    /// The database this query resolves to; throws DatabaseError when no such alias exists.
    Database &database() const;

    /// The statement, one entry per line; edit freely while closed.
    QStringList &sql() { m_parsedDirty = true; return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void setSqlText(const QString &text);
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    /// Replaces the statement by the catalogue's text `name` in the database's dialect.
    void loadStatement(const QString &name);

    /// The parameter `name` (case-insensitive). Throws DatabaseError when the statement has none.
    Param &paramByName(const QString &name);
    Param *findParam(const QString &name);
    QStringList paramNames() const;

    void open();    ///< runs a statement that returns rows and buffers them
    /// Runs a statement that returns rows and hands each to `row` as it is read, buffering none
    /// (the fields are known, by name, from the first row on); the query is closed after.
    void readForward(const std::function<void(const QVector<QVariant> &values)> &row);
    void execSql(); ///< runs a statement for its effect
    void close();
    bool isActive() const { return m_active; }
    int rowsAffected() const { return m_rowsAffected; }

    // Navigation over the buffered rows.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_current; } ///< 0-based, -1 when there is no row
    void setRecNo(int row);

    using Bookmark = int;
    Bookmark bookmark() const { return m_current; }
    void gotoBookmark(Bookmark bookmark) { setRecNo(bookmark); }

    int fieldCount() const { return int(m_fields.size()); }
    Field field(int index);
    Field fieldByName(const QString &name); ///< throws DatabaseError naming the field when absent
    int fieldIndex(const QString &name) const; ///< -1 when absent; case-insensitive
    QStringList fieldNames() const;

    /// Raw buffered value (row, column); used by models.
    QVariant valueAt(int row, int column) const;
    void setValueAt(int row, int column, const QVariant &value);

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void valueChanged(int row, int column);

private:
    friend class Field;
    struct FieldInfo
    {
        QString name;
        QString label;
        FieldType type = FieldType::Unknown;
        bool visible = true;
    };

    QSqlQuery prepareAndRun(bool wantRows);
    /// `q` failed: true on PostgreSQL after the shortened wait for a lock (LockWait), the
    /// session's own wait back for running it once more.
    bool mayRunAgain(const QSqlQuery &q);
    /// The same, and runs it (true). Throws DatabaseError when that run fails too.
    bool runAgainAfterLockWait(QSqlQuery &q);
    Dialect parseDialect() const;
    void ensureParsed() const;
    void ensureParsed(Dialect dialect) const;
    void moveTo(int row);

    QString m_databaseName;
    QStringList m_sql;
    mutable bool m_parsedDirty = true;
    mutable ParsedStatement m_parsed;
    mutable Dialect m_parsedDialect = Dialect::SQLite;
    mutable QList<Param> m_params;
    bool m_active = false;
    int m_rowsAffected = 0;
    QVector<FieldInfo> m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QPointer<Database> m_attachedTo;
};

} // namespace platform::db
