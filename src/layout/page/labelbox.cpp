#include "layout/page/labelbox.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/libprint.h"
#include "common/settings.h"
#include "design/designcontrol.h"
#include "design/elementdepth.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

int zoomPercent() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }
int scaled(int n) { return vcl::roundInt(n * zoomPercent() / 100.0); }

// The height of a new text label at 100 %.
constexpr int kNewLabelHeight = 20;

// The colour a parent shows behind a new label, when it is one whose colour a label is checked against.
bool parentBackColor(const QWidget* parent, TColor* out)
{
    if (!parent)
        return false;
    if (const auto* pb = qobject_cast<const TPaintBoxWW*>(parent)) {
        *out = pb->Color;
        return true;
    }
    if (parent == ds().DesignCtl || parent == ds().PaperPanel) {
        *out = TColor::fromQColor(parent->palette().color(parent->backgroundRole()));
        return true;
    }
    return false;
}

// A white colour on a white parent becomes black and a black one on black white.
TColor swapAgainst(TColor c, const QWidget* parent)
{
    TColor back;
    if (!parentBackColor(parent, &back) || back != c)
        return c;
    if (c == tc::White)
        return tc::Black;
    if (c == tc::Black)
        return tc::White;
    return c;
}

// The handles and status of a label that changed its box.
void refreshSelected(TLabelNW* l)
{
    if (l->GetFocusFlg)
        CtlSelect(l);
    if (ds().CurrentCtl == l) {
        ResizeHandlesForKind(l);
        CtlStatusShow(l);
    }
}

} // namespace

TColor LabelColorAgainstParent(TColor c, const QWidget* parent) { return swapAgainst(c, parent); }

TLabelNW* LabelCtlNew(QWidget* parent, int& x, int& y, const ElementHandlers& h, int snap, int maxLength, bool editKbn)
{
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    auto* l = new TLabelNW(parent);
    NewElementPlace(l, l, parent, 2);
    l->Font.Name = ReadLabelFontName();
    l->FSize = ReadLabelFontSize();
    l->Font.Size = l->FSize;
    l->Font.Color = swapAgainst(ReadLabelFontColor(), parent);
    l->UnderLineColor = swapAgainst(ReadExifULineColor(), parent);
    const int layout = ReadLabelLayout();
    l->Layout = layout == 0 ? lbl::tlTop : layout == 1 ? lbl::tlCenter : lbl::tlBottom;
    const int align = ReadLabelAlignment();
    l->Alignment = align == 0 ? lbl::taLeftJustify : align == 1 ? lbl::taRightJustify : lbl::taCenter;
    l->Font.Bold = l->Font.Italic = l->Font.StrikeOut = false;
    l->setColor(ReadLabelBackColor());
    l->UnderLine = ReadExifULine();
    l->TateYokoKbn = true;
    l->Gyoukan = 0;
    l->setTransparent(ReadLabelTransparent());
    l->FM_NO = l->PM_NO = 0;
    l->KM_NM.clear();
    l->ItemCord = 0;
    l->AutoSize = false;
    l->CanMoveFlg = true;
    l->Template = false;
    l->WordWrap = true;
    l->EditKbn = editKbn;
    l->MaxLength = maxLength;
    l->PrintFlg = l->ScaleFlg = l->FrameKbn = l->TateVisible = l->YokoVisible = true;
    l->Shadow = false;
    l->Mouse = h.mouse;
    ds().CurrentCtl = l;
    l->setCanvasDpi(DesignDpi());
    if (snap == 1) {
        const QPoint p = DropPointGet(x, y);
        x = p.x();
        y = p.y();
    }
    l->setGeometry(x, y, scaled(120), scaled(kNewLabelHeight));
    l->OldRect = TRectI::of(l->geometry());
    CtlMiriUpdate(l, DesignDpi());
    MoveHandleEventsSet(l, h.mouse);
    l->setCaption(QStringLiteral("Caption"));
    l->show();
    CtlHintUpdate(l);
    return l;
}

QSize labelFitSize(bool across, QSize current, int cx, int cy)
{
    const int a = vcl::roundInt(cy * 1.2), b = vcl::roundInt(cx * 1.2);
    const int w = across ? b : a, h = across ? a : b;
    return QSize(std::max(current.width(), w), std::max(current.height(), h));
}

