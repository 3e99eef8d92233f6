/*
 * Shared work for the three container kinds: the cont helpers place parts from their millimetres,
 * map a container's corner between the paper and the design base, set parts up and free them, and
 * refresh selection and hints below a container. The public functions pick the multi-image frame,
 * contact sheet or photo frame routine by qobject_cast. A resize is ContainerResizeStart, then
 * ContainerResizeRect for each step of the drag, then ContainerResizeEnd, which brings the colours
 * and parts back and lays the container out again. A static initializer at the end hands the
 * layout, hints and size functions to the relayout steps when the program loads.
 */
#include "common/libprint.h"
#include "common/messages.h"
#include "layout/containers/containerops.h"
#include "layout/containers/containers_internal.h"
#include "layout/page/labelbox.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"

namespace cont {

QPoint paperToDesign(QPoint p)
{
    // With no design base or paper panel there is nothing to map into, so the paper point is
    // returned as it is.
    if (!ds().DesignCtl || !ds().PaperPanel)
        return p;
    // The point goes through global screen coordinates, so any widgets between the paper panel and
    // the design base are accounted for.
    return ds().DesignCtl->mapFromGlobal(ds().PaperPanel->mapToGlobal(p));
}

QPoint containerCorner(const QWidget* el, int dpi)
{
    const DesignProps* d = designProps(el);
    if (!d)
        return QPoint();
    // The corner comes from the stored millimetres, not from the current pixels, so the position
    // at any dpi follows the millimetres.
    const QPoint p(MmToPixels(dpi, d->LeftMiri), MmToPixels(dpi, d->TopMiri));
    // A container directly on the design base is mapped from paper coordinates. One under a page
    // root is shifted by that root's paper offset. Any other keeps the plain pixels.
    if (ds().DesignCtl && el->parentWidget() == ds().DesignCtl)
        return paperToDesign(p);
    if (QPoint offset; PageRootPaperOffset(el->parentWidget(), &offset))
        return p - offset;
    return p;
}

void partSetup(QObject* el, int kind, QWidget* container, int komaNo)
{
    DesignProps* d = designProps(el);
    if (!d)
        return;
    d->CtlNo = kind;
    d->MlImageOya = container;
    d->KomaNo = komaNo;
    d->FM_NO = d->PM_NO = 0;
    d->CanMoveFlg = true;
    d->Template = false;
    d->PrintFlg = d->TateVisible = d->YokoVisible = true;
    d->ChangeFlg = false;
    // The part takes its container's mouse and drag handlers, so pressing a part acts on the
    // container. A container without design properties leaves them as they were.
    if (const DesignProps* cd = designProps(container)) {
        d->Mouse = cd->Mouse;
        d->Drag = cd->Drag;
    }
    // Each part gets a freshly generated name with the prefix "CT".
    el->setObjectName(CtlNameNew(QStringLiteral("CT")));
}

void keepPlacedMiri(QWidget* el, double leftMm, double topMm)
{
    DesignProps* d = designProps(el);
    if (!d)
        return;
    d->LeftMiri = leftMm;
    d->TopMiri = topMm;
    // MiriBounds notes the current pixel bounds as the ones that belong to these millimetres.
    d->MiriBounds = ctlBounds(el);
}

void placePart(QObject* el, const QRect& r, int dpi)
{
    ctlSetBounds(el, r);
    CtlMiriUpdate(el, dpi);
}

void partMiriOf100(QObject* part, const QRect& r100)
{
    // r100 is in 100 % pixels of the screen, so it is converted at the screen's ppi. At 96 ppi,
    // for example, a box 96 pixels wide becomes 25.4 mm.
    const int ppi = screenPpi();
    auto take = [ppi](QObject* el, const QRect& r) {
        DesignProps* d = designProps(el);
        if (!d)
            return;
        d->LeftMiri = PixelsToMm(r.x(), ppi);
        d->TopMiri = PixelsToMm(r.y(), ppi);
        d->WidthMiri = PixelsToMm(r.width(), ppi);
        d->HeightMiri = PixelsToMm(r.height(), ppi);
        d->MiriBounds = ctlBounds(el);
    };
    take(part, r100);
    auto* cell = qobject_cast<TMlKomaBaseWW*>(part);
    TImageWW* img = cell ? cell->KomaImage.data() : nullptr;
    // Only a picture that is the cell's own child follows the cell. A missing picture, or one that
    // has been moved elsewhere, keeps its millimetres.
    if (!img || img->parentWidget() != cell)
        return;
    // An empty picture takes the cell box inset by one pixel on each side: a 100×80 cell gives a
    // 98×78 picture at (1, 1).
    if (!img->hImage)
        take(img, QRect(1, 1, r100.width() - 2, r100.height() - 2));
    else if (cell->ImgLeft == 0 && cell->ImgTop == 0 && r100.width() > 0)
        take(img, coverFitRect(r100.width(), r100.height(), PictureAspect(img)));
}

void selectionRefreshBelow(QWidget* container)
{
    // The walk recurses into every widget below the container, so parts nested in cells are
    // refreshed too.
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        // Only elements flagged GetFocusFlg are selected again, and the current element also gets
        // its status shown. The hint is rebuilt for every element.
        if (d->GetFocusFlg) {
            CtlSelect(c);
            if (ds().CurrentCtl == c)
                CtlStatusShow(c);
        }
        CtlHintUpdate(c);
        if (c->isWidgetType())
            selectionRefreshBelow(static_cast<QWidget*>(c));
    }
}

