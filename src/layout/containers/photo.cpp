// Photo frames: creation (also around an existing picture), layout, resize rules, fitting to the
// photo, turning, loading and the setters.
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/libik5.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/containers/containers_internal.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"

using namespace cont;

namespace {

// Manages photo frames, each a widget that holds a picture cell (part kind 310, whose picture is
// kind 351) and, when captions are on, a caption part (kind 320). The sizes are kept in
// millimetres on the frame (cell sides, border, caption), and pixelsOf turns them into one pixel
// layout that sizes the frame and places the parts. Creation builds the frame and then its parts.
// The resize rules turn a dragged side back into cell millimetres within the cell limits, keeping
// the picture's ratio when one applies. Fitting and turning reshape the cell to the picture. The
// setters change each selected frame and lay it out again. After any change to the cell sides,
// KomaRatio must be refreshed with PhotoKomaRatioUpdate.
TMlKomaBaseWW* photoCell(TPhoto* p)
{
    for (TMlKomaBaseWW* b : basesOf(p, 310))
        return b;
    return nullptr;
}

// Returns the first caption part (kind 320), or null when the frame has none.
TMlKomaBaseWW* photoCaption(TPhoto* p)
{
    for (TMlKomaBaseWW* b : basesOf(p, 320))
        return b;
    return nullptr;
}

// A handle of 0 means no picture is loaded in the cell.
bool hasImage(TPhoto* p) { return GetPhotoImageHandle(p) != 0; }

// The ratio the size rules use: the photo's own in trimming mode, else the cell's.
double ruleRatio(TPhoto* p) { return ds().PhotoTrimMode ? GetPhotoImageRatio(p) : p->KomaRatio; }

// Builds the frame's pixel layout at dpi, with the smallest cell allowed for the rule ratio.
// atZoom defaults to the page's zoom; passing 100 gives the layout of 100 %.
cgeo::PhotoPx pixelsOf(TPhoto* p, int dpi, int atZoom = zoom())
{
    const QSize minCell = cgeo::photoCellLimit(false, ruleRatio(p), hasImage(p), dpi, atZoom);
    return cgeo::photoPixels(p->params(), dpi, minCell);
}

// Defaults shared by both creation paths. FuchiFlg and CaptionFlg are left for each caller to set.
void photoDefaults(TPhoto* p)
{
    p->FM_NO = p->PM_NO = 0;
    p->CanMoveFlg = true;
    p->Template = false;
    p->PrintFlg = p->TateVisible = p->YokoVisible = true;
    // The stored border width is raised to at least 1 mm, so a setting of 0 still gives a 1 mm
    // border once borders are switched on.
    const double fuchi = std::max(1.0, static_cast<double>(ReadPhotoFuchiWidth()));
    p->FuchiTopMiri = p->FuchiBottomMiri = p->FuchiRightMiri = p->FuchiLeftMiri = fuchi;
    p->FuchiColor = ReadPhotoFuchiColor();
    p->setColor(p->FuchiColor);
    p->CaptionMiri = ReadPhotoCaptionHeight();
    p->CaptionColor = TColor(0xFFFFFF);
    p->CaptionIchi = 0;
}

// Builds one position and size text, measured against the paper panel (or the parent when there is
// no panel), and hands it to every descendant that has design properties before updating the
// frame's own hint.
void frameHints(TPhoto* p)
{
    const QString hint = QLatin1Char('|') +
                         CtlPosSizeText(0, QRect(ctlMapTo(p, ds().PaperPanel ? ds().PaperPanel.data() : p->parentWidget()),
                                                 p->size()),
                                        300, 0, designDpi());
    for (QObject* c : p->findChildren<QObject*>())
        if (designProps(c))
            ctlSetHint(c, hint);
    CtlHintUpdate(p);
}

// Common tail of the setters: marks the document changed and lays the frame out at the design dpi.
// The status is refreshed only when this frame is the current control.
void photoChanged(TPhoto* p, bool redisplay, bool zoomRelayout)
{
    DocModifiedSet();
    LayoutPhoto(p, designDpi(), redisplay, zoomRelayout);
    if (ds().CurrentCtl == p)
        CtlStatusShow(p);
}

// Runs f on each selected TPhoto found under root.
template <class F>
void forEachPhoto(QObject* root, F&& f)
{
    forEachSelected<TPhoto>(root, [&](TPhoto* p) { f(p); });
}

} // namespace

// ---------------------------------------------------------------- creation

