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
#include "layout/editing/designstate.h"
#include "layout/editing/labeledit.h"
#include "layout/pictures/pictureload.h"
#include "layout/editing/selection.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

int scaled(int n, int zoom) { return vcl::roundInt(n * zoom / 100.0); }

bool isCellPictureKind(int k) { return k == 151 || k == 251 || k == 351; }

bool hasImage(const QObject* o)
{
    auto* img = qobject_cast<const TImageWW*>(o);
    return img && img->hImage != 0;
}

constexpr char kPageRootProperty[] = "velmoraPaperOffset";

// The element's top-left corner in paper pixels when it lies on the design base or on a page being
// built for it, else its own.
QPoint miriOrigin(const QObject* el)
{
    const QWidget* parent = ctlParentWidget(el);
    if (ds().DesignCtl && ds().PaperPanel && parent == ds().DesignCtl)
        return ctlMapTo(el, ds().PaperPanel);
    if (QPoint offset; PageRootPaperOffset(parent, &offset))
        return ctlBounds(el).topLeft() + offset;
    return ctlBounds(el).topLeft();
}

// Converts a point of the paper into the design base's pixels.
QPoint paperToDesign(QPoint p)
{
    if (!ds().DesignCtl || !ds().PaperPanel)
        return p;
    return ds().DesignCtl->mapFromGlobal(ds().PaperPanel->mapToGlobal(p));
}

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
    if ((kind < 100 || kind % 100 > 50) && (base == 3 || base == 7))
        return cboxType == 1 ? m(20, 20) : m(70, 20);
    return m(25, 25);
}

MinSize minimumSizeOf(const QObject* element, int zoom)
{
    const QVariant box = element ? element->property("CBoxType") : QVariant();
    return minimumSizeForKind(ctlNoOf(element), box.isValid() ? box.toInt() : (ctlNoOf(element) % 50 == 7 ? 1 : 0), zoom);
}

QRect coverFitRect(int W, int H, double f)
{
    int w, h;
    if (W > 0 && f >= static_cast<double>(H) / W) {
        w = W + 1;
        h = vcl::roundInt(f * w);
        if (h - H <= 1) {
            h = h + 1;
            w = vcl::roundInt(h / f);
        }
    } else {
        h = H + 1;
        w = vcl::roundInt(h / f);
        if (w - W <= 1) {
            w = w + 1;
            h = vcl::roundInt(f * w);
        }
    }
    return QRect(vcl::roundInt((W - w) / 2.0), vcl::roundInt((H - h) / 2.0), w, h);
}

double displayAspect(int photoW, int photoH)
{
    if (photoW <= 0 || photoH <= 0)
        return 1.0;
    const double r = static_cast<double>(photoH) / photoW;
    if (r >= 1) {
        const int w = std::max(1, vcl::truncInt(IkDisplayLongSide / r));
        return static_cast<double>(IkDisplayLongSide) / w;
    }
    const int h = std::max(1, vcl::truncInt(IkDisplayLongSide * r));
    return static_cast<double>(h) / IkDisplayLongSide;
}

int displayNeedLongSide(QSize px, int zoom, double dpr)
{
    const int longSide = std::max(px.width(), px.height());
    if (longSide <= 0 || zoom <= 0)
        return 1;
    return std::max(1, static_cast<int>(std::ceil(longSide * 125.0 / zoom * std::max(1.0, dpr))));
}

QSize displayCopySize(int photoW, int photoH, int need)
{
    if (photoW <= 0 || photoH <= 0)
        return QSize();
    const int cap = std::max(1, std::min({IkDisplayLongSide, std::max(photoW, photoH), std::max(1, need)}));
    const double r = static_cast<double>(photoH) / photoW;
    if (r >= 1)
        return QSize(std::max(1, vcl::truncInt(cap / r)), cap);
    return QSize(cap, std::max(1, vcl::truncInt(cap * r)));
}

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
        if (top > -1) {
            h = vcl::roundInt(2 * (cy + 1));
            w = vcl::roundInt(h / a);
        }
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

// ---------------------------------------------------------------- millimetres

void MarkPageRoot(QWidget* root, QPoint paperOffset)
{
    if (root)
        root->setProperty(kPageRootProperty, paperOffset);
}

bool PageRootPaperOffset(const QWidget* parent, QPoint* offset)
{
    const QVariant v = parent ? parent->property(kPageRootProperty) : QVariant();
    if (!v.isValid())
        return false;
    *offset = v.toPoint();
    return true;
}

