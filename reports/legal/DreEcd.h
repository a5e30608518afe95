#pragma once

#include "reports/ecd/EcdRecords.h"
#include "reports/ecd/EcdValidation.h"
#include "reports/ecd/EcdWriter.h"
#include "reports/legal/DreMapping.h"
#include "reports/legal/DreModel.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct DreLegalResult;

/// The DRE in the form of the law as an ECD fragment: the company's ECD data (ECD_EMPRESA,
/// ECD_SIGNATARIO), last year's imported J150 (ECD_ANTERIOR), the export of the year with the
/// rules that need the database beside the file's own.
namespace DreEcd {

/// A J930 signatory and the closings it signs (either date null: no limit).
struct Signatario
{
    ecd::Signatory dados;
    QDate inicio;
    QDate fim;
    bool assinaEm(const QDate &dia) const
    {
        return (!inicio.isValid() || inicio <= dia) && (!fim.isValid() || dia <= fim);
    }
};

/// What the fragment needs of a company: its record (name, CNPJ, state registration, city, UF) and
/// its ECD data.
struct Dados
{
    double empresa = 0;
    QString razaoSocial;
    QString cgc; ///< as the company's record holds it (with its mask)
    QString inscricaoEstadual;
    QString cidade;
    QString uf;

    bool cadastrados = false; ///< the company has an ECD_EMPRESA row
    int indNire = 0;
    QString nire;
    QString codMun;
    QString inscricaoMunicipal;
    int numOrd = 1;    ///< the book number of anoNumOrd
    int anoNumOrd = 0; ///< each later year's book is one more
    QString natLivr = QStringLiteral("DIARIO GERAL");
    QString indEsc = QStringLiteral("G");
    int grandePorte = 0;
    int tipEcd = 0;
    QString codScp;
    int centralizada = 0;
    QString codPlanRef;
    QDate dtArq;
    QDate dtArqConv;
    QList<Signatario> signatarios;

    /// The company's record and ECD data. Server errors come through as DatabaseError.
    static Dados le(double empresa, const QString &databaseName = QStringLiteral("Data_Base"));
    /// Replaces the company's ECD data and signatories in one transaction, after recusas() is empty;
    /// else throws platform::Error with the first refusal.
    void grava(const QString &databaseName = QStringLiteral("Data_Base")) const;
    /// What the data lacks or holds wrong, in Portuguese; empty when it can be written.
    QStringList recusas() const;

    /// The CNPJ's 14 digits.
    QString cnpj() const;
    int numeroLivro(int ano) const { return numOrd + (ano - anoNumOrd); }
    ecd::Company empresaEcd(int ano) const;
    ecd::Book livro(int ano) const;
    /// The signatories of the book closing on `dia`, in their order.
    std::vector<ecd::Signatory> signatariosEm(const QDate &dia) const;

    /// Takes from last year's file what it says of the company: 0000 (IE, municipality, NIRE
    /// indicator, size, type, referential plan…), I030 (book nature, NIRE, filing dates) and J930;
    /// the book number becomes the next year's.
    void preencheDe(const ecd::Fragment &anterior);
};

/// Last year's J150 as imported for a company and fiscal year.
struct Anterior
{
    int ano = 0;
    QString origem; ///< "J150" or "C650"
    QString sha1;
    QDateTime importacao;
    std::vector<ecd::Line> linhas; ///< the final value of each line in `current`

    /// A fragment holding only the lines: what ecd::validatePrior compares with.
    ecd::Fragment comoFragmento() const;
    const ecd::Line *linha(const QString &codigo) const;
};

/// The lines imported for `empresa`'s fiscal year `ano`; nothing when none.
std::optional<Anterior> leAnterior(double empresa, int ano,
                                   const QString &databaseName = QStringLiteral("Data_Base"));

/// Why `bytes` cannot be last year's ECD of the company before `ano` (the reason, in Portuguese),
/// else the file read. Accepts a whole ECD (what follows 9999 ignored) or an "Exportar
/// Demonstrações" file.
struct Importacao
{
    std::optional<ecd::Fragment> arquivo;
    QString recusa;
};
Importacao leArquivoAnterior(const QByteArray &bytes, const Dados &dados, int ano);
/// Stores the J150 lines of `arquivo` (read by leArquivoAnterior) for the year it closes, replacing
/// an earlier import of that year, in one transaction. Returns that year.
int gravaAnterior(double empresa, const ecd::Fragment &arquivo, const QByteArray &bytes,
                  const QString &databaseName = QStringLiteral("Data_Base"));

/// The export of a year: the fragment, its bytes and every finding, file rules (run on the bytes
/// read again) and database rules.
struct Exportacao
{
    int ano = 0;
    Dados dados;
    DreModel modelo;
    QList<DreAccount> contas; ///< every result account, all branches and cost objects, closing left out
    std::optional<Anterior> anterior;
    int encerramentosNoAno = 0; ///< closing postings inside the year, before its last day
    QDate primeiroEncerramento;
    ecd::Fragment fragmento;
    ecd::Written arquivo;
    std::vector<ecd::Finding> achados;

    bool bloqueada() const { return ecd::hasErrors(achados); }
    /// "<CNPJ>_<AAAA>_ECD_J150.txt" (with "_RASCUNHO" when blocked).
    QString nomeArquivo() const;
    /// The I050/I052 lines of the accounts mapped and with movement in the year.
    ecd::Written mapeamento() const;
};

/// Builds and checks the fragment of `empresa`'s fiscal year `ano` in `modelo`: the whole company
/// (every branch and cost object), the closing left out; the prior column from last year's import
/// when there is one, else from the database. Throws platform::Error when the company has no ECD
/// data or the fragment cannot be written.
Exportacao exporta(double empresa, const DreModel &modelo, int ano,
                   const QString &databaseName = QStringLiteral("Data_Base"));

/// The same rules on a fragment written before or elsewhere (`bytes`) of `empresa`'s year `ano`:
/// the file's, last year's import (V-INI-PRIOR) and the database's. Throws as exporta does.
Exportacao valida(const QByteArray &bytes, double empresa, const DreModel &modelo, int ano,
                  const QString &databaseName = QStringLiteral("Data_Base"));

/// The rules of the database on an export: the mapping (MAP-*), each detail line and the root
/// against the accounts (V-FIN, J-ROOT, M-I052), the prior column against the database when no
/// prior file was imported (V-INI-DB, LOC-INI-NO-PRIOR-ECD). Lines found in the bytes.
std::vector<ecd::Finding> regrasDoBanco(const Exportacao &exportacao);

/// V-PRINT: each code's figures as `dre` (the printed, spreadsheet and PDF statement, of the branches
/// chosen) shows them against the same code's values in the export's file (the whole company), both
/// years; one finding per differing code and year. A code the statement leaves out prints zero.
std::vector<ecd::Finding> regraDaImpressao(const Exportacao &exportacao, const DreLegalResult &dre);

/// Every rule's identifier, the validator's rule names and severity: the file's and the database's.
const std::vector<ecd::Rule> &regras();

/// The findings as JSON: an array of {regra, regra_validador, severidade, linha, mensagem}.
QByteArray json(const std::vector<ecd::Finding> &achados);
/// One line per finding: "Erro F-LINE linha 3: …".
QString texto(const ecd::Finding &achado);

} // namespace DreEcd
