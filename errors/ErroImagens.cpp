/*
 * Paints the error dialog's two pictures with QPainter instead of loading image files. Each
 * function fills a new QImage, draws in fixed pixel coordinates from back to front, so that later
 * shapes cover earlier ones, and returns the image by value.
 */
#include "errors/ErroImagens.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor frameBlue(0x1f, 0x4e, 0x9c);
const QColor bandTop(0x2a, 0x64, 0xc0);
const QColor bandBottom(0x12, 0x3a, 0x7e);
const QColor darkBlue(0x0b, 0x24, 0x5c);
} // namespace

QImage imagemFundoErro()
{
    QImage image(479, 209, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF band(0, 0, 150, 209);
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0, bandTop);
    gradient.setColorAt(1, bandBottom);
    p.fillRect(band, gradient);

    // The logotype: a ring with a "K", the product's name and its line.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    // Centred on x 75, half the band's 150. The "K" is centred in the ring's bounding square: 75 -
    // 26 = 49, 72 - 26 = 46, side 52.
    p.drawEllipse(QPointF(75, 72), 26, 26);
    QFont mark(QStringLiteral("Liberation Sans"));
    mark.setPixelSize(30);
    mark.setBold(true);
    p.setFont(mark);
    p.drawText(QRectF(49, 46, 52, 52), Qt::AlignCenter, QStringLiteral("K"));
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(26);
    name.setBold(true);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(name);
    p.drawText(QRectF(0, 108, 150, 34), Qt::AlignCenter, QStringLiteral("KORVA"));
    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(11);
    p.setFont(line);
    p.setPen(QColor(0xd6, 0xe4, 0xf8));
    p.drawText(QRectF(0, 140, 150, 18), Qt::AlignCenter, QStringLiteral("Sistemas de Gestão"));

    p.setRenderHint(QPainter::Antialiasing, false);
    // A pen 3 wide reaches 1.5 to each side of its line, so a line at 1.5 covers 0 to 3 and one at
    // 477.5 covers 476 to 479.
    p.setPen(QPen(frameBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 476, 206));
    return image;
}

QImage imagemExclamacao()
{
    QImage image(48, 49, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(darkBlue);
    p.drawEllipse(QRectF(1, 1.5, 46, 46));
    p.setBrush(Qt::white);
    QPainterPath stroke;
    // Tapers from 7 wide to 3, centred on the disc's x of 24.
    stroke.moveTo(20.5, 10);
    stroke.lineTo(27.5, 10);
    stroke.lineTo(25.5, 31);
    stroke.lineTo(22.5, 31);
    stroke.closeSubpath();
    p.drawPath(stroke);
    p.drawEllipse(QPointF(24, 37.5), 3.5, 3.5);
    return image;
}
