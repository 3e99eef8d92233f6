#pragma once
// The rules of the thumbnail strip without any widget: which files of a folder become cells, the
// cells' tags and names, their selection by plain, Ctrl and Shift clicks with the range anchor, the
// counter text, and the arithmetic that fits a picture into a cell or a preview panel.
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

// How a cell shows its picture.
enum class ThumbState { Pending, Shown, Error, Missing };

struct StripCell {
    QString FileName;    // full path; emptied when the file vanished before it was shown
    int Tag = 0;         // 1-based position in the strip
    bool SelectFlg = false;
    ThumbState state = ThumbState::Pending;
    QString name() const { return QStringLiteral("Photo") + QString::number(Tag); }
    // "|" + FileName: an empty short hint and the path as the long one.
    QString hint() const { return QStringLiteral("|") + FileName; }
};

// Drag cursor of the platform by the number of selected cells.
enum class StripDragCursor { Arrow = -2, Drag = -12, MultiDrag = -16 };

class StripModel {
public:
    // The picture files of a folder (".JPG", ".JPEG", ".TIF", ".TIFF" in any case; plain files, no
    // hidden ones) in the order the folder lists them: by name without regard to case.
    static QStringList pictureFiles(const QString& folder);
    // The picture files among the plain files of a folder (full paths, in any order), in the strip's order.
    static QStringList pictureFilesOf(const QStringList& paths);

    // Rebuilds from a folder; the anchor and range are forgotten. SelectedCount stays as it was.
    void rebuild(const QString& folder);
    void setFiles(const QStringList& paths);
    // Adds cells at the end, their Tags following on.
    void appendFiles(const QStringList& paths);

    // Mouse-down on cell index (0-based): button 0 left, 1 right, 2 middle. Returns the drag cursor.
    StripDragCursor mouseDown(int index, int button, bool ctrl, bool shift);
    void selectAll();
    void unselectAll();
    void flip(int index);
    // Selects Tags RangeFrom..RangeTo (swapped when reversed); other cells keep their state.
    void betweenSelect();

    int selectCount() const;
    bool selectExists() const { return selectCount() > 0; }
    int firstSelected() const;  // -1 when none
    // Full paths of the selected cells that still name a file, in strip order.
    QStringList selectedFiles() const;
    // "<SelectedCount>/<FileCount>".
    QString counterText() const;

    int FileCount = 0;
    int SelectedCount = 0;
    int RangeFrom = 0, RangeTo = 0;
    int RangeAnchor = -1;  // index of the anchor cell, -1 for none
    QVector<StripCell> cells;
};

// Fitting a picture of ratio height/width into a square thumbnail cell of side s (fractions cut
// toward zero; a portrait picture gets 6 pixels more width).
QRect fitThumbCell(int s, int pictureWidth, int pictureHeight);
// Fitting into a preview panel of w x h (portrait: top 2, no extra width).
QRect fitPreview(int w, int h, int pictureWidth, int pictureHeight);
