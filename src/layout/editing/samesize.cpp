/*
 * Gives the selected elements one width and/or height. In the samesize namespace, measure finds
 * the targets from each item's kind and size, and newSize raises them to the kind's minimum.
 * ControlsSameSize collects the selected elements depth first, builds a matching list of Items,
 * measures once, then resizes each element that takes part. Multi-image frames, contact sheets and
 * photo frames compute their own bounds from one side; the rest take newSize and keep their
 * top-left corner.
 */
#include "layout/editing/samesize.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <limits>

#include "design/calendarctl.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace samesize {

bool takesPart(Kind kind, int widthMode, int heightMode)
{
    switch (kind) {
    case Panel: case Label: case Calendar: case FrameBox: return true;
    case HorizontalLine: return widthMode != Unchanged;
    case VerticalLine: return heightMode != Unchanged;
    default: return false;
    }
}

Targets measure(int widthMode, int heightMode, int width, int height, const QList<Item>& items)
{
    Targets t;
    if (widthMode == Unchanged && heightMode == Unchanged)
        return t;
    // A value mode without a positive value beeps and changes nothing, before any item is looked
    // at.
    if ((widthMode == Value && width <= 0) || (heightMode == Value && height <= 0)) {
        t.beep = true;
        return t;
    }
    const int none = -1;
    auto start = [&](int mode) { return mode == Smallest ? std::numeric_limits<int>::max() : mode == Largest ? 0 : none; };
    int w = start(widthMode), h = start(heightMode);
    bool wFound = false, hFound = false;
    for (const Item& it : items) {
        if (!takesPart(it.kind, widthMode, heightMode))
            continue;
        // A line's thickness is no width or height to match: it counts only along its length.
        if (widthMode == Smallest || widthMode == Largest) {
            if (it.kind != VerticalLine) {
                w = widthMode == Smallest ? std::min(w, it.size.width()) : std::max(w, it.size.width());
                wFound = true;
            }
        }
        if (heightMode == Smallest || heightMode == Largest) {
            if (it.kind != HorizontalLine) {
                h = heightMode == Smallest ? std::min(h, it.size.height()) : std::max(h, it.size.height());
                hFound = true;
            }
        }
    }
    // If no item could be measured, nothing is applied and there is no beep.
    if ((widthMode == Smallest || widthMode == Largest) && !wFound)
        return t;
    if ((heightMode == Smallest || heightMode == Largest) && !hFound)
        return t;
    t.width = widthMode == Value ? width : w;
    t.height = heightMode == Value ? height : h;
    t.apply = true;
    return t;
}

QSize minimumSize(Kind kind, int zoom)
{
    auto z = [zoom](int v) { return vcl::roundInt(double(v) * zoom / 100.0); };
    // For example, at 150% a calendar's minimum is 105 x 30; Other has no minimum.
    switch (kind) {
    case Panel: return QSize(z(25), z(25));
    case HorizontalLine: case VerticalLine: case Label: return QSize(z(10), z(10));
    case Calendar: return QSize(z(70), z(20));
    case FrameBox: return QSize(z(20), z(20));
    default: return QSize(0, 0);
    }
}

QSize newSize(const Item& item, int widthMode, int heightMode, const Targets& t, int zoom)
{
    QSize s = item.size;
    if (!t.apply || !takesPart(item.kind, widthMode, heightMode))
        return s;
    const QSize mn = minimumSize(item.kind, zoom);
    // A line's thickness is left alone: a vertical line keeps its width and a horizontal line its
    // height. A target below the minimum is raised to it, so width 5 for a label at 100% becomes
    // 10.
    const bool doWidth = widthMode != Unchanged && item.kind != VerticalLine;
    const bool doHeight = heightMode != Unchanged && item.kind != HorizontalLine;
    if (doWidth)
        s.setWidth(std::max(t.width, mn.width()));
    if (doHeight)
        s.setHeight(std::max(t.height, mn.height()));
    return s;
}

} // namespace samesize

