#pragma once

#include "forms/base/C_Global_Form5.h"

class QAction;
class QMenu;

/// A single-record window: the exit button, Esc to leave, Enter to move between fields.
/// Handlers are virtual so a derived form can replace one and chain to the base first.
/// A derived form may also give B_Sair another click handler: Esc clicks B_Sair either way.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton *B_Sair;
    QMenu *PopupMenu3;
    QAction *Sair1;

    virtual void B_SairClick();
    void Sair1Click();
    /// Runs once after construction (createForm()).
    virtual void FormCreate();
    virtual void FormShow();
    /// Runs from the destructor; a derived form's own destroy work belongs in its destructor.
    void FormDestroy();
    /// Sees every key typed in the form before the focused control; clearing `key` consumes it.
    virtual void FormKeyPress(QChar &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
