/*
 * Drives a numeric edit control with real key, mouse and focus events and checks its text, caret,
 * value, beeps and signals. One window serves the whole run, while init() and cleanup() give every
 * test a fresh pair of controls: a plain line edit that starts with the focus and the numeric edit
 * that is tabbed into. Beeps go to a counter instead of a sound. The painted text is judged by
 * comparing its dark pixels with those of an ordinary line edit.
 */
#include "forms/controls/NumEdit.h"
#include "platform/format/Format.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

/// Where a control's text is: the box of the pixels darker than mid-grey inside its frame, and
/// the darkest grey among them.
struct Ink
{
    // Starts as a null rectangle, and uniting that with a pixel gives just the pixel; an image
    // without dark pixels therefore leaves it empty.
    QRect box;
    int darkest = 255;
};

// Scans every pixel inside the frame once and grows the box by each dark one, so stray dark pixels
// count as text too.
Ink inkOf(const QImage &image)
{
    // Pixels skipped at each edge, so that the control's border is not taken for text.
    constexpr int frame = 2;
    Ink ink;
    for (int y = frame; y < image.height() - frame; ++y)
        for (int x = frame; x < image.width() - frame; ++x) {
            const int grey = qGray(image.pixel(x, y));
            if (grey < 128) {
                ink.box |= QRect(x, y, 1, 1);
                ink.darkest = qMin(ink.darkest, grey);
            }
        }
    return ink;
}

QString describe(const QRect &r)
{
    // For a QRect, right and bottom are the last pixels inside it, so the printed ranges include
    // both ends.
    return QStringLiteral("x %1–%2, y %3–%4").arg(r.left()).arg(r.right()).arg(r.top()).arg(r.bottom());
}

} // namespace

// The members are shared by all tests, but the controls and the beep count are renewed before each
// one.
class TestNumEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unfocusedAndEditedText_data();
    void unfocusedAndEditedText();
    void clickSelectsAll();
    void typing_data();
    void typing();
    void textToValue_data();
    void textToValue();
    void pastedTextIsKept();
    void rangeCheckOnExit_data();
    void rangeCheckOnExit();
    void outOfRangeHandlerReplacesBeep();
    void rangeCheckHoldsAgainstClearFocus();

private:
    void focusEdit();

    // Owns the window for the whole run; the two controls are its children but are deleted by
    // cleanup() after each test.
    std::unique_ptr<QWidget> m_window;
    TNumEdit *m_edit = nullptr;
    QLineEdit *m_other = nullptr;
    // Raised by the handler that init() installs; tests compare it with the exact number of
    // refusals expected.
    int m_beeps = 0;
};

void TestNumEdit::initTestCase()
{
    // These settings are shared by the whole process, and the expected texts with "." and ","
    // depend on them.
    platform::format::settings() = platform::format::FormatSettings{}; // Brazilian separators
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    m_window->show();
    m_window->activateWindow();
    // Activation arrives from the window system some time after the call, and a control has the
    // keyboard focus only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestNumEdit::init()
{
    // Fresh controls for every test, in tab order: other, then edit.
    m_beeps = 0;
    // The handler belongs to the class, not to one control, and captures this object, so cleanup()
    // has to take it away again.
    TNumEdit::setBeep([this] { ++m_beeps; });
    m_other = new QLineEdit(m_window.get());
    m_edit = new TNumEdit(m_window.get());
    m_other->setGeometry(10, 10, 150, 24);
    m_edit->setGeometry(10, 50, 150, 24);
    m_other->show();
    m_edit->show();
    // The numeric edit must start without the focus; otherwise entering it would raise no event to
    // test.
    m_other->setFocus(Qt::OtherFocusReason);
    QVERIFY(m_other->hasFocus());
}

void TestNumEdit::cleanup()
{
    // Minimum and maximum both zero switch the check off. With a range left in place, a control
    // deleted while it has the focus could still run its exit check.
    m_edit->setMinValue(0); // no range check while the controls go
    m_edit->setMaxValue(0);
    delete m_edit;
    delete m_other;
    TNumEdit::setBeep({});
}

// Enters by the Tab key, as a user would, so the other control must have the focus. A failed check
// in here leaves only this helper; the calling test goes on, already marked as failed.
void TestNumEdit::focusEdit()
{
    QTest::keyClick(m_other, Qt::Key_Tab); // tab order: other, then edit
    QVERIFY(m_edit->hasFocus());
}

// The painted form may carry thousands separators while the edited one does not; both are rounded
// to the given decimals, as -1234567.891 shows.
void TestNumEdit::unfocusedAndEditedText_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("separators");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("painted");
    QTest::addColumn<QString>("edited");
    QTest::newRow("two decimals, separators") << 2 << true << 1234.5 << "1.234,50"
                                              << "1234,50";
    QTest::newRow("year: no decimals") << 0 << true << 2024.0 << "2.024"
                                       << "2024";
    QTest::newRow("separators off") << 2 << false << 1234.5 << "1234,50"
                                    << "1234,50";
    QTest::newRow("negative") << 2 << true << -1234567.891 << "-1.234.567,89"
                              << "-1234567,89";
    QTest::newRow("zero") << 2 << true << 0.0 << "0,00"
                          << "0,00";
}

