// The main window's wiring of the design-area mouse: the selection commands, the settings page and
// the Exif panel after a click, the reset of a press on the backdrop, and the buttons the design area
// does not answer.
#include <QCheckBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "fakeprinterbackend.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

class WindowWiringTest : public MainWindowTest {
protected:
    WindowWiringTest() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The cases hand h to the element constructors, so the elements they make carry the design
        // mouse's element handlers; the base SetUp runs first and opens the window.
        h.mouse = designMouse().elementHandlers();
    }

    // Window coordinates, which the presses on win use since win is the main window's own
    // top-level window.
    QPoint centreOf(QWidget* el) const { return el->mapTo(w.get(), el->rect().center()); }
    void click(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        // Press and release at one point with no move between them, so the design area sees a
        // click and no drag.
        QTest::mousePress(win, b, {}, p);
        QTest::mouseRelease(win, b, {}, p);
    }
    void clickButton(const char* name)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        // An ASSERT here only leaves this helper; the case goes on after a failed clickButton.
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    bool enabled(const char* name) const
    {
        // A name may be a menu action or a widget; a name that is neither, or is not found, reads
        // as disabled.
        QObject* o = w->component(QLatin1String(name));
        if (auto* a = qobject_cast<QAction*>(o))
            return a->isEnabled();
        auto* c = qobject_cast<QWidget*>(o);
        return c && c->isEnabled();
    }
    // A point 3 pixels in from the corner of the paper's backdrop, in window coordinates, where no
    // element stands.
    QPoint backdropPoint() const { return w->PnlPaperDai->mapTo(w.get(), QPoint(3, 3)); }

    ElementHandlers h;
};

TEST_F(WindowWiringTest, SelectAllSelectNoneAndTheModeButtonsWork)
{
    // With nothing on the paper there is nothing to select.
    EXPECT_FALSE(enabled("SBtnSelect"));
    EXPECT_FALSE(enabled("SBtnUnSelect"));
    for (const char* n : {"SBtnMlImageSelect", "SBtnMlImage_Shift", "SBtnMlImage_Alt"})
        EXPECT_TRUE(enabled(n)) << n;

    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 40, 40, h);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 300, 200, h);
    ASSERT_TRUE(a && b);
    SelectionClear();
    // MenuSet brings the enabled states of buttons and menu items up to date after the elements
    // were added and the selection cleared.
    w->MenuSet();
    EXPECT_TRUE(enabled("SBtnSelect"));
    EXPECT_TRUE(enabled("MMenu_Edit_SelectAll"));
    EXPECT_TRUE(enabled("PopMenuPanel_AllSelect"));
    EXPECT_FALSE(enabled("SBtnUnSelect"));

    clickButton("SBtnSelect");
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_TRUE(b->GetFocusFlg);
    clickButton("SBtnUnSelect");
    EXPECT_FALSE(a->GetFocusFlg);
    EXPECT_FALSE(b->GetFocusFlg);
    EXPECT_FALSE(enabled("SBtnUnSelect"));

    // Cell mode: select all does not apply; back to element mode it does again.
    clickButton("SBtnMlImage_Shift");
    // SelectMode follows the three mode buttons: SBtnMlImageSelect gives 0, SBtnMlImage_Shift 1
    // and SBtnMlImage_Alt 2.
    EXPECT_EQ(designState().SelectMode, 1);
    EXPECT_TRUE(w->comp<QToolButton>(QStringLiteral("SBtnMlImage_Shift"))->isChecked());
    EXPECT_FALSE(enabled("SBtnSelect"));
    EXPECT_FALSE(enabled("MMenu_Edit_SelectAll"));
    clickButton("SBtnMlImage_Alt");
    EXPECT_EQ(designState().SelectMode, 2);
    clickButton("SBtnMlImageSelect");
    EXPECT_EQ(designState().SelectMode, 0);
    EXPECT_TRUE(enabled("SBtnSelect"));
}

TEST_F(WindowWiringTest, PressOnTheBackdropChecksTheLockAndResetsTheMonthShift)
{
    auto* lock = w->comp<QCheckBox>(QStringLiteral("CBoxLock"));
    auto* shift = w->comp<QSpinBox>(QStringLiteral("UpDownShiftMonth"));
    ASSERT_TRUE(lock && shift);
    // Every value starts away from what the backdrop press sets, so each check below shows a
    // change: the lock off to on, the shift 5 to 0, PasteCount 3 to 0, SelectMode 2 to 0.
    lock->setChecked(false);
    shift->setValue(5);
    designState().PasteCount = 3;
    designState().SelectMode = 2;
    click(backdropPoint());
    EXPECT_TRUE(lock->isChecked());
    EXPECT_EQ(shift->value(), 0);
    EXPECT_EQ(designState().PasteCount, 0);
    EXPECT_EQ(designState().SelectMode, 0);
    EXPECT_TRUE(w->comp<QToolButton>(QStringLiteral("SBtnMlImageSelect"))->isChecked());
}

