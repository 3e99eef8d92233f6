/*
 * Draws the design base's elements onto any painter at a chosen resolution, and builds the reduced
 * page image kept as the layout preview. Each element's design rectangle is scaled by c, the
 * target dpi over the design resolution. The element tree is walked depth first, and each child is
 * clipped to its parent's clipped rectangle. A prepare pass over the same tree runs each kind's
 * prepare step and then the job's checks; PageRender runs that pass itself when the job is not yet
 * ready. All paths share g_flags: PrintForm changes it for the render, and LayoutRenderCapture
 * changes it and then restores it.
 */
#include "layout/render/pagerender.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "common/imagekit6.h"
#include "design/designcontrol.h"
#include "design/elementdepth.h"
#include "layout/page/designstate.h"
#include "platform/vclmath.h"

namespace {

// The single instance behind renderFlags(). It is read for every element, so a change made by
// another command shows on the next element drawn.
RenderFlags g_flags;

// An element without design properties is never drawn. This test only gates drawing: the children
// of an unprinted container are still visited.
bool drawn(const QObject* o)
{
    const DesignProps* props = designProps(o);
    return props && (props->PrintFlg || g_flags.RenderAllFlag);
}

// depth starts at 1 for the design base's direct children, so levels deeper than kMaxElementDepth
// are silently left out. The clip handed down is the parent's clipped rectangle, so a child
// reaching outside its parent is cut at the parent's edge.
void renderLevel(QWidget* container, QPainter& p, int dpi, double c, const QRect& clip, const RenderTarget& base,
                 int depth = 1)
{
    if (depth > kMaxElementDepth)
        return;
    RenderJob& job = *base.job;
    QWidget* designCtl = designState().DesignCtl;
    // A child deleted while a print job lets messages run is skipped, never touched.
    QList<QPointer<QObject>> kids;
    for (QObject* o : designChildren(container))
        kids << QPointer<QObject>(o);
    for (const QPointer<QObject>& child : kids) {
        if (job.aborted || g_flags.PrintAbortFlag)
            return;
        QObject* o = child.data();
        if (!o || !ctlVisible(o) || !designProps(o))
            continue;
        // The position is mapped to DesignCtl rather than to container, so nested elements also
        // land in design-base coordinates before scaling and the painter offset.
        const QRect inDesign(ctlMapTo(o, designCtl), ctlBounds(o).size());
        RenderTarget t = base;
        t.rect = RenderTargetRect(inDesign, c).translated(base.offset);
        t.clip = t.rect.intersected(clip);
        p.save();
        // ReplaceClip drops any clip the caller set on the painter, so only t.clip limits this
        // element; save and restore keep it from leaking to siblings.
        p.setClipRect(t.clip, Qt::ReplaceClip);
        if (drawn(o)) {
            if (const RenderKind* k = renderKindFor(o)) {
                // A failing draw step stops this level and every enclosing level, and the global
                // flag tells the print job to abort.
                if (!k->draw(p, o, dpi, t)) {
                    job.aborted = true;
                    g_flags.PrintAbortFlag = true;
                }
            }
        }
        p.restore();
        if (job.aborted)
            return;
        if (base.printing && !job.running())
            return;
        // child is checked again because a draw step that lets messages run may have deleted it.
        if (child && child->isWidgetType())
            renderLevel(static_cast<QWidget*>(child.data()), p, dpi, c, t.clip, base, depth + 1);
    }
}

// Unlike renderLevel, this pass keeps no guarded snapshot and no parent clip: each element's clip
// is its own full rectangle.
void prepareLevel(QWidget* container, int dpi, double c, const RenderTarget& base, int depth = 1)
{
    if (depth > kMaxElementDepth)
        return;
    QWidget* designCtl = designState().DesignCtl;
    for (QObject* o : designChildren(container)) {
        if (base.job->aborted)
            return;
        if (!ctlVisible(o) || !designProps(o))
            continue;
        if (drawn(o)) {
            if (const RenderKind* k = renderKindFor(o); k && k->prepare) {
                RenderTarget t = base;
                t.rect = RenderTargetRect(QRect(ctlMapTo(o, designCtl), ctlBounds(o).size()), c).translated(base.offset);
                t.clip = t.rect;
                k->prepare(o, dpi, t);
            }
        }
        if (o->isWidgetType())
            prepareLevel(static_cast<QWidget*>(o), dpi, c, base, depth + 1);
    }
}

} // namespace

