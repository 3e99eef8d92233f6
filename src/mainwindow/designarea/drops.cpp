#include "mainwindow/designarea/drops.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <algorithm>

#include "browse/sboximagelist.h"
#include "common/messages.h"
#include "common/settings.h"
#include "layout/editing/labeledit.h"
#include "layout/containers/containerops.h"
#include "layout/editing/calendarset.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/picturecommands.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

TFrmVelmora* mainWindow() { return qobject_cast<TFrmVelmora*>(dropHooks().window); }

bool in(int k, std::initializer_list<int> ks) { return std::find(ks.begin(), ks.end(), k) != ks.end(); }

// The toolbox buttons the design base takes.
const QStringList& toolButtons()
{
    static const QStringList b = {"BBtnMlImage", "BBtnContact", "BBtnImage", "BBtnExif", "BBtnPanel",
                                  "BBtnCalendar", "BBtnLabel", "BBtnLineYoko", "BBtnLineTate"};
    return b;
}

// Picture files keep their whole name, however long it is.
bool isPictureFile(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toUpper();
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("TIF");
}

bool isLayoutFile(const QString& path) { return QFileInfo(path).suffix().toUpper() == QLatin1String("CP2"); }

// A point of from's pixels in to's pixels.
QPoint mapBetween(QWidget* from, QWidget* to, QPoint p)
{
    if (!from || !to || from == to)
        return p;
    return to->mapFromGlobal(from->mapToGlobal(p));
}

// Snaps a point of parent's pixels to the paper's 4-pixel grid.
QPoint snapIn(QWidget* parent, QPoint p)
{
    QWidget* base = ds().DesignCtl;
    if (!base || !parent)
        return p;
    const QPoint inBase = mapBetween(parent, base, p);
    return mapBetween(base, parent, DropPointGet(inBase.x(), inBase.y()));
}

// The windowed element (or the design base) a drop event arrived on, and the point in its pixels.
QWidget* windowedOf(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        return w;
    return o ? qobject_cast<QWidget*>(o->parent()) : nullptr;
}

void showRefusal(int status)
{
    QString text;
    switch (status) {
    case 1: text = BuildErrMsg_E104(); break;
    case 2: text = BuildErrMsg_E105(); break;
    case 3: text = BuildErrMsg_E106(); break;
    default: return;
    }
    ui().beep();
    // The box is shown once the drop is over: it waits for the user, the drag's source (the file
    // manager, the thumbnail strip) must not wait with it.
    QPointer<QWidget> window = dropHooks().window;
    QObject* context = window ? static_cast<QObject*>(window.data()) : qApp;
    QMetaObject::invokeMethod(
        context, [text, window] { ui().messageBox(MsgKind::Confirmation, text, QString(), MsgButtons::Ok, window.data()); },
        Qt::QueuedConnection);
}

void afterChange(QObject* exifElement, bool changed = true)
{
    SizeHandlesColorSet(0);
    if (changed) {
        ds().DocModified = true;
        if (dropHooks().designChanged)
            dropHooks().designChanged();
    } else if (TFrmVelmora* w = mainWindow()) {
        w->MenuSet();
    }
    if (dropHooks().exifShow)
        dropHooks().exifShow(exifElement);
    if (dropHooks().settingsPage)
        dropHooks().settingsPage(ds().CurrentCtl);
}

// Places the files as new elements in parent from start, 8 pixels apart diagonally.
void PlaceImagesAsPhotos(QWidget* parent, QPoint start, const QStringList& files)
{
    SelectionClear();
    const ElementHandlers h = designElementHandlers();
    // The photos are decoded on worker threads first; the elements are made here, one by one.
    // A new photo frame's cell is 120 mm on its long side and its picture overhangs the cell by a
    // pixel or two; a copy decoded a little larger is brought down, one decoded smaller would be
    // decoded again.
    const int side = vcl::roundInt(120.0 * (DesignDpi() > 0 ? DesignDpi() : 96) / 25.4) + 16;
    PicturesPredecode(files, QSize(side, side), parent->devicePixelRatioF());
    QObject* last = nullptr;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QPoint at = start + QPoint(8 * int(i), 8 * int(i));
        QObject* el = PlacePictureAt(parent, at, files[i], h);
        if (!el) {
            if (last) {
                ds().CurrentCtl = last;
                CtlSelectOnly(last);
            } else {
                HandlesHide();
            }
            break;
        }
        last = el;
    }
    PicturesPredecodeClear();
    // Files of which none could be read leave the page as it was, unchanged.
    afterChange(last, last != nullptr);
}

