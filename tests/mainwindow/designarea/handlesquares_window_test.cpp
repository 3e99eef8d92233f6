// Grab handles stand only round the selected elements, where they are now: after a size typed and
// Enter, a resize handle dragged, a quarter turn, a contact sheet's frame count typed, a photo or the
// Exif tool dropped into a sheet, a group dragged, a sheet's aspect chosen, a text's dialog answered
// with OK, its font size chosen, the text turned upright, sizes made the same from the menu and a
// click on the bare paper, the screen shows the squares of the handles shown, each at its element's
// bounds, and nowhere a square a handle left. A press where a square stood reaches what stands there
// now.
//
// The window runs on a private X server under a window manager and the pointer and keys are driven
// from outside with xdotool; what is checked is the X screen itself, grabbed from the server: each case
// runs as a second process of this program on that server, at 50 and at 100 %.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>
#include <gtest/gtest.h>

#include "browse/sboximagelist.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/dialogs/frmedittext.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

const QColor kLime(0, 255, 0);

class HandleSquaresOnTheScreen;

// A change of bounds or selection, made by the user's hands once the page of the case stands.
struct Change {
    const char* name;
    std::function<void(HandleSquaresOnTheScreen&)> act;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class HandleSquaresOnTheScreen : public PhotoWindowTest, public ::testing::WithParamInterface<std::tuple<Change, int>> {
public:
    using MainWindowTest::dropTool;
    using MainWindowTest::paperPoint;
    using MainWindowTest::w;

    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of HandleSquaresUnderAWindowManager, on its X server";
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(std::get<1>(GetParam())));
        hands = std::make_unique<privatescreen::Hands>();
    }
    void TearDown() override
    {
        hands.reset();
        PhotoWindowTest::TearDown();
    }

    // ---- the page of a case

    QString photoFile(const char* name)
    {
        const QString p = dir.filePath(QLatin1String(name) + QStringLiteral(".jpg"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifPhotoJpeg(ExifPhotoSpec(QByteArray(name), QSize(120, 80))));
        return p;
    }
    // The thumbnail strip's drag of one photo, let go at a point of a widget of the page.
    void dropPhoto(QWidget* in, QPoint at, const char* name)
    {
        const QString file = photoFile(name);
        QMimeData m;
        m.setData(QLatin1String(kThumbnailMime), file.toUtf8());
        m.setUrls({QUrl::fromLocalFile(file)});
        dropOnWindow(paperPoint(in, at), &m);
        settle();
    }
    template <class T>
    QList<T*> onPaper() const
    {
        return w->DesignCtl->findChildren<T*>(Qt::FindDirectChildrenOnly);
    }
    // A photo dropped on the paper: its new frame, the current element.
    TPhoto* photoFrame()
    {
        dropPhoto(w->DesignCtl, QPoint(40, 40), "Frame");
        TPhoto* p = onPaper<TPhoto>().value(0);
        EXPECT_TRUE(p);
        EXPECT_EQ(ds().CurrentCtl.data(), p);
        return p;
    }
    // A tool of the tool box dropped on the paper: the element it made, the current one.
    template <class T>
    T* toolElement(const char* tool, QPoint at)
    {
        const QList<T*> before = onPaper<T>();
        dropTool(tool, w->DesignCtl, at);
        settle();
        T* made = nullptr;
        for (T* e : onPaper<T>())
            if (!before.contains(e))
                made = e;
        EXPECT_TRUE(made) << tool;
        EXPECT_EQ(ds().CurrentCtl.data(), made) << tool;
        return made;
    }

    // A new contact sheet with a photo dropped into its first frame: the frame's picture, once it
    // shows the photo.
    TImageWW* photoIntoANewSheet(TContactWW** sheet)
    {
        *sheet = toolElement<TContactWW>("BBtnContact", QPoint(40, 40));
        auto* cell = *sheet ? qobject_cast<QWidget*>(FindContactCtl(*sheet, 210, 0)) : nullptr;
        if (!cell) {
            ADD_FAILURE() << "no sheet with a first frame";
            return nullptr;
        }
        dropPhoto(cell, cell->rect().center(), "Sheet");
        auto* picture = qobject_cast<TImageWW*>(FindContactCtl(*sheet, 251, 0));
        EXPECT_TRUE(picture);
        if (picture)
            waitFor([&] { return picture->hImage != 0; }, "the sheet did not take the photo");
        return picture;
    }

    // ---- the user's hands

    QPoint global(const QWidget* in, QPoint at) const { return in->mapToGlobal(at); }
    void click(QPoint globalPoint) { ASSERT_TRUE(hands->clickAt(globalPoint)) << "the click did not reach the program"; }
    void clickOn(QWidget* c) { ASSERT_NO_FATAL_FAILURE(click(global(c, c->rect().center()))); }
    // A field of the window clicked into, its text selected and replaced by keys, then Enter.
    void typeInto(const char* field, const char* text)
    {
        QLineEdit* e = nullptr;
        if (auto* n = w->comp<NumUpDownEdit>(QLatin1String(field)))
            e = n->edit();
        else if (auto* s = w->comp<QAbstractSpinBox>(QLatin1String(field)))
            e = s->findChild<QLineEdit*>();
        else
            e = w->comp<QLineEdit>(QLatin1String(field));
        ASSERT_TRUE(e && e->isVisible() && e->isEnabled()) << field;
        ASSERT_NO_FATAL_FAILURE(clickOn(e));
        ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 20000)) << field;
        QStringList keys{QStringLiteral("ctrl+a")};
        for (const char* c = text; *c; ++c)
            keys << QString(QLatin1Char(*c));
        keys << QStringLiteral("Return");
        hands->keys(keys);
    }
    // A control clicked, and an item of a list box chosen, with the pointer.
    void clickControl(QWidget* c) { ASSERT_TRUE(hands->clickControl(c)) << "the click did not reach " << (c ? c->objectName().toStdString() : "a control"); }
    void chooseFromList(const char* name, int item)
    {
        ASSERT_TRUE(hands->chooseFromList(w->comp<QComboBox>(QLatin1String(name)), item)) << name << " does not show item " << item;
    }
    // The modal dialog of kind D that the next action opens, driven by the user's hands once it
    // stands on the screen (dialogDriven says when that has been done).
    template <class D>
    void onTheNextDialog(std::function<void(D*)> act)
    {
        dialogDriven = false;
        dialogPoll = std::make_unique<QTimer>();
        QObject::connect(dialogPoll.get(), &QTimer::timeout, dialogPoll.get(), [this, act] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || !QTest::qWaitForWindowExposed(d))
                return;
            dialogPoll->stop();
            act(d);
            dialogDriven = true;
        });
        dialogPoll->start(50);
    }
    // A button of a dialog clicked with the pointer.
    void clickIn(QWidget* dialog, const char* name)
    {
        auto* b = dialog->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_TRUE(b && b->isVisible()) << name;
        ASSERT_NO_FATAL_FAILURE(click(global(b, b->rect().center())));
    }
    std::unique_ptr<QTimer> dialogPoll;
    bool dialogDriven = false;
    // Once a dialog has gone: the X server hands the window the exposure of where it stood, and the
    // window paints it, before the page area shows the same twice running.
    void untilTheScreenIsSteady()
    {
        QImage before;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QImage now = screenOfPage();
                const bool steady = now == before;
                before = now;
                return steady;
            },
            20000))
            << "the page area kept changing";
    }
    // The left button pressed on a grab handle and let go travel further, in two moves.
    void dragHandle(THandleWOya* h, QPoint travel)
    {
        ASSERT_TRUE(h && h->isVisible());
        const QPoint from = global(h->backdrop(), h->geometry().center());
        ASSERT_TRUE(hands->moveTo(from));
        ASSERT_TRUE(hands->press());
        ASSERT_TRUE(hands->pressedOn.contains(THandleLayer::on(h->backdrop()))) << "the press did not reach the handle";
        ASSERT_TRUE(hands->moveTo(from + travel / 2));
        ASSERT_TRUE(hands->moveTo(from + travel));
        ASSERT_TRUE(hands->releaseAt(from + travel));
    }
    void waitFor(const std::function<bool()>& done, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 30000)) << what;
        settle();
    }
    // What the program has queued, the paints of the window among it, is done.
    static void settle()
    {
        for (int n = 0; n < 3; ++n)
            QCoreApplication::sendPostedEvents();
    }

    // ---- the screen

    // The page area as the X screen shows it.
    QImage screenOfPage() const
    {
        QWidget* view = w->ScrollBox1->viewport();
        const QPoint at = view->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The page area after the whole window was painted afresh.
    QImage freshScreenOfPage()
    {
        {
            QWidget cover(w.get());
            cover.setAttribute(Qt::WA_TransparentForMouseEvents);
            cover.setGeometry(w->rect());
            cover.show();
            cover.hide();
        }
        settle();
        return screenOfPage();
    }
    // The grab handles shown, drawn (not dragged) and their squares in screen pixels.
    struct Shown {
        THandleWOya* handle;
        QRect square;
    };
    QList<Shown> shownHandles() const
    {
        QList<Shown> out;
        auto add = [&](THandleWOya* h) {
            if (h && h->isVisible() && !h->ghost())
                out << Shown{h, QRect(h->backdrop()->mapToGlobal(h->geometry().topLeft()), h->geometry().size())};
        };
        for (const QPointer<THandleWOya>& h : sharedResizeHandles())
            add(h);
        std::function<void(QObject*)> walk = [&](QObject* parent) {
            for (QObject* c : designChildren(parent)) {
                if (DesignProps* d = designProps(c))
                    add(d->OyaHandle);
                if (c->isWidgetType())
                    walk(c);
            }
        };
        walk(w->DesignCtl);
        return out;
    }
    // The element's bounds in screen pixels.
    static QRect screenBounds(const QObject* el)
    {
        return QRect(ctlParentWidget(el)->mapToGlobal(ctlBounds(el).topLeft()), ctlBounds(el).size());
    }
    // The square of resize handle 1 to 8 round bounds: the corners and the middles of the sides, just
    // outside.
    static QRect resizeSquare(const QRect& b, int handle)
    {
        const int x = b.x(), y = b.y(), wd = b.width(), ht = b.height(), s = 8;
        const QPoint at[8] = {{x + wd, y - s},          {x + wd, y + ht / 2 - s / 2}, {x + wd, y + ht},
                              {x + wd / 2 - s / 2, y + ht}, {x - s, y + ht},              {x - s, y + ht / 2 - s / 2},
                              {x - s, y - s},           {x + wd / 2 - s / 2, y - s}};
        return QRect(at[handle - 1], QSize(s, s));
    }

    // The handles shown belong to selected elements and stand at their bounds as they are now; the
    // screen shows their squares and no other, as the window paints the page afresh.
    void expectSquaresOnlyRoundTheSelection(const char* when)
    {
        SCOPED_TRACE(when);
        settle();
        const QList<Shown> shown = shownHandles();
        for (const Shown& s : shown) {
            QObject* el = s.handle->Oya;
            ASSERT_TRUE(el) << "a handle of no element is shown";
            const std::string name = el->objectName().toStdString();
            const DesignProps* d = designProps(el);
            ASSERT_TRUE(d);
            EXPECT_TRUE(d->GetFocusFlg && ctlVisible(el)) << "a handle of " << name << ", which is not selected, is shown";
            EXPECT_EQ(s.handle->style().brushColor.toQColor(), kLime) << name;
            const QRect b = screenBounds(el);
            if (s.handle->MoveHandle) {
                EXPECT_EQ(s.square, QRect(b.topLeft(), QSize(8, 8))) << "the move handle of " << name << " is not at its corner";
            } else {
                EXPECT_EQ(el, ds().CurrentCtl.data()) << "resize handles of " << name << ", which is not the current element";
                const int n = s.handle->objectName().mid(QStringLiteral("ResizeHandle").size()).toInt();
                EXPECT_EQ(s.square, resizeSquare(b, n)) << "resize handle " << n << " of " << name << " is off its bounds";
            }
        }

        const QImage screen = screenOfPage();
        const QPoint origin = w->ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0));
        // Every square on the screen is the square of a handle shown.
        QRegion squares;
        for (const Shown& s : shown)
            squares += s.square.translated(-origin);
        QList<QPoint> stray;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixelColor(x, y) == kLime && !squares.contains(QPoint(x, y)))
                    stray << QPoint(x, y);
        EXPECT_TRUE(stray.isEmpty()) << stray.size() << " pixels of a handle's colour stand where no handle is shown, the first at "
                                     << stray.value(0).x() << "," << stray.value(0).y() << " of the page area";
        // Every handle shown is drawn.
        for (const Shown& s : shown) {
            const QRect inside = s.square.translated(-origin).adjusted(1, 1, -1, -1);
            if (!screen.rect().contains(inside))
                continue;
            bool drawn = false;
            for (int y = inside.top(); y <= inside.bottom() && !drawn; ++y)
                for (int x = inside.left(); x <= inside.right() && !drawn; ++x)
                    drawn = screen.pixelColor(x, y) == kLime;
            EXPECT_TRUE(drawn) << "the handle at " << s.square.x() << "," << s.square.y() << " is not drawn";
        }
        // The screen is what the window paints afresh.
        EXPECT_TRUE(freshScreenOfPage() == screen) << "the screen showed pixels the window does not paint";
    }

    std::unique_ptr<privatescreen::Hands> hands;
};

