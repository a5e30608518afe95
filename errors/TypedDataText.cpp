/*
 * Prints the field through the query's typed reading while a row is current, and otherwise falls
 * back to DataText's own text.
 */
#include "errors/TypedDataText.h"

#include "platform/report/DataPipeline.h"

QString TypedDataText::text() const
{
    const platform::report::DataPipeline *source = pipeline();
    platform::db::Query *query = source ? source->query() : nullptr;
    if (!query || !source->atRow() || query->fieldIndex(dataField()) < 0)
        return DataText::text();
    return query->fieldByName(dataField()).asString();
}
