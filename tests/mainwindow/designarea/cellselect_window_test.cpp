// Clicks on the parts of containers in the main window, in the three selection modes: cells chosen
// with the mouse in cell mode are outer cells the merge command can join, Shift spans cell ranges
// (grown to whole merged groups) and picture ranges, contact cells range by their frame number, and
// a press on a photo frame's picture in element mode still selects the frame.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/commands/layoutcommands.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

class CellSelectWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        h.mouse = designMouse().elementHandlers();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        designState().PhotoTrimMode = false;
    }

    // A multi-image frame with small cells, columns x rows, nothing selected.
    TMlImageWW* newFrame(int columns, int rows)
    {
        TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, h);
        if (!f)
            return nullptr;
        CtlSelectOnly(f);
        MlImageSizeMiriSet(w->DesignCtl, 30, 20);
        MlImageCountSet(w->DesignCtl, columns, rows);
        SelectionClear();
        designState().CurrentCtl = nullptr;
        return f;
    }
    static TMlKomaBaseWW* part(QWidget* container, int kind, int no)
    {
        for (TMlKomaBaseWW* b : container->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind && b->KomaNo == no && b->MlImageOya == container)
                return b;
        return nullptr;
    }
    static TImageWW* picture(QWidget* container, int kind, int no)
    {
        for (TImageWW* p : container->findChildren<TImageWW*>())
            if (p->CtlNo == kind && p->KomaNo == no && p->MlImageOya == container)
                return p;
        return nullptr;
    }
    // Cell numbers of the selected, visible parts of a kind.
    template <class T>
    static QList<int> selectedNos(QWidget* container, int kind)
    {
        QList<int> nos;
        for (T* b : container->findChildren<T*>())
            if (b->CtlNo == kind && b->GetFocusFlg && b->isVisibleTo(container))
                nos << b->KomaNo;
        std::sort(nos.begin(), nos.end());
        return nos;
    }

    // A click on the middle of an element, through the window, with the keys held.
    void click(QWidget* el, Qt::KeyboardModifiers keys = {})
    {
        ASSERT_NE(el, nullptr);
        const QPoint p = el->mapTo(w.get(), el->rect().center());
        QWidget* hit = w->childAt(p);
        ASSERT_TRUE(hit == el || el->isAncestorOf(hit)) << "the element is not under the mouse at " << p.x() << "," << p.y() << ": "
            << (hit ? hit->metaObject()->className() : "nothing") << " " << ctlNoOf(hit) << " "
            << (hit ? hit->objectName().toStdString() : std::string());
        QTest::mousePress(win, Qt::LeftButton, keys, p);
        QTest::mouseRelease(win, Qt::LeftButton, keys, p);
    }
    void clickButton(const char* name)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QAction* action(const char* name) const { return qobject_cast<QAction*>(w->component(QLatin1String(name))); }

    ElementHandlers h;
};

using Nos = QList<int>;

TEST_F(CellSelectWindowTest, CellsChosenWithTheMouseAreOuterCellsTheMergeCommandJoins)
{
    TMlImageWW* f = newFrame(2, 2);
    ASSERT_NE(f, nullptr);
    clickButton("SBtnMlImage_Shift");
    ASSERT_EQ(designState().SelectMode, 1);

    click(part(f, 130, 0));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 0));
    click(part(f, 130, 1), Qt::ControlModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({0, 1}));
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 131), Nos());
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 1));
    EXPECT_EQ(CountSelectedMlImageKomas(f, 130), 2);

    w->MenuSet();
    QAction* merge = action("MMenu_Syoshiki_KomaRenketu");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(merge->isEnabled());
    merge->trigger();
    TMlKomaBaseWW* first = part(f, 130, 0);
    EXPECT_NE(first->RenNo, 0);
    EXPECT_EQ(first->HCount, 2);
    EXPECT_TRUE(first->isVisibleTo(f));
    EXPECT_FALSE(part(f, 130, 1)->isVisibleTo(f));
    EXPECT_EQ(part(f, 130, 1)->RenNo, first->RenNo);
}

