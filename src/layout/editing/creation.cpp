/*
 * Creates picture, panel and line elements below a parent widget at a drop point, each one
 * starting movable, printable and with the caller's mouse handler, and each becoming the current
 * element. Picture and panel creators run commonSetup first and finish last; the line creator sets
 * its kind code, container and flags itself, then also ends in finish. Default sizes are 200
 * pixels scaled by the design zoom, and finish applies the bounds, records them in OldRect and
 * attaches the move and size handles.
 */
#include "layout/editing/creation.h"

#include "common/settings.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

// A zero or negative design zoom counts as 100 percent.
int zoomPercent() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }
// Scales a length at 100 percent to the current zoom, e.g. 200 at a zoom of 150 gives 300.
int scaled(int n) { return vcl::roundInt(n * zoomPercent() / 100.0); }

// Steps shared by every creator: kind, name, flags, handlers.
void commonSetup(QObject* el, DesignProps* d, QWidget* parent, int kind, const ElementHandlers& h)
{
    // NewElementPlace runs first; the flags after it reset every new element to FM_NO and PM_NO
    // zero, non-template, with both TateVisible and YokoVisible set.
    NewElementPlace(el, d, parent, kind);
    d->FM_NO = 0;
    d->PM_NO = 0;
    d->CanMoveFlg = true;
    d->Template = false;
    d->PrintFlg = true;
    d->TateVisible = true;
    d->YokoVisible = true;
    d->Mouse = h.mouse;
    // Only widget elements get the drag handler; windowless ones keep just the mouse handler.
    if (el->isWidgetType())
        d->Drag = h.drag;
}

void finish(QObject* el, DesignProps* d, const QRect& bounds, const ElementHandlers& h, int handleColour)
{
    ctlSetBounds(el, bounds);
    ctlSetVisible(el, true);
    // OldRect holds the bounds as read back after ctlSetBounds, not the requested rectangle.
    d->OldRect = TRectI::of(ctlBounds(el));
    CtlMiriUpdate(el, DesignDpi());
    // A picture inside a container gets the container's mouse handler on its move handles,
    // matching the handlers copied in ImageCtlNew.
    MoveHandleEventsSet(el, d->MlImageOya && qobject_cast<TImageWW*>(el) ? designProps(d->MlImageOya)->Mouse : h.mouse);
    SizeHandlesColorSet(handleColour);
    CtlHintUpdate(el);
}

} // namespace

TImageWW* ImageCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    // A null parent creates nothing and returns null, but only after InstallDesignEnv has run.
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    auto* img = new TImageWW(parent);
    commonSetup(img, img, parent, 1, h);
    img->setToolTipDuration(-1);
    img->hImage = 0;
    img->Transparent = false;
    img->Rotate = 0;
    img->TurnX = img->TurnY = false;
    img->clearPicture();
    if (img->MlImageOya) {
        // A picture inside a container acts on the container when pressed.
        if (const DesignProps* cd = designProps(img->MlImageOya)) {
            img->Mouse = cd->Mouse;
            img->Drag = cd->Drag;
        }
    }
    ds().CurrentCtl = img;
    QRect bounds;
    auto* cell = qobject_cast<TMlKomaBaseWW*>(parent);
    bool laidOut = false;
    // Cell kinds 131 and 210 take the first picture placed in them as their KomaImage, and a 131
    // cell also hands it to its enclosing cell; laidOut is true only when this picture became the
    // cell's KomaImage.
    if (img->MlImageOya && cell) {
        if (cell->CtlNo == 131 && !cell->KomaImage) {
            cell->KomaImage = img;
            if (auto* outer = qobject_cast<TMlKomaBaseWW*>(cell->parentWidget()))
                outer->KomaImage = img;
        } else if (cell->CtlNo == 210 && !cell->KomaImage) {
            cell->KomaImage = img;
        }
        laidOut = cell->KomaImage == img;
    }
    // A contained picture that was not laid out takes the drop point and the parent's size; a free
    // picture sits at (x, y) unadjusted at 200 by 200 scaled; a laid-out one fills the parent less
    // a one-pixel margin, never below 1 by 1.
    if (img->MlImageOya && !laidOut)
        bounds = QRect(DropPointGet(x, y), parent->size());
    else if (!img->MlImageOya)
        bounds = QRect(x, y, scaled(200), scaled(200));
    else
        bounds = QRect(1, 1, std::max(1, parent->width() - 2), std::max(1, parent->height() - 2));
    finish(img, img, bounds, h, 2);
    // The cell is redisplayed only after the picture's bounds, handles and hint are set.
    if (laidOut)
        ImageCtlRedisplay(cell);
    return img;
}

TPaintBoxWW* PanelCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    auto* p = new TPaintBoxWW(parent);
    commonSetup(p, p, parent, 6, h);
    // Fill, pen and brush all take the one panel colour from the settings.
    const TColor c = ReadPanelColor();
    p->Color = c;
    p->style().penColor = c;
    p->style().brushColor = c;
    ds().CurrentCtl = p;
    finish(p, p, QRect(DropPointGet(x, y), QSize(scaled(200), scaled(200))), h, 0);
    return p;
}

TLineNW* LineCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h, int direction, const QObject* dragSource)
{
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    // Only a drag from BBtnLineTate forces a vertical line; direction 1 otherwise gives a
    // horizontal one, and any other direction a vertical one.
    const bool tate = dragSource && dragSource->objectName() == QLatin1String("BBtnLineTate");
    const bool yoko = direction == 1 && !tate;
    auto* line = new TLineNW(parent);
    DesignProps* d = line;
    QWidget* container = nullptr;
    // kindCodeInParent is given 4 for horizontal or 5 for vertical; when it reports a container,
    // the line belongs to it and takes the parent's KomaNo.
    d->CtlNo = kindCodeInParent(parent, yoko ? 4 : 5, &container);
    if (container) {
        d->MlImageOya = container;
        if (const DesignProps* pp = designProps(parent))
            d->KomaNo = pp->KomaNo;
    }
    line->Yoko = yoko;
    line->LineColor = ReadLineLineColor();
    line->LineWidth = ReadLineLineWidth();
    line->PenStyle = 0;
    line->Transparent = true;
    // The same defaults commonSetup gives, set directly here; a line gets no drag handler.
    d->FM_NO = d->PM_NO = 0;
    d->CanMoveFlg = true;
    d->Template = false;
    d->PrintFlg = d->TateVisible = d->YokoVisible = true;
    d->Mouse = h.mouse;
    ds().CurrentCtl = line;
    const int dpi = DesignDpi() > 0 ? DesignDpi() : 96;
    // Thickness is the line width scaled by dpi/144 plus two, e.g. width 3 at 96 dpi gives 2 + 2 =
    // 4; a result of zero or less gives 3.
    const int t = vcl::mulDiv(dpi, line->LineWidth, 144);
    const int thick = t <= 0 ? 3 : t + 2;
    const QPoint p = DropPointGet(x, y);
    // A horizontal line starts one pixel above the drop point, a vertical one one pixel to its
    // left; the length is 200 scaled.
    const QRect bounds = yoko ? QRect(p.x(), p.y() - 1, scaled(200), thick) : QRect(p.x() - 1, p.y(), thick, scaled(200));
    line->setGeometry(bounds);
    // The name follows the bounds for a line.
    line->setObjectName(CtlNameNew(QStringLiteral("CT")));
    finish(line, line, bounds, h, 0);
    line->update();
    return line;
}
