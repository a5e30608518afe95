#pragma once

#include "reports/core/IncomeStatementResult.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPushButton;

/// "Base da análise vertical": the statement's lines, one of which is chosen as the line whose
/// amount is 100 % in the analysis. The filter box narrows them to a classification or a word of
/// a description (Up/Down move in the list from it); Enter or a double click chooses.
class TF_BaseAnalise : public QDialog
{
    Q_OBJECT
public:
    /// The lines offered, with `base` (a classification) current when it is one of them.
    TF_BaseAnalise(const QList<IncomeStatementLine> &lines, const QString &base, QWidget *parent = nullptr);

    QLineEdit *E_Filtro = nullptr;
    QListWidget *L_Linhas = nullptr;
    QDialogButtonBox *Botoes = nullptr;
    QPushButton *B_Ok = nullptr;

    /// The classification of the current line; empty when the filter leaves none.
    QString base() const;

    /// Asks for a base among `lines`, modally; nothing when the user cancels.
    static std::optional<QString> escolhe(const QList<IncomeStatementLine> &lines, const QString &base,
                                          QWidget *parent);

    static QString titulo() { return QStringLiteral("Base da análise vertical"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filtra(const QString &texto);
};
