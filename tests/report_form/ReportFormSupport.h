#pragma once

#include "report_query/DreFixture.h"
#include "support/ReportFormRig.h"

#include "platform/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/CheckBox.h"
#include "platform/report/Image.h"
#include "platform/report/Label.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementAction.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/IncomeStatementLayout.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

/// The closing warning, written out here so that a change to the action's text shows as a failure.
extern const QString kClosingWarning;

/// Company 1 of the hand-made fixture, as the form's company box holds it.
EmpresaEscolhida alfa();
/// Company 1's choices for 2024 with the given branch lines.
IncomeStatementChoices choices(const QStringList &filiais = {QStringLiteral("0"), QStringLiteral("3"),
                                                             QStringLiteral("5")});

/// Values under one key of KORVA.CLAUSULA_IN, in insertion order.
QStringList staged(int key);

/// The texts one element printed on `page`, and every text of the page.
QStringList texts(const platform::report::Page &page, const QString &element);
QStringList allTexts(const platform::report::Page &page);
/// The text one element printed on `page` (its texts joined); empty when it printed none.
QString printed(const platform::report::Page &page, const QString &element);

/// What a check box printed, found by the caption `element` printed beside it: `offset` is the
/// box's rectangle in millimetres from that caption's top-left corner.
struct PrintedCheckBox
{
    bool printed = false; ///< its square is on the page
    bool ticked = false;
};
PrintedCheckBox checkBoxBeside(const platform::report::Page &page, const QString &element,
                               const QRectF &offset);
/// How much of a rectangle the page inks, from 0 to 1: `offset` in millimetres from the top-left
/// corner of the text `element` printed.
double inkBeside(const platform::report::Page &page, const QString &element, const QRectF &offset);

// The statement's header: each check box from the caption beside it.
inline PrintedCheckBox semSaldoBox(const platform::report::Page &page)
{
    return checkBoxBeside(page, QStringLiteral("ppLabel14"), {-4.51, -0.28, 4.23, 3.6});
}
inline PrintedCheckBox encerramentoBox(const platform::report::Page &page)
{
    return checkBoxBeside(page, QStringLiteral("ppLabel8"), {-4.50, -0.27, 4.23, 3.6});
}
/// "Incluir Objetos Filhos", found from the caption above it (its own may not print).
inline PrintedCheckBox objetosFilhosBox(const platform::report::Page &page)
{
    // Between the box above and the rule below, which its box touches.
    return checkBoxBeside(page, QStringLiteral("ppLabel16"), {-4.61, 4.10, 4.23, 3.0});
}
/// The page header's logo, from the title.
inline double logoInk(const platform::report::Page &page)
{
    return inkBeside(page, QStringLiteral("ppLabel24"), {-124.63, -13.22, 42.86, 18.52});
}

/// A company of the adopted demo as the form's company box holds it, and its default branch lines.
EmpresaEscolhida demoEmpresa(int code);
QStringList filiaisPadrao(int code);

/// Runs `body` inside the next modal run (a lookup or the preview); cancels what it leaves open.
void whenModal(std::function<void(QDialog *)> body);

/// The statement as the form and the batch run it, with the logo loads counted.
struct Statement
{
    int logoCalls = 0;
    bool logoThrows = false;
    IncomeStatement statement{[this] {
        ++logoCalls;
        if (logoThrows)
            throw platform::Error(QStringLiteral("sem logotipo"));
        auto image = std::make_unique<QImage>(20, 10, QImage::Format_RGB32);
        image->fill(Qt::blue);
        return image;
    }};
    IncomeStatementAction &action = statement.action();
    IncomeStatementLayout &layout = statement.layout();

    void run(const IncomeStatementChoices &c) { statement.run(c); }
    /// Runs the action and lays the report out.
    const std::vector<platform::report::Page> &print(const IncomeStatementChoices &c)
    {
        run(c);
        layout.ppRelatorio->generate();
        return layout.ppRelatorio->pages();
    }
};

/// The hand-made fixture of the pass's server, then the report form on it (company 1).
struct FixtureHolder
{
    DreFixture fixture;
};
struct FormRig : FixtureHolder, ReportFormRig
{
};
