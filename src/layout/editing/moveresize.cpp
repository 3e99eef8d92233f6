/*
 * Moves and resizes the selected design elements while the mouse drags, and holds the size rules
 * those steps use. A move runs CtlMouseDownPrepare to record OldRect, then CtlsDragMove for each
 * mouse step, then CtlsMoveEnd. A resize runs ResizeStart, then ResizeByHandle for each step, then
 * ResizeEnd. Each step places an element from its OldRect plus the travel from the design state's
 * DragStart, and the walks descend into windowed children. The steps share DragStart, DragBegun,
 * DragViaMoveHandle and MoveStepFlag through the design state.
 */
#include "layout/editing/moveresize.h"

#include "design/labelcontrol.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "common/libik5.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/elementdepth.h"
#include "layout/containers/containerops.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

// Rounds n scaled by the zoom percent; for example, 25 at 125% gives 31.25, so 31.
int scaled(int n, int zoom) { return vcl::roundInt(n * zoom / 100.0); }

bool hasImage(const QObject* o)
{
    auto* img = qobject_cast<const TImageWW*>(o);
    return img && img->hImage != 0;
}

// A zoom of 0 or below counts as 100%.
int currentZoom() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }

} // namespace

// ---------------------------------------------------------------- geometry rules

MinSize minimumSizeForKind(int kind, int cboxType, int zoom)
{
    auto m = [zoom](int w, int h) { return MinSize{scaled(w, zoom), scaled(h, zoom)}; };
    if (isLabelKind(kind))
        return m(10, 10);
    if (isHorizontalLineKind(kind))
        return m(10, 1);
    if (isVerticalLineKind(kind))
        return m(1, 10);
    const int base = kind % 50;  // 3 calendar / 7 frame box, also 153, 157, ...
    // Kinds 3, 7, 53, 57, 153 and 157 pass, but 103 and 107 do not, because from 100 upward kind %
    // 100 must exceed 50. For example, kind 157 at 100% gives 20 x 20 with cboxType 1 and 70 x 20
    // with cboxType 0.
    if ((kind < 100 || kind % 100 > 50) && (base == 3 || base == 7))
        return cboxType == 1 ? m(20, 20) : m(70, 20);
    return m(25, 25);
}

MinSize minimumSizeOf(const QObject* element, int zoom)
{
    const QVariant box = element ? element->property("CBoxType") : QVariant();
    // Without a CBoxType property the kind decides: kind % 50 == 7 counts as 1 and any other kind
    // as 0.
    return minimumSizeForKind(ctlNoOf(element), box.isValid() ? box.toInt() : (ctlNoOf(element) % 50 == 7 ? 1 : 0), zoom);
}

// The corner opposite the handle stays put: handle 1 drags the top-right corner, 3 the
// bottom-right, 5 the bottom-left and 7 the top-left. For example, old (0,0,100,50) with handle 7,
// dx 30, dy 10 and minimum 25 x 25 gives 70 x 40 at left 100 - 70 = 30 and top 50 - 40 = 10. With
// dx 90 the width stops at 25 and the left at 75.
QRect resizeCornerRect(int handle, TRectI o, int dx, int dy, MinSize min)
{
    const int W = o.right - o.left, H = o.bottom - o.top;
    int w = W, h = H;
    switch (handle) {
    case 1: w = W + dx; h = H - dy; break;
    case 3: w = W + dx; h = H + dy; break;
    case 5: w = W - dx; h = H + dy; break;
    case 7: w = W - dx; h = H - dy; break;
    default: return o.toQRect();
    }
    if (w <= min.width)
        w = min.width;
    if (h <= min.height)
        h = min.height;
    const bool leftMoves = handle == 5 || handle == 7;
    const bool topMoves = handle == 1 || handle == 7;
    const int l = leftMoves ? o.right - w : o.left;
    const int t = topMoves ? o.bottom - h : o.top;
    return QRect(l, t, w, h);
}

// Handle 2 moves the right edge, 6 the left, 4 the bottom and 8 the top, and the size never drops
// below the minimum. For example, old (10,0,110,50) with handle 6 and dx -20 gives width 120 and
// left 110 - 120 = -10.
QRect resizeEdgeRect(int handle, TRectI o, int dx, int dy, MinSize min)
{
    const int W = o.right - o.left, H = o.bottom - o.top;
    switch (handle) {
    case 2: return QRect(o.left, o.top, std::max(W + dx, min.width), H);
    case 6: { const int w = std::max(W - dx, min.width); return QRect(o.right - w, o.top, w, H); }
    case 4: return QRect(o.left, o.top, W, std::max(H + dy, min.height));
    case 8: { const int h = std::max(H - dy, min.height); return QRect(o.left, o.bottom - h, W, h); }
    default: return o.toQRect();
    }
}

