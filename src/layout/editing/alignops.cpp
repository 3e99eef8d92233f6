/*
 * Aligns or arranges the selected movable elements of one container, then does the same inside
 * each windowed child. ControlsAlign copies each such element's box and line kind into an Item
 * list kept parallel to the element list, and fills a Frame that tells block centring where to
 * aim. alignPositions works on a copy of the items and returns their new top-left corners in the
 * same order. Corners that differ are applied to the elements, then selection, hints and status
 * are refreshed and the document is marked modified. Mode 18 takes a separate path that moves Exif
 * label partners.
 */
#include "layout/editing/alignops.h"

#include <QWidget>
#include <algorithm>

#include "design/designcontrol.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"

namespace alignops {

namespace {

// Near and far edge of an item on an axis (0 across, 1 down); a line across the axis is its centre.
int nearEdge(const Item& it, int axis)
{
    // Example: a vertical line at x=10, 4 wide, gives 12 as both edges on axis 0, so alignment
    // puts its centre, not its side, on the reference.
    if (axis == 0)
        return it.line == VerticalLine ? it.box.x() + it.box.width() / 2 : it.box.x();
    return it.line == HorizontalLine ? it.box.y() + it.box.height() / 2 : it.box.y();
}
int farEdge(const Item& it, int axis)
{
    if (axis == 0)
        return it.line == VerticalLine ? it.box.x() + it.box.width() / 2 : it.box.x() + it.box.width();
    return it.line == HorizontalLine ? it.box.y() + it.box.height() / 2 : it.box.y() + it.box.height();
}
int pos(const Item& it, int axis) { return axis == 0 ? it.box.x() : it.box.y(); }
int size(const Item& it, int axis) { return axis == 0 ? it.box.width() : it.box.height(); }
bool isCentreLine(const Item& it, int axis) { return it.line == (axis == 0 ? VerticalLine : HorizontalLine); }
void setPos(Item& it, int axis, int v)
{
    if (axis == 0)
        it.box.moveLeft(v);
    else
        it.box.moveTop(v);
}

// Modes below 11 work across and 11 and up work down. Modes 1 and 11 use the smallest near edge,
// the others the largest far edge. Example, mode 3 with boxes x=10 w=20 and x=40 w=30: the far
// edges 30 and 70 give ref 70, so the boxes move to x=50 and x=40.
void edges(int mode, QList<Item>& items)
{
    if (items.isEmpty())
        return;
    const int axis = mode >= 11 ? 1 : 0;
    const bool nearSide = mode == 1 || mode == 11;
    int ref = nearSide ? nearEdge(items[0], axis) : farEdge(items[0], axis);
    for (const Item& it : items)
        ref = nearSide ? std::min(ref, nearEdge(it, axis)) : std::max(ref, farEdge(it, axis));
    for (Item& it : items) {
        if (isCentreLine(it, axis))
            setPos(it, axis, ref - size(it, axis) / 2);
        else
            setPos(it, axis, nearSide ? ref : ref - size(it, axis));
    }
}

// The span from 10 to 70 gives middle 40, so an item 20 wide moves to x=30.
void centre(int axis, QList<Item>& items)
{
    if (items.isEmpty())
        return;
    int lo = nearEdge(items[0], axis), hi = farEdge(items[0], axis);
    for (const Item& it : items) {
        lo = std::min(lo, nearEdge(it, axis));
        hi = std::max(hi, farEdge(it, axis));
    }
    const int middle = lo + (hi - lo) / 2;
    for (Item& it : items)
        setPos(it, axis, middle - size(it, axis) / 2);
}

void blockCentre(int axis, QList<Item>& items, const Frame& f)
{
    if (items.isEmpty())
        return;
    int lo = nearEdge(items[0], axis), hi = farEdge(items[0], axis);
    for (const Item& it : items) {
        lo = std::min(lo, nearEdge(it, axis));
        hi = std::max(hi, farEdge(it, axis));
    }
    const int block = hi - lo;
    int target;
    // Centred on the paper panel, then turned into design-base pixels. Example: paper 1000, design
    // 800 placed at 100, block 200 give 100 + 300 - 100 = 300, which is 400 on the paper.
    if (f.onDesignBase) {
        const int paper = axis == 0 ? f.paper.width() : f.paper.height();
        const int design = axis == 0 ? f.container.width() : f.container.height();
        const int at = axis == 0 ? f.designPos.x() : f.designPos.y();
        target = (paper - design) / 2 + (design - block) / 2 - at;
    } else if (f.inPicture) {
        const int cell = axis == 0 ? f.cell.width() : f.cell.height();
        const int at = axis == 0 ? f.picturePos.x() : f.picturePos.y();
        target = (cell - block) / 2 - at;
    } else {
        target = ((axis == 0 ? f.container.width() : f.container.height()) - block) / 2;
    }
    // Every item moves by the same shift, so the spacing inside the block is kept.
    const int shift = lo - target;
    for (Item& it : items)
        setPos(it, axis, pos(it, axis) - shift);
}

// Indices of the items ordered by their centre on the axis, equal centres by name.
QList<int> byCentre(const QList<Item>& items, int axis)
{
    QList<int> order;
    for (int i = 0; i < items.size(); ++i)
        order << i;
    auto centreOf = [&](int i) { return pos(items[i], axis) + size(items[i], axis) / 2; };
    // The name decides between equal centres; items with equal names keep their list order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (centreOf(a) != centreOf(b))
            return centreOf(a) < centreOf(b);
        return items[a].name < items[b].name;
    });
    return order;
}