QRect labelClipBox(const QWidget* parent)
{
    if (!parent || !designProps(parent))
        return {};
    QRect box = parent->rect();
    QPoint at;  // the corner of w in parent's pixels, negated
    for (const QWidget* w = parent; w->parentWidget() && designProps(w->parentWidget()); w = w->parentWidget()) {
        at -= w->pos();
        box &= w->parentWidget()->rect().translated(at);
    }
    return box;
}

void exifLabelMiriInBox(QObject* label, int dpi)
{
    auto* l = qobject_cast<TLabelNW*>(label);
    DesignProps* d = designProps(label);
    if (!l || !d || l->ExifItem.isEmpty() || dpi <= 0)
        return;
    const QWidget* parent = l->parentWidget();
    const DesignProps* pd = designProps(parent);
    if (!pd)
        return;
    const int k = pd->CtlNo;
    const bool caption = isCaptionKind(k);
    const bool picture = isCellPictureKind(k);
    if (!caption && !picture)
        return;
    QRect px = parent->rect();
    QRectF mm(0, 0, pd->WidthMiri, pd->HeightMiri);
    if (picture) {
        const QWidget* cell = parent->parentWidget();
        const DesignProps* cd = designProps(cell);
        if (!cd)
            return;
        px &= cell->rect().translated(-parent->pos());
        mm &= QRectF(-pd->LeftMiri, -pd->TopMiri, cd->WidthMiri, cd->HeightMiri);
    }
    if (px.isEmpty() || mm.isEmpty())
        return;
    // A label cut on the screen keeps the millimetres its pixels give: it runs out of the box on
    // the paper as well, the box in pixels being the one of its millimetres within a pixel.
    if (!px.contains(l->geometry()))
        return;
    const QRectF was(d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri);
    QRectF r = was;
    r.setWidth(std::min(r.width(), mm.width()));
    r.setHeight(std::min(r.height(), mm.height()));
    r.moveLeft(std::max(mm.left(), std::min(r.left(), mm.right() - r.width())));
    r.moveTop(std::max(mm.top(), std::min(r.top(), mm.bottom() - r.height())));
    // A photo frame's parts take the millimetres of 100 % after every change of its size, whatever
    // the zoom: its labels go into them. Elsewhere a label moves only by what no pixel shows, so that
    // a page read again stands as the window showed it.
    auto shown = [dpi](const QRectF& m) {
        return QRect(MmToPixels(dpi, m.left()), MmToPixels(dpi, m.top()), MmToPixels(dpi, m.width()), MmToPixels(dpi, m.height()));
    };
    const bool photoFrame = k == 351 || k == 320;
    if (r == was || (!photoFrame && shown(r) != shown(was)))
        return;
    d->LeftMiri = r.left();
    d->TopMiri = r.top();
    d->WidthMiri = r.width();
    d->HeightMiri = r.height();
    // Kept as they are while the label stands there (a save writes them, not its pixels).
    d->MiriBounds = ctlBounds(l);
}

int labelRoomRightOf(const QWidget* parent, int x)
{
    const QRect box = labelClipBox(parent);
    return box.isValid() ? box.right() + 1 - x : 0;
}

bool labelWrapsInParent(const TLabelNW* l)
{
    return l && !l->ExifItem.isEmpty() && l->TateYokoKbn && labelClipBox(l->parentWidget()).isValid();
}

QRect exifLabelBoxHeld(const TLabelNW* l, const QRect& r)
{
    if (!l || l->ExifItem.isEmpty())
        return r;
    const QWidget* parent = l->parentWidget();
    const int k = ctlNoOf(parent);
    const bool caption = isCaptionKind(k);
    const bool picture = isCellPictureKind(k);
    if (!caption && !picture)
        return r;
    const QRect box = labelClipBox(parent);
    if (!box.isValid() || box.contains(r))
        return r;
    // A block on a picture is placed against the picture's right and bottom edges by the Exif tool
    // at any zoom, and what a pixel of 50 % rounds its edges to grows with the zoom: there the slack
    // is that of 50 % in this resolution's pixels.
    int s = kExifRoundingSlack;
    if (picture) {
        const int ppi = designState().ScreenPpi > 0 ? designState().ScreenPpi : 96;
        const int dpi50 = std::max(1, vcl::roundInt(ppi * 50 / 100.0));
        s = std::max(s, (kExifRoundingSlack * DesignDpi() + dpi50 - 1) / dpi50);
    }
    if (!box.adjusted(-s, -s, s, s).contains(r))
        return r;
    // Across, the label keeps its width where the box is wide enough (its text wraps there as where
    // it was placed) and moves back left. A label on a picture keeps its height as well and moves
    // back up, and one rounded out at the left or the top moves back right or down; in a caption the
    // rows the caption does not show are cut.
    QRect held = r;
    if (held.right() > box.right())
        held.moveLeft(std::max(box.left(), held.left() - (held.right() - box.right())));
    if (picture) {
        if (held.left() < box.left())
            held.moveLeft(box.left());
        if (held.bottom() > box.bottom())
            held.moveTop(std::max(box.top(), held.top() - (held.bottom() - box.bottom())));
        if (held.top() < box.top())
            held.moveTop(box.top());
    }
    held &= box;
    return held.isEmpty() ? r : held;
}

