#include "server/postgresql/Connection.h"

#include "platform/Error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace server::postgresql {

namespace {

QString serverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

/// A failed connection in the user's words: the server (host and port) and the cause, with
/// libpq's own text kept as the technical detail.
QString connectionFailure(const ConnectionSettings &s, const QString &libpq)
{
    QString host = s.host.isEmpty() ? qEnvironmentVariable("PGHOST") : s.host;
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    QString port = s.port > 0 ? QString::number(s.port) : qEnvironmentVariable("PGPORT");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    struct Cause
    {
        const char *text;
        const char *said;
    };
    static const Cause causes[] = {
        {"Connection refused",
         "a conexão foi recusada (o servidor não está em execução ou não aceita conexões "
         "nessa porta)"},
        {"No such file or directory", "o servidor não está em execução (não há soquete nessa pasta)"},
        {"could not translate host name", "o nome do servidor não foi encontrado"},
        {"Name or service not known", "o nome do servidor não foi encontrado"},
        {"timeout expired", "o servidor não respondeu a tempo"},
        {"No route to host", "não há caminho na rede até o servidor"},
        {"Network is unreachable", "a rede do servidor não está acessível"},
        {"password authentication failed", "usuário ou senha inválidos"},
        {"no password supplied", "falta a senha do usuário"},
        {"does not exist", "o banco de dados ou o usuário não existe no servidor"},
        {"no pg_hba.conf entry", "o servidor não permite a conexão deste computador ou usuário"},
        {"too many connections", "o servidor está com conexões demais"},
        {"the database system is starting up", "o servidor ainda está iniciando"},
        {"the database system is shutting down", "o servidor está sendo desligado"},
    };
    QString said = QStringLiteral("o servidor recusou a conexão");
    for (const Cause &c : causes)
        if (libpq.contains(QLatin1String(c.text), Qt::CaseInsensitive)) {
            said = QString::fromUtf8(c.said);
            break;
        }
    return QStringLiteral(
               "Não foi possível conectar ao servidor PostgreSQL em %1 (porta %2): %3.\nDetalhe técnico: %4")
        .arg(host, port, said, libpq.simplified());
}

} // namespace

ConnectionSettings settingsFromServerName(const QString &serverName)
{
    ConnectionSettings s;
    const QString name = serverName.trimmed();
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    s.database = name.mid(slash + 1);
    if (slash > 0) {
        QString host = name.left(slash);
        QString port;
        if (host.startsWith(QLatin1Char('['))) { // "[IPv6]" or "[IPv6]:port"
            const qsizetype close = host.indexOf(QLatin1Char(']'));
            if (close > 0) {
                if (host.mid(close + 1).startsWith(QLatin1Char(':')))
                    port = host.mid(close + 2);
                host = host.mid(1, close - 1);
            }
        } else if (host.count(QLatin1Char(':')) == 1) { // a bare IPv6 address has several
            const qsizetype colon = host.indexOf(QLatin1Char(':'));
            port = host.mid(colon + 1);
            host.truncate(colon);
        }
        bool ok = false;
        const int number = port.toInt(&ok);
        if (ok && number > 0)
            s.port = number;
        s.host = host;
    }
    return s;
}

namespace {

/// The server's notices (and an error it sends while the session is idle, such as the end of the
/// session by an administrator) as warnings of the program, not libpq's own lines on standard
/// error: a batch reports an ended session in Portuguese, with the server's words as the detail.
void noticeAsWarning(void *, const char *message)
{
    qWarning("%s", message);
}

void takeNotices(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0)
        if (PGconn *connection = *static_cast<PGconn *const *>(handle.constData()))
            PQsetNoticeProcessor(connection, &noticeAsWarning, nullptr);
}

} // namespace

void prepareConnection(QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driverName().startsWith(QLatin1String("QPSQL")))
        throw platform::Error(QStringLiteral("A conexão com o servidor PostgreSQL não está aberta."));

    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT korva.inicia_sessao()")))
        throw platform::Error(QStringLiteral("Sessão do servidor: %1").arg(serverText(q.lastError())));
    // The module's statements run for well under a second; compiling them (the server does when a
    // plan's estimated cost is high, as a statement with branches for every company's size has)
    // costs seconds and saves nothing.
    if (!q.exec(QStringLiteral("SET jit = off")))
        throw platform::Error(QStringLiteral("Sessão do servidor: %1").arg(serverText(q.lastError())));
}

namespace {

QSqlDatabase open(const ConnectionSettings &s, bool session)
{
    if (s.connectionName.isEmpty() || QSqlDatabase::contains(s.connectionName))
        throw platform::Error(
            QStringLiteral("Nome de conexão inválido ou já em uso: \"%1\"").arg(s.connectionName));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), s.connectionName);
        if (!db.isValid()) {
            failure = QStringLiteral("Driver PostgreSQL (QPSQL) não instalado.");
        } else {
            db.setHostName(s.host);
            if (s.port > 0)
                db.setPort(s.port);
            db.setDatabaseName(s.database);
            db.setUserName(s.userName);
            db.setPassword(s.password);
            db.setConnectOptions(QStringLiteral("application_name=korva;connect_timeout=15"));
            if (db.open()) {
                takeNotices(db);
                try {
                    if (session)
                        prepareConnection(db);
                    return db;
                } catch (const platform::Error &e) {
                    failure = e.message();
                }
                db.close();
            } else {
                failure = connectionFailure(s, serverText(db.lastError()));
            }
        }
    }
    QSqlDatabase::removeDatabase(s.connectionName);
    throw platform::Error(failure);
}

} // namespace

QSqlDatabase openDatabase(const ConnectionSettings &s)
{
    return open(s, false);
}

QSqlDatabase openConnection(const ConnectionSettings &s)
{
    return open(s, true);
}

} // namespace server::postgresql
