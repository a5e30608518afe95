#include "report_query/DreFixture.h"

#include "support/UserSettings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

// Companies: 1 is a head company with the non-affiliated branches 3 (company 2, id 10) and
// 5 (company 3, id 11) and the inactive branch 7 (id 12); company 4 stands alone with a chart of
// its own. Only company 1 has a chart among the group, so company 2 reports on company 1's chart.
//
// Chart of company 1 (classification, group, metric):
//   1 Ativo (01), 1.1 Caixa (01)
//   3 Receitas (04), 3.1 Receita bruta (04), 3.1.01 Vendas (04, metric 1), 3.1.02 Serviços (04)
//   3.2 Outras receitas (05), 3.2.01 Ganhos eventuais (05)
//   4 Despesas (04), 4.1 Custos (04), 4.1.01 Mercadorias vendidas (04), 4.1.02 Energia (04)
// Cost objects: 20 with child 21 with child 22; 30 alone.
//
// Balances (debit - credit), branch id / cost object:
//   2024: 3.1.01 -1000 (10/-), -200 (head office/-), +10 (10/30, on 31/12 at midnight),
//         +7 (10/-, on 31/12 at noon: outside the period), +99 (10/-, 2025)
//         3.1.02 -300 (11/20); 3.2.01 -50 (10/21); 4.1.01 +400 (10/20), +25 (10/22)
//   2023: 3.1.01 -500 (10/-, on 01/01); 4.1.01 +600 (11/20); 3.2.01 -40 (head office/21);
//         3.1.02 +0.1 +0.2 -0.3 (10/-): nets to zero
// Postings: 2024 origin 1: 3.1.01 C 800 (10), 1.1 D 800; origin 9 (closing, 31/12): 3.1.01 D 800;
//           origin 1: 4.1.01 D 150 (head office), 1.1 C 150. 2023 origin 1: 3.1.01 C 100 (10).
// Fiscal years: 2024 closed; 2023 closed and the closing cancelled.
// Metric 1 quantity: 10 on 15/12/2024, 99 on 30/06/2024 (outside December).

DreFixture::DreFixture() : m_server(testserver::currentServer())
{
    testsettings::fresh(); // a form on this fixture remembers nothing of an earlier test
    if (!m_server.error().isEmpty())
        qFatal("%s", qPrintable(m_server.error()));
    m_connectionName = QStringLiteral("dre_fixture_") + QUuid::createUuid().toString(QUuid::Id128);
    m_db = m_server.open(QStringLiteral("ANA"), m_connectionName);
    fill();
    m_database = std::make_unique<platform::db::Database>(QStringLiteral("Data_Base"));
    m_database->adopt(&m_db);
}

DreFixture::~DreFixture()
{
    m_database->close();
    m_database.reset();
    m_db = QSqlDatabase();
    m_server.close(m_connectionName);
}

void DreFixture::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(m_db);
    // Without values the text goes as it is: PostgreSQL prepares no BEGIN or COMMIT.
    bool ok = values.isEmpty() ? q.exec(m_server.sql(sql)) : q.prepare(m_server.sql(sql));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (ok && !values.isEmpty())
        ok = q.exec();
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

void DreFixture::stage(int key, double value)
{
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (?, ?)"), {key, value});
}

