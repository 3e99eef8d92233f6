// Drawing step of text labels: first on the label's own canvas (a scratch bitmap at the resolution
// of its drawing font), which records the widest wrapped line, then on the target at its dpi, so
// that the target breaks its lines where the screen does.
#include <QImage>
#include <QPainter>

#include "design/labelcontrol.h"
#include "layout/render/renderkinds.h"

namespace {

bool isLabel(const QObject* e) { return qobject_cast<const TLabelNW*>(e) != nullptr; }

// The label's top-left corner in the pixels of the design base (the first parent that is no element).
QPoint designOrigin(const TLabelNW* l)
{
    QPoint p = l->geometry().topLeft();
    for (const QWidget* w = l->parentWidget(); w && designProps(w); w = w->parentWidget())
        p += w->pos();
    return p;
}

bool drawLabel(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
{
    auto* l = static_cast<TLabelNW*>(e);
    {
        QImage own(std::max(1, l->width()), std::max(1, l->height()), QImage::Format_ARGB32_Premultiplied);
        own.fill(Qt::transparent);
        QPainter op(&own);
        LabelTextOut(l, op, l->canvasDpi(), LabelTarget{});
    }
    p.save();
    p.translate(t.offset);
    LabelTextOut(l, p, dpi, LabelTarget{false, designOrigin(l), t.printing});
    p.restore();
    return true;
}

const RenderKindRegistrar reg(RenderOrder::Label, "label", isLabel, drawLabel);

} // namespace