QList<TMlKomaBaseWW*> basesOf(const QWidget* container, int kind)
{
    QList<TMlKomaBaseWW*> out;
    if (!container)
        return out;
    // Only direct children are looked at; cell bases deeper down are not returned.
    for (QObject* o : container->children())
        if (auto* b = qobject_cast<TMlKomaBaseWW*>(o); b && b->CtlNo == kind)
            out << b;
    return out;
}

namespace {

// Whether the base holds a design element other than its cell picture.
bool holdsFreeElements(TMlKomaBaseWW* base)
{
    for (QObject* o : designChildren(base))
        if (o != base->KomaImage.data() && designProps(o))
            return true;
    return false;
}

} // namespace

void freeElementsRelayout(TMlKomaBaseWW* base)
{
    // A null base, or one that holds nothing but its cell picture, is left alone.
    if (!base || !holdsFreeElements(base))
        return;
    ControlsZoomRelayout(base, true);
    ImageCtlRedisplay(base);
}

void pictureElementsRelayout(QWidget* container)
{
    if (!container)
        return;
    // findChildren searches the whole tree, so the MlImageOya test drops cells that belong to a
    // container nested inside this one. Pictures moved off their cell are skipped as well.
    for (TMlKomaBaseWW* cell : container->findChildren<TMlKomaBaseWW*>()) {
        TImageWW* picture = cell->KomaImage.data();
        if (!picture || picture->parentWidget() != cell || cell->MlImageOya != container)
            continue;
        // A cell with free elements of its own has laid out everything in it, its picture's too.
        if (holdsFreeElements(cell) || designChildren(picture).isEmpty())
            continue;
        ControlsZoomRelayout(picture, true);
    }
}

void cellPictureRefresh(TMlKomaBaseWW* cell)
{
    if (!cell || !cell->KomaImage)
        return;
    // Only a loaded picture with a nonzero ImgLeft goes through PictureFitToCell. Every other
    // picture, including one with only a vertical offset, is simply redisplayed.
    if (cell->KomaImage->hImage && cell->ImgLeft != 0)
        PictureFitToCell(cell);
    else
        ImageCtlRedisplay(cell);
}

void freePart(QObject* part)
{
    if (!part)
        return;
    // The design state's drop target and current pointers are cleared before the delete, so
    // neither is left pointing at the freed part.
    if (ds().DropTargetCtl == part)
        ds().DropTargetCtl = nullptr;
    if (ds().CurrentCtl == part)
        ds().CurrentCtl = nullptr;
    delete part;
}

} // namespace cont

using namespace cont;

void ContainerLayoutError()
{
    ui().messageBox(MsgKind::Error, GetErrMsg_E051(), QString(), MsgButtons::Ok);
}

