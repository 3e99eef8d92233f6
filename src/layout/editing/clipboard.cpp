#include "layout/editing/clipboard.h"

#include <QPointer>
#include <QWidget>

#include "design/containers.h"
#include "design/designcontrol.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

bool isTopContainer(int k) { return k == 100 || k == 200 || k == 300; }

struct CopyWalk {
    QStringList names;
    QList<QObject*> topLevel;
    int nesting = 0;
    CtlClipboard* cb = nullptr;

    void take(QObject* c, bool inside)
    {
        names << c->objectName();
        if (!inside)
            topLevel << c;
        if (qobject_cast<TImageWW*>(c) && nesting == 0)
            cb->holdsFreePicture = true;
        if (auto* l = qobject_cast<TLabelNW*>(c); l && !l->ExifItem.isEmpty())
            cb->holdsExifLabel = true;
    }

    void walk(QObject* container, bool inside)
    {
        for (QObject* c : designChildren(container)) {
            const DesignProps* d = designProps(c);
            if (!d)
                continue;
            const bool copied = inside || (d->GetFocusFlg && d->CanMoveFlg);
            if (!c->isWidgetType()) {
                if (copied)
                    take(c, inside);
                continue;
            }
            if (!copied) {
                walk(c, false);
                continue;
            }
            const int k = d->CtlNo;
            const bool container = isTopContainer(k);
            if (container) {
                ++nesting;
                cb->holdsContainer = true;
                cb->holdsMlImage |= k == 100;
                cb->holdsContact |= k == 200;
                cb->holdsPhoto |= k == 300;
            }
            take(c, inside);
            walk(c, true);
            if (container)
                --nesting;
        }
    }
};

void setValue(layoutkinds::IniSection& s, const QString& key, const QString& value)
{
    for (auto& kv : s.values)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    s.values.append({key, value});
}

// The kind of a windowless element on the design base (label 2, calendar 3, lines 4 and 5, frame box 7).
int topKindOf(const QObject* el)
{
    if (qobject_cast<const TLabelNW*>(el))
        return 2;
    const int k = ctlNoOf(el);
    return k > 100 ? k % 50 : k;
}

void hintsBelow(QObject* el)
{
    CtlHintUpdate(el);
    if (el->isWidgetType())
        for (QObject* c : designChildren(el))
            if (designProps(c))
                hintsBelow(c);
}

// The built element goes into parent (windowed or not), keeping its stacking order last.
void reparent(QObject* el, QWidget* parent)
{
    if (auto* nw = qobject_cast<TControlNW*>(el)) {
        nw->setParentWidget(parent);
    } else if (auto* w = qobject_cast<QWidget*>(el)) {
        const bool shown = !w->isHidden();
        w->setParent(parent);
        w->setVisible(shown);
    }
}

// The container and cell number an element takes inside parent, and its kind there.
void adoptContainer(QObject* el, QWidget* parent, int topKind)
{
    DesignProps* d = designProps(el);
    if (!d)
        return;
    QWidget* container = nullptr;
    d->CtlNo = kindCodeInParent(parent, topKind, &container);
    d->MlImageOya = container;
    const DesignProps* pd = designProps(parent);
    d->KomaNo = container && pd ? pd->KomaNo : 0;
}

// The picture an Exif label pasted into target (of kind k) belongs to: the target itself when it is
// a picture, a photo frame's picture, or in a contact sheet or multi-image frame the picture of the
// target's cell (of the first cell when the target stands for none). None outside a container.
TImageWW* pictureOfTarget(QWidget* target, int k)
{
    if (!target || k == 0 || k == 6)
        return nullptr;
    if (auto* img = qobject_cast<TImageWW*>(target))
        return img;
    const DesignProps* d = designProps(target);
    QWidget* container = d ? d->MlImageOya.data() : nullptr;
    if (!container)
        return nullptr;
    const QList<TImageWW*> pictures = ExifPicturesOf(container);
    if (pictures.isEmpty())
        return nullptr;
    if (!qobject_cast<TPhoto*>(container))
        for (TImageWW* p : pictures)
            if (p->KomaNo == d->KomaNo)
                return p;
    return pictures.first();
}

