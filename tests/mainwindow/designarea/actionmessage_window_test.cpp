// A message the window shows after an action stays readable: the word that Exif items do not fit
// their cell stands in the status bar while the pointer only moves (the hints of the widgets it
// passes do not replace it), and ends with the user's next action (a click, a key, another drop),
// after which the hint under the pointer is shown again. A refused drop tells its refusal once the
// drop is over.
//
// The Exif tool is also dragged with the real pointer: the window runs on a private X server under a
// window manager, and the pointer is driven from outside with xdotool. That case runs as a second
// process of this program on that server.
#include <QDir>
#include <QDragMoveEvent>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

// The message of items cut, with any count.
QRegularExpression cutMessagePattern()
{
    const QStringList parts = ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E140")).split(QStringLiteral("%1"));
    QStringList escaped;
    for (const QString& p : parts)
        escaped << QRegularExpression::escape(p);
    return QRegularExpression(QStringLiteral("^") + escaped.join(QStringLiteral("[1-9][0-9]*")) + QStringLiteral("$"));
}

// Nine items asked for (those of the shown set are ticked): more pairs than a contact sheet's cell
// shows.
const QStringList kManyItems = {QStringLiteral("FILENM"), QStringLiteral("DATE"),   QStringLiteral("TIME"),
                                QStringLiteral("M_MAKE"), QStringLiteral("M_MODEL"), QStringLiteral("SBR"),
                                QStringLiteral("LZ_FNO"), QStringLiteral("ISO"),    QStringLiteral("DATETIME")};

class ActionMessageTest : public PhotoWindowTest {
protected:
    // The tool's contact sheet with a photo in every cell, its first picture shown in the Exif panel,
    // the panel's items ticked and the tool set to pairs with titles and measured widths. Answers the
    // first picture.
    TImageWW* sheetWithPhotos(const QStringList& items)
    {
        const std::pair<const char*, bool> options[] = {{"SBtnExifTitle", true}, {"SBtnExif1Gyou", false}, {"SBtnWidthAut", true}};
        for (auto [name, down] : options) {
            auto* b = w->comp<QToolButton>(QLatin1String(name));
            EXPECT_TRUE(b) << name;
            if (b && b->isChecked() != down)
                b->click();
        }
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
        if (!sheet)
            return nullptr;
        QList<TImageWW*> pictures;
        for (int n = 0; n < sheet->KomaCnt; ++n)
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n)); cell && cell->KomaImage)
                pictures << cell->KomaImage.data();
        if (pictures.isEmpty())
            return nullptr;
        QList<QUrl> urls;
        for (int n = 0; n < pictures.size(); ++n) {
            QFile f(dir.filePath(QStringLiteral("photo_%1.jpg").arg(n)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(exifPhotoJpeg(ExifPhotoSpec("Z-9000 Mark II", QSize(120, 80), "Zunaki Optical")));
            f.close();
            urls << QUrl::fromLocalFile(f.fileName());
        }
        QMimeData m;
        m.setUrls(urls);
        QWidget* cell = pictures.first()->parentWidget();
        dropOnWindow(paperPoint(cell, cell->rect().center()), &m);
        TImageWW* first = pictures.first();
        QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(cell, cell->rect().center()));
        EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), first);
        TFrmExifDisplay* panel = w->FrmExifDisplay1;
        for (int r = 0; r < panel->KoumokuCount; ++r)
            if (panel->SelButtons[r]->isChecked())
                panel->SelButtons[r]->click();
        // The items of the shown set among those asked for.
        QStringList ticked;
        for (const QString& key : items)
            if (const int row = panel->GetExifKoumokuPos(key); row != 999) {
                panel->SelButtons[row]->click();
                ticked << key;
            }
        EXPECT_GE(ticked.size(), 6) << ticked.join(QLatin1Char(',')).toStdString();
        QStringList listed = panel->GetExifKoumokuList_Form_StringGrid();
        listed.sort();
        ticked.sort();
        EXPECT_EQ(listed, ticked);
        return first;
    }
    // Where the Exif tool is let go: 2 mm into what the picture shows.
    static QPoint exifDropPoint(TImageWW* picture)
    {
        const int in2mm = MmToPixels(DesignDpi(), 2);
        return labelClipBox(picture).topLeft() + QPoint(in2mm, in2mm);
    }
    // Whether some pair runs below what its picture shows (what the message counts).
    bool somePairIsCut() const
    {
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            if (l->geometry().bottom() >= labelClipBox(ctlParentWidget(l)).bottom())
                return true;
        return false;
    }
    // A point of the bare page (no element there) in the part of the page the view shows now, in the
    // design base's pixels.
    QPoint barePagePoint()
    {
        QWidget* base = w->DesignCtl;
        QWidget* view = w->ScrollBox1->viewport();
        const QRect visible = QRect(base->mapFrom(view, QPoint(0, 0)), view->size()) & base->rect();
        for (int y = visible.bottom() - 40; y > visible.top() + 40; y -= 20)
            for (int x = visible.right() - 40; x > visible.left() + 40; x -= 20)
                if (w->childAt(base->mapTo(w.get(), QPoint(x, y))) == base && !windowlessAt(base, QPoint(x, y)))
                    return QPoint(x, y);
        ADD_FAILURE() << "the view shows no bare point of the page";
        return visible.center();
    }
    // A point of a widget of the window, in the window's pixels, without scrolling the view.
    QPoint inWindow(QWidget* in, QPoint at) const { return in->mapTo(w.get(), at); }
    QString shown() const { return w->statusBar()->currentMessage(); }
};

