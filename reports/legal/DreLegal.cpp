/*
 * Runs the income statement with the year-end closing left out, works out what each account moved
 * by itself and sums that into the lines of a model: run, then movimentoProprio, then monta.
 * Accounts that monta cannot place go to a separate line under the root, so the root still covers
 * them and can be compared with the statement's total. comModelo repeats just the last step on a
 * stored result. The DreLegalResult methods read the finished lines and count on the root being
 * the last one.
 */
#include "reports/legal/DreLegal.h"

#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementRefusal.h"

#include "platform/Error.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <cstdlib>

QString DreLegalLine::sigla(bool anoAnterior) const
{
    const platform::money::Money v = anoAnterior ? anterior : atual;
    // At zero there is no sign to read, so grupo decides; the zero option passed to letter below
    // therefore affects no amount that gets there.
    if (v.isZero())
        return grupo == QLatin1Char('D') ? QStringLiteral("D") : QStringLiteral("C");
    return v.letter(platform::money::Money::Zero::Credit);
}

// The root is recognised by its empty codAglSup. The red line has the root as parent and gets no
// such exemption: if its accounts cancel out in both years, say 50.00 and -50.00, it is left out
// unless listarSemSaldo is set.
QList<DreLegalLine> DreLegalResult::visiveis() const
{
    QList<DreLegalLine> list;
    for (const DreLegalLine &l : linhas)
        if (header.listarSemSaldo || !l.zero() || l.codAglSup.isEmpty())
            list << l;
    return list;
}

// An empty code finds the red line when there is one. The pointer leads into linhas, so it is good
// only while that list stays unchanged.
const DreLegalLine *DreLegalResult::linha(const QString &codAgl) const
{
    for (const DreLegalLine &l : linhas)
        if (l.codAgl == codAgl)
            return &l;
    return nullptr;
}

QList<DreAccount> DreLegalResult::contasDaLinha(const QString &codAgl) const
{
    if (codAgl.isEmpty())
        return naoClassificadas;
    // The detail lines under the line, the line itself included.
    QSet<QString> detalhes;
    QStringList pendentes{codAgl};
    // Walks the model level by level from the given code. Visited codes are not remembered, so the
    // model has to be a tree for the loop to end.
    while (!pendentes.isEmpty()) {
        const QString c = pendentes.takeFirst();
        const DreModelLine *l = modelo.linha(c);
        if (!l)
            continue;
        if (!l->total)
            detalhes.insert(c);
        pendentes << modelo.filhos(c);
    }
    // Keeps the order of contas. Accounts without movement are included here, unlike in
    // naoClassificadas.
    QList<DreAccount> list;
    for (const DreAccount &a : contas)
        if (a.analitica && detalhes.contains(a.codAgl))
            list << a;
    // The root also sums what no code receives.
    if (codAgl == modelo.raiz())
        list << naoClassificadas;
    return list;
}

IncomeStatementResult DreLegalResult::comoDemonstrativo() const
{
    IncomeStatementResult r;
    r.header = header;
    r.ano = ano;
    // Taking visiveis() in order keeps positions equal in both lists; the workbook relies on it to
    // turn the index of the analysis base into a sheet row.
    for (const DreLegalLine &l : visiveis()) {
        IncomeStatementLine line;
        line.classificacao = l.codAgl;
        line.descricao = l.descricao;
        line.nivel = l.nivel;
        line.atual = l.atual;
        line.siglaAtual = l.sigla(false);
        line.anterior = l.anterior;
        line.siglaAnterior = l.sigla(true);
        r.lines << line;
    }
    r.totalAtual = raiz().atual;
    r.totalAnterior = raiz().anterior;
    return r;
}

// Empty when no positive number of shares is given, which also rules out a division by zero. For
// 5.00 and 7 shares: 500 cents give v = 50000, q = 7142 and r = 6; 12 >= 7, so the result is 7143,
// that is 0.7143 a share.
std::optional<std::int64_t> DreLegalResult::porAcao(bool anoAnterior) const
{
    if (!acoes || *acoes <= 0)
        return std::nullopt;
    // cents * 100 / shares = ten-thousandths; exact integer division, rounded half away from zero.
    const std::int64_t v = (anoAnterior ? raiz().anterior : raiz().atual).cents() * 100;
    const std::int64_t q = v / *acoes;
    const std::int64_t r = v % *acoes;
    // The remainder takes the sign of v, hence the absolute value here and the step away from zero
    // below: 0.01 over 8 shares is 12 remainder 4, giving 13, and -0.01 gives -13.
    if (std::llabs(r) * 2 >= *acoes)
        return q + (v < 0 ? -1 : 1);
    return q;
}

