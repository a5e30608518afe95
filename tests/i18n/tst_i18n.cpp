/*
 * Tests how screen texts change language. A LanguageDispatcher holds the current language number
 * and signals changes, a FormTranslation writes the matching texts into the widgets of the form it
 * is attached to, and a GridLocalizer reads grid texts from an ini file. The form tests build a
 * form, fill a translation table, attach the two and then switch the dispatcher. The localizer
 * tests write their bytes under one file name in a shared temporary directory, so a load sees only
 * what was written last.
 */
#include "platform/Error.h"
#include "platform/i18n/FormTranslation.h"
#include "platform/i18n/GridLocalizer.h"
#include "platform/i18n/LanguageDispatcher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using platform::i18n::FormTranslation;
using platform::i18n::GridLocalizer;
using platform::i18n::LanguageDispatcher;

namespace {

/// A toolbar form like the print form base: named buttons with captions and hints.
std::unique_ptr<QWidget> makePrintForm()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("F_Print_Form5"));
    form->setWindowTitle(QStringLiteral("Relatorio"));
    // The form is the parent of these buttons and deletes them, so a caller has to keep only the
    // returned pointer alive.
    for (const char *name : {"B_Visualiza", "B_Exportar", "B_Sair"}) {
        auto *button = new QToolButton(form.get());
        button->setObjectName(QLatin1String(name));
    }
    // This caption is set by hand because fillPrintFormTexts has no entry for the button. The
    // other two start blank and can get a caption only from a translation.
    form->findChild<QToolButton *>(QStringLiteral("B_Exportar"))->setText(QStringLiteral("E&xportar"));
    return form;
}

// The three texts of an entry stand in the order of the language numbers: 1 Portuguese, 2 Spanish,
// 3 English. An empty object name addresses the form itself, which is how the window title is
// reached.
void fillPrintFormTexts(FormTranslation &t)
{
    t.add(QString(), "windowTitle", QStringLiteral("Relatorio"), QStringLiteral("Reporte"),
          QStringLiteral("Report"));
    t.add(QStringLiteral("B_Visualiza"), "text", QStringLiteral("&Visualiza"), QStringLiteral("&Ver"),
          QStringLiteral("&View"));
    t.add(QStringLiteral("B_Visualiza"), "toolTip", QStringLiteral("Exibir o relatório em vídeo"),
          QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video"));
    t.add(QStringLiteral("B_Sair"), "text", QStringLiteral("&Sair"), QStringLiteral("&Salir"),
          QStringLiteral("E&xit"));
}

// The name must belong to a button of the form, because the found pointer is used without a null
// test.
QString buttonText(QWidget *form, const QString &name)
{
    return form->findChild<QToolButton *>(name)->text();
}

// Each call truncates and rewrites the same file, so a test must load the path before it writes
// the next content. The file is closed when the local QFile goes out of scope, so the bytes are on
// disk by the time the caller gets the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile file(path);
    // qFatal ends the whole run, since a test that went on would read old content or no file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

} // namespace

class TestI18n : public QObject
{
    Q_OBJECT
private slots:
    void dispatcherLanguages();
    void dispatcherIgnoresUnknownNumbers_data();
    void dispatcherIgnoresUnknownNumbers();
    void formFollowsDispatcher_data();
    void formFollowsDispatcher();
    void attachAppliesTheActiveLanguageNow();
    void emptyTextFallsBackToPortuguese();
    void survivesFormOrTranslationGoingFirst();
    void localizerMissingFile();
    void localizerSelectsSecondLanguage_data();
    void localizerSelectsSecondLanguage();
    void localizerLayoutDetails();
    void localizerMalformed_data();
    void localizerMalformed();
    void localizerUnreadable();

private:
    // Lives as long as the test object, so the files of one localizer test are still there for the
    // next, which overwrites them.
    QTemporaryDir m_dir;
};