// The item with the smallest centre stays, and each next one starts where the previous one ends:
// widths 20 and 30 from x=10 put the second at x=30. The items are then lined up by their tops
// when arranged across, or by their lefts when arranged down.
void arrange(int axis, QList<Item>& items)
{
    if (items.size() < 2)
        return;
    const QList<int> order = byCentre(items, axis);
    for (int k = 1; k < order.size(); ++k) {
        const Item& prev = items[order[k - 1]];
        setPos(items[order[k]], axis, pos(prev, axis) + size(prev, axis));
    }
    edges(axis == 0 ? 11 : 1, items);
}

// The two outermost items stay, and the centres of those between are spread evenly. The step is
// kept in 64-bit hundredths of a pixel: centres 0 and 100 with four items give step 3333 and inner
// centres 33 and 66.
void equalSpacing(int axis, QList<Item>& items)
{
    const int n = static_cast<int>(items.size());
    if (n < 3)
        return;
    const QList<int> order = byCentre(items, axis);
    auto centreOf = [&](int i) { return pos(items[i], axis) + size(items[i], axis) / 2; };
    const long long lo = centreOf(order.first());
    const long long hi = centreOf(order.last());
    const long long step = (hi * 100 - lo * 100) / (n - 1);  // hundredths of a pixel
    for (int k = 1; k < n - 1; ++k) {
        Item& it = items[order[k]];
        setPos(it, axis, static_cast<int>(lo + (step * k) / 100) - size(it, axis) / 2);
    }
}

} // namespace

// Modes 6 and 16 both centre the block down and then across.
QList<QPoint> alignPositions(int mode, const QList<Item>& in, const Frame& frame)
{
    QList<Item> items = in;
    switch (mode) {
    case 1: case 3: case 11: case 13: edges(mode, items); break;
    case 2: centre(0, items); break;
    case 12: centre(1, items); break;
    case 4: arrange(0, items); break;
    case 14: arrange(1, items); break;
    case 5: blockCentre(0, items, frame); break;
    case 15: blockCentre(1, items, frame); break;
    case 6: case 16:
        blockCentre(1, items, frame);
        blockCentre(0, items, frame);
        break;
    case 7: equalSpacing(0, items); break;
    case 17: equalSpacing(1, items); break;
    default: break;
    }
    QList<QPoint> out;
    for (const Item& it : items)
        out << it.box.topLeft();
    return out;
}

} // namespace alignops

