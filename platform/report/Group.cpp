/*
 * Supplies the value whose change separates groups, from a pipeline field or from a function.
 */
#include "platform/report/Group.h"

#include "platform/report/DataPipeline.h"

namespace platform::report {

Group::Group(const QString &name, Band *header, Band *footer)
    : m_name(name), m_header(header), m_footer(footer)
{}

void Group::setBreakField(const QString &field)
{
    m_field = field;
    // Field and function exclude each other, so the setter called last decides.
    m_value = nullptr;
}

void Group::setBreakValue(std::function<QVariant()> value)
{
    m_value = std::move(value);
    m_field.clear();
}

QVariant Group::breakValue(const DataPipeline &pipeline) const
{
    if (m_value)
        return m_value();
    // With neither set, each row yields the same null value.
    return m_field.isEmpty() ? QVariant() : pipeline.value(m_field);
}

} // namespace platform::report
