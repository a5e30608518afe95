#include "ReportFormSupport.h"

#include "platform/db/Query.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using platform::db::Query;
using platform::report::Page;

const QString kClosingWarning =
    QStringLiteral("Para utilizar a opção \"Desconsiderar Encerramento Exercício\" é necessário existir "
                   "Encerramento do Exercício Contábil para o período informado! Por favor, verifique!");

EmpresaEscolhida alfa()
{
    EmpresaEscolhida e;
    e.codigo = 1;
    e.codigoTexto = QStringLiteral("1");
    e.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    e.razaoSocial = QStringLiteral("Alfa Comércio Ltda");
    e.cgc = QStringLiteral("00.000.001/0001-00");
    e.inscricaoEstadual = QStringLiteral("IE-1");
    e.endereco = QStringLiteral("Rua 1, 100");
    e.cidade = QStringLiteral("Cidade 1 - SP");
    return e;
}

IncomeStatementChoices choices(const QStringList &filiais)
{
    IncomeStatementChoices c;
    c.empresa = alfa();
    c.filiais = filiais;
    c.anoTexto = QStringLiteral("2024");
    return c;
}

QStringList staged(int key)
{
    Query q;
    // Insertion order: SQLite's rowid, the heap order of PostgreSQL's session table.
    q.setSqlText(
        DreFixture::server() == testserver::ServerKind::PostgreSQL
            ? QStringLiteral("SELECT NUMERO FROM pg_temp.CLAUSULA_IN WHERE CHAVE = :k ORDER BY ctid")
            : QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :k ORDER BY rowid"));
    q.paramByName(QStringLiteral("k")).setAsInteger(key);
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

QStringList texts(const Page &page, const QString &element)
{
    QStringList found;
    for (const auto &t : page.texts)
        if (t.element == element)
            found << t.text;
    return found;
}

QStringList allTexts(const Page &page)
{
    QStringList found;
    for (const auto &t : page.texts)
        found << t.text;
    return found;
}

EmpresaEscolhida demoEmpresa(int code)
{
    Query q;
    q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Empresa"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("Código")).asFloat() == code)
            return EmpresaEscolhida::fromQuery(q);
    return {};
}

QStringList filiaisPadrao(int code)
{
    Query Q_Filial;
    return IncomeStatementAction::filiaisPadrao(Q_Filial, code);
}

void whenModal(std::function<void(QDialog *)> body)
{
    QTimer::singleShot(0, [body = std::move(body)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        body(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
