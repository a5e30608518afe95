#include "RememberedChoicesTest.h"

#include "ReportFormSupport.h"

#include "forms/controls/NumEdit.h"
#include "reports/core/IncomeStatementDocument.h"
#include "reports/form/RememberedChoices.h"
#include "reports/form/U_RelDemonstrativoResultadoAnual.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

namespace {

/// A click on the box's square, as a user ticks it.
void tick(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void type(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

/// The rig's form closed and opened again, as the user opens it the next time.
TF_RelDemonstrativoResultadoAnual *reopen(ReportFormRig &rig)
{
    delete rig.form;
    rig.form = new TF_RelDemonstrativoResultadoAnual;
    rig.form->show();
    QApplication::setActiveWindow(rig.form);
    QTest::qWaitForWindowActive(rig.form); // its keys reach its shortcuts
    return rig.form;
}

/// The form as it opens with nothing remembered, once the company box is left.
void verifyDefaults(TF_RelDemonstrativoResultadoAnual *form)
{
    QCOMPARE(form->DBLookupComboBox1->currentText(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QCOMPARE(form->NumEdit2->text(), QStringLiteral("2024"));
    QVERIFY(form->MemoFilial->toPlainText().isEmpty());
    QVERIFY(form->Memo->toPlainText().isEmpty());
    QVERIFY(form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(!form->CheckBoxResultado->isChecked());
    QVERIFY(!form->CheckBoxImprimirCapa->isChecked());
    QVERIFY(form->ckObjetosFilhos->isChecked());
    QVERIFY(!form->ckObjetosFilhos->isEnabled());
    QVERIFY(form->Label11->isVisible());
    QVERIFY(form->LabelStatus->isHidden());
    QTest::keyClick(form->DBLookupComboBox1, Qt::Key_Tab);
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("0\n3\n5"));
}

} // namespace

// Chosen with keys and clicks, run, the form closed: the next one opens on those choices, for this
// user and the company it opened on only.
void RememberedChoicesTest::remembersWhatRan()
{
    FormRig rig;
    auto *form = rig.form;
    QTest::keyClick(form->DBLookupComboBox1, Qt::Key_Tab);
    type(form->MemoFilial, QStringLiteral("3"));
    QTest::keyClick(form->MemoFilial, Qt::Key_Return);
    QTest::keyClicks(form->MemoFilial, QStringLiteral("5"));
    type(form->NumEdit2, QStringLiteral("2025"));
    tick(form->CheckBox1);
    tick(form->CheckBoxResultado);
    tick(form->CheckBoxImprimirCapa);
    type(form->Memo, QStringLiteral("20"));
    form->NumEdit2->setFocus(); // leaving the cost objects enables the children box
    tick(form->ckObjetosFilhos);
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QCOMPARE(rig.printer->documentsStarted, 1);
    const QString ano = form->NumEdit2->text();

    form = reopen(rig);
    QCOMPARE(form->DBLookupComboBox1->currentText(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("3\n5"));
    QCOMPARE(form->NumEdit2->text(), ano);
    QVERIFY(!form->CheckBox1->isChecked());
    QVERIFY(!form->CheckBox2->isChecked());
    QVERIFY(form->CheckBoxResultado->isChecked());
    QVERIFY(form->CheckBoxImprimirCapa->isChecked());
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("20"));
    QVERIFY(form->ckObjetosFilhos->isEnabled());
    QVERIFY(!form->ckObjetosFilhos->isChecked());
    QVERIFY(form->LabelStatus->isHidden());
    // Leaving the company box keeps the restored branches; the choices run as they are.
    QTest::keyClick(form->DBLookupComboBox1, Qt::Key_Tab);
    QCOMPARE(form->MemoFilial->toPlainText(), QStringLiteral("3\n5"));
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(rig.boxes->shown.isEmpty());
    QCOMPARE(rig.printer->documentsStarted, 2);

    // Kept in the test's own settings, codes and options only.
    QSettings settings(QSettings::UserScope, QStringLiteral("korva"),
                       QStringLiteral("RelDemonstrativoResultadoAnual"));
    QVERIFY2(!settings.fileName().startsWith(QDir::homePath()), qPrintable(settings.fileName()));
    QStringList keys = settings.allKeys();
    for (QString &key : keys)
        key = key.section(QLatin1Char('/'), -1);
    keys.sort();
    QCOMPARE(keys, QStringList({"ano", "desconsiderarEncerramento", "empresa", "filiais", "imprimirCapa",
                                "listarSemSaldo", "objetos", "objetosFilhos", "somenteResultado"}));

    // Another company of the session, another user: nothing remembered.
    rig.fixture.exec(QStringLiteral("SELECT PKG_KORVA_SET_EMPRESA(4)"));
    form = reopen(rig);
    QVERIFY(form->MemoFilial->toPlainText().isEmpty());
    QVERIFY(form->CheckBox1->isChecked());
    const QString user = IncomeStatementDocument::user();
    QVERIFY(RememberedChoices::load(user, QStringLiteral("1")));
    QVERIFY(!RememberedChoices::load(user + QStringLiteral("/1"), QString()));
    QVERIFY(!RememberedChoices::load(QStringLiteral("outro"), QStringLiteral("1")));
}

// "Limpar" (Alt+L) brings back the form of a first opening and forgets what was remembered.
void RememberedChoicesTest::limparGoesBackToTheDefaults()
{
    FormRig rig;
    RememberedChoices remembered;
    remembered.empresa = QStringLiteral("4");
    remembered.filiais = {QStringLiteral("0")};
    remembered.objetos = {QStringLiteral("30")};
    remembered.ano = 2023;
    remembered.listarSemSaldo = false;
    remembered.somenteResultado = true;
    remembered.imprimirCapa = true;
    remembered.objetosFilhos = false;
    remembered.save(IncomeStatementDocument::user(), QStringLiteral("1"));
    auto *form = reopen(rig);
    QCOMPARE(form->DBLookupComboBox1->currentIndex(), 1);
    QCOMPARE(form->Memo->toPlainText(), QStringLiteral("30"));

    form->Memo->setFocus();
    QTest::keyClick(form->Memo, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(form->focusWidget(), form->DBLookupComboBox1); // a mnemonic animates the click
    verifyDefaults(form);
    QVERIFY(rig.errors.isEmpty());

    form = reopen(rig);
    verifyDefaults(form);
    QVERIFY(!RememberedChoices::load(IncomeStatementDocument::user(), QStringLiteral("1")));

    // With the mouse, once the branches were filled: the empty list, filled again on leaving the
    // company box.
    QTest::mouseClick(form->B_Limpar, Qt::LeftButton);
    verifyDefaults(form);
}

void RememberedChoicesTest::codesThatNoLongerExistAreDropped_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QStringList>("filiais");
    QTest::addColumn<QStringList>("objetos");
    QTest::addColumn<QString>("filiaisRestauradas"); // once the company box is left
    QTest::addColumn<QString>("objetosRestaurados");
    QTest::addColumn<QString>("status");

    const QString retirado = QStringLiteral("Retirado das últimas escolhas: ");
    QTest::newRow("a branch and a cost object")
        << "1" << QStringList{"3", "9"} << QStringList{"20", "99"} << "3" << "20"
        << retirado + "Filial (9) não cadastrada para empresa informada! Objeto Custo (99) não cadastrado!";
    QTest::newRow("every branch: the company's default list")
        << "1" << QStringList{"9", "x"} << QStringList{} << "0\n3\n5" << ""
        << retirado +
               "Filial (9) não cadastrada para empresa informada! Filial (x) não cadastrada para empresa "
               "informada!";
    QTest::newRow("a company the user may no longer choose")
        << "77" << QStringList{"3"} << QStringList{"30"} << "0\n3\n5" << "30"
        << retirado + "Empresa (77) não liberada para o usuário!";
}

// Told on the status line, dropped; what is left runs without a refusal.
void RememberedChoicesTest::codesThatNoLongerExistAreDropped()
{
    QFETCH(QString, empresa);
    QFETCH(QStringList, filiais);
    QFETCH(QStringList, objetos);
    QFETCH(QString, filiaisRestauradas);
    QFETCH(QString, objetosRestaurados);
    QFETCH(QString, status);
    FormRig rig;
    RememberedChoices remembered;
    remembered.empresa = empresa;
    remembered.filiais = filiais;
    remembered.objetos = objetos;
    remembered.ano = 2024;
    remembered.save(IncomeStatementDocument::user(), QStringLiteral("1"));

    auto *form = reopen(rig);
    QVERIFY(form->LabelStatus->isVisible());
    QCOMPARE(form->LabelStatus->text(), status);
    QCOMPARE(form->DBLookupComboBox1->currentText(), QStringLiteral("01 - Alfa Comércio Ltda"));
    QTest::keyClick(form->DBLookupComboBox1, Qt::Key_Tab);
    QCOMPARE(form->MemoFilial->toPlainText(), filiaisRestauradas);
    QCOMPARE(form->Memo->toPlainText(), objetosRestaurados);

    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join(QLatin1Char('\n'))));
    QVERIFY(rig.boxes->shown.isEmpty());
    QCOMPARE(rig.printer->documentsStarted, 1);
    QVERIFY(form->LabelStatus->isHidden());
}
