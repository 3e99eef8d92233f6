/*
 * Routes every mouse press, drag and release on design elements, their move and resize handles and
 * the empty design area into selection, moving and resizing. A left press on an element runs the
 * selection-mode rules in ControlMouseDown, then the container rules and the Shift/Ctrl rules in
 * ControlMouseDown_Lib; moves go through ControlMouseMove_Lib, and the release finishes in
 * ControlMouseUp_Lib. The resize handles run Resize4MouseDown, ResizeMouseMove and Resize4MouseUp
 * in the same press, move, release order. All of them share one DesignState, chiefly CurrentCtl,
 * PressedCtl, SelectAnchor, RulerSpan, DragStart and DragBegun: the press sets DragStart and
 * RulerSpan, moves shift them and the release hides the rulers. AttachDesignMouse connects the one
 * DesignMouse to a main window through hooks, so this code reaches the window only through those
 * hooks.
 */
#include "mainwindow/designarea/designmouse.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "design/containers.h"
#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/editing/moveresize.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/containerpress.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/repaintscope.h"

namespace {

// Shorthand for the shared design state that every method here reads and writes.
DesignState& ds() { return designState(); }

// Kind code of an element; the header groups multi-image frames in the 100s, contact sheets in the
// 200s and photo frames in the 300s.
int kindOf(const QObject* o) { return ctlNoOf(o); }

// Plain linear membership test; an empty list gives false.
bool in(int k, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == k)
            return true;
    return false;
}

// The container an element belongs to, or null when the element has no design props or stands
// outside any container.
QWidget* containerOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->MlImageOya.data() : nullptr;
}

// True only for an element that has design props with GetFocusFlg set.
bool isSelected(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d && d->GetFocusFlg;
}

// A TImageWW with no hImage. Dragging it and pulling its even-numbered resize handles are both
// refused.
bool isPictureWithoutImage(const QObject* o)
{
    auto* img = qobject_cast<const TImageWW*>(o);
    return img && !img->hImage;
}

// The selected pictures of every container but `keep` are deselected.
void otherContainersPicturesDeselect(QObject* keep)
{
    // Walks widget children that have design props. A container's pictures are deselected unless
    // it is `keep`, and containers are not descended into.
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (isContainerKind(kindOf(c))) {
                if (c != keep)
                    CellPicturesDeselect(c);
            } else if (c->isWidgetType() && designProps(c)) {
                walk(c);
            }
        }
    };
    walk(ds().DesignCtl);
}

// Every element outside containers but `keep` is deselected; the parts of containers are left alone.
void othersOnDesignBaseDeselect(QObject* keep)
{
    // Each design child but `keep` is deselected, containers included, but the walk never enters a
    // container, so their cells and pictures keep their state.
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (!designProps(c))
                continue;
            if (c != keep)
                CtlDeselect(c);
            if (c->isWidgetType() && !isContainerKind(kindOf(c)))
                walk(c);
        }
    };
    walk(ds().DesignCtl);
}

// Widgets map the point themselves. A windowless element maps it through its parent widget, offset
// by its bounds. Failing both, the raw point is returned.
QPoint globalPointOf(QObject* target, int x, int y)
{
    if (auto* w = qobject_cast<QWidget*>(target))
        return w->mapToGlobal(QPoint(x, y));
    if (QWidget* p = ctlParentWidget(target))
        return p->mapToGlobal(ctlBounds(target).topLeft() + QPoint(x, y));
    return QPoint(x, y);
}

bool isCalendarOrBox(const QObject* o)
{
    // The kind is taken modulo 50, so kind 53 gives 3 and kind 57 gives 7. Only windowless
    // elements with a positive kind and no line kind qualify.
    const int k = kindOf(o) % 50;
    return !o->isWidgetType() && kindOf(o) > 0 && (k == 3 || k == 7) && !isLineKind(kindOf(o));
}

// Consumes left, right and other mouse presses on the design area's backing widgets and hands them
// to DesignBaseMouseDown; every other event passes through.
class DesignAreaFilter : public QObject {
public:
    DesignAreaFilter(DesignMouse* m, QObject* parent) : QObject(parent), m_mouse(m) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        // The cast to QWidget holds because bindDesignArea installs this filter only on widgets.
        auto* w = static_cast<QWidget*>(o);
        auto* me = static_cast<QMouseEvent*>(e);
        // When windowlessAt reports the point, the press is not consumed and travels on instead of
        // clearing the selection.
        if (windowlessAt(w, me->position().toPoint()))
            return false;
        m_mouse->DesignBaseMouseDown(o, mouseButtonCode(me->button()), shiftStateOf(me->modifiers(), me->buttons()),
                                     me->position().toPoint().x(), me->position().toPoint().y());
        // Handled here: the press does not travel on to the paper and the backdrop as well.
        return true;
    }

private:
    // Not owned; it points at the designMouse() singleton.
    DesignMouse* m_mouse;
};

} // namespace

DesignMouse& designMouse()
{
    // Function-local static: built on the first call, and the same single instance is used
    // everywhere.
    static DesignMouse m;
    return m;
}

// Handler set that routes an element's press, move and release into the Control* methods. The
// lambdas capture `this`, which is the long-lived singleton.
MouseHandlers DesignMouse::elementHandlers()
{
    MouseHandlers h;
    h.down = [this](QObject* s, int b, int sh, int x, int y) { ControlMouseDown(s, b, sh, x, y); };
    h.move = [this](QObject* s, int sh, int x, int y) { ControlMouseMove(s, sh, x, y); };
    h.up = [this](QObject* s, int b, int sh, int x, int y) { ControlMouseUp(s, b, sh, x, y); };
    return h;
}

