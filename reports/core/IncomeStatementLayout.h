#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include "reports/core/ResultReconciliation.h"

#include "platform/money/Money.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct IncomeStatementResult;
class ReconciliationSection;
namespace platform::report {
class Band;
class CheckBox;
class DataText;
class Group;
class Image;
class Label;
class Line;
class Memo;
class Report;
class Shape;
class SystemVariable;
} // namespace platform::report

/// ppRelatorio, the banded layout of the annual income statement, with its print-time handlers
/// (logos, line spacing by level). Plain of widgets: IncomeStatement owns one and shows it each
/// run's result (show): the header, the cover, the lines through memory rows and the totals.
class IncomeStatementLayout : public QObject
{
    Q_OBJECT
public:
    /// The company logo; may throw or return nothing (the images then stay empty).
    using Logotipo = std::function<std::unique_ptr<QImage>()>;

    explicit IncomeStatementLayout(Logotipo logotipo = {}, QObject *parent = nullptr);
    ~IncomeStatementLayout() override;

    /// Writes a run's header and cover texts, years and option boxes into the elements, its
    /// lines into the report's rows, its "Resultado" into the group footer and the files'
    /// properties into the report.
    void show(const IncomeStatementResult &result);

    /// Prints "Conciliação do resultado" after the "Resultado" line, from the reconciliation of
    /// the run last shown; off (the default), the statement prints as it always has. Takes effect
    /// at the next generation.
    void setConciliacao(bool imprimir);
    bool conciliacao() const { return m_conciliacao; }

    /// ppRelatorio, the report its (private) elements print in: tests read its pages.
    platform::report::Report *ppRelatorio = nullptr;

    /// The text of an amount or a total as the lines print it: its magnitude with thousands
    /// separators and two decimals, with the module's separators.
    static QString textoTotal(platform::money::Money total);
    /// The footer's sign of a total: "C" for 0 or less, "D" above.
    static QString siglaTotal(platform::money::Money total);

private:
    platform::report::Band *ppTitleBand2 = nullptr;
    platform::report::Band *ppHeaderBand2 = nullptr;
    platform::report::Group *ppGroup1 = nullptr;
    platform::report::Band *ppGroupHeaderBand1 = nullptr;
    /// In the group header: "Exercício 2025 encerrado: …" when a year of the run is closed and
    /// counted with its closing postings; hidden otherwise.
    platform::report::Label *lblAvisoEncerramento = nullptr;
    platform::report::Band *ppGroupFooterBand1 = nullptr;
    platform::report::Band *ppDetailBand2 = nullptr;
    platform::report::Band *ppFooterBand2 = nullptr;

    // Cover
    platform::report::Image *ppImage2 = nullptr;
    platform::report::Label *LabelEmpresaCapa = nullptr;
    platform::report::Label *LabelCNPJCapa = nullptr;
    platform::report::Label *LabelEnderecoCapa = nullptr;
    platform::report::Label *LabelCidadeCapa = nullptr;
    platform::report::Memo *ppMemo1 = nullptr;
    platform::report::Label *ppLabel17 = nullptr;
    platform::report::Label *LabelAno = nullptr;
    platform::report::Label *LabelEmpresaCNPJCapa = nullptr;

    // Page header
    platform::report::Image *ppImage1 = nullptr;
    platform::report::Label *ppLabel24 = nullptr;
    platform::report::Label *ppLBEmpresa = nullptr;
    platform::report::Label *ppLbCNPJ = nullptr;
    platform::report::Label *ppLbFilial = nullptr;
    platform::report::CheckBox *myCheckBox1 = nullptr;
    platform::report::DataText *ppDBText22 = nullptr;
    platform::report::CheckBox *myCheckBoxPendente = nullptr;
    platform::report::Label *ppLabel10 = nullptr;
    platform::report::CheckBox *myCheckBoxResultado = nullptr;
    platform::report::CheckBox *myCheckBox2 = nullptr;
    platform::report::Label *ppLabel11 = nullptr;
    platform::report::Label *lblAnoAtual = nullptr;
    platform::report::Label *lblAnoAnterior = nullptr;

    // Group footer
    platform::report::Label *ppLabel5 = nullptr;
    platform::report::Label *lblTotalAnoAtual = nullptr;
    platform::report::Label *lblSiglaAnoAtual = nullptr;
    platform::report::Label *lblTotalAnoAnterior = nullptr;
    platform::report::Label *lblSiglaAnoAnterior = nullptr;

    // Detail (user names in the report programs: DBText12, DBText6, DBText8, DBText15, DBText19,
    // DBText10, DBText20)
    platform::report::DataText *ppDBText31 = nullptr;
    platform::report::DataText *ppDBText23 = nullptr;
    platform::report::DataText *ppDBText24 = nullptr;
    platform::report::DataText *ppDBText27 = nullptr;
    platform::report::DataText *ppDBText29 = nullptr;
    platform::report::DataText *ppDBText26 = nullptr;
    platform::report::DataText *ppDBText30 = nullptr;

    // Page footer
    platform::report::Label *ppLabel25 = nullptr;
    platform::report::DataText *ppDBText1 = nullptr;
    platform::report::SystemVariable *ppSystemVariable2 = nullptr;
    platform::report::SystemVariable *ppSystemVariable6 = nullptr;

    // Report events
    void ppRelatorioBeforePrint();
    // Report programs (raCodeModule1)
    void DetailBeforePrint();
    void DetailAfterPrint();

    void buildTitle();
    void buildPageHeader();
    void buildGroup();
    void buildDetail();
    void buildPageFooter();
    void buildConciliacao();
    void mostraConciliacao();
    void loadLogo(platform::report::Image *image);

    std::unique_ptr<ReconciliationSection> m_secaoConciliacao;
    QString m_anoConciliacao;
    QString m_anoAnteriorConciliacao;
    std::optional<ResultReconciliation> m_dadosConciliacao;
    bool m_conciliacao = false;

    Logotipo m_logotipo;
};