// A new dispatcher starts in language 1. The result of setActiveLanguage tells whether the number
// is known, not whether anything changed: the second call with 3 returns true as well, yet the
// signal count stays at 1.
void TestI18n::dispatcherLanguages()
{
    LanguageDispatcher dispatcher;
    QCOMPARE(dispatcher.activeLanguage(), 1);
    QCOMPARE(dispatcher.activeLanguageName(), QStringLiteral("Portuguese"));
    QCOMPARE(LanguageDispatcher::languageName(2), QStringLiteral("Spanish"));
    QCOMPARE(LanguageDispatcher::languageName(3), QStringLiteral("English"));

    QSignalSpy changed(&dispatcher, &LanguageDispatcher::activeLanguageChanged);
    QVERIFY(dispatcher.setActiveLanguage(3));
    QVERIFY(dispatcher.setActiveLanguage(3));
    QCOMPARE(changed.count(), 1); // setting the same language again emits nothing
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
}

void TestI18n::dispatcherIgnoresUnknownNumbers_data()
{
    // The rows lie just outside the range 1 to 3 on both sides, plus a negative number.
    QTest::addColumn<int>("language");
    QTest::newRow("zero") << 0;
    QTest::newRow("four") << 4;
    QTest::newRow("negative") << -1;
}

void TestI18n::dispatcherIgnoresUnknownNumbers()
{
    QFETCH(int, language);
    LanguageDispatcher dispatcher;
    // Starting from 2 instead of the default 1 makes a wrong reset to the default visible. The spy
    // is created after this call, so its count begins at zero.
    dispatcher.setActiveLanguage(2);
    QSignalSpy changed(&dispatcher, &LanguageDispatcher::activeLanguageChanged);
    QVERIFY(!dispatcher.setActiveLanguage(language));
    QCOMPARE(dispatcher.activeLanguage(), 2);
    QCOMPARE(changed.count(), 0);
}

void TestI18n::formFollowsDispatcher_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("previewHint");
    QTest::addColumn<QString>("exit");
    QTest::newRow("Spanish") << 2 << "Reporte"
                             << "&Ver"
                             << "Vea el informe en video"
                             << "&Salir";
    QTest::newRow("English") << 3 << "Report"
                             << "&View"
                             << "View the report on video"
                             << "E&xit";
    // Language 1 needs a row of its own because the dispatcher already starts there; the test has
    // to leave it before it can come back.
    QTest::newRow("back to Portuguese") << 1 << "Relatorio"
                                        << "&Visualiza"
                                        << "Exibir o relatório em vídeo"
                                        << "&Sair";
}

void TestI18n::formFollowsDispatcher()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, preview);
    QFETCH(QString, previewHint);
    QFETCH(QString, exit);

    // Declared before the form, so it is destroyed after it and outlives everything attached to
    // it.
    LanguageDispatcher dispatcher;
    auto form = makePrintForm();
    auto *translation = new FormTranslation(form.get());
    fillPrintFormTexts(*translation);
    translation->attach(form.get(), dispatcher);
    // For language 1 the path is 1, 3, 1. For 2 and 3 this first call changes nothing, since 1 is
    // already active, and the next call makes the switch.
    dispatcher.setActiveLanguage(language == 1 ? 3 : 1); // start elsewhere so every row switches
    dispatcher.setActiveLanguage(language);

    QCOMPARE(form->windowTitle(), title);
    QCOMPARE(buttonText(form.get(), QStringLiteral("B_Visualiza")), preview);
    QCOMPARE(form->findChild<QToolButton *>(QStringLiteral("B_Visualiza"))->toolTip(), previewHint);
    QCOMPARE(buttonText(form.get(), QStringLiteral("B_Sair")), exit);
    // No entry: the export button keeps its Portuguese caption in every language.
    QCOMPARE(buttonText(form.get(), QStringLiteral("B_Exportar")), QStringLiteral("E&xportar"));
    QCOMPARE(translation->language(), language);
}