void DreFixture::clearKeys()
{
    exec(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN"));
}

void DreFixture::fill()
{
    exec(QStringLiteral("BEGIN"));
    const QVariant null = QVariant(QMetaType(QMetaType::Double));
    const auto empresa = [&](int code, const QString &name) {
        exec("INSERT INTO KORVA_FIS.EMPRESA VALUES (?, ?, ?, ?, ?, ?, ?, NULL)",
             {code, name, QStringLiteral("00.000.00%1/0001-00").arg(code), QStringLiteral("IE-%1").arg(code),
              QStringLiteral("Rua %1, 100").arg(code), QStringLiteral("Cidade %1").arg(code),
              QStringLiteral("SP")});
    };
    empresa(1, QStringLiteral("Alfa Comércio Ltda"));
    empresa(2, QStringLiteral("Alfa Filial Norte"));
    empresa(3, QStringLiteral("Alfa Filial Sul"));
    empresa(4, QStringLiteral("Beta Serviços SA"));
    const auto filial = [&](int id, int owner, int company, int code, int padrao, int ativo, int coligada) {
        exec("INSERT INTO KORVA_FIS.FILIAL VALUES (?, ?, ?, ?, ?, ?, ?)",
             {id, owner, company, code, padrao, ativo, coligada});
    };
    filial(10, 1, 2, 3, 1, 1, 0);
    filial(11, 1, 3, 5, 1, 1, 0);
    filial(12, 1, 3, 7, 1, 0, 0);
    exec("INSERT INTO KORVA_GER.USUARIO_EMPRESA VALUES ('ANA', 1), ('ANA', 4)");
    exec("INSERT INTO KORVA.EMPRESAS_PERMITIDAS VALUES (1), (4)");

    const auto conta = [&](int code, int company, const QString &cls, const QString &desc,
                           const QVariant &shortCode, const QString &group, const QVariant &metric) {
        exec("INSERT INTO KORVA_FIS.CONTA_CONTABIL VALUES (?, ?, ?, ?, ?, ?, ?)",
             {code, company, cls, desc, shortCode, group, metric});
    };
    conta(100, 1, "1", "Ativo", 1, "01", null);
    conta(101, 1, "1.1", "Caixa", 11, "01", null);
    conta(300, 1, "3", "Receitas", 3, "04", null);
    conta(310, 1, "3.1", "Receita bruta", 31, "04", null);
    conta(311, 1, "3.1.01", "Vendas", 3101, "04", 1);
    conta(312, 1, "3.1.02", "Serviços", 3102, "04", null);
    conta(320, 1, "3.2", "Outras receitas", 32, "05", null);
    conta(321, 1, "3.2.01", "Ganhos eventuais", 3201, "05", null);
    conta(400, 1, "4", "Despesas", 4, "04", null);
    conta(410, 1, "4.1", "Custos", 41, "04", null);
    conta(411, 1, "4.1.01", "Mercadorias vendidas", 4101, "04", null);
    conta(412, 1, "4.1.02", "Energia", 4102, "04", null);
    conta(900, 4, "3", "Receitas Beta", 3, "04", null);
    conta(901, 4, "3.1", "Vendas Beta", 31, "04", null);

    const auto saldo = [&](int account, const QString &date, const QVariant &branch, const QVariant &co,
                           double debit, double credit) {
        exec("INSERT INTO KORVA_FIS.SALDO_CONTA VALUES (?, ?, ?, ?, ?, ?)",
             {account, date, branch, co, debit, credit});
    };
    saldo(311, "2024-01-31 00:00:00", 10, null, 0, 1000);
    saldo(311, "2024-02-29 00:00:00", null, null, 0, 200);
    saldo(311, "2024-12-31 00:00:00", 10, 30, 10, 0);
    saldo(311, "2024-12-31 12:00:00", 10, null, 7, 0);
    saldo(311, "2025-01-01 00:00:00", 10, null, 99, 0);
    saldo(312, "2024-03-31 00:00:00", 11, 20, 0, 300);
    saldo(321, "2024-04-30 00:00:00", 10, 21, 0, 50);
    saldo(411, "2024-05-31 00:00:00", 10, 20, 400, 0);
    saldo(411, "2024-06-30 00:00:00", 10, 22, 25, 0);
    saldo(311, "2023-01-01 00:00:00", 10, null, 0, 500);
    saldo(411, "2023-08-31 00:00:00", 11, 20, 600, 0);
    saldo(321, "2023-09-30 00:00:00", null, 21, 0, 40);
    saldo(312, "2023-10-31 00:00:00", 10, null, 0.1, 0);
    saldo(312, "2023-11-30 00:00:00", 10, null, 0.2, 0);
    saldo(312, "2023-12-31 00:00:00", 10, null, 0, 0.3);
    saldo(901, "2024-05-31 00:00:00", null, null, 0, 12345);

    exec("INSERT INTO KORVA_GER.OBJETO_CUSTO VALUES (20, 'Loja', NULL), (21, 'Loja centro', 20), "
         "(22, 'Caixa centro', 21), (30, 'Fábrica', NULL)");

    exec("INSERT INTO KORVA_FIS.LANCAMENTO_CONTABIL VALUES "
         "(1, 1, '2024-03-10 00:00:00', 1, 'Venda'), (2, 1, '2024-12-31 00:00:00', 9, 'Encerramento'), "
         "(3, 1, '2024-05-05 00:00:00', 1, 'Compra'), (4, 1, '2023-07-01 00:00:00', 1, 'Venda')");
    exec("INSERT INTO KORVA_FIS.ITEM_LANCAMENTO_CONTABIL VALUES "
         "(1, 1, 311, 10, NULL, 'C', 800), (2, 1, 101, 10, NULL, 'D', 800), "
         "(3, 2, 311, 10, NULL, 'D', 800), "
         "(4, 3, 411, NULL, NULL, 'D', 150), (5, 3, 101, NULL, NULL, 'C', 150), "
         "(6, 4, 311, 10, NULL, 'C', 100)");

    exec("INSERT INTO KORVA_FIS.CONFIGURACAO_EXERCICIO VALUES "
         "(1, 1, '2024-01-01 00:00:00', '2024-12-31 00:00:00'), (2, 1, '2023-01-01 00:00:00', '2023-12-31 "
         "00:00:00')");
    exec("INSERT INTO KORVA_FIS.ENCERRAMENTO_EXERCICIO VALUES "
         "(1, 1, '2024-12-31 00:00:00', NULL), (2, 2, '2023-12-31 00:00:00', '2024-01-15 00:00:00')");

    exec("INSERT INTO KORVA_FIS.METRICA_DRE VALUES (1, 'Unidades vendidas')");
    exec("INSERT INTO KORVA_FIS.QUANTIDADE_METRICA_DRE VALUES "
         "(1, 1, NULL, '2024-12-15 00:00:00', 10), (1, 1, NULL, '2024-06-30 00:00:00', 99)");
    exec(QStringLiteral("COMMIT"));
}
