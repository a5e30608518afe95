#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QWidget;

namespace forms {

/// The character a form's key handler sees for Enter and Return.
inline constexpr char16_t enterKey = 13;

/// Enter at the `focused` control: true when the form consumes the key and moves the focus on.
/// A memo and the data area of a grid control keep Enter; an item view selects the next visible
/// column of the current row here and keeps the key too, as does an editor open inside it.
bool enterMovesOn(QWidget *focused);

/// Shows a form every key typed in it before the focused control does. The handler sees the
/// key once, at the control that received it; clearing the character consumes the key.
class KeyPreview : public QObject
{
public:
    using Handler = std::function<void(QChar &key)>;
    KeyPreview(QWidget *form, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Handler m_handler;
};

} // namespace forms
