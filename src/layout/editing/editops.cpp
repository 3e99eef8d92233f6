/*
 * Deletes or cuts selected elements below a container, hands a selected photo picture's selection
 * to its frame, changes one element's stacking order, and maps aspect items to film types.
 * deleteBelow walks the design children depth first, freeing an element or else searching inside
 * it; CtlsDelete wraps that walk with the design-state resets and a handle batch. Freed elements
 * take their shadow with them through ShadowCtlFree.
 */
#include "layout/editing/editops.h"

#include <QPointer>
#include <QWidget>

#include "design/containers.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"

namespace {

// The kind codes that plain delete (mode 0) never frees.
bool isFixedPart(int k)
{
    switch (k) {
    case 110: case 120: case 130: case 131: case 210: case 310: case 320: case 351:
        return true;
    default:
        return false;
    }
}

bool isCuttable(int k)
{
    // Cut takes kinds up to 100 and the ranges 151 to 200, 251 to 300 and 352 to 399; e.g. 150 or
    // 351 stays.
    return k < 100 || k == 100 || (k >= 151 && k <= 200) || (k >= 251 && k <= 300) || (k >= 352 && k <= 399);
}

// The names of the pictures an element holds: its own for a picture, its cells' for a container.
void pictureNamesOf(QObject* element, QStringList* out)
{
    if (!out)
        return;
    if (qobject_cast<TImageWW*>(element)) {
        *out << element->objectName();
        return;
    }
    // Container kinds report every picture anywhere below them that has design properties.
    if (qobject_cast<TMlImageWW*>(element) || qobject_cast<TContactWW*>(element) || qobject_cast<TPhoto*>(element))
        for (TImageWW* img : element->findChildren<TImageWW*>())
            if (designProps(img))
                *out << img->objectName();
}

void freeOne(QObject* element)
{
    ShadowCtlFree(element);
    delete element;
}

int deleteBelow(QObject* container, bool all, int mode, QStringList* names)
{
    int removed = 0;
    // Children are held as QPointer because freeing one element may delete another in the list;
    // such an entry then reads as null and is skipped.
    QList<QPointer<QObject>> kids;
    for (QObject* c : designChildren(container))
        kids << QPointer<QObject>(c);
    DesignState& ds = designState();
    for (const QPointer<QObject>& p : kids) {
        QObject* c = p.data();
        DesignProps* d = designProps(c);
        if (!c || !d)
            continue;
        const int k = d->CtlNo;
        bool free = false;
        // all frees every element; otherwise only selected ones are candidates, filtered by the
        // cut or delete kind rules, and mode values other than 0 and 1 free nothing.
        if (all)
            free = true;
        else if (d->GetFocusFlg && mode == 1)
            free = isCuttable(k);
        else if (d->GetFocusFlg && mode == 0)
            free = !isFixedPart(k);
        if (free) {
            // Only plain delete collects picture names, and it must do so before the element and
            // its pictures are gone.
            if (!all && mode == 0)
                pictureNamesOf(c, names);
            freeOne(c);
            ++removed;
            // With all, the selection state was already cleared once in CtlsDelete, so it is not
            // reset per element.
            if (!all) {
                ds.DropTargetCtl = nullptr;
                ds.SelectAnchor = nullptr;
                HandlesHide();
                ds.DocModified = true;
            }
            continue;
        }
        if (d->GetFocusFlg && mode == 1 && !all)
            continue;  // a selected element that cannot be cut stays whole
        // Unfreed widget elements are searched recursively; a freed element's children go with it,
        // and windowless elements are never searched.
        if (c->isWidgetType())
            removed += deleteBelow(c, all, mode, names);
    }
    return removed;
}

} // namespace

int CtlsDelete(QObject* container, bool all, int mode, QStringList* pictureNames)
{
    if (!container)
        return 0;
    DesignState& ds = designState();
    if (all) {
        ds.SelectAnchor = nullptr;
        ds.AnchorContainer = nullptr;
        ds.DropTargetCtl = nullptr;
        HandlesHide();
    }
    // The move handles of the elements go with them: their layers take it once, at the end.
    THandleLayer::Batch handles;
    const int removed = deleteBelow(container, all, mode, pictureNames);
    // The current element is cleared only when something was actually freed.
    if (removed > 0)
        ds.CurrentCtl = nullptr;
    if (auto* w = qobject_cast<QWidget*>(container))
        w->update();
    return removed;
}

void PhotoPictureSelectionToFrame(QObject* container)
{
    if (!container)
        return;
    DesignState& ds = designState();
    // findChildren searches the whole subtree, so photo pictures in nested frames are moved too.
    for (TImageWW* img : container->findChildren<TImageWW*>()) {
        if (img->CtlNo != 351 || !img->GetFocusFlg)
            continue;
        QObject* frame = img->MlImageOya.data();
        if (!frame)
            continue;
        img->GetFocusFlg = false;
        if (DesignProps* fd = designProps(frame))
            fd->GetFocusFlg = true;
        // The frame becomes current only when the picture was current; otherwise the current
        // element is left alone.
        if (ds.CurrentCtl == img)
            ds.CurrentCtl = frame;
    }
}

void CtlBringToFront(QObject* element)
{
    if (!designProps(element))
        return;
    if (auto* w = qobject_cast<QWidget*>(element)) {
        w->raise();
    } else if (auto* nw = qobject_cast<TControlNW*>(element)) {
        QObject* parent = nw->parent();
        if (!parent)
            return;
        // Re-parenting puts the element at the end of its parent's children: painted last.
        nw->QObject::setParent(nullptr);
        nw->QObject::setParent(parent);
        nw->update();
    }
}

void CtlSendToBack(QObject* element)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    // The shadow is lowered after the element, so it ends below it, but only when both share a
    // parent.
    if (auto* w = qobject_cast<QWidget*>(element)) {
        w->lower();
        if (d->ShadowCtl && d->ShadowCtl->parentWidget() == w->parentWidget())
            d->ShadowCtl->lower();
    } else if (auto* nw = qobject_cast<TControlNW*>(element)) {
        QObject* parent = nw->parent();
        if (!parent)
            return;
        // Every other windowless sibling moves behind it, keeping their order.
        QList<TControlNW*> others;
        for (QObject* c : parent->children())
            if (auto* o = qobject_cast<TControlNW*>(c); o && o != nw)
                others << o;
        // Re-parenting each sibling in turn sends them to the end in their old order, leaving the
        // element first among its parent's windowless children and so painted first.
        for (TControlNW* o : others) {
            o->QObject::setParent(nullptr);
            o->QObject::setParent(parent);
        }
        nw->update();
    }
}

int FilmTypeOfAspectItem(int index)
{
    // Item 0 maps to 99 and items 1 to 7 to 10 to 16.
    static const int types[] = {99, 10, 11, 12, 13, 14, 15, 16};
    return index >= 0 && index < 8 ? types[index] : 0;
}
