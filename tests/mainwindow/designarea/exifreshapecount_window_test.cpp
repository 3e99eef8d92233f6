// The status bar's word on Exif items that do not fit after a frame carrying Exif blocks changes
// shape, whatever key or command changes it: a multi-image frame's cell size typed and taken with
// Enter or Tab, a handle dragged, a photo frame's size fields, its caption's height stepped down
// with the field's arrow, a photo frame turned from the menu bar, a contact sheet's aspect chosen
// from its list. The count it names is the count of ticked items whose labels do not fit the
// picture or caption they stand in, in the boxes of the page saved afterwards as layoutdump lists
// them.
//
// Every row runs on a private X server under a window manager, with the real pointer and keys
// driven from outside with xdotool, as a second process of this program.
#include <algorithm>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/page/selection.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/exifwindow.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

// The element that carries the Exif blocks: a multi-image frame, a photo frame made with its tool
// (its cell square), one with its caption ticked (the block in the caption), one made by a photo
// dropped on the paper (its cell of the photo's shape), a contact sheet.
enum class Holder { Frame, Photo, PhotoCaption, PhotoOnPaper, Sheet };

enum class Change {
    Typed,     // a size field clicked, the number typed, then the key (Return or Tab)
    Handle,    // a resize handle dragged with the pointer
    AspectList, // the sheet's aspect chosen from its list with the pointer
    SpinArrow,  // the down arrow of a number field clicked, steps times
    MenuBar     // an item chosen from the menu bar with the pointer
};

struct ReshapeRow {
    const char* name;
    Holder holder;
    Change change;
    int zoom = 100;
    const char* field = "";  // the field
    const char* typed = "";  // the number typed
    const char* key = "";    // the key that takes it (xdotool name)
    QPoint handleTravel{};   // handle 4 (bottom edge) moved by this many pixels
    int aspect = 0;          // item of the aspect list
    bool cuts = true;        // the change leaves some item out
    int steps = 0;           // clicks on the field's down arrow
    const char* action = ""; // the item of the menu bar
};

void PrintTo(const ReshapeRow& r, std::ostream* os) { *os << r.name; }

// The ticked items whose labels do not fit what they stand in on the saved page, each once: a label
// on a cell's picture fits the part of its picture the cell shows, a label in a caption the caption.
// labels receives how many Exif labels were looked at.
QSet<QString> dumpedItemsOut(const QString& saved, int* labels)
{
    const QMap<QString, DumpedBox> boxes = dumpedBoxes(saved);
    QSet<QString> out;
    *labels = 0;
    const double slack = 0.01;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const DumpedBox& l = it.value();
        if (l.exifItem.isEmpty() || !boxes.contains(l.parent))
            continue;
        const DumpedBox& holder = boxes[l.parent];
        QRectF shown, box;
        if (holder.kind == 151 || holder.kind == 251 || holder.kind == 351) {
            // In the cell's millimetres, against the cell.
            if (!boxes.contains(holder.parent)) {
                ADD_FAILURE() << it.key().toStdString() << ": the picture's cell is not listed";
                continue;
            }
            box = l.mm.translated(holder.mm.topLeft());
            shown = QRectF(QPointF(0, 0), boxes[holder.parent].mm.size()) & QRectF(holder.mm);
        } else if (holder.kind == 120 || holder.kind == 320) {
            box = l.mm;
            shown = QRectF(QPointF(0, 0), holder.mm.size());
        } else {
            ADD_FAILURE() << it.key().toStdString() << " stands in an element of kind " << holder.kind;
            continue;
        }
        ++*labels;
        if (box.left() < shown.left() - slack || box.top() < shown.top() - slack || box.right() > shown.right() + slack ||
            box.bottom() > shown.bottom() + slack)
            out.insert(l.exifItem);
    }
    return out;
}

// The photos of the rows, from the shared corpus: a 3:2 and a 4:3 photo with long model names.
const char* const kPhotos[] = {"Canon1DmkIII.jpg", "Olympus.jpg"};
const QStringList kItems = {QStringLiteral("SBR"), QStringLiteral("M_MODEL"), QStringLiteral("LZ_NM")};