namespace {

using platform::money::Money;

/// `a` + `b`; a sum outside the amounts' range is refused.
Money soma(Money a, Money b)
{
    const std::optional<Money> s = a.plus(b);
    if (!s)
        throw platform::Error(
            QStringLiteral("A soma de uma linha da DRE ultrapassa o maior valor que o relatório imprime."));
    return *s;
}

} // namespace

// Works in three passes: accounts into detail lines, children into totals, then the red line into
// the root. The order matters, since each pass reads sums the one before it finished.
QList<DreLegalLine> DreLegalResult::monta(const DreModel &modelo, const QList<DreAccount> &contas,
                                          QList<DreAccount> *naoClassificadas)
{
    // Maps a code to its position in linhas. It holds only until the red line is inserted near the
    // end, which shifts positions, so the lookups come before that.
    QHash<QString, int> indice;
    QList<DreLegalLine> linhas;
    for (const DreModelLine &m : modelo.linhas) {
        DreLegalLine l;
        l.codAgl = m.codAgl;
        l.descricao = m.descricao;
        l.codAglSup = m.codAglSup;
        l.nivel = modelo.nivel(m.codAgl);
        l.total = m.total;
        l.grupo = m.grupo;
        indice.insert(m.codAgl, int(linhas.size()));
        linhas << l;
    }

    DreLegalLine semCodigo;
    semCodigo.descricao = DreLegalResult::descricaoNaoClassificadas();
    semCodigo.naoClassificadas = true;
    semCodigo.codAglSup = modelo.raiz();
    // One below the root, which is level 1.
    semCodigo.nivel = 2;
    semCodigo.grupo = QLatin1Char('D');
    QList<DreAccount> soltas;
    for (const DreAccount &a : contas) {
        if (a.movAtual.isZero() && a.movAnterior.isZero())
            continue;
        const auto found = indice.constFind(a.codAgl);
        // An account counts on a line only if it is analytic and its code names a detail line. One
        // mapped to a total goes to the red line, as that total is built from its children.
        if (a.analitica && found != indice.constEnd() && !linhas.at(*found).total) {
            linhas[*found].atual = soma(linhas[*found].atual, a.movAtual);
            linhas[*found].anterior = soma(linhas[*found].anterior, a.movAnterior);
        } else {
            semCodigo.atual = soma(semCodigo.atual, a.movAtual);
            semCodigo.anterior = soma(semCodigo.anterior, a.movAnterior);
            soltas << a;
        }
    }

    // Totals from their children, deepest first, so each child is complete before its parent.
    QList<int> ordem;
    // Positions are sorted instead of the lines, so linhas keeps the model's order and indice
    // stays valid. A level 3 amount reaches its level 2 total before that total is added to level
    // 1.
    for (int i = 0; i < linhas.size(); ++i)
        ordem << i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](int a, int b) { return linhas.at(a).nivel > linhas.at(b).nivel; });
    for (const int i : ordem) {
        const DreLegalLine &l = linhas.at(i);
        if (l.codAglSup.isEmpty())
            continue;
        const auto pai = indice.constFind(l.codAglSup);
        // A parent that is not a total keeps just its own accounts' movement.
        if (pai == indice.constEnd() || !linhas.at(*pai).total)
            continue;
        linhas[*pai].atual = soma(linhas[*pai].atual, l.atual);
        linhas[*pai].anterior = soma(linhas[*pai].anterior, l.anterior);
    }

    if (!soltas.isEmpty()) {
        const auto raiz = indice.constFind(modelo.raiz());
        if (raiz != indice.constEnd()) {
            // The red line was not in linhas during the pass over the totals, so its amounts are
            // added to the root here, once.
            linhas[*raiz].atual = soma(linhas[*raiz].atual, semCodigo.atual);
            linhas[*raiz].anterior = soma(linhas[*raiz].anterior, semCodigo.anterior);
            linhas.insert(*raiz, semCodigo);
        }
    }
    // The root prints last, after everything it sums.
    const int raiz =
        int(std::find_if(linhas.cbegin(), linhas.cend(),
                         [](const DreLegalLine &l) { return l.codAglSup.isEmpty() && !l.naoClassificadas; }) -
            linhas.cbegin());
    // With no root found, raiz equals the size of the list and nothing moves.
    if (raiz < linhas.size() - 1)
        linhas.move(raiz, linhas.size() - 1);
    if (naoClassificadas)
        *naoClassificadas = soltas;
    return linhas;
}

