/*
 * Turns the page number and print time held by the context into text. Most kinds go through the
 * base class's print(), which calls displayText() back; the page description bypasses it, because
 * its total is filled in only at paint time.
 */
#include "platform/report/SystemVariable.h"

#include "platform/format/Format.h"
#include "platform/report/PrintContext.h"

namespace platform::report {

SystemVariable::SystemVariable(const QString &name, const QRectF &mmRect, Kind kind)
    : TextElement(name, mmRect), m_kind(kind)
{
    setAutoSize(true);
}

void SystemVariable::print(PrintContext &context) const
{
    // The second "%1" is appended after arg() has run, so it survives as the page count's
    // placeholder: page 3 gives "Página 3 de %1".
    if (m_kind == Kind::PageDescription)
        drawPageCountText(context,
                          QStringLiteral("Página %1 de ").arg(context.pageNumber) + QStringLiteral("%1"));
    else
        TextElement::print(context);
}

QString SystemVariable::displayText(const PrintContext &context) const
{
    namespace fmt = platform::format;
    // A format set on the element wins over the kind's default; the page number kinds ignore it.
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
        break; // print() leaves the page count to paint time
    }
    return {};
}

} // namespace platform::report