void CtlMiriUpdate(QObject* el, int dpi)
{
    DesignProps* d = designProps(el);
    if (!d || dpi <= 0)
        return;
    const QPoint o = miriOrigin(el);
    const QRect b = ctlBounds(el);
    const int k = d->CtlNo;
    if (isHorizontalLineKind(k)) {
        d->LeftMiri = PixelsToMm(o.x(), dpi);
        d->TopMiri = PixelsToMm(o.y() + b.height() / 2, dpi);
        d->WidthMiri = PixelsToMm(b.width(), dpi);
    } else if (isVerticalLineKind(k)) {
        d->LeftMiri = PixelsToMm(o.x() + b.width() / 2, dpi);
        d->TopMiri = PixelsToMm(o.y(), dpi);
        d->HeightMiri = PixelsToMm(b.height(), dpi);
    } else {
        d->LeftMiri = PixelsToMm(o.x(), dpi);
        d->TopMiri = PixelsToMm(o.y(), dpi);
        d->WidthMiri = PixelsToMm(b.width(), dpi);
        d->HeightMiri = PixelsToMm(b.height(), dpi);
    }
}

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
bool isFixedPart(int k) { return k == 110 || k == 120 || k == 130 || k == 131 || k == 210 || k == 310 || k == 320; }

void hideMoveHandleWhileStarting(DesignProps* d)
{
    if (!ds().DragBegun && d->OyaHandle)
        d->OyaHandle->hide();
}
} // namespace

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

void PictureOffsetsSave(QObject* container)
{
    if (!container)
        return;
    const QList<TMlKomaBaseWW*> cells = static_cast<QObject*>(container)->findChildren<TMlKomaBaseWW*>();
    const bool photo = ctlNoOf(container) == 300;
    for (TMlKomaBaseWW* cell : cells) {
        const int k = cell->CtlNo;
        if (k != 130 && k != 210 && k != 310)
            continue;
        TImageWW* img = cell->KomaImage;
        if (!img)
            continue;
        // A photo frame's picture at (-1, 0) is where the fitting puts it: it stays fitted, unless it
        // was trimmed before, whose offsets would otherwise put it back where it was then.
        if (photo && img->x() == -1 && img->y() == 0 && cell->ImgLeft == 0 && cell->ImgTop == 0)
            continue;
        cell->OldWidth = cell->width();
        cell->OldHeight = cell->height();
        cell->OldImgWidth = img->width();
        cell->OldImgHeight = img->height();
        if (img->hImage && cell->width() > 0 && cell->height() > 0) {
            cell->ImgLeft = static_cast<double>(img->x()) / cell->width();
            cell->ImgTop = static_cast<double>(img->y()) / cell->height();
        } else {
            cell->ImgLeft = cell->ImgTop = 0;
        }
    }
}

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

void PictureFitToCell(QObject* cellObj)
{
    auto* cell = qobject_cast<TMlKomaBaseWW*>(cellObj);
    if (!cell || !cell->KomaImage)
        return;
    TImageWW* img = cell->KomaImage;
    if (!img->hImage || !qobject_cast<TMlKomaBaseWW*>(img->parentWidget()) || cell->width() == 0)
        return;
    const double a = PictureAspect(img);
    const int W = cell->width(), H = cell->height();
    const QRect before = img->geometry();
    if (cell->ImgLeft != 0 || cell->ImgTop != 0) {
        const int l = vcl::roundInt(cell->ImgLeft * W), t = vcl::roundInt(cell->ImgTop * H);
        int w, h;
        if (a >= static_cast<double>(H) / W) {
            w = (cell->OldWidth ? vcl::roundInt(static_cast<double>(W) / cell->OldWidth * cell->OldImgWidth) : W) + 1;
            h = vcl::roundInt(a * w);
        } else {
            h = (cell->OldHeight ? vcl::roundInt(static_cast<double>(H) / cell->OldHeight * cell->OldImgHeight) : H) + 1;
            w = vcl::roundInt(h / a);
        }
        img->setGeometry(l, t, w, h);
    } else {
        img->setGeometry(coverFitRect(W, H, a));
    }
    ImageCtlRedisplay(cell);
    // A picture fitted again just as it was is no change of the page.
    if (img->geometry() != before)
        ds().DocModified = true;
}

// ---------------------------------------------------------------- zoom

namespace {

constexpr char kMiriBoundsProperty[] = "vmMiriBounds";

void ControlsZoomRelayoutPass(QObject* container, bool nested);

struct MiriKept {
    QPointer<QObject> element;
    double left, top, width, height;
};

void collectMiri(QObject* container, std::vector<MiriKept>* out, int depth = 1)
{
    if (depth > kMaxElementDepth)
        return;
    for (QObject* c : designChildren(container)) {
        if (const DesignProps* d = designProps(c))
            out->push_back({c, d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri});
        if (c->isWidgetType())
            collectMiri(c, out, depth + 1);
    }
}

} // namespace