namespace {

samesize::Kind kindOf(QObject* o)
{
    // A line with Yoko set counts as horizontal.
    if (auto* l = qobject_cast<TLineNW*>(o))
        return l->Yoko ? samesize::HorizontalLine : samesize::VerticalLine;
    if (qobject_cast<TCustomLabelNW*>(o))
        return samesize::Label;
    if (auto* c = qobject_cast<TImageNW*>(o))
        return c->isCalendar() ? samesize::Calendar : samesize::FrameBox;
    if (qobject_cast<TPaintBoxWW*>(o))
        return samesize::Panel;
    return samesize::Other;
}

// Every selected element below start, depth first into every windowed control.
void collect(QObject* start, QList<QPointer<QObject>>& out)
{
    for (QObject* c : designChildren(start)) {
        const DesignProps* p = designProps(c);
        if (p && p->GetFocusFlg)
            out << c;
        if (c->isWidgetType())
            collect(c, out);
    }
}

// A frame keeps its top-left corner and takes the size its own layout allows.
QRect keepCorner(QObject* el, QSize size) { return QRect(ctlBounds(el).topLeft(), size); }

} // namespace

void ControlsSameSize(int widthMode, int heightMode, int width, int height)
{
    using namespace samesize;
    DesignState& ds = designState();
    // Nothing happens without both a current element and a design-base element.
    if (!ds.CurrentCtl || !ds.DesignCtl)
        return;
    if (widthMode == Unchanged && heightMode == Unchanged)
        return;
    const int dpi = DesignDpi();
    const int zoom = ds.DesignZoom > 0 ? ds.DesignZoom : 100;
    // The QPointer list lets an element that is gone by its turn be skipped; sel and items stay
    // matched index for index.
    QList<QPointer<QObject>> sel;
    collect(ds.DesignCtl.data(), sel);
    QList<Item> items;
    for (QObject* o : sel)
        items << Item{kindOf(o), ctlBounds(o).size()};
    const Targets t = measure(widthMode, heightMode, width, height, items);
    if (t.beep)
        ui().beep();
    if (!t.apply)
        return;
    for (int i = 0; i < sel.size(); ++i) {
        QObject* o = sel[i];
        if (!o || !takesPart(items[i].kind, widthMode, heightMode))
            continue;
        // Frames, sheets and photos are sized by one side only: the height when the width mode is
        // Unchanged, otherwise the target width, even if a height is also asked for.
        const bool byHeight = widthMode == Unchanged;
        const int s = byHeight ? t.height : t.width;
        if (auto* f = qobject_cast<TMlImageWW*>(o)) {
            ctlSetBounds(f, keepCorner(f, CalcMlImageResize(f, s, byHeight, dpi)));
            CtlMiriUpdate(f, dpi);
            LayoutMlImage(f, dpi, true);
            ContainerHintsSet(f);
        } else if (auto* sheet = qobject_cast<TContactWW*>(o)) {
            ctlSetBounds(sheet, CalcContactResizeBounds(sheet, s, byHeight, dpi));
            CtlMiriUpdate(sheet, dpi);
            ContactHeightApply(sheet, dpi);
        } else if (auto* p = qobject_cast<TPhoto*>(o)) {
            ctlSetBounds(p, keepCorner(p, CalcPhotoResize(p, s, byHeight, false, dpi)));
            CtlMiriUpdate(p, dpi);
            LayoutPhoto(p, dpi, true, false);
            p->update();
        } else {
            const QRect b = ctlBounds(o);
            const QSize ns = newSize(items[i], widthMode, heightMode, t, zoom);
            if (ns != b.size()) {
                ctlSetBounds(o, QRect(b.topLeft(), ns));
                CtlMiriUpdate(o, dpi);
                // A calendar lays its months out anew for its new size.
                if (auto* cal = qobject_cast<TImageNW*>(o))
                    cal->update();
            }
            // Only elements sized through newSize are selected again here.
            CtlSelect(o);
        }
    }
    if (ds.CurrentCtl)
        CtlStatusShow(ds.CurrentCtl);
}