TEST_F(CellSelectWindowTest, CellsOfAShippedLayoutAreChosenByThePicturesClicked)
{
    // The shipped sample names no cell number for its pictures: each picture stands for its own cell.
    ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    SampleLayOutRead(*w, false, GetSampleLayoutFolder() + QStringLiteral("MlImage_01.cp2"));
    w->CBoxZoom->setCurrentText(QStringLiteral("50%"));
    w->CBoxZoomChange();
    auto* f = w->DesignCtl->findChild<TMlImageWW*>();
    ASSERT_NE(f, nullptr);
    clickButton("SBtnMlImage_Shift");
    click(picture(f, 151, 3));
    click(picture(f, 151, 0), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({0, 1, 2, 3}));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 0));
    click(picture(f, 151, 1));
    click(picture(f, 151, 2), Qt::ControlModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({1, 2}));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 2));
}

TEST_F(CellSelectWindowTest, ShiftSpansTheRectangleOfCellsFromTheLastPlainClick)
{
    struct Case {
        const char* what;
        QList<int> plain;  // cells clicked without keys, in order
        int shifted;
        Nos selected;
        int current;
        bool empty = false;  // cells without a picture element: the press lands on the cell itself
    };
    const Case cases[] = {
        {"down the diagonal", {0}, 3, {0, 1, 2, 3}, 0},
        {"up the diagonal: the top-left cell becomes current", {3}, 0, {0, 1, 2, 3}, 0},
        {"the other diagonal", {1}, 2, {0, 1, 2, 3}, 0},
        {"one column", {1}, 3, {1, 3}, 1},
        {"the range starts at the last plain click", {0, 1}, 3, {1, 3}, 1},
        {"empty cells: down the diagonal", {0}, 3, {0, 1, 2, 3}, 0, true},
        {"empty cells: the range starts at the last plain click", {0, 1}, 3, {1, 3}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMlImageWW* f = newFrame(2, 2);
        ASSERT_NE(f, nullptr);
        if (c.empty)
            for (int no = 0; no < 4; ++no)
                delete picture(f, 151, no);
        clickButton("SBtnMlImageSelect");
        clickButton("SBtnMlImage_Shift");
        for (int no : c.plain)
            click(part(f, 130, no));
        click(part(f, 130, c.shifted), Qt::ShiftModifier);
        EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), c.selected);
        EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 131), Nos());
        EXPECT_EQ(designState().CurrentCtl, part(f, 130, c.current));
        EXPECT_EQ(f->LeftTopCtl, part(f, 130, c.current));
        w->MenuSet();
        EXPECT_TRUE(action("MMenu_Syoshiki_KomaRenketu")->isEnabled());
        f->hide();
    }
}

TEST_F(CellSelectWindowTest, ACellRangeGrowsToWholeMergedGroups)
{
    // 3 columns, 2 rows:  0 1 2 / 3 4 5; cells 1 and 4 merged into one column.
    TMlImageWW* f = newFrame(3, 2);
    ASSERT_NE(f, nullptr);
    clickButton("SBtnMlImage_Shift");
    click(part(f, 130, 1));
    click(part(f, 130, 4), Qt::ControlModifier);
    w->MenuSet();
    ASSERT_TRUE(action("MMenu_Syoshiki_KomaRenketu")->isEnabled());
    action("MMenu_Syoshiki_KomaRenketu")->trigger();
    ASSERT_FALSE(part(f, 130, 4)->isVisibleTo(f));
    ASSERT_EQ(part(f, 130, 1)->VCount, 2);

    // Top row from cell 0 to cell 2: the merged column reaches into the bottom row, so the range
    // takes the whole frame.
    click(part(f, 130, 0));
    click(part(f, 130, 2), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({0, 1, 2, 3, 5}));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 0));

    // Bottom row from cell 3 to cell 5: the range grows up to the top row, and its top-left cell is cell 0.
    click(part(f, 130, 3));
    click(part(f, 130, 5), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({0, 1, 2, 3, 5}));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 0));
    EXPECT_EQ(f->LeftTopCtl, part(f, 130, 0));

    // Cell 5 to the merged cell: the rectangle of the two, cell 2 beside them.
    click(part(f, 130, 5));
    click(part(f, 130, 1), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos({1, 2, 5}));
    EXPECT_EQ(designState().CurrentCtl, part(f, 130, 1));
    w->MenuSet();
    EXPECT_TRUE(action("MMenu_Syoshiki_KomaKaijyo")->isEnabled()) << "a merged cell is in the selection";
}

