#include "platform/report/SystemVariable.h"

#include "platform/format/Format.h"
#include "platform/report/PrintContext.h"

namespace platform::report {

SystemVariable::SystemVariable(const QString &name, const QRectF &mmRect, Kind kind)
    : TextElement(name, mmRect), m_kind(kind)
{
    setAutoSize(true);
}

QString SystemVariable::displayText(const PrintContext &context) const
{
    namespace fmt = platform::format;
    const auto pattern = [this](const QString &fallback) { return m_format.isEmpty() ? fallback : m_format; };
    switch (m_kind) {
    case Kind::DateTime:
        return fmt::formatDateTime(pattern(fmt::settings().shortDateFormat + QStringLiteral(" hh:nn")),
                                   context.printDateTime);
    case Kind::Date:
        return fmt::formatDateTime(pattern(fmt::settings().shortDateFormat), context.printDateTime);
    case Kind::Time:
        return fmt::formatDateTime(pattern(fmt::settings().longTimeFormat), context.printDateTime);
    case Kind::PageNumber:
        return QString::number(context.pageNumber);
    case Kind::PageDescription:
        return QStringLiteral("Página %1").arg(context.pageNumber);
    }
    return {};
}

} // namespace platform::report
