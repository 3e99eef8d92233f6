// The command state applied to the main window's components.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

#include "design/containers.h"
#include "fakeprinterbackend.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/editing/labeledit.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/commandstate.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// Opens the main window at 1200 by 800 for tests that apply the command state to real components.
class CommandStateWindow : public MainWindowTest {
protected:
    CommandStateWindow() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        // The user folders are reset before openWindow, so the window opens on the reset folders.
        testenv::resetUserFolders();
        openWindow();
    }
    void TearDown() override
    {
        // designState() outlives each test, so the modified flag is cleared here rather than
        // carried into the next test.
        designState().DocModified = false;
        MainWindowTest::TearDown();
    }
    // Replaces the selection with one element and then calls MenuSet, which applies the rules to
    // the window. MenuSet comes last so it reads the new current element and selection.
    void makeCurrent(QObject* el)
    {
        CtlsDeselectAll(designState().DesignCtl);
        designState().CurrentCtl = el;
        CtlSelect(el);
        w->MenuSet();
    }
    // Every name the rules decide about, over one snapshot of each element kind.
    static QSet<QString> decidedNames()
    {
        // Collects every name in the enabled or checked maps over 17 kinds, each with the
        // selection flags off and on. A name decided only under other snapshot fields is not
        // collected here.
        QSet<QString> out;
        for (int k : {0, 1, 2, 3, 4, 6, 100, 110, 130, 151, 153, 200, 210, 251, 300, 320, 351}) {
            for (bool on : {false, true}) {
                CommandSnapshot s;
                s.hasCurrent = k != 0;
                s.k = k;
                s.currentSelected = on;
                s.isMlImage = k == 100;
                s.isContact = k == 200;
                s.isPhoto = k == 300;
                s.isPicture = k == 1 || k == 151 || k == 251 || k == 351;
                s.isLabel = k == 2;
                s.isLine = k == 4;
                s.isPanel = k == 6;
                s.swappable = on;
                s.selectedCellInMlImage = on;
                s.selectedPictureInMlImage = on;
                const CommandState st = CommandStateOf(s);
                for (auto it = st.enabled.cbegin(); it != st.enabled.cend(); ++it)
                    out.insert(it.key());
                for (auto it = st.checked.cbegin(); it != st.checked.cend(); ++it)
                    out.insert(it.key());
            }
        }
        return out;
    }
    ElementHandlers handlers;
};

} // namespace