void TestNumEdit::unfocusedAndEditedText()
{
    QFETCH(int, decimals);
    QFETCH(bool, separators);
    QFETCH(double, value);
    QFETCH(QString, painted);
    QFETCH(QString, edited);

    m_edit->setDecimals(decimals);
    m_edit->setShowSeparator(separators);
    m_edit->setValue(value);
    // Even without the focus, text() gives the plain form; the separators appear in
    // formattedText() and in what is painted.
    QCOMPARE(m_edit->text(), edited);
    QCOMPARE(m_edit->formattedText(), painted);
    // Unfocused, the control paints the formatted value as a plain line edit paints that text
    // right-aligned: ink as wide and as high, at the right end (the line edit keeps a pixel or two
    // for its cursor there), as dark.
    QLineEdit reference(m_window.get());
    // The reference covers the tested control exactly. That does no harm, because grab() renders
    // the widget itself and not what the screen shows.
    reference.setGeometry(m_edit->geometry());
    reference.setFont(m_edit->font());
    reference.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reference.setText(painted);
    reference.show();
    // With the focus, a control may draw a caret or a highlight, which would spoil the comparison.
    QVERIFY(!m_edit->hasFocus() && !reference.hasFocus());
    const Ink shown = inkOf(m_edit->grab().toImage());
    const Ink expected = inkOf(reference.grab().toImage());
    // If the reference had no ink, two empty boxes would match and the checks below would prove
    // nothing.
    QVERIFY(!expected.box.isEmpty());
    const QString where =
        QStringLiteral("ink at %1, a line edit's at %2").arg(describe(shown.box), describe(expected.box));
    QVERIFY2(qAbs(shown.box.width() - expected.box.width()) <= 1, qPrintable(where));
    QVERIFY2(qAbs(shown.box.right() - expected.box.right()) <= 2, qPrintable(where));
    QVERIFY2(qAbs(shown.box.top() - expected.box.top()) <= 1, qPrintable(where));
    QVERIFY2(qAbs(shown.box.bottom() - expected.box.bottom()) <= 1, qPrintable(where));
    // The darkest grey tells normal text from text painted in a paler colour, which has the same
    // outline.
    QVERIFY2(
        qAbs(shown.darkest - expected.darkest) <= 24,
        qPrintable(QStringLiteral("darkest grey %1, expected %2").arg(shown.darkest).arg(expected.darkest)));

    // The spy has to exist before the control is entered, or the signal would go uncounted.
    QSignalSpy entered(m_edit, &TNumEdit::entered);
    focusEdit();
    QCOMPARE(entered.count(), 1);
    QCOMPARE(m_edit->text(), edited);
    QCOMPARE(m_edit->selectedText(), edited);
    // The value has the control's decimals, not the full number that was set: -1234567.891 reads
    // back as -1234567.89.
    QCOMPARE(m_edit->Value(), QString::number(value, 'f', decimals).toDouble());
}

void TestNumEdit::clickSelectsAll()
{
    m_edit->setValue(12.5);
    // The click lands near the left edge, yet entering by mouse selects the whole text instead of
    // placing the caret.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, m_edit->height() / 2));
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(m_edit->selectedText(), QStringLiteral("12,50"));
    // A second click, the control already focused, places the caret as usual.
    QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, m_edit->height() / 2));
    QVERIFY(!m_edit->hasSelectedText());
}