// The creator is a function-local static. Every caller gets the same object, so replacing it
// through the returned reference changes every label made later.
std::function<QObject*(QWidget*, int, const QString&)>& containerLabelCreator()
{
    // Title and caption labels are text labels made with the label settings, horizontal, transparent
    // and plain, acting on their container when pressed.
    static std::function<QObject*(QWidget*, int, const QString&)> f = [](QWidget* base, int kind,
                                                                        const QString& text) -> QObject* {
        const DesignProps* bd = designProps(base);
        if (!bd)
            return nullptr;
        ElementHandlers h;
        // The mouse handler comes from the base's container, so a pressed label acts on that
        // container.
        if (const DesignProps* cd = designProps(bd->MlImageOya))
            h.mouse = cd->Mouse;
        // The current element is saved before LabelCtlNew and put back after it, so making a label
        // leaves the current element as it was. QPointer turns it into null if that element was
        // deleted in the meantime.
        const QPointer<QObject> keep = ds().CurrentCtl;
        int x = 0, y = 0;
        TLabelNW* l = LabelCtlNew(base, x, y, h, 0, 255, true);
        ds().CurrentCtl = keep;
        if (!l)
            return nullptr;
        l->CtlNo = kind;
        l->TateYokoKbn = true;
        l->Gyoukan = 0;
        l->Font.Bold = l->Font.Italic = l->Font.StrikeOut = false;
        l->UnderLine = false;
        l->setTransparent(true);
        l->CanMoveFlg = true;
        l->setCaption(text);
        return l;
    };
    return f;
}

double GetMinImageMiri() { return cgeo::minImageMiri(screenPpi(), zoom()); }

// Returns false for any element that is not a container, leaving it to the caller's other relayout
// steps.
bool ContainerLayout(QObject* element, int dpi)
{
    // The container lays its parts out from their millimetres; then what stands on the cells'
    // pictures follows the new resolution as elements on the paper do.
    if (auto* f = qobject_cast<TMlImageWW*>(element)) {
        LayoutMlImage(f, dpi, true);
        pictureElementsRelayout(f);
        return true;
    }
    if (auto* s = qobject_cast<TContactWW*>(element)) {
        LayoutContact(s, dpi, true);
        pictureElementsRelayout(s);
        return true;
    }
    if (auto* p = qobject_cast<TPhoto*>(element)) {
        LayoutPhoto(p, dpi, true, true);
        pictureElementsRelayout(p);
        return true;
    }
    return false;
}

void ContainerHintsSet(QObject* root)
{
    // Recurses through every widget below root, not only through containers.
    for (QObject* c : designChildren(root)) {
        CtlHintUpdate(c);
        if (c->isWidgetType())
            ContainerHintsSet(c);
    }
}

