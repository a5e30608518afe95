#include "platform/report/DisplayList.h"

#include <QFontMetricsF>
#include <QPainter>

#include <type_traits>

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

void DisplayList::append(DisplayList &&band, const QPointF &offset)
{
    for (auto &item : band.m_items) {
        std::visit(
            [&offset](auto &command) {
                using T = std::decay_t<decltype(command)>;
                if constexpr (std::is_same_v<T, Text> || std::is_same_v<T, Rect>) {
                    command.rect.translate(offset);
                } else if constexpr (std::is_same_v<T, Line>) {
                    command.from += offset;
                    command.to += offset;
                } else if constexpr (std::is_same_v<T, Image>) {
                    command.target.translate(offset);
                    command.clip.translate(offset);
                } else {
                    command.path.translate(offset);
                }
            },
            item);
        m_items.push_back(std::move(item));
    }
    band.m_items.clear();
}

QRectF PageCountText::box(const QString &text) const
{
    if (!autoSize)
        return rect;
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
    painter.save();
    if (!offset.isNull())
        painter.translate(offset);
    // Texts in a row mostly share font and colour: the painter's state changes only when they
    // differ (every change is work for the device).
    const QFont *font = nullptr;
    const QColor *color = nullptr;
    for (const auto &item : m_items) {
        if (const auto *t = std::get_if<Text>(&item)) {
            if (!font || (font != &t->font && *font != t->font))
                painter.setFont(t->font);
            font = &t->font;
            if (!color || *color != t->color)
                painter.setPen(t->color);
            color = &t->color;
            if (t->clip) {
                painter.save();
                painter.setClipRect(t->rect);
                painter.drawText(t->rect, t->flags, t->text);
                painter.restore();
            } else {
                painter.drawText(t->rect, t->flags | Qt::TextDontClip, t->text);
            }
            continue;
        }
        color = nullptr; // the pen changes
        if (const auto *l = std::get_if<Line>(&item)) {
            painter.setPen(l->pen);
            painter.drawLine(l->from, l->to);
        } else if (const auto *r = std::get_if<Rect>(&item)) {
            painter.setPen(r->pen);
            painter.setBrush(r->brush);
            painter.drawRect(r->rect);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto *i = std::get_if<Image>(&item)) {
            painter.save();
            painter.setClipRect(i->clip);
            painter.drawImage(i->target, i->image);
            painter.restore();
        } else if (const auto *p = std::get_if<Path>(&item)) {
            painter.setPen(p->pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(p->path);
        }
    }
    painter.restore();
}

} // namespace platform::report