DreLegalResult DreLegal::run(IncomeStatement &statement, const IncomeStatementChoices &choices,
                             const DreModel &modelo, std::optional<std::int64_t> acoes,
                             const QString &databaseName)
{
    IncomeStatementChoices semEncerramento = choices;
    semEncerramento.desconsiderarEncerramento = true;
    try {
        statement.run(semEncerramento);
    } catch (const IncomeStatementRefusal &refusal) {
        // Neither year has a closing: there is nothing to leave out, and the statement's own
        // path reads the same movement.
        if (refusal.message() != IncomeStatementAction::mensagemEncerramento())
            throw;
        // The retry changes only how the statement is read; the header below still reports the
        // closing as left out, which holds because neither year has one.
        semEncerramento.desconsiderarEncerramento = false;
        statement.run(semEncerramento);
    }
    const IncomeStatementResult &s = statement.result();
    const IncomeStatementAction &action = statement.action();

    DreLegalResult r;
    r.header = s.header;
    r.header.desconsiderarEncerramento = true;
    r.ano = s.ano;
    r.modelo = modelo;
    r.acoes = acoes;
    r.resultadoAtual = s.totalAtual;
    r.resultadoAnterior = s.totalAnterior;
    const QString titulo = QStringLiteral("Demonstrativo de Resultado Anual");
    // Swaps the leading title and keeps whatever follows it; a title that starts otherwise stays
    // as it is.
    if (r.header.documento.title.startsWith(titulo))
        r.header.documento.title = DreLegalResult::titulo() + r.header.documento.title.mid(titulo.size());

    r.contas = DreMapping::plano(choices.empresa.codigoTexto, databaseName);
    // Must come before monta, which sums the movements set here.
    DreLegal::movimentoProprio(s.lines, r.contas);
    r.linhas = DreLegalResult::monta(modelo, r.contas, &r.naoClassificadas);
    return r;
}

// Example: 3.1 shows 100.00, 3.1.01 shows 60.00 and 3.1.02 shows 30.00, so 3.1 itself moved 10.00.
// Accounts that are not assigned keep the movement they came with, which is why contas must arrive
// without one.
void DreLegal::movimentoProprio(const QList<IncomeStatementLine> &lines, QList<DreAccount> &contas)
{
    // Each line holds its account and every account under it; its own movement is the line less
    // the lines of its nearest sub-accounts listed (an account not listed has no movement).
    QHash<QString, int> linha;
    for (int i = 0; i < lines.size(); ++i)
        linha.insert(lines.at(i).classificacao.trimmed(), i);
    QList<Money> atual, anterior;
    for (const IncomeStatementLine &l : lines) {
        atual << l.atual;
        anterior << l.anterior;
    }
    QList<int> superior(lines.size(), -1);
    for (int i = 0; i < lines.size(); ++i) {
        QString c = lines.at(i).classificacao.trimmed();
        while (superior.at(i) < 0) {
            const qsizetype dot = c.lastIndexOf(QLatin1Char('.'));
            if (dot < 0)
                break;
            c.truncate(dot);
            superior[i] = int(linha.value(c, -1));
        }
    }
    // A line sums into "Resultado" only under a top-level line (a parent comes before its
    // sub-accounts in the statement's order).
    QList<bool> somada(lines.size(), false);
    for (int i = 0; i < lines.size(); ++i)
        somada[i] = lines.at(i).topLevel() || (superior.at(i) >= 0 && somada.at(superior.at(i)));
    QList<Money> proprioAtual = atual, proprioAnterior = anterior;
    for (int i = 0; i < lines.size(); ++i) {
        if (superior.at(i) < 0)
            continue;
        // Subtracts the printed amount of the sub-account, not its own movement, so that its whole
        // branch goes out once. With 100.00 on 3, 3.1 and 3.1.01 alike, just 3.1.01 keeps 100.00.
        proprioAtual[superior.at(i)] = soma(proprioAtual.at(superior.at(i)), -atual.at(i));
        proprioAnterior[superior.at(i)] = soma(proprioAnterior.at(superior.at(i)), -anterior.at(i));
    }
    QHash<QString, int> conta;
    for (int i = 0; i < contas.size(); ++i)
        conta.insert(contas.at(i).classificacao, i);
    for (int i = 0; i < lines.size(); ++i) {
        if (!somada.at(i) || (proprioAtual.at(i).isZero() && proprioAnterior.at(i).isZero()))
            continue;
        // Only the accounts the statement sums: those of the chart's result accounts.
        const auto found = conta.constFind(lines.at(i).classificacao.trimmed());
        if (found == conta.constEnd())
            continue;
        // Assigned, not added: a line sets the movement of its account outright.
        contas[*found].movAtual = proprioAtual.at(i);
        contas[*found].movAnterior = proprioAnterior.at(i);
    }
}

// The accounts keep their movement and codes, and the statement's totals and the shares stay too.
// A code the new model lacks, or has as a total, sends its account to the red line if it moved.
DreLegalResult DreLegal::comModelo(const DreLegalResult &result, const DreModel &modelo)
{
    DreLegalResult r = result;
    r.modelo = modelo;
    r.linhas = DreLegalResult::monta(modelo, r.contas, &r.naoClassificadas);
    return r;
}
