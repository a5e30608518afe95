#pragma once

#include <QString>
#include <exception>

namespace platform {

/// Base of every exception the module raises. Carries the user-readable message unchanged.
class Error : public std::exception
{
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

/// A conversion of text to a number or date failed (strict conversions).
class ConvertError : public Error
{
public:
    using Error::Error;
};

/// Ends an action without any message: the installed exception handler ignores it.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace platform
