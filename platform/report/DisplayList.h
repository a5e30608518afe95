#pragma once

#include "platform/report/Page.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <variant>
#include <vector>

class QPainter;

namespace platform::report {

/// What one band drew, kept as plain drawing commands in display-list units until its page is
/// recorded. Cheaper than a QPicture per band, and it can still move (keep-together).
class DisplayList
{
public:
    void text(const QRectF &rect, int flags, const QString &text, const QFont &font, const QColor &color,
              bool clip);
    void line(const QPointF &from, const QPointF &to, const QPen &pen);
    void rect(const QRectF &rect, const QPen &pen, const QBrush &brush);
    void image(const QRectF &target, const QImage &image, const QRectF &clip);
    void path(const QPainterPath &path, const QPen &pen);
    /// A text drawn at paint time, once the page count is known (not part of paint()).
    void pageCountText(PageCountText text) { m_countTexts.push_back(std::move(text)); }
    const std::vector<PageCountText> &pageCountTexts() const { return m_countTexts; }

    /// Draws every command, shifted by `offset` (units).
    void paint(QPainter &painter, const QPointF &offset) const;
    bool isEmpty() const { return m_items.empty(); }

private:
    struct Text
    {
        QRectF rect;
        int flags;
        QString text;
        QFont font;
        QColor color;
        bool clip;
    };
    struct Line
    {
        QPointF from, to;
        QPen pen;
    };
    struct Rect
    {
        QRectF rect;
        QPen pen;
        QBrush brush;
    };
    struct Image
    {
        QRectF target;
        QImage image;
        QRectF clip;
    };
    struct Path
    {
        QPainterPath path;
        QPen pen;
    };
    std::vector<std::variant<Text, Line, Rect, Image, Path>> m_items;
    std::vector<PageCountText> m_countTexts;
};

} // namespace platform::report
