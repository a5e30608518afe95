#pragma once

#include <QWidget>

namespace platform::report {

struct Page;

/// Paints one page, with a margin of background around it, at a given scale.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    void setPage(const Page *page, qreal pixelsPerMm, int deadSpace);
    /// The same page, moved in memory (its report's page list grew): nothing to repaint.
    void follow(const Page *page) { m_page = page; }

    /// The key of the band printed under `pos` (this widget's pixels), or an empty text.
    QString keyAt(const QPoint &pos) const;

signals:
    /// A double click on the page at `pos` (this widget's pixels).
    void doubleClicked(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const Page *m_page = nullptr;
    qreal m_pixelsPerMm = 1;
    int m_deadSpace = 0;
};

} // namespace platform::report