TPhoto* PhotoCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    // The design environment is installed even when parent is null and nothing is created.
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    const int dpi = designDpi();
    auto* p = new TPhoto(parent);
    // 300 marks the frame. FindPhotoCtl treats 301 to 399 as its parts.
    p->CtlNo = 300;
    p->setObjectName(CtlNameNew(QStringLiteral("CT")));
    p->Mouse = h.mouse;
    p->Drag = h.drag;
    photoDefaults(p);
    p->FuchiFlg = ReadPhotoFuchi();
    p->CaptionFlg = ReadPhotoCaption();
    // New cells start at 120 × 80 mm, so PhotoKomaRatioUpdate gives a ratio of 80 / 120 ≈ 0.667.
    p->KomaWidthMiri = 120;
    p->KomaHeightMiri = 80;
    PhotoKomaRatioUpdate(p);
    p->CaptionFuchiFlg = p->FuchiFlg;
    // The frame is put at the drop point, with the size worked out from its millimetres at the
    // design dpi.
    p->setGeometry(QRect(DropPointGet(x, y), CalcPhotoSize(p, dpi)));
    CtlMiriUpdate(p, dpi);
    AddPhotoKoma(p, dpi);
    ds().CurrentCtl = p;
    p->OldRect = TRectI::of(p->geometry());
    CtlMiriUpdate(p, dpi);
    p->show();
    MoveHandleEventsSet(p, h.mouse);
    SizeHandlesColorSet(0);
    ContainerHintsSet(p);
    CtlHintUpdate(p);
    return p;
}

// Wraps an existing picture in a new frame with no border and no caption, so the cell is the
// picture's own size in whole millimetres. For example, 85.7 × 60.2 mm gives 85 × 60. A side that
// comes out at 0 or below falls back to 120 or 80.
TPhoto* PhotoCtlFromImage(QWidget* parent, TImageWW* picture, int x, int y)
{
    InstallDesignEnv();
    if (!parent || !picture)
        return nullptr;
    const int dpi = designDpi();
    auto* p = new TPhoto(parent);
    p->CtlNo = 300;
    p->setObjectName(CtlNameNew(QStringLiteral("PT")));
    p->Mouse = picture->Mouse;
    p->Drag = picture->Drag;
    photoDefaults(p);
    p->FuchiFlg = false;
    p->CaptionFlg = false;
    p->KomaWidthMiri = std::trunc(picture->WidthMiri);
    p->KomaHeightMiri = std::trunc(picture->HeightMiri);
    if (p->KomaWidthMiri <= 0)
        p->KomaWidthMiri = 120;
    if (p->KomaHeightMiri <= 0)
        p->KomaHeightMiri = 80;
    PhotoKomaRatioUpdate(p);
    p->CaptionFuchiFlg = true;
    p->setGeometry(QRect(QPoint(x, y), CalcPhotoSize(p, dpi)));

    // The cell is built here rather than through AddPhotoKoma, which would also create a new empty
    // picture.
    auto* cell = new TMlKomaBaseWW(p);
    partSetup(cell, 310, p, 0);
    cell->setObjectName(CtlNameNew(QStringLiteral("PT")));
    cell->Color = cell->KomaBackColor = TColor(0xFFFFFF);
    placePart(cell, cgeo::photoKomaRect(pixelsOf(p, dpi), p->CaptionIchi), dpi);
    MoveHandleEventsSet(cell, p->Mouse);
    cell->show();
    CtlDeselect(cell);

    // The given picture moves into the cell, becomes kind 351 and points to this frame as its
    // MlImageOya.
    picture->setParent(cell);
    picture->CtlNo = 351;
    picture->MlImageOya = p;
    picture->CanMoveFlg = true;
    picture->show();
    cell->KomaImage = picture;
    ImageCtlRedisplay(cell);
    PhotoKomaRatioUpdate(p);
    MoveHandleEventsSet(p, p->Mouse);
    p->show();
    // Fitting keeps the frame's centre on one axis, so the frame is put back at x, y right
    // afterwards.
    FitPhotoToImage(p, dpi);
    SizeHandlesColorSet(0);
    OyaHandleColorSet(p, 0);
    p->setGeometry(QRect(QPoint(x, y), CalcPhotoSize(p, dpi)));
    CtlMiriUpdate(p, dpi);
    LayoutPhoto(p, dpi, true, false);
    CtlHintUpdate(p);
    return p;
}

