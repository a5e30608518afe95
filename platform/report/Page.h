#pragma once

#include <QColor>
#include <QFont>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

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

/// One generated page: the display list every device draws, and the texts on it.
struct Page
{
    int number = 0; ///< 1-based
    QSizeF paperMm;
    QPicture picture; ///< recorded in display-list units (Units.h), origin at the paper's corner
    QVector<DrawnText> texts;
    std::vector<PageCountText> countTexts;
    /// The generation's page count, shared by its pages and set when the layout ends.
    std::shared_ptr<const int> pageCount;
};

} // namespace platform::report