// Loads the files into one container from its cell number first on, starting at file pos; returns the
// position after the last file tried. A photo frame that follows the destination keeps its place.
int fillOneContainer(QWidget* container, const QStringList& files, int first, int pos, bool following)
{
    if (auto* f = qobject_cast<TMlImageWW*>(container))
        return LoadMlImageImages(f, files, first, pos);
    if (auto* s = qobject_cast<TContactWW*>(container))
        return LoadContactImages(s, files, first, pos);
    auto* p = qobject_cast<TPhoto*>(container);
    if (!p)
        return pos;
    const QPoint at = p->pos();
    const int next = LoadPhotoImage(p, files, pos);
    if (following) {
        p->move(at);
        CtlMiriUpdate(p, DesignDpi());
        p->OldRect = TRectI::of(p->geometry());
        CtlSelect(p);
        ContainerHintsSet(p);
        CtlHintUpdate(p);
    }
    return next;
}

} // namespace

QList<QWidget*> CollectLinkedContainers(QWidget* parent)
{
    QList<std::pair<QString, QWidget*>> keyed;
    for (QObject* c : designChildren(parent)) {
        auto* w = qobject_cast<QWidget*>(c);
        const DesignProps* d = designProps(c);
        if (!w || !d || !in(d->CtlNo, {100, 200, 300}) || !d->GetFocusFlg || !d->CanMoveFlg)
            continue;
        // The Left, five digits wide, then the name: the containers stand in their Left order.
        const QString left = (QStringLiteral("000") + QString::number(w->x())).right(5);
        keyed.append({left + u',' + w->objectName(), w});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    QList<QWidget*> out;
    for (const auto& [key, w] : keyed)
        out << w;
    return out;
}

void FillLinkedContainers(const QList<QWidget*>& linked, QWidget* destination, int first, const QStringList& files)
{
    int pos = 0;
    bool met = false;
    for (QWidget* c : linked) {
        if (!met) {
            if (c != destination)
                continue;
            met = true;
            pos = fillOneContainer(c, files, first, 0, false);
            continue;
        }
        if (pos >= files.size())
            break;
        pos = fillOneContainer(c, files, 0, pos, true);
    }
    // A destination that is not among the linked containers (it may not move) still takes the files.
    if (!met)
        fillOneContainer(destination, files, first, 0, false);
}

QObject* PlaceImagesInContainer(QObject* target, const QStringList& files)
{
    const DesignProps* d = designProps(target);
    auto* dest = d ? qobject_cast<QWidget*>(d->MlImageOya.data()) : nullptr;
    if (!dest)
        return nullptr;
    const int k = d->CtlNo;
    const int first = d->KomaNo;
    QList<QWidget*> linked;
    if (in(k, {131, 151, 210, 251, 351}))
        linked = CollectLinkedContainers(dest->parentWidget());
    const DesignProps* dp = designProps(dest);
    const bool spread = dp && dp->GetFocusFlg;
    auto fill = [&] {
        // The photos of a frame or sheet are decoded on worker threads while the cells take them one
        // by one, at the size a picture covering one of the destination's cells needs.
        if (qobject_cast<TMlImageWW*>(dest) || qobject_cast<TContactWW*>(dest)) {
            const int cellKind = qobject_cast<TMlImageWW*>(dest) ? 131 : 210;
            QSize cell;
            for (TMlKomaBaseWW* b : dest->findChildren<TMlKomaBaseWW*>())
                if (b->CtlNo == cellKind)
                    cell = cell.expandedTo(b->size());
            // No more files than the cells can take are decoded.
            qsizetype cells = 0;
            for (QWidget* c : spread && linked.contains(dest) ? linked : QList<QWidget*>{dest}) {
                if (qobject_cast<TPhoto*>(c))
                    ++cells;
                for (TMlKomaBaseWW* b : c->findChildren<TMlKomaBaseWW*>())
                    cells += b->CtlNo == 131 || b->CtlNo == 210 ? 1 : 0;
            }
            PicturesPredecodeForCells(files.first(std::min(files.size(), cells)), cell,
                                      cellKind == 210 && ReadContactRotate(), dest->devicePixelRatioF());
        }
        if (spread)
            FillLinkedContainers(linked, dest, first, files);
        else
            fillOneContainer(dest, files, first, 0, false);
        PicturesPredecodeClear();
    };
    if (auto* f = qobject_cast<TMlImageWW*>(dest)) {
        ds().CurrentCtl = f;
        fill();
        CtlSelectOnly(f);
        return FindMlImageCtl(f, 151, first);
    }
    if (auto* s = qobject_cast<TContactWW*>(dest)) {
        ds().CurrentCtl = s;
        fill();
        CtlSelectOnly(s);
        return FindContactCtl(s, 251, first);
    }
    auto* p = qobject_cast<TPhoto*>(dest);
    if (!p)
        return nullptr;
    // The photo's own picture stays current when it was.
    if (!(k == 351 && ds().CurrentCtl == target))
        ds().CurrentCtl = p;
    fill();
    QObject* cur = ds().CurrentCtl;
    CtlSelectOnly(cur);
    return cur == p ? FindPhotoCtl(p, 351) : cur;
}

DropHooks& dropHooks()
{
    static DropHooks h;
    return h;
}

DragInfo dragInfoOf(const QMimeData* mime)
{
    DragInfo d;
    if (!mime)
        return d;
    if (mime->hasFormat(QLatin1String(kToolButtonMime))) {
        d.toolName = QString::fromUtf8(mime->data(QLatin1String(kToolButtonMime)));
        d.source = d.toolName == QLatin1String("LblExif") ? DropSource::ExifLabel : DropSource::Tool;
    } else if (mime->hasFormat(QLatin1String(kThumbnailMime))) {
        d.source = DropSource::Thumbnails;
        d.files = QString::fromUtf8(mime->data(QLatin1String(kThumbnailMime))).split(u'\n', Qt::SkipEmptyParts);
    } else if (mime->hasUrls()) {
        d.source = DropSource::Files;
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile())
                d.files << u.toLocalFile();
    }
    return d;
}