bool ContainerSizeMm(const QObject* element, QSizeF* shown, QSizeF* stored)
{
    const int ppi = screenPpi();
    auto mm = [ppi](QSize px) { return QSizeF(PixelsToMm(px.width(), ppi), PixelsToMm(px.height(), ppi)); };
    if (const auto* s = qobject_cast<const TContactWW*>(element)) {
        // The test is written as !(x > 0), so a zero, negative or NaN film height all report
        // false.
        if (!(s->HeightMiri > 0))
            return false;
        // While its handles resize it, the sheet shows the film its height at the zoom gives it when
        // the resize ends.
        const double film = s->ResizeFlg ? PixelsToMm(s->height(), designDpi()) : s->HeightMiri;
        *shown = mm(ContactSheetSize(s, ppi, film));
        *stored = QSizeF(mm(ContactSheetSize(s, ppi, s->HeightMiri)).width(), s->HeightMiri);
        return true;
    }
    if (const auto* f = qobject_cast<const TMlImageWW*>(element)) {
        *shown = *stored = mm(cgeo::mlImageSize(f->params(), ppi));
        return true;
    }
    if (const auto* p = qobject_cast<const TPhoto*>(element)) {
        *shown = PhotoFrameMm(p);
        *stored = mm(CalcPhotoSize100(const_cast<TPhoto*>(p)));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- resizing

namespace {
// The colour a frame or sheet shows while it is being resized.
constexpr TColor kSkyBlue{0xF0CAA6};
}

void ContainerResizeStart(QObject* element)
{
    if (auto* f = qobject_cast<TMlImageWW*>(element)) {
        f->setColor(kSkyBlue);
        MlImagePartsShow(f, false);
    } else if (auto* s = qobject_cast<TContactWW*>(element)) {
        s->setColor(kSkyBlue);
        ContactKomasShow(s, false);
        if (ds().SelectMode == 2)
            CtlDeselect(s);
    } else if (auto* p = qobject_cast<TPhoto*>(element)) {
        // A photo frame being trimmed with a picture in it keeps its colour and its parts, so the
        // picture stays visible during the drag.
        if (!(ds().PhotoTrimMode && GetPhotoImageHandle(p))) {
            p->setColor(kSkyBlue);
            PhotoKomasShow(p, false);
        }
    } else if (auto* img = qobject_cast<TImageWW*>(element); img && img->CtlNo == 251 && ds().SelectMode == 2) {
        if (QObject* sheet = img->MlImageOya)
            CtlDeselect(sheet);
    }
}

QRect ContainerResizeRect(QObject* element, int handle, TRectI old, int dx, int dy, int dpi)
{
    if (auto* p = qobject_cast<TPhoto*>(element))
        return PhotoResizeRect(p, handle, old, dx, dy, dpi);
    const int W = old.right - old.left, H = old.bottom - old.top;
    const bool horizontal = handle == 2 || handle == 6;
    const bool leading = handle == 6 || handle == 8;
    // Handle 2 (right) grows with dx and handle 6 (left) grows as dx goes negative; handles 4
    // (bottom) and 8 (top) do the same with dy. For example, W = 200 with handle 6 and dx = -30
    // gives s = 230.
    int s = horizontal ? (handle == 2 ? W + dx : W - dx) : (handle == 4 ? H + dy : H - dy);
    QSize ns(W, H);
    if (auto* f = qobject_cast<TMlImageWW*>(element)) {
        ns = CalcMlImageResize(f, s, !horizontal, dpi);
        MlImageRatioUpdate(f);
    } else if (auto* sheet = qobject_cast<TContactWW*>(element)) {
        ns = CalcContactResizeBounds(sheet, s, !horizontal, dpi).size();
    } else {
        // Any other element is not resized here, and its old bounds come back unchanged.
        return old.toQRect();
    }
    // A left or top handle keeps the opposite edge fixed, and the other axis is centred. For
    // example, H = 100 with a new height of 120 moves the top up by 10.
    if (horizontal)
        return QRect(leading ? old.right - ns.width() : old.left, old.top + (H - ns.height()) / 2, ns.width(), ns.height());
    return QRect(old.left + (W - ns.width()) / 2, leading ? old.bottom - ns.height() : old.top, ns.width(), ns.height());
}

void ContainerResizeEnd(QObject* element)
{
    const int dpi = designDpi();
    if (auto* f = qobject_cast<TMlImageWW*>(element)) {
        // The millimetres are taken from the dragged bounds at the design dpi before the parts are
        // shown and laid out again.
        f->ResizeFlg = false;
        CtlMiriUpdate(f, dpi);
        MlImagePartsShow(f, true);
        f->setColor(f->KousiColor);
        LayoutMlImage(f, dpi, true);
        ContainerHintsSet(f);
    } else if (auto* s = qobject_cast<TContactWW*>(element)) {
        // Clearing ResizeFlg makes ContainerSizeMm use the kept film height again instead of the
        // dragged pixel height.
        s->ResizeFlg = false;
        CtlMiriUpdate(s, dpi);
        // The sheet's own base colour comes back (not the default of new sheets).
        s->setColor(s->BaseColor);
        ContactKomasShow(s, true);
        ContactHeightApply(s, dpi);
    } else if (auto* p = qobject_cast<TPhoto*>(element)) {
        p->ResizeFlg = false;
        CtlMiriUpdate(p, dpi);
        // A picture being trimmed stays as the drag left it; any other is fitted to its cell again.
        const bool trimming = ds().PhotoTrimMode && GetPhotoImageHandle(p);
        // A trimmed picture's offsets are saved before the layout. LayoutPhoto then runs without
        // redisplay, so the picture stays as the drag left it.
        if (trimming)
            PictureOffsetsSave(p);
        p->setColor(p->FuchiColor);
        PhotoKomasShow(p, true);
        // PhotoKomasShow showed every part, so on a frame without a caption the caption bases
        // (kind 320) are hidden again.
        if (!p->CaptionFlg)
            for (QObject* o : p->children())
                if (auto* b = qobject_cast<TMlKomaBaseWW*>(o); b && b->CtlNo == 320)
                    b->hide();
        LayoutPhoto(p, dpi, !trimming, false);
    }
}

namespace {

// A container lays itself and its parts out again when the page is laid out for a new zoom or paper.
const bool relayoutStepsGiven = [] {
    relayoutSteps().containerLayout = ContainerLayout;
    relayoutSteps().containerHints = ContainerHintsSet;
    relayoutSteps().containerSize = ContainerSizeMm;
    return true;
}();

} // namespace