void DesignMouse::bindDesignArea(QWidget* backdrop, QWidget* paper, QWidget* designBase)
{
    // Each filter is parented to its widget, so it is deleted with it, and null widgets are
    // skipped. A second call would install a second filter, which the window property in
    // AttachDesignMouse prevents.
    for (QWidget* w : {backdrop, paper, designBase})
        if (w)
            w->installEventFilter(new DesignAreaFilter(this, w));
}

void DesignMouse::createResizeHandles()
{
    // Eight move handlers for the eight size handles. Index i reports handle number i + 1, so
    // ResizeMouseMove sees 1 to 8.
    std::array<std::function<void(QObject*, int, int, int)>, 8> moves;
    for (int i = 0; i < 8; ++i)
        moves[i] = [this, i](QObject* s, int sh, int x, int y) { ResizeMouseMove(i + 1, s, sh, x, y); };
    HandlesCreate(
        moves, [this](QObject* s, int b, int sh, int x, int y) { Resize4MouseUp(s, b, sh, x, y); },
        [this](QObject* s, int b, int sh, int x, int y) { Resize4MouseDown(s, b, sh, x, y); });
}

// Returns {left, right, top, bottom} in paper coordinates when PaperPanel exists. Example: a 30x40
// box at (10,20) gives {10, 39, 20, 60}, since right subtracts one and bottom does not.
std::array<int, 4> DesignMouse::GetCtlRect(const QObject* el) const
{
    QRect r = ctlBounds(el);
    if (ds().PaperPanel)
        r.moveTopLeft(ctlMapTo(el, ds().PaperPanel));
    const int k = kindOf(el);
    std::array<int, 4> s{r.left(), r.left() + r.width() - 1, r.top(), r.top() + r.height()};
    if (isVerticalLineKind(k))
        s[0] = s[1] = r.left() + r.width() / 2;
    if (isHorizontalLineKind(k))
        s[2] = s[3] = r.top() + r.height() / 2;
    return s;
}

// Grows RulerSpan over every selected element below parent, recursing into every widget child.
// Callers reset the span to ±900000 first, so the first min or max takes a real coordinate.
void DesignMouse::GetCtlRect2(QObject* parent)
{
    for (QObject* c : designChildren(parent)) {
        if (isSelected(c)) {
            const auto s = GetCtlRect(c);
            auto& span = ds().RulerSpan;
            span[0] = std::min(span[0], s[0]);
            span[1] = std::max(span[1], s[1]);
            span[2] = std::min(span[2], s[2]);
            span[3] = std::max(span[3], s[3]);
        }
        if (c->isWidgetType())
            GetCtlRect2(c);
    }
}

void DesignMouse::showRulers(bool on)
{
    // The rulers hook is optional; without it nothing is drawn.
    if (hooks.rulers)
        hooks.rulers(on, ds().RulerSpan);
}

// ---------------------------------------------------------------- press