bool dragOverAccepts(const DragInfo& drag, int k, bool cellHasPicture, bool exifOk)
{
    const bool tool = drag.source == DropSource::Tool;
    // Files of the file manager are taken wherever they are let go; the placement refuses the
    // places that cannot take photos with its message.
    if (drag.source == DropSource::Files)
        return true;
    bool accept = true;
    if (k == 0)
        accept = !tool || toolButtons().contains(drag.toolName);
    else if (in(k, {131, 210}))
        accept = !cellHasPicture;
    else if (in(k, {100, 130, 141, 142, 200, 300, 310}))
        accept = false;
    if (drag.source == DropSource::ExifLabel || (tool && drag.toolName == QLatin1String("BBtnExif")))
        accept = exifOk;
    if (k >= 100 && tool && in(toolButtons().indexOf(drag.toolName), {0, 1, 2})) {
        const bool imageIntoEmptyCell = drag.toolName == QLatin1String("BBtnImage") && in(k, {131, 210}) && !cellHasPicture;
        if (!imageIntoEmptyCell)
            accept = false;
    }
    // A tool whose element does not exist yet cannot be dropped.
    if (tool && !toolDropRow(drag.toolName) && drag.toolName != QLatin1String("BBtnExif"))
        accept = false;
    return accept;
}

const QList<ToolDropRow>& toolDropRows()
{
    static const QList<ToolDropRow> rows = {
        // The picture button makes a picture in an empty cell and a photo frame anywhere else.
        {"BBtnImage", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             if (in(ctlNoOf(p), {131, 210}))
                 return ImageCtlNew(p, at.x(), at.y(), h);
             return PhotoCtlNew(p, at.x(), at.y(), h);
         }},
        {"BBtnMlImage", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return MlImageCtlNew(p, at.x(), at.y(), h);
         }},
        {"BBtnContact", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return ContactCtlNew(p, at.x(), at.y(), h);
         }},
        {"BBtnPanel", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return PanelCtlNew(p, at.x(), at.y(), h);
         }},
        {"BBtnLineYoko", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return LineCtlNew(p, at.x(), at.y(), h, 1, nullptr);
         }},
        {"BBtnLineTate", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return LineCtlNew(p, at.x(), at.y(), h, 0, nullptr);
         }},
        {"BBtnLabel", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             int x = at.x(), y = at.y();
             return LabelCtlNew(p, x, y, h, 1, 255, true);
         }},
        {"BBtnCalendar", [](QWidget* p, QPoint at, const ElementHandlers& h) -> QObject* {
             return CalendarCtlNew(p, at.x(), at.y(), h);
         }},
    };
    return rows;
}