// Adds the picture cell and an empty picture in it, then the caption if CaptionFlg is set. The
// empty picture is inset by 1 px on each side, at least 1 × 1. For example, a 100 × 60 cell gets a
// 98 × 58 picture at (1, 1).
TMlKomaBaseWW* AddPhotoKoma(TPhoto* p, int dpi)
{
    auto* cell = new TMlKomaBaseWW(p);
    partSetup(cell, 310, p, 0);
    cell->Color = cell->KomaBackColor = TColor(0xFFFFFF);
    placePart(cell, cgeo::photoKomaRect(pixelsOf(p, dpi), p->CaptionIchi), dpi);
    MoveHandleEventsSet(cell, p->Mouse);
    cell->show();

    auto* img = new TImageWW(cell);
    partSetup(img, 351, p, 0);
    img->Rotate = 0;
    img->TurnX = img->TurnY = false;
    img->setGeometry(1, 1, std::max(1, cell->width() - 2), std::max(1, cell->height() - 2));
    MoveHandleEventsSet(img, p->Mouse);
    img->show();
    cell->KomaImage = img;
    ImageCtlRedisplay(cell);
    PhotoKomaRatioUpdate(p);
    CtlMiriUpdate(img, dpi);
    CtlHintUpdate(img);
    if (p->CaptionFlg)
        AddPhotoCaption(p, dpi);
    return cell;
}

// Does nothing and returns null while CaptionFlg is off, so callers must set the flag first.
TMlKomaBaseWW* AddPhotoCaption(TPhoto* p, int dpi)
{
    if (!p->CaptionFlg)
        return nullptr;
    auto* cap = new TMlKomaBaseWW(p);
    partSetup(cap, 320, p, 0);
    cap->Color = cap->KomaBackColor = p->CaptionColor;
    placePart(cap, cgeo::photoCaptionRect(pixelsOf(p, dpi), p->CaptionIchi, p->CaptionFuchiFlg), dpi);
    MoveHandleEventsSet(cap, p->Mouse);
    if (cap->OyaHandle)
        cap->OyaHandle->hide();
    cap->show();
    // A text label (kind 321) is added only when the setting asks for one and a label creator is
    // registered. Its own move handle is hidden, so only the frame's handles show.
    if (ReadEnvCaptionLabel() && containerLabelCreator()) {
        if (QObject* label = containerLabelCreator()(cap, 321, QStringLiteral("Caption"))) {
            if (DesignProps* d = designProps(label)) {
                d->MlImageOya = p;
                if (d->OyaHandle)
                    d->OyaHandle->hide();
            }
            ctlSetBounds(label, cgeo::labelRectInBase(cap->size(), zoom()));
            CtlMiriUpdate(label, dpi);
        }
    }
    return cap;
}

// Frees every caption part. CaptionFlg is left as it is, and the caller sets it.
void PhotoCaptionFree(TPhoto* p)
{
    for (TMlKomaBaseWW* c : basesOf(p, 320))
        freePart(c);
}

// ---------------------------------------------------------------- geometry

QSize CalcPhotoSize(TPhoto* p, int dpi) { return cgeo::photoSize(pixelsOf(p, dpi), p->CaptionIchi); }

// The frame's size at screen ppi and 100 % zoom, whatever zoom the page is shown at.
QSize CalcPhotoSize100(TPhoto* p) { return cgeo::photoSize(pixelsOf(p, screenPpi(), 100), p->CaptionIchi); }

// Outer size in millimetres. Borders and caption count only when switched on and above 0, and a
// bordered caption adds one more border width. Positions 1 and 3 put the caption beside the cell,
// and any other value puts it above or below. Example: cell 120 × 80, border 2, caption 10 below
// with a border gives 124 × 96.
QSizeF PhotoFrameMm(const TPhoto* p)
{
    const cgeo::PhotoParams q = p->params();
    const double b = q.fuchiFlg && q.fuchiMiri > 0 ? q.fuchiMiri : 0;
    const double cp = q.captionFlg && q.captionMiri > 0 ? q.captionMiri : 0;
    const double e = q.captionFlg && q.captionFuchiFlg ? b : 0;
    const bool side = q.captionIchi == 1 || q.captionIchi == 3;
    return QSizeF(b + q.komaWidthMiri + b + (side ? cp + e : 0), b + q.komaHeightMiri + b + (side ? 0 : cp + e));
}