TEST_F(CellSelectWindowTest, ShiftInPictureModeSelectsThePicturesOfTheRange)
{
    TMlImageWW* f = newFrame(3, 2);
    ASSERT_NE(f, nullptr);
    clickButton("SBtnMlImage_Alt");
    ASSERT_EQ(designState().SelectMode, 2);
    click(picture(f, 151, 4));
    click(picture(f, 151, 0), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TImageWW>(f, 151), Nos({0, 1, 3, 4}));
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(f, 130), Nos());
    EXPECT_EQ(designState().CurrentCtl, picture(f, 151, 0));
    EXPECT_EQ(designState().SelectAnchor, picture(f, 151, 4));

    // A further Shift click spans from the same anchor.
    click(picture(f, 151, 5), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TImageWW>(f, 151), Nos({4, 5}));
    EXPECT_EQ(designState().CurrentCtl, picture(f, 151, 5));
}

TEST_F(CellSelectWindowTest, ContactCellsRangeByTheirFrameNumbers)
{
    // At half size the whole strip lies in the design area.
    w->CBoxZoom->setCurrentText(QStringLiteral("50%"));
    w->CBoxZoomChange();
    TContactWW* s = ContactCtlNew(w->DesignCtl, 20, 20, h);
    ASSERT_NE(s, nullptr);
    CtlSelectOnly(s);
    ContactKomaCntSet(w->DesignCtl, 5);
    SelectionClear();
    designState().CurrentCtl = nullptr;
    ASSERT_EQ(s->KomaCnt, 5);
    clickButton("SBtnMlImage_Shift");

    click(part(s, 210, 3));
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(s, 210), Nos({3}));
    click(part(s, 210, 1), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(s, 210), Nos({1, 2, 3}));
    EXPECT_EQ(designState().SelectAnchor, part(s, 210, 1)) << "the lower frame number anchors the range";
    EXPECT_EQ(designState().CurrentCtl, part(s, 210, 1));
    click(part(s, 210, 4), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(s, 210), Nos({1, 2, 3, 4}));
    EXPECT_EQ(selectedNos<TImageWW>(s, 251), Nos());

    // Picture mode: the same with the pictures.
    clickButton("SBtnMlImage_Alt");
    click(picture(s, 251, 0));
    click(picture(s, 251, 2), Qt::ShiftModifier);
    EXPECT_EQ(selectedNos<TImageWW>(s, 251), Nos({0, 1, 2}));
    EXPECT_EQ(selectedNos<TMlKomaBaseWW>(s, 210), Nos());
    EXPECT_EQ(designState().CurrentCtl, picture(s, 251, 2));
}

TEST_F(CellSelectWindowTest, APressOnAPhotoFramesPictureInElementModeSelectsTheFrame)
{
    for (const bool trimming : {false, true}) {
        SCOPED_TRACE(trimming ? "trimming" : "not trimming");
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 30, 30, h);
        ASSERT_NE(p, nullptr);
        SelectionClear();
        designState().CurrentCtl = nullptr;
        designState().PhotoTrimMode = trimming;
        TImageWW* pic = picture(p, 351, 0);
        ASSERT_NE(pic, nullptr);
        click(pic);
        EXPECT_EQ(designState().CurrentCtl, p);
        EXPECT_TRUE(p->GetFocusFlg);
        EXPECT_FALSE(pic->GetFocusFlg);
        designState().PhotoTrimMode = false;
        p->hide();
    }
}

} // namespace
