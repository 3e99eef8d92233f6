// Panels (coloured rectangles) in the layout text.
#include "design/designcontrol.h"
#include "layout/document/layoutkinds.h"

using namespace layoutkinds;

namespace {

void writePanel(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* p = qobject_cast<const TPaintBoxWW*>(el);
    if (!p)
        return;
    w.writeColor("Color", p->Color);
    // A panel in a multi-image frame or a contact sheet keeps its cell number; a photo frame's
    // panels have none to keep.
    if (p->CtlNo >= 100 && p->CtlNo < 300)
        w.writeInt("KomaNo", p->KomaNo);
}

QObject* readPanel(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* p = new TPaintBoxWW(parent);
    int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    if (r.has(QStringLiteral("ControlType")))
        kind = 6;
    ctx.beginElement(p, r, kind, parent);
    const TColor c = r.readColor(QStringLiteral("Color"), TColor(0xFF0000));
    p->Color = c;
    p->style().penColor = c;
    p->style().brushColor = c;
    p->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    // A panel inside a container acts on the container when pressed.
    if (p->MlImageOya) {
        if (const DesignProps* cd = designProps(p->MlImageOya)) {
            p->Mouse = cd->Mouse;
            p->Drag = cd->Drag;
        }
    }
    ctx.readPlace(p, r, parent, 200, 200);
    ctx.endElement(p);
    return p;
}

} // namespace

VELMORA_LAYOUT_KIND(panel)
{
    KindSpec k;
    k.name = QStringLiteral("panel");
    k.codes = {6, 156, 256, 356};
    k.oldClassNames = {QStringLiteral("TPaintBoxWW")};
    k.writeKeys = writePanel;
    k.create = readPanel;
    reg.add(std::move(k));
}
