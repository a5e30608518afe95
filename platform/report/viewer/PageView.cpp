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
    m_page = page;
    m_pixelsPerMm = pixelsPerMm;
    m_deadSpace = deadSpace;
    if (page)
        resize(qCeil(page->paperMm.width() * pixelsPerMm) + 2 * deadSpace,
               qCeil(page->paperMm.height() * pixelsPerMm) + 2 * deadSpace);
    update();
}

QString PageView::keyAt(const QPoint &pos) const
{
    if (!m_page || m_pixelsPerMm <= 0)
        return {};
    const QPointF mm = QPointF(pos - QPoint(m_deadSpace, m_deadSpace)) / m_pixelsPerMm;
    return m_page->keyAt(mm);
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
        painter.translate(paper.topLeft());
        paintPage(painter, *m_page, m_pixelsPerMm);
        return;
    }
    // A screen of another resolution: draw through an image of the display lists' resolution.
    const qreal ratio = devicePixelRatioF();
    QImage image((paper.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(displayListDpi() / 0.0254));
    image.setDotsPerMeterY(qRound(displayListDpi() / 0.0254));
    image.fill(Qt::white);
    QPainter imagePainter(&image);
    paintPage(imagePainter, *m_page, m_pixelsPerMm * ratio);
    imagePainter.end();
    image.setDevicePixelRatio(ratio);
    painter.drawImage(paper.topLeft(), image);
}

} // namespace platform::report
