/*
 * Implements the steps every element read from a layout text shares, and the registry of element
 * kinds. A kind's create calls beginElement for name, flags, owning container and visibility, then
 * readPlace or placeElement for geometry, then endElement. The list file is expanded twice: once
 * to declare each kind's registration function, and once inside registry() to call it. registry()
 * builds the Registry on its first call and hands it out read-only after that.
 */
#include "layout/document/layoutkinds.h"

#include <QWidget>
#include <cmath>

#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"

// Each entry of the list file declares its kind's registration function here, so registry() below
// can call it.
#define VELMORA_LAYOUT_KIND_ENTRY(n) void layoutKindRegister_##n(layoutkinds::Registry&);
#include "layoutkinds_list.inc"
#undef VELMORA_LAYOUT_KIND_ENTRY

namespace layoutkinds {

// ---------------------------------------------------------------- read context

QObject* ReadContext::findByName(const QString& name) const
{
    return byName.value(name).data();
}

void ReadContext::beginElement(QObject* el, SectionReader& r, int ctlNo, QWidget* parent)
{
    DesignProps* d = designProps(el);
    const QString name = widenElementName(r.name());
    el->setObjectName(name);
    // The counter keeps the largest number seen. For example, elements numbered 5 and then 12
    // leave it at 12, whatever order they come in.
    nameCounter = std::max(nameCounter, elementNumber(name));
    d->CtlNo = ctlNo;
    d->CanMoveFlg = r.readBool(QStringLiteral("CanMove"), true);
    d->Template = r.readBool(QStringLiteral("Template"), false);
    d->PrintFlg = r.readBool(QStringLiteral("Print"), true);
    d->TateVisible = r.readBool(QStringLiteral("TateVisible"), true);
    d->YokoVisible = r.readBool(QStringLiteral("YokoVisible"), true);
    // The shadow itself is made again once the page is in place.
    d->Shadow = r.readBool(QStringLiteral("Shadow"), false);
    d->FM_NO = 0;
    d->PM_NO = 0;
    // The owning container: a container part hands on its own; a container holds its free elements.
    d->MlImageOya = nullptr;
    // A parent without design properties, such as the detached root, leaves the owner null.
    if (const DesignProps* pp = designProps(parent)) {
        if (pp->MlImageOya)
            d->MlImageOya = pp->MlImageOya;
        else if (isContainerKind(pp->CtlNo))
            d->MlImageOya = parent;
    }
    d->Mouse = handlers.mouse;
    if (el->isWidgetType())
        d->Drag = handlers.drag;
    // A widget just made in a parent not shown yet is shown with that parent: telling it again would
    // polish and lay it out twice for nothing. Only one that must stay hidden is told.
    const bool shown = portrait ? d->TateVisible : d->YokoVisible;
    auto* w = el->isWidgetType() ? static_cast<QWidget*>(el) : nullptr;
    // The call is skipped only for a widget that should be shown, is not explicitly hidden, and
    // has a parent widget not yet visible.
    if (!shown || !w || w->isHidden() || !w->parentWidget() || w->parentWidget()->isVisible())
        ctlSetVisible(el, shown);
}

QRect ReadContext::mmRect(QWidget* parent, double left, double top, double width, double height) const
{
    int x = MmToPixels(dpi, left);
    int y = MmToPixels(dpi, top);
    // Only elements placed directly on root are shifted by the paper offset. For example, with an
    // offset of (20, 30), a left edge of 100 pixels becomes x = 80. Children of other elements
    // stay relative to their parent.
    if (parent == root) {
        x -= paperOffset.x();
        y -= paperOffset.y();
    }
    // Sizes are at least one pixel, so a very small millimetre size still gives a non-empty
    // rectangle.
    return QRect(x, y, std::max(1, MmToPixels(dpi, width)), std::max(1, MmToPixels(dpi, height)));
}

void ReadContext::placeElement(QObject* el, const QRect& bounds, double leftMm, double topMm, double widthMm, double heightMm)
{
    DesignProps* d = designProps(el);
    ctlSetBounds(el, bounds);
    d->OldRect = TRectI::of(bounds);
    d->LeftMiri = leftMm;
    d->TopMiri = topMm;
    d->WidthMiri = widthMm;
    d->HeightMiri = heightMm;
    // The millimetres are recorded because kinds later lay out in pixels; the page builder
    // restores these values afterwards.
    placed.push_back({el, leftMm, topMm, widthMm, heightMm});
}

void ReadContext::readPlace(QObject* el, SectionReader& r, QWidget* parent, double defW, double defH)
{
    const double l = r.readFloat(QStringLiteral("Left"), 0, -kMaxMm, kMaxMm);
    const double t = r.readFloat(QStringLiteral("Top"), 0, -kMaxMm, kMaxMm);
    const double w = r.readFloat(QStringLiteral("Width"), defW, kMinMm, kMaxMm);
    const double h = r.readFloat(QStringLiteral("Height"), defH, kMinMm, kMaxMm);
    placeElement(el, mmRect(parent, l, t, w, h), l, t, w, h);
}

void ReadContext::endElement(QObject* el)
{
    CtlDeselect(el);
    if (DesignProps* d = designProps(el))
        MoveHandleEventsSet(el, d->Mouse);
}

// ---------------------------------------------------------------- registry

void Registry::add(KindSpec spec)
{
    // Every code maps to this spec's index. If a code is registered twice, the later kind replaces
    // the earlier one in the map.
    const int index = static_cast<int>(m_kinds.size());
    for (int code : spec.codes)
        m_byCode.insert(code, index);
    m_kinds.push_back(std::move(spec));
}

const KindSpec* Registry::forCode(int ctlNo) const
{
    const auto it = m_byCode.constFind(ctlNo);
    // The returned pointer stays valid because the shared registry is const once built.
    return it == m_byCode.constEnd() ? nullptr : &m_kinds[static_cast<size_t>(*it)];
}

const KindSpec* Registry::forOldClass(const QString& className) const
{
    // This is a linear search; the first kind that lists the class name wins.
    for (const KindSpec& k : m_kinds)
        if (k.oldClassNames.contains(className))
            return &k;
    return nullptr;
}

const Registry& registry()
{
    // The static is initialised once, on the first call, by running every kind's registration in
    // list order.
    static const Registry r = [] {
        Registry reg;
#define VELMORA_LAYOUT_KIND_ENTRY(n) layoutKindRegister_##n(reg);
#include "layoutkinds_list.inc"
#undef VELMORA_LAYOUT_KIND_ENTRY
        return reg;
    }();
    return r;
}

} // namespace layoutkinds
