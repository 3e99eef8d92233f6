/*
 * Keeps the design area's selection state: which elements are selected, the current element, and
 * the move, resize and shadow widgets shown for them. The selection flags live in each element's
 * DesignProps (GetFocusFlg, MoveFlg, ResizeFlg) and in the shared designState (CurrentCtl,
 * MultiSelectFlag, SelectMode, PhotoTrimMode). Walks over designChildren set or clear those flags,
 * and the query functions read them back. The eight resize handles are shared by every element.
 * HandlesCreate makes them, CtlStatusShow places them around one element, and ResizeHandlesForKind
 * shows just those that element's kind uses.
 */
#include "layout/page/selection.h"

#include <QPointer>

#include "design/elementdepth.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

bool isElement(const QObject* o) { return designProps(o) != nullptr; }

int kindOf(const QObject* o) { return ctlNoOf(o); }

// The element's rectangle for the position texts: in paper pixels on the design base, else in its
// parent's pixels.
QRect positionRect(const QObject* el)
{
    // On the design base the position is taken from the paper panel's corner, so the texts give
    // paper coordinates rather than base coordinates.
    QRect r = ctlBounds(el);
    if (ds().DesignCtl && ctlParentWidget(el) == ds().DesignCtl && ds().PaperPanel)
        r.moveTopLeft(ctlMapTo(el, ds().PaperPanel));
    return r;
}

int lineWidthOf(const QObject* el)
{
    // Only lines report a width; every other element passes 0.
    if (auto* l = qobject_cast<const TLineNW*>(el))
        return l->LineWidth;
    return 0;
}

QString format0(const QObject* el)
{
    // Mode 0 of CtlPosSizeText is the hint text; CtlSizeStatusText asks for mode 5.
    return CtlPosSizeText(0, positionRect(el), kindOf(el), lineWidthOf(el), DesignDpi());
}

// A move handle stands on the handle layer of the design area's backdrop.
void putOnBackdrop(THandleWOya* h)
{
    // setBackdrop runs only when the handle stands on another backdrop, so repeated selections
    // leave a placed handle alone.
    if (ds().PaperBase && h->backdrop() != ds().PaperBase)
        h->setBackdrop(ds().PaperBase);
}

void raiseHandle(THandleWOya* h)
{
    h->show();
    h->raise();
}

} // namespace

void InstallDesignEnv()
{
    DesignEnv& e = designEnv();
    // A set dpi callback marks the environment as installed, so later calls, UseDesignArea's
    // included, keep the callbacks already there.
    if (e.dpi)
        return;
    // Until both the screen ppi and the zoom are positive, the resolution falls back to 96.
    e.dpi = [] { return designState().ScreenPpi > 0 && designState().DesignZoom > 0 ? DesignDpi() : 96; };
    e.docModified = [] { DocModifiedSet(); };
    e.zoom = [] { return designState().DesignZoom > 0 ? designState().DesignZoom : 100; };
    e.handleHost = []() -> QWidget* { return designState().PaperBase.data(); };
    e.hint = [](QObject* element) { CtlHintUpdate(element); };
}

void UseDesignArea(QWidget* backdrop, QWidget* paper, QWidget* base)
{
    DesignState& ds = designState();
    ds.PaperBase = backdrop;
    ds.PaperPanel = paper;
    ds.DesignCtl = base;
    // Each new design area starts at 96 ppi and 100 %, whatever zoom the previous one had.
    ds.ScreenPpi = 96;
    ds.DesignZoom = 100;
    InstallDesignEnv();
}

// ---------------------------------------------------------------- hints

QString CtlHintUpdateOne(QObject* picture)
{
    auto* img = qobject_cast<TImageWW*>(picture);
    if (!img)
        return QString();
    // A picture in a cell reports the position of its container, so its hint tells where the frame
    // stands rather than the picture inside it.
    const QObject* posOf = isCellPictureKind(img->CtlNo) && img->MlImageOya ? static_cast<QObject*>(img->MlImageOya.data()) : img;
    // The hint is the file name, '|', then the position text; other elements get the same layout
    // with nothing before the bar.
    return img->FileName + QLatin1Char('|') + format0(posOf);
}

