#pragma once

#include "reports/core/IncomeStatementLayout.h"

#include <QList>
#include <QObject>
#include <QString>

namespace platform::report {
class Band;
class CheckBox;
class DataText;
class Image;
class Label;
class Report;
} // namespace platform::report
struct DreLegalResult;

/// "DRE – Forma da Lei" on A4 portrait: the statement's page header (logo, company and CNPJ,
/// branches, the model, cost objects, the options) and footer ("Página N de M"); the model's lines
/// with both years and their D/C, totals in bold, the red "Contas não classificadas" line before
/// the root; then "Resultado por ação/quota" when a number of shares was given, the list of the
/// accounts no code receives, and the last line, the tie to the statement's "Resultado". The
/// detail band is keyed by the line's code ("NC" for the red line), so the preview knows the line
/// under the pointer. Nothing here reads the database.
class DreLegalLayout : public QObject
{
    Q_OBJECT
public:
    explicit DreLegalLayout(IncomeStatementLayout::Logotipo logotipo = {}, QObject *parent = nullptr);
    ~DreLegalLayout() override;

    void fill(const DreLegalResult &result);

    /// The key of the red line's band.
    static QString chaveNaoClassificadas() { return QStringLiteral("NC"); }
    /// Ten-thousandths as "1.234,5678" (the per-share figure), without the sign.
    static QString textoPorAcao(std::int64_t decimilesimos);

    platform::report::Report *report = nullptr;

private:
    void buildPageHeader();
    void buildDetail();
    void buildPageFooter();
    void detailBeforePrint();

    IncomeStatementLayout::Logotipo m_logotipo;
    platform::report::Image *logo = nullptr;
    platform::report::Label *empresa = nullptr;
    platform::report::Label *cnpj = nullptr;
    platform::report::Label *filiais = nullptr;
    platform::report::Label *modelo = nullptr;
    platform::report::Label *objetosCusto = nullptr;
    QList<platform::report::CheckBox *> opcoes;
    QList<platform::report::Label *> opcaoLabels;
    platform::report::Label *anoAtual = nullptr;
    platform::report::Label *anoAnterior = nullptr;
    platform::report::Label *usuario = nullptr;
    QList<platform::report::DataText *> colunas;
};
