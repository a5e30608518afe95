#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace platform::report {
class Band;
class CheckBox;
class DataText;
class Label;
class Report;
} // namespace platform::report
struct IncomeStatementHeader;
struct IncomeStatementLine;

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

    explicit IncomeStatementAnalysisLayout(QObject *parent = nullptr);
    ~IncomeStatementAnalysisLayout() override;

    /// Lays the statement's lines out with their analysis against the line classified `base`.
    void fill(const IncomeStatementHeader &header, const QList<IncomeStatementLine> &lines,
              const QString &base);

    platform::report::Report *report = nullptr;

private:
    void buildPageHeader();
    void buildDetail();
    void buildSummary();
    void buildPageFooter();
    void detailBeforePrint();

    platform::report::Label *empresa = nullptr;
    platform::report::Label *cnpj = nullptr;
    platform::report::Label *filiais = nullptr;
    platform::report::Label *objetosCusto = nullptr;
    platform::report::Label *baseAv = nullptr;
    QList<platform::report::CheckBox *> opcoes;
    platform::report::Label *anoAtual = nullptr;
    platform::report::Label *anoAnterior = nullptr;
    platform::report::Label *usuario = nullptr;

    platform::report::Band *detail = nullptr;
    QList<platform::report::DataText *> detailTexts;
    platform::report::DataText *nivel = nullptr;

    platform::report::Band *summary = nullptr;
    QList<platform::report::Label *> resultado; ///< the result line's texts, in column order
};
