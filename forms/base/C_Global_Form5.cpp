/*
 * Builds the common frame of the windows: a toolbar strip of fixed height above a client area that
 * takes the remaining space. The constructor creates the panels and both layouts; derived
 * constructors then make controls with newSpeedButton() or newDivider() and place them through
 * addToToolBar(). Creating and placing are separate steps, and the order of the addToToolBar()
 * calls decides the order on screen.
 */
#include "forms/base/C_Global_Form5.h"

#include "platform/app/FormFont.h"
#include "platform/app/WhitePanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(platform::app::formFont());
    QPalette p = palette();
    // Widgets inside the form inherit this white text colour unless they or a derived form set
    // their own.
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    Panel_ToolBar = platform::app::whitePanel(this, QStringLiteral("Panel_ToolBar"));
    // The sum of the parts stacked inside: 5 for the top strip, 30 for the toolbar and 2 for the
    // bevel. Changing one of them means changing this too.
    Panel_ToolBar->setFixedHeight(37);
    auto *toolBarPanel = new QVBoxLayout(Panel_ToolBar);
    toolBarPanel->setContentsMargins(0, 0, 0, 0);
    toolBarPanel->setSpacing(0);

    Panel_TopToolBar = platform::app::whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);

    ToolBar1 = platform::app::whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    m_toolBarLayout = new QHBoxLayout(ToolBar1);
    m_toolBarLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBarLayout->setSpacing(0);
    m_toolBarLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel_Separator_1 = platform::app::whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    m_toolBarLayout->addWidget(Panel_Separator_1);
    // This stretch must remain the last item: it pushes the controls to the left, and
    // addToToolBar() counts on it being there.
    m_toolBarLayout->addStretch(1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(2);

    toolBarPanel->addWidget(Panel_TopToolBar);
    toolBarPanel->addWidget(ToolBar1);
    toolBarPanel->addStretch(1);
    toolBarPanel->addWidget(Bevel_Panel);
    formLayout->addWidget(Panel_ToolBar);

    m_client = new QVBoxLayout;
    m_client->setContentsMargins(0, 0, 0, 0);
    m_client->setSpacing(0);
    // Passes ownership of the client layout to the form's layout; factor 1 gives it all the height
    // the toolbar leaves, 210 - 37 = 173 pixels at the initial size.
    formLayout->addLayout(m_client, 1);

    // Sets minimum and maximum size together, so a resizable derived form has to reset both.
    setFixedSize(398, 210);
}

void TF_Global_Form5::addToToolBar(QWidget *control)
{
    control->setParent(ToolBar1);
    // Inserts in front of the closing stretch. At first the layout holds the separator and the
    // stretch, count 2, so the first control lands at index 1 and the next at index 2.
    m_toolBarLayout->insertWidget(m_toolBarLayout->count() - 1, control);
}

QToolButton *TF_Global_Form5::newSpeedButton(const QString &name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedSize(65, 26);
    // A click therefore leaves the focus in the field being edited, and that field gets no
    // focus-out event from it.
    button->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    QFont f = platform::app::formFont();
    f.setBold(true);
    button->setFont(f);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(p);
    return button;
}

QFrame *TF_Global_Form5::newDivider(const QString &name)
{
    auto *divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedSize(8, 26);
    return divider;
}
