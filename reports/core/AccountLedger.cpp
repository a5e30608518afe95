/*
 * Lists the posting items behind one line of an income statement that has already run, and sets
 * their sums against the figures the statement holds. run() finds the line, binds that run's
 * parameters and the classification to Q_Razao, and builds items, account subtotals and year sums
 * in a single forward pass. Sums stay in MoneySum while rows arrive and become Money when a group
 * or the reading ends, where a total that doesn't fit is refused. Grouping compares neighbouring
 * rows, so the query must deliver them ordered by year and account.
 */
#include "reports/core/AccountLedger.h"

#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementChecks.h"
#include "reports/core/IncomeStatementRefusal.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/Query.h"

#include <QHash>

#include <cmath>

using platform::db::Query;
using platform::money::Money;
using platform::money::MoneySum;

const QString AccountLedger::title = QStringLiteral("Razão da Conta");

namespace {

/// A number the server gives as an integer or a float, as the integer it holds.
QString inteiro(const QVariant &value)
{
    // NULL becomes empty text, which keeps a missing code apart from code "0".
    if (value.isNull())
        return {};
    const double number = platform::db::valueAsFloat(value);
    // 12.0 is shown as "12"; a fraction such as 12.5 or a non-finite number keeps the value's own
    // text.
    if (std::isfinite(number) && number == std::trunc(number))
        return QString::number(qint64(number));
    return value.toString();
}

} // namespace

// Subtracts in whole cents, so confere() can test for exact zero: 100.00 against 90.00 is 10000 -
// 9000 = 1000 cents, or 10.00.
Money AccountLedgerTieOut::diferenca() const
{
    // Both lie within the amounts' range: their difference is exact in 64 bits, and shown as it is.
    return Money::fromCents(demonstrativo.cents() - lancamentos.cents()).value_or(Money());
}

QString AccountLedgerResult::mensagemDiferenca()
{
    return QStringLiteral("Diferença entre saldos e lançamentos");
}

bool AccountLedgerResult::porConta() const
{
    // One account other than the line's own is enough: line "3.1" with items in "3.1.01" gives
    // true, while items in "3.1" alone, or no items, give false.
    for (const AccountLedgerSubtotal &conta : contas)
        if (conta.classificacao != classificacao)
            return true;
    return false;
}

// The pointer leads into `contas`, so it holds only as long as the result lives and that list is
// unchanged.
const AccountLedgerSubtotal *AccountLedgerResult::subtotal(int ano, const QString &conta) const
{
    for (const AccountLedgerSubtotal &s : contas)
        if (s.ano == ano && s.classificacao == conta)
            return &s;
    return nullptr;
}

AccountLedger::AccountLedger(QObject *parent) : QObject(parent)
{
    Q_Razao = new Query(this);
    Q_Razao->setObjectName(QStringLiteral("Q_Razao"));
    Q_Razao->setDatabaseName(QStringLiteral("Data_Base"));
}

AccountLedger::~AccountLedger() = default;

QString AccountLedger::mensagemLinha(const QString &classificacao)
{
    return QStringLiteral("A conta (%1) não é uma linha do demonstrativo: não há razão a emitir.")
        .arg(classificacao.trimmed());
}