QString CtlSizeStatusText(const QObject* el)
{
    const QRect b = ctlBounds(el);
    QSizeF shown, stored;
    // A container whose containerSize step exists and answers gets the size text of its shown
    // size. Otherwise, or if the step returns false, it gets the mode 5 position-and-size text.
    if (isContainerKind(kindOf(el)) && relayoutSteps().containerSize && relayoutSteps().containerSize(el, &shown, &stored))
        return CtlSizeText(b.size(), shown);
    return CtlPosSizeText(5, b, kindOf(el), lineWidthOf(el), DesignDpi());
}

void CtlHintUpdate(QObject* element)
{
    if (!isElement(element))
        return;
    const QString hint = qobject_cast<TImageWW*>(element) ? CtlHintUpdateOne(element) : QLatin1Char('|') + format0(element);
    ctlSetHint(element, hint);
}

// ---------------------------------------------------------------- selection

void CtlSelect(QObject* element)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    const QRect b = ctlBounds(element);
    const QPoint p = ds().PaperBase ? ctlMapTo(element, ds().PaperBase) : b.topLeft();
    const int k = kindOf(element);
    int x = p.x(), y = p.y();
    // Lines get their 8-pixel move handle centred over the middle of the line. For a horizontal
    // line at y 100 and 2 pixels thick, y is 100 - (8 - 2) / 2 = 97. Every other kind gets the
    // handle at its top-left corner.
    if (isHorizontalLineKind(k)) {
        x = p.x() + (b.width() - 8) / 2;
        y = b.height() > 8 ? p.y() + (b.height() - 8) / 2 : p.y() - (8 - b.height()) / 2;
    } else if (isVerticalLineKind(k)) {
        x = b.width() > 8 ? p.x() + (b.width() - 8) / 2 : p.x() - (8 - b.width()) / 2;
        y = p.y() + (b.height() - 8) / 2;
    }
    THandleWOya* h = d->moveHandle();
    putOnBackdrop(h);
    h->setGeometry(x, y, 8, 8);
    // Selected, movable and changed, but not resizing; CtlHighlightRefresh then decides whether
    // the move handle shows.
    d->MoveFlg = true;
    d->ChangeFlg = true;
    d->ResizeFlg = false;
    d->GetFocusFlg = true;
    if (d->Shadow)
        ShadowCtlPlace(element);
    CtlHighlightRefresh(element);
}

void CtlHighlightRefresh(QObject* element)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    const bool current = ds().CurrentCtl == element;
    if (qobject_cast<TControlWW*>(element)) {
        int code = 0;
        switch (ds().SelectMode) {
        // The handle colour code follows the select mode. Mode 0 gives 1 only for a kind-300
        // container in photo trim mode, mode 1 gives 3, mode 2 gives 2, and any other mode gives
        // 0.
        case 0: code = ds().PhotoTrimMode && kindOf(element) == 300 ? 1 : 0; break;
        case 1: code = 3; break;
        case 2: code = 2; break;
        default: break;
        }
        OyaHandleColorSet(element, code);
        // The current element shows no move handle. Other containers get theirs shown and raised,
        // except in photo trim mode.
        if (current) {
            if (d->OyaHandle)
                d->OyaHandle->hide();
        } else if (!ds().PhotoTrimMode) {
            raiseHandle(d->moveHandle());
        }
    } else if (current) {
        if (d->OyaHandle)
            d->OyaHandle->hide();
    } else {
        raiseHandle(d->moveHandle());
    }
    ShadowCtlShow(element);
}

void CtlSelectOnly(QObject* element)
{
    // Everything on the base is deselected first, so exactly this element ends selected, with its
    // resize handles placed.
    CtlsDeselectAll(ds().DesignCtl);
    ds().MultiSelectFlag = false;
    CtlSelect(element);
    CtlStatusShow(element);
}

void SelectedCtlsRefresh(QObject* container)
{
    // An immovable child is skipped with everything below it. Only movable widgets are descended
    // into.
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d || !d->CanMoveFlg)
            continue;
        if (d->GetFocusFlg)
            CtlSelect(c);
        if (c->isWidgetType())
            SelectedCtlsRefresh(c);
    }
}

