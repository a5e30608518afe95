/*
 * Gives a widget a solid white background through its palette and auto-fill, and builds borderless
 * named frames on top of that same helper.
 */
#include "platform/app/WhitePanel.h"

#include <QFrame>
#include <QPalette>

namespace platform::app {

void makeWhite(QWidget *widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, Qt::white);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QFrame *whitePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    makeWhite(panel);
    return panel;
}

} // namespace platform::app