// Every Exif label among the pasted elements and their parts.
void exifLabelsOf(QObject* el, QList<TLabelNW*>& out)
{
    if (auto* l = qobject_cast<TLabelNW*>(el); l && !l->ExifItem.isEmpty())
        out << l;
    if (el->isWidgetType())
        for (QObject* c : designChildren(el))
            exifLabelsOf(c, out);
}

} // namespace

CtlClipboard& ctlClipboard()
{
    static CtlClipboard cb;
    return cb;
}

void ClipboardFree()
{
    ctlClipboard() = CtlClipboard();
}

int CtlsCopy(const ClipboardEnv& env)
{
    ClipboardFree();
    CtlClipboard& cb = ctlClipboard();
    DesignState& ds = designState();
    cb.copyZoom = env.zoom;
    ds.PasteCount = 0;
    if (!env.designCtl)
        return 0;
    CopyWalk walk;
    walk.cb = &cb;
    walk.walk(env.designCtl, false);
    if (walk.names.isEmpty()) {
        ClipboardFree();
        return 0;
    }
    // Positions of the top-level elements on the design base, relative to the group's corner.
    int minX = 9999, minY = 9999;
    QHash<QString, QPoint> corner;
    for (QObject* c : walk.topLevel) {
        const QPoint p = ctlMapTo(c, env.designCtl);
        corner.insert(c->objectName(), p);
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    for (auto it = corner.cbegin(); it != corner.cend(); ++it)
        cb.groupOffset.insert(it.key(), it.value() - QPoint(minX, minY));

    // The sections as a saved document holds them, only those of the copied elements.
    LayoutSaveInput in;
    in.designCtl = env.designCtl;
    in.paperOffset = env.paperOffset;
    in.screenPpi = env.screenPpi;
    in.zoom = env.zoom;
    in.programFolder = env.programFolder;
    QList<layoutdoc::Picture> pictures;
    const QByteArray text = WriteLayoutIni(in, &pictures);
    layoutkinds::IniText all;
    QString error;
    if (!layoutkinds::IniText::parse(text, &all, &error)) {
        ClipboardFree();
        return 0;
    }
    cb.ini.ours = all.ours;
    for (const layoutkinds::IniSection& s : all.sections) {
        if (!walk.names.contains(s.name))
            continue;
        layoutkinds::IniSection copy = s;
        if (cb.groupOffset.contains(s.name))
            setValue(copy, QStringLiteral("Parent"), QStringLiteral("DesignCtl"));
        cb.ini.sections.push_back(copy);
        cb.copiedNames << s.name;
    }
    for (const layoutdoc::Picture& p : pictures)
        if (walk.names.contains(p.name))
            cb.pictures << p;
    cb.count = static_cast<int>(cb.ini.sections.size());
    if (cb.count == 0)
        ClipboardFree();
    return cb.count;
}

int CtlsPaste(const ClipboardEnv& env, int* pasted)
{
    if (pasted)
        *pasted = 0;
    CtlClipboard& cb = ctlClipboard();
    DesignState& ds = designState();
    QWidget* designCtl = env.designCtl;
    if (cb.count == 0 || !designCtl)
        return 0;
    if (ctlNoOf(ds.DropTargetCtl.data()) == 130)
        return 53;
    if (!ds.DropTargetCtl)
        ds.DropTargetCtl = designCtl;
    QPointer<QObject> before = ds.CurrentCtl;
    if (before)
        CtlDeselect(before);
    HandlesHide();
    const int n = ++ds.PasteCount;

    // The target and its kind.
    QObject* cur = ds.CurrentCtl;
    int k = ctlNoOf(cur);
    QWidget* target = designCtl;
    if (k == 130) {
        auto* outer = qobject_cast<TMlKomaBaseWW*>(cur);
        target = outer;
        for (TMlKomaBaseWW* c : outer->findChildren<TMlKomaBaseWW*>())
            if (c->CtlNo == 131 && c->KomaNo == outer->KomaNo)
                target = c;
    } else if (cur && cur->isWidgetType()) {
        target = static_cast<QWidget*>(cur);
        if (isTopContainer(k)) {
            QObject* drop = ds.DropTargetCtl;
            target = drop && drop->isWidgetType() ? static_cast<QWidget*>(drop) : designCtl;
            k = target == designCtl ? 0 : ctlNoOf(target);
            if (k == 131)
                k = 130;
        }
    } else {
        k = 0;
    }
    // Elements made current by other means (a picture on the page, an inner cell or a lattice part)
    // take the design base's placement.
    if (k == 1 || k == 131 || k == 141 || k == 142) {
        target = designCtl;
        k = 0;
    }
    auto refuse = [&](int code) {
        if (before) {
            ds.CurrentCtl = before;
            CtlSelectOnly(before);
        }
        return code;
    };
    // The picture a cell shows (an empty cell holds a picture element without an image).
    auto cellPicture = [](QObject* cell) -> TImageWW* {
        auto* c = qobject_cast<TMlKomaBaseWW*>(cell);
        return c ? qobject_cast<TImageWW*>(c->KomaImage.data()) : nullptr;
    };
    const bool cellTarget = k == 130 || k == 210;
    const bool cellEmpty = cellTarget && (!cellPicture(target) || cellPicture(target)->hImage == 0);
    if (isTopContainer(k))
        return refuse(53);
    if (cellTarget && !cellEmpty)
        return refuse(54);
    if (k == 310)
        return refuse(55);
    if (k > 99 && !cellTarget && (cb.holdsFreePicture || cb.holdsContainer))
        return refuse(57);
    if (cellTarget && cb.holdsContainer && !cb.holdsFreePicture && (cb.holdsMlImage || cb.holdsContact))
        return refuse(57);

    // New names for every copied element; every value naming a copied element follows it (parents,
    // the pictures of Exif labels, merged cells).
    QHash<QString, QString> renamed;
    for (const QString& old : cb.copiedNames)
        renamed.insert(old, CtlNameNew(QStringLiteral("CT")));
    LoadedLayout doc;
    doc.format = layoutdoc::Format350;
    doc.header.version = layoutdoc::kWrittenVersion;
    doc.ini.ours = cb.ini.ours;
    for (layoutkinds::IniSection s : cb.ini.sections) {
        s.name = renamed.value(s.name, s.name);
        for (auto& kv : s.values)
            if (renamed.contains(kv.second))
                kv.second = renamed.value(kv.second);
        doc.ini.sections.push_back(s);
    }
    for (layoutdoc::Picture p : cb.pictures) {
        p.name = renamed.value(p.name, p.name);
        doc.pictures << p;
    }
    PageBuildInput in;
    in.designSize = designCtl->size();
    in.paperOffset = env.paperOffset;
    in.screenPpi = env.screenPpi;
    in.zoom = env.zoom;
    in.portrait = env.portrait;
    in.programFolder = env.programFolder;
    in.handlers = env.handlers;
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList messages;
    QString detail;
    if (!BuildLayoutPage(doc, in, &root, &counter, &messages, &detail) || !root)
        return refuse(0);
    ds.CtlNameCounter = std::max(ds.CtlNameCounter, counter);

    const int dpi = DesignDpi();
    QHash<QString, QString> sourceOf;
    for (auto it = renamed.cbegin(); it != renamed.cend(); ++it)
        sourceOf.insert(it.value(), it.key());
    QList<QObject*> placed;
    int index = 0;
    int code = 0;
    // Windowless elements first, then windowed ones, each in the order they were copied.
    for (QObject* el : designChildren(root.get())) {
        DesignProps* d = designProps(el);
        if (!d)
            continue;
        const int i = index++;
        const QPoint off = cb.groupOffset.value(sourceOf.value(el->objectName()));
        const QPoint at(vcl::mulDiv(off.x(), env.zoom, cb.copyZoom) + ds.PastePoint.x() + 5 * n - 5,
                        vcl::mulDiv(off.y(), env.zoom, cb.copyZoom) + ds.PastePoint.y() + 5 * n - 5);
        // Windowless elements (labels, lines, calendars, frame boxes) go into an empty cell like
        // into any other part; a windowed one must be a picture, which the cell then shows.
        if (cellTarget && el->isWidgetType()) {
            auto* picture = qobject_cast<TImageWW*>(el);
            TImageWW* into = cellPicture(target);
            if (!picture || !into) {
                code = 57;
                break;
            }
            // The cell's own picture takes the pasted image; the pasted element goes.
            into->hImage = picture->hImage;
            picture->hImage = 0;
            into->FileName = picture->FileName;
            into->ImageExif = picture->ImageExif;
            into->ImageExifTitle = picture->ImageExifTitle;
            into->Rotate = picture->Rotate;
            into->TurnX = picture->TurnX;
            into->TurnY = picture->TurnY;
            into->PhotoWidth = picture->PhotoWidth;
            into->PhotoHeight = picture->PhotoHeight;
            into->DisplayLongSide = picture->DisplayLongSide;
            into->setObjectName(QString());
            into->setObjectName(el->objectName());
            delete el;
            ImageCtlRedisplay(target);
            CtlHintUpdate(into);
            placed << into;
            break;
        }
        QWidget* parent = target;
        if (k == 0)
            parent = designCtl;
        // A multi-image cell takes windowless elements on its inner base, or on its outer base when
        // photo frames came with them.
        if (k == 130 && cb.holdsPhoto && target->parentWidget() && ctlNoOf(target) == 131)
            parent = target->parentWidget();
        QObject* made = el;
        if (el->isWidgetType()) {
            if ((k == 0 || k == 6) && qobject_cast<TImageWW*>(el)) {
                const QPoint p = k == 6 ? QPoint(20 * i * n, 20 * i * n) : QPoint(20 * i * n, (i + 20) * n);
                auto* img = static_cast<TImageWW*>(el);
                img->setParent(parent);
                made = PhotoCtlFromImage(parent, img, p.x(), p.y());
                if (!made)
                    continue;
            } else {
                reparent(el, parent);
                if (!isTopContainer(d->CtlNo))
                    adoptContainer(el, parent, 6);
            }
        } else {
            reparent(el, parent);
            adoptContainer(el, parent, topKindOf(el));
        }
        DesignProps* md = designProps(made);
        const QRect b = ctlBounds(made);
        // A picture's new photo frame stands at its place in the stack of pastes; like every other
        // element it then moves by the pressed point and the paste step.
        if (made == el)
            ctlSetBounds(made, QRect(at, b.size()));
        else
            ctlSetBounds(made, b.translated(ds.PastePoint + QPoint(5 * n - 5, 5 * n - 5)));
        md->CanMoveFlg = true;
        ctlSetVisible(made, true);
        CtlMiriUpdate(made, dpi);
        // Only the pasted element moved: everything in it stands where the millimetres it was read
        // with put it, and keeps them.
        if (made->isWidgetType())
            MiriBoundsNote(made);
        hintsBelow(made);
        placed << made;
    }
    if (code)
        return refuse(code);
    // Exif labels pasted without any picture follow the picture of the place they went to; elsewhere
    // they keep the picture they were copied from (or, copied with it, its paste).
    if (!cb.holdsContainer && !cb.holdsFreePicture) {
        if (TImageWW* picture = pictureOfTarget(target, k)) {
            QList<TLabelNW*> labels;
            for (QObject* p : placed)
                exifLabelsOf(p, labels);
            for (TLabelNW* l : labels)
                ExifLabelLinkTo(l, picture);
        }
    }
    ds.CurrentCtl = nullptr;
    ds.MultiSelectFlag = placed.size() > 1;
    for (QObject* p : placed)
        CtlSelect(p);
    if (!placed.isEmpty()) {
        ds.CurrentCtl = placed.first();
        CtlStatusShow(placed.first());
    }
    if (pasted)
        *pasted = static_cast<int>(placed.size());
    DocModifiedSet();
    designCtl->update();
    return 0;
}
