// Drawing step of lines: a horizontal line through the middle of its rectangle from the left to the
// right edge, a vertical one from the top to the bottom edge, with the pen of its width at the target.
#include <QPainter>
#include <algorithm>

#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/render/renderkinds.h"
#include "platform/gdicanvas.h"

namespace {

bool isLine(const QObject* e) { return qobject_cast<const TLineNW*>(e) != nullptr; }

bool drawLine(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
{
    const auto* line = static_cast<const TLineNW*>(e);
    GdiCanvas c(&p);
    c.setPen(line->LineColor, PenWidthForDpi(line->LineWidth, dpi),
             static_cast<GdiPenStyle>(std::clamp(line->PenStyle, 0, 6)));
    const int left = t.rect.left(), top = t.rect.top();
    const int right = t.rect.right() + 1, bottom = t.rect.bottom() + 1;
    if (line->Yoko) {
        const int m = top + (bottom - top) / 2;
        c.moveTo(left, m);
        c.lineTo(right, m);
    } else {
        const int m = left + (right - left) / 2;
        c.moveTo(m, top);
        c.lineTo(m, bottom);
    }
    return true;
}

const RenderKindRegistrar reg(RenderOrder::Line, "line", isLine, drawLine);

} // namespace
