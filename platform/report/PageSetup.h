#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace platform::report {

/// Paper, orientation and margins of a report, all in millimetres.
struct PageSetup
{
    QPageSize paperSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35}; ///< left, top, right, bottom

    /// The paper in millimetres, turned for the orientation.
    QSizeF paperMm() const;
    /// Width between the left and right margins.
    qreal printableWidthMm() const { return paperMm().width() - margins.left() - margins.right(); }
    /// The layout handed to devices: the paper with no margins (pages carry their own).
    QPageLayout deviceLayout() const;
};

} // namespace platform::report