RenderFlags& renderFlags() { return g_flags; }

// Example: ScreenPpi 96 at zoom 150 gives a design resolution of 144, so dpi 360 yields c = 2.5. A
// non-positive design resolution yields 0, which every caller treats as "do not render".
double RenderScale(int dpi)
{
    const DesignState& s = designState();
    const double design = static_cast<double>(s.ScreenPpi) * s.DesignZoom / 100.0;
    return design > 0 ? dpi / design : 0.0;
}

// Edges are rounded rather than widths, so two elements sharing an edge in design still share it
// after scaling. Example: c = 0.5 and r = (3,3,1,1) give left 2 (1.5 rounded) and right 2, so
// right becomes 3 and the width is 1.
QRect RenderTargetRect(const QRect& r, double c)
{
    const int left = vcl::roundInt(r.x() * c);
    const int top = vcl::roundInt(r.y() * c);
    int right = vcl::roundInt((r.x() + r.width()) * c);
    int bottom = vcl::roundInt((r.y() + r.height()) * c);
    if (right == left)
        ++right;
    if (bottom == top)
        ++bottom;
    return QRect(left, top, right - left, bottom - top);
}

namespace {
// What the page's top level is drawn for.
RenderTarget topTarget(const PageRenderContext& ctx, double scale, RenderJob* job)
{
    RenderTarget base;
    base.printing = g_flags.PrintToPrinter;
    base.preview = ctx.preview;
    base.renderAll = g_flags.RenderAllFlag;
    base.offset = ctx.offset;
    base.scale = scale;
    base.designDpi = DesignDpi();
    base.job = job;
    return base;
}
} // namespace

void PageRender(QWidget* container, QPainter& painter, int dpi, const QRect& clip, const PageRenderContext& ctx)
{
    const DesignState& s = designState();
    if (!container || s.DesignZoom == 0 || dpi <= 0)
        return;
    const double c = RenderScale(dpi);
    if (c <= 0)
        return;
    RenderJob own;
    // Without a caller's job, the local job is not ready, so every such call runs the prepare pass
    // again.
    RenderTarget base = topTarget(ctx, c, ctx.job ? ctx.job : &own);
    if (!base.job->ready && !PageRenderPrepare(container, dpi, PageRenderContext{ctx.preview, ctx.offset, base.job}))
        return;
    renderLevel(container, painter, dpi, c, clip, base);
}

bool PageRenderPrepare(QWidget* container, int dpi, const PageRenderContext& ctx)
{
    RenderJob* job = ctx.job;
    const double c = RenderScale(dpi);
    if (!container || !job || c <= 0)
        return false;
    RenderTarget base = topTarget(ctx, c, job);
    // ready is set before the pass and is never cleared, so a job is prepared at most once,
    // whatever the outcome.
    job->ready = true;
    prepareLevel(container, dpi, c, base);
    // The checks run in order and stop at the first that fails; empty entries are skipped.
    for (const auto& check : job->preflight) {
        if (job->aborted)
            break;
        if (check && !check())
            job->aborted = true;
    }
    if (job->aborted)
        g_flags.PrintAbortFlag = true;
    return !job->aborted;
}

QColor DesignBaseColor()
{
    QWidget* d = designState().DesignCtl;
    return d ? d->palette().color(QPalette::Window) : QColor(Qt::white);
}

QSize RenderPageSize(int dpi)
{
    QWidget* d = designState().DesignCtl;
    if (!d)
        return {};
    const double c = RenderScale(dpi);
    return QSize(vcl::roundInt(d->width() * c), vcl::roundInt(d->height() * c));
}

