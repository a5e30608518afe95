#include "server/sqlite/Schema.h"

#include "server/sqlite/DreSchema.h"
#include "server/sqlite/EcdSchema.h"
#include "server/sqlite/ServerNames.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace server::sqlite {

namespace {

// Declared types follow what the query layer maps: NUMERIC -> float (codes and amounts, as the
// Oracle NUMBER columns), TIMESTAMP -> date-time (stored 'YYYY-MM-DD HH:MM:SS'), VARCHAR -> string.
const char *const fisTables[] = {
    R"(CREATE TABLE EMPRESA (
        CODIGO_EMPRESA NUMERIC NOT NULL PRIMARY KEY,
        RAZAO_SOCIAL VARCHAR(60) NOT NULL,
        CGC VARCHAR(18),
        INSCRICAO_ESTADUAL VARCHAR(20),
        ENDERECO VARCHAR(60),
        CIDADE VARCHAR(40),
        UF CHAR(2),
        LOGOTIPO BLOB))",
    // CODIGO_EMPRESA owns the branch; CODIGO_EMPRESA_FILIAL is the branch's own company.
    R"(CREATE TABLE FILIAL (
        ID_FILIAL NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        CODIGO_EMPRESA_FILIAL NUMERIC NOT NULL,
        CODIGO_FILIAL NUMERIC NOT NULL,
        PADRAO NUMERIC DEFAULT 1 NOT NULL,
        ATIVO NUMERIC DEFAULT 1 NOT NULL,
        COLIGADA NUMERIC DEFAULT 0 NOT NULL))",
    R"(CREATE TABLE CONTA_CONTABIL (
        CODIGO_CONTA_CONTABIL NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        CLASSIFICACAO VARCHAR(30) NOT NULL,
        DESCRICAO VARCHAR(80) NOT NULL,
        CONTA NUMERIC,
        GRUPO_CONTAS CHAR(2),
        METRICA_DRE NUMERIC))",
    R"(CREATE TABLE SALDO_CONTA (
        CODIGO_CONTA_CONTABIL NUMERIC NOT NULL,
        DATA TIMESTAMP NOT NULL,
        ID_FILIAL NUMERIC,
        CODIGO_OBJETO_CUSTO NUMERIC,
        TOTAL_DEBITO NUMERIC DEFAULT 0 NOT NULL,
        TOTAL_CREDITO NUMERIC DEFAULT 0 NOT NULL))",
    R"(CREATE TABLE LANCAMENTO_CONTABIL (
        ID_LANCAMENTO_CONTABIL NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        DATA TIMESTAMP NOT NULL,
        ORIGEM NUMERIC NOT NULL,
        HISTORICO VARCHAR(200)))",
    R"(CREATE TABLE ITEM_LANCAMENTO_CONTABIL (
        ID_ITEM_LANCAMENTO_CONTABIL NUMERIC NOT NULL PRIMARY KEY,
        ID_LANCAMENTO_CONTABIL NUMERIC NOT NULL,
        CODIGO_CONTA_CONTABIL NUMERIC NOT NULL,
        ID_FILIAL NUMERIC,
        CODIGO_OBJETO_CUSTO NUMERIC,
        TIPO CHAR(1) NOT NULL CHECK (TIPO IN ('D', 'C')),
        VALOR NUMERIC NOT NULL))",
    R"(CREATE TABLE CONFIGURACAO_EXERCICIO (
        ID_CONFIGURACAO_EXERCICIO NUMERIC NOT NULL PRIMARY KEY,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        DATA_INICIO TIMESTAMP NOT NULL,
        DATA_FINAL TIMESTAMP NOT NULL))",
    R"(CREATE TABLE ENCERRAMENTO_EXERCICIO (
        ID_ENCERRAMENTO_EXERCICIO NUMERIC NOT NULL PRIMARY KEY,
        ID_CONFIGURACAO_EXERCICIO NUMERIC NOT NULL,
        DATA_ENCERRAMENTO TIMESTAMP NOT NULL,
        DATA_CANCELAMENTO TIMESTAMP))",
    R"(CREATE TABLE INCONSISTENCIA_CONTABILIZACAO (
        CODIGO_EMPRESA NUMERIC,
        DATA TIMESTAMP,
        CHAVE NUMERIC,
        ESPECIE VARCHAR(30),
        DOCUMENTO VARCHAR(30),
        DESCRICAO_ERRO VARCHAR(4000)))",
    // What the online posting finds wrong: GRAVA_INCONSISTENCIA records these rows as well.
    R"(CREATE TABLE INCONSISTENCIA_PENDENTE (
        CODIGO_EMPRESA NUMERIC,
        DATA TIMESTAMP,
        CHAVE NUMERIC,
        ESPECIE VARCHAR(30),
        DOCUMENTO VARCHAR(30),
        DESCRICAO_ERRO VARCHAR(4000)))",
    R"(CREATE TABLE METRICA_DRE (
        CODIGO_METRICA_DRE NUMERIC NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR(60) NOT NULL))",
    // A row without an account counts for every account of the metric.
    R"(CREATE TABLE QUANTIDADE_METRICA_DRE (
        CODIGO_EMPRESA NUMERIC NOT NULL,
        CODIGO_METRICA_DRE NUMERIC NOT NULL,
        CODIGO_CONTA_CONTABIL NUMERIC,
        DATA TIMESTAMP NOT NULL,
        QUANTIDADE NUMERIC NOT NULL))",
};