void DesignMouse::ControlMouseDown(QObject* sender, int button, int shift, int x, int y)
{
    // Negative button codes are ignored. 0 is the left button and 1 the right one, which opens a
    // pop-up menu.
    if (button < 0)
        return;
    QObject* target = nullptr;
    auto* handle = qobject_cast<THandleWOya*>(sender);
    // A press on a move handle acts on the handle's owner, and the handle is kept in m_grabbed so
    // the release can end its ghost look.
    if (handle && handle->MoveHandle) {
        target = handle->Oya;
        ds().DragViaMoveHandle = true;
        m_grabbed = handle;
    } else if (designProps(sender)) {
        target = sender;
        ds().DragViaMoveHandle = false;
        m_grabbed = nullptr;
    }
    // A sender that is neither a move handle nor a design element is ignored.
    if (!target)
        return;
    // Recorded before any mode rule replaces the target; some branches below overwrite it.
    ds().PressedCtl = target;
    int kind = kindOf(target);
    // Gives focus back to the toolbox after a press, except when the current element is a
    // windowless kind with remainder 3 whose CBoxType is 0.
    auto focusOut = [this] {
        QObject* cur = ds().CurrentCtl;
        if (cur && !(isCalendarOrBox(cur) && cur->property("CBoxType").toInt() == 0 && kindOf(cur) % 50 == 3) &&
            hooks.focusToolbox)
            hooks.focusToolbox();
    };
    // Right press: the menu is chosen first by the current element's kind (100, 200, 300), then by
    // the pressed part's kind, then by the current element's type. When nothing matches, no menu
    // opens.
    if (button == 1) {
        if (hooks.menuSet)
            hooks.menuSet();
        QObject* cur = ds().CurrentCtl;
        const int ck = kindOf(cur);
        QString menu;
        if (ck == 100) menu = QStringLiteral("PopMenu_MlImage");
        else if (ck == 200) menu = QStringLiteral("PopMenu_Contact");
        else if (ck == 300) menu = QStringLiteral("PopMenuImage");
        else if (in(kind, {110, 120, 130, 131, 151})) menu = QStringLiteral("PopMenu_MlImage");
        else if (in(kind, {210, 251})) menu = QStringLiteral("PopMenu_Contact");
        else if (kind == 351) menu = QStringLiteral("PopMenuImage");
        else if (qobject_cast<TPaintBoxWW*>(cur)) menu = QStringLiteral("PopMenuPanel");
        else if (cur && isLabelKind(ck)) menu = QStringLiteral("PopMenuLabel");
        else if (cur && isCalendarOrBox(cur)) menu = QStringLiteral("PopMenuCalendar");
        else if (cur && isLineKind(ck)) menu = QStringLiteral("PopMenuLine");
        if (!menu.isEmpty() && hooks.popup)
            hooks.popup(menu, globalPointOf(target, x, y));
        focusOut();
        return;
    }
    // Other button codes only move the focus.
    if (button != 0) {
        focusOut();
        return;
    }
    // Left button: the target by the selection mode.
    switch (ds().SelectMode) {
    // Mode 0 (element mode): a container part stands for its whole container. The exception is a
    // photo (351) while PhotoTrimMode is on, which is pressed itself with handle colour 1.
    case 0:
        if (in(kind, {110, 120, 130, 131, 151, 210, 251, 310, 320}) && containerOf(target)) {
            target = containerOf(target);
        } else if (kind == 351 && ds().PhotoTrimMode) {
            OyaHandleColorSet(target, 1);
            SizeHandlesColorSet(1);
            // The photo moves in its cell; its Exif labels stay where they stand in the cell.
            exifBlocksNote();
        } else {
            // Outside trim mode a photo also goes to its frame, the handles take colour 0 and
            // trimming is switched off.
            if (kind == 351 && containerOf(target))
                target = containerOf(target);
            if (isContainerKind(kindOf(target)))
                FrameCellsHighlightClear(ds().DesignCtl);
            OyaHandleColorSet(target, 0);
            SizeHandlesColorSet(0);
            if (hooks.trimmingOff)
                hooks.trimmingOff();
        }
        break;
    // Mode 1 (cell mode): a cell part clears the container's own selection, its pictures, every
    // other top-level element and the other frames' cells before the container rules pick cells.
    case 1:
        if (in(kind, {110, 120, 131, 210, 320})) {
            QWidget* c = containerOf(target);
            CtlDeselect(c);
            CellPicturesDeselect(c);
            othersOnDesignBaseDeselect(c);
            FrameCellsDeselect(ds().DesignCtl, c, 1);
            // With Ctrl a part is added without a cell range; a plain press on a cell or caption base
            // starts a new range from it, as a plain press on a picture does.
            if (auto* f = qobject_cast<TMlImageWW*>(c);
                f && ((shift & ss::Ctrl) || ((kind == 120 || kind == 131) && !(shift & ss::Shift))))
                f->LeftTopCtl = nullptr;
        } else if (kind == 151) {
            // A picture press in mode 1 acts on the 131 cell base with the same KomaNo. Without
            // Shift or Ctrl the selected pictures and 130/131 bases are cleared, and LeftTopCtl is
            // cleared unless Shift is held without Ctrl.
            QWidget* c = containerOf(target);
            auto* f = qobject_cast<TMlImageWW*>(c);
            if (!(shift & (ss::Shift | ss::Ctrl))) {
                CellPicturesDeselect(c);
                if (c)
                    for (TMlKomaBaseWW* b : c->findChildren<TMlKomaBaseWW*>())
                        if ((b->CtlNo == 130 || b->CtlNo == 131) && b->GetFocusFlg)
                            CtlDeselect(b);
            }
            if (f && (!(shift & ss::Shift) || (shift & ss::Ctrl)))
                f->LeftTopCtl = nullptr;
            QObject* inner = nullptr;
            if (c)
                for (TMlKomaBaseWW* b : c->findChildren<TMlKomaBaseWW*>())
                    if (b->CtlNo == 131 && b->KomaNo == designProps(target)->KomaNo) {
                        inner = b;
                        break;
                    }
            // No matching cell base: the press is dropped here, and focusOut does not run either.
            if (!inner)
                return;
            target = inner;
            CtlStatusShow(target);
            OyaHandleColorSet(target, 3);
            SizeHandlesColorSet(3);
        } else if (kind == 251) {
            // A contact picture (251) is replaced by its parent widget, and PressedCtl follows it.
            target = ctlParentWidget(target);
            ds().PressedCtl = target;
            CtlStatusShow(target);
            OyaHandleColorSet(target, 3);
            SizeHandlesColorSet(3);
        } else {
            // Other kinds do nothing in mode 1. PressedCtl falls back to the current element,
            // except for a photo.
            if (kind != 351)
                ds().PressedCtl = ds().CurrentCtl;
            focusOut();
            return;
        }
        break;
    // Mode 2 (picture mode): only pictures (151, 251, 351) can be pressed, and the pictures of
    // every other container are deselected.
    case 2:
        if (in(kind, {151, 251, 351})) {
            SizeHandlesColorSet(2);
            OyaHandleColorSet(target, 2);
            otherContainersPicturesDeselect(containerOf(target));
        } else {
            focusOut();
            return;
        }
        break;
    default: break;
    }
    // Read again, because the mode rules may have replaced the target.
    kind = kindOf(target);
    ds().PastePoint = QPoint(x, y);
    // A press on anything outside the three container families clears every cell highlight and
    // picture selection on the page.
    if (kind < 100 || kind > 399) {
        FrameCellsHighlightClear(ds().DesignCtl);
        CellPicturesDeselect(ds().DesignCtl);
    }
    // Only a widget can become the drop target; windowless elements leave it as it was.
    if (target && target->isWidgetType())
        ds().DropTargetCtl = target;
    ControlMouseDown_Lib(target, button, shift, x, y);
    focusOut();
}

