#include "layout/pictures/exiflabels.h"

#include <QHash>
#include <cmath>

#include "common/libprint.h"
#include "common/settings.h"
#include "design/labelcontrol.h"
#include "exif/exifgetters.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

const QString kSep = QString::fromLatin1(kExifFieldSep);

// The maker group whose getters answer for rec; empty when rec's group is none of the nine.
QString groupOf(const TExif& rec, const QString& fallback)
{
    const QString g = rec.MakerGroup.isEmpty() ? fallback : rec.MakerGroup;
    return g;
}

void forEachLabel(QObject* parent, const std::function<void(TLabelNW*)>& f)
{
    for (QObject* c : designChildren(parent)) {
        if (auto* l = qobject_cast<TLabelNW*>(c))
            f(l);
        else if (c->isWidgetType())
            forEachLabel(c, f);
    }
}

bool isSelected(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d && d->GetFocusFlg;
}

void placeNew(TLabelNW* l, QRect r)
{
    l->setGeometry(r);
    l->OldRect = TRectI::of(r);
    CtlMiriUpdate(l, DesignDpi());
}

// The room from x to the right edge of what parent shows of itself: an element clips the labels it
// holds; 0 on the design base, where the labels keep the widths and places they are given.
int roomRightOf(const QWidget* parent, int x) { return labelRoomRightOf(parent, x); }

} // namespace

ExifPairPlace exifPairPlace(const QWidget* parent, int x, bool titleOn, int titleWidth, int valueWidth)
{
    ExifPairPlace p{false, titleWidth, valueWidth};
    const int room = roomRightOf(parent, x);
    // Below a few pixels of room nothing could be read anyway: the widths stay as given.
    if (room < kExifMinRoom)
        return p;
    if (titleOn && titleWidth + valueWidth > room) {
        p.under = true;
        p.titleWidth = std::min(titleWidth, room);
    }
    p.valueWidth = std::min(valueWidth, titleOn && !p.under ? room - titleWidth : room);
    if (p.valueWidth < 1)
        p.valueWidth = valueWidth;
    return p;
}

int exifLabelWidthIn(const QWidget* parent, int x, int width)
{
    const int room = roomRightOf(parent, x);
    return room >= kExifMinRoom ? std::min(width, room) : width;
}

QString exifLabelTitle(const TExif& rec, const TExifTitle& titles, const QString& key, const QString& fallbackGroup)
{
    return GetExifItemTitleFrom(titles, exifListOfGroup(groupOf(rec, fallbackGroup)), key);
}

QString exifLabelValue(const TExif& rec, const QString& key, const QString& fallbackGroup)
{
    return GetExifItemValue(exifListOfGroup(groupOf(rec, fallbackGroup)), rec, key);
}

QStringList exifMultiItemKeys(const QString& exifItem)
{
    QString rest = exifItem;
    const QString head = QString::fromLatin1(kExifMultiMarker) + kSep;
    const QString wt = QString::fromLatin1(kExifWidthTitle) + kSep;
    if (rest.startsWith(head))
        rest = rest.mid(head.size());
    if (rest.startsWith(wt))
        rest = rest.mid(wt.size());
    return rest.isEmpty() ? QStringList() : rest.split(kSep);
}

QString exifMultiItem(const QStringList& keys, bool titles)
{
    QString s = QString::fromLatin1(kExifMultiMarker) + kSep;
    if (titles)
        s += QString::fromLatin1(kExifWidthTitle) + kSep;
    return s + keys.join(kSep);
}

QString exifMultiLabelText(const QString& exifItem, const TExif& rec, const TExifTitle& titles)
{
    if (exifMakerGroupIndex(rec.MakerGroup) < 0)
        return QString();
    const bool titlesShown = exifItem.contains(QString::fromLatin1(kExifWidthTitle) + kSep);
    QString text;
    for (const QString& key : exifMultiItemKeys(exifItem)) {
        const QString t = exifLabelTitle(rec, titles, key);
        const QString v = exifLabelValue(rec, key);
        if (titlesShown) {
            if (!text.isEmpty() && !t.isEmpty())
                text += QLatin1Char(' ') + t + QLatin1Char(':');
            else if (text.isEmpty() && !t.isEmpty())
                text = t + QLatin1Char(':');
            text += v;
        } else {
            text = text.isEmpty() ? v : text + QLatin1Char(' ') + v;
        }
    }
    return text;
}