// The language is chosen before attach and not changed afterwards. No signal can arrive after
// that, so the English caption proves that attach writes the texts itself.
void TestI18n::attachAppliesTheActiveLanguageNow()
{
    LanguageDispatcher dispatcher;
    dispatcher.setActiveLanguage(3);
    auto form = makePrintForm();
    FormTranslation translation;
    fillPrintFormTexts(translation);
    translation.attach(form.get(), dispatcher);
    QCOMPARE(buttonText(form.get(), QStringLiteral("B_Visualiza")), QStringLiteral("&View"));
}

// Works on the table alone, with no form attached. A missing Spanish text gives the Portuguese
// one, a present English text is returned as it is, and a property without an entry gives an empty
// string, not the text of another property.
void TestI18n::emptyTextFallsBackToPortuguese()
{
    FormTranslation translation;
    translation.add(QStringLiteral("B_Imprime"), "text", QStringLiteral("&Imprime"), QString(),
                    QStringLiteral("&Print"));
    QCOMPARE(translation.text(QStringLiteral("B_Imprime"), "text", 2), QStringLiteral("&Imprime"));
    QCOMPARE(translation.text(QStringLiteral("B_Imprime"), "text", 3), QStringLiteral("&Print"));
    QCOMPARE(translation.text(QStringLiteral("B_Imprime"), "toolTip", 3), QString());
}

void TestI18n::survivesFormOrTranslationGoingFirst()
{
    LanguageDispatcher dispatcher;
    FormTranslation translation;
    fillPrintFormTexts(translation);
    {
        auto form = makePrintForm();
        // The form is destroyed at the end of this block while the translation is still attached
        // to the dispatcher, so the next switch reaches a translation without its form.
        translation.attach(form.get(), dispatcher);
    }
    dispatcher.setActiveLanguage(2); // the form is gone: nothing to write into

    // The outer translation is not attached to this second form, so only shortLived can change its
    // captions.
    auto form = makePrintForm();
    {
        FormTranslation shortLived;
        fillPrintFormTexts(shortLived);
        shortLived.attach(form.get(), dispatcher);
        // Language 2 is still active from the switch above, which is why attaching gives the
        // Spanish caption.
        QCOMPARE(buttonText(form.get(), QStringLiteral("B_Visualiza")), QStringLiteral("&Ver"));
    }
    dispatcher.setActiveLanguage(3); // the translation is gone: the form keeps its texts
    QCOMPARE(buttonText(form.get(), QStringLiteral("B_Visualiza")), QStringLiteral("&Ver"));
}

// An absent file is a normal case: load returns false without throwing, and text hands back the
// fallback given by the caller. A path that exists but cannot be read throws instead, see
// localizerUnreadable.
void TestI18n::localizerMissingFile()
{
    GridLocalizer localizer;
    QVERIFY(!localizer.load(m_dir.filePath(QStringLiteral("absent.ini"))));
    QVERIFY(!localizer.isActive());
    QCOMPARE(localizer.text(QStringLiteral("cxSGridNoDataInfoText"), QStringLiteral("<No data>")),
             QStringLiteral("<No data>"));
    QVERIFY(GridLocalizer::defaultPath().endsWith(QStringLiteral("/traducaodevexpress.ini")));
}

void TestI18n::localizerSelectsSecondLanguage_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two languages: the second")
        << QByteArray("[0]\nNoData=<No data>\n[1]\nNoData=<Sem dados>\n") << "<Sem dados>";
    QTest::newRow("three languages: still the second")
        << QByteArray("[0]\nNoData=a\n[1]\nNoData=b\n[2]\nNoData=c\n") << "b";
    // With a single section there is no second one to prefer, so its texts are used, whatever
    // number it carries.
    QTest::newRow("single language: that one") << QByteArray("[1046]\nNoData=<Sem dados>\n") << "<Sem dados>";
    // The first section does have NoData, but the search does not go back to it; the caller's
    // fallback is used.
    QTest::newRow("second language lacks the name: fallback")
        << QByteArray("[0]\nNoData=<No data>\n[1]\nOther=x\n") << "fallback";
    QTest::newRow("empty file: fallback") << QByteArray() << "fallback";
}