void LayoutPhoto(TPhoto* p, int dpi, bool redisplay, bool zoomRelayout)
{
    if (!p)
        return;
    // A dpi of 0 or below is reported, and the frame is left untouched.
    if (dpi <= 0) {
        ContainerLayoutError();
        return;
    }
    // The millimetre position is read before the frame is moved and resized, then handed to
    // keepPlacedMiri afterwards.
    const double left = p->LeftMiri, top = p->TopMiri;
    p->move(containerCorner(p, dpi));
    PhotoPartsLayout(p, dpi, redisplay, zoomRelayout);
    keepPlacedMiri(p, left, top);
    if (p->GetFocusFlg) {
        CtlSelect(p);
        if (ds().CurrentCtl == p)
            CtlStatusShow(p);
    }
    selectionRefreshBelow(p);
    CtlHintUpdate(p);
    p->update();
}

// One pixel layout sizes the frame and places both parts, so they always agree. redisplay redraws
// the cell's picture, and zoomRelayout lays out again the free elements inside the cell and the
// caption.
void PhotoPartsLayout(TPhoto* p, int dpi, bool redisplay, bool zoomRelayout)
{
    const cgeo::PhotoPx x = pixelsOf(p, dpi);
    p->resize(cgeo::photoSize(x, p->CaptionIchi));
    CtlMiriUpdate(p, dpi);
    if (TMlKomaBaseWW* cell = photoCell(p)) {
        placePart(cell, cgeo::photoKomaRect(x, p->CaptionIchi), dpi);
        if (redisplay)
            cellPictureRefresh(cell);
        if (zoomRelayout)
            freeElementsRelayout(cell);
    }
    if (TMlKomaBaseWW* cap = p->CaptionFlg ? photoCaption(p) : nullptr) {
        placePart(cap, cgeo::photoCaptionRect(x, p->CaptionIchi, p->CaptionFuchiFlg), dpi);
        if (zoomRelayout)
            freeElementsRelayout(cap);
    }
    // The parts keep the millimetres of 100 %, as the frame keeps its size (a photo being trimmed
    // keeps the place the trimming gave its picture).
    if (!ds().PhotoTrimMode) {
        const cgeo::PhotoPx x100 = pixelsOf(p, screenPpi(), 100);
        if (TMlKomaBaseWW* cell = photoCell(p))
            partMiriOf100(cell, cgeo::photoKomaRect(x100, p->CaptionIchi));
        if (TMlKomaBaseWW* cap = p->CaptionFlg ? photoCaption(p) : nullptr)
            partMiriOf100(cap, cgeo::photoCaptionRect(x100, p->CaptionIchi, p->CaptionFuchiFlg));
    }
}

// The frame's outer size around the largest cell (max) or the smallest cell allowed at dpi and the
// current zoom.
QSize CalcPhotoLimitSize(TPhoto* p, bool max, int dpi)
{
    const cgeo::PhotoPx x = pixelsOf(p, dpi);
    return cgeo::photoLimitSize(x, p->CaptionIchi, cgeo::photoCellLimit(max, ruleRatio(p), hasImage(p), dpi, zoom()));
}

namespace {

// The resize rules with the frame's pixels at dpi of the zoom atZoom.
void photoResizeAt(TPhoto* p, int s, bool height, bool keepRatio, int dpi, int atZoom)
{
    // At the page's zoom the usual minimum is used. At any other zoom it is worked out for screen
    // ppi at atZoom.
    const double lower = atZoom == zoom() ? GetMinImageMiri() : cgeo::minImageMiri(screenPpi(), atZoom);
    // A ratio of 0 takes the picture's. That ratio is itself 0 when no picture is loaded.
    if (p->KomaRatio == 0)
        p->KomaRatio = GetPhotoImageRatio(p);
    const double q = ruleRatio(p);
    const bool img = hasImage(p);
    const QSize maxCell = cgeo::photoCellLimit(true, q, img, dpi, atZoom);
    const QSizeF upper(PixelsToMm(maxCell.width(), dpi), PixelsToMm(maxCell.height(), dpi));
    // The picture's ratio is kept when a picture is loaded, unless trimming mode is on and
    // keepRatio was not asked for.
    const bool applyRatio = img && (!ds().PhotoTrimMode || keepRatio);
    const cgeo::PhotoResize r =
        cgeo::photoResize(p->params(), pixelsOf(p, dpi, atZoom), dpi, s, height, applyRatio, q, lower, upper);
    p->KomaWidthMiri = r.komaWidthMiri;
    p->KomaHeightMiri = r.komaHeightMiri;
}

// Whether the cell already has the shape of a photo of ratio q (height / width) to the hundredth of
// a millimetre its sides are kept in.
bool cellHasRatio(const TPhoto* p, double q)
{
    // A ratio of 0, a negative ratio or NaN, or a side of 0 or below, never matches.
    if (!(q > 0) || !(p->KomaWidthMiri > 0) || !(p->KomaHeightMiri > 0))
        return false;
    // Each side is tested against the other in both directions, at hundredths of a millimetre.
    // Example: q = 0.75 with a 120 mm width gives 90, so a 90 mm height matches.
    return cgeo::roundMm2(p->KomaWidthMiri * q) == cgeo::roundMm2(p->KomaHeightMiri) ||
           cgeo::roundMm2(p->KomaHeightMiri / q) == cgeo::roundMm2(p->KomaWidthMiri);
}

} // namespace

