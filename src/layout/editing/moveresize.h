#pragma once
// Moving and resizing elements with the mouse and their rules (minimum sizes, resizing by a handle),
// and the line styles given to selected lines. The bounds they change are the page's (page/bounds.h).
#include <QRect>
#include <QSize>

#include "design/designcontrol.h"
#include "layout/page/bounds.h"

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

// Resize rules on the bounds at the start of the drag (left, top, right, bottom) and the travel.
// Corner handles 1, 3, 5, 7 and the plain edge handles 2, 4, 6, 8 of an element with a minimum size.
QRect resizeCornerRect(int handle, TRectI old, int dx, int dy, MinSize min);
QRect resizeEdgeRect(int handle, TRectI old, int dx, int dy, MinSize min);
// An edge handle on a picture that shows a photo inside a cell: aspect a kept, the cell (parentW x
// parentH) still covered with at least one pixel beyond every edge, minimum side minSide.
QRect resizeCoveringPictureRect(int handle, TRectI old, int dx, int dy, double a, int parentW, int parentH, int minSide);

// The line widths offered to the user: direction true width -> index, false index -> width.
int LineWidthIndex(bool toIndex, int value);

// OldRect := bounds for every selected element below the container.
void CtlMouseDownPrepare(QObject* container);
// One move step (X, Y in the pressed control's pixels; shift bits of designcontrol.h).
void CtlsDragMove(QObject* container, int shift, int x, bool nested, int y);
void CtlsMoveEnd(QObject* container);
void ResizeStart(QObject* container);
// One resize step through handle 1..8.
void ResizeByHandle(int handle, QObject* container, int x, int y);
void ResizeEnd(QObject* container);
// Gives every selected line below root the colour and width of source, its thickness fitted to the
// new pen around its old middle.
void LineStyleToSelected(const TLineNW* source, QObject* root, int dpi);
