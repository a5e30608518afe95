#pragma once

#include <QPicture>
#include <QRectF>
#include <QString>
#include <QVector>

namespace platform::report {

/// A text as drawn on a page: what tests, the status text and a text search read.
struct DrawnText
{
    QString text;
    QRectF mmRect;   ///< on the paper, in millimetres
    QString element; ///< name of the element that drew it
};

/// One generated page: the display list every device draws, and the texts on it.
struct Page
{
    int number = 0; ///< 1-based
    QSizeF paperMm;
    QPicture picture; ///< recorded in display-list units (Units.h), origin at the paper's corner
    QVector<DrawnText> texts;
};

} // namespace platform::report
