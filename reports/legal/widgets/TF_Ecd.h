#pragma once

#include "reports/legal/DreEcd.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTableWidget;

/// "Validar ECD": the findings of an export (rule, severity, line, message); a double click on
/// one about an account opens its drill-down, on one about a J150 line that line's accounts.
class TF_EcdValidacao : public QDialog
{
    Q_OBJECT
public:
    TF_EcdValidacao(const DreEcd::Exportacao &exportacao, std::function<void(const QString &codAgl)> linha,
                    std::function<void(const QString &classificacao)> conta, QWidget *parent = nullptr);

    QTableWidget *grid = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void abre(int row);
    std::vector<ecd::Finding> m_achados;
    QStringList m_codigos; ///< the J150 code of each finding's line, when it has one
    std::function<void(const QString &)> m_linha;
    std::function<void(const QString &)> m_conta;
};

/// "Dados da ECD": what the fragment needs of a company besides its record, and its J930
/// signatories; "Gravar" checks and saves them in one transaction.
class TF_DadosEcd : public QDialog
{
    Q_OBJECT
public:
    explicit TF_DadosEcd(const DreEcd::Dados &dados, QWidget *parent = nullptr);

    /// The data as the window holds it.
    DreEcd::Dados dados() const;

    QComboBox *cbIndNire = nullptr;
    QLineEdit *edNire = nullptr;
    QLineEdit *edCodMun = nullptr;
    QLineEdit *edInscricaoMunicipal = nullptr;
    QSpinBox *edNumOrd = nullptr;
    QSpinBox *edAnoNumOrd = nullptr;
    QLineEdit *edNatLivr = nullptr;
    QComboBox *cbIndEsc = nullptr;
    QCheckBox *ckGrandePorte = nullptr;
    QComboBox *cbTipEcd = nullptr;
    QLineEdit *edCodScp = nullptr;
    QCheckBox *ckCentralizada = nullptr;
    QLineEdit *edCodPlanRef = nullptr;
    QTableWidget *gridSignatarios = nullptr;
    QPushButton *B_Adiciona = nullptr;
    QPushButton *B_Remove = nullptr;
    QPushButton *B_Grava = nullptr;

private:
    void grava();
    DreEcd::Dados m_dados;
};

/// The preview's ECD entries of "DRE – Forma da Lei", for `empresa`, `modelo` and `ano`.
namespace EcdJanelas {

/// "Exportar ECD (J150)": the export validated; with an error the findings are shown and the
/// file is written only as a draft ("_RASCUNHO") when the user asks; the file name is asked.
/// `sobrescritas` names the report's choices the export does not follow (told with the result).
void exporta(double empresa, const DreModel &modelo, int ano, std::function<void(const QString &)> linha,
             std::function<void(const QString &)> conta, QWidget *parent, const QString &sobrescritas = {});
/// "Validar ECD": the findings of the export, nothing written.
void valida(double empresa, const DreModel &modelo, int ano, std::function<void(const QString &)> linha,
            std::function<void(const QString &)> conta, QWidget *parent);
/// "Importar ECD anterior" of the file `caminho` (asked when empty): refused with the reason, or
/// stored; offers to fill the company's ECD data from it, in "Dados da ECD".
void importa(double empresa, int ano, QString caminho, QWidget *parent);
/// "Dados da ECD" of `empresa`.
void dados(double empresa, QWidget *parent);

} // namespace EcdJanelas