// ---------------------------------------------------------------- in the window, events sent in code

// What the user does after the Exif tool told that items are cut, and whether that ends the message.
class ActionMessageAfterCutTest;
struct AfterCut {
    const char* name;
    std::function<void(ActionMessageAfterCutTest&, QPoint barePoint)> act;
    bool ends;
};

void PrintTo(const AfterCut& c, std::ostream* os) { *os << c.name; }

class ActionMessageAfterCutTest : public ActionMessageTest, public ::testing::WithParamInterface<AfterCut> {
public:
    void moveTo(QWidget* in, QPoint at) { QTest::mouseMove(win, inWindow(in, at)); }
    void clickAt(QWidget* in, QPoint at) { QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(in, at)); }
    void key(Qt::Key k) { QTest::keyClick(win, k); }
    void dropAt(const char* tool, QPoint at) { dropTool(tool, w->DesignCtl, at); }
    QWidget* tool(const char* name) { return w->comp<QWidget>(QLatin1String(name)); }
    QWidget* page() { return w->DesignCtl; }
};

TEST_P(ActionMessageAfterCutTest, TheMessageStandsUntilTheNextActionAndTheHintComesBack)
{
    const AfterCut& c = GetParam();
    TImageWW* picture = sheetWithPhotos(kManyItems);
    ASSERT_TRUE(picture);
    paperPoint(picture, exifDropPoint(picture));
    const QPoint bare = barePagePoint();
    // The pointer rests on the bare page: the page's hint is what stands there without a message.
    const QString pageHint = w->DesignCtl->statusTip();
    ASSERT_FALSE(pageHint.isEmpty()) << "the page has no hint to come back";
    moveTo(tool("BBtnImage"), QPoint(3, 3));
    moveTo(w->DesignCtl, bare);
    ASSERT_EQ(shown(), pageHint);

    dropTool("BBtnExif", picture, exifDropPoint(picture));
    ASSERT_TRUE(somePairIsCut()) << "the case needs pairs that run out of their cell";
    const QString message = shown();
    ASSERT_TRUE(cutMessagePattern().match(message).hasMatch()) << message.toStdString();
    EXPECT_EQ(w->actionMessage(), message);

    // The pointer passes widgets with hints of their own, and rests on the page again.
    auto* imageTool = tool("BBtnImage");
    ASSERT_TRUE(imageTool && !imageTool->statusTip().isEmpty());
    moveTo(imageTool, imageTool->rect().center());
    moveTo(w->PnlPaper, QPoint(4, 4));
    moveTo(w->DesignCtl, bare);
    EXPECT_EQ(shown(), message) << "a pointer that only moves replaced the message";

    c.act(*this, bare);
    if (c.ends) {
        EXPECT_EQ(w->actionMessage(), QString());
        EXPECT_EQ(shown(), pageHint) << "the hint under the pointer did not come back";
    } else {
        EXPECT_EQ(w->actionMessage(), message);
        EXPECT_EQ(shown(), message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionMessageAfterCutTest,
    ::testing::Values(AfterCut{"PointerMovesOnly",
                               [](ActionMessageAfterCutTest& t, QPoint bare) {
                                   t.moveTo(t.tool("BBtnExif"), QPoint(3, 3));
                                   t.moveTo(t.page(), bare + QPoint(-10, -10));
                                   t.moveTo(t.page(), bare);
                               },
                               false},
                      AfterCut{"AClickOnThePage", [](ActionMessageAfterCutTest& t, QPoint bare) { t.clickAt(t.page(), bare); }, true},
                      AfterCut{"AKey", [](ActionMessageAfterCutTest& t, QPoint) { t.key(Qt::Key_Shift); }, true},
                      AfterCut{"AnotherDrop",
                               [](ActionMessageAfterCutTest& t, QPoint bare) { t.dropAt("BBtnMlImage", bare); },
                               true}),
    [](const ::testing::TestParamInfo<AfterCut>& i) { return std::string(i.param.name); });

// Another Exif drop whose pairs all fit ends the message; one that cuts again tells its own count.
TEST_F(ActionMessageTest, AnExifDropThatFitsEndsTheMessage)
{
    TImageWW* picture = sheetWithPhotos(kManyItems);
    ASSERT_TRUE(picture);
    dropTool("BBtnExif", picture, exifDropPoint(picture));
    ASSERT_TRUE(cutMessagePattern().match(shown()).hasMatch()) << shown().toStdString();
    // One short item dropped on the bare page fits.
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    for (int r = 0; r < panel->KoumokuCount; ++r)
        if (panel->SelButtons[r]->isChecked())
            panel->SelButtons[r]->click();
    panel->SelButtons[panel->GetExifKoumokuPos(QStringLiteral("M_MODEL"))]->click();
    QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(picture->parentWidget(), picture->parentWidget()->rect().center()));
    dropTool("BBtnExif", w->DesignCtl, barePagePoint());
    EXPECT_EQ(w->actionMessage(), QString());
    EXPECT_FALSE(cutMessagePattern().match(shown()).hasMatch()) << shown().toStdString();
}

// Files that hold no photo, let go on the page: the beep at once, the refusal's box once the drop is
// over (the file manager that drags them does not wait for the box), and a standing message ends.
TEST_F(ActionMessageTest, ARefusedDropIsToldAfterTheDropAndEndsAStandingMessage)
{
    TImageWW* picture = sheetWithPhotos(kManyItems);
    ASSERT_TRUE(picture);
    dropTool("BBtnExif", picture, exifDropPoint(picture));
    ASSERT_FALSE(w->actionMessage().isEmpty());

    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a photo");
    notes.close();
    QMimeData m;
    m.setUrls({QUrl::fromLocalFile(notes.fileName())});
    testenv::ui().reset();
    const QPoint at = paperPoint(w->DesignCtl, barePagePoint());
    QDragEnterEvent enter(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &drop);
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << "the box stood inside the drop";
    EXPECT_EQ(w->actionMessage(), QString()) << "a drop is the next action";
    ASSERT_TRUE(QTest::qWaitFor([] { return !testenv::ui().boxes.isEmpty(); }, 10000));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E104());
    EXPECT_EQ(testenv::ui().boxes[0].kind, MsgKind::Confirmation);
}