void ExifLabelsHoldInBoxes(QObject* root)
{
    std::function<void(QObject*, int)> walk = [&](QObject* container, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(container)) {
            if (auto* l = qobject_cast<TLabelNW*>(c)) {
                const QRect held = exifLabelBoxHeld(l, l->geometry());
                if (held != l->geometry())
                    ctlSetBounds(l, held);
            } else if (c->isWidgetType()) {
                walk(c, depth + 1);
            }
        }
    };
    walk(root, 1);
}

namespace {

// The zooms of the window, in percent.
constexpr int kWindowZooms[] = {50, 75, 100, 125};

int dpiAtZoom(int zoom)
{
    const int ppi = ds().ScreenPpi > 0 ? ds().ScreenPpi : 96;
    return vcl::roundInt(ppi * zoom / 100.0);
}

// The height that holds the label's text at dpi wrapped at width, as the label draws it there: the
// lines' height grown by a fifth, as a label grows to its text.
int wrappedTextHeight(const TLabelNW* l, const GdiText& t, int dpi, int width)
{
    int n = 0;
    for (const QString& line : labelLines(l->GetLabelText()))
        n += int(labelWrapAcross(l, line, t, width).size());
    const int gap = MmToPixels(dpi, 0.5) * l->Gyoukan;
    return vcl::roundInt((n * t.height() + (n - 1) * gap) * 1.2);
}

// The lines of the label's text wrapped at width, as the label draws them at the resolution of t.
int wrappedLineCount(const TLabelNW* l, const GdiText& t, int width)
{
    int n = 0;
    for (const QString& line : labelLines(l->GetLabelText()))
        n += int(labelWrapAcross(l, line, t, width).size());
    return n;
}

} // namespace

QSize labelFittedSizeAt(const TLabelNW* l, int dpi, QSize current, bool everyZoom)
{
    const GdiText t(labelGdiFont(l, dpi));
    const QStringList lines = labelLines(l->GetLabelText());
    const int here = DesignDpi() > 0 ? DesignDpi() : dpi;
    double cx = 0;
    for (const QString& line : lines)
        cx = std::max(cx, everyZoom ? labelTextWidthAtEveryZoom(l, line) * dpi / here : TLabelNW::GetTextWidth(t, line));
    double lineHeight = t.height();
    if (everyZoom)
        for (int zoom : kWindowZooms) {
            const int at = dpiAtZoom(zoom);
            lineHeight = std::max(lineHeight, GdiText(labelGdiFont(l, at)).height() * double(dpi) / at);
        }
    const int cy = int(std::ceil(lineHeight * int(lines.size()) - 1e-9));
    const QSize grown = labelFitSize(l->TateYokoKbn, current, vcl::roundInt(cx), cy);
    if (grown.width() == current.width() || !labelWrapsInParent(l))
        return grown;
    // The room is measured in the window's pixels; dpi may be another resolution.
    const int designDpi = DesignDpi() > 0 ? DesignDpi() : dpi;
    const int room = vcl::roundInt(labelRoomRightOf(l->parentWidget(), l->geometry().x()) * double(dpi) / designDpi);
    if (room < kLabelMinRoom || grown.width() <= room)
        return grown;
    const int w = std::max(current.width(), room);
    return QSize(w, std::max(current.height(), wrappedTextHeight(l, t, dpi, w)));
}

QSize labelFittedSize(const TLabelNW* l) { return labelFittedSizeAt(l, l->canvasDpi(), l->geometry().size()); }

