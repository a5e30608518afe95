/*
 * Paints a small bitmap straight into an image's scan lines and returns it encoded as BMP bytes,
 * written through an in-memory buffer.
 */
#include "apps/datagen/DemoLogo.h"

#include <QBuffer>
#include <QImage>

namespace tools {

QByteArray demoLogoBmp(const QColor &color, int width, int height)
{
    // Drawn pixel by pixel: no QPainter, so no GUI application or fonts are needed.
    QImage image(width, height, QImage::Format_RGB32);
    const QRgb band = color.rgb();
    const QRgb light = color.lighter(170).rgb();
    const int cx = height / 2, cy = height / 2, r = height / 3;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            const bool disc = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
            // Stripes start to the right of the disc and repeat every 18 rows, 6 rows thick: rows
            // 0 to 5, 18 to 23 and so on. They stop 10 pixels short of the edge.
            const bool stripe = x > height && (y / 6) % 3 == 0 && x < width - 10;
            line[x] = frame || stripe ? band : disc ? light : qRgb(255, 255, 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace tools