QString exifSingleLabelText(const QString& key, bool title, const TExif& rec, const TExifTitle& titles)
{
    if (exifMakerGroupIndex(rec.MakerGroup) < 0)
        return QString();
    if (title)
        return QLatin1Char(' ') + exifLabelTitle(rec, titles, key);
    const QString v = exifLabelValue(rec, key);
    return v.isEmpty() ? QString() : QLatin1Char(' ') + v;
}

QString exifOneLineText(const QStringList& keys, bool titlesOn, const TExif& rec, const TExifTitle& titles,
                        const QString& fallbackGroup)
{
    QStringList items;
    for (const QString& key : keys) {
        const QString t = exifLabelTitle(rec, titles, key, fallbackGroup);
        const QString v = exifLabelValue(rec, key, fallbackGroup);
        if (titlesOn) {
            if (t.isEmpty() && v.isEmpty())
                continue;
            items << (t.isEmpty() ? v : t + QStringLiteral(": ") + v);
        } else {
            items << v;
        }
    }
    return items.join(QLatin1Char(' '));
}

void ExifLabelMultiRebuild(TLabelNW* label, const TImageWW* picture)
{
    if (label && picture)
        label->setCaption(exifMultiLabelText(label->ExifItem, picture->ImageExif, picture->ImageExifTitle));
}

void ExifLabelSingleRebuild(TLabelNW* label, const TImageWW* picture)
{
    if (label && picture)
        label->setCaption(exifSingleLabelText(label->ExifItem, label->ExifTitle, picture->ImageExif, picture->ImageExifTitle));
}

static void rebuildOne(TLabelNW* l, const TImageWW* picture)
{
    if (l->GetExifIs1Gyou())
        ExifLabelMultiRebuild(l, picture);
    else
        ExifLabelSingleRebuild(l, picture);
}

void ExifLabelsRefresh(QObject* parent, const TImageWW* picture)
{
    if (!parent || !picture)
        return;
    forEachLabel(parent, [&](TLabelNW* l) {
        if (!l->ExifItem.isEmpty() && l->ImageCtlName == picture->objectName())
            rebuildOne(l, picture);
    });
}

void ExifLabelsRefreshAll(QObject* parent)
{
    if (!parent)
        return;
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (c->isWidgetType())
                walk(c);
            if (auto* img = qobject_cast<TImageWW*>(c))
                ExifLabelsRefresh(ds().DesignCtl ? static_cast<QObject*>(ds().DesignCtl) : parent, img);
        }
    };
    walk(parent);
}

void ExifValueLabelsClear(QObject* parent, const TImageWW* picture)
{
    if (!parent || !picture)
        return;
    forEachLabel(parent, [&](TLabelNW* l) {
        if (!l->ExifItem.isEmpty() && !l->ExifTitle && l->ImageCtlName == picture->objectName())
            l->setCaption(QString());
    });
}

void ExifLabelsRelink(QObject* parent, const TImageWW* picture)
{
    if (!parent || !picture)
        return;
    forEachLabel(parent, [&](TLabelNW* l) {
        if (isSelected(l) && !l->ExifItem.isEmpty())
            ExifLabelLinkTo(l, picture);
    });
}

void ExifLabelLinkTo(TLabelNW* label, const TImageWW* picture)
{
    if (!label || !picture)
        return;
    label->ImageCtlName = picture->objectName();
    label->OldImageCtlName.clear();
    rebuildOne(label, picture);
}

TImageWW* ExifLinkImageFind(QObject* parent)
{
    TImageWW* fallback = nullptr;
    std::function<TImageWW*(QObject*)> find = [&](QObject* root) -> TImageWW* {
        for (QObject* c : designChildren(root)) {
            if (auto* img = qobject_cast<TImageWW*>(c))
                return img;
            const int k = ctlNoOf(c);
            if (k == 300) {
                for (QObject* part : designChildren(c))
                    if (auto* img = qobject_cast<TImageWW*>(part))
                        return img;
                std::function<TImageWW*(QObject*)> deep = [&](QObject* r) -> TImageWW* {
                    for (QObject* x : designChildren(r)) {
                        if (auto* img = qobject_cast<TImageWW*>(x))
                            return img;
                        if (x->isWidgetType())
                            if (TImageWW* i = deep(x))
                                return i;
                    }
                    return nullptr;
                };
                if (TImageWW* i = deep(c))
                    return i;
                continue;
            }
            if (k == 100 || k == 200) {
                if (!fallback)
                    fallback = qobject_cast<TImageWW*>(ds().DropTargetCtl.data());
                continue;
            }
            if (c->isWidgetType())
                if (TImageWW* i = find(c))
                    return i;
        }
        return nullptr;
    };
    TImageWW* found = find(parent);
    return found ? found : fallback;
}