const ToolDropRow* toolDropRow(const QString& button)
{
    for (const ToolDropRow& r : toolDropRows())
        if (button == QLatin1String(r.button))
            return &r;
    return nullptr;
}

int pictureDropStatus(int k)
{
    if (in(k, {110, 120, 156, 256, 320, 356}))
        return 2;
    if (in(k, {100, 130, 141, 142, 200, 300, 310}))
        return 3;
    return 0;
}

QObject* PlacePictureAt(QWidget* parent, QPoint at, const QString& file, const ElementHandlers& h)
{
    // A new photo frame whose picture takes the file, fitted to the photo's shape.
    TPhoto* photo = PhotoCtlNew(parent, at.x(), at.y(), h);
    if (!photo)
        return nullptr;
    photo->hide();
    LoadPhotoImage(photo, QStringList{file}, 0);
    if (!GetPhotoImageHandle(photo)) {
        if (ds().CurrentCtl == photo)
            ds().CurrentCtl = nullptr;
        delete photo;
        return nullptr;
    }
    photo->show();
    photo->move(at);
    CtlMiriUpdate(photo, DesignDpi());
    photo->OldRect = TRectI::of(photo->geometry());
    ds().CurrentCtl = photo;
    CtlSelect(photo);
    CtlStatusShow(photo);
    ContainerHintsSet(photo);
    CtlHintUpdate(photo);
    return photo;
}

int DragDropImageFiles(int status, QObject* target, int fromStrip, QPoint point, const QStringList& files)
{
    const int k = ctlNoOf(target);
    if (status == 0)
        status = pictureDropStatus(k);
    if (status > 0) {
        showRefusal(status);
        ds().DocModified = true;
        if (dropHooks().designChanged)
            dropHooks().designChanged();
        return status;
    }
    if (files.isEmpty())
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel's edits go to the picture they belong to before any photo is loaded.
    if (TFrmVelmora* w = mainWindow())
        w->SaveExif();
    ds().MultiSelectFlag = files.size() >= 2;
    if (k > 100 && k < 400) {
        // A part of a container takes the files from its cell.
        const DesignProps* td = designProps(target);
        QObject* shown = nullptr;
        if (td && td->MlImageOya)
            shown = PlaceImagesInContainer(target, files);
        else
            ui().beep();
        afterChange(shown);
    } else {
        QWidget* parent = (k >= 1 && k <= 7) ? qobject_cast<QWidget*>(target) : nullptr;
        if (!parent)
            parent = ds().DesignCtl;
        if (parent) {
            QPoint start = point;
            if (!fromStrip)
                start = mapBetween(dropHooks().window, parent, point);
            PlaceImagesAsPhotos(parent, snapIn(parent, start), files);
        }
    }
    QApplication::restoreOverrideCursor();
    return 0;
}

ElementHandlers designElementHandlers()
{
    ElementHandlers h;
    h.mouse = designMouse().elementHandlers();
    h.drag.over = [](QObject* s, QDragMoveEvent* e) {
        DesignBaseDragOver(s, e);
        return e->isAccepted();
    };
    h.drag.drop = [](QObject* s, QDropEvent* e) { DesignBaseDragDrop(s, e); };
    return h;
}

namespace {

// Whether the element (or the design base) takes what is dragged.
bool takesDrag(QObject* sender, const DragInfo& d)
{
    const int k = ctlNoOf(sender);
    bool hasPicture = false;
    if (auto* cell = qobject_cast<TMlKomaBaseWW*>(sender))
        hasPicture = !cell->KomaImage.isNull();
    const bool exifOk = dropHooks().exifAccepts && dropHooks().exifAccepts(sender);
    return d.source != DropSource::None && dragOverAccepts(d, k, hasPicture, exifOk);
}

} // namespace