// The caret counts characters from the start of the text. A row fails on a wrong beep count too,
// so the keys that are quietly accepted are told from those refused.
void TestNumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");    // -1: all selected, as right after entering
    QTest::addColumn<QString>("keys"); // '\r' Enter, '\b' Backspace
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("beeps");

    QTest::newRow("period types the comma") << 2 << "12" << 2 << "."
                                            << "12," << 3 << 0;
    // The typed comma adds no character but moves the caret behind the existing one, from 1 to 3;
    // the 7 then goes in there and "12,5" becomes "12,75".
    QTest::newRow("second separator moves behind the first") << 2 << "12,5" << 1 << ",7"
                                                             << "12,75" << 4 << 0;
    // A comma after the 1 would give "1,2345"; the digits past the second decimal are cut, leaving
    // "1,23".
    QTest::newRow("separator keeps Decimals digits after it") << 2 << "12345" << 1 << ","
                                                              << "1,23" << 2 << 0;
    // The sign adds a character in front, so the caret goes from 2 to 3 and stays between the same
    // digits.
    QTest::newRow("minus makes negative, caret keeps its distance") << 2 << "12,50" << 2 << "-"
                                                                    << "-12,50" << 3 << 0;
    QTest::newRow("minus twice gives back the positive") << 2 << "12,50" << 2 << "--"
                                                         << "12,50" << 2 << 0;
    // Zero takes no sign, and the key is ignored without a beep.
    QTest::newRow("minus on zero changes nothing") << 2 << "0,00" << 1 << "-"
                                                   << "0,00" << 1 << 0;
    QTest::newRow("minus replaces a whole selection") << 2 << "12,50" << -1 << "-"
                                                      << "-" << 1 << 0;
    // Removing the sign would put the caret at -1; it stays at 0.
    QTest::newRow("minus at the start of a negative") << 2 << "-12" << 0 << "-"
                                                      << "12" << 0 << 0;
    QTest::newRow("nothing in front of the minus") << 2 << "-12" << 0 << "5"
                                                   << "-12" << 0 << 1;
    QTest::newRow("full decimal part at the end beeps") << 2 << "12,34" << 5 << "5"
                                                        << "12,34" << 5 << 1;
    // The 5 goes in before the 4, making "12,354", and the last digit is dropped to keep two
    // decimals. At the end of the text, as in the row above, there is no digit left to push out.
    QTest::newRow("full decimal part inside: last digit falls off") << 2 << "12,34" << 4 << "5"
                                                                    << "12,35" << 5 << 0;
    QTest::newRow("backspace in a full decimal part removes one digit") << 2 << "12,34" << 4 << "\b"
                                                                        << "12,4" << 3 << 0;
    QTest::newRow("letters beep") << 2 << "12" << 2 << "a"
                                  << "12" << 2 << 1;
    QTest::newRow("Enter beeps") << 2 << "12" << 2 << "\r"
                                 << "12" << 2 << 1;
    QTest::newRow("decimals 0 refuses the separator") << 0 << "12" << 2 << ","
                                                      << "12" << 2 << 1;
    QTest::newRow("decimals 0 refuses the period too") << 0 << "12" << 2 << "."
                                                       << "12" << 2 << 1;
    // The first digit replaces the selection and the next ones follow it, so the old year has to
    // be gone after one key.
    QTest::newRow("digits replace a whole selection") << 0 << "2001" << -1 << "2024"
                                                      << "2024" << 4 << 0;
}

void TestNumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    QFETCH(int, beeps);

    m_edit->setDecimals(decimals);
    // Entering selects the text, so the start text and the caret are set after that.
    focusEdit();
    m_edit->setText(start);
    if (caret < 0)
        m_edit->selectAll();
    else
        m_edit->setCursorPosition(caret);
    // Keys are sent one by one, because a control character in the row stands for a key of its own
    // and the rest are typed as characters.
    for (QChar key : keys) {
        if (key == QLatin1Char('\r'))
            QTest::keyClick(m_edit, Qt::Key_Return);
        else if (key == QLatin1Char('\b'))
            QTest::keyClick(m_edit, Qt::Key_Backspace);
        else
            QTest::keyClick(m_edit, key.toLatin1());
    }
    QCOMPARE(m_edit->text(), text);
    QCOMPARE(m_edit->cursorPosition(), caretAfter);
    QCOMPARE(m_beeps, beeps);
}

// Conversion skips what it cannot use instead of failing, so every text has a value, and a text
// without digits is 0.
void TestNumEdit::textToValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("thousands separators skipped") << "1.234,5" << 1234.5;
    QTest::newRow("leading minus") << "-12,5" << -12.5;
    // A minus counts only as the very first character; here it is dropped and the digits join to
    // 123.
    QTest::newRow("minus elsewhere skipped") << "12-3" << 123.0;
    QTest::newRow("minus after a blank does not count") << " -5" << 5.0;
    // The second comma is skipped but its digit is kept, which gives 1.23.
    QTest::newRow("only the first separator") << "1,2,3" << 1.23;
    QTest::newRow("letters skipped") << "R$ 7,5x" << 7.5;
    QTest::newRow("nothing but letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("separator alone") << "," << 0.0;
}