QSize CalcPhotoResize(TPhoto* p, int s, bool height, bool keepRatio, int dpi)
{
    // Changes the frame's cell millimetres as it goes, then returns the new pixel size at the
    // current zoom.
    photoResizeAt(p, s, height, keepRatio, dpi, zoom());
    return CalcPhotoSize(p, dpi);
}

QRect PhotoResizeRect(TPhoto* p, int handle, TRectI old, int dx, int dy, int dpi)
{
    // Handle 2 moves the right edge, 6 the left, 4 the bottom and 8 the top. Example: W = 200,
    // handle 6 and dx = 30 give s = 170.
    const int W = old.right - old.left, H = old.bottom - old.top;
    const bool horizontal = handle == 2 || handle == 6;
    const bool leading = handle == 6 || handle == 8;
    const int start = horizontal ? W : H;
    int s = horizontal ? (handle == 2 ? W + dx : W - dx) : (handle == 4 ? H + dy : H - dy);
    // Only the leading (left or top) handles clamp s between the smallest and largest frame sizes,
    // and the largest is never taken below the smallest.
    if (leading) {
        const QSize mn = CalcPhotoLimitSize(p, false, dpi), mx = CalcPhotoLimitSize(p, true, dpi);
        const int lo = horizontal ? mn.width() : mn.height();
        s = std::clamp(s, lo, std::max(lo, horizontal ? mx.width() : mx.height()));
    }
    TMlKomaBaseWW* cell = photoCell(p);
    TImageWW* img = cell ? cell->KomaImage.data() : nullptr;
    const bool trimming = ds().PhotoTrimMode && img && img->hImage;
    // In trimming mode the cell never reaches past the picture: at least one pixel of the picture
    // lies beyond the cell's edge on the side that moves.
    int limit = INT_MAX;
    int picStart = 0;  // the picture's left (top) in its cell when the drag began
    if (trimming) {
        const cgeo::PhotoPx x = pixelsOf(p, dpi);
        const QSize outer = cgeo::photoSize(x, p->CaptionIchi);
        if (leading) {
            // The picture has moved along with every step so far; the frame's own travel tells by how much.
            picStart = horizontal ? img->x() + p->x() - old.left : img->y() + p->y() - old.top;
            // Example: start 200 and a picture 15 px past the cell's left (picStart -15) give a
            // limit of 214. With picStart 0 or above, the limit stays at 200.
            limit = start + std::max(0, -1 - picStart);
        } else {
            const int around = horizontal ? outer.width() - x.KW : outer.height() - x.KH;  // borders, side caption
            // Example: a picture at x 1 that is 300 px wide, with 20 px of borders, gives a limit
            // of 320.
            limit = (horizontal ? img->x() + img->width() : img->y() + img->height()) + around - 1;
        }
        s = std::min(s, limit);
    }
    // The side being dragged is passed as the size to meet. No ratio is forced, except that a
    // loaded picture keeps its ratio while trimming mode is off.
    QSize ns = CalcPhotoResize(p, s, !horizontal, false, dpi);
    if (trimming) {
        // The millimetre round trip may come out a pixel larger than asked for.
        const int over = (horizontal ? ns.width() : ns.height()) - limit;
        // Example: limit 320 and a result 321 px wide give over = 1, so the size is worked out
        // again from s - 1.
        if (over > 0)
            ns = CalcPhotoResize(p, s - over, !horizontal, false, dpi);
    }
    PhotoKomaRatioUpdate(p);

    const cgeo::PhotoPx x = pixelsOf(p, dpi);
    if (cell) {
        placePart(cell, cgeo::photoKomaRect(x, p->CaptionIchi), dpi);
        // The cell's picture is refreshed only when it has no loaded image, so a trimmed picture
        // keeps its place.
        if (!img || !img->hImage)
            cellPictureRefresh(cell);
    }
    if (TMlKomaBaseWW* cap = p->CaptionFlg ? photoCaption(p) : nullptr)
        placePart(cap, cgeo::photoCaptionRect(x, p->CaptionIchi, p->CaptionFuchiFlg), dpi);
    if (trimming && leading) {
        // The frame's left (top) edge moved by the change of size; the picture moves the other way
        // inside its cell and stays where it is on the page.
        const int at = picStart + (horizontal ? ns.width() : ns.height()) - start;
        ctlSetBounds(img, QRect(horizontal ? QPoint(at, img->y()) : QPoint(img->x(), at), img->size()));
        CtlMiriUpdate(img, dpi);
    }
    // The edge opposite the handle stays put, and the frame stays centred on the other axis.
    // Example: old.right 500 and a new width of 210 give a left of 290.
    if (horizontal)
        return QRect(leading ? old.right - ns.width() : old.left, old.top + (H - ns.height()) / 2, ns.width(), ns.height());
    return QRect(old.left + (W - ns.width()) / 2, leading ? old.bottom - ns.height() : old.top, ns.width(), ns.height());
}

