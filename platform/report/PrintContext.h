#pragma once

#include "platform/report/Page.h"

#include <QDateTime>

class QPainter;

namespace platform::report {

class DataPipeline;

/// What an element sees while it prints: a painter whose origin is the band's top-left corner
/// (display-list units), the current row, the page and the generation's date and time.
struct PrintContext
{
    QPainter *painter = nullptr;
    const DataPipeline *pipeline = nullptr;
    int pageNumber = 0;
    QDateTime printDateTime;
    QVector<DrawnText> *texts = nullptr; ///< band-local millimetres; the paginator moves them
};

} // namespace platform::report
