#include "forms/controls/NumEdit.h"

#include "platform/Error.h"
#include "platform/format/Format.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <optional>
#include <utility>

namespace fmt = platform::format;

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t CtrlC = 3;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t Enter = 13;
constexpr char16_t Escape = 27;

/// The control taking the focus back after a failed range check: the control that lost the
/// focus to it meanwhile has not really been entered, so it does not check or report an exit.
const TNumEdit *reclaiming = nullptr;

TNumEdit::BeepFunction &beepFunction()
{
    static TNumEdit::BeepFunction function;
    return function;
}

/// The character a key press types, as the system's character message would carry it; none for
/// keys that only move or edit (arrows, Home, Delete, Tab...), which the filter leaves alone.
std::optional<QChar> typedCharacter(const QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == Qt::Key_Backspace)
        return QChar(Backspace);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QChar(Enter);
    if (key == Qt::Key_Escape)
        return QChar(Escape);
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(char16_t(key - Qt::Key_A + 1));
        return std::nullopt;
    }
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier))
        return std::nullopt; // mnemonics
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return std::nullopt;
    return text.at(0);
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
}

TNumEdit::BeepFunction TNumEdit::setBeep(BeepFunction beep)
{
    return std::exchange(beepFunction(), std::move(beep));
}

void TNumEdit::beep()
{
    if (beepFunction())
        beepFunction()();
    else
        QApplication::beep();
}

double TNumEdit::TextToValue(const QString &text)
{
    const QChar separator = fmt::settings().decimalSeparator;
    QString accumulator = QStringLiteral("0");
    bool hasSeparator = false;
    for (QChar c : text) {
        if (c == separator && !hasSeparator) {
            accumulator += c;
            hasSeparator = true;
        } else if (isAsciiDigit(c)) {
            accumulator += c;
        }
    }
    double value = fmt::strToFloat(accumulator);
    if (accumulator != QLatin1String("0") && text.indexOf(QLatin1Char('-')) == 0)
        value = -value;
    return value;
}

double TNumEdit::Value() const
{
    return TextToValue(text());
}