const char *const fisIndexes[] = {
    "CREATE INDEX FILIAL_EMPRESA ON FILIAL (CODIGO_EMPRESA, CODIGO_FILIAL)",
    "CREATE INDEX FILIAL_EMPRESA_FILIAL ON FILIAL (CODIGO_EMPRESA_FILIAL)",
    "CREATE UNIQUE INDEX CONTA_CONTABIL_CLASSIFICACAO ON CONTA_CONTABIL (CODIGO_EMPRESA, CLASSIFICACAO)",
    "CREATE INDEX SALDO_CONTA_CONTA_DATA ON SALDO_CONTA (CODIGO_CONTA_CONTABIL, DATA)",
    // The postings of a period are a range of the first, which holds what the report reads of
    // them; their items are read from the second alone, never from the table.
    "CREATE INDEX LANCAMENTO_CONTABIL_DATA_ORIGEM ON LANCAMENTO_CONTABIL (DATA, ORIGEM, "
    "ID_LANCAMENTO_CONTABIL)",
    "CREATE INDEX ITEM_LANCAMENTO_MOVIMENTO ON ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, "
    "CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR)",
    // The rows the report cannot read, kept apart as they are written, so that the check before
    // the report reads these (empty) indexes instead of every row. Each WHERE is the check
    // statement's own condition, word for word: that is how the planner knows it may use them.
    "CREATE INDEX SALDO_CONTA_ILEGIVEL ON SALDO_CONTA (CODIGO_CONTA_CONTABIL) WHERE DATA IS NULL OR "
    "datetime(DATA) IS NOT DATA OR TOTAL_DEBITO NOT BETWEEN -1.7976931348623157e308 AND "
    "1.7976931348623157e308 OR TOTAL_CREDITO NOT BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308",
    // It holds the date as well: the check then reads it alone, as it could read the date index.
    "CREATE INDEX LANCAMENTO_CONTABIL_ILEGIVEL ON LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, DATA) WHERE "
    "DATA IS NULL OR datetime(DATA) IS NOT DATA",
    "CREATE INDEX ITEM_LANCAMENTO_ILEGIVEL ON ITEM_LANCAMENTO_CONTABIL (CODIGO_CONTA_CONTABIL) WHERE VALOR NOT "
    "BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308",
    // A kind the check constraint would refuse (a file whose table lost it).
    "CREATE INDEX ITEM_LANCAMENTO_TIPO_ILEGIVEL ON ITEM_LANCAMENTO_CONTABIL (CODIGO_CONTA_CONTABIL) WHERE TIPO IS "
    "NULL OR TIPO NOT IN ('D', 'C')",
    "CREATE INDEX ENCERRAMENTO_CONFIGURACAO ON ENCERRAMENTO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO)",
    "CREATE INDEX QUANTIDADE_METRICA_EMPRESA ON QUANTIDADE_METRICA_DRE (CODIGO_EMPRESA, CODIGO_METRICA_DRE, "
    "DATA)",

    // The items of an account, with what the drill-down reads of them: a line's items are read
    // account by account, never every item of the two years.
    "CREATE INDEX ITEM_LANCAMENTO_CONTA ON ITEM_LANCAMENTO_CONTABIL (CODIGO_CONTA_CONTABIL, "
    "ID_LANCAMENTO_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, TIPO, VALOR)",
};