void ExifLabelsLink()
{
    if (TImageWW* img = ExifLinkImageFind(ds().DesignCtl))
        ExifLabelsRelink(ds().DesignCtl, img);
}

bool ExifLabelExists(QObject* parent, bool found)
{
    if (found)
        return true;
    bool any = false;
    forEachLabel(parent, [&](TLabelNW* l) { any = any || (isSelected(l) && !l->ExifItem.isEmpty()); });
    return any;
}

void LensNameLabelSet(QObject* parent, const QString& lensName, const QString& pictureName)
{
    forEachLabel(parent, [&](TLabelNW* l) {
        if (l->ImageCtlName == pictureName && l->ExifItem == QLatin1String("LZ_NM") && !l->ExifTitle)
            l->setCaption(QLatin1Char(' ') + lensName);
    });
    ds().DocModified = true;
}

QList<TLabelNW*> ExifLabelsBelow(QObject* parent)
{
    QList<TLabelNW*> out;
    forEachLabel(parent, [&](TLabelNW* l) {
        if (!l->ExifItem.isEmpty())
            out << l;
    });
    return out;
}

void InstallExifLabelHooks()
{
    exifLabelsRefreshHook() = [](TImageWW* picture) {
        if (picture && ds().DesignCtl)
            ExifLabelsRefresh(ds().DesignCtl, picture);
    };
}

ExifLabelStyle ExifLabelStyle::fromSettings()
{
    ExifLabelStyle s;
    s.titleOn = ReadExifTitleOn();
    s.oneLine = ReadExif1Gyou();
    s.underline = ReadExifULine();
    s.titleFont = ReadExifTitleFontColor();
    s.titleBack = ReadExifTitleBackColor();
    s.titleTransparent = ReadExifTitleLabelTransparent();
    s.valueFont = ReadExifKoumokuFontColor();
    s.valueBack = ReadExifKoumokuBackColor();
    s.valueTransparent = ReadExifKoumokuTransparent();
    s.labelFont = ReadLabelFontColor();
    return s;
}

namespace {

// A new title or value label of a pair at (x, y) in parent, width pixels wide (grown down to hold its
// text where it wraps in its element); not yet selected.
TLabelNW* newPairLabel(QWidget* parent, const ExifLabelStyle& st, int x, int y, int width, const QString& text,
                       bool isTitle, const QString& key, const QString& pictureName, const ElementHandlers& h)
{
    int lx = x, ly = y;
    TLabelNW* l = LabelCtlNew(parent, lx, ly, h, 0, 255, true);
    if (!l)
        return l;
    l->Font.Color = LabelColorAgainstParent(isTitle ? st.titleFont : st.valueFont, parent);
    l->setColor(isTitle ? st.titleBack : st.valueBack);
    l->setTransparent(isTitle ? st.titleTransparent : st.valueTransparent);
    l->setCaption(text);
    l->ImageCtlName = pictureName;
    l->ExifItem = key;
    l->ExifTitle = isTitle;
    l->UnderLine = st.underline;
    placeNew(l, QRect(lx, ly, std::max(1, width), l->height()));
    if (labelWrapsInParent(l))
        LabelHoldWrappedText(l);
    return l;
}

// The y of the pair after the labels given: 2 pixels below the lower one.
int belowPair(const TLabelNW* a, const TLabelNW* b)
{
    int bottom = 0;
    for (const TLabelNW* l : {a, b})
        if (l)
            bottom = std::max(bottom, l->geometry().bottom());
    return bottom + 1 + 2;
}

// The width of a value label that holds its own text at every zoom (the auto-width rule).
int ownValueWidth(const QString& value)
{
    int w = 0;
    ExifLabelAutoSizeFrom({}, {value.trimmed()}, nullptr, &w);
    return w;
}

// The width a label's text takes at every zoom of the window, in the current zoom's pixels.
int textNeed(const TLabelNW* label)
{
    return int(std::ceil(labelTextWidthAtEveryZoom(label, label->caption()) - 1e-9));
}

} // namespace

