#pragma once

#include <QByteArray>
#include <QColor>

namespace tools {

/// A company logo in the Windows bitmap format: a band, a disc and a frame in `color`.
QByteArray demoLogoBmp(const QColor &color, int width = 240, int height = 90);

} // namespace tools
