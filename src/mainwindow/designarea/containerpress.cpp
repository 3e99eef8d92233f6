/*
 * Adjusts the selection when a container or one of its parts is pressed: a multi-image frame, a
 * contact sheet or a photo frame, with their cells, titles, captions and pictures.
 * ContainerPressRules picks a rule set by the pressed kind. The rules read and update the shared
 * design state (select mode, anchor, anchor container, trim mode) and a frame's LeftTopCtl, and
 * they deselect or select sibling parts. They may also replace the pressed target with its outer
 * cell or photo frame through the reference. A Shift press extends a range from the anchor, and
 * the result reports a frame in which a cell range was just selected.
 */
#include "mainwindow/designarea/containerpress.h"

#include <QList>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"

namespace {

DesignState& ds() { return designState(); }

int kindOf(const QObject* o) { return ctlNoOf(o); }

// A part without design properties has no container, and komaNoOf below gives -1 for it.
QWidget* containerOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->MlImageOya.data() : nullptr;
}

int komaNoOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->KomaNo : -1;
}

// The parts of a container (at any depth) whose kind passes the test.
template <class Test>
void forEachPart(QWidget* container, Test test, const std::function<void(QObject*)>& fn)
{
    if (!container)
        return;
    // Walks the whole tree below the container, descending only into widget children. It keeps
    // every part whose container property names this container, so parts nested inside inner cells
    // are found too. Declaring walk as a std::function captured by reference lets the lambda call
    // itself.
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (containerOf(c) == container && test(kindOf(c)))
                fn(c);
            if (c->isWidgetType())
                walk(c);
        }
    };
    walk(container);
}

template <class Test>
void deselectParts(QWidget* container, Test test)
{
    forEachPart(container, test, [](QObject* c) {
        // Only parts that currently hold the focus flag are deselected.
        if (const DesignProps* d = designProps(c); d && d->GetFocusFlg)
            CtlDeselect(c);
    });
}

// ---------------------------------------------------------------- multi-image frame

bool isMlCellKind(int k) { return k == 130 || k == 131; }

// A cell of the frame (outer or inner).
bool isCellOf(const QObject* o, const TMlImageWW* f) { return o && isMlCellKind(kindOf(o)) && containerOf(o) == f; }

// The frame's selected cells and caption bases are deselected.
void frameCellsDeselect(TMlImageWW* f)
{
    deselectParts(f, [](int k) { return k == 120 || k == 130 || k == 131; });
}

// A cell base the range works with: an inner cell counts as its outer cell.
TMlKomaBaseWW* rangeBase(TMlKomaBaseWW* b)
{
    // An inner cell (131) is replaced by its parent widget. If that parent is not a cell base, the
    // result is null, which callers treat as having no range base.
    if (b && b->CtlNo == 131)
        return qobject_cast<TMlKomaBaseWW*>(b->parentWidget());
    return b;
}

TMlKomaBaseWW* outerCellOfPicture(const QObject* picture)
{
    auto* inner = qobject_cast<TMlKomaBaseWW*>(ctlParentWidget(picture));
    return inner ? rangeBase(inner) : nullptr;
}

TMlKomaBaseWW* outerCellByNo(TMlImageWW* f, int no)
{
    // Searches only direct design children, for an outer cell (130) with the given number, and
    // returns null when none matches.
    for (QObject* c : designChildren(f))
        if (auto* b = qobject_cast<TMlKomaBaseWW*>(c); b && b->CtlNo == 130 && b->KomaNo == no)
            return b;
    return nullptr;
}

// The rectangle spanned by two cell bases of one kind, grown to whole merged groups; corner gets the
// base at its top-left row and column (or stays as it is when there is none).
QRect mergedSpan(TMlImageWW* f, TMlKomaBaseWW* a, TMlKomaBaseWW* b, int kind, TMlKomaBaseWW*& corner)
{
    // Starts from the union of both geometries and the smaller column and row, lets
    // CalcMlImageMergeRect grow the rectangle over merged groups, then takes the base at the
    // top-left column and row as the corner.
    QRect rect = a->geometry().united(b->geometry());
    int minColumn = std::min(a->Retu, b->Retu), minRow = std::min(a->Gyou, b->Gyou);
    CalcMlImageMergeRect(f, rect, kind, minColumn, minRow);
    if (TMlKomaBaseWW* lt = FindMlImageKomaAt(f, kind, minColumn, minRow))
        corner = lt;
    return rect;
}