bool exifBlockKeptIn(const QWidget* parent, const TImageWW* picture)
{
    const QRect box = labelClipBox(parent);
    if (!parent || !picture || !box.isValid() || box.width() < kExifMinRoom)
        return false;
    // A frame, a contact sheet as a whole and a frame's title base hold the labels of every cell,
    // each block at its own cell's distance from the drop point.
    const int k = ctlNoOf(parent);
    if (k == 100 || k == 110 || k == 200)
        return false;
    if (parent == picture || parent->isAncestorOf(picture))
        return true;
    // The caption base of the picture's own cell or photo frame.
    const DesignProps* c = designProps(parent);
    const DesignProps* p = designProps(picture);
    return (k == 120 || k == 320) && c && p && c->MlImageOya && c->MlImageOya == p->MlImageOya &&
           (k == 320 || c->KomaNo == p->KomaNo);
}

QPoint exifBlockStart(const QRect& box, QPoint at, QSize block)
{
    const int x = std::max(box.left(), std::min(at.x(), box.right() + 1 - block.width()));
    const int y = std::max(box.top(), std::min(at.y(), box.bottom() + 1 - block.height()));
    return QPoint(x, y);
}

int ExifLabelCreate(QWidget* parent, const ExifLabelStyle& st, int valueWidth, int titleWidth, const QString& key,
                    const QString& pictureName, const QString& title, const QString& value, int& y, int& x,
                    const ElementHandlers& h, QList<TLabelNW*>* made)
{
    if (!parent)
        return 0;
    const ExifPairPlace place = exifPairPlace(parent, x, st.titleOn, titleWidth, valueWidth);
    TLabelNW* titleLabel = nullptr;
    int valueX = x, valueY = y;
    if (st.titleOn) {
        titleLabel = newPairLabel(parent, st, x, y, place.titleWidth, title, true, key, pictureName, h);
        if (place.under && titleLabel)
            valueY = titleLabel->geometry().bottom() + 1;
        else
            valueX = x + place.titleWidth;
    }
    TLabelNW* valueLabel = newPairLabel(parent, st, valueX, valueY, place.valueWidth, value, false, key, pictureName, h);
    if (titleLabel && valueLabel)
        titleLabel->ExifCtlNm = valueLabel->objectName();
    int count = 0;
    for (TLabelNW* l : {titleLabel, valueLabel})
        if (l) {
            CtlSelect(l);
            ++count;
            if (made)
                made->append(l);
        }
    // The next pair starts 2 pixels below this one (below its title too, should the title have
    // grown taller than its value).
    if (valueLabel)
        y = belowPair(titleLabel, valueLabel);
    return count;
}

