#include "layout/page/bounds.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "common/libik5.h"
#include "common/libprint.h"
#include "design/elementdepth.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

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

} // namespace

RelayoutSteps& relayoutSteps()
{
    static RelayoutSteps steps;
    return steps;
}

// ---------------------------------------------------------------- picture fitting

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
    const int longest = std::min(IkDisplayLongSide, std::max(photoW, photoH));
    const int cap = std::max(1, std::min(longest, std::max(1, need)));
    const double r = static_cast<double>(photoH) / photoW;
    const bool upright = r >= 1;
    auto copyOf = [&](int L) {
        return upright ? QSize(std::max(1, vcl::truncInt(L / r)), L) : QSize(L, std::max(1, vcl::truncInt(L * r)));
    };
    // A document keeps the copy and not the photo, and a picture read back is fitted to the copy's
    // own shape: the copy takes the first long side from cap on whose whole pixels give the standard
    // copy's shape back, so that it is fitted there as the photo was. Where none does within a
    // quarter more (256 pixels more for a small copy), the copy has the long side cap.
    const double aspect = displayAspect(photoW, photoH);
    const int shortest = std::min(photoW, photoH);
    const int limit = std::min(longest, cap + std::max(256, cap / 4));
    for (int L = cap; L <= limit; ++L) {
        const QSize c = copyOf(L);
        for (int more : {0, 1}) {
            const QSize t = upright ? QSize(c.width() + more, L) : QSize(L, c.height() + more);
            if (std::min(t.width(), t.height()) <= shortest && displayAspect(t.width(), t.height()) == aspect)
                return t;
        }
    }
    return copyOf(cap);
}

// ---------------------------------------------------------------- millimetres

void MarkPageRoot(QWidget* root, QPoint paperOffset)
{
    if (root)
        root->setProperty(kPageRootProperty, paperOffset);
}

void UnmarkPageRoot(QWidget* root)
{
    if (root)
        root->setProperty(kPageRootProperty, QVariant());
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
        QSizeF shown, stored;
        if (isContainerKind(k) && relayoutSteps().containerSize && relayoutSteps().containerSize(el, &shown, &stored)) {
            d->WidthMiri = stored.width();
            d->HeightMiri = stored.height();
        } else {
            d->WidthMiri = PixelsToMm(b.width(), dpi);
            d->HeightMiri = PixelsToMm(b.height(), dpi);
        }
        if (isLabelKind(k))
            exifLabelMiriInBox(el, dpi);
    }
}

// ---------------------------------------------------------------- zoom

namespace {

// Labels whose millimetres could not hold their text at 100 % and that grew to it during the
// relayout under way, at any depth (containers lay their parts out through a nested relayout).
using GrownLabels = std::vector<QPointer<QObject>>;
GrownLabels* g_grown = nullptr;
// How many paper layouts are under way (PaperRelayoutScope).
int g_paperRelayouts = 0;
void ControlsZoomRelayoutPass(QObject* container, bool nested);

void collectMiri(QObject* container, std::vector<MiriKept>* out, int depth = 1)
{
    if (!container || depth > kMaxElementDepth)
        return;
    for (QObject* c : designChildren(container)) {
        if (const DesignProps* d = designProps(c))
            out->push_back({c, d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri, ctlBounds(c), d->MiriBounds});
        if (c->isWidgetType())
            collectMiri(c, out, depth + 1);
    }
}

} // namespace

std::vector<MiriKept> MiriCollect(QObject* container)
{
    std::vector<MiriKept> out;
    collectMiri(container, &out);
    return out;
}

void MiriBoundsNote(QObject* container)
{
    if (!container)
        return;
    std::function<void(QObject*, int)> note = [&](QObject* parent, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(parent)) {
            if (DesignProps* d = designProps(c))
                d->MiriBounds = ctlBounds(c);
            if (c->isWidgetType())
                note(c, depth + 1);
        }
    };
    note(container, 1);
}

bool MiriBoundsKept(const QObject* el)
{
    const DesignProps* d = designProps(el);
    return d && d->MiriBounds && *d->MiriBounds == ctlBounds(el);
}

PaperRelayoutScope::PaperRelayoutScope() { ++g_paperRelayouts; }
PaperRelayoutScope::~PaperRelayoutScope() { --g_paperRelayouts; }
bool PaperRelayoutActive() { return g_paperRelayouts > 0; }