void mlImageRules(QObject*& target, int shift, ContainerPressResult& out)
{
    const int k = kindOf(target);
    // The frame is the target itself for kind 100 and its container otherwise. The cast gives null
    // when that is not a multi-image frame, and then only the hint steps at the end run.
    auto* f = qobject_cast<TMlImageWW*>(k == 100 ? target : containerOf(target));
    const bool sh = shift & ss::Shift, ctrl = shift & ss::Ctrl;
    const int mode = ds().SelectMode;
    if (f && mode == 1 && (k == 110 || k == 120 || k == 131)) {
        SizeHandlesColorSet(3);
        QObject* anchor = ds().SelectAnchor;
        const int ak = kindOf(anchor);
        if (k == 110) {
            // A title press drops a range started from a caption or a cell: cells and captions are
            // deselected, and both the anchor and LeftTopCtl are cleared.
            if (!anchor || ak == 120 || isMlCellKind(ak)) {
                frameCellsDeselect(f);
                ds().SelectAnchor = nullptr;
                f->LeftTopCtl = nullptr;
            }
        } else if (k == 120) {
            if (isCellOf(anchor, f)) {
                frameCellsDeselect(f);
                ds().SelectAnchor = target;
                f->LeftTopCtl = static_cast<TMlKomaBaseWW*>(target);
            }
        } else {
            // The inner cell gives way to its outer cell: merging and the command state work on outer cells.
            TMlKomaBaseWW* outer = rangeBase(qobject_cast<TMlKomaBaseWW*>(target));
            // An inner cell without a cell-base parent ends the rules here, including the hint
            // steps.
            if (!outer)
                return;
            CtlDeselect(target);
            // Writing through the caller's reference means all later handling sees the outer cell.
            target = outer;
            if (!isCellOf(anchor, f)) {
                frameCellsDeselect(f);
                ds().SelectAnchor = outer;
                f->LeftTopCtl = outer;
            }
        }
        if (k == 120 || k == 131) {
            auto* t = static_cast<TMlKomaBaseWW*>(target);
            // Ctrl clears the range start, so the next press without Ctrl becomes the new start
            // through the last branch. With a start and Shift, the cells between the start and the
            // pressed cell are selected, grown to whole merged groups. The top-left corner then
            // becomes the new start and titles are deselected. A press without Shift leaves the
            // start as it was.
            if (ctrl) {
                f->LeftTopCtl = nullptr;
            } else if (TMlKomaBaseWW* lt = rangeBase(f->LeftTopCtl)) {
                if (sh) {
                    FrameCellsHighlightClear(ds().DesignCtl);
                    TMlKomaBaseWW* corner = t;
                    const QRect rect = mergedSpan(f, lt, t, t->CtlNo, corner);
                    f->LeftTopCtl = corner;
                    SelectMlImageKomasInRect(f, rect, t->CtlNo);
                    out.rangeFrame = f;
                    deselectParts(f, [](int kind) { return kind == 110; });
                    CtlStatusShow(corner);
                }
            } else {
                f->LeftTopCtl = t;
            }
        }
    } else if (f && mode == 2 && k == 151) {
        frameCellsDeselect(f);
        QObject* anchor = ds().SelectAnchor;
        // In picture mode, a picture anchor in this frame plus Shift spans the range between the
        // outer cells of both pictures' numbers and selects the pictures in those cells. A
        // non-picture anchor is replaced by the pressed picture, and its outer cell becomes the
        // range start.
        if (kindOf(anchor) == 151 && containerOf(anchor) == f && sh) {
            frameCellsDeselect(f);
            CellPicturesDeselect(f);
            TMlKomaBaseWW* a = outerCellByNo(f, komaNoOf(anchor));
            TMlKomaBaseWW* b = outerCellByNo(f, komaNoOf(target));
            if (a && b) {
                TMlKomaBaseWW* corner = nullptr;
                const QRect rect = mergedSpan(f, a, b, 130, corner);
                SelectMlImageKomasInRect(f, rect, 130);
                SelectMlImageKomaImages(f);
            }
            // The Shift rule selects the pressed picture again and makes it current.
            if (DesignProps* d = designProps(target))
                d->GetFocusFlg = false;
        } else if (kindOf(anchor) != 151) {
            ds().SelectAnchor = target;
            f->LeftTopCtl = outerCellOfPicture(target);
        }
    }
    if (k == 100)
        ContainerHintsSet(target);
    // Read after any replacement, so an inner cell turned into its outer cell also skips the hint
    // update.
    if (kindOf(target) != 130 && kindOf(target) != 131)
        CtlHintUpdate(target);
}