void PrintForm(QPainter& painter, int dpi, const PageRenderContext& ctx)
{
    QWidget* d = designState().DesignCtl;
    if (!d)
        return;
    const QColor color = DesignBaseColor();
    // QColor::rgb() is always opaque, so only the RGB values are compared; a pure white base gets
    // no fill.
    if (color.rgb() != qRgb(255, 255, 255)) {
        // The fill reaches 100 device pixels past the printable area's right and bottom edges.
        const QSize page = RenderPageSize(dpi);
        painter.save();
        // Clipping is turned off so the fill also covers the area outside any clip the caller set.
        painter.setClipping(false);
        painter.fillRect(QRect(ctx.offset, QSize(page.width() + 100, page.height() + 100)), color);
        painter.restore();
    }
    // The flag is cleared and not restored, so only elements with PrintFlg appear on the page.
    g_flags.RenderAllFlag = false;
    PageRender(d, painter, dpi, kRenderNoClip.translated(ctx.offset), ctx);
}

QImage LayoutRenderCapture(int dpi)
{
    QWidget* d = designState().DesignCtl;
    if (!d || designState().DesignZoom == 0)
        return {};
    const QSize size = RenderPageSize(dpi);
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(DesignBaseColor());
    QPainter p(&image);
    // Both flags are forced for this render and then put back. With PrintToPrinter off,
    // base.printing is false and the printer-only path is not used.
    const bool all = g_flags.RenderAllFlag;
    const bool printing = g_flags.PrintToPrinter;
    g_flags.RenderAllFlag = true;
    g_flags.PrintToPrinter = false;
    PageRender(d, p, dpi);
    g_flags.RenderAllFlag = all;
    g_flags.PrintToPrinter = printing;
    p.end();
    return image;
}

QSize ReducedSize(const QSize& size, int longSide)
{
    if (size.width() <= 0 || size.height() <= 0 || longSide <= 0)
        return {};
    // Example: 400x300 with longSide 100 gives ratio 0.75, so the result is 100x75. Swapping the
    // sides to 300x400 gives 75x100.
    const double ratio = static_cast<double>(size.height()) / size.width();
    if (ratio >= 1)
        return QSize(std::max(1, vcl::roundInt(longSide / ratio)), longSide);
    return QSize(longSide, std::max(1, vcl::roundInt(ratio * longSide)));
}

QImage ReduceImage(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    if (ImageKitLoaded()) {
        // Through the imaging kit: capture, area-averaging resize, draw.
        QImage source = image.convertToFormat(QImage::Format_RGB32);
        QPainter sp(&source);
        // A capture result of 0 skips the kit entirely and falls through to Qt's scaling. After a
        // capture succeeds, a failed resize or draw yields a null image, and every kit buffer is
        // freed on each of those paths.
        uint32_t captured = ImageKitProcs.IKGetImageFromHdc(&sp, source.width(), source.height(), 24);
        sp.end();
        if (captured) {
            IKIMAGEREC src{captured, 0};
            IKIMAGEREC dst{0, 0};
            const bool ok = ImageKitProcs.IKResizeEx(&src, &dst, size.width(), size.height(), -1, 0, nullptr, nullptr,
                                                     nullptr) != 0;
            ImageKitProcs.IKFreeMemory(captured);
            if (!ok) {
                if (dst.handle)
                    ImageKitProcs.IKFreeMemory(dst.handle);
                return {};
            }
            QImage out(size, QImage::Format_RGB32);
            out.fill(Qt::white);
            QPainter op(&out);
            const bool drawnOk = ImageKitProcs.IKImageOut(&op, dst.handle, 0, 0, size.width(), size.height(), -1, 0, 0) != 0;
            op.end();
            ImageKitProcs.IKFreeMemory(dst.handle);
            return drawnOk ? out : QImage();
        }
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

QImage MakeLayoutPreview(int longSide)
{
    const DesignState& s = designState();
    // At the design resolution RenderScale gives c = 1 (96 x 150 / 100 = 144), so the page is
    // captured at one design pixel per image pixel.
    const QImage page = LayoutRenderCapture(vcl::mulDiv(s.ScreenPpi, s.DesignZoom, 100));
    if (page.isNull())
        return {};
    return ReduceImage(page, ReducedSize(page.size(), longSide));
}