namespace {

// One item's labels in a block: its title (when titles are shown) and its value, the value beside
// its title or under it.
struct BlockItem {
    TLabelNW* title = nullptr;
    TLabelNW* value = nullptr;
    bool under = false;
};

// Stacks the items of a block from (0, 0) with the sizes their labels have: each title at the left,
// its value beside it or under it, each item 2 pixels below the one before. Returns the block's
// rectangle.
QRect stackBlock(const QList<BlockItem>& items)
{
    int y = 0;
    QRect block;
    for (const BlockItem& it : items) {
        if (!it.title && !it.value)
            continue;
        if (it.title)
            it.title->setGeometry(QRect(QPoint(0, y), it.title->geometry().size()));
        if (it.value) {
            QPoint at(0, y);
            if (it.title)
                at = it.under ? QPoint(0, it.title->geometry().bottom() + 1) : QPoint(it.title->width(), y);
            it.value->setGeometry(QRect(at, it.value->geometry().size()));
        }
        for (TLabelNW* l : {it.title, it.value})
            if (l)
                block |= l->geometry();
        y = belowPair(it.title, it.value);
    }
    return block;
}

// A block taller than its box gives up the room its wrapped labels keep below their lines, from the
// lowest item up and only as far as the box needs: such a label keeps the least height that still
// shows every line and its underline at every zoom (and no less than a new label's).
QRect tightenBlock(const QList<BlockItem>& items, QRect block, int boxHeight)
{
    for (qsizetype i = items.size() - 1; i >= 0 && block.height() > boxHeight; --i) {
        for (TLabelNW* l : {items[i].value, items[i].title}) {
            if (!l)
                continue;
            const int least = std::max(labelNewHeight(), labelLeastHeightShowingLines(l));
            const int h = std::max(least, l->height() - (block.height() - boxHeight));
            if (h < l->height())
                l->setGeometry(QRect(l->geometry().topLeft(), QSize(l->width(), h)));
        }
        block = stackBlock(items);
    }
    return block;
}

// The keys of the items of a one-line label whose text stands, whole or in part, on lines that run
// below bottom (in the label's parent's pixels). picture: the label's picture, whose records give
// the items' texts; without it every item counts when any line runs below.
QStringList oneLineItemsBelow(const TLabelNW* l, int bottom, const TImageWW* picture)
{
    const QStringList keys = exifMultiItemKeys(l->ExifItem);
    if (l->geometry().bottom() <= bottom)
        return {};
    const QString text = l->GetLabelText();
    const GdiText t(labelGdiFont(l, l->canvasDpi()));
    QStringList pieces;
    for (const QString& line : labelLines(text))
        pieces += labelWrapAcross(l, line, t, l->width());
    const int n = int(pieces.size());
    const int h = t.height();
    const int g = MmToPixels(l->canvasDpi(), 0.5) * l->Gyoukan;
    int lineTop = l->geometry().top() + labelLayoutOffset(l->Layout, l->height(), n * h + (n - 1) * g);
    // Where in the text the lines that show end.
    qsizetype pos = 0, shownEnd = 0;
    for (const QString& piece : pieces) {
        qsizetype at = text.indexOf(piece, pos);
        if (at < 0)
            at = pos;
        pos = at + piece.size();
        if (lineTop + h - 1 <= bottom)
            shownEnd = pos;
        lineTop += h + g;
    }
    if (!picture)
        return keys;
    // Each item ends where the text of the items up to it ends.
    const bool titles = l->ExifItem.contains(QString::fromLatin1(kExifWidthTitle) + kSep);
    QStringList out;
    QString before;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringList upTo = keys.mid(0, i + 1);
        QString prefix = exifOneLineText(upTo, titles, picture->ImageExif, picture->ImageExifTitle, QString());
        if (!text.startsWith(prefix))
            prefix = exifMultiLabelText(exifMultiItem(upTo, titles), picture->ImageExif, picture->ImageExifTitle);
        const qsizetype end = text.startsWith(prefix) ? prefix.size() : text.size();
        // An item without text shows nothing and is cut from nothing.
        if (prefix != before && end > shownEnd)
            out << keys[i];
        before = prefix;
    }
    return out;
}

// The keys of the items of a block whose labels run below bottom.
QStringList blockItemsBelow(const QList<BlockItem>& items, int bottom, const TImageWW* picture)
{
    QStringList out;
    for (const BlockItem& it : items) {
        if (it.value && !it.title && it.value->GetExifIs1Gyou()) {
            out += oneLineItemsBelow(it.value, bottom, picture);
            continue;
        }
        for (TLabelNW* l : {it.title, it.value})
            if (l && l->geometry().bottom() > bottom) {
                out << l->ExifItem;
                break;
            }
    }
    return out;
}

// Moves a stacked block to start in box at `at` as the Exif tool places it (exifBlockStart); its
// labels take their millimetres there.
void placeBlock(const QList<BlockItem>& items, const QRect& block, const QRect& box, QPoint at)
{
    const QPoint shift = exifBlockStart(box, at, block.size()) - block.topLeft();
    for (const BlockItem& it : items)
        for (TLabelNW* l : {it.title, it.value})
            if (l) {
                placeNew(l, l->geometry().translated(shift));
                CtlHintUpdate(l);
            }
}

} // namespace