void FitPhotoToImage(TPhoto* p, int dpi)
{
    if (!p)
        return;
    const double q0 = p->KomaRatio;
    const QRect g = p->geometry();
    // A cell as tall as it is wide, or taller, keeps its height and its horizontal centre. A wider
    // cell keeps its width and its vertical centre.
    const bool byHeight = q0 >= 1;
    const int centre = byHeight ? g.x() + g.width() / 2 : g.y() + g.height() / 2;
    // With no picture the ratio is 0, and KomaRatio is then left as it was.
    const double q = GetPhotoImageRatio(p);
    const bool fitted = cellHasRatio(p, q);
    if (q > 0)
        p->KomaRatio = q;
    // A cell that has the photo's shape keeps its millimetres (a quarter turn has swapped them).
    // Otherwise the kept side is taken in whole pixels of 100 %, whatever zoom the page is shown at:
    // the frame fitted at any zoom is the frame fitted at 100 %.
    if (!fitted) {
        const int ppi = screenPpi();
        const QSize computed = cgeo::photoSize(pixelsOf(p, ppi, 100), p->CaptionIchi);
        // The frame's kept side at 100 % is fed back as the size to keep, with keepRatio set, so
        // with a picture loaded the other side follows the picture's ratio.
        photoResizeAt(p, byHeight ? computed.height() : computed.width(), byHeight, true, ppi, 100);
    }
    PhotoKomaRatioUpdate(p);
    LayoutPhoto(p, dpi, true, true);
    QRect ng = p->geometry();
    if (byHeight)
        ng.moveLeft(centre - ng.width() / 2);
    else
        ng.moveTop(centre - ng.height() / 2);
    p->setGeometry(ng);
    CtlSelect(p);
    OyaHandleColorSet(p, 0);
    // Clears any trimming offsets, so the picture fills the refitted cell again.
    if (TMlKomaBaseWW* cell = photoCell(p); cell && cell->KomaImage) {
        TrimResetCell(cell);
        // The picture fitted again keeps the millimetres of its place at 100 %.
        partMiriOf100(cell, cgeo::photoKomaRect(pixelsOf(p, screenPpi(), 100), p->CaptionIchi));
    }
    CtlMiriUpdate(p, dpi);
    frameHints(p);
    DocModifiedSet();
}

// Turns and mirrors the picture, reshapes the cell for quarter turns and lays the frame out again
// on its old centre. The document is marked changed even when no picture is loaded.
void RotatePhotoImage(TPhoto* p, int angle, bool mirrorX, bool mirrorY)
{
    if (!p)
        return;
    const QRect g = p->geometry();
    const QPoint centre(g.x() + g.width() / 2, g.y() + g.height() / 2);
    TMlKomaBaseWW* cell = photoCell(p);
    TImageWW* img = cell ? cell->KomaImage.data() : nullptr;
    if (img && img->hImage) {
        ImageCtlRotate(img, angle, mirrorX, mirrorY);
        CtlDeselect(img);
        const int dpi = designDpi();
        // A quarter turn swaps the cell's sides as they are: the turned photo has the swapped shape.
        if (angle == 9000 || angle == 27000 || angle == -9000 || angle == -27000) {
            std::swap(p->KomaWidthMiri, p->KomaHeightMiri);
            PhotoKomaRatioUpdate(p);
        }
        LayoutPhoto(p, dpi, true, false);
        QRect ng = p->geometry();
        ng.moveTo(centre.x() - ng.width() / 2, centre.y() - ng.height() / 2);
        p->setGeometry(ng);
        CtlMiriUpdate(p, dpi);
        frameHints(p);
    }
    DocModifiedSet();
}