namespace {
bool selectableKind(int k, bool windowed)
{
    // Kinds 1..7, 151..199 and 251..299 are always selectable. Widgets may also be containers 100,
    // 200 or 300, or kinds 351..399. Non-widgets may also be any kind from 321 up. So a kind-110
    // widget is never selected, nor is a kind-100 non-widget.
    if ((k >= 1 && k <= 7) || (k >= 151 && k <= 199) || (k >= 251 && k <= 299))
        return true;
    if (windowed)
        return k == 100 || k == 200 || k == 300 || (k >= 351 && k <= 399);
    return k >= 321;
}
} // namespace

namespace {
void selectAllBelow(QObject* container, bool recurse, int& counter)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        const int k = d->CtlNo;
        if (d->CanMoveFlg && selectableKind(k, c->isWidgetType())) {
            CtlSelect(c);
            // The counter carries across calls, so the second element selected in all of them sets
            // MultiSelectFlag. A counter passed in above 0 sets it on the first.
            if (++counter > 1)
                ds().MultiSelectFlag = true;
        }
        // The walk stops at containers, so their cells are not selected. It goes on through every
        // other widget, selectable or not.
        if (recurse && c->isWidgetType() && !isContainerKind(k))
            selectAllBelow(c, recurse, counter);
    }
}

void deselectAllBelow(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        if (isElement(c))
            CtlDeselect(c);
        // Unlike selecting, deselecting also goes into containers, so no cell stays selected.
        if (c->isWidgetType())
            deselectAllBelow(c);
    }
}
} // namespace

void CtlsSelectAll(QObject* container, bool recurse, int& counter)
{
    // The whole walk runs while one THandleLayer::Batch is alive.
    THandleLayer::Batch handles;
    selectAllBelow(container, recurse, counter);
}

void ContainersSelectAll()
{
    THandleLayer::Batch handles;
    int n = 0;
    // Only the base's own containers are selected. The first becomes current when none is, and the
    // second sets MultiSelectFlag.
    for (QObject* c : designChildren(ds().DesignCtl)) {
        DesignProps* d = designProps(c);
        if (!d || !d->CanMoveFlg || !isContainerKind(d->CtlNo))
            continue;
        if (!ds().CurrentCtl)
            ds().CurrentCtl = c;
        CtlSelect(c);
        if (n++ >= 1)
            ds().MultiSelectFlag = true;
    }
}

void CtlDeselect(QObject* element)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    // Only the move handle is hidden here. The shared resize handles stay until HandlesHide.
    d->GetFocusFlg = false;
    d->ResizeFlg = false;
    d->MoveFlg = false;
    if (d->OyaHandle)
        d->OyaHandle->hide();
}

void CtlsDeselectAll(QObject* container)
{
    THandleLayer::Batch handles;
    deselectAllBelow(container);
}

void SelectionClear()
{
    CtlsDeselectAll(ds().DesignCtl);
    ds().CurrentCtl = nullptr;
    ds().MultiSelectFlag = false;
    HandlesHide();
}

void CtlFrameHide(QObject* element)
{
    if (DesignProps* d = designProps(element); d && d->OyaHandle)
        d->OyaHandle->hide();
}

void CtlFrameHideOthers(QObject* element)
{
    // Acts on the element itself: it is deselected, a container's handle colour is reset to 0, and
    // every resize handle is hidden.
    CtlDeselect(element);
    if (qobject_cast<TControlWW*>(element))
        OyaHandleColorSet(element, 0);
    HandlesHide();
}

void CurrentCtlRefresh(QObject* container)
{
    // Keeps an existing current element. Otherwise the first selected element found depth-first
    // becomes current, which may be null.
    if (ds().CurrentCtl || !container)
        return;
    std::function<QObject*(QObject*, int)> find = [&](QObject* root, int depth) -> QObject* {
        if (depth > kMaxElementDepth)
            return nullptr;
        for (QObject* c : designChildren(root)) {
            if (DesignProps* d = designProps(c); d && d->GetFocusFlg)
                return c;
            // The search descends only into widgets that are elements, at most kMaxElementDepth
            // levels deep counted from 1.
            if (c->isWidgetType() && isElement(c))
                if (QObject* f = find(c, depth + 1))
                    return f;
        }
        return nullptr;
    };
    ds().CurrentCtl = find(container, 1);
}

// ---------------------------------------------------------------- container cells

