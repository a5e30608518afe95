/*
 * Finds a band's elements by name and works out the band's printed height.
 */
#include "platform/report/Band.h"

namespace platform::report {

Band::Band(BandKind kind, const QString &name, const DataPipeline *pipeline, QObject *parent)
    : QObject(parent), m_kind(kind), m_name(name), m_pipeline(pipeline)
{
    setObjectName(name);
}

Band::~Band() = default;

Element *Band::findElement(const QString &name) const
{
    // User names are tried on all elements first, so one wins over an earlier element's name().
    for (const auto &element : m_elements)
        if (element->userName().compare(name, Qt::CaseInsensitive) == 0)
            return element.get();
    for (const auto &element : m_elements)
        if (element->name().compare(name, Qt::CaseInsensitive) == 0)
            return element.get();
    return nullptr;
}

qreal Band::printHeight(const PrintContext &context) const
{
    qreal height = m_height;
    if (!m_dynamic)
        return height;
    // Visible elements can only make the band taller: height 20 with an element at 15 needing 10
    // gives 25.
    for (const auto &element : m_elements)
        if (element->isVisible())
            height = qMax(height, element->top() + element->neededHeight(context));
    return height;
}

} // namespace platform::report