void DesignBaseDragOver(QObject* sender, QDragMoveEvent* e)
{
    const bool ok = takesDrag(sender, dragInfoOf(e->mimeData()));
    if (ok) {
        e->acceptProposedAction();
    } else {
        // The no-drop cursor, asked again at the next move.
        e->setDropAction(Qt::IgnoreAction);
        e->ignore(QRect());
    }
}

void DesignBaseDragDrop(QObject* sender, QDropEvent* e)
{
    const DragInfo d = dragInfoOf(e->mimeData());
    const QPoint at = e->position().toPoint();
    // A drop where the drag was refused makes nothing (the Exif tools tell their refusal with a beep).
    const bool exifSource = d.source == DropSource::ExifLabel ||
                            (d.source == DropSource::Tool && d.toolName == QLatin1String("BBtnExif"));
    if (!exifSource && !takesDrag(sender, d)) {
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The panel's edits are kept; a drop works in the plain selection mode, and its button shows it.
    TFrmVelmora* w = mainWindow();
    if (w) {
        w->SaveExif();
        w->SetSelectModeBtn(0);
    } else {
        ds().SelectMode = 0;
    }
    ds().DropTargetCtl = nullptr;
    QWidget* parent = windowedOf(sender);
    const bool exifTool = d.source == DropSource::ExifLabel ||
                          (d.source == DropSource::Tool && d.toolName == QLatin1String("BBtnExif"));
    // Trimming ends with every drop but the Exif tool's.
    struct TrimmingEnd {
        TFrmVelmora* w;
        bool on;
        ~TrimmingEnd()
        {
            if (w && on)
                PhotoTrimmingEnd(*w);
        }
    } trimmingEnd{w, !(d.source == DropSource::Tool && d.toolName == QLatin1String("BBtnExif"))};
    if (exifTool) {
        if (dropHooks().exifDrop && parent)
            dropHooks().exifDrop(parent, d.source == DropSource::ExifLabel ? 1 : 0, at);
        else
            ui().beep();
        return;
    }
    switch (d.source) {
    case DropSource::Tool: {
        const ToolDropRow* row = toolDropRow(d.toolName);
        if (!row || !parent) {
            ui().beep();
            return;
        }
        QObject* el = row->create(parent, at, designElementHandlers());
        if (el) {
            ds().CurrentCtl = el;
            CtlSelectOnly(el);
            if (DesignProps* p = designProps(el))
                p->OldRect = TRectI::of(ctlBounds(el));
            if (w && qobject_cast<TMlImageWW*>(el))
                MlImageLockCheck(*w);
        }
        afterChange(nullptr);
        return;
    }
    case DropSource::Thumbnails:
        ds().DropTargetCtl = sender;
        DragDropImageFiles(0, sender, 1, at, d.files);
        return;
    case DropSource::Files: {
        QWidget* w = dropHooks().window;
        const QPoint inWindow = w && parent ? mapBetween(parent, w, at) : at;
        QStringList pictures;
        for (const QString& f : d.files) {
            if (isLayoutFile(f)) {
                QueueDroppedLayout(f);
                return;
            }
            if (isPictureFile(f))
                pictures << f;
        }
        DragDropImageFiles(pictures.isEmpty() ? 1 : 0, sender, 0, inWindow, pictures);
        return;
    }
    default: return;
    }
}

void MlImageLockCheck(TFrmVelmora& w)
{
    if (auto* lock = w.comp<QCheckBox>(QStringLiteral("CBoxLock"))) {
        lock->setChecked(true);
        emit lock->clicked(true);
    }
}

void OpenDroppedLayout(const QString& file)
{
    auto* w = qobject_cast<TFrmVelmora*>(dropHooks().window);
    if (w && w->openLayoutHandler) {
        w->openLayoutHandler(file);
        return;
    }
    if (dropHooks().openLayout) {
        dropHooks().openLayout(file);
        return;
    }
    ui().beep();
    ui().messageBox(MsgKind::Error, ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E109")), QString(),
                    MsgButtons::Ok, dropHooks().window);
}

void QueueDroppedLayout(const QString& file)
{
    // Opening asks questions (save first?, refusals): never inside the drop, which the file manager
    // waits on; the main loop opens it once the drop has been answered.
    QObject* context = dropHooks().window ? static_cast<QObject*>(dropHooks().window) : qApp;
    QMetaObject::invokeMethod(context, [file] { OpenDroppedLayout(file); }, Qt::QueuedConnection);
}

void WMDropFiles(QWidget* window, QDropEvent* e)
{
    const DragInfo d = dragInfoOf(e->mimeData());
    if (d.source != DropSource::Files)
        return;
    e->acceptProposedAction();
    QStringList pictures;
    for (const QString& f : d.files) {
        if (isLayoutFile(f)) {
            QueueDroppedLayout(f);
            return;
        }
        if (isPictureFile(f))
            pictures << f;
    }
    const QPoint at = e->position().toPoint();
    // The control under the point: an element there is the target, anything else the design base.
    QObject* target = nullptr;
    for (QWidget* w = window->childAt(at); w; w = w->parentWidget())
        if (ctlNoOf(w) != 0) {
            target = w;
            break;
        }
    DragDropImageFiles(pictures.isEmpty() ? 1 : 0, target, 0, at, pictures);
}

namespace {

// Takes the drag events of the design base and of the main window, and starts the tool buttons' drags.
class DropFilter : public QObject {
public:
    DropFilter(TFrmVelmora* w) : QObject(w), m_window(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDragMoveEvent*>(e);
            if (o == m_window) {
                const bool files = dragInfoOf(de->mimeData()).source == DropSource::Files;
                de->setAccepted(files);
                if (files)
                    de->acceptProposedAction();
            } else if (e->type() == QEvent::DragEnter && dragAnsweredInside(static_cast<QWidget*>(o), de->position().toPoint())) {
                // An element on the paper refused it: the paper does not take it in its place.
                de->setDropAction(Qt::IgnoreAction);
                de->ignore(QRect());
            } else {
                DesignBaseDragOver(o, de);
            }
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(e);
            if (o == m_window)
                WMDropFiles(m_window, de);
            else
                DesignBaseDragDrop(o, de);
            return true;
        }
        case QEvent::MouseButtonPress:
            if (o != m_window && o != ds().DesignCtl) {
                m_press = static_cast<QMouseEvent*>(e)->position().toPoint();
                m_armed = static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
            }
            break;
        case QEvent::MouseMove:
            if (m_armed && o != m_window && o != ds().DesignCtl) {
                auto* me = static_cast<QMouseEvent*>(e);
                if ((me->position().toPoint() - m_press).manhattanLength() >= QApplication::startDragDistance()) {
                    m_armed = false;
                    auto* mime = new QMimeData;
                    mime->setData(QLatin1String(kToolButtonMime), o->objectName().toUtf8());
                    auto* drag = new QDrag(o);
                    drag->setMimeData(mime);
                    if (auto* b = qobject_cast<QWidget*>(o))
                        drag->setPixmap(b->grab());
                    drag->exec(Qt::CopyAction);
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease: m_armed = false; break;
        default: break;
        }
        return false;
    }

private:
    TFrmVelmora* m_window;
    QPoint m_press;
    bool m_armed = false;
};

} // namespace

void AttachDrops(TFrmVelmora& window)
{
    DropHooks& h = dropHooks();
    h.window = &window;
    QPointer<TFrmVelmora> wp(&window);
    h.designChanged = [wp] {
        if (wp)
            wp->DesignChanged();
    };
    h.exifShow = [](QObject* el) {
        if (designMouse().hooks.exifShow)
            designMouse().hooks.exifShow(el);
    };
    h.settingsPage = [](QObject* cur) {
        if (designMouse().hooks.settingsPage)
            designMouse().hooks.settingsPage(cur);
    };
    auto* filter = new DropFilter(&window);
    window.setAcceptDrops(true);
    window.installEventFilter(filter);
    if (window.DesignCtl) {
        window.DesignCtl->setAcceptDrops(true);
        window.DesignCtl->installEventFilter(filter);
    }
    for (const QString& name : toolButtons())
        if (auto* b = window.comp<QWidget>(name))
            b->installEventFilter(filter);
    h.installDragSource = [filter](QWidget* source) {
        if (source)
            source->installEventFilter(filter);
    };
    window.placePicturesHandler = [](const QStringList& files, QPoint at) { DragDropImageFiles(0, nullptr, 0, at, files); };
}