namespace {
// Fixed parts of a container; editableKind refuses them, and mode 1 deselects them.
bool isFixedPartKind(int k) { return k == 110 || k == 120 || k == 130 || k == 131 || k == 210 || k == 310 || k == 320; }

void deselectPart(QObject* part)
{
    const bool current = ds().CurrentCtl == part;
    CtlDeselect(part);
    // A part that was current also takes down the resize handles and leaves no current element.
    if (current) {
        CtlFrameHideOthers(part);
        ds().CurrentCtl = nullptr;
        HandlesHide();
    }
}
} // namespace

void FrameCtlsDeselectOthers(QObject* kept, QObject* container)
{
    for (QObject* c : designChildren(container)) {
        if (!isElement(c))
            continue;
        // kept is spared, but its children are still visited, and the walk goes into every
        // non-container widget element.
        if (c != kept)
            CtlFrameHideOthers(c);
        if (c->isWidgetType() && !isContainerKind(kindOf(c)))
            FrameCtlsDeselectOthers(kept, c);
    }
}

void FrameCellsDeselect(QObject* container, QObject* keptContainer, int mode)
{
    for (QObject* c : designChildren(container)) {
        const int k = kindOf(c);
        if (isContainerKind(k)) {
            // The kept container's cells keep their selection. When the kept one is of kind 300,
            // every other kind-300 container is spared too.
            const bool keptIsPhoto = kindOf(keptContainer) == 300;
            if (c != keptContainer && !(keptIsPhoto && k == 300))
                FrameCellsSetMode(c, mode);
        } else if (c->isWidgetType()) {
            FrameCellsDeselect(c, keptContainer, mode);
        } else if (isLabelKind(k)) {
            CtlFrameHideOthers(c);
        }
    }
}

void FrameCellsDeselectAll(QObject* container, int mode)
{
    for (QObject* c : designChildren(container)) {
        const int k = kindOf(c);
        // Descends only into widgets of top-level kinds 1..7.
        if (isContainerKind(k))
            FrameCellsSetMode(c, mode);
        else if (c->isWidgetType() && k >= 1 && k <= 7)
            FrameCellsDeselectAll(c, mode);
    }
}

void FrameCellsSetMode(QObject* container, int mode)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        const int k = d->CtlNo;
        if (c->isWidgetType()) {
            if (d->GetFocusFlg) {
                // Mode 0 deselects a selected kind-110 part and its first child when that child is
                // a label. Mode 1 deselects the fixed parts. Mode 2 deselects any widget of kind
                // 131 or above.
                if (mode == 0 && k == 110) {
                    deselectPart(c);
                    const QObjectList kids = designChildren(c);
                    if (!kids.isEmpty() && isLabelKind(kindOf(kids.first())))
                        CtlDeselect(kids.first());
                } else if (mode == 1 && isFixedPartKind(k)) {
                    deselectPart(c);
                } else if (mode == 2 && k >= 131) {
                    deselectPart(c);
                }
            }
            // Every widget child is walked, selected or not.
            FrameCellsSetMode(c, mode);
        } else if (mode == 2 && d->GetFocusFlg &&
                   (k == 111 || k == 121 || (k >= 151 && k <= 157) || (k >= 251 && k <= 257) || k >= 321)) {
            deselectPart(c);
        }
    }
}

void FramePartsDeselect(QObject* container)
{
    std::function<void(QObject*, int)> walk = [&](QObject* root, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(root)) {
            const int k = kindOf(c);
            // Here kind 320 is left out and 351 counts as a part. Non-widget 111 and 121 are
            // deselected as well.
            const bool part = isFixedPartKind(k) && k != 320 ? true : k == 351;
            if (part || ((k == 111 || k == 121) && !c->isWidgetType())) {
                if (ds().CurrentCtl == c) {
                    ds().CurrentCtl = nullptr;
                    HandlesHide();
                }
                CtlDeselect(c);
            }
            if (c->isWidgetType() && isElement(c))
                walk(c, depth + 1);
        }
    };
    walk(container, 1);
}

void FrameCellsHighlightClear(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        if (isContainerKind(kindOf(c)))
            FramePartsDeselect(c);
        else if (c->isWidgetType() && isElement(c))
            FrameCellsHighlightClear(c);
    }
}

