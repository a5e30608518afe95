#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>

#include <variant>
#include <vector>

class QPainter;

namespace platform::report {

/// A text as drawn on a page: what tests, the status text and a text search read.
struct DrawnText
{
    QString text;
    QRectF mmRect;   ///< on the paper, in millimetres
    QString element; ///< name of the element that drew it
};

/// A text naming the generation's page count ("Página 2 de 5"). The count is known only when
/// the layout ends, so the text is drawn when its page is painted, not recorded with it.
struct PageCountText
{
    QRectF rect; ///< the element's box in display-list units (band-local until its page closes)
    int flags = 0;
    bool autoSize = true; ///< as wide as the text, keeping the edge its alignment names
    QString format;       ///< "%1" stands for the page count
    QFont font;           ///< sized in display-list units
    QColor color;
    int textIndex = -1; ///< its entry in the texts of its band, then of its page

    QString text(int pageCount) const { return format.arg(pageCount); }
    /// Where `text` stands: the box, or for an auto-sized text its width along the alignment.
    QRectF box(const QString &text) const;
};

/// What one band drew, as drawing commands in display-list units: it can still move (keep-together)
/// until its page closes, and every device replays it directly (no recording format to write,
/// check and parse again).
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
    void paint(QPainter &painter, const QPointF &offset = {}) const;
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
