#pragma once

#include "platform/app/Application.h"

#include <QDialog>

#include <memory>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

/// The bare frame of the module's ordinary windows: a white toolbar strip at the top.
/// Derived forms add their buttons with addToToolBar() and their content to clientLayout().
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QFrame *ToolBar1;
    QFrame *Bevel_Panel;
    QFrame *Panel_Separator_1;

protected:
    /// Appends a control to ToolBar1, after the ones already there (left to right).
    void addToToolBar(QWidget *control);
    /// The area below the toolbar; content added here fills the rest of the window.
    QVBoxLayout *clientLayout() const { return m_client; }

    /// A flat 65 by 26 toolbar button with a bold navy caption (the glyph, if any, above it).
    QToolButton *newSpeedButton(const QString &name, const QString &caption, const QString &hint);
    /// A toolbar divider, 8 pixels wide.
    QFrame *newDivider(const QString &name);

private:
    QHBoxLayout *m_toolBarLayout;
    QVBoxLayout *m_client;
};

namespace forms_detail {
template <class T>
concept HasFormCreate = requires(T &form)
{
    form.FormCreate();
};
} // namespace forms_detail

/// Creates a form owned by the module's application object and runs its creation handler.
/// An error of the creation handler frees the form and goes on to the caller.
template <class T, class... Args> T *createForm(Args &&...args)
{
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    if constexpr (forms_detail::HasFormCreate<T>)
        form->FormCreate();
    T *created = form.release();
    platform::app::Application::instance().own(created);
    return created;
}
