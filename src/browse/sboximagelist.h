#pragma once
// The thumbnail strip at the foot of the design area: one square cell per picture file of a folder,
// painted by one view (no widget per file). The rules live in StripModel; thumbnails come from
// ThumbLoader off the GUI thread.
#include <QAbstractScrollArea>
#include <QFrame>
#include <QList>
#include <algorithm>

#include "browse/filelisting.h"
#include "browse/stripmodel.h"
#include "browse/thumbloader.h"

class QLabel;
class QToolButton;
class TFramSBoxImageList;

// Mime type of thumbnails dragged out of the strip: their full paths, one per line, UTF-8.
inline constexpr char kThumbnailMime[] = "application/x-velmora-thumbnails";

// The scroll box of the strip: paints the cells of the strip's model in a row.
class ThumbStripView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ThumbStripView(TFramSBoxImageList* strip, QWidget* parent);
    int cellSide() const;
    // The cell index under a viewport point, or -1.
    int cellAt(QPoint viewportPos) const;
    QRect cellRect(int index) const;  // in viewport pixels
    // The first and last cell on screen.
    std::pair<int, int> visibleRange() const;
    void updateScroll();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* e) override;

private:
    TFramSBoxImageList* m_strip;
    QPoint m_pressPos;
    QString m_statusTip;
    bool m_armed = false;
};

class TFramSBoxImageList : public QFrame {
    Q_OBJECT
public:
    explicit TFramSBoxImageList(QWidget* parent = nullptr);
    ~TFramSBoxImageList() override;

    static constexpr int ImagePnlMainusHeight = 17;

    int FileCount = 0;
    int SelectedCount = 0;
    int StoredHeight = 120;

    QFrame* PnlImageList = nullptr;
    QLabel* LblImagePnl = nullptr;
    QLabel* LblFileCount = nullptr;
    QLabel* Label999 = nullptr;
    QToolButton* SBtnSelectFolda = nullptr;
    QToolButton* SBtn_SBox_AllSelect = nullptr;
    QToolButton* SBtn_SBox_UnSelect = nullptr;
    QToolButton* SBtnImagePnlPuLas = nullptr;
    QToolButton* SBtnImagePnlMainus = nullptr;
    ThumbStripView* SBoxImage = nullptr;

    static QStringList pictureFiles(const QString& folder) { return StripModel::pictureFiles(folder); }
    // Shows a folder: the strip empties at once, the folder is listed off the GUI thread and its
    // cells come in batches; thumbnails follow once the listing is complete. A folder chosen
    // before the listing of the previous one ends replaces it.
    void FileRead_Set_SBoxImage(const QString& folder);
    // The folder shown is still being listed.
    bool listing() const { return m_listing; }
    // Cells at most per batch of a listing (tests use small ones).
    void setListBatchSize(int n) { m_listBatch = std::max(1, n); }
    QString folder() const { return m_folder; }
    void Image_select_All();
    void Image_Unselect_All();
    void SBtnImagePnlPuLasClick();
    void SBtnImagePnlMainusClick();
    void PnlImageListClick();
    // Mouse-down on a cell: selection rules, counter; returns the drag cursor.
    StripDragCursor PImageMouseDown(int index, int button, Qt::KeyboardModifiers mods);
    // Shows "<selected>/<total>" in LblFileCount.
    void showCounter();
    bool expanded() const { return m_expanded; }

    const StripModel& model() const { return m_model; }
    // Full paths of the selected cells in strip order.
    QStringList selectedFiles() const { return m_model.selectedFiles(); }
    ThumbLoader& loader() { return m_loader; }
    const ThumbResult* thumb(int index) const;
    // Stops making thumbnails (before the imaging kit is released).
    void stopThumbnails() { m_loader.stop(); }
    // Restarts the thumbnails for a new cell size.
    void restartThumbnails();

signals:
    void expandClicked();
    void collapseClicked();
    // Every cell of the folder shown has its thumbnail (or its error).
    void thumbnailsDone();
    // The listing of the folder shown is complete.
    void filesListed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void syncCounts();
    void onThumb(int index, const ThumbResult& r);
    void onListBatch(const FileListBatch& b);

    StripModel m_model;
    ThumbLoader m_loader;
    QVector<ThumbResult> m_thumbs;
    QString m_folder;
    int m_side = 0;
    bool m_expanded = true;
    // The listing of the folder shown: batches of another generation are dropped.
    std::shared_ptr<FileListPostBox> m_listBox;
    CancelToken m_listCancel;
    quint64 m_listGeneration = 0;
    int m_listBatch = 1000;
    bool m_listing = false;
};