// Works in the parent cell's pixels, with a = height / width. The dragged side sets one dimension,
// the other follows from a, and the picture stays centred on its old middle across the drag. For
// example, old (-4,-6,106,106) in a 100 x 100 cell with a = 1, handle 2 and dx -20: width 90 is
// raised to 102 - (-4) = 106, and centre y 50 gives height 106 and top -3, which already covers
// both ends.
QRect resizeCoveringPictureRect(int handle, TRectI o, int dx, int dy, double a, int pw, int ph, int minSide)
{
    if (a <= 0)
        a = 1;
    const int W = o.right - o.left, H = o.bottom - o.top;
    const bool horizontal = handle == 2 || handle == 6;
    if (horizontal) {
        int w = handle == 2 ? W + dx : W - dx;
        w = std::max(w, minSide);
        // The cell stays covered on the side that moves.
        if (handle == 2 && o.left + w < pw + 2)
            w = pw + 2 - o.left;
        if (handle == 6 && o.right - w > -1)
            w = o.right + 1;
        const double cy = o.top + H / 2.0;
        int h = vcl::roundInt(w * a);
        double top = cy - h / 2.0;
        // The top edge would lie inside the cell, so the height grows to twice the distance from
        // -1 to the centre, putting the top on -1, and the width follows from a.
        if (top > -1) {
            h = vcl::roundInt(2 * (cy + 1));
            w = vcl::roundInt(h / a);
        }
        // The bottom falls short of ph + 1, so the height grows to reach it. The width only grows
        // here, so the earlier fixes for the moving side and the top still hold.
        if (cy + vcl::roundInt(w * a) / 2.0 < ph + 1) {
            h = vcl::roundInt(2 * (ph + 1 - cy));
            w = std::max(w, vcl::roundInt(h / a));
        }
        h = vcl::roundInt(w * a);
        top = cy - h / 2.0;
        const int l = handle == 2 ? o.left : o.right - w;
        return QRect(l, vcl::roundInt(top), w, h);
    }
    int h = handle == 4 ? H + dy : H - dy;
    h = std::max(h, minSide);
    if (handle == 4 && o.top + h < ph + 2)
        h = ph + 2 - o.top;
    if (handle == 8 && o.bottom - h > -1)
        h = o.bottom + 1;
    const double cx = o.left + W / 2.0;
    int w = vcl::roundInt(h / a);
    if (cx - w / 2.0 > -1) {
        w = vcl::roundInt(2 * (cx + 1));
        h = vcl::roundInt(w * a);
    }
    if (cx + vcl::roundInt(h / a) / 2.0 < pw + 1) {
        w = vcl::roundInt(2 * (pw + 1 - cx));
        h = std::max(h, vcl::roundInt(w * a));
    }
    w = vcl::roundInt(h / a);
    const int t = handle == 4 ? o.top : o.bottom - h;
    return QRect(vcl::roundInt(cx - w / 2.0), t, w, h);
}

// The search starts at index 1, so width 1 and any width not in the table both give 0. An index
// outside 0..5 gives width 0.
int LineWidthIndex(bool toIndex, int value)
{
    static const int widths[6] = {1, 3, 5, 9, 13, 17};
    if (toIndex) {
        for (int i = 1; i < 6; ++i)
            if (widths[i] == value)
                return i;
        return 0;
    }
    return value >= 0 && value < 6 ? widths[value] : 0;
}

// Records the bounds of focused elements only, but descends into every windowed child it reaches,
// focused or not.
void CtlMouseDownPrepare(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (d && d->GetFocusFlg)
            d->OldRect = TRectI::of(ctlBounds(c));
        if (c->isWidgetType())
            CtlMouseDownPrepare(c);
    }
}

// ---------------------------------------------------------------- moving

namespace {
// These kinds never move themselves: the drag passes through them into their children.
bool isFixedPart(int k) { return k == 110 || k == 120 || k == 130 || k == 131 || k == 210 || k == 310 || k == 320; }

void hideMoveHandleWhileStarting(DesignProps* d)
{
    if (!ds().DragBegun && d->OyaHandle)
        d->OyaHandle->hide();
}
} // namespace

