#pragma once

#include <QString>

namespace platform::output {

/// What a written document says about itself: its title, who made it and with what program.
/// Empty fields are left out.
struct DocumentProperties
{
    QString title;
    QString author;
    QString application;
};

} // namespace platform::output
