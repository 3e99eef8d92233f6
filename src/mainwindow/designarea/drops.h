#pragma once
// Drops onto the design area: tool buttons make new elements at the drop point, thumbnails from the
// strip and picture files from the file manager are placed on the paper, a layout document dropped
// or named on the command line is opened.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

#include "layout/editing/creation.h"

class QMimeData;
class QObject;
class QWidget;
class QDropEvent;
class QDragMoveEvent;
class TFrmVelmora;

// Mime type of a tool button being dragged: the button's name, UTF-8.
inline constexpr char kToolButtonMime[] = "application/x-velmora-tool";

// What is being dragged.
enum class DropSource {
    None,
    Tool,        // a toolbox button (its name beside)
    ExifLabel,   // the Exif panel's one-item tool
    Thumbnails,  // cells of the thumbnail strip
    Files,       // files from the file manager
};

struct DragInfo {
    DropSource source = DropSource::None;
    QString toolName;     // Tool: "BBtnImage", "BBtnPanel" ...
    QStringList files;    // Thumbnails and Files: full paths
};
DragInfo dragInfoOf(const QMimeData* mime);

// The drag-over answer for a source over an element of kind code k (0: the design base or any
// control that is no element). cellHasPicture: an inner or contact cell already holds a picture.
// exifOk: where Exif labels may go (asked only for the two Exif tools).
bool dragOverAccepts(const DragInfo& drag, int k, bool cellHasPicture, bool exifOk);

// One row of the tool drops: the button, and how it makes its element inside parent at a point of
// the parent's pixels. Later element kinds add their row.
struct ToolDropRow {
    const char* button;
    std::function<QObject*(QWidget* parent, QPoint at, const ElementHandlers& h)> create;
};
const QList<ToolDropRow>& toolDropRows();
const ToolDropRow* toolDropRow(const QString& button);

// The refusal of a picture drop on an element of kind k: 0 go on, 2 title or caption base or a
// panel in a container (E105), 3 a frame's own background or cell (E106).
int pictureDropStatus(int k);

// Places one picture file as a new photo frame holding the picture, its top-left corner at a point of
// parent. The frame is made hidden, and is deleted again when the file cannot be loaded (the loader
// tells the user).
QObject* PlacePictureAt(QWidget* parent, QPoint at, const QString& file, const ElementHandlers& h);

// Photos dropped on a part of a container (kinds 101 to 399). The containers directly below parent
// that are selected and may move, in their Left order (ties by name):
QList<QWidget*> CollectLinkedContainers(QWidget* parent);
// Fills destination from cell number first on and, while files remain, the linked containers to its
// right from their first cell (a photo frame takes one file and keeps its place).
void FillLinkedContainers(const QList<QWidget*>& linked, QWidget* destination, int first, const QStringList& files);
// The whole placement on a container part: a selected destination spreads the files over the linked
// containers, another is filled alone; the container (or the photo's picture that was current) ends
// current and selected alone. Returns the picture the Exif panel shows.
QObject* PlaceImagesInContainer(QObject* target, const QStringList& files);

// The multi-image cell lock is checked, as a click on it would (a frame was dropped or read).
void MlImageLockCheck(TFrmVelmora& window);

// The placement routine. status in: 0 go on, 1 no picture among the files. target: the element or
// control the files were dropped on (nullptr: the design base). fromStrip: 1 the thumbnail strip
// (point in the target's pixels), 0 the file manager or the command line (point in the main
// window's client pixels). Returns the refusal code (0 when placed).
int DragDropImageFiles(int status, QObject* target, int fromStrip, QPoint point, const QStringList& files);

// Handlers of the main window that the drops call; all may be empty.
struct DropHooks {
    QWidget* window = nullptr;  // the main window (client pixels of command-line points)
    std::function<void()> designChanged;
    std::function<void(QObject* element)> exifShow;
    std::function<void(QObject* current)> settingsPage;
    std::function<void(const QString& file)> openLayout;
    // Where the two Exif tools may drop, and their drop (mode 0 the tool, 1 the panel's title).
    std::function<bool(QObject* target)> exifAccepts;
    std::function<int(QObject* target, int mode, QPoint at)> exifDrop;
    // Makes a widget start a tool drag under its object name.
    std::function<void(QWidget* source)> installDragSource;
};
DropHooks& dropHooks();

// The handlers every element gets: the design mouse and these drops.
ElementHandlers designElementHandlers();
void DesignBaseDragOver(QObject* sender, QDragMoveEvent* e);
void DesignBaseDragDrop(QObject* sender, QDropEvent* e);
// File-manager drop on any other place of the main window.
void WMDropFiles(QWidget* window, QDropEvent* e);
// A dropped or named layout document: opened through the window's hook, or a clear message.
void OpenDroppedLayout(const QString& file);
// A layout file dropped on the window: opened from the main loop after the drop has returned.
void QueueDroppedLayout(const QString& file);

// Binds the drops to the main window: the design base, the window itself, the tool buttons
// (which start their drags) and the command-line hooks.
void AttachDrops(TFrmVelmora& window);
