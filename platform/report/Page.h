#pragma once

#include "platform/report/DisplayList.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <utility>

#include <memory>
#include <vector>

namespace platform::report {

/// Where a band with a key field printed on a page, and the key it printed under.
struct PageRegion
{
    QRectF mmRect; ///< from the paper's corner, the band's full width
    QString key;
};

/// One generated page: the display list every device draws, and the texts on it.
struct Page
{
    int number = 0; ///< 1-based
    QSizeF paperMm;
    /// What the page draws: each band's commands, at its place on the paper (display-list units,
    /// Units.h, from the paper's corner). Drawn band-relative, the PDF keeps its repeated
    /// coordinates and compresses well.
    std::vector<std::pair<QPointF, DisplayList>> bands;
    QVector<DrawnText> texts;
    std::vector<PageCountText> countTexts;
    /// The keyed bands printed on the page, top to bottom.
    std::vector<PageRegion> regions;
    /// The key of the band printed at `mm` (from the paper's corner), or an empty text.
    QString keyAt(const QPointF &mm) const
    {
        for (const PageRegion &region : regions)
            if (region.mmRect.contains(mm))
                return region.key;
        return {};
    }
    /// The generation's page count, shared by its pages and set when the layout ends.
    std::shared_ptr<const int> pageCount;
};

} // namespace platform::report
