#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {
class Query;
}

/// The chosen company: the current row of Q_Empresa.
struct EmpresaEscolhida
{
    double codigo = 0;
    QString codigoTexto; ///< the text of `Código`, as the report statement receives it
    QString empresa;     ///< "01 - Name"
    QString razaoSocial;
    QString cgc;
    QString inscricaoEstadual;
    QString endereco;
    QString cidade;

    /// Reads the current row of the company list (columns found without regard to case).
    static EmpresaEscolhida fromQuery(platform::db::Query &Q_Empresa);
};

/// What the parameter form hands to the report action when it starts.
struct IncomeStatementChoices
{
    EmpresaEscolhida empresa;
    QStringList filiais;                    ///< MemoFilial's lines, as typed
    QString objetosTexto;                   ///< Memo's whole text
    QString anoTexto;                       ///< NumEdit2's text
    bool listarSemSaldo = true;             ///< CheckBox1
    bool desconsiderarEncerramento = false; ///< CheckBox2
    bool somenteResultado = false;          ///< CheckBoxResultado
    bool imprimirCapa = false;              ///< CheckBoxImprimirCapa
    bool objetosFilhos = true;              ///< ckObjetosFilhos checked
    bool objetosFilhosHabilitado = false;   ///< ckObjetosFilhos enabled (cost objects listed)

    /// Memo's lines.
    QStringList objetos() const { return linhas(objetosTexto); }

    /// "Incluir Objetos Filhos" can be chosen only while cost objects are listed; without any,
    /// it is disabled and checked.
    static bool objetosFilhosHabilitados(const QString &objetosTexto);
    /// Sets "Incluir Objetos Filhos" for the cost objects in objetosTexto: `incluir` where it can
    /// be chosen, checked where it cannot.
    void escolheObjetosFilhos(bool incluir);

    /// The lines of a memo's text; a line break at the very end ends the last line and starts
    /// no new one, as a memo counts its lines.
    static QStringList linhas(const QString &text);
};