void TestI18n::localizerSelectsSecondLanguage()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    GridLocalizer localizer;
    QVERIFY(localizer.load(writeFile(m_dir, content)));
    // Holds for the empty file too: active means that a file was loaded, not that it contains
    // texts.
    QVERIFY(localizer.isActive());
    QCOMPARE(localizer.text(QStringLiteral("NoData"), QStringLiteral("fallback")), expected);
}

void TestI18n::localizerLayoutDetails()
{
    // BOM, CRLF, comments, blanks around names and texts, '=' inside the text, names without case.
    const QByteArray content = "\xEF\xBB\xBF; grid texts\r\n"
                               "[0]\r\n"
                               "Name=English\r\n"
                               "\r\n"
                               "# second language\r\n"
                               "[ 1 ]\r\n"
                               "  cxSFilterBoxCaption  =  Filtro: a=b  \r\n"
                               "cxSGridNoDataInfoText=<Nenhum registro é exibido>\r\n";
    // Only the first '=' separates name and text, so "Filtro: a=b" keeps its second one. The
    // blanks in "[ 1 ]" are dropped as well, which is why the language list holds "1".
    GridLocalizer localizer;
    QVERIFY(localizer.load(writeFile(m_dir, content)));
    QCOMPARE(localizer.languages(), QStringList({QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(localizer.text(QStringLiteral("CXSFILTERBOXCAPTION"), QString()), QStringLiteral("Filtro: a=b"));
    QCOMPARE(localizer.text(QStringLiteral("cxSGridNoDataInfoText"), QString()),
             QStringLiteral("<Nenhum registro é exibido>"));

    // A file saved in Latin-1 still reads.
    QVERIFY(localizer.load(writeFile(m_dir, QByteArray("[0]\nX=Informa\xE7\xE3o\n"))));
    QCOMPARE(localizer.text(QStringLiteral("X"), QString()), QStringLiteral("Informação"));
}

void TestI18n::localizerMalformed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("line");
    QTest::newRow("unclosed section") << QByteArray("[0]\nA=1\n[1\nA=2\n") << 3;
    QTest::newRow("empty section name") << QByteArray("[]\nA=1\n") << 1;
    QTest::newRow("line without =") << QByteArray("[0]\nA=1\njust text\n") << 3;
    QTest::newRow("empty name") << QByteArray("[0]\n=text\n") << 2;
    QTest::newRow("text before any section") << QByteArray("; c\nA=1\n[0]\n") << 2;
}

void TestI18n::localizerMalformed()
{
    QFETCH(QByteArray, content);
    QFETCH(int, line);
    GridLocalizer localizer;
    // A good file is loaded first, so the checks at the end show that a failed load also drops the
    // texts held before. Without it they would pass on a localizer that never held any.
    QVERIFY(localizer.load(writeFile(m_dir, QByteArray("[0]\nA=ok\n")))); // active before
    try {
        localizer.load(writeFile(m_dir, content));
        QFAIL("no platform::Error");
    } catch (const platform::Error &e) {
        // The message must name both the line and the file, so that whoever edits the file can
        // find the place.
        QVERIFY2(e.message().contains(QStringLiteral("linha %1").arg(line)), qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("traducaodevexpress.ini")));
    }
    QVERIFY(!localizer.isActive());
    QCOMPARE(localizer.text(QStringLiteral("A"), QStringLiteral("fallback")), QStringLiteral("fallback"));
}

void TestI18n::localizerUnreadable()
{
    // Uses a directory of its own because m_dir may already hold a regular file of this name, and
    // mkdir would then fail.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QVERIFY(QDir().mkdir(path)); // exists, but cannot be read as a file
    GridLocalizer localizer;
    QVERIFY_THROWS_EXCEPTION(platform::Error, localizer.load(path));
    QVERIFY(!localizer.isActive());
}

// Supplies main and the application object, which must exist before the tests construct widgets.
QTEST_MAIN(TestI18n)
#include "tst_i18n.moc"