AccountLedgerResult AccountLedger::run(const IncomeStatement &statement, const QString &classificacao)
{
    const QString chave = classificacao.trimmed();
    const IncomeStatementLine *linha = nullptr;
    if (statement.hasResult())
        for (const IncomeStatementLine &line : statement.result().lines)
            if (line.classificacao == chave) {
                linha = &line;
                break;
            }
    // Refuses a statement that has not run, a classification it doesn't list and a blank one;
    // without the blank test, a line with an empty classification would match.
    if (!linha || chave.isEmpty())
        throw IncomeStatementRefusal(mensagemLinha(classificacao), IncomeStatementRefusal::Icon::Warning,
                                     IncomeStatementRefusal::Focus::None);
    const IncomeStatementResult &statementResult = statement.result();

    Query &q = *Q_Razao;
    // The query object is reused between runs: it is closed before new parameters are bound, and
    // its SQL is loaded just when none is set yet. A list with one empty string counts as none.
    q.close();
    if (q.sql().isEmpty() || (q.sql().size() == 1 && q.sql().first().isEmpty()))
        q.loadStatement(QStringLiteral("RelDemonstrativoResultadoAnual_Razao"));
    // The run's own choices, and the line.
    statementResult.parametros.bindTo(q, {{QStringLiteral("CLASSIFICACAO"), chave}});

    AccountLedgerResult result;
    result.header = statementResult.header;
    result.ano = statementResult.ano;
    result.anoAnterior = statementResult.anoAnterior;
    result.classificacao = linha->classificacao;
    result.descricao = linha->descricao;
    result.saldos = !statementResult.header.desconsiderarEncerramento;
    // The statement's figure is taken now; the items' sum and count start at zero and are filled
    // by the reading below.
    result.atual = {statementResult.ano, linha->atual, {}, 0};
    result.anterior = {statementResult.anoAnterior, linha->anterior, {}, 0};

    auto column = [&](const char *name) {
        const QString field = QString::fromLatin1(name);
        const int index = q.fieldIndex(field);
        if (index < 0)
            q.fieldByName(field); // throws, naming the field
        return index;
    };
    // -1 marks positions not looked up yet. The first row resolves them all, so later rows skip
    // the search by name.
    int ano = -1, data = -1, lancamento = -1, historico = -1, conta = -1, descricao = -1, filial = -1,
        objeto = -1, tipo = -1, valor = -1;
    // An account's texts are held once for all its items.
    QHash<QString, QString> textos;
    // Returns the copy kept in the hash; QString shares its data implicitly, so repeated account
    // texts use one buffer.
    auto comum = [&](const QString &text) {
        const auto found = textos.constFind(text);
        return found != textos.cend() ? *found : *textos.insert(text, text);
    };
    MoneySum somaAtual;
    MoneySum somaAnterior;
    MoneySum somaConta;
    // The account group just read ends: its sum joins the list.
    auto fechaConta = [&] {
        // The first row calls this before a group exists, and so does the end of a reading without
        // rows.
        if (result.contas.isEmpty())
            return;
        AccountLedgerSubtotal &s = result.contas.last();
        const std::optional<Money> total = somaConta.total();
        // recusaValor() must not return here, because the total is dereferenced right after.
        if (!total)
            IncomeStatementChecks::recusaValor(QStringLiteral("dos lançamentos da conta %1").arg(s.conta()), s.ano,
                                               s.total.toDouble());
        s.total = *total;
        somaConta = {};
    };
    // The rows are read forward, none buffered by the query.
    q.readForward([&](const QVector<QVariant> &values) {
        if (ano < 0) {
            ano = column("ano");
            data = column("data");
            lancamento = column("lancamento");
            historico = column("historico");
            conta = column("classificacao");
            descricao = column("descricao");
            filial = column("filial");
            objeto = column("objeto_custo");
            tipo = column("tipo");
            valor = column("valor");
        }
        auto value = [&](int c) -> const QVariant & { return values.at(c); };
        AccountLedgerItem item;
        item.ano = int(platform::db::valueAsLargeInt(value(ano)));
        // The first ten characters are the ISO date, so a time part is dropped; text that doesn't
        // parse leaves an invalid date.
        item.data = QDate::fromString(value(data).toString().left(10), Qt::ISODate);
        item.lancamento = inteiro(value(lancamento));
        item.historico = value(historico).toString().trimmed();
        item.classificacao = comum(value(conta).toString().trimmed());
        item.descricao = comum(value(descricao).toString().trimmed());
        item.filial = inteiro(value(filial));
        item.objetoCusto = inteiro(value(objeto));
        // As the statement sums them: a debit adds, a credit subtracts, a NULL amount is none.
        const QVariant amount = value(valor);
        const std::optional<Money> v = Money::fromVariant(amount);
        if (!v)
            IncomeStatementChecks::recusaValor(QStringLiteral("do lançamento %1").arg(item.lancamento),
                                               item.ano, platform::db::valueAsFloat(amount));
        const QString t = value(tipo).toString().trimmed();
        // 50.00 with "C" becomes -50.00. Any other letter than D or C gives zero, yet the item is
        // still listed and counted.
        item.valor = t == QLatin1String("D") ? *v : t == QLatin1String("C") ? -*v : Money();
        // Compares with the last group only: an account that came back later in the same year
        // would open a second group, and subtotal() would find just the first.
        if (result.contas.isEmpty() || result.contas.last().ano != item.ano ||
            result.contas.last().classificacao != item.classificacao) {
            // Must precede the append, since it stores the sum in the last group of the list.
            fechaConta();
            result.contas.append({item.ano, item.classificacao, item.descricao, {}, 0});
        }
        somaConta += item.valor;
        ++result.contas.last().itens;
        if (item.ano == result.ano) {
            somaAtual += item.valor;
            ++result.atual.itens;
        } else {
            somaAnterior += item.valor;
            ++result.anterior.itens;
        }
        result.itens.append(item);
    });
    // The last group has no following row to close it.
    fechaConta();
    q.close();
    for (const auto &[tieOut, soma] :
         {std::pair{&result.atual, &somaAtual}, std::pair{&result.anterior, &somaAnterior}}) {
        const std::optional<Money> total = soma->total();
        if (!total) {
            double lido = 0;
            // The equality of the two tests picks the chosen year's items for `atual` and the rest
            // for `anterior`. The sum is taken in double because it has just failed to fit Money.
            for (const AccountLedgerItem &item : result.itens)
                if ((item.ano == result.ano) == (tieOut == &result.atual))
                    lido += item.valor.toDouble();
            IncomeStatementChecks::recusaValor(
                QStringLiteral("dos lançamentos da conta %1").arg(result.conta()), tieOut->ano, lido);
        }
        tieOut->lancamentos = *total;
    }
    return result;
}