int ExifLabelCreate_KoumokuList(QWidget* parent, const ExifLabelStyle& st, const QStringList& keys,
                                const TImageWW* picture, const QString& fallbackGroup, int valueWidth,
                                int titleWidth, QPoint at, const ElementHandlers& h, QList<TLabelNW*>* made,
                                bool valueFromText, QStringList* cutItems)
{
    if (!picture || !parent)
        return 0;
    struct Item {
        QString key, title, value;
    };
    QList<Item> items;
    for (const QString& key : keys) {
        QString v = exifLabelValue(picture->ImageExif, key, fallbackGroup);
        QString t = exifLabelTitle(picture->ImageExif, picture->ImageExifTitle, key, fallbackGroup);
        if (!v.isEmpty())
            v.prepend(QLatin1Char(' '));
        if (!t.isEmpty())
            t.prepend(QLatin1Char(' '));
        items.append({key, t, v});
    }
    auto valueWidthOf = [&](const Item& it) { return valueFromText ? ownValueWidth(it.value) : valueWidth; };
    if (!exifBlockKeptIn(parent, picture)) {
        int x = at.x(), y = at.y(), count = 0;
        for (const Item& it : items)
            count += ExifLabelCreate(parent, st, valueWidthOf(it), titleWidth, it.key, picture->objectName(), it.title,
                                     it.value, y, x, h, made);
        return count;
    }
    // Laid out from the box's corner: each value beside its title, or under it where the two do not
    // stand side by side across the whole box; no label wider than the box (a longer value wraps and
    // its label grows down); each pair 2 pixels below the one before.
    const QRect box = labelClipBox(parent);
    const int room = box.width();
    QList<BlockItem> block;
    for (const Item& it : items) {
        const int vw = valueWidthOf(it);
        const int tw = std::min(titleWidth, room);
        BlockItem b;
        if (st.titleOn)
            b.title = newPairLabel(parent, st, 0, 0, tw, it.title, true, it.key, picture->objectName(), h);
        b.value = newPairLabel(parent, st, 0, 0, std::min(vw, room), it.value, false, it.key, picture->objectName(), h);
        // Side by side where the value's text stands whole beside its title (its label no wider than
        // what is left of the box); else under it.
        if (b.title && b.value) {
            b.under = tw + std::min(vw, textNeed(b.value)) > room;
            if (!b.under) {
                placeNew(b.value, QRect(tw, 0, std::min(vw, room - tw), b.value->height()));
                if (labelWrapsInParent(b.value))
                    LabelHoldWrappedText(b.value);
            }
            b.title->ExifCtlNm = b.value->objectName();
        }
        block.append(b);
    }
    // The block moved from the drop point as far left and up as it needs to lie in the box, never
    // past the box's top-left corner; the items still below the box are told.
    const QRect stacked = tightenBlock(block, stackBlock(block), box.height());
    placeBlock(block, stacked, box, at);
    int count = 0;
    for (const BlockItem& it : block)
        for (TLabelNW* l : {it.title, it.value})
            if (l) {
                CtlSelect(l);
                ++count;
                if (made)
                    made->append(l);
            }
    if (cutItems)
        *cutItems += blockItemsBelow(block, box.bottom(), picture);
    return count;
}

TLabelNW* ExifLabelCreate_KoumokuList_Gyou(QWidget* parent, const ExifLabelStyle& st, const QStringList& keys,
                                           const TImageWW* picture, const QString& fallbackGroup, bool widthFromText,
                                           int fixedWidth, QPoint at, const ElementHandlers& h, QStringList* cutItems)
{
    if (!parent || !picture)
        return nullptr;
    int x = at.x(), y = at.y();
    TLabelNW* l = LabelCtlNew(parent, x, y, h, 0, 255, true);
    if (!l)
        return nullptr;
    l->Font.Color = st.labelFont;
    l->FSize = 11;
    l->Font.Size = 11;
    l->Font.Color = LabelColorAgainstParent(st.valueFont, parent);
    l->setColor(st.valueBack);
    l->setTransparent(st.valueTransparent);
    l->setCaption(exifOneLineText(keys, st.titleOn, picture->ImageExif, picture->ImageExifTitle, fallbackGroup));
    l->ImageCtlName = picture->objectName();
    l->ExifItem = exifMultiItem(keys, st.titleOn);
    l->ExifTitle = false;
    l->UnderLine = st.underline;
    int w = fixedWidth;
    if (widthFromText)
        w = int(vcl::roundHalfEven(labelTextWidthAtEveryZoom(l, l->caption()) * 1.07));
    if (exifBlockKeptIn(parent, picture)) {
        // Kept in the box as a pair block is: no wider than the box, moved left and up as needed.
        const QRect box = labelClipBox(parent);
        placeNew(l, QRect(x, y, std::min(box.width(), std::max(l->width(), w)), l->height()));
        if (labelWrapsInParent(l))
            LabelHoldWrappedText(l);
        const QList<BlockItem> block{BlockItem{nullptr, l, false}};
        placeBlock(block, tightenBlock(block, stackBlock(block), box.height()), box, QPoint(x, y));
        if (cutItems)
            *cutItems += blockItemsBelow(block, box.bottom(), picture);
    } else {
        placeNew(l, QRect(x, y, exifLabelWidthIn(parent, x, std::max(l->width(), w)), l->height()));
        if (labelWrapsInParent(l))
            LabelHoldWrappedText(l);
    }
    CtlSelect(l);
    return l;
}