// ---------------------------------------------------------------- contact sheet

// Anchor rules of a contact cell (cell mode, kind 210) or a contact picture (picture mode, kind 251).
void contactAnchorRules(QObject* target, int kind, bool shift)
{
    QWidget* sheet = containerOf(target);
    QObject* anchor = ds().SelectAnchor;
    auto sheetPartsDeselect = [](QWidget* s) {
        deselectParts(s, [](int k) { return k == 210 || k == 251; });
    };
    // A different anchor kind starts a new anchor in this sheet.
    if (kindOf(anchor) != kind) {
        ds().SelectAnchor = target;
        ds().AnchorContainer = sheet;
    } else if (shift && sheet && containerOf(anchor) == sheet) {
        sheetPartsDeselect(sheet);
        QObject* low = anchor;
        QObject* high = target;
        // The range runs by cell number. For example, anchor 7 and pressed 3 swap so that low is
        // 3; cells 3 to 7 of this kind are then selected, and the anchor moves to 3.
        if (komaNoOf(high) < komaNoOf(low))
            std::swap(low, high);
        ds().SelectAnchor = low;
        const int from = komaNoOf(low), to = komaNoOf(high);
        forEachPart(sheet, [kind](int k) { return k == kind; }, [from, to](QObject* c) {
            if (komaNoOf(c) >= from && komaNoOf(c) <= to)
                CtlSelect(c);
        });
        ContactKomaHandleColorSet(qobject_cast<TContactWW*>(sheet), kind, kind == 210 ? 3 : 2);
        CtlStatusShow(low);
        // The Shift rule selects the pressed one again and makes it current.
        if (DesignProps* d = designProps(target))
            d->GetFocusFlg = false;
    } else if (sheet != ds().AnchorContainer.data()) {
        if (auto* old = qobject_cast<QWidget*>(ds().AnchorContainer.data()))
            sheetPartsDeselect(old);
        ds().AnchorContainer = sheet;
    }
}

void contactRules(QObject*& target, int shift)
{
    const int k = kindOf(target);
    const int mode = ds().SelectMode;
    if (mode == 1 && k == 210) {
        // In cell mode, the pressed cell itself is deselected and the handles are recoloured
        // before the anchor rules run.
        CtlDeselect(target);
        OyaHandleColorSet(target, 3);
        SizeHandlesColorSet(3);
        contactAnchorRules(target, 210, shift & ss::Shift);
    } else if (mode == 2 && k == 251) {
        contactAnchorRules(target, 251, shift & ss::Shift);
    }
    if (k == 200)
        ContainerHintsSet(target);
    if (k != 210)
        CtlHintUpdate(target);
}

// ---------------------------------------------------------------- photo frame

void photoRules(QObject*& target)
{
    int k = kindOf(target);
    const int mode = ds().SelectMode;
    QWidget* photo = k == 300 ? qobject_cast<QWidget*>(target) : containerOf(target);
    if (mode == 1 && k == 320) {
        CellPicturesDeselect(photo);
        OyaHandleColorSet(target, 3);
        SizeHandlesColorSet(3);
    } else if (mode == 2 && k == 351) {
        deselectParts(photo, [](int kind) { return kind == 310 || kind == 320; });
    } else if (mode == 0) {
        // In select mode 0, a press on a photo's part or picture goes to the photo frame itself,
        // which rewrites the caller's target.
        if ((k == 310 || k == 320 || k == 351) && photo) {
            target = photo;
            k = 300;
        }
        if (k == 300) {
            // The handle colour is 1 while trimming and 0 otherwise.
            const int colour = ds().PhotoTrimMode ? 1 : 0;
            SizeHandlesColorSet(colour);
            OyaHandleColorSet(target, colour);
        }
    }
    if (k == 300)
        ContainerHintsSet(target);
    if (k != 310)
        CtlHintUpdate(target);
}

} // namespace

ContainerPressResult ContainerPressRules(QObject*& target, int shift)
{
    ContainerPressResult out;
    const int k = kindOf(target);
    // Dispatches by the pressed kind. Kinds outside all three groups return a default result and
    // leave the target unchanged.
    if (k == 100 || k == 110 || k == 120 || k == 130 || k == 131 || k == 151)
        mlImageRules(target, shift, out);
    else if ((k >= 200 && k <= 210) || k == 251)
        contactRules(target, shift);
    else if ((k >= 300 && k <= 320) || k == 351)
        photoRules(target);
    return out;
}