// Tries the files from pos on and returns the index after the last one it consumed. A check result
// of 9 stops the search, and other non-zero results skip the file. A file that loads fits the
// frame and ends the search, an unreadable file moves on to the next, and any other load result
// stops. Example: with three files where the first is unreadable and the second loads, it returns
// 2.
int LoadPhotoImage(TPhoto* p, const QStringList& files, int pos)
{
    TMlKomaBaseWW* cell = p ? photoCell(p) : nullptr;
    if (!cell || !cell->KomaImage)
        return pos;
    while (pos < files.size()) {
        QString name;
        const int check = CheckImageFileDrive(files, pos, &name);
        ++pos;
        if (check == 9)
            break;
        if (check != 0)
            continue;
        const int r = ImageFileLoadToCtl(cell, cell->KomaImage, name, false);
        if (r == ImageLoaded) {
            CtlSelect(p);
            FitPhotoToImage(p, designDpi());
            CtlHintUpdate(cell->KomaImage);
            break;
        }
        if (r == ImageNotReadable)
            continue;
        break;
    }
    return pos;
}

void PhotoImageClear(TPhoto* p)
{
    if (TMlKomaBaseWW* cell = p ? photoCell(p) : nullptr; cell && cell->KomaImage)
        ImageCtlRelease(cell->KomaImage);
}

// Returns 0 for a null frame, a missing cell or a missing picture.
uint32_t GetPhotoImageHandle(TPhoto* p)
{
    TMlKomaBaseWW* cell = p ? photoCell(p) : nullptr;
    return cell && cell->KomaImage ? cell->KomaImage->hImage : 0;
}

// Height over width, or 0 with no picture loaded.
double GetPhotoImageRatio(TPhoto* p)
{
    TMlKomaBaseWW* cell = p ? photoCell(p) : nullptr;
    if (!cell || !cell->KomaImage || !cell->KomaImage->hImage)
        return 0;
    // The photo's own sides (turned as shown), not those of its display copy, whose sides are
    // rounded to whole pixels of a reduced or enlarged size.
    const TImageWW* img = cell->KomaImage;
    // Only right-angle turns use the stored sides. Example: 4000 × 3000 turned 9000 swaps them to
    // give 4000 / 3000 ≈ 1.333. Negative turns such as -9000 also count as quarter turns here.
    if (img->PhotoWidth > 0 && img->PhotoHeight > 0 && img->Rotate % 9000 == 0) {
        const bool quarter = (img->Rotate / 9000) % 2 != 0;
        const double w = quarter ? img->PhotoHeight : img->PhotoWidth;
        const double h = quarter ? img->PhotoWidth : img->PhotoHeight;
        return h / w;
    }
    return PictureAspect(img);
}

// Depth-first search for the first descendant whose CtlNo is kind. The search goes down only into
// widgets numbered 301 to 399, and children without design properties are neither matched nor
// entered.
QObject* FindPhotoCtl(TPhoto* p, int kind)
{
    std::function<QObject*(QObject*)> walk = [&](QObject* root) -> QObject* {
        for (QObject* c : designChildren(root)) {
            const DesignProps* d = designProps(c);
            if (!d)
                continue;
            if (d->CtlNo == kind)
                return c;
            if (c->isWidgetType() && d->CtlNo >= 301 && d->CtlNo <= 399)
                if (QObject* r = walk(c))
                    return r;
        }
        return nullptr;
    };
    return p ? walk(p) : nullptr;
}

void PhotoKomaRatioUpdate(TPhoto* p)
{
    // KomaRatio is height over width, or 0 when either side is 0.
    if (p)
        p->KomaRatio = p->KomaWidthMiri != 0 && p->KomaHeightMiri != 0 ? p->KomaHeightMiri / p->KomaWidthMiri : 0;
}

// Gives the picture's exact ratio when the cell already has that shape, so the ratio of the
// rounded millimetres is not used. Otherwise it uses the cell's own sides.
double PhotoCellRatio(TPhoto* p)
{
    if (!p)
        return 0;
    const double q = GetPhotoImageRatio(p);
    if (cellHasRatio(p, q))
        return q;
    return p->KomaWidthMiri > 0 && p->KomaHeightMiri > 0 ? p->KomaHeightMiri / p->KomaWidthMiri : 0;
}