void WindowLayoutRestore(const std::vector<MiriKept>& kept, bool paperMoved)
{
    const int dpi = DesignDpi();
    for (const MiriKept& k : kept) {
        QObject* el = k.element.data();
        DesignProps* d = designProps(el);
        if (!d)
            continue;
        // Only labels stand in the window at boxes their millimetres do not give; every other
        // element is laid out again from its millimetres alone.
        if (qobject_cast<TLabelNW*>(el)) {
            QRect box = k.bounds;
            // The corner of a label on the design base is counted from the paper's corner: on a design
            // base that moved on the paper, the box it had there is elsewhere on the paper now.
            if (paperMoved && ctlParentWidget(el) == ds().DesignCtl && dpi > 0)
                box.moveTopLeft(paperToDesign(QPoint(MmToPixels(dpi, k.left), MmToPixels(dpi, k.top))));
            if (ctlBounds(el) != box) {
                ctlSetBounds(el, box);
                ctlRepaint(el);
            }
        }
        // Laid out again on another paper, the page stands where its millimetres put it, as after a
        // zoom change; on the same paper, each element keeps the note it had.
        d->MiriBounds = paperMoved ? std::optional<QRect>(ctlBounds(el)) : k.miriBounds;
        // Laying the page out works in whole pixels of each zoom; the page keeps its own millimetres.
        d->LeftMiri = k.left;
        d->TopMiri = k.top;
        d->WidthMiri = k.width;
        d->HeightMiri = k.height;
        if (paperMoved)
            CtlHintUpdate(el);
    }
}

void ControlsZoomRelayout(QObject* container, bool nested)
{
    if (nested) {
        ControlsZoomRelayoutPass(container, true);
        return;
    }
    // Containers place their parts and labels fit their text in whole pixels of the new zoom, and
    // take their millimetres from those pixels on the way: the page's millimetres are put back
    // afterwards, so that no zoom moves or resizes anything by a rounded pixel. A label made smaller
    // than its text (by a handle) grows to its text and keeps the size it grew to: the page saves it
    // as the window shows it.
    const std::vector<MiriKept> kept = MiriCollect(container);
    GrownLabels grown;
    GrownLabels* const outer = std::exchange(g_grown, &grown);
    ControlsZoomRelayoutPass(container, false);
    g_grown = outer;
    for (const MiriKept& k : kept) {
        DesignProps* d = designProps(k.element.data());
        if (!d)
            continue;
        d->LeftMiri = k.left;
        d->TopMiri = k.top;
        if (std::find(grown.begin(), grown.end(), k.element) == grown.end()) {
            d->WidthMiri = k.width;
            d->HeightMiri = k.height;
        }
        CtlHintUpdate(k.element.data());
    }
    MiriBoundsNote(container);
    if (relayoutSteps().containerHints)
        relayoutSteps().containerHints(container);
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
        if (isContainerKind(d->CtlNo) && relayoutSteps().containerLayout && relayoutSteps().containerLayout(c, dpi)) {
            // A container lays itself and its parts out from its millimetres.
        } else if (c->isWidgetType()) {
            const QPoint p = corner(d->LeftMiri, d->TopMiri);
            ctlSetBounds(c, QRect(p.x(), p.y(), MmToPixels(dpi, d->WidthMiri), MmToPixels(dpi, d->HeightMiri)));
            if (auto* img = qobject_cast<TImageWW*>(c); img && img->hImage) {
                img->clearPicture();
                if (relayoutSteps().pictureDraw)
                    relayoutSteps().pictureDraw(img);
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
                // An Exif label placed inside its element stays inside it, whatever the roundings
                // of this resolution do to its edges and the element's.
                if (const QRect held = exifLabelBoxHeld(label, label->geometry()); held != label->geometry())
                    ctlSetBounds(c, held);
                // Rounding at the new zoom may leave the box smaller than its text: it grows to fit.
                // A box whose millimetres hold its text at 100 % keeps them untouched; one that
                // cannot hold it there keeps the size it grows to. An Exif label keeps the box the
                // Exif tool gave it (its widths, within its cell) at every zoom: its text is laid
                // out inside that box on the screen and on paper alike.
                // Laid out for paper, a label keeps the box of its millimetres.
                if (!PaperRelayoutActive() && label->ExifItem.isEmpty() &&
                    labelFittedSize(label) != label->geometry().size()) {
                    const int dpi100 = ds().ScreenPpi;
                    const QSize at100(MmToPixels(dpi100, d->WidthMiri), MmToPixels(dpi100, d->HeightMiri));
                    const bool tooSmall = labelFittedSizeAt(label, dpi100, at100) != at100;
                    LabelFitText(label);
                    if (g_grown && tooSmall)
                        g_grown->push_back(label);
                }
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

