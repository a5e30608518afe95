#pragma once

#include "reports/legal/DreMapping.h"
#include "reports/legal/DreModel.h"

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// "Mapeamento da DRE": every analytic result account of the company's chart (classification,
/// description, both years' movement before the closing), its code in a combo of the model's
/// detail lines, its origin and whether a person confirmed it; a filter for the accounts not
/// mapped or not confirmed and a search by classification or description. A change the rules
/// forbid is refused with its reason and undone; "Gravar" writes every change in one transaction.
class TF_DreMapeamento : public QDialog
{
    Q_OBJECT
public:
    /// `empresa` as the report statement receives its code; `ano` the chosen year.
    TF_DreMapeamento(const QString &empresa, int ano, QWidget *parent = nullptr);
    ~TF_DreMapeamento() override;

    /// Opens the window modally for `empresa` and `ano`; returns when it closes.
    static void mostra(const QString &empresa, int ano, QWidget *parent);

    enum Coluna { Classificacao, Descricao, Atual, Anterior, Codigo, Linha, Origem, Confirmado, Colunas };

    QComboBox *cbModelo = nullptr;
    QCheckBox *ckPendentes = nullptr;
    QLineEdit *edPesquisa = nullptr;
    QTableWidget *grid = nullptr;
    QLabel *lbResumo = nullptr;
    QPushButton *btPreencher = nullptr;
    QPushButton *btGravar = nullptr;
    QPushButton *btFechar = nullptr;

    /// Gives the account of `classificacao` the code `codAgl` (empty: unmaps it), typed by the
    /// user: refused with the reason (a message box) when the rules forbid it. Returns whether it
    /// was taken.
    bool defineCodigo(const QString &classificacao, const QString &codAgl);
    /// Marks the account confirmed or not; an unmapped account cannot be confirmed.
    bool confirma(const QString &classificacao, bool confirmado);
    /// Proposes codes for the unmapped accounts from the chart's rules (unconfirmed).
    void preenche();
    /// Writes the changes in one transaction; false (with the message shown) when it failed.
    bool grava();
    /// The accounts as the window holds them now.
    const QList<DreAccount> &contas() const { return m_contas; }
    /// Changes not written yet.
    int pendentes() const { return int(m_alteracoes.size()); }
    /// The rows shown (classifications), after the filter and the search.
    QStringList visiveis() const;

private:
    void carrega();
    void preencheGrade();
    void aplicaFiltro();
    void atualizaLinha(int row);
    void atualizaResumo();
    int linhaDe(const QString &classificacao) const;
    DreAccount *conta(const QString &classificacao);
    void registra(const DreMapping::Alteracao &alteracao);
    void reject() override;

    QString m_empresa;
    int m_ano = 0;
    double m_plano = 0;
    QList<DreModel> m_modelos;
    DreModel m_modelo;
    QList<DreAccount> m_contas; ///< analytic accounts only
    QList<DreAccount> m_todas;  ///< every result account, for the refusals
    QList<DreMapping::Alteracao> m_alteracoes;
    bool m_preenchendo = false;
};
