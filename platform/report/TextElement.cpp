#include "platform/report/TextElement.h"

#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include <QFontMetricsF>
#include "platform/report/DisplayList.h"

namespace platform::report {

TextElement::TextElement(const QString &name, const QRectF &mmRect) : Element(name, mmRect)
{
    setFont(arial(10));
}

void TextElement::setFont(const QFont &font)
{
    m_font = font;
    m_unitFont = report::unitFont(font);
}

QString TextElement::displayText(const PrintContext &) const
{
    return text();
}

void TextElement::print(PrintContext &context) const
{
    drawText(context, displayText(context));
}

void TextElement::drawPageCountText(PrintContext &context, const QString &format) const
{
    PageCountText late{toUnits(rect()), int(m_alignment) | Qt::AlignTop, m_autoSize, format, m_unitFont,
                       m_color};
    if (context.texts) {
        late.textIndex = int(context.texts->size());
        const QRectF box = late.box(format);
        context.texts->append(
            {format, QRectF(toMm(box.x()), toMm(box.y()), toMm(box.width()), toMm(box.height())), name()});
    }
    context.canvas->pageCountText(std::move(late));
}

void TextElement::drawText(PrintContext &context, const QString &text) const
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(m_unitFont);
    QRectF box = toUnits(rect());
    int flags = int(m_alignment) | Qt::AlignTop;
    bool clip = false;
    if (m_autoSize) {
        const qreal width = metrics.horizontalAdvance(text);
        if (m_alignment & Qt::AlignRight)
            box.setLeft(box.right() - width);
        else if (m_alignment & Qt::AlignHCenter)
            box.adjust((box.width() - width) / 2, 0, -(box.width() - width) / 2, 0);
        else
            box.setWidth(width);
        flags |= Qt::TextDontClip;
    } else if (m_wordWrap) {
        flags |= Qt::TextWordWrap;
        clip = metrics.boundingRect(box, flags, text).height() > box.height() ||
               metrics.boundingRect(box, flags, text).width() > box.width();
    } else {
        // No glyph is wider than the font's widest: most texts fit without being shaped here.
        clip =
            text.size() * metrics.maxWidth() > box.width() && metrics.horizontalAdvance(text) > box.width();
    }

    context.canvas->text(box, flags, text, m_unitFont, m_color, clip);
    if (context.texts) {
        const QRectF mm(toMm(box.x()), toMm(box.y()), toMm(box.width()), toMm(box.height()));
        context.texts->append({text, mm, name()});
    }
}

} // namespace platform::report