void TNumEdit::rewriteText(double value)
{
    setText(fmt::formatFixed(value, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setValue(double value)
{
    rewriteText(value);
}

void TNumEdit::setDecimals(int decimals)
{
    const double value = Value();
    m_decimals = std::clamp(decimals, 0, 18);
    rewriteText(value);
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    alignment &= Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter;
    if (alignment == m_alignment || !alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(m_alignment | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

QString TNumEdit::formattedText() const
{
    double value = 0;
    try {
        value = Value();
    } catch (const platform::Error &) {
        return text(); // digits beyond any number: show them as typed
    }
    return fmt::floatToStrF(value, m_showSeparator ? fmt::FloatFormat::Number : fmt::FloatFormat::Fixed, 20,
                            m_decimals);
}

int TNumEdit::caretPosition() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::wholeTextSelected() const
{
    // As the run time counts it: an empty text is wholly selected.
    return selectionLength() == text().size();
}

void TNumEdit::replaceText(const QString &text, int caret)
{
    setText(text);
    setCursorPosition(std::clamp(caret, 0, int(text.size())));
}

// ---- typing ----

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    const std::optional<QChar> typed = typedCharacter(event);
    if (!typed || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = *typed;
    ValidateKey(key);
    if (key == QLatin1Char('-'))
        ToggleSign(key);
    if (!key.isNull() && key == fmt::settings().decimalSeparator)
        HandleDecimalSeparator(key);
    if (!key.isNull())
        LimitDecimals(key);

    if (key.isNull()) {
        event->accept();
    } else if (key == *typed && !key.isPrint()) {
        QLineEdit::keyPressEvent(event); // Backspace and the clipboard keys do their own work
    } else {
        insert(QString(key));
        event->accept();
    }
}

void TNumEdit::ValidateKey(QChar &key)
{
    const QChar separator = fmt::settings().decimalSeparator;
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const char16_t c = key.unicode();
    bool accepted = isAsciiDigit(key) || key == separator || c == u'-' || c == Backspace || c == CtrlC ||
                    c == CtrlV || c == CtrlX;
    // Nothing may be typed in front of the minus sign.
    if (accepted && c != u'-' && cursorPosition() == 0 && !hasSelectedText()) {
        try {
            accepted = !(Value() < 0);
        } catch (const platform::Error &) {
        }
    }
    if (key == separator && m_decimals == 0)
        accepted = false;
    if (!accepted) {
        beep();
        key = QChar();
    }
}

void TNumEdit::ToggleSign(QChar &key)
{
    if (wholeTextSelected())
        return; // the minus replaces the selection like any other key
    double value = 0;
    try {
        value = Value();
    } catch (const platform::Error &) {
    }
    const QString old = text();
    const int caret = caretPosition();
    QString changed = old;
    if (value > 0)
        changed.prepend(QLatin1Char('-'));
    else if (value < 0)
        changed.remove(0, 1);
    replaceText(changed, caret + int(changed.size()) - int(old.size()));
    key = QChar();
}

void TNumEdit::HandleDecimalSeparator(QChar &key)
{
    const QString current = text();
    const int length = int(current.size());
    const int p = int(current.indexOf(fmt::settings().decimalSeparator)) + 1;
    const int caret = caretPosition();
    if (p > 0 && !wholeTextSelected()) {
        setCursorPosition(p); // a second separator only moves behind the first
        key = QChar();
    } else if (!wholeTextSelected() && caret + m_decimals < length) {
        // What follows the new separator becomes the decimal part: keep at most Decimals digits.
        replaceText(current.left(caret + m_decimals), caret);
    }
}

void TNumEdit::LimitDecimals(QChar &key)
{
    // Backspace and the clipboard keys are left alone: dropping the last digit before them would
    // lose a digit the user did not touch.
    const char16_t c = key.unicode();
    if (c == Backspace || c == CtrlC || c == CtrlV || c == CtrlX)
        return;
    const QString current = text();
    const int length = int(current.size());
    const int p = int(current.indexOf(fmt::settings().decimalSeparator)) + 1;
    const int caret = caretPosition();
    if (p == 0 || caret < p || length - p < m_decimals || hasSelectedText())
        return;
    if (caret < length) {
        replaceText(current.left(length - 1), caret); // the typed digit goes in, the last falls off
    } else {
        beep();
        key = QChar();
    }
}

// ---- focus ----

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Window switches and popups return the focus without an enter.
    const bool enters =
        !m_reclaimingFocus && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    if (enters) {
        try {
            setText(fmt::formatFixed(Value(), m_decimals));
        } catch (const platform::Error &) {
        }
    }
    QLineEdit::focusInEvent(event);
    if (enters)
        emit entered();
    selectAll();
    m_selectAllOnPress = reason == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    const bool exits = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                       (reclaiming == nullptr || reclaiming == this);
    if (exits && isVisible() && isEnabled() && !CheckRange())
        return;
    QLineEdit::focusOutEvent(event);
    update();
    if (exits)
        emit exited();
}

bool TNumEdit::CheckRange()
{
    if (m_maxValue == 0 && m_minValue == 0)
        return true;
    bool inRange = false;
    try {
        const double value = Value();
        inRange = m_minValue <= value && value <= m_maxValue;
    } catch (const platform::Error &) {
    }
    if (inRange)
        return true;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        beep();
    selectAll();
    m_reclaimingFocus = true;
    const TNumEdit *outer = std::exchange(reclaiming, this);
    setFocus(Qt::OtherFocusReason);
    reclaiming = outer;
    m_reclaimingFocus = false;
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // The click that focused the control selects everything instead of placing the caret.
    if (m_selectAllOnPress) {
        m_selectAllOnPress = false;
        selectAll();
    }
}

// ---- painting ----

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The same frame and text box as the line edit's own painting, with the formatted value.
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect box = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    box = box.marginsRemoved(textMargins());
    constexpr int horizontalMargin = 2; // the line edit's own
    box.adjust(horizontalMargin, 0, -horizontalMargin, 0);
    painter.setClipRect(box);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(box, int(m_alignment | Qt::AlignVCenter), formattedText());
}
