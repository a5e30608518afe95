/*
 * Derives the sheet's size in millimetres, swapping the sides for landscape (A4 becomes 297 by
 * 210), and a margin-free device layout.
 */
#include "platform/report/PageSetup.h"

namespace platform::report {

QSizeF PageSetup::paperMm() const
{
    const QSizeF size = paperSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QPageLayout PageSetup::deviceLayout() const
{
    return QPageLayout(paperSize, orientation, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace platform::report
