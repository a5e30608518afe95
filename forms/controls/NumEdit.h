#pragma once

#include <QLineEdit>

#include <functional>

/// TNumEdit: a single-line edit for one number. Typing is filtered to digits, one decimal
/// separator and a sign; the decimal part is limited to `Decimals`; unfocused, the control paints
/// the value formatted (thousands separators when ShowSeparator) and aligned; focused, it shows
/// the plain text, all selected on entry. Leaving it with a value outside MinValue..MaxValue
/// (unless both are 0) keeps the focus, everything selected, and the exit is not reported.
///
/// The text is the store: Value() reads the text, setValue() rewrites it in fixed notation with
/// `Decimals` decimals. Separators come from platform::format::settings().
///
/// Events: `entered` and `exited` take the place of the form's OnEnter/OnExit handlers (`exited`
/// is not emitted when the range check keeps the focus); `OnOutOfRange` replaces the beep of a
/// failed range check when something is connected to it.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    /// The number the text holds (TextToValue). Throws platform::ConvertError when the digits do
    /// not make a finite number.
    double Value() const;
    /// Rewrites the text in fixed notation with `Decimals` decimals; selects all when focused.
    void setValue(double value);

    /// Decimals, 0..18 (2 after construction). Rewrites the text from the current value.
    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    /// Horizontal alignment: Qt::AlignLeft, Qt::AlignRight (after construction) or Qt::AlignHCenter.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    /// Thousands separators while unfocused (on after construction).
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    /// The range checked on exit; both 0 (after construction) means no range.
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    /// What the control paints while it does not have the focus.
    QString formattedText() const;

    /// Reads a text as the control does: its digits and its first decimal separator, negative when
    /// it starts with "-"; anything else is skipped ("1.234,5" -> 1234.5, "abc" -> 0).
    static double TextToValue(const QString &text);

    /// The system beep of rejected keys and failed range checks; tests install a counter.
    /// Returns the previous function; an empty one restores the real beep.
    using BeepFunction = std::function<void()>;
    static BeepFunction setBeep(BeepFunction beep);

signals:
    void OnOutOfRange(TNumEdit *sender);
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ValidateKey(QChar &key);
    void ToggleSign(QChar &key);
    void HandleDecimalSeparator(QChar &key);
    void LimitDecimals(QChar &key);
    bool CheckRange();

    void rewriteText(double value);
    void replaceText(const QString &text, int caret);
    int caretPosition() const;
    bool wholeTextSelected() const;
    static void beep();

    Qt::Alignment m_alignment = Qt::AlignRight;
    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_selectAllOnPress = false;
    bool m_reclaimingFocus = false;
};
