#pragma once

#include "platform/report/DataText.h"

/// A data text that prints its field as the query's typed field reads it, so a date kept as
/// ISO text by the server prints in the module's short date format.
class TypedDataText : public platform::report::DataText
{
public:
    using DataText::DataText;
    QString text() const override;
};
