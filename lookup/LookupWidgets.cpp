#include "lookup/LookupWidgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

namespace {

void makeWhite(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

ToolBarStrip makeToolBarStrip(QWidget *parent, const QString &toolBarName)
{
    ToolBarStrip s;
    s.panel = new QFrame(parent);
    s.panel->setObjectName(QStringLiteral("Panel_ToolBar"));
    s.panel->setFixedHeight(37);
    makeWhite(s.panel);
    auto *column = new QVBoxLayout(s.panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    s.spacer = new QWidget(s.panel);
    s.spacer->setObjectName(QStringLiteral("Panel_TopToolBar"));
    s.spacer->setFixedHeight(5);
    makeWhite(s.spacer);
    column->addWidget(s.spacer);

    s.toolBar = new QWidget(s.panel);
    s.toolBar->setObjectName(toolBarName);
    makeWhite(s.toolBar);
    s.buttons = new QHBoxLayout(s.toolBar);
    s.buttons->setContentsMargins(0, 0, 0, 0);
    s.buttons->setSpacing(0);
    column->addWidget(s.toolBar, 1);

    s.bevel = new QFrame(s.panel);
    s.bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    s.bevel->setFrameShape(QFrame::HLine);
    s.bevel->setFrameShadow(QFrame::Sunken);
    column->addWidget(s.bevel);
    return s;
}

QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &caption,
                            QStyle::StandardPixmap picture, int width, bool textUnderIcon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setToolButtonStyle(textUnderIcon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    b->setFixedWidth(width);
    b->setMinimumHeight(26);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    b->setPalette(p);
    return b;
}

QFrame *makeDivider(QWidget *parent)
{
    auto *d = new QFrame(parent);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    return d;
}

} // namespace lookup
