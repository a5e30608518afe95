#pragma once

#include <QStyle>
#include <QString>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QWidget;

/// Building blocks the lookup dialogs share: the white toolbar strip and its flat buttons.
namespace lookup {

struct ToolBarStrip
{
    QFrame *panel = nullptr;    ///< the white strip, 37 high
    QWidget *spacer = nullptr;  ///< the 5-pixel white band at its top
    QWidget *toolBar = nullptr; ///< holds the buttons, left to right
    QHBoxLayout *buttons = nullptr;
    QFrame *bevel = nullptr; ///< the line under the strip
};

/// The strip with an empty tool bar; the caller adds buttons to `buttons`.
ToolBarStrip makeToolBarStrip(QWidget *parent, const QString &toolBarName);

/// A flat tool button with a bold navy caption and a picture, `width` wide; `textUnderIcon`
/// puts the picture above the caption.
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &caption,
                            QStyle::StandardPixmap picture, int width, bool textUnderIcon);

/// A thin vertical divider for a tool bar.
QFrame *makeDivider(QWidget *parent);

} // namespace lookup
