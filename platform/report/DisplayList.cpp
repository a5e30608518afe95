/*
 * Records drawing commands as values and replays them on a QPainter in the order they were added,
 * so later ones cover earlier ones. Page count texts are kept in a separate list that paint() does
 * not draw; their box() can be worked out only once the final wording is known.
 */
#include "platform/report/DisplayList.h"

#include <QFontMetricsF>
#include <QPainter>

namespace platform::report {

void DisplayList::text(const QRectF &rect, int flags, const QString &text, const QFont &font,
                       const QColor &color, bool clip)
{
    m_items.emplace_back(Text{rect, flags, text, font, color, clip});
}

void DisplayList::line(const QPointF &from, const QPointF &to, const QPen &pen)
{
    m_items.emplace_back(Line{from, to, pen});
}

void DisplayList::rect(const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    m_items.emplace_back(Rect{rect, pen, brush});
}

void DisplayList::image(const QRectF &target, const QImage &image, const QRectF &clip)
{
    m_items.emplace_back(Image{target, image, clip});
}

void DisplayList::path(const QPainterPath &path, const QPen &pen)
{
    m_items.emplace_back(Path{path, pen});
}

QRectF PageCountText::box(const QString &text) const
{
    if (!autoSize)
        return rect;
    // Only the horizontal edges move. For a box from 10 to 50 and a text 20 wide, right alignment
    // gives 30 to 50, centring 20 to 40, and otherwise 10 to 30. A text wider than the box extends
    // it the same way: centred at 60 wide, it runs from 0 to 60.
    QRectF box = rect;
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (flags & Qt::AlignRight)
        box.setLeft(box.right() - width);
    else if (flags & Qt::AlignHCenter)
        box.adjust((box.width() - width) / 2, 0, -(box.width() - width) / 2, 0);
    else
        box.setWidth(width);
    return box;
}

void DisplayList::paint(QPainter &painter, const QPointF &offset) const
{
    // Texts in a row, band after band, mostly share font and colour: the painter's state changes
    // only when they differ (every change is work for the device). Each command sets what it
    // draws with, so the state carries over from band to band.
    painter.translate(offset);
    for (const auto &item : m_items) {
        if (const auto *t = std::get_if<Text>(&item)) {
            if (painter.font() != t->font)
                painter.setFont(t->font);
            if (const QPen pen(t->color); painter.pen() != pen)
                painter.setPen(pen);
            if (t->clip) {
                // restore() drops the clip but keeps the font and pen set before save(), so the
                // comparisons still hold for the next text.
                painter.save();
                painter.setClipRect(t->rect);
                painter.drawText(t->rect, t->flags, t->text);
                painter.restore();
            } else {
                // Without clipping, a text larger than its rectangle runs over the edges instead
                // of being cut.
                painter.drawText(t->rect, t->flags | Qt::TextDontClip, t->text);
            }
            continue;
        }
        if (const auto *l = std::get_if<Line>(&item)) {
            // This may change the pen between two texts; the text branch compares with the
            // painter's own pen, so it notices.
            painter.setPen(l->pen);
            painter.drawLine(l->from, l->to);
        } else if (const auto *r = std::get_if<Rect>(&item)) {
            painter.setPen(r->pen);
            painter.setBrush(r->brush);
            painter.drawRect(r->rect);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto *i = std::get_if<Image>(&item)) {
            painter.save();
            // The target may be larger than the element's box; the clip keeps the overhang off its
            // neighbours.
            painter.setClipRect(i->clip);
            painter.drawImage(i->target, i->image);
            painter.restore();
        } else if (const auto *p = std::get_if<Path>(&item)) {
            painter.setPen(p->pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(p->path);
        }
    }
    // Only the shift is undone. Font and pen stay as the last commands left them, so a caller must
    // set its own before drawing.
    painter.translate(-offset);
}

} // namespace platform::report