class ExifReshapeCountOnTheScreen : public PhotoWindowTest, public ::testing::WithParamInterface<ReshapeRow> {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of ExifReshapeCountUnderAWindowManager, on its X server";
        if (testenv::corpusDir().isEmpty())
            GTEST_SKIP() << "the shared corpus of camera photos is not present";
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    QPoint global(QWidget* in, QPoint at)
    {
        paperPoint(in, at);
        return in->mapToGlobal(at);
    }
    // A control clicked with the pointer, in its middle or at the point given.
    void clickControl(QWidget* c, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_TRUE(hands.clickControl(c, at)) << "the click did not reach " << (c ? c->objectName().toStdString() : "a control");
    }
    // Keys pressed with the real keyboard; returns once the program has taken the release of the
    // last one (and so everything the presses ran).
    void pressKeys(const QStringList& names, Qt::Key last)
    {
        struct Releases : QObject {
            Qt::Key key;
            int n = 0;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(o) && static_cast<QKeyEvent*>(e)->key() == key)
                    ++n;
                return false;
            }
        } watch;
        watch.key = last;
        qApp->installEventFilter(&watch);
        hands.keys(names);
        const int want = int(std::count_if(names.begin(), names.end(), [&](const QString& k) { return k == names.last(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return watch.n >= want; }, 30000)) << "the keys did not reach the program";
        qApp->removeEventFilter(&watch);
    }
    // A size field clicked, the number typed, then the key that takes it (Return or Tab).
    void typeInto(const char* name, const char* typed, const char* key)
    {
        auto* field = w->comp<QLineEdit>(QLatin1String(name));
        ASSERT_NO_FATAL_FAILURE(clickControl(field));
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 5000));
        QStringList keys{QStringLiteral("ctrl+a")};
        for (const QChar c : QString::fromLatin1(typed))
            keys << (c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
        keys << QLatin1String(key);
        ASSERT_NO_FATAL_FAILURE(pressKeys(keys, QLatin1String(key) == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return));
    }
    void tick(const QStringList& keys)
    {
        TFrmExifDisplay* panel = w->FrmExifDisplay1;
        ASSERT_NO_FATAL_FAILURE(tickExifItems(panel, keys));
        ASSERT_EQ(panel->GetExifKoumokuList_Form_StringGrid(), keys);
    }
    void dropPhotos(QWidget* picture, int count)
    {
        QList<QUrl> urls;
        for (const char* name : kPhotos) {
            if (urls.size() == count)
                break;
            const QString to = dir.filePath(QLatin1String(name));
            ASSERT_TRUE(QFile::copy(testenv::corpusDir() + QStringLiteral("/exif/") + QLatin1String(name), to)) << name;
            urls << QUrl::fromLocalFile(to);
        }
        QMimeData m;
        m.setUrls(urls);
        QWidget* cell = picture->parentWidget();
        dropOnWindow(paperPoint(cell, cell->rect().center()), &m);
    }
    // A photo three to two wide (the corpus photos are tiny squares) with the Exif of the first
    // corpus photo, dropped on the bare paper: a photo frame of its shape is made for it.
    void dropWidePhotoOnThePaper()
    {
        const QString file = dir.filePath(QStringLiteral("wide.jpg"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifPhotoJpeg(ExifPhotoSpec("Canon EOS-1D Mark III", QSize(150, 100), "Canon", "EF24-70mm f/2.8L USM")));
        f.close();
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(file)});
        dropOnWindow(paperPoint(w->DesignCtl, QPoint(40, 40)), &m);
    }
    // A point near the bottom-left corner of what a picture shows: 2 mm in from its left, 1 pixel
    // above its bottom.
    static QPoint nearBottomLeft(QWidget* holder)
    {
        const QRect box = labelClipBox(holder);
        return QPoint(box.left() + MmToPixels(DesignDpi(), 2), box.bottom() - 1);
    }

    // Builds the row's element with the photos and the Exif block dropped near the bottom-left of the
    // first picture (or into its caption); answers the element, current and selected.
    QWidget* build()
    {
        const ReshapeRow& r = GetParam();
        QWidget* element = nullptr;
        QWidget* first = nullptr;     // the first picture
        QWidget* selectOn = nullptr;  // clicked to make the element current
        QWidget* target = nullptr;    // where the Exif tool is dropped, when not on the first picture
        bool ownPhoto = false;        // the element came with its photo
        switch (r.holder) {
        case Holder::Frame: {
            dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
            auto* frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
            if (!frame)
                return nullptr;
            element = frame;
            first = qobject_cast<QWidget*>(FindMlImageCtl(frame, 151, 0));
            selectOn = qobject_cast<QWidget*>(FindMlImageCtl(frame, 151, 3));
            break;
        }
        case Holder::Photo:
        case Holder::PhotoCaption:
        case Holder::PhotoOnPaper: {
            if (r.holder == Holder::PhotoOnPaper) {
                dropWidePhotoOnThePaper();
                ownPhoto = true;
            } else {
                dropTool("BBtnImage", w->DesignCtl, QPoint(40, 40));
            }
            auto* photo = w->DesignCtl->findChildren<TPhoto*>().value(0);
            if (!photo)
                return nullptr;
            element = photo;
            first = qobject_cast<QWidget*>(FindPhotoCtl(photo, 351));
            selectOn = first;
            if (r.holder == Holder::PhotoCaption) {
                // The caption ticked on the photo frame's page.
                auto* box = w->comp<QCheckBox>(QStringLiteral("CBoxPhotoCaption"));
                if (!box || box->isChecked()) {
                    ADD_FAILURE() << "the photo frame's page offers no caption to tick";
                    return nullptr;
                }
                // Clicked on its square: the box is wider than its text.
                clickControl(box, QPoint(7, box->height() / 2));
                if (!QTest::qWaitFor([photo] { return photo->CaptionFlg && FindPhotoCtl(photo, 320); }, 5000)) {
                    ADD_FAILURE() << "the photo frame has no caption after the tick";
                    return nullptr;
                }
                target = qobject_cast<QWidget*>(FindPhotoCtl(photo, 320));
            }
            break;
        }
        case Holder::Sheet: {
            dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
            auto* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
            if (!sheet)
                return nullptr;
            element = sheet;
            auto pictureOf = [sheet](int n) -> QWidget* {
                auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n));
                return cell ? cell->KomaImage.data() : nullptr;
            };
            first = pictureOf(0);
            selectOn = pictureOf(3);
            break;
        }
        }
        if (!first || !selectOn) {
            ADD_FAILURE() << "the element has no pictures";
            return nullptr;
        }
        if (!ownPhoto)
            dropPhotos(first, r.holder == Holder::Frame || r.holder == Holder::Sheet ? 2 : 1);
        if (!qobject_cast<TImageWW*>(first) || qobject_cast<TImageWW*>(first)->hImage == 0) {
            ADD_FAILURE() << "the photo was not placed";
            return nullptr;
        }
        QWidget* cell = first->parentWidget();
        QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(cell, cell->rect().center()));
        tick(kItems);
        dropTool("BBtnExif", target ? target : first, nearBottomLeft(target ? target : first));
        // The element made current with the pointer, away from the block.
        const QRect shown = labelClipBox(selectOn);
        if (!hands.clickAt(global(selectOn, QPoint(shown.center().x() + shown.width() / 4, shown.top() + shown.height() / 4))) || designState().CurrentCtl.data() != element) {
            ADD_FAILURE() << "the element is not current after a click on it: " << ctlNoOf(designState().CurrentCtl.data()) << " at "
                          << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " of " << ctlNoOf(selectOn);
            return nullptr;
        }
        return element;
    }

    // The labels of the window that run out of what they stand in, as items. A label inside shows
    // its text whole: drawn on its own canvas as the window draws it, its lines together are its
    // text, and the last one stands in the box down to its baseline.
    QSet<QString> shownItemsOut() const
    {
        QSet<QString> out;
        auto bare = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            const QRect box = labelClipBox(ctlParentWidget(l));
            if (!box.contains(l->geometry())) {
                out.insert(l->ExifItem);
                continue;
            }
            QImage own(l->geometry().size(), QImage::Format_ARGB32_Premultiplied);
            own.fill(Qt::transparent);
            QPainter p(&own);
            const QStringList lines = LabelTextOutYoko(l, p, l->canvasDpi(), LabelTarget{});
            p.end();
            const GdiText t(labelGdiFont(l, l->canvasDpi()));
            EXPECT_EQ(bare(lines.join(QString())), bare(labelLines(l->caption()).join(QString()))) << l->ExifItem.toStdString();
            EXPECT_LE(2 + (int(lines.size()) - 1) * t.height() + t.ascent(), l->height())
                << l->caption().toStdString() << ": " << lines.size() << " lines in a box " << l->height()
                << " high, inside what it stands in: its last line is cut";
        }
        return out;
    }

    privatescreen::Hands hands;
};