// A misspelt name in the rules would silently decide nothing.
TEST_F(CommandStateWindow, EveryNameTheRulesDecideIsAComponentOfTheWindow)
{
    // Names that stand for a group of this window's controls, resolved when the state is applied.
    const QSet<QString> groups{QStringLiteral("ShpKoma"), QStringLiteral("GBoxFont")};
    // Lists names that are neither a component of the window nor one of the two group names.
    QStringList missing;
    for (const QString& n : decidedNames())
        if (!w->component(n) && !groups.contains(n))
            missing << n;
    missing.sort();
    // The missing names are sorted and joined, so the failure prints them in a stable order.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// Every command the rules enable has its work: nothing they decide is still held back.
TEST_F(CommandStateWindow, NoCommandTheRulesDecideIsHeldBack)
{
    // heldForLater is the window's list of commands still held back. Any name the rules decide
    // must not appear in it.
    const QSet<QString> decided = decidedNames();
    QStringList held;
    for (const QString& n : w->heldForLater())
        if (decided.contains(n))
            held << n;
    EXPECT_TRUE(held.isEmpty()) << held.join(u' ').toStdString();
}

TEST_F(CommandStateWindow, AContactCellShowsItsFilmTypeWithoutApplyingIt)
{
    // The sheet is created through the shared handlers, like the fixture's other elements.
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 20, 20, handlers);
    ASSERT_TRUE(sheet);
    TMlKomaBaseWW* cell = nullptr;
    for (TMlKomaBaseWW* c : sheet->findChildren<TMlKomaBaseWW*>())
        if (c->CtlNo == 210 && !cell)
            cell = c;
    ASSERT_TRUE(cell);
    // Aspect 15 matches the 16:9 item at combo index 6, the same mapping the pure rule test checks
    // for film type 15.
    cell->Aspect = 15;
    // Aspect2 is saved to show that selecting the combo index does not write the aspect back to
    // the cell.
    const float aspect = cell->Aspect2;
    // With the cell as drop target, dropTargetNil is false, so the film type is shown instead of
    // Auto.
    designState().DropTargetCtl = cell;
    // Cleared before makeCurrent, so a change made while showing the state would set the flag
    // again and fail the check below.
    designState().DocModified = false;
    makeCurrent(cell);
    EXPECT_EQ(w->comp<QComboBox>(QStringLiteral("CBoxAspect"))->currentIndex(), 6);
    EXPECT_TRUE(w->comp<QAction>(QStringLiteral("PopMenuContact_SizeChange_169"))->isChecked());
    EXPECT_FALSE(w->comp<QAction>(QStringLiteral("PopMenuContact_SizeChange_Auto"))->isChecked());
    EXPECT_EQ(cell->Aspect, 15);
    EXPECT_EQ(cell->Aspect2, aspect);
    EXPECT_FALSE(designState().DocModified);
    // The sheet's own controls are off for a cell, the cell's on.
    EXPECT_FALSE(w->comp<QWidget>(QStringLiteral("EdtKomaSuu"))->isEnabled());
    EXPECT_TRUE(w->comp<QWidget>(QStringLiteral("CBoxAspect"))->isEnabled());
}

TEST_F(CommandStateWindow, TextToolsFollowTheCurrentLabel)
{
    int x = 40, y = 40;
    // Label created with its underline then set directly, so the checked state of the underline
    // button comes from the label itself.
    TLabelNW* label = LabelCtlNew(w->DesignCtl, x, y, {}, 1, 255, true);
    ASSERT_TRUE(label);
    label->UnderLine = true;
    makeCurrent(label);
    for (const char* n : {"CBoxFontName", "SBtnFontBold", "EdtGyoukan", "SBtnTransparent"})
        EXPECT_TRUE(w->comp<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(w->comp<QAbstractButton>(QStringLiteral("SBtnFontUnderLine"))->isChecked());
    // Making a panel current must turn the text tools off again, while the background colour and
    // bring-to-front commands come on.
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 200, 200, handlers);
    ASSERT_TRUE(panel);
    makeCurrent(panel);
    for (const char* n : {"CBoxFontName", "SBtnFontBold", "EdtGyoukan"})
        EXPECT_FALSE(w->comp<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(w->comp<QWidget>(QStringLiteral("PnlBackColor"))->isEnabled());
    EXPECT_TRUE(w->comp<QAction>(QStringLiteral("MMenu_Edit_Zenmen"))->isEnabled());
}

namespace {

// The outer or picture parts of a container of one kind, sorted by cell number so that index i is
// cell i.
QList<TMlKomaBaseWW*> cellsOf(QWidget* f, int kind)
{
    QList<TMlKomaBaseWW*> out;
    for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == kind)
            out << b;
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
    return out;
}

} // namespace

