#include "platform/db/ParamParser.h"

namespace platform::db {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

ParsedStatement parseParameters(const QString &sql)
{
    ParsedStatement out;
    out.positional.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto copyUntil = [&](int end) {
        out.positional += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Literal or quoted identifier; a doubled quote stays inside.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            copyUntil(qMin(j + 1, n));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = int(sql.indexOf(QLatin1Char('\n'), i));
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = int(sql.indexOf(QLatin1String("*/"), i + 2));
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == QLatin1Char(':')) {
            const bool prevColon = i > 0 && sql[i - 1] == QLatin1Char(':');
            const bool nextColon = i + 1 < n && sql[i + 1] == QLatin1Char(':');
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            if (prevColon || nextColon || j == i + 1) {
                // "::" casts, ":=" assignments and a lone colon are not parameters.
                copyUntil(nextColon ? i + 2 : i + 1);
                continue;
            }
            const QString name = sql.mid(i + 1, j - i - 1);
            out.occurrences << name;
            bool known = false;
            for (const QString &existing : std::as_const(out.names))
                if (existing.compare(name, Qt::CaseInsensitive) == 0) {
                    known = true;
                    break;
                }
            if (!known)
                out.names << name;
            out.positional += QLatin1Char('?');
            i = j;
        } else {
            out.positional += c;
            ++i;
        }
    }
    return out;
}

} // namespace platform::db