// The modifier rules of a left press: Shift+Ctrl, Ctrl, Shift and plain press. Each sets
// CurrentCtl, the selection, the ruler span and the anchor for a later Shift range.
void DesignMouse::ControlMouseDown_Lib(QObject* target, int button, int shift, int x, int y)
{
    if (button != 0)
        return;
    // May replace target, so the design props are read only afterwards.
    const ContainerPressResult rules = ContainerPressRules(target, shift);
    DesignProps* d = designProps(target);
    // Elements that cannot move get no selection change at all here.
    if (!d || !d->CanMoveFlg)
        return;
    // Extreme start values for GetCtlRect2. The rulers hook draws only when span[0] is below
    // 800000, so a span nothing grew stays undrawn.
    ds().RulerSpan = {900000, -900000, 900000, -900000};
    const int mode = ds().SelectMode;
    const bool sh = shift & ss::Shift, ctrl = shift & ss::Ctrl;
    // Counts the selected movable elements before the target is added, so the flag says whether
    // others were already selected.
    auto selectedMovableExist = [] {
        int n = 0;
        SelectedMovableCount(n, ds().DesignCtl);
        return n > 0;
    };
    // Shift+Ctrl acts only on widgets. A selected target is flagged LostFocusFlg and deselected on
    // release; an unselected one is selected.
    if (sh && ctrl) {
        if (target->isWidgetType()) {
            ds().CurrentCtl = target;
            otherContainersPicturesDeselect(containerOf(target));
            if (d->GetFocusFlg) {
                d->LostFocusFlg = true;
            } else {
                CtlSelect(target);
                CtlStatusShow(target);
            }
        }
    } else if (ctrl) {
        ds().MultiSelectFlag = selectedMovableExist();
        ds().CurrentCtl = target;
        if (d->GetFocusFlg) {
            d->LostFocusFlg = true;
        } else {
            CtlSelect(target);
            const int k = d->CtlNo;
            // Pictures (x51-x57) and windowless 321 elements are selected on their own: their
            // container and every top-level element are deselected. Selecting a container by Ctrl
            // clears every picture instead.
            const bool freeInContainer = (k >= 151 && k <= 157) || (k >= 251 && k <= 257) || (k >= 351 && k <= 357) ||
                                         (!target->isWidgetType() && k == 321);
            if (freeInContainer) {
                if (QWidget* c = containerOf(target); c && isSelected(c))
                    CtlDeselect(c);
                othersOnDesignBaseDeselect(target);
                CtlSelect(target);
            } else if (isContainerKind(k)) {
                CellPicturesDeselect(ds().DesignCtl);
            }
        }
        if (QWidget* c = containerOf(target))
            CellPicturesDeselect(c);
        GetCtlRect2(ds().DesignCtl);
        d->OldRect = TRectI::of(ctlBounds(target));
        // Modes 0 and 2 keep this element as the anchor for a later Shift range.
        if (mode == 0 || mode == 2)
            ds().SelectAnchor = ds().CurrentCtl;
    } else if (sh) {
        ds().MultiSelectFlag = selectedMovableExist();
        ds().CurrentCtl = target;
        // A cell range just spanned already holds the target.
        if (!rules.rangeFrame) {
            if (d->GetFocusFlg)
                d->LostFocusFlg = true;
            else
                CtlSelect(target);
        }
        if (target->isWidgetType())
            CellPicturesDeselect(target);
        // After a cell range, the current element becomes the range's top-left cell.
        if (rules.rangeFrame && rules.rangeFrame->LeftTopCtl)
            ds().CurrentCtl = rules.rangeFrame->LeftTopCtl.data();
        GetCtlRect2(ds().DesignCtl);
        d->OldRect = TRectI::of(ctlBounds(target));
        // An anchor from another container than the current element is dropped, so the range
        // starts afresh at the current element.
        if (ds().SelectAnchor && containerOf(ds().SelectAnchor) != containerOf(ds().CurrentCtl))
            ds().SelectAnchor = nullptr;
        // Mode 0, or a label with an ExifItem in mode 2, selects a rectangle from the anchor to
        // the current element.
        if (mode == 0 || mode == 2) {
            if (!ds().SelectAnchor) {
                ds().SelectAnchor = ds().CurrentCtl;
            } else if (mode == 0 || (isLabelKind(d->CtlNo) && !target->property("ExifItem").toString().isEmpty())) {
                // Both corners in design-base pixels, wherever the two elements lie.
                auto onBase = [](QObject* o) { return QRect(ctlMapTo(o, ds().DesignCtl), ctlBounds(o).size()); };
                // Example: an anchor at (10,10) sized 20x20 and a current element at (100,50)
                // sized 30x30 span (10,10) to (129,79). A movable child with its top-left at
                // (60,40) is then selected.
                const QRect span = onBase(ds().SelectAnchor).united(onBase(ds().CurrentCtl));
                for (QObject* c : designChildren(ds().DesignCtl)) {
                    DesignProps* cd = designProps(c);
                    if (cd && cd->CanMoveFlg && span.contains(ctlBounds(c).topLeft()))
                        CtlSelect(c);
                }
            }
        }
    } else {
        // Plain press: pressing an element that is already selected keeps MultiSelectFlag, so the
        // whole selection drags and the span covers all of it. Otherwise the target alone is
        // selected and spanned.
        ds().CurrentCtl = target;
        if (!d->GetFocusFlg)
            ds().MultiSelectFlag = false;
        if (ds().MultiSelectFlag) {
            GetCtlRect2(ds().DesignCtl);
        } else {
            ds().RulerSpan = GetCtlRect(target);
        }
        if (!d->GetFocusFlg)
            CtlSelectOnly(target);
        d->OldRect = TRectI::of(ctlBounds(target));
        ds().SelectAnchor = ds().CurrentCtl;
    }
    // Prepares every selected element for the drag. DragStart is where ControlMouseMove measures
    // the drag from.
    CtlMouseDownPrepare(ds().DesignCtl);
    showRulers(true);
    ds().PasteCount = 0;
    ds().DragStart = QPoint(x, y);
}

// ---------------------------------------------------------------- drag