void MiriBoundsNote(QObject* container)
{
    if (!container)
        return;
    std::function<void(QObject*, int)> note = [&](QObject* parent, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(parent)) {
            if (designProps(c))
                c->setProperty(kMiriBoundsProperty, ctlBounds(c));
            if (c->isWidgetType())
                note(c, depth + 1);
        }
    };
    note(container, 1);
}

bool MiriBoundsKept(const QObject* el)
{
    if (!el)
        return false;
    const QVariant v = el->property(kMiriBoundsProperty);
    return v.isValid() && v.toRect() == ctlBounds(el);
}

void ControlsZoomRelayout(QObject* container, bool nested)
{
    if (nested) {
        ControlsZoomRelayoutPass(container, true);
        return;
    }
    // Containers place their parts and labels fit their text in whole pixels of the new zoom, and
    // take their millimetres from those pixels on the way: the page's millimetres are put back
    // afterwards, so that no zoom moves or resizes anything by a rounded pixel.
    std::vector<MiriKept> kept;
    collectMiri(container, &kept);
    ControlsZoomRelayoutPass(container, false);
    for (const MiriKept& k : kept) {
        DesignProps* d = designProps(k.element.data());
        if (!d)
            continue;
        d->LeftMiri = k.left;
        d->TopMiri = k.top;
        d->WidthMiri = k.width;
        d->HeightMiri = k.height;
        CtlHintUpdate(k.element.data());
    }
    MiriBoundsNote(container);
    ContainerHintsSet(container);
}

namespace {

void ControlsZoomRelayoutPass(QObject* container, bool nested)
{
    if (!nested)
        HandlesHide();
    const int dpi = DesignDpi();
    const QObjectList kids = designChildren(container);
    for (QObject* c : kids) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (d->OyaHandle)
            d->OyaHandle->hide();
        const bool topLevel = ctlParentWidget(c) == ds().DesignCtl;
        auto corner = [&](double lmm, double tmm) {
            QPoint p(MmToPixels(dpi, lmm), MmToPixels(dpi, tmm));
            return topLevel ? paperToDesign(p) : p;
        };
        if (isContainerKind(d->CtlNo) && ContainerLayout(c, dpi)) {
            // A container lays itself and its parts out from its millimetres.
        } else if (c->isWidgetType()) {
            const QPoint p = corner(d->LeftMiri, d->TopMiri);
            ctlSetBounds(c, QRect(p.x(), p.y(), MmToPixels(dpi, d->WidthMiri), MmToPixels(dpi, d->HeightMiri)));
            if (auto* img = qobject_cast<TImageWW*>(c); img && img->hImage) {
                img->clearPicture();
                ImageCtlDraw(img);
            }
            ControlsZoomRelayoutPass(c, true);
        } else if (auto* line = qobject_cast<TLineNW*>(c)) {
            const int th = lineControlThickness(dpi, line->LineWidth);
            if (isHorizontalLineKind(d->CtlNo)) {
                const QPoint p = corner(d->LeftMiri, d->TopMiri);
                line->setGeometry(p.x(), p.y() - th / 2, MmToPixels(dpi, d->WidthMiri), th);
            } else {
                const QPoint p = corner(d->LeftMiri, d->TopMiri);
                line->setGeometry(p.x() - th / 2, p.y(), th, MmToPixels(dpi, d->HeightMiri));
            }
        } else {
            const QPoint p = corner(d->LeftMiri, d->TopMiri);
            ctlSetBounds(c, QRect(p.x(), p.y(), MmToPixels(dpi, d->WidthMiri), MmToPixels(dpi, d->HeightMiri)));
            if (auto* label = qobject_cast<TLabelNW*>(c)) {
                if (label->ScaleFlg)
                    label->setCanvasDpi(dpi);
                // Rounding at the new zoom may leave the box smaller than its text: it grows to fit.
                // A box that holds its text keeps its millimetres untouched.
                if (labelFittedSize(label) != label->geometry().size())
                    LabelFitText(label);
            }
        }
        ctlRepaint(c);
        if (d->GetFocusFlg) {
            CtlSelect(c);
            if (ds().CurrentCtl == c)
                CtlStatusShow(c);
        }
        CtlHintUpdate(c);
    }
}

} // namespace

// ---------------------------------------------------------------- line style

void LineStyleToSelected(const TLineNW* source, QObject* root, int dpi)
{
    if (!source || !root)
        return;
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