TEST_P(HandleSquaresOnTheScreen, StandOnlyRoundTheSelectedElements)
{
    const Change& c = std::get<0>(GetParam());
    // The page of the case and its first selection stand; the squares shown now are the ones that
    // may be left.
    const QList<Shown> before = shownHandles();
    ASSERT_NO_FATAL_FAILURE(c.act(*this));
    ASSERT_NO_FATAL_FAILURE(expectSquaresOnlyRoundTheSelection("after the change"));

    // A press where a square stood before the change and none stands now reaches what is there.
    QRegion now;
    for (const Shown& s : shownHandles())
        now += s.square;
    const QRect view(w->ScrollBox1->viewport()->mapToGlobal(QPoint(0, 0)), w->ScrollBox1->viewport()->size());
    for (const Shown& s : before) {
        const QPoint p = s.square.center();
        if (now.intersects(s.square.adjusted(-2, -2, 2, 2)) || !view.contains(p))
            continue;
        QWidget* there = w->childAt(w->mapFromGlobal(p));
        ASSERT_TRUE(there);
        ASSERT_NE(there, THandleLayer::on(w->PnlPaperDai)) << "the handle layer takes presses where no handle stands";
        ASSERT_TRUE(hands->moveTo(p));
        ASSERT_TRUE(hands->press());
        EXPECT_EQ(hands->pressedOn.value(0).data(), there) << "the press where a square stood did not reach what stands there";
        ASSERT_TRUE(hands->releaseAt(p));
        ASSERT_NO_FATAL_FAILURE(expectSquaresOnlyRoundTheSelection("after a click where a square stood"));
        break;
    }
}