namespace {

// The elements that keep the Exif blocks they hold inside what they show: a caption base and a
// cell's picture.
bool keepsBlocks(const QObject* o)
{
    const int k = ctlNoOf(o);
    return k == 120 || k == 320 || k == 151 || k == 251 || k == 351;
}

// Lays the items of a block out again for a box room pixels wide, as the Exif tool lays out a new
// block: the titles as wide as the widest of them (its text whole where the room allows), each value
// beside its title where its text stands whole there, else under it; no label wider than the box, a
// longer text wrapped and its label grown down to hold it.
void relayoutBlock(QList<BlockItem>& items, int room)
{
    int tw = 0;
    for (const BlockItem& it : items)
        if (it.title)
            tw = std::max({tw, it.title->width(), textNeed(it.title)});
    tw = std::min(tw, room);
    auto fit = [](TLabelNW* l, int w) {
        placeNew(l, QRect(0, 0, std::max(1, w), labelNewHeight()));
        if (labelWrapsInParent(l))
            LabelHoldWrappedText(l);
    };
    for (BlockItem& it : items) {
        if (it.title)
            fit(it.title, tw);
        if (!it.value)
            continue;
        const int need = textNeed(it.value);
        const int vw = std::max(it.value->width(), need);
        it.under = it.title && tw + std::min(vw, need) > room;
        fit(it.value, it.title && !it.under ? std::min(vw, room - tw) : std::min(vw, room));
    }
}

// The labels of a block as items, from the top: each title with the value its pair names, and the
// values without a title (a one-line label, or pairs made without titles).
QList<BlockItem> blockItemsOf(QList<TLabelNW*> labels)
{
    std::stable_sort(labels.begin(), labels.end(), [](const TLabelNW* a, const TLabelNW* b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QList<BlockItem> items;
    QList<TLabelNW*> values;
    for (TLabelNW* l : labels)
        if (!l->ExifTitle)
            values << l;
    auto take = [&](TLabelNW* title) -> TLabelNW* {
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i]->objectName() == title->ExifCtlNm) {
                return values.takeAt(i);
            }
        for (qsizetype i = 0; i < values.size(); ++i)
            if (values[i]->ExifItem == title->ExifItem)
                return values.takeAt(i);
        return nullptr;
    };
    QList<TLabelNW*> placed;
    for (TLabelNW* l : labels) {
        if (placed.contains(l))
            continue;
        BlockItem it;
        if (l->ExifTitle) {
            it.title = l;
            it.value = take(l);
            it.under = it.value && it.value->geometry().top() > l->geometry().top();
        } else {
            if (!values.contains(l))
                continue;
            values.removeOne(l);
            it.value = l;
        }
        placed << it.title << it.value;
        items << it;
    }
    return items;
}

void refreshMoved(TLabelNW* l)
{
    ctlRepaint(l);
    if (isSelected(l))
        CtlSelect(l);
    if (ds().CurrentCtl == l)
        CtlStatusShow(l);
}

} // namespace

ExifBlocksKeeper::ExifBlocksKeeper(QObject* root)
{
    if (!root)
        return;
    QHash<std::pair<QWidget*, QString>, qsizetype> index;
    forEachLabel(root, [&](TLabelNW* l) {
        QWidget* parent = l->parentWidget();
        if (l->ExifItem.isEmpty() || !keepsBlocks(parent))
            return;
        const auto key = std::make_pair(parent, l->ImageCtlName);
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            const QRect box = labelClipBox(parent);
            if (!box.isValid())
                return;
            it = index.insert(key, m_blocks.size());
            m_blocks.append(Block{parent, l->ImageCtlName, box, {}});
        }
        m_blocks[*it].labels.append(Noted{l, l->geometry()});
    });
}

QStringList ExifBlocksKeeper::restore()
{
    QStringList cut;
    for (const Block& b : std::as_const(m_blocks)) {
        QWidget* parent = b.parent.data();
        if (!parent)
            continue;
        const QRect box = labelClipBox(parent);
        if (!box.isValid() || box == b.box)
            continue;
        // The block as it stood in the box it had: its labels at the boxes noted.
        QList<TLabelNW*> labels;
        QRect was;
        for (const Noted& n : b.labels) {
            TLabelNW* l = n.label.data();
            if (!l || l->parentWidget() != parent || l->ImageCtlName != b.picture || l->ExifItem.isEmpty())
                continue;
            l->setGeometry(n.rect);
            labels << l;
            was |= n.rect;
        }
        if (labels.isEmpty())
            continue;
        QList<BlockItem> items = blockItemsOf(labels);
        QRect block = was;
        if ((was.width() > box.width() || was.height() > box.height()) && box.width() >= kExifMinRoom) {
            relayoutBlock(items, box.width());
            block = tightenBlock(items, stackBlock(items), box.height());
        }
        placeBlock(items, block, box, box.topLeft() + (was.topLeft() - b.box.topLeft()));
        for (TLabelNW* l : labels)
            refreshMoved(l);
        const auto* picture = qobject_cast<const TImageWW*>(ds().DesignCtl ? CtlFindByName(ds().DesignCtl, b.picture) : nullptr);
        cut += blockItemsBelow(items, box.bottom(), picture);
    }
    cut.removeDuplicates();
    return cut;
}

