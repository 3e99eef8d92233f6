#include "layout/document/layoutio.h"

#include <QBuffer>
#include <QApplication>
#include <QImageWriter>
#include <QSet>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "common/libik5.h"
#include "common/libprint.h"
#include "design/designcontrol.h"
#include "design/elementdepth.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/page/labelbox.h"
#include "layout/page/selection.h"
#include "platform/heapreserve.h"
#include "platform/vclmath.h"

using namespace layoutkinds;

namespace {

struct Writer {
    const LayoutSaveInput& in;
    WriteContext ctx;
    QByteArray body;

    void writeChildren(QObject* container, int depth = 1)
    {
        if (depth > kMaxElementDepth)
            return;
        const QObjectList kids = designChildren(container);
        for (QObject* c : kids) {
            const DesignProps* d = designProps(c);
            if (!d || d->CtlNo <= 0)
                continue;
            const KindSpec* k = registry().forCode(d->CtlNo);
            body += '[';
            body += SectionWriter::escape(c->objectName()).replace('[', "").replace(']', "");
            body += "]\r\n";
            SectionWriter w(&body);
            QRect r = k && k->storedRect ? k->storedRect(c) : ctlBounds(c);
            QWidget* parent = ctlParentWidget(c);
            if (parent == in.designCtl)
                r.translate(in.paperOffset);
            double mm[4] = {PixelsToMm(r.x(), ctx.dpi), PixelsToMm(r.y(), ctx.dpi), PixelsToMm(r.width(), ctx.dpi),
                            PixelsToMm(r.height(), ctx.dpi)};
            // An element that still stands where its millimetres put it keeps them as they are, at
            // any zoom; only a line's unused thickness, which no reader takes, may come from pixels.
            if (MiriBoundsKept(c)) {
                mm[0] = d->LeftMiri;
                mm[1] = d->TopMiri;
                const bool across = isVerticalLineKind(d->CtlNo), along = isHorizontalLineKind(d->CtlNo);
                if (!across || d->WidthMiri > 0)
                    mm[2] = d->WidthMiri;
                if (!along || d->HeightMiri > 0)
                    mm[3] = d->HeightMiri;
            } else if (isContainerKind(d->CtlNo) && d->WidthMiri > 0 && d->HeightMiri > 0) {
                // A container is as large as its own fields make it (a contact sheet as high as its
                // film), wherever it was moved: its pixels at the zoom are only their image.
                mm[2] = d->WidthMiri;
                mm[3] = d->HeightMiri;
            }
            w.writeInt("CtlNo", d->CtlNo);
            w.writeFloat("Left", mm[0]);
            w.writeFloat("Top", mm[1]);
            w.writeFloat("Width", mm[2]);
            w.writeFloat("Height", mm[3]);
            w.writeString("Parent", parent == in.designCtl || !parent ? QStringLiteral("DesignCtl") : parent->objectName());
            w.writeBool("Print", d->PrintFlg);
            w.writeBool("Template", d->Template);
            w.writeBool("CanMove", d->CanMoveFlg);
            w.writeBool("TateVisible", d->TateVisible);
            w.writeBool("YokoVisible", d->YokoVisible);
            w.writeBool("Shadow", d->Shadow);
            if (k && k->writeKeys)
                k->writeKeys(c, w, ctx);
            // Pictures advance the progress in their own keys; containers and labels here.
            if (ctx.progress && (isContainerKind(d->CtlNo) || isLabelKind(d->CtlNo)))
                ctx.progress(1);
            if (c->isWidgetType())
                writeChildren(c, depth + 1);
        }
    }
};

} // namespace

int previewLongSide(int kind) { return kind == layoutdoc::KindTemplate ? 100 : 160; }

QByteArray previewJpeg(const QImage& image, int longSide)
{
    if (image.isNull() || longSide <= 0)
        return QByteArray();
    const QImage scaled = (image.width() >= image.height() ? image.scaledToWidth(longSide, Qt::SmoothTransformation)
                                                           : image.scaledToHeight(longSide, Qt::SmoothTransformation))
                              .convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    if (!writer.write(scaled))
        return QByteArray();
    return bytes;
}