void DesignMouse::ControlMouseMove(QObject* sender, int shift, int x, int y)
{
    // Moves count only while the left button is held.
    if (!(shift & ss::Left))
        return;
    if (auto* h = qobject_cast<THandleWOya*>(sender))
        h->setGhost(true);
    // With Alt the element follows the pointer freely. Otherwise each axis moves on its own once
    // its distance from DragStart reaches kPaperGridStep, with the other coordinate held at the
    // start.
    if (shift & ss::Alt) {
        ControlMouseMove_Lib(sender, shift, x, y);
    } else {
        const QPoint start = ds().DragStart;
        if (std::abs(x - start.x()) >= kPaperGridStep)
            ControlMouseMove_Lib(sender, shift, x, start.y());
        if (std::abs(y - start.y()) >= kPaperGridStep)
            ControlMouseMove_Lib(sender, shift, start.x(), y);
    }
    // Marked modified on every left-button move, even when no axis passed the step.
    ds().DocModified = true;
}

void DesignMouse::ControlMouseMove_Lib(QObject* sender, int shift, int x, int y)
{
    // A move handle drags its owner, and in element mode a container part drags its container.
    QObject* el = sender;
    if (auto* h = qobject_cast<THandleWOya*>(sender); h && h->MoveHandle)
        el = h->Oya;
    const int k = kindOf(el);
    if (ds().SelectMode == 0 && in(k, {110, 120, 131, 151, 210, 251, 310, 320, 351}) && containerOf(el))
        el = containerOf(el);
    // In picture mode, container frames and cells do not move except kinds 111 and 121; with
    // Shift+Ctrl, pictures x52-x57 do not move.
    if (ds().SelectMode == 2 &&
        (((k >= 100 && k <= 142) && k != 111 && k != 121) || k == 200 || k == 210 || (k >= 300 && k <= 320)))
        return;
    if ((shift & ss::Shift) && (shift & ss::Ctrl) &&
        ((k >= 152 && k <= 157) || (k >= 252 && k <= 257) || (k >= 352 && k <= 357)))
        return;
    DesignProps* d = designProps(el);
    // Only a selected, movable element drags the selection, and never while the current element is
    // a picture without an image.
    if (!d || !d->CanMoveFlg || !d->GetFocusFlg)
        return;
    if (isPictureWithoutImage(ds().CurrentCtl))
        return;
    // The rulers move by the current element's actual shift instead of being measured again, so a
    // spanned multi-selection keeps its width.
    const QRect before = ctlBounds(ds().CurrentCtl);
    CtlsDragMove(ds().DesignCtl, shift, x, false, y);
    const QRect after = ctlBounds(ds().CurrentCtl);
    auto& span = ds().RulerSpan;
    span[0] += after.x() - before.x();
    span[1] += after.x() - before.x();
    span[2] += after.y() - before.y();
    span[3] += after.y() - before.y();
    showRulers(true);
    // The first real drag step hides the handles; releases clear DragBegun again.
    if (!ds().DragBegun) {
        HandlesHide();
        ds().DragBegun = true;
    }
}

// ---------------------------------------------------------------- release

void DesignMouse::ControlMouseUp(QObject* sender, int button, int shift, int x, int y)
{
    // Negative codes are ignored, as on press.
    if (button < 0)
        return;
    // The pop-up menu of a right press takes its release; a middle press does nothing.
    if (button != 0)
        return;
    // The grabbed move handle loses its ghost look on every left release.
    if (m_grabbed) {
        m_grabbed->setGhost(false);
        m_grabbed = nullptr;
    }
    QObject* exifTarget = nullptr;
    // Restores the Exif blocks noted by a trim press or a resize before the release rules run; it
    // does nothing when none were noted.
    exifBlocksRestore();
    // Cell mode has no release rules here, and exifTarget stays null.
    if (ds().SelectMode != 1) {
        ControlMouseUp_Lib(sender, button, shift, x, y);
        QObject* el = sender;
        if (auto* h = qobject_cast<THandleWOya*>(sender); h && h->MoveHandle)
            el = h->Oya;
        const int k = kindOf(el);
        // Pictures show their own Exif data, while cell bases and contact cells show their
        // container's.
        if (in(k, {151, 251, 351}))
            exifTarget = el;
        else if (in(k, {130, 131, 210}))
            exifTarget = containerOf(el);
    }
    ds().DragBegun = false;
    if (ds().CurrentCtl && hooks.settingsPage)
        hooks.settingsPage(ds().CurrentCtl);
    // Without a current element, the Exif view is cleared.
    if (hooks.exifShow)
        hooks.exifShow(ds().CurrentCtl ? exifTarget : nullptr);
    if (hooks.menuSet)
        hooks.menuSet();
}