TEST_P(ExifReshapeCountOnTheScreen, TheStatusBarCountsTheItemsThatDoNotFit)
{
    const ReshapeRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(r.zoom));
    QWidget* element = build();
    ASSERT_TRUE(element) << "the element with its photos and Exif block was not built";
    const qsizetype labels = ExifLabelsBelow(w->DesignCtl).size();
    ASSERT_EQ(labels, (r.holder == Holder::Frame || r.holder == Holder::Sheet ? 2 : 1) * 2 * kItems.size());

    const QString boxesBefore = elementBoxes().join(QLatin1Char('\n'));
    switch (r.change) {
    case Change::Typed:
        ASSERT_NO_FATAL_FAILURE(typeInto(r.field, r.typed, r.key));
        break;
    case Change::Handle: {
        THandleWOya* h = sharedResizeHandles()[3];
        ASSERT_TRUE(h && h->isVisible());
        const QPoint from = w->mapToGlobal(h->mapTo(w.get(), QPoint(4, 4)));
        ASSERT_TRUE(hands.moveTo(from));
        ASSERT_TRUE(hands.press());
        ASSERT_TRUE(hands.moveTo(from + r.handleTravel / 2));
        ASSERT_TRUE(hands.moveTo(from + r.handleTravel));
        ASSERT_TRUE(hands.releaseAt(from + r.handleTravel)) << "the release did not reach the program";
        break;
    }
    case Change::AspectList:
        ASSERT_TRUE(hands.chooseFromList(w->comp<QComboBox>(QStringLiteral("CBoxAspect")), r.aspect)) << "the aspect list does not show item " << r.aspect;
        break;
    case Change::SpinArrow: {
        auto* field = w->comp<NumUpDownEdit>(QLatin1String(r.field));
        ASSERT_TRUE(field) << r.field;
        auto* down = field->findChild<QToolButton*>(QStringLiteral("down"));
        ASSERT_NO_FATAL_FAILURE(clickControl(down));
        for (int n = 1; n < r.steps; ++n)
            ASSERT_TRUE(hands.clickAt(down->mapToGlobal(down->rect().center()))) << "the click did not reach the arrow";
        break;
    }
    case Change::MenuBar: {
        if (*r.field) {
            ASSERT_NO_FATAL_FAILURE(typeInto(r.field, r.typed, r.key));
        }
        auto* item = w->comp<QAction>(QLatin1String(r.action));
        ASSERT_TRUE(item) << r.action;
        w->MenuSet();
        ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), item)) << r.action;
        break;
    }
    }
    ASSERT_NE(elementBoxes().join(QLatin1Char('\n')), boxesBefore) << "the change changed nothing";

    // What the window shows agrees with the saved page.
    const QString message = w->actionMessage();
    const QSet<QString> shown = shownItemsOut();
    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("reshaped.cp2")), &saved, &error)) << error.toStdString();
    int dumpedLabels = 0;
    const QSet<QString> out = dumpedItemsOut(saved, &dumpedLabels);
    EXPECT_EQ(dumpedLabels, labels);
    EXPECT_EQ(shown, out) << "the window and the saved page differ in the items that do not fit";
    if (r.cuts) {
        ASSERT_FALSE(out.isEmpty()) << "the row means to leave items out, and every item fits";
    }
    EXPECT_EQ(message, out.isEmpty() ? QString() : cutMessage(out.size()))
        << "items out: " << QStringList(out.begin(), out.end()).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(w->statusBar()->currentMessage(), message);
}

