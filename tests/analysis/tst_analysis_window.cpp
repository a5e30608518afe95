// The analysis preview from the keyboard and the mouse, on the hand-made fixture (DreFixture.cpp):
// "Base da análise vertical…" from the preview's menu (Shift+F10, arrow keys, Enter) lists the
// statement's lines, and the line typed into its filter becomes the base, the pages laid out
// again (from a highlighted line it offers that line; Escape keeps the base); a double click on a line opens its "Razão da Conta"; the switch "Conciliação do
// resultado" adds the section under the result line, the base kept.
#include "report_query/DreFixture.h"
#include "support/PageText.h"

#include "forms/controls/NumEdit.h"
#include "forms/print/U_Preview.h"
#include "platform/app/Application.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/PageView.h"
#include "platform/report/viewer/ReportViewer.h"
#include "reports/core/IncomeStatement.h"
#include "reports/core/IncomeStatementChoices.h"
#include "reports/core/ResultReconciliation.h"
#include "reports/form/AnalysisPreview.h"
#include "reports/form/TF_BaseAnalise.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {

using testpages::pageText;

/// The texts printed on the row of the line `key` on the first page (by its region's height).
QStringList rowOf(const platform::report::Report &report, const QString &key)
{
    const platform::report::Page &page = report.pages().front();
    for (const platform::report::PageRegion &region : page.regions)
        if (region.key == key) {
            QStringList texts;
            for (const auto &t : page.texts)
                if (t.mmRect.center().y() > region.mmRect.top() && t.mmRect.center().y() < region.mmRect.bottom())
                    texts << t.text;
            return texts;
        }
    return {};
}

TF_Preview *modalPreview()
{
    return qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
}

/// Opens the preview's menu with Shift+F10 and moves down it with the arrow key to `caption`.
bool menuTo(TF_Preview &preview, const QString &caption)
{
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : preview.NumEdit1;
    QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
    if (!QTest::qWaitFor([&] { return preview.PopupMenu1->isVisible(); }))
        return false;
    for (int i = 0; i < preview.PopupMenu1->actions().size(); ++i) {
        QTest::keyClick(preview.PopupMenu1, Qt::Key_Down);
        if (preview.PopupMenu1->activeAction() && preview.PopupMenu1->activeAction()->text() == caption)
            return true;
    }
    return false;
}

} // namespace

class tst_AnalysisWindow : public QObject
{
    Q_OBJECT

private slots:
    void baseFromTheMenuAndDoubleClick();
};