TEST_F(WindowWiringTest, AClickFillsTheSettingsPageOfTheCurrentElement)
{
    QList<QPair<int, QObject*>> fills;
    // The fill is replaced by a recorder, so the case sees which page and element were asked for
    // without the page being filled.
    w->settingsPageFill = [&](int page, QObject* el) { fills.append({page, el}); };
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 40, 40, h);
    ASSERT_NE(panel, nullptr);
    SelectionClear();
    click(centreOf(panel));
    ASSERT_EQ(designState().CurrentCtl, panel);
    ASSERT_FALSE(fills.isEmpty());
    // The last fill asked for is page -1 for the clicked panel.
    EXPECT_EQ(fills.last(), qMakePair(-1, static_cast<QObject*>(panel)));  // the panel tool
    EXPECT_EQ(w->OpenSettingsPage, 0);
}

TEST_F(WindowWiringTest, AClickedPictureShowsItsExifAndTheBackdropClearsIt)
{
    // A picture inside a photo frame (kind 351) with Exif read from its photo.
    TImageWW* pic = ImageCtlNew(w->DesignCtl, 40, 40, h);
    ASSERT_NE(pic, nullptr);
    pic->CtlNo = 351;
    pic->ImageExif.MakerGroup = QStringLiteral("OTHERS");
    pic->ImageExif.M_MODEL = QStringLiteral("Model X-1");
    pic->ImageExifTitle.M_MODEL = QStringLiteral("機種");
    SelectionClear();
    click(centreOf(pic));
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    EXPECT_EQ(panel->TargetControl, pic);
    EXPECT_EQ(panel->MakerName, QStringLiteral("OTHERS"));
    bool shown = false;
    // If several rows carry the title 機種, the last of them decides the result.
    for (int r = 0; r < panel->SGrdExif->rowCount(); ++r) {
        const QTableWidgetItem* title = panel->SGrdExif->item(r, 0);
        const QTableWidgetItem* value = panel->SGrdExif->item(r, 1);
        if (title && value && title->text() == QStringLiteral("機種"))
            shown = value->text() == QStringLiteral("Model X-1");
    }
    EXPECT_TRUE(shown) << "the model row shows the picture's model";
    EXPECT_EQ(w->OpenSettingsPage, 2) << "a photo's picture opens the photo-frame page";

    click(backdropPoint());
    EXPECT_EQ(panel->TargetControl, nullptr);
    // Rows without a value cell are passed over; every value cell there is must be empty.
    for (int r = 0; r < panel->SGrdExif->rowCount(); ++r) {
        if (const QTableWidgetItem* value = panel->SGrdExif->item(r, 1)) {
            EXPECT_TRUE(value->text().isEmpty()) << r;
        }
    }
}

TEST_F(WindowWiringTest, BackAndForwardButtonsAreNotTheLeftButton)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 40, 40, h);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 300, 200, h);
    ASSERT_TRUE(a && b);
    SelectionClear();
    click(centreOf(a));
    ASSERT_TRUE(a->GetFocusFlg);
    // Each button is tried on another element and then on the backdrop; neither may change the
    // selection made with the left button.
    for (Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
        click(centreOf(b), button);
        EXPECT_FALSE(b->GetFocusFlg) << button;
        EXPECT_EQ(designState().CurrentCtl, a) << button;
        click(backdropPoint(), button);
        EXPECT_TRUE(a->GetFocusFlg) << "a press of another button on the backdrop keeps the selection";
    }
}

TEST_F(WindowWiringTest, MoveHandlesStandOnTheBackdropFromTheStart)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 40, 40, h);
    TLineNW* line = LineCtlNew(w->DesignCtl, 100, 300, h, 1, nullptr);
    ASSERT_TRUE(a && line);
    // Both element kinds are checked through their common DesignProps base.
    for (DesignProps* d : {static_cast<DesignProps*>(a), static_cast<DesignProps*>(line)}) {
        ASSERT_TRUE(d->moveHandle());
        EXPECT_EQ(d->moveHandle()->backdrop(), w->PnlPaperDai);
    }
}

TEST_F(WindowWiringTest, EachWindowLaysOutItsOwnPaperWhileAnotherDoes)
{
    auto second = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
    second->resize(1100, 700);
    second->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.get()));
    int secondRelayouts = 0;
    // Counts the second window's relayouts; its hook only counts, so nothing else runs there.
    second->controlsReplaceByMiri = [&] { ++secondRelayouts; };
    // The first window's relayout calls the second's SetPaper from inside its own, so the second
    // relayout runs nested within the first.
    w->controlsReplaceByMiri = [&] { second->SetPaper(true); };
    w->SetPaper(true);
    EXPECT_EQ(secondRelayouts, 1) << "the paper of one window is not held up by another's";
    // The second window is closed and freed inside the case, before the fixture's TearDown closes
    // the first.
    second->close();
    second.reset();
}

} // namespace