// ---------------------------------------------------------------- with the real pointer

// The events of the program as they are delivered, beside what the hands take: the drops and the hints
// that reached the window, and each drag event for the case to drive the drag by.
class Watcher : public QObject {
public:
    Watcher() { qApp->installEventFilter(this); }
    ~Watcher() override { qApp->removeEventFilter(this); }
    // Put first among the program's filters again: it sees every event before any other filter.
    void first()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }
    std::function<void(QObject*, QEvent*)> onEvent;
    int drops = 0;
    QStringList tips;  // hints that reached the window

    QMainWindow* window = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Drop:
            if (o->isWidgetType())
                ++drops;
            break;
        case QEvent::StatusTip:
            if (o == window)
                tips << static_cast<QStatusTipEvent*>(e)->tip();
            break;
        default: break;
        }
        if (onEvent)
            onEvent(o, e);
        return false;
    }
};

class ActionMessageOnTheScreen : public ActionMessageTest {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of ActionMessageUnderAWindowManager, on its X server";
        ActionMessageTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        watcher.window = w.get();
    }
    static QStringList moveArgs(QPoint to) { return {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}; }
    // Lets the program run for a while, watching that the message in the status bar stays text.
    void holdAndWatch(std::chrono::milliseconds span, const QString& text)
    {
        QStringList others;
        const auto conn = QObject::connect(w->statusBar(), &QStatusBar::messageChanged, [&](const QString& m) { others << m; });
        QEventLoop loop;
        QTimer::singleShot(span, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(conn);
        EXPECT_TRUE(others.isEmpty()) << "the status bar showed: " << others.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(shown(), text);
    }
    QPoint global(QWidget* in, QPoint at) { return in->mapToGlobal(at); }

    privatescreen::Hands hands;
    Watcher watcher;
};

