#include "platform/report/viewer/ThumbnailStrip.h"

#include "platform/report/PageOutput.h"
#include "platform/report/Report.h"
#include "platform/report/viewer/ReportViewer.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <vector>

namespace platform::report {

namespace {
constexpr int kMargin = 8;     // around each thumbnail, in pixels
constexpr int kCaptionGap = 2; // between the paper and its page number
} // namespace

/// One row per page laid out so far; each thumbnail is drawn the first time it is asked for and
/// kept until the pages are replaced.
class ThumbnailModel : public QAbstractListModel
{
public:
    explicit ThumbnailModel(ReportViewer *viewer, QObject *parent)
        : QAbstractListModel(parent), m_viewer(viewer)
    {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows)
            return {};
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Página %1").arg(index.row() + 1);
        return {};
    }

    /// The pages were replaced (a new layout, another report): every thumbnail is drawn again.
    void replace()
    {
        beginResetModel();
        m_cache.clear();
        m_rows = m_viewer->pageCount();
        endResetModel();
    }

    /// More pages were laid out.
    void append()
    {
        const int count = m_viewer->pageCount();
        if (count < m_rows) {
            replace();
            return;
        }
        if (count == m_rows)
            return;
        beginInsertRows({}, m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }

    /// The paper's size in the strip: the width fixed, the height of the report's paper.
    QSize paperSize() const
    {
        QSizeF mm(210, 297);
        if (Report *report = m_viewer->report())
            mm = report->pageSetup().paperMm();
        return QSize(ThumbnailStrip::thumbnailWidth,
                     qCeil(ThumbnailStrip::thumbnailWidth * mm.height() / qMax(1.0, mm.width())));
    }

    QPixmap thumbnail(int row, qreal ratio) const
    {
        Report *report = m_viewer->report();
        if (!report || row < 0 || row >= m_rows || row >= report->pageCount())
            return {};
        if (size_t(row) >= m_cache.size())
            m_cache.resize(size_t(m_rows));
        QPixmap &cached = m_cache[size_t(row)];
        if (cached.isNull() || !qFuzzyCompare(cached.devicePixelRatio(), ratio)) {
            cached = draw(report->pages()[size_t(row)], ratio);
            ++m_drawn;
        }
        return cached;
    }

    int drawn() const { return m_drawn; }

private:
    QPixmap draw(const Page &page, qreal ratio) const
    {
        const QSize size = paperSize();
        const qreal pixelsPerMm = size.width() / qMax(1.0, page.paperMm.width());
        // Drawn at the display lists' resolution, as the page view does on such a screen.
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(displayListDpi() / 0.0254));
        image.setDotsPerMeterY(qRound(displayListDpi() / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page, pixelsPerMm * ratio);
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }

    ReportViewer *m_viewer;
    int m_rows = 0;
    mutable std::vector<QPixmap> m_cache;
    mutable int m_drawn = 0;
};

namespace {

/// Paints a thumbnail: the page with a shadow, framed in the highlight colour when it is the page
/// shown, and its number under it.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(ThumbnailModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The same for every page, so the view lays the strip out without drawing any of them.
        const QSize paper = m_model->paperSize();
        return QSize(paper.width() + 2 * kMargin,
                     paper.height() + 2 * kMargin + kCaptionGap + option.fontMetrics.height());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize paper = m_model->paperSize();
        const QRect page(option.rect.left() + (option.rect.width() - paper.width()) / 2,
                         option.rect.top() + kMargin, paper.width(), paper.height());
        const QPixmap pixmap = m_model->thumbnail(index.row(), painter->device()->devicePixelRatioF());
        painter->save();
        painter->fillRect(page.translated(2, 2), option.palette.shadow());
        if (pixmap.isNull())
            painter->fillRect(page, Qt::white);
        else
            painter->drawPixmap(page.topLeft(), pixmap);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight(), 3));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(page.adjusted(-2, -2, 1, 1));
        }
        const QRect caption(option.rect.left(), page.bottom() + 1 + kCaptionGap, option.rect.width(),
                            option.fontMetrics.height());
        painter->setPen(option.palette.color(QPalette::BrightText));
        painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    ThumbnailModel *m_model;
};

} // namespace

ThumbnailStrip::ThumbnailStrip(ReportViewer *viewer, QWidget *parent)
    : QListView(parent), m_viewer(viewer), m_model(new ThumbnailModel(viewer, this))
{
    setModel(m_model);
    setItemDelegate(new ThumbnailDelegate(m_model, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so that the strip keeps its width as pages come.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
    const int itemWidth = m_model->paperSize().width() + 2 * kMargin;
    setFixedWidth(itemWidth + verticalScrollBar()->sizeHint().width());

    connect(viewer, &ReportViewer::pagesReplaced, this, [this] {
        m_model->replace();
        followPage();
    });
    connect(viewer, &ReportViewer::pagesAppended, this, [this] { m_model->append(); });
    connect(viewer, &ReportViewer::pageChanged, this, &ThumbnailStrip::followPage);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        m_viewer->gotoPage(index.row() + 1);
        followPage(); // a page past the ones laid out leaves the mark on the page shown
    });
    m_model->replace();
    followPage();
}

ThumbnailStrip::~ThumbnailStrip() = default;

int ThumbnailStrip::thumbnailsDrawn() const
{
    return m_model->drawn();
}

int ThumbnailStrip::currentPageNo() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? 0 : selected.first().row() + 1;
}

void ThumbnailStrip::followPage()
{
    const int pageNo = m_viewer->absolutePageNo();
    const QModelIndex index = m_model->index(pageNo - 1);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

} // namespace platform::report
