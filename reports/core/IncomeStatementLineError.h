#pragma once

#include "platform/db/DatabaseError.h"

/// The server rejected a branch or cost-object line inside its check (a line that is not a
/// number). Still the server's error, unchanged, for the error dialog; it also names the line, so
/// that the batch front end can say which one.
class IncomeStatementLineError : public platform::db::DatabaseError
{
public:
    enum class List { Filial, ObjetoCusto };

    IncomeStatementLineError(const platform::db::DatabaseError &error, List list, QString line)
        : platform::db::DatabaseError(error), m_list(list), m_line(std::move(line))
    {}
    List list() const { return m_list; }
    const QString &line() const { return m_line; }
    /// "Filial (x)" or "Objeto Custo (x)", as the refusals name a line.
    QString lineCaption() const
    {
        return (m_list == List::Filial ? QStringLiteral("Filial (") : QStringLiteral("Objeto Custo (")) +
               m_line + QLatin1Char(')');
    }

private:
    List m_list;
    QString m_line;
};