QByteArray WriteLayoutIni(const LayoutSaveInput& in, QList<layoutdoc::Picture>* pictures)
{
    Writer wr{in, {}, {}};
    QList<QPointer<TImageWW>> shown;
    wr.ctx.dpi = std::max(1, in.screenPpi * in.zoom / 100);
    wr.ctx.designCtl = in.designCtl;
    wr.ctx.paperOffset = in.paperOffset;
    wr.ctx.programFolder = in.programFolder;
    wr.ctx.pictures = &shown;
    wr.ctx.progress = in.progress;
    if (in.designCtl)
        wr.writeChildren(in.designCtl);
    QList<layoutdoc::Picture> pics;
    for (const QPointer<TImageWW>& img : shown) {
        QByteArray jpeg;
        if (!img)
            continue;
        const QVariant kept = img->property(kEmbeddedHandleProperty);
        if (kept.isValid() && kept.toUInt() == img->hImage)
            jpeg = img->property(kEmbeddedJpegProperty).toByteArray();
        if (!jpeg.isEmpty() || IkImageToJpeg(img->hImage, &jpeg))
            pics.append({img->objectName().left(layoutdoc::kEntryNameMax), jpeg});
    }
    QByteArray head = "[Head]\r\n";
    head += kOurTextMarker;
    head += "\r\n";
    SectionWriter hw(&head);
    hw.writeInt("ThumbCnt", pics.size());
    if (calendarMonthValid(in.calendarYear, in.calendarMonth)) {
        hw.writeInt("CalendarYear", in.calendarYear);
        hw.writeInt("CalendarMonth", in.calendarMonth);
    }
    if (pictures)
        *pictures = pics;
    return head + wr.body;
}

QByteArray BuildLayoutDocument(const LayoutSaveInput& in, QByteArray* fingerprint, QByteArray* preview)
{
    layoutdoc::Document doc;
    doc.header = in.header;
    doc.header.kind = in.kind;
    doc.header.version = layoutdoc::kWrittenVersion;
    if (in.kind == layoutdoc::KindLayout)
        doc.printerBlock = in.printerBlock;
    doc.iniText = WriteLayoutIni(in, &doc.pictures);
    const QByteArray print = layoutdoc::fingerprintWithoutPreview(doc);
    if (!in.keptPreview.isEmpty() && !in.keptFingerprint.isEmpty() && print == in.keptFingerprint)
        doc.preview = in.keptPreview;
    else
        doc.preview = previewJpeg(in.preview.isNull() && in.makePreview ? in.makePreview() : in.preview, previewLongSide(in.kind));
    if (fingerprint)
        *fingerprint = print;
    if (preview)
        *preview = doc.preview;
    return layoutdoc::encodeDocument(doc);
}

// ---------------------------------------------------------------- building the page

namespace {

// Builds every element of the document on root, which stands in the design base's place.
bool buildPageOn(const LoadedLayout& doc, const PageBuildInput& in, QWidget* root, int* nameCounter,
                 QStringList* messages, QString* detail)
{
    ReadContext ctx;
    ctx.root = root;
    ctx.paperOffset = in.paperOffset;
    ctx.zoom = in.zoom;
    ctx.dpi = std::max(1, vcl::roundInt(static_cast<double>(in.screenPpi) * in.zoom / 100.0));
    ctx.version = doc.format == layoutdoc::FormatText ? 0 : doc.header.version;
    ctx.oldText = doc.format == layoutdoc::FormatText;
    ctx.portrait = in.portrait;
    ctx.programFolder = in.programFolder;
    ctx.handlers = in.handlers;
    ctx.progress = in.progress;
    ctx.foreign = !doc.ini.ours;
    ctx.messages = doc.messages;
    ctx.byName.reserve(qsizetype(doc.ini.sections.size()));
    if (!ctx.oldText) {
        const QList<layoutdoc::Picture>* pics = &doc.pictures;
        ctx.embeddedJpeg = [pics](const QString& name) {
            for (const layoutdoc::Picture& p : *pics)
                if (p.name == name)
                    return p.jpeg;
            return QByteArray();
        };
    }
    for (const IniSection& s : doc.ini.sections) {
        if (s.name.compare(QLatin1String("Head"), Qt::CaseInsensitive) == 0)
            continue;
        if (ctx.oldText && s.name.compare(QLatin1String("Tavrin"), Qt::CaseInsensitive) == 0)
            continue;
        if (!isElementName(s.name)) {
            *detail = QStringLiteral("bad section name [%1]").arg(s.name.left(40));
            return false;
        }
        const QString name = widenElementName(s.name);
        if (ctx.findByName(name)) {
            *detail = QStringLiteral("section [%1] appears twice").arg(name);
            return false;
        }
        SectionReader r(s, ctx);
        const KindSpec* k = nullptr;
        if (r.has(QStringLiteral("ControlType")))
            k = registry().forOldClass(r.readString(QStringLiteral("ControlType")));
        if (!k) {
            const int code = r.readInt(QStringLiteral("CtlNo"), 0);
            if (code == 0)
                continue;  // a section without a kind is no element
            k = registry().forCode(code);
        }
        if (!k || !k->create) {
            ctx.messages << QStringLiteral("[%1] kind %2 is not read").arg(name, r.readString(QStringLiteral("CtlNo")));
            continue;
        }
        QString pn = r.readString(QStringLiteral("Parent"), QStringLiteral("DesignBase"));
        if (pn.size() == 9 && isElementName(pn))
            pn = widenElementName(pn);
        QWidget* parent = root;
        if (pn != QLatin1String("DesignBase") && pn != QLatin1String("DesignCtl")) {
            auto* w = qobject_cast<QWidget*>(ctx.findByName(pn));
            if (w && designProps(w))
                parent = w;
        }
        // A picture placed on a cell that already shows one lies in that picture.
        if (k->name == QLatin1String("picture"))
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(parent); cell && cell->KomaImage)
                parent = cell->KomaImage;
        if (QObject* el = k->create(r, parent, ctx)) {
            ctx.byName.insert(el->objectName(), el);
            const int kind = ctlNoOf(el);
            if (ctx.progress && (isContainerKind(kind) || isLabelKind(kind)))
                ctx.progress(1);
        }
    }
    for (const KindSpec& k : registry().kinds())
        if (k.pageRead)
            k.pageRead(ctx);
    // Every element stands where its millimetres put it at this zoom: the Exif labels kept inside
    // their elements are held there as at a change of zoom.
    ExifLabelsHoldInBoxes(root);
    // The document's millimetres are the geometry read, whatever the parts were given in pixels.
    for (const ReadContext::PlacedMiri& p : ctx.placed) {
        if (DesignProps* d = designProps(p.element.data())) {
            d->LeftMiri = p.left;
            d->TopMiri = p.top;
            d->WidthMiri = p.width;
            d->HeightMiri = p.height;
        }
    }
    // Every widget made asks to be polished through the event queue, and a widget destroyed
    // with its request still queued searches the whole queue for it: a page of thousands of
    // elements thrown away unshown would take quadratic time. The requests are delivered here,
    // in one pass over the queue, as the event loop would deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    *nameCounter = ctx.nameCounter;
    *messages = ctx.messages;
    return true;
}