// x and y are the pointer position, and the travel from DragStart is added to OldRect. A moved
// windowed element's children are walked with nested set, so they only refresh their hints, while
// an unmoved windowed element passes the caller's nested flag on. With Alt held the element lands
// exactly; otherwise the place goes through DropPointGet.
void CtlsDragMove(QObject* container, int shift, int x, bool nested, int y)
{
    const int dpi = DesignDpi();
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        const int k = d->CtlNo;
        if (c->isWidgetType()) {
            if (!d->MoveFlg) {
                CtlsDragMove(c, shift, x, nested, y);
                continue;
            }
            if (isFixedPart(k)) {
                CtlsDragMove(c, shift, x, nested, y);
                continue;
            }
            if (!nested) {
                int l = d->OldRect.left + x - ds().DragStart.x();
                int t = d->OldRect.top + y - ds().DragStart.y();
                const QRect b = ctlBounds(c);
                QRect nb;
                if (isCellPictureKind(k) && hasImage(c)) {
                    // A picture pans inside its cell and keeps covering it; no snapping.
                    const QWidget* parent = ctlParentWidget(c);
                    const int pw = parent ? parent->width() : 0, ph = parent ? parent->height() : 0;
                    // Left and top are held at -1 or less first; then, if the last pixel falls
                    // short of the cell's width or height, that position is raised, and this later
                    // rule decides when both cannot hold. For example, in a cell 100 wide, a
                    // picture 120 wide at left -30 ends at pixel 89, so left becomes -19.
                    l = std::min(l, -1);
                    if (l + b.width() - 1 < pw)
                        l = pw + 1 - b.width();
                    t = std::min(t, -1);
                    if (t + b.height() - 1 < ph)
                        t = ph + 1 - b.height();
                    nb = QRect(l, t, b.width(), b.height());
                } else if (shift & ss::Alt) {
                    nb = QRect(l, t, b.width(), b.height());
                } else {
                    nb = QRect(DropPointGet(l, t), b.size());
                }
                ctlSetBounds(c, nb);
                CtlMiriUpdate(c, dpi);
                CtlHintUpdate(c);
                if (!ds().DragViaMoveHandle) {
                    d->OldRect = TRectI::of(nb);
                    ShadowCtlHide(c);
                }
                // Only this windowed branch sets MoveStepFlag, and the next ResizeByHandle call
                // clears it without resizing.
                ds().MoveStepFlag = true;
                d->ChangeFlg = true;
            } else {
                // A part that follows its moved parent: its hint may show the container's place.
                CtlHintUpdate(c);
            }
            hideMoveHandleWhileStarting(d);
            CtlsDragMove(c, shift, x, true, y);
        } else if (d->MoveFlg) {
            if (!nested) {
                const int l = d->OldRect.left + x - ds().DragStart.x();
                const int t = d->OldRect.top + y - ds().DragStart.y();
                const QRect b = ctlBounds(c);
                const QRect nb = (shift & ss::Alt) ? QRect(l, t, b.width(), b.height()) : QRect(DropPointGet(l, t), b.size());
                ctlSetBounds(c, nb);
                CtlMiriUpdate(c, dpi);
                CtlHintUpdate(c);
                if (!ds().DragViaMoveHandle) {
                    d->OldRect = TRectI::of(nb);
                    ShadowCtlHide(c);
                }
                d->ChangeFlg = true;
            } else {
                CtlHintUpdate(c);
            }
            hideMoveHandleWhileStarting(d);
        }
    }
}

// Moved elements are selected again and their shadows shown. A moved windowed element that shows
// an image first saves its picture offsets into its container, so the pan is kept.
void CtlsMoveEnd(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (c->isWidgetType()) {
            if (d->MoveFlg) {
                if (hasImage(c) && d->MlImageOya)
                    PictureOffsetsSave(d->MlImageOya);
                CtlSelect(c);
                ShadowCtlShow(c);
            }
            CtlsMoveEnd(c);
        } else if (d->MoveFlg) {
            CtlSelect(c);
            ShadowCtlShow(c);
        }
    }
}

// ---------------------------------------------------------------- resizing

void ResizeStart(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (d->GetFocusFlg) {
            ContainerResizeStart(c);
            d->ResizeFlg = true;
            d->OldRect = TRectI::of(ctlBounds(c));
        }
        if (c->isWidgetType())
            ResizeStart(c);
    }
}

