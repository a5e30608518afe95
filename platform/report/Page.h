#pragma once

#include "platform/report/DisplayList.h"

#include <QSizeF>
#include <QVector>

#include <utility>

#include <memory>
#include <vector>

namespace platform::report {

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
    /// The generation's page count, shared by its pages and set when the layout ends.
    std::shared_ptr<const int> pageCount;
};

} // namespace platform::report
