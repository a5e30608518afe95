#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QStringList>

namespace testpages {

/// Every text of every generated page of `report`, one a line, in the order drawn.
inline QString pageText(const platform::report::Report &report)
{
    QStringList texts;
    for (const platform::report::Page &page : report.pages())
        for (const auto &t : page.texts)
            texts << t.text;
    return texts.join(QLatin1Char('\n'));
}

} // namespace testpages
