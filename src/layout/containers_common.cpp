#include "common/libprint.h"
#include "common/messages.h"
#include "layout/containerops.h"
#include "layout/containers_internal.h"
#include "layout/moveresize.h"
#include "layout/pictureload.h"
#include "layout/selection.h"
#include "platform/uiservices.h"

namespace cont {

QPoint paperToDesign(QPoint p)
{
    if (!ds().DesignCtl || !ds().PaperPanel)
        return p;
    return ds().DesignCtl->mapFromGlobal(ds().PaperPanel->mapToGlobal(p));
}

QPoint containerCorner(const QWidget* el, int dpi)
{
    const DesignProps* d = designProps(el);
    if (!d)
        return QPoint();
    const QPoint p(MmToPixels(dpi, d->LeftMiri), MmToPixels(dpi, d->TopMiri));
    if (ds().DesignCtl && el->parentWidget() == ds().DesignCtl)
        return paperToDesign(p);
    return p;
}

void partSetup(QObject* el, int kind, QWidget* container, int komaNo)
{
    DesignProps* d = designProps(el);
    if (!d)
        return;
    d->CtlNo = kind;
    d->MlImageOya = container;
    d->KomaNo = komaNo;
    d->FM_NO = d->PM_NO = 0;
    d->CanMoveFlg = true;
    d->Template = false;
    d->PrintFlg = d->TateVisible = d->YokoVisible = true;
    d->ChangeFlg = false;
    if (const DesignProps* cd = designProps(container)) {
        d->Mouse = cd->Mouse;
        d->Drag = cd->Drag;
    }
    el->setObjectName(CtlNameNew(QStringLiteral("CT")));
}

void placePart(QObject* el, const QRect& r, int dpi)
{
    ctlSetBounds(el, r);
    CtlMiriUpdate(el, dpi);
}

void selectionRefreshBelow(QWidget* container)
{
    for (QObject* c : designChildren(container)) {
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (d->GetFocusFlg) {
            CtlSelect(c);
            if (ds().CurrentCtl == c)
                CtlStatusShow(c);
        }
        CtlHintUpdate(c);
        if (c->isWidgetType())
            selectionRefreshBelow(static_cast<QWidget*>(c));
    }
}

QList<TMlKomaBaseWW*> basesOf(const QWidget* container, int kind)
{
    QList<TMlKomaBaseWW*> out;
    if (!container)
        return out;
    for (QObject* o : container->children())
        if (auto* b = qobject_cast<TMlKomaBaseWW*>(o); b && b->CtlNo == kind)
            out << b;
    return out;
}

void freeElementsRelayout(TMlKomaBaseWW* base)
{
    if (!base)
        return;
    for (QObject* o : designChildren(base)) {
        if (o != base->KomaImage.data() && designProps(o)) {
            ControlsZoomRelayout(base, true);
            ImageCtlRedisplay(base);
            return;
        }
    }
}

void cellPictureRefresh(TMlKomaBaseWW* cell)
{
    if (!cell || !cell->KomaImage)
        return;
    if (cell->KomaImage->hImage && cell->ImgLeft != 0)
        PictureFitToCell(cell);
    else
        ImageCtlRedisplay(cell);
}

void freePart(QObject* part)
{
    if (!part)
        return;
    if (ds().DropTargetCtl == part)
        ds().DropTargetCtl = nullptr;
    if (ds().CurrentCtl == part)
        ds().CurrentCtl = nullptr;
    delete part;
}

} // namespace cont

using namespace cont;

void ContainerLayoutError()
{
    ui().messageBox(MsgKind::Error, GetErrMsg_E051(), QString(), MsgButtons::Ok);
}

std::function<QObject*(QWidget*, int, const QString&)>& containerLabelCreator()
{
    static std::function<QObject*(QWidget*, int, const QString&)> f;
    return f;
}

double GetMinImageMiri() { return cgeo::minImageMiri(screenPpi(), zoom()); }

bool ContainerLayout(QObject* element, int dpi)
{
    if (auto* f = qobject_cast<TMlImageWW*>(element)) {
        LayoutMlImage(f, dpi, true);
        return true;
    }
    if (auto* s = qobject_cast<TContactWW*>(element)) {
        LayoutContact(s, dpi, true);
        return true;
    }
    if (auto* p = qobject_cast<TPhoto*>(element)) {
        LayoutPhoto(p, dpi, true, true);
        return true;
    }
    return false;
}

void ContainerHintsSet(QObject* root)
{
    for (QObject* c : designChildren(root)) {
        CtlHintUpdate(c);
        if (c->isWidgetType())
            ContainerHintsSet(c);
    }
}