namespace {

bool selectedMovable(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d && d->GetFocusFlg && d->CanMoveFlg;
}

// True when the element moved.
bool moveTo(QObject* el, QPoint p, int dpi)
{
    // An element already at p is left alone: it is not marked changed and not counted as moved.
    const QRect b = ctlBounds(el);
    if (b.topLeft() == p)
        return false;
    ctlSetBounds(el, QRect(p, b.size()));
    CtlMiriUpdate(el, dpi);
    designProps(el)->ChangeFlg = true;
    return true;
}

bool isBlockCentring(int mode) { return mode == 5 || mode == 15 || mode == 6 || mode == 16; }

// The partner is found by ExifCtlNm under the label's parent and keeps its size. With TateYokoKbn
// set, it goes to the label's top-right, so a label at 10,20 of size 50x15 gives 60,20; otherwise
// it goes to the label's bottom-left, 10,35.
void dockExifPartners(QWidget* container, int dpi)
{
    for (QObject* c : designChildren(container)) {
        auto* label = qobject_cast<TLabelNW*>(c);
        if (!label || !selectedMovable(label) || label->ExifCtlNm.isEmpty() || !label->parentWidget())
            continue;
        auto* partner = qobject_cast<TLabelNW*>(CtlFindByName(label->parentWidget(), label->ExifCtlNm));
        if (!partner)
            continue;
        const QRect b = label->geometry();
        const QPoint to = label->TateYokoKbn ? QPoint(b.x() + b.width(), b.y()) : QPoint(b.x(), b.y() + b.height());
        partner->setGeometry(QRect(to, partner->geometry().size()));
        CtlMiriUpdate(partner, dpi);
        if (partner->GetFocusFlg)
            CtlSelect(partner);
        if (designState().CurrentCtl == partner)
            CtlStatusShow(partner);
        partner->ChangeFlg = true;
        CtlHintUpdate(partner);
    }
}

} // namespace

void ControlsAlign(int mode, QWidget* container)
{
    if (!container)
        return;
    DesignState& ds = designState();
    const int dpi = DesignDpi();
    if (mode == 18) {
        dockExifPartners(container, dpi);
    } else {
        QList<QObject*> els;
        QList<alignops::Item> items;
        // Both lists are filled together, so result i belongs to els[i].
        for (QObject* c : designChildren(container)) {
            if (!selectedMovable(c))
                continue;
            alignops::Item it;
            it.name = c->objectName();
            it.box = ctlBounds(c);
            if (isHorizontalLineKind(ctlNoOf(c)))
                it.line = alignops::HorizontalLine;
            else if (isVerticalLineKind(ctlNoOf(c)))
                it.line = alignops::VerticalLine;
            els << c;
            items << it;
        }
        alignops::Frame f;
        f.onDesignBase = container == ds.DesignCtl.data();
        f.container = container->size();
        if (f.onDesignBase && ds.PaperPanel) {
            f.paper = ds.PaperPanel->size();
            f.designPos = container->mapTo(ds.PaperPanel.data(), QPoint(0, 0));
        }
        if (qobject_cast<TImageWW*>(container) && qobject_cast<TMlKomaBaseWW*>(container->parentWidget())) {
            f.inPicture = true;
            f.cell = container->parentWidget()->size();
            f.picturePos = container->pos();
        }
        const QList<QPoint> to = alignops::alignPositions(mode, items, f);
        QList<QWidget*> movedWindowed;
        for (int i = 0; i < els.size(); ++i) {
            if (moveTo(els[i], to[i], dpi))
                if (auto* w = qobject_cast<QWidget*>(els[i]))
                    movedWindowed << w;
            CtlSelect(els[i]);
        }
        for (QObject* c : designChildren(container))
            if (designProps(c))
                CtlHintUpdate(c);
        // After block centring, each moved windowed element gets a zero-distance drag, then
        // CtlsMoveEnd runs once on the design base.
        if (isBlockCentring(mode) && !els.isEmpty()) {
            // A moved element's parts went with it: their frames and hints follow as after a drag.
            for (QWidget* w : movedWindowed) {
                CtlsDragMove(w, 0, 0, true, 0);
                if (isContainerKind(ctlNoOf(w)))
                    ContainerHintsSet(w);
            }
            if (ds.DesignCtl)
                CtlsMoveEnd(ds.DesignCtl);
        }
    }
    if (ds.CurrentCtl)
        CtlStatusShow(ds.CurrentCtl);
    // The document is marked modified at every level, even when nothing moved.
    DocModifiedSet();
    // Each windowed child with design props gets its own pass and Frame, so elements inside it
    // align only among themselves.
    for (QObject* c : designChildren(container))
        if (auto* w = qobject_cast<QWidget*>(c); w && designProps(w))
            ControlsAlign(mode, w);
}