void DesignMouse::ControlMouseUp_Lib(QObject* sender, int, int shift, int, int)
{
    QObject* el = sender;
    // Resolves the released element by the same redirections as the press. In picture mode
    // anything but a picture yields null and clears PressedCtl.
    if (auto* h = qobject_cast<THandleWOya*>(sender); h && h->MoveHandle)
        el = h->Oya;
    const int k = kindOf(el);
    if (k >= 100 && k <= 399) {
        if (ds().SelectMode == 0 && in(k, {110, 120, 130, 131, 151, 210, 251, 310, 320, 351}) && containerOf(el)) {
            el = containerOf(el);
        } else if (ds().SelectMode == 2 && !in(k, {151, 251, 351})) {
            el = nullptr;
            ds().PressedCtl = nullptr;
        }
    }
    DesignProps* d = designProps(el);
    // Returns for a null element, for kinds below 8 in picture mode and for templates, before the
    // move is finished.
    if (!d || (ds().SelectMode == 2 && d->CtlNo < 8) || d->Template)
        return;
    // Completes a Ctrl or Shift toggle-off from the press: the element is deselected now. If it
    // was current, the handles hide and no element is current.
    if (d->LostFocusFlg) {
        CtlDeselect(el);
        if (ds().CurrentCtl == el) {
            HandlesHide();
            ds().CurrentCtl = nullptr;
        }
        d->LostFocusFlg = false;
    }
    CtlsMoveEnd(ds().DesignCtl);
    showRulers(false);
    // A plain release makes the released element current; with Shift or Ctrl the current element
    // stays as the press left it.
    if (!(shift & ss::Shift) && !(shift & ss::Ctrl))
        ds().CurrentCtl = el;
    // No current element: CurrentCtlRefresh picks one from the page.
    if (!ds().CurrentCtl)
        CurrentCtlRefresh(ds().DesignCtl);
    if (QObject* cur = ds().CurrentCtl) {
        CtlStatusShow(cur);
        // Labels always get handle colour 0 after a release.
        if (isLabelKind(kindOf(cur))) {
            OyaHandleColorSet(cur, 0);
            SizeHandlesColorSet(0);
        }
        CtlFrameHide(cur);
        if (hooks.status)
            hooks.status(CtlSizeStatusText(cur));
    }
    ds().DragBegun = false;
}

// A new snapshot of the design base replaces any earlier one.
void DesignMouse::exifBlocksNote() { m_exifBlocks.emplace(ds().DesignCtl); }

// Restores the noted blocks once, discards the snapshot and tells the window how many items were
// cut, but only when that count is above zero.
void DesignMouse::exifBlocksRestore()
{
    if (!m_exifBlocks)
        return;
    const qsizetype cut = m_exifBlocks->restore().size();
    m_exifBlocks.reset();
    if (cut > 0 && hooks.exifItemsCut)
        hooks.exifItemsCut(cut);
}

// ---------------------------------------------------------------- design base

void DesignMouse::DesignBaseMouseDown(QObject* sender, int button, int, int x, int y)
{
    // Negative codes are ignored.
    if (button < 0)
        return;
    QPoint p(x, y);
    // A press on the backdrop or the paper is mapped through their shared window into design-base
    // coordinates before the paste point is taken.
    if (auto* w = qobject_cast<QWidget*>(sender); w && ds().DesignCtl && w != ds().DesignCtl)
        p = ds().DesignCtl->mapFrom(w->window(), w->mapTo(w->window(), p));
    ds().PastePoint = DropPointGet(p.x(), p.y());
    if (hooks.menuSet)
        hooks.menuSet();
    // A right press opens the page menu only on the design base itself; the backdrop and the paper
    // open nothing.
    if (button == 1) {
        if (sender == ds().DesignCtl && hooks.popup)
            hooks.popup(QStringLiteral("PopupMenuSet"), ds().DesignCtl->mapToGlobal(QPoint(x, y)));
        return;
    }
    // Any other press clears the selection, returns to element mode and clears each element
    // pointer of the state.
    NoSelectClick();
    ds().SelectMode = 0;
    if (hooks.setSelectModeButton)
        hooks.setSelectModeButton(0);
    if (hooks.backdropReset)
        hooks.backdropReset();
    ds().PasteCount = 0;
    ds().PressedCtl = nullptr;
    ds().SelectAnchor = nullptr;
    ds().AnchorContainer = nullptr;
    ds().CurrentCtl = nullptr;
    ds().DropTargetCtl = nullptr;
}

// ---------------------------------------------------------------- resize handles

void DesignMouse::Resize4MouseDown(QObject* sender, int button, int shift, int x, int y)
{
    auto* h = qobject_cast<THandleWOya*>(sender);
    // Only a handle with an owner starts a resize.
    if (!h || !h->Oya || button < 0)
        return;
    // Shift+Ctrl with the left button resizes only images.
    if (button == 0 && (shift & ss::Shift) && (shift & ss::Ctrl) && !qobject_cast<TImageWW*>(h->Oya.data()))
        return;
    // ResizingFlag lets moves and the release act; without it they return early.
    ds().ResizingFlag = true;
    exifBlocksNote();
    ResizeStart(ds().DesignCtl);
    // The rulers span the current element, or the handle's owner when there is no current element.
    ds().RulerSpan = GetCtlRect(ds().CurrentCtl ? ds().CurrentCtl.data() : h->Oya.data());
    showRulers(true);
    ds().DragStart = QPoint(x, y);
}

void DesignMouse::Resize4MouseUp(QObject* sender, int button, int, int, int)
{
    if (button < 0)
        return;
    auto* h = qobject_cast<THandleWOya*>(sender);
    if (h)
        h->setGhost(false);
    // A release without a started resize only ends the ghost look.
    if (!ds().ResizingFlag)
        return;
    ds().ResizingFlag = false;
    ResizeEnd(ds().DesignCtl);
    exifBlocksRestore();
    // The settings page shows the size the element has now.
    if (ds().CurrentCtl && hooks.settingsPage)
        hooks.settingsPage(ds().CurrentCtl);
    if (hooks.menuSet)
        hooks.menuSet();
    if (h && h->Oya)
        CtlStatusShow(h->Oya);
    if (ds().CurrentCtl)
        CtlFrameHide(ds().CurrentCtl);
    ds().DragBegun = false;
    showRulers(false);
}

