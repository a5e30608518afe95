#pragma once

#include <QListView>

namespace platform::report {

class ReportViewer;
class ThumbnailModel;

/// A column of small pages beside a ReportViewer: it follows the page the viewer shows, and a
/// click on a thumbnail shows that page. Thumbnails are drawn from the pages' display lists when
/// they scroll into view, and pages appear as the viewer's report lays them out; the strip never
/// asks for more of the layout. It takes no focus, so the keys stay with the window's controls.
class ThumbnailStrip : public QListView
{
    Q_OBJECT
public:
    explicit ThumbnailStrip(ReportViewer *viewer, QWidget *parent = nullptr);
    ~ThumbnailStrip() override;

    /// Width of a thumbnail's paper, in pixels.
    static constexpr int thumbnailWidth = 96;

    /// How many thumbnails have been drawn in all; each is drawn once and kept until the pages are
    /// replaced.
    int thumbnailsDrawn() const;
    /// The 1-based page whose thumbnail is marked, 0 when none.
    int currentPageNo() const;

private:
    void followPage();

    ReportViewer *m_viewer;
    ThumbnailModel *m_model;
};

} // namespace platform::report
