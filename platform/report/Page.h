#pragma once

#include "platform/report/DisplayList.h"

#include <QSizeF>
#include <QVector>

#include <memory>
#include <vector>

namespace platform::report {

/// One generated page: the display list every device draws, and the texts on it.
struct Page
{
    int number = 0; ///< 1-based
    QSizeF paperMm;
    DisplayList items; ///< in display-list units (Units.h), origin at the paper's corner
    QVector<DrawnText> texts;
    std::vector<PageCountText> countTexts;
    /// The generation's page count, shared by its pages and set when the layout ends.
    std::shared_ptr<const int> pageCount;
};

} // namespace platform::report
