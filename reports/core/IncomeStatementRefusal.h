#pragma once

#include "platform/Error.h"

/// A choice the report action refuses with a message for the user: the form shows it in a
/// message box, moves the focus and ends the action silently; the batch front end prints it.
class IncomeStatementRefusal : public platform::Error
{
public:
    enum class Icon { Warning, Error };
    /// The choice the user is sent back to.
    enum class Focus { None, Filiais, ObjetosCusto, Ano };

    IncomeStatementRefusal(QString message, Icon icon, Focus focus)
        : platform::Error(std::move(message)), m_icon(icon), m_focus(focus)
    {}
    Icon icon() const { return m_icon; }
    Focus focus() const { return m_focus; }

private:
    Icon m_icon;
    Focus m_focus;
};