void PhotoKomasShow(TPhoto* p, bool visible)
{
    // Only direct children are shown or hidden, which are the cell and the caption.
    for (QObject* o : p ? p->children() : QObjectList())
        if (auto* b = qobject_cast<TMlKomaBaseWW*>(o))
            b->setVisible(visible);
}

void TrimResetCell(TMlKomaBaseWW* cell)
{
    if (!cell)
        return;
    // Zeroing the offsets and the remembered sizes before redisplay puts the picture back at the
    // cell's top-left.
    cell->ImgLeft = cell->ImgTop = 0;
    cell->OldImgWidth = cell->OldImgHeight = cell->OldWidth = cell->OldHeight = 0;
    ImageCtlRedisplay(cell);
}

// Searches the tree. A focused photo is refitted and not searched further, while every other
// widget is searched inside.
void TrimResetAll(QObject* parent)
{
    if (!parent)
        return;
    for (QObject* c : designChildren(parent)) {
        if (!c->isWidgetType())
            continue;
        auto* p = qobject_cast<TPhoto*>(c);
        if (p && p->GetFocusFlg) {
            FitPhotoToImage(p, designDpi());
            CtlSelect(p);
            OyaHandleColorSet(p, 0);
            if (TMlKomaBaseWW* cell = photoCell(p))
                TrimResetCell(cell);
        } else {
            TrimResetAll(c);
        }
    }
}

// ---------------------------------------------------------------- setters

void PhotoKomaSizeMiriSet(QObject* root, double w, double h)
{
    // A size of 0 leaves that side as it is, and other values are rounded to hundredths of a
    // millimetre.
    forEachPhoto(root, [&](TPhoto* p) {
        if (w != 0)
            p->KomaWidthMiri = cgeo::roundMm2(w);
        if (h != 0)
            p->KomaHeightMiri = cgeo::roundMm2(h);
        PhotoKomaRatioUpdate(p);
        p->ChangeFlg = true;
        photoChanged(p, true, true);
    });
}

void PhotoFuchiFlgSet(QObject* root, bool on)
{
    forEachPhoto(root, [&](TPhoto* p) {
        if (p->FuchiFlg == on)
            return;
        p->FuchiFlg = on;
        // The caption's border always follows the frame's border.
        p->CaptionFuchiFlg = on;
        photoChanged(p, false, false);
    });
}

void PhotoFuchiMiriSet(QObject* root, double mm)
{
    forEachPhoto(root, [&](TPhoto* p) {
        // A negative width leaves the borders as they are, but the frame is still laid out again
        // and marked changed.
        if (mm >= 0)
            p->FuchiTopMiri = p->FuchiBottomMiri = p->FuchiRightMiri = p->FuchiLeftMiri = mm;
        photoChanged(p, false, false);
    });
}

void PhotoFuchiColorSet(QObject* root, TColor c)
{
    // The frame is only repainted because its size does not change.
    forEachPhoto(root, [&](TPhoto* p) {
        p->FuchiColor = c;
        p->setColor(c);
        p->update();
        DocModifiedSet();
    });
}

void PhotoCaptionFlgSet(QObject* root, bool on)
{
    forEachPhoto(root, [&](TPhoto* p) {
        if (p->CaptionFlg == on)
            return;
        // The flag is set before AddPhotoCaption, which adds nothing while the flag is off.
        p->CaptionFlg = on;
        if (on)
            AddPhotoCaption(p, designDpi());
        else
            PhotoCaptionFree(p);
        photoChanged(p, false, false);
    });
}

void PhotoCaptionIchiSet(QObject* root, int ichi)
{
    forEachPhoto(root, [&](TPhoto* p) {
        if (p->CaptionIchi == ichi)
            return;
        // Values 1 and 3 put the caption beside the cell, and any other value puts it above or
        // below.
        p->CaptionIchi = ichi;
        photoChanged(p, false, false);
    });
}

void PhotoCaptionMiriSet(QObject* root, double mm)
{
    forEachPhoto(root, [&](TPhoto* p) {
        if (p->CaptionMiri == mm)
            return;
        p->CaptionMiri = mm;
        photoChanged(p, false, false);
    });
}

void PhotoCaptionColorSet(QObject* root, TColor c)
{
    forEachPhoto(root, [&](TPhoto* p) {
        p->CaptionColor = c;
        // The stored colour changes even when there is no caption part to repaint.
        if (TMlKomaBaseWW* cap = photoCaption(p)) {
            cap->Color = cap->KomaBackColor = c;
            cap->update();
        }
        DocModifiedSet();
    });
}
