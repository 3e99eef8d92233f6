// The paper view of the main window as the user meets it: the selection frames and handles stay on
// their elements whenever the paper moves, a page read as a template takes its zoom with the paper
// and the rulers, the hand shows over windowless elements, and the message self-test switch is read
// at start.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/sboximagelist.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/messages.h"
#include "design/containers.h"
#include "fakeprinterbackend.h"
#include "layout/editing/calendarset.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/editing/labeledit.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

class PaperViewWindowTest : public MainWindowTest {
protected:
    PaperViewWindowTest() : MainWindowTest(QSize(1400, 1000)) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        h.mouse = designMouse().elementHandlers();
    }

    QPoint centreOf(QWidget* el) const { return el->mapTo(w.get(), el->rect().center()); }
    // Window point of the centre of an element standing on the design base.
    QPoint centreOnBase(QObject* el) const { return w->DesignCtl->mapTo(w.get(), ctlBounds(el).center()); }
    void click(QPoint p, Qt::KeyboardModifiers keys = {})
    {
        QTest::mousePress(win, Qt::LeftButton, keys, p);
        QTest::mouseRelease(win, Qt::LeftButton, keys, p);
    }
    void clickWidget(QWidget* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        click(centreOf(b));
    }
    // The layouts the action asked for are carried out (posted events, no waiting for time).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }
    void zoomTo(const char* text)
    {
        w->CBoxZoom->setCurrentText(QLatin1String(text));
        settle();
    }

    ElementHandlers h;
};

} // namespace

TEST_F(PaperViewWindowTest, SelectionFramesAndHandlesFollowThePaperWheneverItMoves)
{
    // At half size the paper is smaller than the view and stands in its middle: every change of the
    // view's size moves it.
    zoomTo("50%");
    ASSERT_EQ(designState().DesignZoom, 50);
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 20, 20, h);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 120, 60, h);
    ASSERT_TRUE(a && b);
    click(centreOnBase(a));
    click(centreOnBase(b), Qt::ControlModifier);
    ASSERT_TRUE(a->GetFocusFlg);
    ASSERT_TRUE(b->GetFocusFlg);
    QObject* current = designState().CurrentCtl;
    ASSERT_TRUE(current == a || current == b);
    TPaintBoxWW* other = current == a ? b : a;

    auto* strip = w->FramSBoxImageList1;
    const struct {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"settings panel collapsed", [&] { clickWidget(w->comp<QWidget>(QStringLiteral("SBtnSetControlMainus"))); }},
        {"settings panel expanded", [&] { clickWidget(w->comp<QWidget>(QStringLiteral("SBtnSetControlPulas"))); }},
        {"strip hidden", [&] { clickWidget(strip->SBtnImagePnlMainus); }},
        {"strip shown", [&] { clickWidget(strip->SBtnImagePnlPuLas); }},
        {"window made larger", [&] { w->resize(1600, 1150); }},
        {"window made smaller", [&] { w->resize(1300, 900); }},
    };
    for (const auto& c : actions) {
        const QPoint paperBefore = w->PnlPaper->pos();
        c.act();
        settle();
        EXPECT_NE(w->PnlPaper->pos(), paperBefore) << c.what << ": the paper did not move, the case shows nothing";
        // The current element's top-left resize handle sits on its corner, the other's move handle
        // on its own corner, both on the backdrop.
        const QPoint cur = ctlMapTo(current, w->PnlPaperDai);
        ASSERT_TRUE(sharedResizeHandles()[6]);
        EXPECT_EQ(sharedResizeHandles()[6]->geometry().topLeft(), cur - QPoint(8, 8)) << c.what;
        EXPECT_EQ(sharedResizeHandles()[2]->geometry().topLeft(), cur + QPoint(ctlBounds(current).width(), ctlBounds(current).height()))
            << c.what;
        ASSERT_TRUE(other->OyaHandle);
        EXPECT_EQ(other->moveHandle()->geometry().topLeft(), ctlMapTo(other, w->PnlPaperDai)) << c.what;
        EXPECT_TRUE(other->moveHandle()->isVisible()) << c.what;
    }
}