void TestNumEdit::textToValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(TNumEdit::TextToValue(text), value);
}

void TestNumEdit::pastedTextIsKept()
{
    focusEdit();
    QGuiApplication::clipboard()->setText(QStringLiteral("1.234,5 x"));
    // Pasting goes past the checks on typed keys: blanks, letters and a thousands separator stay
    // in the text without a beep, and the value is read from what can be used, here 1234.5.
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("1.234,5 x"));
    QCOMPARE(m_edit->Value(), 1234.5);
    QCOMPARE(m_beeps, 0);
}

void TestNumEdit::rangeCheckOnExit_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keepsFocus");
    QTest::newRow("below the minimum") << 1980.0 << 9999.0 << "1900" << true;
    QTest::newRow("above the maximum") << 1980.0 << 9999.0 << "10000" << true;
    // The limits themselves are allowed values.
    QTest::newRow("on the minimum") << 1980.0 << 9999.0 << "1980" << false;
    // With both limits at zero there is no check, so even a value below zero passes.
    QTest::newRow("no range: anything passes") << 0.0 << 0.0 << "-5" << false;
}

void TestNumEdit::rangeCheckOnExit()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(QString, typed);
    QFETCH(bool, keepsFocus);

    m_edit->setDecimals(0);
    m_edit->setMinValue(minValue);
    m_edit->setMaxValue(maxValue);
    QSignalSpy exited(m_edit, &TNumEdit::exited);
    QSignalSpy entered(m_edit, &TNumEdit::entered);
    focusEdit();
    // Entering has selected everything, so the first key replaces the old text.
    for (QChar key : typed)
        QTest::keyClick(m_edit, key.toLatin1());
    QCOMPARE(m_edit->text(), typed);

    QTest::keyClick(m_edit, Qt::Key_Tab);
    QCOMPARE(m_edit->hasFocus(), keepsFocus);
    // The exit signal is sent only when the focus really goes; a refused exit beeps once instead.
    QCOMPARE(exited.count(), keepsFocus ? 0 : 1);
    QCOMPARE(m_beeps, keepsFocus ? 1 : 0);
    QCOMPARE(entered.count(), 1); // taking the focus back is no new entry
    if (keepsFocus) {
        // The refused text is selected again, so the digits typed next replace it rather than
        // being added to it.
        QCOMPARE(m_edit->selectedText(), typed);
        // Correcting the value lets the focus go.
        for (QChar key : QStringLiteral("2024"))
            QTest::keyClick(m_edit, key.toLatin1());
        QTest::keyClick(m_edit, Qt::Key_Tab);
        QVERIFY(!m_edit->hasFocus());
        QCOMPARE(exited.count(), 1);
    }
}

void TestNumEdit::outOfRangeHandlerReplacesBeep()
{
    m_edit->setMinValue(1);
    m_edit->setMaxValue(10);
    // The value is set outside the range on purpose; the limits are checked when the control is
    // left.
    m_edit->setValue(50);
    QList<TNumEdit *> senders;
    // The connection ends with the control, which cleanup() deletes, so the list captured by
    // reference is not used after this test.
    connect(m_edit, &TNumEdit::OnOutOfRange, this, [&](TNumEdit *sender) { senders.append(sender); });
    focusEdit();
    QTest::keyClick(m_edit, Qt::Key_Tab);
    QVERIFY(m_edit->hasFocus());
    // One refused exit calls the handler once, with the control itself as the argument.
    QCOMPARE(senders, QList<TNumEdit *>{m_edit});
    QCOMPARE(m_beeps, 0);
}

void TestNumEdit::rangeCheckHoldsAgainstClearFocus()
{
    // A form that takes the focus away before an action (to run the field's exit) finds it kept.
    m_edit->setMinValue(1980);
    m_edit->setMaxValue(9999);
    m_edit->setValue(1900);
    QSignalSpy exited(m_edit, &TNumEdit::exited);
    focusEdit();
    // No other control receives the focus here, unlike with Tab, so the check cannot depend on
    // where the focus goes.
    m_edit->clearFocus();
    QVERIFY(m_edit->hasFocus());
    QCOMPARE(exited.count(), 0);
    QCOMPARE(m_beeps, 1);
}

// The controls are widgets, so the generated main function has to create a full QApplication.
QTEST_MAIN(TestNumEdit)
#include "tst_numedit.moc"
