// Drawing steps of the containers: the contact sheet's film (its cells are drawn as panels after
// it), the photo frame's border with its outline, and drop shadows. A multi-image frame is its
// lattice colour with its parts over it, all drawn as panels.
#include <QPainter>
#include <QVariant>

#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/render/renderkinds.h"
#include "platform/gdicanvas.h"

namespace {

bool isContactSheet(const QObject* e) { return qobject_cast<const TContactWW*>(e) != nullptr; }

bool drawContactSheet(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
{
    const auto* s = static_cast<const TContactWW*>(e);
    p.save();
    DrawContactFilm(s, p, QRect(t.rect.topLeft(), t.rect.size()), dpi, false);
    p.restore();
    return true;
}

bool isPhotoFrame(const QObject* e) { return qobject_cast<const TPhoto*>(e) != nullptr; }

bool drawPhotoFrame(QPainter& p, QObject* e, int, const RenderTarget& t)
{
    const auto* ph = static_cast<const TPhoto*>(e);
    p.save();
    GdiCanvas c(&p);
    c.setPen(TColor(0x000000), 1);
    c.setBrush(ph->FuchiColor);
    c.rectangle(t.rect.left(), t.rect.top(), t.rect.right() + 1, t.rect.bottom() + 1);
    p.restore();
    return true;
}

bool isShadow(const QObject* e) { return e && e->property("DropShadow").toBool(); }

bool drawShadow(QPainter& p, QObject*, int, const RenderTarget& t)
{
    p.save();
    p.drawImage(t.rect.topLeft(), ShadowImage(t.rect.size()));
    p.restore();
    return true;
}

const RenderKindRegistrar regShadow(RenderOrder::Picture - 10, "shadow", isShadow, drawShadow);
const RenderKindRegistrar regContact(RenderOrder::ContactSheet, "contact", isContactSheet, drawContactSheet);
const RenderKindRegistrar regPhoto(RenderOrder::ContactSheet + 10, "photo", isPhotoFrame, drawPhotoFrame);

} // namespace