// What follows the elements' arrival on the design base: the name counter, the kinds' steps for a
// placed page, drop shadows, and hints made when first wanted.
void finishPlacedPage(QWidget* designCtl, int nameCounter)
{
    designState().CtlNameCounter = std::max(designState().CtlNameCounter, nameCounter);
    for (const KindSpec& k : registry().kinds())
        if (k.pagePlaced)
            k.pagePlaced(designCtl);
    // Drop shadows are made last, when every element stands where it stays (a free picture is in its
    // photo frame by now): each behind its element, in the same parent, shown with it.
    std::function<void(QObject*, int)> shadows = [&](QObject* container, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(container)) {
            DesignProps* d = designProps(c);
            auto* w = qobject_cast<QWidget*>(c);
            if (w && d && d->CtlNo > 0 && d->Shadow && !d->ShadowCtl && ShadowCreate(w) && w->isHidden())
                ShadowCtlHide(w);
            if (w)
                shadows(w, depth + 1);
        }
    };
    shadows(designCtl, 1);
    // Each element makes its hint when it is first wanted, from where it stands then.
    std::function<void(QObject*, int)> hints = [&](QObject* container, int depth) {
        if (depth > kMaxElementDepth)
            return;
        for (QObject* c : designChildren(container)) {
            if (DesignProps* d = designProps(c))
                d->HintPending = true;
            if (c->isWidgetType())
                hints(c, depth + 1);
        }
    };
    hints(designCtl, 1);
    designCtl->update();
}

// The design base hidden while a page arrives on it, shown again (with the focus it had) at the end.
// An element shown on its own in a shown window looks for the widget under the mouse among all of the
// window's widgets, which makes a large page cost the square of its elements; shown with the design
// area instead, they are shown as its children and skip that look.
class AreaHidden {
public:
    explicit AreaHidden(QWidget* designCtl) : m_area(designCtl), m_shown(designCtl->isVisible())
    {
        QWidget* focus = QApplication::focusWidget();
        m_focusInArea = focus && (focus == designCtl || designCtl->isAncestorOf(focus));
        if (m_shown)
            designCtl->hide();
    }
    ~AreaHidden()
    {
        if (!m_shown)
            return;
        m_area->show();
        if (m_focusInArea)
            m_area->setFocus(Qt::OtherFocusReason);
    }
    AreaHidden(const AreaHidden&) = delete;
    AreaHidden& operator=(const AreaHidden&) = delete;

private:
    QWidget* m_area;
    bool m_shown;
    bool m_focusInArea = false;
};

} // namespace