void CellPicturesDeselect(QObject* container)
{
    for (QObject* c : designChildren(container)) {
        if (isCellPictureKind(kindOf(c)))
            CtlDeselect(c);
        if (c->isWidgetType())
            CellPicturesDeselect(c);
    }
}

// ---------------------------------------------------------------- resize handles

void HandlesCreate(const std::array<std::function<void(QObject*, int, int, int)>, 8>& moves,
                   const std::function<void(QObject*, int, int, int, int)>& up,
                   const std::function<void(QObject*, int, int, int, int)>& down)
{
    InstallDesignEnv();
    // Cursors follow the handle order of CtlStatusShow, clockwise from the top-right corner:
    // diagonal, across, diagonal, down, and the same again.
    static const Qt::CursorShape cursors[8] = {Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                               Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor};
    auto& hs = sharedResizeHandles();
    for (int i = 0; i < 8; ++i) {
        // Handles from an earlier call are deleted first, so calling again replaces all eight.
        delete hs[i].data();
        auto* h = new THandleWOya(ds().PaperBase);
        // The backdrop's handle layer owns the eight, so that they go with the backdrop.
        if (ds().PaperBase)
            h->setParent(THandleLayer::on(ds().PaperBase));
        h->setObjectName(QStringLiteral("ResizeHandle%1").arg(i + 1));
        h->Mouse.down = down;
        h->Mouse.up = up;
        h->Mouse.move = moves[i];
        // No element owns the handle until CtlStatusShow assigns one.
        h->Oya = nullptr;
        h->resize(8, 8);
        h->setBrushColor(tc::Lime);
        h->setCursor(cursors[i]);
        h->hide();
        hs[i] = h;
    }
}

void HandlesFree()
{
    for (auto& h : sharedResizeHandles()) {
        delete h.data();
        h = nullptr;
    }
}

void HandlesHide()
{
    for (auto& h : sharedResizeHandles())
        if (h)
            h->hide();
}

QList<int> resizeHandlesUsed(const QObject* element)
{
    // Handle numbers run clockwise from 1 at the top-right to 8 at the top middle. Horizontal
    // lines use their right and left ends, vertical lines their bottom and top. Pictures,
    // containers and cells use only the edge middles.
    const int k = kindOf(element);
    if (isHorizontalLineKind(k))
        return {2, 6};
    if (isVerticalLineKind(k))
        return {4, 8};
    if (qobject_cast<const TImageWW*>(element) || isContainerKind(k) || qobject_cast<const TMlKomaBaseWW*>(element))
        return {2, 4, 6, 8};
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

void ResizeHandlesForKind(QObject* element)
{
    const QList<int> used = resizeHandlesUsed(element);
    auto& hs = sharedResizeHandles();
    for (int i = 0; i < 8; ++i) {
        if (!hs[i])
            continue;
        // Handles in the list are shown and raised, the rest hidden; handles not yet made are
        // skipped.
        if (used.contains(i + 1))
            raiseHandle(hs[i]);
        else
            hs[i]->hide();
    }
}

void CtlStatusShow(QObject* element)
{
    DesignProps* d = designProps(element);
    // Immovable elements get no handles and keep their flags.
    if (!d || !d->CanMoveFlg)
        return;
    const QRect b = ctlBounds(element);
    const QPoint p = ds().PaperBase ? ctlMapTo(element, ds().PaperBase) : b.topLeft();
    const int x = p.x(), y = p.y(), W = b.width(), H = b.height(), S = 8;
    const int k = d->CtlNo;
    // The status text is built with a leading bar, which the tooltip drops.
    const QString hint = QLatin1Char('|') + CtlSizeStatusText(element);
    d->MoveFlg = d->ChangeFlg = d->GetFocusFlg = true;
    d->ResizeFlg = false;
    QPoint pos[8];
    if (isHorizontalLineKind(k)) {
        // A horizontal line at (10, 50), 100 wide and 2 high, gives c = 50 - 3 = 47. Handle 2 goes
        // to (110, 47) and handle 6 to (2, 47).
        const int c = H > S ? y + (H - S) / 2 : y - (S - H) / 2;
        pos[1] = QPoint(x + W, c);
        pos[5] = QPoint(x - S, c);
    } else if (isVerticalLineKind(k)) {
        const int c = W > S ? x + (W - S) / 2 : x - (S - W) / 2;
        pos[3] = QPoint(c, y + H);
        pos[7] = QPoint(c, y - S);
    } else {
        // Corners stand just outside the box. For a box at (10, 20), 100 by 40, handle 1 is at
        // (110, 12), handle 3 at (110, 60) and handle 7 at (2, 12). Edge handles are centred, so
        // handle 2 is at (110, 36).
        pos[0] = QPoint(x + W, y - S);
        pos[1] = QPoint(x + W, y + H / 2 - S / 2);
        pos[2] = QPoint(x + W, y + H);
        pos[3] = QPoint(x + W / 2 - S / 2, y + H);
        pos[4] = QPoint(x - S, y + H);
        pos[5] = QPoint(x - S, y + H / 2 - S / 2);
        pos[6] = QPoint(x - S, y - S);
        pos[7] = QPoint(x + W / 2 - S / 2, y - S);
    }
    const QList<int> used = resizeHandlesUsed(element);
    auto& hs = sharedResizeHandles();
    for (int i = 0; i < 8; ++i) {
        // Positions are applied only to handles this kind uses and that exist; the others keep
        // their old geometry and stay hidden.
        if (!hs[i] || !used.contains(i + 1))
            continue;
        hs[i]->Oya = element;
        hs[i]->setGeometry(pos[i].x(), pos[i].y(), S, S);
        hs[i]->setToolTip(hint.mid(1));
    }
    ResizeHandlesForKind(element);
}

void MoveHandleEventsSet(QObject* element, const MouseHandlers& handlers)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    // A drag that starts on a move handle moves the whole selection.
    d->OyaMouse = handlers;
    THandleWOya* h = d->OyaHandle;
    if (!h)
        return;
    h->Mouse = handlers;
    putOnBackdrop(h);
    h->Oya = element;
    // The handle stays hidden until CtlHighlightRefresh shows it for a selected element.
    h->hide();
}