int exifAutoWidth(int measured, double factor)
{
    const int w = int(vcl::roundHalfEven(std::max(20, measured) * factor));
    return (w + 3) / 4 * 4;
}

void ExifLabelAutoSizeFrom(const QStringList& titles, const QStringList& values, int* titleWidth, int* valueWidth)
{
    // Measured and put on the grid in the pixels of 100 %, then taken to the current zoom through
    // millimetres: the widths are the same on the paper whatever zoom the labels are made at, and
    // hold their texts at every zoom.
    TLabelNW probe;
    probe.Font.Name = ReadLabelFontName();
    probe.FSize = ReadLabelFontSize();
    probe.Font.Size = probe.FSize;
    const int here = DesignDpi() > 0 ? DesignDpi() : 96;
    const int ppi = ds().ScreenPpi > 0 ? ds().ScreenPpi : here;
    auto widest = [&](const QStringList& texts) {
        int w = 20;
        for (const QString& s : texts)
            w = std::max(w, int(std::ceil(labelTextWidthAtEveryZoom(&probe, QLatin1Char(' ') + s + QLatin1Char(' ')) * ppi / here)));
        return w;
    };
    auto toHere = [&](int px100) { return here == ppi ? px100 : MmToPixels(here, PixelsToMm(px100, ppi)); };
    if (titleWidth)
        *titleWidth = toHere(exifAutoWidth(widest(titles), 1.05));
    if (valueWidth)
        *valueWidth = toHere(exifAutoWidth(widest(values), 1.2));
}

namespace {
bool isPictureKind(int k) { return k == 1 || k == 151 || k == 251 || k == 351; }
QObject* containerOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->MlImageOya.data() : nullptr;
}
bool cellHasPicture(const QObject* o)
{
    const auto* cell = qobject_cast<const TMlKomaBaseWW*>(o);
    return cell && !cell->KomaImage.isNull();
}
} // namespace

bool Exif_CheckD_D(QObject* target)
{
    QObject* cur = ds().CurrentCtl;
    const int c = ctlNoOf(cur);
    const int k = ctlNoOf(target);
    const bool windowed = target && target->isWidgetType();
    if (isPictureKind(c)) {
        if (k == 0 || k == 6 || !windowed)
            return true;
        if (k == 131 || k == 210 || k == 310)
            return false;
        return containerOf(target) == containerOf(cur);
    }
    auto foreign = [&](int family) {
        if (target == cur || k == family)
            return true;
        const QObject* owner = containerOf(target);
        return owner && owner != cur && (isPictureKind(k) || qobject_cast<TMlKomaBaseWW*>(target));
    };
    switch (c) {
    case 300:
        if (foreign(300))
            return false;
        return (k < 100 || (k >= 300 && k <= 399)) && k != 310;
    case 200:
        if (foreign(200))
            return false;
        if (k == 210)
            return !cellHasPicture(target);
        return k < 100 || (k >= 200 && k <= 299);
    case 100:
        if (foreign(100) || k == 130)
            return false;
        if (k == 131)
            return !cellHasPicture(target);
        return k < 200;
    default:
        return false;
    }
}

QList<TImageWW*> ExifPicturesOf(QObject* element)
{
    QList<TImageWW*> out;
    if (auto* img = qobject_cast<TImageWW*>(element)) {
        out << img;
        return out;
    }
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (auto* img = qobject_cast<TImageWW*>(c)) {
                if (!out.contains(img))
                    out << img;
            } else if (c->isWidgetType()) {
                walk(c);
            }
        }
    };
    walk(element);
    std::stable_sort(out.begin(), out.end(), [](const TImageWW* a, const TImageWW* b) { return a->KomaNo < b->KomaNo; });
    return out;
}