// handle runs from 1 to 8. Even handles 2 and 6 wait for an x change and 4 and 8 for a y change;
// even handles also refuse cell bases in cell mode and pictures without an image.
void DesignMouse::ResizeMouseMove(int handle, QObject* sender, int shift, int x, int y)
{
    if (!(shift & ss::Left) || !ds().ResizingFlag)
        return;
    const QPoint start = ds().DragStart;
    QObject* cur = ds().CurrentCtl;
    if (handle % 2 == 0) {
        if ((handle == 2 || handle == 6) && x == start.x())
            return;
        if ((handle == 4 || handle == 8) && y == start.y())
            return;
        if (ds().SelectMode == 1 && qobject_cast<TMlKomaBaseWW*>(cur))
            return;
        if (isPictureWithoutImage(cur))
            return;
    }
    // The first resizing move ghosts the handle and hides all handles once.
    if (!ds().DragBegun) {
        if (auto* h = qobject_cast<THandleWOya*>(sender))
            h->setGhost(true);
        HandlesHide();
        ds().DragBegun = true;
    }
    ResizeByHandle(handle, ds().DesignCtl, x, y);
    if (cur && hooks.status)
        hooks.status(CtlSizeStatusText(cur));
    // Measured again after every step, unlike a drag, which shifts the span.
    if (cur)
        ds().RulerSpan = GetCtlRect(cur);
    showRulers(true);
    // Modified only when the pointer has left DragStart.
    if (x != start.x() || y != start.y())
        ds().DocModified = true;
}

// ---------------------------------------------------------------- tool buttons

void DesignMouse::AllSelectClick()
{
    // Only element and picture modes select. Cell mode just clears the Exif view and refreshes the
    // menus.
    const int mode = ds().SelectMode;
    if (mode == 0 || mode == 2) {
        CtlsDeselectAll(ds().DesignCtl);
        ds().MultiSelectFlag = false;
        int n = 0;
        QObject* cur = ds().CurrentCtl;
        if (cur && designProps(cur)) {
            // With a current element, everything beside it under the same parent is selected.
            // Without one, element mode selects the whole page and picture mode selects nothing.
            CtlsSelectAll(ctlParentWidget(cur), false, n);
        } else if (mode == 0) {
            CtlsSelectAll(ds().DesignCtl, false, n);
        }
        CurrentCtlRefresh(ds().DesignCtl);
        if (ds().CurrentCtl) {
            CtlSelect(ds().CurrentCtl);
            CtlStatusShow(ds().CurrentCtl);
        }
    }
    if (hooks.exifShow)
        hooks.exifShow(nullptr);
    if (hooks.menuSet)
        hooks.menuSet();
}

void DesignMouse::NoSelectClick()
{
    // ToolEventsEnabled stays false until the clear and the hook calls have finished, then it is
    // set again.
    ds().ToolEventsEnabled = false;
    if (hooks.trimmingOff)
        hooks.trimmingOff();
    SelectionClear();
    ds().PhotoTrimMode = false;
    if (hooks.exifShow)
        hooks.exifShow(nullptr);
    if (hooks.menuSet)
        hooks.menuSet();
    ds().ToolEventsEnabled = true;
}

void DesignMouse::SelectModeButtonUp(int tag, bool alreadyDown)
{
    // Releasing a button that was already down changes nothing.
    if (alreadyDown)
        return;
    SelectionClear();
    if (hooks.exifShow)
        hooks.exifShow(nullptr);
    ds().SelectMode = tag;
    if (hooks.setSelectModeButton)
        hooks.setSelectModeButton(tag);
    // A mode change starts with no current, pressed or anchor element.
    ds().CurrentCtl = nullptr;
    ds().PressedCtl = nullptr;
    ds().SelectAnchor = nullptr;
    if (hooks.menuSet)
        hooks.menuSet();
}

// ---------------------------------------------------------------- main window