const char *const gerTables[] = {
    R"(CREATE TABLE OBJETO_CUSTO (
        CODIGO_OBJETO_CUSTO NUMERIC NOT NULL PRIMARY KEY,
        DESCRICAO VARCHAR(60) NOT NULL,
        CODIGO_OBJETO_CUSTO_PAI NUMERIC))",
    // Companies each database user may report on; copied into KORVA.EMPRESAS_PERMITIDAS per session.
    R"(CREATE TABLE USUARIO_EMPRESA (
        USUARIO VARCHAR(30) NOT NULL,
        CODIGO_EMPRESA NUMERIC NOT NULL,
        PRIMARY KEY (USUARIO, CODIGO_EMPRESA)))",
    // Raw message fragment -> text shown to the user; the first match by ID wins.
    R"(CREATE TABLE ERRO_MENSAGEM (
        ID_ERRO_MENSAGEM NUMERIC NOT NULL PRIMARY KEY,
        PADRAO VARCHAR(200) NOT NULL,
        MENSAGEM VARCHAR(2000) NOT NULL))",
};

const char *const gerIndexes[] = {
    "CREATE INDEX OBJETO_CUSTO_PAI ON OBJETO_CUSTO (CODIGO_OBJETO_CUSTO_PAI)",
};

template <std::size_t N> QStringList toList(const char *const (&items)[N])
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

} // namespace

QStringList tableStatements(const QString &schema)
{
    if (schema.compare(QLatin1String(names::schemaFis), Qt::CaseInsensitive) == 0)
        return toList(fisTables) + dreTableStatements() + ecdTableStatements();
    if (schema.compare(QLatin1String(names::schemaGer), Qt::CaseInsensitive) == 0)
        return toList(gerTables);
    return {};
}

QStringList indexStatements(const QString &schema)
{
    if (schema.compare(QLatin1String(names::schemaFis), Qt::CaseInsensitive) == 0)
        return toList(fisIndexes) + dreIndexStatements();
    if (schema.compare(QLatin1String(names::schemaGer), Qt::CaseInsensitive) == 0)
        return toList(gerIndexes);
    return {};
}

QStringList sessionStatements()
{
    return {
        QStringLiteral("CREATE TABLE KORVA.CLAUSULA_IN (CHAVE INTEGER NOT NULL, NUMERO NUMERIC, "
                       "DATA TIMESTAMP, CARACTER TEXT)"),
        QStringLiteral("CREATE INDEX KORVA.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE, NUMERO)"),
        // The server converts a value sent as text into the column's type, with the session's
        // number and date formats (what an Oracle server does on insert).
        QStringLiteral("CREATE TRIGGER KORVA.CLAUSULA_IN_CONVERTE AFTER INSERT ON CLAUSULA_IN "
                       "WHEN typeof(NEW.NUMERO) = 'text' OR typeof(NEW.DATA) = 'text' BEGIN "
                       "UPDATE CLAUSULA_IN SET "
                       "NUMERO = CASE WHEN typeof(NUMERO) = 'text' THEN TO_NUMBER(NUMERO) ELSE NUMERO END, "
                       "DATA = CASE WHEN typeof(DATA) = 'text' THEN TO_DATE(DATA) ELSE DATA END "
                       "WHERE rowid = NEW.rowid; END"),
        QStringLiteral("CREATE TABLE KORVA.korva_session (name TEXT, c_value TEXT, n_value NUMERIC)"),
        QStringLiteral(
            "CREATE TABLE KORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA NUMERIC NOT NULL PRIMARY KEY)"),
        QStringLiteral("CREATE TEMP VIEW DUAL AS SELECT 'X' AS DUMMY, SYSDATE() AS SYSDATE"),
    };
}

void execAll(sqlite3 *db, const QStringList &statements)
{
    for (const QString &statement : statements) {
        char *message = nullptr;
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            throw platform::Error(text);
        }
    }
}

namespace {

void createFile(const QString &path, const QString &schema)
{
    if (QFile::exists(path))
        throw platform::Error(QStringLiteral("O arquivo %1 já existe.").arg(QDir::toNativeSeparators(path)));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw platform::Error(
            QStringLiteral("Não foi possível criar %1: %2").arg(QDir::toNativeSeparators(path), text));
    }
    try {
        execAll(db, QStringList{QStringLiteral("BEGIN")} + tableStatements(schema) + indexStatements(schema) +
                        QStringList{QStringLiteral("COMMIT")});
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

void createSchema(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw platform::Error(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    const QString fis = dir.filePath(QLatin1String(names::fisFile));
    createFile(fis, QLatin1String(names::schemaFis));
    try {
        createFile(dir.filePath(QLatin1String(names::gerFile)), QLatin1String(names::schemaGer));
    } catch (...) {
        QFile::remove(fis);
        throw;
    }
}

} // namespace server::sqlite
