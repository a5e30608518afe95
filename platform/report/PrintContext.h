#pragma once

#include "platform/report/Page.h"

#include <QDateTime>

namespace platform::report {

class DataPipeline;
class DisplayList;

/// What an element sees while it prints: the band's display list (origin at the band's top-left
/// corner, display-list units), the current row, the page and the generation's date and time.
struct PrintContext
{
    DisplayList *canvas = nullptr;
    const DataPipeline *pipeline = nullptr;
    int pageNumber = 0;
    QDateTime printDateTime;
    QVector<DrawnText> *texts = nullptr; ///< band-local millimetres; the paginator moves them
};

} // namespace platform::report
