/*
 * Replaces, collapses and cuts text for a file name; "..." comes out empty.
 */
#include "platform/output/FileNames.h"

#include <QRegularExpression>

namespace platform::output {

QString fileNamePart(const QString &text)
{
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    QString part = text;
    // Done before simplified(), so a tab becomes "_", not a space.
    part.replace(refused, QStringLiteral("_"));
    part = part.simplified();
    while (part.startsWith(QLatin1Char('.')))
        part.remove(0, 1);
    // The cut can end on a space.
    return part.left(80).trimmed();
}

} // namespace platform::output