const ReshapeRow kRows[] = {
    // A 2 x 2 frame's cells (60 x 40 mm, their ratio kept) made lower or narrower with a size field.
    {"FrameHeight22Enter", Holder::Frame, Change::Typed, 100, "EdtKomaHeight", "22", "Return"},
    {"FrameHeight22EnterAt125", Holder::Frame, Change::Typed, 125, "EdtKomaHeight", "22", "Return"},
    {"FrameHeight19Enter", Holder::Frame, Change::Typed, 100, "EdtKomaHeight", "19", "Return"},
    {"FrameHeight19EnterAt75", Holder::Frame, Change::Typed, 75, "EdtKomaHeight", "19", "Return"},
    {"FrameWidth33Enter", Holder::Frame, Change::Typed, 100, "EdtKomaWidth", "33", "Return"},
    {"FrameHeight30Tab", Holder::Frame, Change::Typed, 100, "EdtKomaHeight", "30", "Tab"},
    {"FrameWidth33TabAt125", Holder::Frame, Change::Typed, 125, "EdtKomaWidth", "33", "Tab"},
    // The bottom edge dragged up.
    {"FrameHandleDrag", Holder::Frame, Change::Handle, 100, "", "", "", QPoint(0, -130)},
    {"PhotoHandleDrag", Holder::Photo, Change::Handle, 100, "", "", "", QPoint(0, -370)},
    {"PhotoHandleDragAt50", Holder::Photo, Change::Handle, 50, "", "", "", QPoint(0, -185)},
    // A photo frame's size fields.
    {"PhotoHeight20Enter", Holder::Photo, Change::Typed, 100, "EdtPhotoKomaHeight", "20", "Return"},
    {"PhotoHeight20EnterAt125", Holder::Photo, Change::Typed, 125, "EdtPhotoKomaHeight", "20", "Return"},
    {"PhotoWidth30Tab", Holder::Photo, Change::Typed, 100, "EdtPhotoKomaWidth", "30", "Tab"},
    // The sheet's aspect: 65:24 from its list.
    {"SheetAspectPanorama", Holder::Sheet, Change::AspectList, 100, "", "", "", {}, 7},
    {"SheetAspectPanoramaAt75", Holder::Sheet, Change::AspectList, 75, "", "", "", {}, 7},
    // A photo frame's caption made lower with its field's arrow, a step at a time.
    {"PhotoCaptionDownArrow", Holder::PhotoCaption, Change::SpinArrow, 100, "EdtPhotoCaptionH", "", "", {}, 0, true, 4},
    {"PhotoCaptionDownArrowAt50", Holder::PhotoCaption, Change::SpinArrow, 50, "EdtPhotoCaptionH", "", "", {}, 0, true, 4},
    // A photo frame of a photo's shape made lower, then turned from the menu bar.
    {"PhotoTurnedFromTheMenuBar", Holder::PhotoOnPaper, Change::MenuBar, 100, "EdtPhotoKomaHeight", "20", "Return", {}, 0, true, 0,
     "MMenu_Syoshiki_Image_Rotate90"},
    {"PhotoTurnedFromTheMenuBarAt125", Holder::PhotoOnPaper, Change::MenuBar, 125, "EdtPhotoKomaHeight", "20", "Return", {}, 0, true, 0,
     "MMenu_Syoshiki_Image_Rotate90"},
};
std::string rowName(const ::testing::TestParamInfo<ReshapeRow>& i) { return i.param.name; }
INSTANTIATE_TEST_SUITE_P(Rows, ExifReshapeCountOnTheScreen, ::testing::ValuesIn(kRows), rowName);

// Each row above on a private X server with openbox, as a second process of this program.
class ExifReshapeCountUnderAWindowManager : public ::testing::TestWithParam<ReshapeRow> {};

TEST_P(ExifReshapeCountUnderAWindowManager, TheStatusBarCountsTheItemsThatDoNotFit)
{
    privatescreen::runInnerCase(QStringLiteral("Rows/ExifReshapeCountOnTheScreen.TheStatusBarCountsTheItemsThatDoNotFit/") +
                                QLatin1String(GetParam().name));
}
INSTANTIATE_TEST_SUITE_P(Rows, ExifReshapeCountUnderAWindowManager, ::testing::ValuesIn(kRows), rowName);

} // namespace
