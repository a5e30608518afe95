#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One line of a model of the DRE in the form of the law.
struct DreModelLine
{
    QString codAgl; ///< the aggregation code ("3.01.01", "3.T01", the root "3")
    QString descricao;
    QChar grupo;        ///< IND_GRP_DRE: 'D' (a debit line by nature) or 'R'
    bool total = false; ///< a total of its children; else a detail line, the only kind accounts map to
    QString codAglSup;  ///< empty for the root
    int ordem = 0;      ///< NU_ORDEM
};

/// A model of lines: one of the two built-in ones ("pratica", "lei") or a company's own copy.
/// Levels are derived from the tree (the root 1), never stored.
class DreModel
{
public:
    int codigo = 0;
    QString nome;
    QString sigla;                 ///< the built-in models' short name; empty for a copy
    std::optional<double> empresa; ///< the owner of a copy; none for a built-in model
    QList<DreModelLine> linhas;    ///< in display order

    /// The models `empresa` may use: the built-in ones, then its own. Server errors come
    /// through as platform::db::DatabaseError.
    static QList<DreModel> disponiveis(double empresa,
                                       const QString &databaseName = QStringLiteral("Data_Base"));
    /// The model `codigo` with its lines.
    static DreModel ler(int codigo, const QString &databaseName = QStringLiteral("Data_Base"));
    /// The built-in model of the batch's --modelo ("pratica" or "lei"), with its lines. Throws
    /// platform::Error naming the choices for any other name.
    static DreModel embutido(const QString &sigla, const QString &databaseName = QStringLiteral("Data_Base"));

    /// Copies `origem` into a new model of `empresa` named `nome`, codes kept; returns its code.
    static int copia(const DreModel &origem, double empresa, const QString &nome,
                     const QString &databaseName = QStringLiteral("Data_Base"));
    /// Renames a company's own model; a built-in one is refused (platform::Error).
    void renomeia(const QString &novoNome, const QString &databaseName = QStringLiteral("Data_Base"));
    /// Adds a line to a company's own model after checking it (recusaNovaLinha), then keeps it.
    void adicionaLinha(const DreModelLine &linha, const QString &databaseName = QStringLiteral("Data_Base"));
    /// Why `linha` cannot be added to this model; empty when it can.
    QString recusaNovaLinha(const DreModelLine &linha) const;

    const DreModelLine *linha(const QString &codAgl) const;
    QString raiz() const;
    /// The line's level in the tree: the root 1.
    int nivel(const QString &codAgl) const;
    /// The children of a line in display order.
    QStringList filhos(const QString &codAgl) const;
    /// The detail lines in display order.
    QList<DreModelLine> detalhes() const;
    bool builtIn() const { return !empresa.has_value(); }

    /// Why `codAgl` cannot receive an account in this model; empty when it is a detail line.
    QString recusaCodigo(const QString &codAgl) const;
};