TEST_F(CommandStateWindow, MergeLeavesTheMergedCellSelectedAndSplitBeepsWithoutAMerge)
{
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, handlers);
    ASSERT_TRUE(f);
    const auto outer = cellsOf(f, 130);
    ASSERT_GE(outer.size(), 2);
    // Splitting with nothing merged beeps.
    makeCurrent(outer[0]);
    // The beep counter is reset so each count below counts only the clicks in this test.
    testenv::ui().reset();
    // Emitting clicked runs the connected handler even when the button is disabled, so the
    // handler's own beep is what gets tested.
    emit w->comp<QAbstractButton>(QStringLiteral("SBtnMlImage_KomaKaijyo"))->clicked();
    EXPECT_EQ(testenv::ui().beeps, 1);
    // One cell cannot be merged: the command is off, and its handler beeps.
    EXPECT_FALSE(w->comp<QAction>(QStringLiteral("MMenu_Syoshiki_KomaRenketu"))->isEnabled());
    emit w->comp<QAbstractButton>(QStringLiteral("SBtnMlImage_KomaRenketu"))->clicked();
    EXPECT_EQ(testenv::ui().beeps, 2);
    // Two cells merge; only the merged cell stays selected.
    CtlSelect(outer[1]);
    designState().MultiSelectFlag = true;
    designState().DocModified = false;
    w->MenuSet();
    auto* merge = w->comp<QAction>(QStringLiteral("MMenu_Syoshiki_KomaRenketu"));
    ASSERT_TRUE(merge->isEnabled());
    merge->trigger();
    // Both cells share a nonzero merge number, which marks them as one group.
    EXPECT_EQ(outer[0]->RenNo, outer[1]->RenNo);
    EXPECT_NE(outer[0]->RenNo, 0);
    EXPECT_TRUE(outer[0]->GetFocusFlg);
    EXPECT_FALSE(outer[1]->GetFocusFlg);
    EXPECT_FALSE(designState().MultiSelectFlag);
    EXPECT_TRUE(designState().DocModified);
    // The merged cell offers the split, which undoes the merge.
    makeCurrent(outer[0]);
    auto* split = w->comp<QAction>(QStringLiteral("MMenu_Syoshiki_KomaKaijyo"));
    ASSERT_TRUE(split->isEnabled());
    split->trigger();
    EXPECT_EQ(outer[0]->RenNo, 0);
    // Splitting clears the merge number of the first cell and shows the second cell again.
    EXPECT_FALSE(outer[1]->isHidden());
}

TEST_F(CommandStateWindow, AQuarterTurnOfAPhotoFrameShowsItsSwappedSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 300 by 200 image, so its width and height differ and a quarter turn visibly swaps them.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(img.save(path, "JPG", 90));
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 20, handlers);
    ASSERT_TRUE(p);
    TMlKomaBaseWW* cell = cellsOf(p, 310).value(0);
    ASSERT_TRUE(cell && cell->KomaImage);
    // The image is loaded into the photo frame's cell, which must already have its KomaImage.
    ASSERT_EQ(ImageFileLoadToCtl(cell, cell->KomaImage, path, false), ImageLoaded);
    // Fits the frame to the image at the design resolution, so the height and width fields follow
    // the image's proportions.
    FitPhotoToImage(p, DesignDpi());
    makeCurrent(p);
    auto* height = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaHeight"));
    auto* width = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth"));
    // The texts before turning. They must differ, or the swap below could not be seen.
    const QString h0 = height->text(), w0 = width->text();
    ASSERT_NE(h0, w0);
    auto* turn180 = w->comp<QAbstractButton>(QStringLiteral("SBtnRotate180"));
    ASSERT_TRUE(turn180->isEnabled());
    // A half turn keeps both sides as they were.
    turn180->click();
    EXPECT_EQ(height->text(), h0);
    EXPECT_EQ(width->text(), w0);
    auto* turn90 = w->comp<QAbstractButton>(QStringLiteral("SBtnRotate90"));
    ASSERT_TRUE(turn90->isEnabled());
    turn90->click();
    // 90 degrees clockwise after 180: three quarters counter-clockwise in hundredths of a degree.
    EXPECT_EQ(cell->KomaImage->Rotate, (18000 + 27000) % 36000);
    // The sides swap (up to the pixel the frame is fitted to).
    EXPECT_NEAR(height->text().toDouble(), w0.toDouble(), 0.5);
    // The fields are compared as numbers within 0.5, because refitting may round each side to a
    // whole pixel.
    EXPECT_NEAR(width->text().toDouble(), h0.toDouble(), 0.5);
}