// Resize handle 1 to 8 of a panel dragged inwards.
Change resizeHandleDragged(int handle)
{
    static const char* const names[8] = {"ResizeHandle1Dragged", "ResizeHandle2Dragged", "ResizeHandle3Dragged",
                                         "ResizeHandle4Dragged", "ResizeHandle5Dragged", "ResizeHandle6Dragged",
                                         "ResizeHandle7Dragged", "ResizeHandle8Dragged"};
    return {names[handle - 1], [handle](HandleSquaresOnTheScreen& t) {
                auto* panel = t.toolElement<TPaintBoxWW>("BBtnPanel", QPoint(60, 60));
                ASSERT_TRUE(panel);
                const QRect before = panel->geometry();
                static const QPoint inwards[8] = {{-24, 24}, {-24, 0}, {-24, -24}, {0, -24},
                                                  {24, -24}, {24, 0},  {24, 24},   {0, 24}};
                ASSERT_NO_FATAL_FAILURE(t.dragHandle(sharedResizeHandles()[handle - 1], inwards[handle - 1]));
                t.waitFor([&] { return panel->geometry() != before; }, "the panel kept its bounds");
            }};
}

const Change kChanges[] = {
    {"AWidthTypedWithEnter",
     [](HandleSquaresOnTheScreen& t) {
         TPhoto* frame = t.photoFrame();
         ASSERT_TRUE(frame);
         const int before = frame->width();
         ASSERT_NO_FATAL_FAILURE(t.typeInto("EdtPhotoKomaWidth", "40"));
         t.waitFor([&] { return std::abs(frame->WidthMiri - 40) < 0.5 && frame->width() < before; }, "the frame kept its width");
     }},
    resizeHandleDragged(1),
    resizeHandleDragged(2),
    resizeHandleDragged(3),
    resizeHandleDragged(4),
    resizeHandleDragged(5),
    resizeHandleDragged(6),
    resizeHandleDragged(7),
    resizeHandleDragged(8),
    {"AQuarterTurn",
     [](HandleSquaresOnTheScreen& t) {
         TPhoto* frame = t.photoFrame();
         ASSERT_TRUE(frame);
         const QSize before = frame->size();
         ASSERT_GT(before.width(), before.height());
         auto* turn = t.w->comp<QToolButton>(QStringLiteral("SBtnRotate270"));
         ASSERT_TRUE(turn && turn->isEnabled());
         ASSERT_NO_FATAL_FAILURE(t.clickOn(turn));
         t.waitFor([&] { return frame->width() < frame->height(); }, "the frame did not turn");
     }},
    {"AFrameCountTyped",
     [](HandleSquaresOnTheScreen& t) {
         auto* sheet = t.toolElement<TContactWW>("BBtnContact", QPoint(40, 40));
         ASSERT_TRUE(sheet);
         ASSERT_GT(sheet->KomaCnt, 3);
         const QSize before = sheet->size();
         ASSERT_NO_FATAL_FAILURE(t.typeInto("EdtKomaSuu", "3"));
         t.waitFor([&] { return sheet->KomaCnt == 3 && sheet->size() != before; }, "the sheet kept its frames");
     }},
    {"APhotoDroppedIntoASheet",
     [](HandleSquaresOnTheScreen& t) {
         TContactWW* sheet = nullptr;
         ASSERT_NO_FATAL_FAILURE(t.photoIntoANewSheet(&sheet));
     }},
    {"TheExifToolDroppedIntoASheet",
     [](HandleSquaresOnTheScreen& t) {
         TContactWW* sheet = nullptr;
         TImageWW* picture = nullptr;
         ASSERT_NO_FATAL_FAILURE(picture = t.photoIntoANewSheet(&sheet));
         ASSERT_TRUE(picture && picture->hImage);
         t.expectSquaresOnlyRoundTheSelection("the photo dropped");
         t.dropTool("BBtnExif", picture, QPoint(4, 4));
         t.waitFor([&] { return !ExifLabelsBelow(sheet).isEmpty(); }, "the Exif tool made no block");
     }},
    {"AGroupDragged",
     [](HandleSquaresOnTheScreen& t) {
         auto* a = t.toolElement<TPaintBoxWW>("BBtnPanel", QPoint(40, 40));
         ASSERT_TRUE(a);
         auto* b = t.toolElement<TPaintBoxWW>("BBtnPanel", QPoint(a->x() + a->width() + 40, 40));
         ASSERT_TRUE(b);
         auto* selectAll = t.w->comp<QAction>(QStringLiteral("MMenu_Edit_SelectAll"));
         t.w->MenuSet();
         ASSERT_TRUE(t.hands->chooseFromMenuBar(t.w->menuBar(), selectAll));
         t.settle();
         ASSERT_TRUE(a->GetFocusFlg && b->GetFocusFlg);
         THandleWOya* h = a->OyaHandle && a->OyaHandle->isVisible() ? a->OyaHandle.data() : b->OyaHandle.data();
         ASSERT_TRUE(h && h->isVisible());
         t.expectSquaresOnlyRoundTheSelection("every element selected");
         const QPoint before = b->pos();
         ASSERT_NO_FATAL_FAILURE(t.dragHandle(h, QPoint(48, 32)));
         t.waitFor([&] { return b->pos() != before; }, "the group stayed");
     }},
    {"AnAspectChosenFromTheList",
     [](HandleSquaresOnTheScreen& t) {
         auto* sheet = t.toolElement<TContactWW>("BBtnContact", QPoint(40, 40));
         ASSERT_TRUE(sheet);
         // The sheet made current with the pointer on its film's edge.
         ASSERT_NO_FATAL_FAILURE(t.click(t.global(sheet, QPoint(sheet->width() / 2, 2))));
         t.waitFor([&] { return ds().CurrentCtl.data() == sheet; }, "the sheet is not current");
         const QSize before = sheet->size();
         ASSERT_NO_FATAL_FAILURE(t.chooseFromList("CBoxAspect", 6));
         t.waitFor([&] { return sheet->size() != before; }, "the sheet kept its size");
     }},
    {"TheTextDialogsOK",
     [](HandleSquaresOnTheScreen& t) {
         auto* label = t.toolElement<TLabelNW>("BBtnLabel", QPoint(60, 60));
         ASSERT_TRUE(label);
         const QRect before = label->geometry();
         t.onTheNextDialog<TFrmEditText>([&t](TFrmEditText* d) {
             auto* text = d->findChild<QPlainTextEdit*>(QStringLiteral("EdtHensyuu"));
             ASSERT_NO_FATAL_FAILURE(t.clickControl(text));
             ASSERT_TRUE(QTest::qWaitFor([text] { return text->hasFocus(); }, 20000));
             t.hands->keys({QStringLiteral("ctrl+a"), QStringLiteral("W"), QStringLiteral("i"), QStringLiteral("d"), QStringLiteral("e"),
                            QStringLiteral("r"), QStringLiteral("space"), QStringLiteral("t"), QStringLiteral("e"), QStringLiteral("x"),
                            QStringLiteral("t"), QStringLiteral("space"), QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("e")});
             ASSERT_TRUE(QTest::qWaitFor([text] { return text->toPlainText() == QStringLiteral("Wider text one"); }, 20000));
             ASSERT_NO_FATAL_FAILURE(t.clickIn(d, "PnlOk"));
         });
         ASSERT_NO_FATAL_FAILURE(t.clickControl(t.w->comp<QWidget>(QStringLiteral("SBtnLabelSet"))));
         t.waitFor([&] { return t.dialogDriven && !QApplication::activeModalWidget(); }, "the text dialog was not answered");
         t.waitFor([&] { return label->geometry() != before; }, "the text kept its bounds");
         ASSERT_NO_FATAL_FAILURE(t.untilTheScreenIsSteady());
     }},
    {"AFontSizeChosen",
     [](HandleSquaresOnTheScreen& t) {
         auto* label = t.toolElement<TLabelNW>("BBtnLabel", QPoint(60, 60));
         ASSERT_TRUE(label);
         const QRect before = label->geometry();
         auto* sizes = t.w->comp<QComboBox>(QStringLiteral("CBoxFontSize"));
         ASSERT_TRUE(sizes && sizes->count() > sizes->currentIndex() + 3);
         ASSERT_NO_FATAL_FAILURE(t.chooseFromList("CBoxFontSize", sizes->currentIndex() + 3));
         t.waitFor([&] { return label->geometry() != before; }, "the text kept its bounds");
     }},
    {"TheTextTurnedUpright",
     [](HandleSquaresOnTheScreen& t) {
         auto* label = t.toolElement<TLabelNW>("BBtnLabel", QPoint(60, 60));
         ASSERT_TRUE(label);
         const QRect before = label->geometry();
         ASSERT_NO_FATAL_FAILURE(t.clickControl(t.w->comp<QWidget>(QStringLiteral("SBtnTateYoko"))));
         t.waitFor([&] { return label->geometry() != before; }, "the text kept its bounds");
     }},
    {"SizesMadeTheSame",
     [](HandleSquaresOnTheScreen& t) {
         auto* a = t.toolElement<TPaintBoxWW>("BBtnPanel", QPoint(40, 40));
         ASSERT_TRUE(a);
         auto* b = t.toolElement<TPaintBoxWW>("BBtnPanel", QPoint(a->x() + a->width() + 40, 40));
         ASSERT_TRUE(b);
         // The second made larger with its corner handle, then both selected.
         const QSize small = b->size();
         ASSERT_NO_FATAL_FAILURE(t.dragHandle(sharedResizeHandles()[2], QPoint(40, 30)));
         t.waitFor([&] { return b->size() != small; }, "the panel kept its size");
         auto* selectAll = t.w->comp<QAction>(QStringLiteral("MMenu_Edit_SelectAll"));
         t.w->MenuSet();
         ASSERT_TRUE(t.hands->chooseFromMenuBar(t.w->menuBar(), selectAll));
         t.settle();
         ASSERT_TRUE(a->GetFocusFlg && b->GetFocusFlg);
         t.expectSquaresOnlyRoundTheSelection("both selected");
         t.onTheNextDialog<TFrmSetCtlSize>([&t](TFrmSetCtlSize* d) {
             ASSERT_NO_FATAL_FAILURE(t.clickIn(d, "RBtnWMax"));
             ASSERT_NO_FATAL_FAILURE(t.clickIn(d, "RBtnHMax"));
             ASSERT_NO_FATAL_FAILURE(t.clickIn(d, "PnlOK"));
         });
         auto* same = t.w->comp<QAction>(QStringLiteral("MMenu_Edit_Size"));
         t.w->MenuSet();
         ASSERT_TRUE(t.hands->chooseFromMenuBar(t.w->menuBar(), same));
         t.waitFor([&] { return t.dialogDriven && a->size() == b->size(); }, "the sizes were not made the same");
         ASSERT_NO_FATAL_FAILURE(t.untilTheScreenIsSteady());
     }},
    {"AClickOnTheBarePaper",
     [](HandleSquaresOnTheScreen& t) {
         TPhoto* frame = t.photoFrame();
         ASSERT_TRUE(frame);
         const QPoint bare(frame->x() + frame->width() + 80, frame->y() + frame->height() / 2);
         ASSERT_EQ(t.w->childAt(t.paperPoint(t.w->DesignCtl, bare)), t.w->DesignCtl);
         ASSERT_NO_FATAL_FAILURE(t.click(t.global(t.w->DesignCtl, bare)));
         t.waitFor([] { return !ds().CurrentCtl; }, "the frame stayed current");
     }},
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<Change, int>>& i)
{
    return std::string(std::get<0>(i.param).name) + "_" + std::to_string(std::get<1>(i.param));
}

INSTANTIATE_TEST_SUITE_P(Changes, HandleSquaresOnTheScreen, ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(50, 100)),
                         caseName);

// The cases above on a private X server with openbox, each as a second process of this program.
class HandleSquaresUnderAWindowManager : public ::testing::TestWithParam<std::tuple<Change, int>> {};

TEST_P(HandleSquaresUnderAWindowManager, StandOnlyRoundTheSelectedElements)
{
    privatescreen::runInnerCase(QStringLiteral("Changes/HandleSquaresOnTheScreen.StandOnlyRoundTheSelectedElements/") +
                                QString::fromStdString(caseName({GetParam(), 0})));
}

INSTANTIATE_TEST_SUITE_P(Changes, HandleSquaresUnderAWindowManager,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Values(50, 100)), caseName);

} // namespace