TEST_F(PaperViewWindowTest, APageReadAsATemplateTakesItsZoomWithThePaperAndTheRulers)
{
    const QString sample = GetSampleLayoutFolder() + QStringLiteral("MlImage_01.cp2");
    ASSERT_EQ(designState().DesignZoom, 100);
    const QSize paperAt100 = w->PnlPaper->size();
    const QSize baseAt100 = w->DesignCtl->size();
    // The wizard builds its page from a sample while the view is at half size.
    zoomTo("50%");
    ASSERT_NE(w->PnlPaper->size(), paperAt100);
    designState().DocModified = false;
    ASSERT_TRUE(w->sampleLayoutReadHandler);
    ASSERT_TRUE(w->sampleLayoutReadHandler(sample));
    settle();
    EXPECT_EQ(designState().DesignZoom, 100);
    EXPECT_EQ(w->CBoxZoom->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(w->PnlPaper->size(), paperAt100);
    EXPECT_EQ(w->DesignCtl->size(), baseAt100);
    EXPECT_EQ(w->JyougiYoko->DesignScale(), 100);
    EXPECT_EQ(w->JyougiTate->DesignScale(), 100);
    int frames = 0;
    for (QObject* c : designChildren(w->DesignCtl)) {
        if (!qobject_cast<TMlImageWW*>(c))
            continue;
        ++frames;
        EXPECT_TRUE(w->DesignCtl->rect().contains(ctlBounds(c))) << c->objectName().toStdString();
    }
    EXPECT_GT(frames, 0);
}

TEST_F(PaperViewWindowTest, TheHandShowsOverWindowlessElementsAsOverTheOthers)
{
    int x = 40, y = 40;
    TLabelNW* label = LabelCtlNew(w->DesignCtl, x, y, h, 0, 255, true);
    TLineNW* line = LineCtlNew(w->DesignCtl, 40, 200, h, 1, nullptr);
    TImageNW* calendar = CalendarCtlNew(w->DesignCtl, 300, 200, h);
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 300, 40, h);
    ASSERT_TRUE(label && line && calendar && panel);
    // A point of the design base that no element covers, and a point just inside each element (both
    // within the part of the page the view shows).
    const QPoint empty = w->DesignCtl->mapTo(w.get(), QPoint(200, 120));
    auto inside = [&](QObject* el) {
        const QRect b = ctlBounds(el);
        return w->DesignCtl->mapTo(w.get(), b.topLeft() + QPoint(std::min(5, b.width() / 2), std::min(5, b.height() / 2)));
    };
    const struct {
        const char* what;
        QObject* element;
    } cases[] = {{"label", label}, {"line", line}, {"calendar", calendar}, {"panel", panel}};
    for (const auto& c : cases) {
        QTest::mouseMove(win, empty);
        EXPECT_EQ(w->DesignCtl->cursor().shape(), Qt::ArrowCursor) << c.what;
        EXPECT_EQ(win->cursor().shape(), Qt::ArrowCursor) << c.what << ": the window's cursor";
        const QPoint p = inside(c.element);
        QTest::mouseMove(win, p);
        QWidget* under = w->childAt(p);
        ASSERT_NE(under, nullptr) << c.what;
        EXPECT_EQ(under->cursor().shape(), Qt::PointingHandCursor) << c.what;
        EXPECT_EQ(win->cursor().shape(), Qt::PointingHandCursor) << c.what << ": the window's cursor";
    }
}

TEST(MessageSelfTestAtStart, TheSwitchIsReadWhenTheWindowStarts)
{
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    for (const bool on : {false, true}) {
        testenv::resetUserFolders();
        DebugMessageTest = on;
        auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        DebugMessageTest = false;
        const auto boxes = testenv::ui().boxes;
        const bool walked = !boxes.isEmpty() && boxes.first().text == GetErrMsg_E001();
        EXPECT_EQ(walked, on) << "switch " << on;
        if (on) {
            ASSERT_GE(boxes.size(), 2);
            EXPECT_EQ(boxes[1].text, GetErrMsg_E002());
        }
        testenv::ui().answers = {MsgResult::No};
        w->close();
    }
}