void AttachDesignMouse(TFrmVelmora& w)
{
    // A window property makes a second attach on the same window do nothing, so filters and
    // handles are installed once.
    if (w.property("_vmDesignMouse").toBool())
        return;
    w.setProperty("_vmDesignMouse", true);
    InstallDesignEnv();
    DesignMouse& m = designMouse();
    // Each hook checks this guarded pointer, so it does nothing once the window is gone.
    QPointer<TFrmVelmora> wp(&w);
    // Every earlier hook is dropped before the new ones are set.
    m.hooks = DesignMouseHooks();
    m.hooks.menuSet = [wp] {
        if (wp)
            wp->MenuSet();
    };
    m.hooks.popup = [wp](const QString& name, QPoint pos) {
        if (!wp)
            return;
        // The window names its pop-up menus without the underscore.
        QString n = name == QLatin1String("PopupMenuSet") ? QStringLiteral("PopMenuSet") : name;
        n.replace(QLatin1String("PopMenu_MlImage"), QLatin1String("PopMenuMlImage"));
        n.replace(QLatin1String("PopMenu_Contact"), QLatin1String("PopMenuContact"));
        if (auto* menu = wp->comp<QMenu>(n))
            menu->popup(pos);
    };
    m.hooks.setSelectModeButton = [wp](int mode) {
        if (wp)
            wp->SetSelectModeBtn(mode);
    };
    m.hooks.status = [wp](const QString& text) {
        if (wp && wp->StatusPanel1)
            wp->StatusPanel1->setText(text);
    };
    m.hooks.trimmingOff = [wp] {
        if (!wp)
            return;
        if (auto* b = wp->comp<QToolButton>(QStringLiteral("SBtnPhotoTrimming")))
            b->setChecked(false);
        // Trim mode is switched off in the state as well as on the button.
        designState().PhotoTrimMode = false;
    };
    m.hooks.focusToolbox = [wp] {
        if (!wp)
            return;
        if (auto* b = wp->comp<QWidget>(QStringLiteral("BBtnImage")))
            b->setFocus();
    };
    m.hooks.settingsPage = [wp](QObject*) {
        if (wp)
            wp->CurrentCtlSetteiPanel();
    };
    // After every command the status bar shows the current element's size, or nothing when there
    // is none.
    w.menuSetHooks << [wp] {
        if (wp && wp->StatusPanel1) {
            QObject* cur = designState().CurrentCtl;
            wp->StatusPanel1->setText(cur ? CtlSizeStatusText(cur) : QString());
        }
    };
    m.hooks.exifShow = [wp](QObject* element) {
        if (wp)
            wp->DisplayExif(element);
    };
    m.hooks.exifItemsCut = [wp](qsizetype items) {
        if (wp)
            wp->ExifItemsCutTell(items, false);
    };
    m.hooks.backdropReset = [wp] {
        if (wp)
            wp->backdropReset();
    };
    // The horizontal ruler takes span[0..1] and the vertical one span[2..3]. Lines are drawn from
    // the ruler's zero point only when the first value is below 800000; turning off redraws and
    // resets both rulers.
    m.hooks.rulers = [wp](bool on, const std::array<int, 4>& span) {
        if (!wp)
            return;
        const std::pair<TFramJyougi*, std::pair<int, int>> rulers[] = {{wp->JyougiYoko, {span[0], span[1]}},
                                                                       {wp->JyougiTate, {span[2], span[3]}}};
        for (const auto& [r, pos] : rulers) {
            if (!r)
                continue;
            r->setMarksEnabled(on);
            if (on && pos.first < 800000) {
                r->SetLinePos(r->ZeroPoint() + pos.first, r->ZeroPoint() + pos.second);
            } else if (!on) {
                r->DrawLine();
                r->ImgJyougiReset();
            }
        }
    };
    // The backdrop, paper and design base all get the press filter.
    m.bindDesignArea(w.PnlPaperDai, w.PnlPaper, w.DesignCtl);
    m.createResizeHandles();
    // Kept when the window already has one.
    if (!w.controlsZoomRelayout)
        w.controlsZoomRelayout = [wp] {
            if (!wp)
                return;
            ControlsZoomRelayout(wp->DesignCtl);
            SelectedCtlsRefresh(wp->DesignCtl);
        };
    // The paper taken again (a printer or paper chosen): every element stands where its millimetres
    // put it, each text label in the box its millimetres give it, as where the page was opened. Only
    // a zoom change fits labels to their text.
    if (!w.controlsReplaceByMiri)
        w.controlsReplaceByMiri = [wp] {
            if (!wp)
                return;
            // Held for the relayout, so elements are placed from their millimetres rather than
            // fitted to their text.
            PaperRelayoutScope asOnPaper;
            ControlsZoomRelayout(wp->DesignCtl);
            SelectedCtlsRefresh(wp->DesignCtl);
        };
    // The three selection-mode buttons act on their release; a button already down changes nothing.
    const char* modes[] = {"SBtnMlImageSelect", "SBtnMlImage_Shift", "SBtnMlImage_Alt"};
    // Buttons the window lacks are skipped; tag 0 to 2 becomes the selection mode.
    for (int tag = 0; tag < 3; ++tag) {
        auto* b = w.comp<QToolButton>(QLatin1String(modes[tag]));
        if (!b)
            continue;
        // Shared by both lambdas: the press records whether the button was already checked, and
        // the release passes it on. Pressing the checked mode button therefore changes nothing.
        auto wasDown = std::make_shared<bool>(false);
        QObject::connect(b, &QToolButton::pressed, b, [b, wasDown] { *wasDown = b->isChecked(); });
        QObject::connect(b, &QToolButton::released, b, [tag, wasDown] { designMouse().SelectModeButtonUp(tag, *wasDown); });
    }
    // Every element of the page selected: the page is painted once when all are.
    auto selectAll = [&w] {
        // Holds the handle repaints for the whole select-all, so the page is painted once at the
        // end.
        HandlesRepaintScope repaint(w);
        designMouse().AllSelectClick();
    };
    if (auto* b = w.comp<QToolButton>(QStringLiteral("SBtnSelect")))
        QObject::connect(b, &QToolButton::clicked, b, selectAll);
    if (auto* b = w.comp<QToolButton>(QStringLiteral("SBtnUnSelect")))
        QObject::connect(b, &QToolButton::clicked, b, [] { designMouse().NoSelectClick(); });
    if (auto* a = w.comp<QAction>(QStringLiteral("MMenu_Edit_SelectAll")))
        QObject::connect(a, &QAction::triggered, a, selectAll);
    // Names of the commands connected here, reported to the window. Pop-up actions are added only
    // when the window has them.
    QStringList ready{QStringLiteral("SBtnMlImageSelect"), QStringLiteral("SBtnMlImage_Shift"),
                      QStringLiteral("SBtnMlImage_Alt"), QStringLiteral("SBtnSelect"), QStringLiteral("SBtnUnSelect"),
                      QStringLiteral("MMenu_Edit_SelectAll")};
    for (const char* n : {"PopMenuSet_AllSelect", "PopMenuImage_AllSelect", "PopMenuMlImage_AllSelect",
                          "PopMenuContact_AllSelect", "PopMenuPanel_AllSelect", "PopMenuLabel_AllSelect",
                          "PopMenuLine_AllSelect", "PopMenuCalendar_AllSelect"}) {
        if (auto* a = w.comp<QAction>(QLatin1String(n))) {
            QObject::connect(a, &QAction::triggered, a, selectAll);
            ready << QLatin1String(n);
        }
    }
    // The window learns which commands are ready, then refreshes its menus.
    w.commandsReady(ready);
    w.MenuSet();
}