void tst_AnalysisWindow::baseFromTheMenuAndDoubleClick()
{
    DreFixture fixture;
    QStringList errors;
    platform::app::Application::instance().setExceptionHandler(
        [&](std::exception_ptr error) { errors << platform::app::Application::messageOf(error); });
    fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(1)"));
    auto form = std::make_unique<TF_RelDemonstrativoResultadoAnual>();
    IncomeStatementChoices c;
    c.empresa.codigo = 1;
    c.empresa.codigoTexto = QStringLiteral("1");
    c.empresa.empresa = QStringLiteral("01 - Alfa Comércio Ltda");
    c.filiais = {QStringLiteral("0"), QStringLiteral("3")};
    c.anoTexto = QStringLiteral("2024");
    form->statement().run(c);

    QString antes, depois, comSecao, razao, lista, destacada, oferecida, depoisCancelar;
    QStringList linhaBase;
    bool dialogo = false;
    QTimer::singleShot(0, [&] {
        QPointer<TF_Preview> preview = modalPreview();
        if (!preview)
            return;
        preview->resize(1100, 800);
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        QVERIFY(QTest::qWaitFor([&] { return preview->isExecuted(); }));
        platform::report::Report *report = preview->ppViewer1->report();
        report->finishGeneration();
        antes = pageText(*report);

        // The dialog lists the lines; "3.1" typed into its filter and Enter choose "3.1 – Receita bruta".
        QTimer::singleShot(0, [&] {
            auto *base = qobject_cast<TF_BaseAnalise *>(QApplication::activeModalWidget());
            if (!base)
                return;
            dialogo = true;
            lista = base->L_Linhas->currentItem() ? base->L_Linhas->currentItem()->text() : QString();
            QTest::keyClicks(base->E_Filtro, QStringLiteral("3.1"));
            QTest::keyClick(base->E_Filtro, Qt::Key_Down); // 3.1.01 ...
            QTest::keyClick(base->E_Filtro, Qt::Key_Up);   // ... and back to 3.1
            QTest::keyClick(base->E_Filtro, Qt::Key_Return);
        });
        QVERIFY(menuTo(*preview, AnalysisPreview::tituloBase()));
        QTest::keyClick(preview->PopupMenu1, Qt::Key_Return);
        QVERIFY(dialogo);
        report->finishGeneration();
        depois = pageText(*report);
        linhaBase = rowOf(*report, QStringLiteral("3.1"));

        // From a line highlighted with Down, the dialog offers that line; Escape keeps the base.
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        preview->ppViewer1->setFocus();
        QTest::keyClick(preview->ppViewer1, Qt::Key_Down);
        destacada = preview->ppViewer1->currentKey();
        QTimer::singleShot(0, [&] {
            auto *base = qobject_cast<TF_BaseAnalise *>(QApplication::activeModalWidget());
            if (!base)
                return;
            oferecida = base->base();
            QTest::keyClick(base->E_Filtro, Qt::Key_Escape);
        });
        QVERIFY(menuTo(*preview, AnalysisPreview::tituloBase()));
        QTest::keyClick(preview->PopupMenu1, Qt::Key_Return);
        report->finishGeneration();
        depoisCancelar = pageText(*report);

        // A double click on the line 3.1.01 opens its ledger.
        auto *view = qobject_cast<platform::report::PageView *>(preview->ppViewer1->widget());
        QVERIFY(view);
        preview->ppViewer1->setZoomPercentage(100);
        QPointF mm(-1, -1);
        for (const platform::report::PageRegion &region : report->pages().front().regions)
            if (region.key == QLatin1String("3.1.01"))
                mm = region.mmRect.center();
        QVERIFY(mm.x() > 0);
        const QPoint pixel = (mm * preview->ppViewer1->pixelsPerMm()).toPoint() +
                             QPoint(preview->ppViewer1->deadSpace(), preview->ppViewer1->deadSpace());
        preview->ppViewer1->ensureVisible(pixel.x(), pixel.y());
        QTimer::singleShot(0, [&] {
            if (TF_Preview *ledger = modalPreview(); ledger && ledger != preview) {
                razao = ledger->windowTitle();
                ledger->reject();
            }
        });
        QTest::mouseDClick(view, Qt::LeftButton, {}, pixel);

        // The section under the result line, against the base chosen.
        QAction *conciliacao = preview->callerAction(ResultReconciliation::titulo());
        QVERIFY(conciliacao);
        conciliacao->trigger();
        report->finishGeneration();
        comSecao = pageText(*report);
        preview->reject();
    });
    form->mostraAnalise();

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY(antes.contains(QStringLiteral("3 - Receitas")));
    QVERIFY(dialogo);
    QCOMPARE(lista, QStringLiteral("3 – Receitas")); // the base shown is current
    QVERIFY2(depois.contains(QStringLiteral("3.1 - Receita bruta")), qPrintable(depois.left(600)));
    QVERIFY(!depois.contains(QStringLiteral("3 - Receitas")));
    QVERIFY(!destacada.isEmpty());
    QVERIFY(destacada != QLatin1String("3.1"));
    QCOMPARE(oferecida, destacada);
    QVERIFY(depoisCancelar.contains(QStringLiteral("3.1 - Receita bruta")));
    // The base's own share is 100 % in both years.
    QCOMPARE(linhaBase.count(QStringLiteral("100,0")), 2);
    QVERIFY2(razao.startsWith(QStringLiteral("Visualização – Razão da Conta")), qPrintable(razao));
    QVERIFY(razao.contains(QStringLiteral("3.1.01")));
    QVERIFY(!antes.contains(ResultReconciliation::titulo()));
    QVERIFY(comSecao.contains(ResultReconciliation::titulo()));
    QVERIFY(comSecao.contains(QStringLiteral("(−) Filiais não escolhidas: 5 – Alfa Filial Sul")));
    QVERIFY(comSecao.contains(QStringLiteral("3.1 - Receita bruta")));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tst_AnalysisWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_analysis_window.moc"
