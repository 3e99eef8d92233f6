// Drawing step of panels, cells, lattice pieces and containers: a filled rectangle in the element's
// colour; a contact-sheet cell is framed in the sheet's frame colour when the sheet prints frames.
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include "design/designcontrol.h"
#include "layout/render/renderkinds.h"
#include "platform/gdicanvas.h"

namespace {

constexpr int kContactSheet = 200;
constexpr int kContactCell = 210;

bool isPanel(const QObject* e) { return qobject_cast<const TPaintBoxWW*>(e) != nullptr; }

// The contact sheet a cell belongs to.
const QObject* contactSheetOf(const QObject* cell)
{
    if (const DesignProps* props = designProps(cell); props && props->MlImageOya)
        if (ctlNoOf(props->MlImageOya.data()) == kContactSheet)
            return props->MlImageOya.data();
    for (const QObject* o = cell->parent(); o; o = o->parent())
        if (ctlNoOf(o) == kContactSheet)
            return o;
    return nullptr;
}

bool drawPanel(QPainter& p, QObject* e, int, const RenderTarget& t)
{
    const auto* panel = static_cast<const TPaintBoxWW*>(e);
    GdiCanvas c(&p);
    c.setPen(panel->Color);
    c.setBrush(panel->Color);
    c.fillRect(t.rect.left(), t.rect.top(), t.rect.right() + 1, t.rect.bottom() + 1);
    if (panel->CtlNo == kContactCell) {
        if (const QObject* sheet = contactSheetOf(e); sheet && sheet->property("KomaWakuPrint").toBool())
            c.frameRect(t.rect.left(), t.rect.top(), t.rect.right() + 1, t.rect.bottom() + 1,
                        TColor(sheet->property("WakuColor").toUInt()));
    }
    return true;
}

const RenderKindRegistrar reg(RenderOrder::Panel, "panel", isPanel, drawPanel);

} // namespace