// ---------------------------------------------------------------- queries

bool DesignCtlExists(QObject* container)
{
    // Looks only at direct children.
    for (QObject* c : designChildren(container))
        if (DesignProps* d = designProps(c); d && d->CanMoveFlg)
            return true;
    return false;
}

namespace {
// True as soon as found is true for a selected element below root.
bool anySelected(QObject* root, const std::function<bool(QObject*, const DesignProps&)>& found)
{
    for (QObject* c : designChildren(root)) {
        DesignProps* d = designProps(c);
        // The walk is depth-first and stops at the first selected match. It descends into every
        // widget, selected or not.
        if (d && d->GetFocusFlg && found(c, *d))
            return true;
        if (c->isWidgetType() && anySelected(c, found))
            return true;
    }
    return false;
}

bool editableKind(int k) { return !isFixedPartKind(k); }

bool copyableKind(int k)
{
    // Kind 351 is copyable but, from cuttableKind's 352 up, not cuttable.
    return (k >= 1 && k <= 7) || isContainerKind(k) || k == 111 || k == 121 || (k >= 151 && k <= 199) ||
           (k >= 251 && k <= 299) || k == 321 || (k >= 351 && k <= 399);
}

// Matches the kind only when its container's code is 100.
bool inMlImage(const DesignProps& d, int kind) { return d.CtlNo == kind && ctlNoOf(d.MlImageOya) == 100; }

bool isExifLabel(const QObject* c, const DesignProps& d)
{
    // An Exif label is a label kind with a non-empty ExifCtlNm property.
    return isLabelKind(d.CtlNo) && !c->property("ExifCtlNm").toString().isEmpty();
}
} // namespace

bool SelectionIsEditable(QObject* container)
{
    return anySelected(container, [](QObject*, const DesignProps& d) { return editableKind(d.CtlNo); });
}

bool SelectionIsCopyable(QObject* container)
{
    return anySelected(container, [](QObject*, const DesignProps& d) { return copyableKind(d.CtlNo); });
}