void LabelFitText(TLabelNW* l, bool everyZoom)
{
    if (!l)
        return;
    DesignProps* d = designProps(l);
    const int ppi = ds().ScreenPpi;
    if (everyZoom && d && ppi > 0 && DesignDpi() > 0) {
        // Fitted in the pixels of 100 % and kept in the millimetres they give: the same text and
        // font give the same box on paper whatever zoom they were given at.
        const QSize at100(MmToPixels(ppi, d->WidthMiri), MmToPixels(ppi, d->HeightMiri));
        const QSize s100 = labelFittedSizeAt(l, ppi, at100, true);
        CtlMiriUpdate(l, DesignDpi());
        if (s100 != at100) {
            d->WidthMiri = PixelsToMm(s100.width(), ppi);
            d->HeightMiri = PixelsToMm(s100.height(), ppi);
            const QSize now(MmToPixels(DesignDpi(), d->WidthMiri), MmToPixels(DesignDpi(), d->HeightMiri));
            l->setGeometry(QRect(l->geometry().topLeft(), now));
            d->MiriBounds = ctlBounds(l);
        }
    } else {
        const QSize s = labelFittedSizeAt(l, l->canvasDpi(), l->geometry().size(), everyZoom);
        if (s != l->geometry().size())
            l->setGeometry(QRect(l->geometry().topLeft(), s));
        CtlMiriUpdate(l, DesignDpi());
    }
    CtlHintUpdate(l);
    refreshSelected(l);
}

double labelTextWidthAtEveryZoom(const TLabelNW* l, const QString& text)
{
    const int here = DesignDpi() > 0 ? DesignDpi() : dpiAtZoom(100);
    double widest = 0;
    for (int zoom : kWindowZooms) {
        const int dpi = dpiAtZoom(zoom);
        const GdiText t(labelGdiFont(l, dpi));
        widest = std::max(widest, TLabelNW::GetTextWidth(t, text) * here / dpi);
    }
    const GdiText t(labelGdiFont(l, here));
    return std::max(widest, TLabelNW::GetTextWidth(t, text));
}

void LabelHoldWrappedText(TLabelNW* l)
{
    if (!l || !l->TateYokoKbn)
        return;
    const DesignProps* d = designProps(l);
    const int here = DesignDpi();
    if (!d || here <= 0)
        return;
    // Each zoom at which the text wraps at the label's width needs the height that holds the lines
    // there, as the label is fitted to its text at that zoom; the most in millimetres wins, taken up
    // to whole pixels here so that no zoom rounds it below what that zoom needs.
    const int hardLines = int(labelLines(l->GetLabelText()).size());
    double heightMm = 0;
    for (int zoom : kWindowZooms) {
        const int dpi = dpiAtZoom(zoom);
        const GdiText t(labelGdiFont(l, dpi));
        const int width = zoom == ds().DesignZoom ? l->width() : MmToPixels(dpi, d->WidthMiri);
        const int lines = wrappedLineCount(l, t, width);
        if (lines > hardLines)
            heightMm = std::max(heightMm, PixelsToMm(wrappedTextHeight(l, t, dpi, width), dpi));
    }
    const int h = std::max(l->height(), int(std::ceil(heightMm * here / 25.4 - 1e-9)));
    if (h == l->height())
        return;
    l->setGeometry(QRect(l->geometry().topLeft(), QSize(l->width(), h)));
    l->OldRect = TRectI::of(l->geometry());
    CtlMiriUpdate(l, here);
    CtlHintUpdate(l);
    refreshSelected(l);
}

int labelNewHeight() { return scaled(kNewLabelHeight); }

int labelLeastHeightShowingLines(const TLabelNW* l)
{
    if (!l)
        return 0;
    const DesignProps* d = designProps(l);
    const int here = DesignDpi();
    if (!l->TateYokoKbn || !d || here <= 0)
        return l->height();
    // At each zoom the lines stand from two pixels below the box's top, one line height each with
    // the line gap between them, and the underline is drawn two pixels above the box's bottom edge.
    double heightMm = 0;
    for (int zoom : kWindowZooms) {
        const int dpi = dpiAtZoom(zoom);
        const GdiText t(labelGdiFont(l, dpi));
        const int width = zoom == ds().DesignZoom ? l->width() : MmToPixels(dpi, d->WidthMiri);
        const int n = wrappedLineCount(l, t, width);
        const int gap = MmToPixels(dpi, 0.5) * l->Gyoukan;
        heightMm = std::max(heightMm, PixelsToMm(2 + n * t.height() + (n - 1) * gap + 2, dpi));
    }
    return int(std::ceil(heightMm * here / 25.4 - 1e-9));
}