TEST_F(ActionMessageOnTheScreen, TheExifToolDraggedWithTheRealPointer)
{
    TImageWW* picture = sheetWithPhotos(kManyItems);
    ASSERT_TRUE(picture);
    auto* exifTool = w->comp<QWidget>(QStringLiteral("BBtnExif"));
    auto* imageTool = w->comp<QWidget>(QStringLiteral("BBtnImage"));
    ASSERT_TRUE(exifTool && imageTool);
    paperPoint(picture, exifDropPoint(picture));
    const QPoint bare = barePagePoint();
    const QPoint from = exifTool->mapToGlobal(exifTool->rect().center());
    const QPoint to = global(picture, exifDropPoint(picture));

    // The tool pressed with the real pointer, then dragged: each step of the hand is made once the
    // program has taken the step before it.
    ASSERT_TRUE(hands.moveTo(from));
    ASSERT_TRUE(hands.press());
    ASSERT_TRUE(hands.pressedOn.contains(exifTool)) << "the press did not reach the tool";
    bool overTarget = false, released = false;
    watcher.onEvent = [&](QObject* o, QEvent* e) {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove)
            return;
        if (!overTarget) {
            overTarget = true;
            hands.xdotool(moveArgs(to));
            return;
        }
        auto* widget = qobject_cast<QWidget*>(o);
        const QPoint at = static_cast<QDragMoveEvent*>(e)->position().toPoint();
        if (!released && widget && (widget->mapToGlobal(at) - to).manhattanLength() <= 1) {
            released = true;
            hands.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        }
    };
    hands.xdotool(moveArgs(from + QPoint(30, 30)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.drops > 0 && !QApplication::mouseButtons(); }, 60000))
        << "the drag was not dropped (over the target: " << overTarget << ", released: " << released << ")";
    watcher.onEvent = nullptr;
    ASSERT_TRUE(released);
    ASSERT_TRUE(somePairIsCut()) << "the case needs pairs that run out of their cell";
    const QString message = shown();
    ASSERT_TRUE(cutMessagePattern().match(message).hasMatch()) << "after the drop the status bar shows: " << message.toStdString();

    // The pointer moves across the page, over the paper's margin and a tool, and rests on the page.
    watcher.first();
    watcher.tips.clear();
    for (const QPoint p : {global(w->DesignCtl, bare), global(w->PnlPaper, QPoint(4, 4)),
                           imageTool->mapToGlobal(imageTool->rect().center()), global(picture, QPoint(2, 2)),
                           global(w->DesignCtl, bare - QPoint(20, 20)), global(w->DesignCtl, bare)})
        ASSERT_TRUE(hands.moveTo(p)) << "the move to " << p.x() << "," << p.y() << " did not reach the program";
    EXPECT_FALSE(watcher.tips.isEmpty()) << "the moves passed no widget with a hint";
    EXPECT_EQ(shown(), message);
    // A second, then three seconds after the moves, with the pointer moved again between them.
    holdAndWatch(std::chrono::seconds(1), message);
    ASSERT_TRUE(hands.moveTo(imageTool->mapToGlobal(imageTool->rect().center())));
    ASSERT_TRUE(hands.moveTo(global(w->DesignCtl, bare)));
    holdAndWatch(std::chrono::seconds(2), message);

    // The next action, a click on the page: the hint under the pointer is shown again, and the
    // hints of the widgets the pointer passes after it.
    const QPoint click = global(w->DesignCtl, bare);
    ASSERT_TRUE(hands.clickAt(click)) << "the click did not reach the program";
    EXPECT_EQ(w->actionMessage(), QString());
    EXPECT_EQ(shown(), w->DesignCtl->statusTip());
    ASSERT_TRUE(hands.moveTo(imageTool->mapToGlobal(imageTool->rect().center())));
    EXPECT_EQ(shown(), imageTool->statusTip());
}

// The case above on a private X server with openbox, as a second process of this program.
TEST(ActionMessageUnderAWindowManager, TheExifToolDraggedWithTheRealPointer)
{
    privatescreen::runInnerCase(QStringLiteral("ActionMessageOnTheScreen.TheExifToolDraggedWithTheRealPointer"));
}

} // namespace