namespace {

// Corner handles resize only windowed TPaintBoxWW elements and non-windowed elements that are not
// lines. Side handles leave a line's thickness alone and never act on a windowed kind 210.
bool handleResizes(int handle, QObject* c)
{
    const int k = ctlNoOf(c);
    const bool windowed = c->isWidgetType();
    switch (handle) {
    case 1: case 3: case 5: case 7:
        return windowed ? qobject_cast<TPaintBoxWW*>(c) != nullptr : !isLineKind(k);
    case 2: case 6:
        return windowed ? k != 210 : !isVerticalLineKind(k);
    default:
        return windowed ? k != 210 : !isHorizontalLineKind(k);
    }
}

// Odd handles are corners and use the corner rule for every kind. Side handles use
// ContainerResizeRect for containers, the covering rule for a cell picture with a photo, and the
// plain side rule otherwise.
void resizeOne(int handle, QObject* c, int x, int y)
{
    DesignProps* d = designProps(c);
    const int dx = x - ds().DragStart.x(), dy = y - ds().DragStart.y();
    const int zoom = currentZoom();
    d->ChangeFlg = true;
    QRect nb;
    auto* img = qobject_cast<TImageWW*>(c);
    if (handle % 2 == 1) {
        nb = resizeCornerRect(handle, d->OldRect, dx, dy, minimumSizeOf(c, zoom));
    } else if (isContainerKind(d->CtlNo)) {
        nb = ContainerResizeRect(c, handle, d->OldRect, dx, dy, DesignDpi());
    } else if (img && img->hImage && isCellPictureKind(d->CtlNo) && ctlParentWidget(c)) {
        const QWidget* parent = ctlParentWidget(c);
        nb = resizeCoveringPictureRect(handle, d->OldRect, dx, dy, PictureAspect(img), parent->width(), parent->height(),
                                       scaled(25, zoom));
    } else {
        nb = resizeEdgeRect(handle, d->OldRect, dx, dy, minimumSizeOf(c, zoom));
    }
    ctlSetBounds(c, nb);
    // A picture in a cell is drawn again at each step; one without a photo is cleared; a photo on
    // the paper keeps what it shows until the resize ends.
    if (img && img->hImage && isCellPictureKind(d->CtlNo)) {
        img->clearPicture();
        ImageCtlDraw(img);
    } else if (img && !img->hImage) {
        img->clearPicture();
    }
    CtlMiriUpdate(c, DesignDpi());
}

// The walk descends into windowed children even after resizing their parent, so a child with
// ResizeFlg is resized in the same step.
void resizeWalk(int handle, QObject* container, int x, int y)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (d->ResizeFlg && d->CanMoveFlg && handleResizes(handle, c)) {
            resizeOne(handle, c, x, y);
            ShadowCtlHide(c);
            CtlHintUpdate(c);
            if (!ds().DragBegun && d->OyaHandle)
                d->OyaHandle->hide();
        }
        if (c->isWidgetType())
            resizeWalk(handle, c, x, y);
    }
}

} // namespace

// Handles outside 1..8 are ignored, and a pending MoveStepFlag swallows exactly one resize step.
void ResizeByHandle(int handle, QObject* container, int x, int y)
{
    if (handle < 1 || handle > 8)
        return;
    if (ds().MoveStepFlag) {
        ds().MoveStepFlag = false;
        return;
    }
    resizeWalk(handle, container, x, y);
}

void ResizeEnd(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        // Works on focused elements rather than on ResizeFlg, and clears ResizeFlg at the end. A
        // picture with a photo is drawn again at its final size and its offsets are saved. A cell
        // refits its picture before ContainerResizeEnd.
        if (d->GetFocusFlg) {
            if (auto* img = qobject_cast<TImageWW*>(c); img && img->hImage) {
                img->clearPicture();
                ImageCtlDraw(img);
                if (img->MlImageOya)
                    PictureOffsetsSave(img->MlImageOya);
            }
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(c))
                PictureFitToCell(cell);
            ContainerResizeEnd(c);
            if (!c->isWidgetType())
                ctlRepaint(c);
            CtlSelect(c);
            d->ResizeFlg = false;
        }
        if (c->isWidgetType())
            ResizeEnd(c);
    }
}

// ---------------------------------------------------------------- line style

void LineStyleToSelected(const TLineNW* source, QObject* root, int dpi)
{
    if (!source || !root)
        return;
    // The pen is at least 1 pixel and odd, and the box is two pixels thicker. For example, dpi 96
    // and LineWidth 9 give 96 * 9 / 144 = 6, raised to 7, so the box is 9 thick.
    int t = vcl::mulDiv(dpi, source->LineWidth, 144);
    if (t < 1)
        t = 1;
    if (t % 2 == 0)
        ++t;
    const int thick = t + 2;
    forEachSelected<TLineNW>(root, [&](TLineNW* line) {
        line->LineColor = source->LineColor;
        line->LineWidth = source->LineWidth;
        const QRect b = line->geometry();
        // A line counts as horizontal by its kind, or by Yoko unless its kind is vertical. It is
        // recentred on its old middle: a box at y 100 that is 5 high and becomes 9 thick moves to
        // y 102 - 4 = 98.
        if (isHorizontalLineKind(line->CtlNo) || (line->Yoko && !isVerticalLineKind(line->CtlNo)))
            line->setGeometry(b.x(), b.y() + b.height() / 2 - thick / 2, b.width(), thick);
        else
            line->setGeometry(b.x() + b.width() / 2 - thick / 2, b.y(), thick, b.height());
        line->update();
        CtlMiriUpdate(line, dpi);
        CtlSelect(line);
        if (ds().CurrentCtl == line)
            CtlStatusShow(line);
    });
    DocModifiedSet();
}