SelectionSummary SummarizeSelection(QObject* container)
{
    SelectionSummary s;
    anySelected(container, [&s](QObject* c, const DesignProps& d) {
        s.pictureInMlImage = s.pictureInMlImage || inMlImage(d, 151);
        s.cellInMlImage = s.cellInMlImage || inMlImage(d, 130);
        s.titleOrCaptionInMlImage = s.titleOrCaptionInMlImage || inMlImage(d, 110) || inMlImage(d, 120);
        s.editable = s.editable || editableKind(d.CtlNo);
        s.copyable = s.copyable || copyableKind(d.CtlNo);
        s.exifLabel = s.exifLabel || isExifLabel(c, d);
        // Returning false keeps anySelected going, so every selected element adds to the flags.
        return false;
    });
    return s;
}

namespace {
bool cuttableKind(int k)
{
    return (k >= 1 && k <= 7) || isContainerKind(k) || k == 111 || k == 121 || (k >= 151 && k <= 199) ||
           (k >= 251 && k <= 299) || k == 321 || (k >= 352 && k <= 399);
}
} // namespace

void SelectionIsCuttable(QObject* container, int& result)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (d && d->GetFocusFlg) {
            // result is only ever written, never reset here. A cuttable selection sets it to 0,
            // and a refused non-widget leaves it as it was.
            bool refused = !cuttableKind(d->CtlNo);
            if (!refused && d->CtlNo == 151 && c->isWidgetType()) {
                // The picture of the lead cell of merged cells stays with its group.
                for (QWidget* p = static_cast<QWidget*>(c)->parentWidget(); p; p = p->parentWidget()) {
                    auto* cell = qobject_cast<TMlKomaBaseWW*>(p);
                    if (cell && cell->CtlNo == 130 && cell->KomaImage == c && cell->LTControl) {
                        refused = true;
                        break;
                    }
                    if (!cell)
                        break;
                }
            }
            // A refused widget sets 2 and ends the walk at every level above.
            if (refused && c->isWidgetType()) {
                result = 2;
                return;
            }
            if (!refused)
                result = 0;
        }
        if (c->isWidgetType()) {
            SelectionIsCuttable(c, result);
            if (result == 2)
                return;
        }
    }
}

bool SelectedInMlImage(QObject* container, int kind)
{
    return anySelected(container, [kind](QObject*, const DesignProps& d) { return inMlImage(d, kind); });
}

bool ExifLabelSelected(QObject* container)
{
    return anySelected(container, [](QObject* c, const DesignProps& d) { return isExifLabel(c, d); });
}

void SelectedMovableCount(int& counter, QObject* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        // Adds to the caller's counter every selected movable element at any depth.
        if (d && d->GetFocusFlg && d->CanMoveFlg)
            ++counter;
        if (c->isWidgetType())
            SelectedMovableCount(counter, c);
    }
}

bool CurrentLabelGet(QObject* container, QObject** out)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        // Only non-widget labels count; the first found depth-first goes to out when out is given.
        if (d && d->GetFocusFlg && isLabelKind(d->CtlNo) && !c->isWidgetType()) {
            if (out)
                *out = c;
            return true;
        }
        if (c->isWidgetType() && CurrentLabelGet(c, out))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- shadows

void ShadowCtlPlace(QObject* element)
{
    DesignProps* d = designProps(element);
    if (!d || !d->Shadow || !d->ShadowCtl)
        return;
    const QRect b = ctlBounds(element);
    // The shadow stands 5 pixels right and down and is grown by 3 % across and 5 % down, so 100 by
    // 40 becomes 103 by 42.
    d->ShadowCtl->setGeometry(b.x() + 5, b.y() + 5, vcl::roundInt(b.width() * 1.03), vcl::roundInt(b.height() * 1.05));
}

void ShadowCtlShow(QObject* element)
{
    if (DesignProps* d = designProps(element); d && d->ShadowCtl)
        d->ShadowCtl->show();
}

void ShadowCtlHide(QObject* element)
{
    if (DesignProps* d = designProps(element); d && d->ShadowCtl)
        d->ShadowCtl->hide();
}

bool ShadowCtlFree(QObject* element)
{
    if (DesignProps* d = designProps(element)) {
        delete d->ShadowCtl.data();
        d->ShadowCtl = nullptr;
        // Also clears the Shadow flag, so CtlSelect no longer places one. Returns true for any
        // element, and for a non-element too.
        d->Shadow = false;
    }
    return true;
}
