/*
 * Shows one page as a widget and maps between its pixels and the page's millimetres: a pixel is
 * millimetres times the scale, plus the margin. Painting, hit testing and the highlight share that
 * mapping. The page is borrowed through a plain pointer, so it has to stay alive, or be replaced
 * through setPage() or follow(), while the view uses it.
 */
#include "platform/report/viewer/PageView.h"

#include "platform/report/Page.h"
#include "platform/report/PageOutput.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::report {

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
}

void PageView::setPage(const Page *page, qreal pixelsPerMm, int deadSpace)
{
    // Pages are compared by address only. The same page at a new scale keeps its highlight;
    // another page drops it, since a region index means nothing there.
    const bool other = page != m_page;
    m_page = page;
    if (other && m_current >= 0) {
        m_current = -1;
        emit currentChanged();
    }
    m_pixelsPerMm = pixelsPerMm;
    m_deadSpace = deadSpace;
    // At 4 pixels per millimetre and a margin of 10, paper 210 mm wide gives 860 pixels. Without a
    // page the size is left for the caller to set.
    if (page)
        resize(qCeil(page->paperMm.width() * pixelsPerMm) + 2 * deadSpace,
               qCeil(page->paperMm.height() * pixelsPerMm) + 2 * deadSpace);
    update();
}

QString PageView::keyAt(const QPoint &pos) const
{
    if (!m_page || m_pixelsPerMm <= 0)
        return {};
    // The inverse of regionRect(): with a margin of 10 and 4 pixels per millimetre, x = 50 is 10
    // mm.
    const QPointF mm = QPointF(pos - QPoint(m_deadSpace, m_deadSpace)) / m_pixelsPerMm;
    return m_page->keyAt(mm);
}

int PageView::regionAt(const QPoint &pos) const
{
    if (!m_page || m_pixelsPerMm <= 0)
        return -1;
    const QPointF mm = QPointF(pos - QPoint(m_deadSpace, m_deadSpace)) / m_pixelsPerMm;
    // Where regions overlap, the first in the list wins.
    for (size_t i = 0; i < m_page->regions.size(); ++i)
        if (m_page->regions[i].mmRect.contains(mm))
            return int(i);
    return -1;
}

int PageView::regionCount() const
{
    return m_page ? int(m_page->regions.size()) : 0;
}

void PageView::setCurrent(int region)
{
    // An index out of range, as after a click between bands, clears the highlight.
    const int next = region >= 0 && region < regionCount() ? region : -1;
    if (next == m_current)
        return;
    // Only the old and the new band are repainted, so the old rectangle must be taken before
    // m_current changes.
    update(regionRect(m_current).adjusted(-2, -2, 2, 2));
    m_current = next;
    update(regionRect(m_current).adjusted(-2, -2, 2, 2));
    emit currentChanged();
}

QRect PageView::regionRect(int region) const
{
    if (region < 0 || region >= regionCount())
        return {};
    const QRectF mm = m_page->regions[size_t(region)].mmRect;
    // Rounds outwards, so pixels the band covers only partly are included.
    return QRectF(mm.topLeft() * m_pixelsPerMm, mm.size() * m_pixelsPerMm)
        .translated(m_deadSpace, m_deadSpace)
        .toAlignedRect();
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    // The right button moves the highlight too, before the base class sees the event.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        setCurrent(regionAt(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void PageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked(event->position().toPoint());
    event->accept();
}

void PageView::paintEvent(QPaintEvent *)
{
    if (!m_page)
        return;
    QPainter painter(this);
    const QRectF paper(m_deadSpace, m_deadSpace, m_page->paperMm.width() * m_pixelsPerMm,
                       m_page->paperMm.height() * m_pixelsPerMm);
    painter.fillRect(paper.translated(3, 3), palette().shadow());
    painter.fillRect(paper, Qt::white);
    if (logicalDpiY() == displayListDpi()) {
        painter.save();
        painter.translate(paper.topLeft());
        paintPage(painter, *m_page, m_pixelsPerMm);
        painter.restore();
        paintCurrent(painter);
        return;
    }
    // A screen of another resolution: draw through an image of the display lists' resolution.
    const qreal ratio = devicePixelRatioF();
    // The image is in device pixels: at a ratio of 2 it has twice the width and the page is
    // painted at twice the scale. Setting the ratio afterwards brings it back to the paper's size
    // on the widget.
    QImage image((paper.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre from dots per inch: 96 dpi would give 3780.
    image.setDotsPerMeterX(qRound(displayListDpi() / 0.0254));
    image.setDotsPerMeterY(qRound(displayListDpi() / 0.0254));
    image.fill(Qt::white);
    QPainter imagePainter(&image);
    paintPage(imagePainter, *m_page, m_pixelsPerMm * ratio);
    imagePainter.end();
    image.setDevicePixelRatio(ratio);
    painter.drawImage(paper.topLeft(), image);
    paintCurrent(painter);
}

void PageView::paintCurrent(QPainter &painter) const
{
    const QRect rect = regionRect(m_current);
    if (rect.isEmpty())
        return;
    // Over the line, its text still readable: the selection's colour, translucent, and a frame.
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(60);
    painter.fillRect(rect, fill);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 pixels wide and centred on the path; insetting by 1 keeps the frame inside the
    // rectangle that setCurrent() repaints.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
}

} // namespace platform::report
