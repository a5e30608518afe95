/*
 * Prints wrapped text from fixed lines or from a field. neededHeight() and print() measure through
 * the same textHeightMm(), so the height reported and the box drawn agree while text, font and
 * width stay unchanged.
 */
#include "platform/report/Memo.h"

#include "platform/format/Format.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/DisplayList.h"
#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include <QFontMetricsF>

namespace platform::report {

Memo::Memo(const QString &name, const QRectF &mmRect) : TextElement(name, mmRect) {}

QString Memo::text() const
{
    if (m_field.isEmpty())
        return m_lines.join(QLatin1Char('\n'));
    return pipeline() ? platform::format::variantToText(pipeline()->value(m_field)) : QString();
}

int Memo::flags() const
{
    return int(alignment()) | Qt::AlignTop | (m_wrap == Wrap::Word ? Qt::TextWordWrap : Qt::TextWrapAnywhere);
}

qreal Memo::textHeightMm(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // The width is the element's and the height practically unlimited, so wrapping alone decides
    // the result.
    const QRectF box(0, 0, toUnits(width()), 1e9);
    return toMm(QFontMetricsF(unitFont()).boundingRect(box, flags(), text).height());
}

qreal Memo::neededHeight(const PrintContext &) const
{
    // Stretching only grows: at a height of 10 mm, text needing 6 keeps 10 and text needing 25
    // reports 25.
    return m_stretch ? qMax(height(), textHeightMm(text())) : height();
}

void Memo::print(PrintContext &context) const
{
    const QString content = text();
    if (content.isEmpty())
        return;
    QRectF box = toUnits(rect());
    if (m_stretch)
        box.setHeight(qMax(box.height(), toUnits(textHeightMm(content))));
    // A stretched box has been grown to its text; only a fixed height needs the clip.
    context.canvas->text(box, flags(), content, unitFont(), color(), !m_stretch);
    if (context.texts)
        context.texts->append(
            {content, QRectF(toMm(box.x()), toMm(box.y()), toMm(box.width()), toMm(box.height())), name()});
}

} // namespace platform::report
