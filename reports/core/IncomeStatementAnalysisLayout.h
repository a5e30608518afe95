#pragma once

#include "reports/core/IncomeStatementLayout.h"
#include "reports/core/LandscapeFrame.h"
#include "reports/core/ReconciliationSection.h"
#include "reports/core/ResultReconciliation.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform::report {
class Band;
class CheckBox;
class DataText;
class Image;
class Label;
class Report;
} // namespace platform::report
struct IncomeStatementResult;

/// The statement with its horizontal and vertical analysis, on A4 landscape: the statement's
/// header, options and footer, and per line the classification, the description, each year's
/// amount with its sign and its share of the base line (AV %), and the change between the years
/// in money with its sign (AH R$) and in per cent (AH %). The rows come from the statement's
/// result; nothing here reads the database.
class IncomeStatementAnalysisLayout : public QObject
{
    Q_OBJECT
public:
    static const QString title;

    /// `logotipo`: the company logo of the page header, as the statement's.
    explicit IncomeStatementAnalysisLayout(IncomeStatementLayout::Logotipo logotipo = {},
                                           QObject *parent = nullptr);
    ~IncomeStatementAnalysisLayout() override;

    /// Takes a run's header and lines, each line with its analysis against the line classified
    /// `base`, and the run's file properties under this layout's title.
    void fill(const IncomeStatementResult &result, const QString &base);

    /// Prints "Conciliação do resultado" after the "Resultado" line, as the statement does, from
    /// the reconciliation of the run last filled (none read: nothing prints); off by default.
    /// Takes effect at the next generation.
    void setConciliacao(bool imprimir);
    bool conciliacao() const { return m_conciliacao; }

    /// The field each printed line records as its key (its classification): a point on a page
    /// names the line there, for the drill-down.
    static QString campoChave();

    platform::report::Report *report = nullptr;

private:
    void buildPageHeader();
    void buildDetail();
    void buildSummary();
    void buildPageFooter();
    void detailBeforePrint();
    void mostraConciliacao();

    IncomeStatementLayout::Logotipo m_logotipo;
    LandscapeFrame frame;
    platform::report::Label *baseAv = nullptr;
    /// Under the header: "Exercício 2025 encerrado: …", hidden when no year of the run is.
    platform::report::Label *avisoEncerramento = nullptr;
    platform::report::Label *anoAtual = nullptr;
    platform::report::Label *anoAnterior = nullptr;

    platform::report::Band *detail = nullptr;
    QList<platform::report::DataText *> detailTexts;
    platform::report::DataText *nivel = nullptr;

    platform::report::Band *summary = nullptr;
    QList<platform::report::Label *> resultado; ///< the result line's texts, in column order

    ReconciliationSection secaoConciliacao;
    std::optional<ResultReconciliation> dadosConciliacao;
    QString anoConciliacao;
    QString anoAnteriorConciliacao;
    bool m_conciliacao = false;
};
