#include "platform/report/TextElement.h"

#include "platform/report/PrintContext.h"
#include "platform/report/Units.h"

#include "platform/report/DisplayList.h"

#include <QFontMetricsF>

namespace platform::report {

namespace {

/// The largest size of `font` (whole display-list units) at which `text` is no wider than
/// `width`. Widths scale nearly but not exactly with the size (hinting is off): start from the
/// proportional size and step down until the text fits.
QFont fittedFont(const QFont &font, const QString &text, qreal width)
{
    QFont fitted(font);
    const qreal full = QFontMetricsF(font).horizontalAdvance(text);
    int size = qMax(1, int(font.pixelSize() * width / full));
    fitted.setPixelSize(size);
    while (size > 1 && QFontMetricsF(fitted).horizontalAdvance(text) > width)
        fitted.setPixelSize(--size);
    return fitted;
}

/// `box` narrowed to `width`, keeping the edge (or the centre) the alignment names.
QRectF aligned(QRectF box, qreal width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        box.setLeft(box.right() - width);
    else if (alignment & Qt::AlignHCenter)
        box.adjust((box.width() - width) / 2, 0, -(box.width() - width) / 2, 0);
    else
        box.setWidth(width);
    return box;
}

} // namespace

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
    QRectF drawn = box;
    QFont font = m_unitFont;
    int flags = int(m_alignment) | Qt::AlignTop;
    bool clip = false;
    if (m_autoSize) {
        box = aligned(box, metrics.horizontalAdvance(text), m_alignment);
        drawn = box;
        flags |= Qt::TextDontClip;
    } else if (m_wordWrap) {
        flags |= Qt::TextWordWrap;
        clip = metrics.boundingRect(box, flags, text).height() > box.height() ||
               metrics.boundingRect(box, flags, text).width() > box.width();
    } else {
        // No glyph is wider than the font's widest: most texts fit without being shaped here.
        const bool wide =
            text.size() * metrics.maxWidth() > box.width() && metrics.horizontalAdvance(text) > box.width();
        if (wide && m_shrinkToFit) {
            font = fittedFont(m_unitFont, text, box.width());
            const QFontMetricsF fitted(font);
            // Same baseline as the texts beside it; recorded as wide as it prints.
            box.translate(0, metrics.ascent() - fitted.ascent());
            drawn = aligned(box, fitted.horizontalAdvance(text), m_alignment);
        } else {
            clip = wide;
        }
    }

    context.canvas->text(box, flags, text, font, m_color, clip);
    if (context.texts) {
        const QRectF mm(toMm(drawn.x()), toMm(drawn.y()), toMm(drawn.width()), toMm(drawn.height()));
        context.texts->append({text, mm, name()});
    }
}

} // namespace platform::report