bool BuildLayoutPage(const LoadedLayout& doc, const PageBuildInput& in, std::unique_ptr<QWidget>* rootOut,
                     int* nameCounter, QStringList* messages, QString* detail)
{
    auto root = std::make_unique<QWidget>();
    root->resize(in.designSize);
    // The page is never shown on its own: each element asks its screen for the font's resolution as it
    // is made, which a detached page would otherwise look up by its position among all the screens.
    root->setScreen(QGuiApplication::primaryScreen());
    MarkPageRoot(root.get(), in.paperOffset);
    if (!buildPageOn(doc, in, root.get(), nameCounter, messages, detail))
        return false;
    *rootOut = std::move(root);
    return true;
}

void SwapInPage(QWidget* root, QWidget* designCtl, int nameCounter)
{
    if (!root || !designCtl)
        return;
    // A widget moved to another window walks the whole focus chain of the window it leaves, once
    // per widget moved. The page is therefore first put into the design area's window (hidden) so
    // that its elements move within one window, and taken out again once they have moved.
    {
        AreaHidden hidden(designCtl);
        const bool rootWasWindow = root->isWindow();
        if (rootWasWindow)
            root->setParent(designCtl);
        const QObjectList kids = designChildren(root);
        // Each element leaves from the front of the page's list of children. Whatever else the page
        // holds (its helper objects) goes behind them first, else every element taken out would move
        // all of the list that follows it: quadratic in the number of elements.
        const QObjectList held = root->children();
        for (QObject* c : held)
            if (!c->isWidgetType() && !designProps(c)) {
                c->setParent(nullptr);
                c->setParent(root);
            }
        for (QObject* c : kids) {
            if (auto* nw = qobject_cast<TControlNW*>(c)) {
                nw->setParentWidget(designCtl);
            } else if (auto* w = qobject_cast<QWidget*>(c)) {
                const bool shown = !w->isHidden();
                w->setParent(designCtl);
                // The design base is hidden now: a shown element is shown with it.
                if (!shown || designCtl->isVisible())
                    w->setVisible(shown);
            }
        }
        if (rootWasWindow)
            root->setParent(nullptr);
    }
    finishPlacedPage(designCtl, nameCounter);
}

bool PlaceLayoutPage(LoadedLayout& doc, const PageBuildInput& in, QWidget* designCtl, QStringList* notes,
                     QString* detail)
{
    if (!designCtl)
        return false;
    // Elements size and draw themselves at the design resolution of the page's zoom.
    DesignState& ds = designState();
    ds.ScreenPpi = in.screenPpi;
    ds.DesignZoom = in.zoom;
    InstallDesignEnv();
    int counter = 0;
    // What an element takes on the heap while it is made and shown (its object, Qt's part of it, its
    // name, what assistive tools keep of it), with some to spare.
    HeapReserve room(std::size_t(doc.ini.sections.size()) * 2600);
    // Once the page is built it holds what it needs of the document's sections and pictures.
    auto letDocumentGo = [&doc] {
        doc.ini.sections = {};
        doc.pictures = {};
    };
    const QObjectList& present = designCtl->children();
    const bool bare = std::none_of(present.cbegin(), present.cend(), [](QObject* c) { return designProps(c); });
    if (bare) {
        // A base without elements (the page was cleared for the document) takes the elements where
        // they are made: moving thousands of them there afterwards would make each learn its
        // window, font and palette anew. Whatever fails leaves the base without elements again.
        bool ok = false;
        {
            AreaHidden hidden(designCtl);
            MarkPageRoot(designCtl, in.paperOffset);
            ok = buildPageOn(doc, in, designCtl, &counter, notes, detail);
            UnmarkPageRoot(designCtl);
            // The document goes before the page is shown, which takes memory of its own for each
            // element.
            if (ok)
                letDocumentGo();
            else
                DeletePageElements(designCtl);
        }
        if (!ok)
            return false;
        finishPlacedPage(designCtl, counter);
    } else {
        std::unique_ptr<QWidget> root;
        if (!BuildLayoutPage(doc, in, &root, &counter, notes, detail))
            return false;
        letDocumentGo();
        SwapInPage(root.get(), designCtl, counter);
    }
    // Every element stands where its millimetres put it: the document's values are its geometry.
    MiriBoundsNote(designCtl);
    return true;
}

void DeletePageElements(QWidget* designCtl)
{
    if (!designCtl)
        return;
    SelectionClear();
    HandlesHide();
    const QObjectList kids = designChildren(designCtl);
    for (QObject* c : kids)
        if (designProps(c))
            delete c;
    designCtl->update();
}
