#pragma once
// Moving and resizing elements, their millimetre geometry, the page relayout for a new zoom, and the
// geometry rules these share (minimum sizes, cover-fit of a picture in its cell, the size of a
// picture's display copy).
#include <QRect>
#include <QSize>

#include "design/designcontrol.h"

class QObject;
class QWidget;

struct MinSize {
    int width = 0;
    int height = 0;
};
// The smallest size of an element of the kind at the zoom (percent). cboxType tells a calendar (0)
// from a frame box (1) for kinds 3 and 7.
MinSize minimumSizeForKind(int kind, int cboxType, int zoom);
MinSize minimumSizeOf(const QObject* element, int zoom);

// A picture of aspect f (height / width) covering a W x H cell, centred, overhanging every edge.
QRect coverFitRect(int cellW, int cellH, double f);

// Height / width of the photo's standard display copy (4096 on the long side), which fixes every
// fitting of a picture whatever the size of the copy actually held.
double displayAspect(int photoW, int photoH);
// The long side the display copy of a picture needs: the element's long side at the highest zoom
// (125 %) times the screen's device-pixel ratio, rounded up.
int displayNeedLongSide(QSize elementPixels, int zoom, double devicePixelRatio);
// The size of the display copy of a photoW x photoH photo for a need: at most 4096 on the long
// side, never larger than the photo, never larger than needed; the aspect kept as the standard copy's.
QSize displayCopySize(int photoW, int photoH, int needLongSide);

// Resize rules on the bounds at the start of the drag (left, top, right, bottom) and the travel.
// Corner handles 1, 3, 5, 7 and the plain edge handles 2, 4, 6, 8 of an element with a minimum size.
QRect resizeCornerRect(int handle, TRectI old, int dx, int dy, MinSize min);
QRect resizeEdgeRect(int handle, TRectI old, int dx, int dy, MinSize min);
// An edge handle on a picture that shows a photo inside a cell: aspect a kept, the cell (parentW x
// parentH) still covered with at least one pixel beyond every edge, minimum side minSide.
QRect resizeCoveringPictureRect(int handle, TRectI old, int dx, int dy, double a, int parentW, int parentH, int minSide);

// The line widths offered to the user: direction true width -> index, false index -> width.
int LineWidthIndex(bool toIndex, int value);

// Millimetre geometry from the pixel bounds. The position of an element on the design base is
// counted from the paper's corner, also while its page is built apart from the window (see
// PageRootPaperOffset).
void CtlMiriUpdate(QObject* element, int dpi);
// A page built apart from the window (a document being read, elements being pasted) stands on a base
// widget of its own that takes the design base's place later: marked with the paper offset of the
// design base (its origin in paper pixels), its elements get their millimetres as they will have them
// on the design base. PageRootPaperOffset gives the mark of parent; false when it has none.
void MarkPageRoot(QWidget* root, QPoint paperOffset);
bool PageRootPaperOffset(const QWidget* parent, QPoint* offset);
// OldRect := bounds for every selected element below the container.
void CtlMouseDownPrepare(QObject* container);
// One move step (X, Y in the pressed control's pixels; shift bits of designcontrol.h).
void CtlsDragMove(QObject* container, int shift, int x, bool nested, int y);
void CtlsMoveEnd(QObject* container);
void ResizeStart(QObject* container);
// One resize step through handle 1..8.
void ResizeByHandle(int handle, QObject* container, int x, int y);
void ResizeEnd(QObject* container);
// Lays a cell's picture out again after the cell changed size.
void PictureFitToCell(QObject* cell);
// Pixel bounds of every element from its millimetres at the current zoom. The millimetres are the
// truth: the pass never changes them, whatever the parts and labels are given at the new zoom.
void ControlsZoomRelayout(QObject* container, bool nested = false);
// The pixel bounds last derived from an element's millimetres (when the page was read, or laid out
// again for a zoom or a paper) are noted on it. While it still stands there, its millimetres are its
// geometry as the document keeps it; once moved, resized or laid out otherwise, its pixels are.
void MiriBoundsNote(QObject* container);
bool MiriBoundsKept(const QObject* element);
// Gives every selected line below root the colour and width of source, its thickness fitted to the
// new pen around its old middle.
void LineStyleToSelected(const TLineNW* source, QObject* root, int dpi);
// The cell offsets of a container's pictures (photo frames, contact sheets, multi-image frames).
void PictureOffsetsSave(QObject* container);
