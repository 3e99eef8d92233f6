/*
 * Runs whole starts and closes of the main window and checks what they leave behind: the data
 * folder's working copies, the values stored under the product key, the zoom and paper geometry,
 * panel states, captions, hints and the handling of the command line. Each TEST_F starts from
 * fresh user folders through SetUp and has the fake printer installed for its whole run. Its
 * window comes from start(), and its message boxes, answers and beeps go through testenv::ui().
 * The plain TEST cases call the paper layout, command-line and hint functions directly, with no
 * window.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "exif/exifitemsets.h"
#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/dialogs/aboutbox.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/textfiles.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// The trailing slash lets callers append bare file names such as "CH.tmp".
QString dataFolder() { return testenv::root() + QStringLiteral("/data/Velmora/"); }
// A fresh IniStore on each call, always under the product key the window itself uses, so tests
// read and write the same values as the code under test.
IniStore store() { return IniStore(mwenv::kProductKey); }

// v starts empty, so the result is whatever read leaves in it, and a test expecting QString()
// relies on that.
QString stored(const QString& section, const QString& name)
{
    QString v;
    store().read(section, name, &v);
    return v;
}

// A file that cannot be opened reads as an empty array, so tests comparing contents fail on the
// comparison rather than on the open.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MainWindowTest : public ::testing::Test {
protected:
    // Fresh user folders before every test, so stored settings and data files from an earlier test
    // never leak into the next.
    void SetUp() override { testenv::resetUserFolders(); }

    // The window gets a fixed 1200×800 size and is shown, because the paper-position and
    // visibility checks below depend on a laid-out, visible window.
    std::unique_ptr<TFrmVelmora> start(bool shiftCtrl = false, QStringList params = {})
    {
        TFrmVelmora::Options o;
        o.shiftCtrlAtStart = shiftCtrl;
        o.commandLine = std::move(params);
        auto w = std::make_unique<TFrmVelmora>(std::move(o));
        w->resize(1200, 800);
        w->show();
        return w;
    }

    FakePrinterBackend printer;
    // Declared after printer, so it is built after the fake and destroyed before it, and the
    // scoped backend never outlives the object it points to.
    ScopedPrinterBackend scoped{&printer};
};

TEST_F(MainWindowTest, FirstStartAndNormalExitLeaveExactlyTheProtectedFiles)
{
    // Removing the folder makes this a true first start, with no working copies or user files left
    // from before.
    QDir(dataFolder()).removeRecursively();
    {
        auto w = start();
        EXPECT_FALSE(w->StartFailed);
        // The working copies exist only while the window runs; the check after the block shows
        // which files remain once it has closed.
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("CH.tmp")));
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("EXE05.tmp")));
        EXPECT_TRUE(w->close());
    }
    // The expected listing is the file name of the .dat path of every name in rebuildSet, sorted
    // to match QDir::Name order, so extra files and missing files both fail.
    QStringList expected;
    for (const QString& n : textfiles::rebuildSet())
        expected << QFileInfo(textfiles::datPath(dataFolder(), n)).fileName();
    expected.sort();
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files, QDir::Name), expected);
    // A normal first start and exit must show no message box at all; every box recorded counts as
    // a failure.
    for (const auto& b : testenv::ui().boxes)
        ADD_FAILURE() << "unexpected box: " << b.text.toStdString();
}

TEST_F(MainWindowTest, StartAfterACrashKeepsTheUsersItemSet)
{
    QDir().mkpath(dataFolder());
    // The user's item set is stored protected in EXE02.dat, but the working copy is expected to
    // hold these plain bytes.
    const QByteArray mine = "[Data]\r\nVer=340\r\n[Group_0]\r\n0=ISO/1\r\n";
    ASSERT_TRUE(textvault::writeFileAtomic(dataFolder() + QStringLiteral("EXE02.dat"), textvault::protectBytes(mine)));
    // A CH.tmp that is already there is what a crashed run leaves; the start must still rebuild it
    // and keep the user's EXE02.dat.
    ASSERT_TRUE(textvault::writeFileAtomic(dataFolder() + QStringLiteral("CH.tmp"), "left by a crash"));
    auto w = start();
    EXPECT_EQ(readFile(dataFolder() + QStringLiteral("EXE02.tmp")), mine);
    EXPECT_NE(readFile(dataFolder() + QStringLiteral("CH.tmp")), QByteArray("left by a crash"));
}

TEST_F(MainWindowTest, ShiftCtrlAtStartRebuildsTheItemSetsFromTheDefaults)
{
    QDir().mkpath(dataFolder());
    const QByteArray mine = "[Data]\r\nVer=340\r\n";
    ASSERT_TRUE(textvault::writeFileAtomic(dataFolder() + QStringLiteral("EXE02.dat"), textvault::protectBytes(mine)));
    auto w = start(true);
    const ExifItemSet* nikon = exifDefaultItemSet(QStringLiteral("NIKON"));
    ASSERT_NE(nikon, nullptr);
    // With shift and ctrl held the working copy equals the text of the NIKON default item set, not
    // the user's file written above.
    EXPECT_EQ(readFile(dataFolder() + QStringLiteral("EXE02.tmp")), exifItemSetText(*nikon));
}

TEST_F(MainWindowTest, StoredZoomIsReadWithItsLimits)
{
    const struct {
        const char* stored;  // nullptr: no value
        int zoom;
        int comboIndex;
    } cases[] = {
        {nullptr, 100, 1}, {"125", 125, 0}, {"75", 75, 2}, {"50", 50, 3},
        {"30", 100, 1}, {"110", 100, 1}, {"abc", 100, 1},
    };
    // Each case resets the folders, so a missing stored value really means that no Scale key
    // exists.
    for (const auto& c : cases) {
        testenv::resetUserFolders();
        // A null stored leaves Scale unwritten, which must read like a value out of range.
        if (c.stored)
            store().write(QStringLiteral("Env"), QStringLiteral("Scale"), QLatin1String(c.stored));
        auto w = start();
        // Only 125, 75 and 50 are taken as stored; 30, 110 and text fall back to 100, and the
        // combo index follows 125→0, 100→1, 75→2, 50→3.
        EXPECT_EQ(designState().DesignZoom, c.zoom) << (c.stored ? c.stored : "none");
        EXPECT_EQ(w->CBoxZoom->currentIndex(), c.comboIndex) << (c.stored ? c.stored : "none");
    }
}

TEST_F(MainWindowTest, ZoomIsWrittenWithItsLimit)
{
    const struct {
        int zoom;
        const char* written;
    } cases[] = {{50, "50"}, {125, "125"}, {49, "75"}, {0, "75"}};
    for (const auto& c : cases) {
        // Writing has its own lower limit: 49 and 0 are stored as 75, while 50 and 125 are stored
        // as given.
        mwenv::WrightKavideskScale(c.zoom);
        EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("Scale")), QLatin1String(c.written)) << c.zoom;
    }
    // Closing at zoom 50 stores 50.
    auto w = start();
    // Index 3 is 50 %; clearing DocModified afterwards keeps close() from asking to save, so the
    // zoom is stored without a dialog.
    w->CBoxZoom->setCurrentIndex(3);
    designState().DocModified = false;
    w->close();
    w.reset();
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("Scale")), QStringLiteral("50"));
}

TEST_F(MainWindowTest, FirstStartOfThisVersionClearsThePictureFolderOnce)
{
    store().write(QStringLiteral("Env"), QStringLiteral("ImageReadPath"), QStringLiteral("/old/pictures/"));
    // The first call clears the picture folder and sets the Ver7.02 flag to "1".
    mwenv::FirstTimeCheck(mwenv::kProductKey);
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("ImageReadPath")), QString());
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("Ver7.02")), QStringLiteral("1"));
    store().write(QStringLiteral("Env"), QStringLiteral("ImageReadPath"), QStringLiteral("/new/"));
    // The flag is now set, so this second call leaves the new folder as written.
    mwenv::FirstTimeCheck(mwenv::kProductKey);
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("ImageReadPath")), QStringLiteral("/new/"));
}

TEST_F(MainWindowTest, ClosingAModifiedPageNeverLosesIt)
{
    const struct {
        const char* name;
        MsgResult answer;
        int saveResult;  // -1: no save command, 0: the save fails or is cancelled, 1: saved
        bool closes;
        int saves;
    } cases[] = {
        {"yes, saved", MsgResult::Yes, 1, true, 1},
        {"yes, save failed", MsgResult::Yes, 0, false, 1},
        {"yes, no save command", MsgResult::Yes, -1, false, 0},
        {"no", MsgResult::No, 1, true, 0},
        {"cancel", MsgResult::Cancel, 1, false, 0},
    };
    for (const auto& c : cases) {
        testenv::resetUserFolders();
        auto w = start();
        int saves = 0;
        // Cleared first so the "no save command" case really runs with no handler at all.
        w->saveHandler = nullptr;
        if (c.saveResult >= 0)
            w->saveHandler = [&] {
                ++saves;
                return c.saveResult == 1;
            };
        // An element on the design base carrying a CtlNo; the QPointer below turns null when it is
        // deleted, showing whether closing threw the page away.
        auto* element = new QWidget(w->DesignCtl);
        element->setProperty("CtlNo", 1);
        QPointer<QWidget> watch(element);
        designState().DocModified = true;
        // One queued answer for the single Yes/No/Cancel question that closing a modified page
        // must ask.
        testenv::ui().answers = {c.answer};
        EXPECT_EQ(w->close(), c.closes) << c.name;
        EXPECT_EQ(saves, c.saves) << c.name;
        ASSERT_EQ(testenv::ui().boxes.size(), 1) << c.name;
        EXPECT_EQ(testenv::ui().boxes[0].buttons, MsgButtons::YesNoCancel);
        // The element must be gone after a close and kept whenever the window stays, so a failed
        // or cancelled save loses nothing.
        EXPECT_EQ(!watch.isNull(), !c.closes) << c.name << ": elements kept exactly while the window stays";
        if (!c.closes) {
            EXPECT_TRUE(designState().DocModified) << c.name;
            EXPECT_TRUE(w->isVisible()) << c.name;
        }
        // Cleared so that destroying the window at the end of the iteration does not ask again.
        designState().DocModified = false;
    }
}

TEST_F(MainWindowTest, WithoutAPrinterTheWindowShowsTheErrorOnceAndStoresNothing)
{
    printer.setNoPrinters();
    QByteArray before;
    {
        auto w = start();
        EXPECT_TRUE(w->StartFailed);
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().boxes[0].kind, MsgKind::Error);
        EXPECT_FALSE(testenv::ui().boxes[0].text.isEmpty());
        EXPECT_EQ(testenv::ui().beeps, 1);
        // After the failed start the File menu, the paper backdrop and the horizontal ruler are
        // all hidden.
        EXPECT_FALSE(w->comp<QMenu>(QStringLiteral("MMenu_File"))->menuAction()->isVisible());
        EXPECT_FALSE(w->PnlPaperDai->isVisible());
        EXPECT_FALSE(w->JyougiYoko->isVisible());
        // The settings file as it stands after the failed start; closing must not change a byte of
        // it.
        before = readFile(store().filePath());
        // Even a page marked modified must close without a question, which is why the box count
        // after the block is still 1.
        designState().DocModified = true;
        EXPECT_TRUE(w->close());
    }
    EXPECT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(readFile(store().filePath()), before);
    // The working copies go also after a failed start.
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("CH.tmp")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("EXT01.tmp")));
}

TEST(PaperGeometry, SizesFollowThePrinterAndTheZoom)
{
    // An A4 sheet at 600 dpi: 4960×7016 device pixels, offset 100×50 to a 4760×6916 printable
    // area.
    const PrinterPage a4 = [] {
        PrinterPage p;
        p.physWidth = 4960;
        p.physHeight = 7016;
        p.offsetX = 100;
        p.offsetY = 50;
        p.pageWidth = 4760;
        p.pageHeight = 6916;
        p.dpiY = 600;
        return p;
    }();
    const struct {
        int zoom;
        QSize paper;
        QRect design;
    } cases[] = {
        {100, {794, 1123}, {16, 8, 762, 1107}},
        {125, {992, 1403}, {20, 10, 952, 1383}},
        {75, {595, 842}, {12, 6, 571, 830}},
        {50, {397, 561}, {8, 4, 381, 553}},
    };
    // The expected values equal device pixels × 96/600 × zoom/100, rounded: at 100 % 4960 gives
    // 793.6 → 794 and the offset 100 gives 16, and at 125 % 7016 gives 1403.2 → 1403.
    for (const auto& c : cases) {
        const PaperLayout l = computePaperLayout(a4, 96, c.zoom, 600, 400);
        EXPECT_EQ(l.paper.size(), c.paper) << c.zoom;
        EXPECT_EQ(l.design, c.design) << c.zoom;
    }
}

TEST(PaperGeometry, NarrowViewsScrollAndWideViewsCentre)
{
    // A sheet with no margins, 794×1123 on screen at 100 %.
    PrinterPage p;
    p.physWidth = 4960;
    p.physHeight = 7016;
    p.pageWidth = 4960;
    p.pageHeight = 7016;
    p.dpiY = 600;
    const struct {
        int cw, ch;
        QRect backdrop;
        QPoint paperAt;
    } cases[] = {
        {600, 400, {0, 0, 854, 1183}, {30, 30}},
        {1000, 1300, {0, 0, 1060, 1360}, {103, 88}},
        {823, 1152, {0, 0, 883, 1212}, {30, 30}},   // one short of paper + 30: still scrolls
        {824, 1153, {0, 0, 884, 1213}, {15, 15}},
        {822, 1151, {0, 0, 882, 1211}, {30, 30}},
    };
    // The backdrop is always the view size plus 60; the paper stays at (30, 30) until the view is
    // at least paper + 30 in a direction, and then it is centred: (1000 − 794) / 2 = 103 and (1300
    // − 1123) / 2 = 88.
    for (const auto& c : cases) {
        const PaperLayout l = computePaperLayout(p, 96, 100, c.cw, c.ch);
        EXPECT_EQ(l.backdrop, c.backdrop) << c.cw;
        EXPECT_EQ(l.paper.topLeft(), c.paperAt) << c.cw;
    }
    // No horizontal offset: the design base sits at the paper's corner whatever the vertical one.
    p.offsetX = 0;
    p.offsetY = 120;
    // Even with a vertical offset of 120, a zero horizontal offset puts the design base at (0, 0).
    EXPECT_EQ(computePaperLayout(p, 96, 100, 600, 400).design.topLeft(), QPoint(0, 0));
}

TEST_F(MainWindowTest, PaperViewShowsTheCurrentPrintersPageInLandscape)
{
    auto w = start();
    // The fake printer: A4 at 600 dpi with 100-pixel margins; the window turns it to landscape.
    EXPECT_EQ(w->PnlPaper->size(), QSize(1123, 794));
    // The 100-pixel margins become 16 screen pixels on each side, and (7016 − 200) × 96/600 =
    // 1090.56 → 1091 is now the width of the printable area.
    EXPECT_EQ(w->DesignCtl->geometry(), QRect(16, 16, 1091, 762));
    EXPECT_EQ(w->CurrentPaper.orientation, 2);
    // The rulers' zero points lie at the paper's corner.
    const QPoint corner = w->JyougiTate->mapFromGlobal(w->PnlPaper->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(w->JyougiYoko->ZeroPoint(), corner.x());
    EXPECT_EQ(w->JyougiTate->ZeroPoint(), corner.y());
    EXPECT_EQ(w->JyougiYoko->DesignScale(), 100);
}

TEST_F(MainWindowTest, ChangingTheZoomMarksThePageOnlyWhenItChanges)
{
    auto w = start();
    designState().DocModified = false;
    // Index 1 is already the current 100 %, so nothing may change and the page stays unmodified.
    w->CBoxZoom->setCurrentIndex(1);  // the same zoom
    EXPECT_FALSE(designState().DocModified);
    w->CBoxZoom->setCurrentIndex(3);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(designState().DesignZoom, 50);
    // The landscape paper at half size: 1122.56 × 0.5 → 561 and 793.6 × 0.5 → 397.
    EXPECT_EQ(w->PnlPaper->size(), QSize(561, 397));
    EXPECT_EQ(w->JyougiTate->DesignScale(), 50);
    designState().DocModified = false;
}

TEST_F(MainWindowTest, PanelStatesSurviveClosing)
{
    store().write(QStringLiteral("Env"), QStringLiteral("ExifPnlWidth"), QStringLiteral("300"));
    {
        auto w = start();
        EXPECT_EQ(w->ExifPanelWidth, 300);
        // Collapsing the EXIF panel narrows it to 17, and closing must store the collapsed state
        // yet keep the remembered width of 300.
        w->FrmExifDisplay1PnlDispExifMainusClick();
        EXPECT_EQ(w->PnlSetExif->maximumWidth(), 17);
        w->SBtnSetControlMainusClick();
        w->close();
    }
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("ExifPanelSize")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("ExifPnlWidth")), QStringLiteral("300"));
    EXPECT_EQ(stored(QStringLiteral("Env"), QStringLiteral("ToolPanelSize")), QStringLiteral("0"));
    {
        // The second start reads back the collapsed state, and expanding then restores the 230 to
        // 410 width range.
        auto w = start();
        EXPECT_EQ(w->PnlSetExif->maximumWidth(), 17);
        w->PnlDispExifPulasClick();
        EXPECT_EQ(w->PnlSetExif->minimumWidth(), 230);
        EXPECT_EQ(w->PnlSetExif->maximumWidth(), 410);
    }
}

TEST_F(MainWindowTest, SettingsPagesOpenOneAtATime)
{
    auto w = start();
    // Pages are visited out of order so that each one must hide whichever page was open before it;
    // names[i] is the box for page i.
    for (int page : {2, 3, 0, 1}) {
        w->openSettingsPage(page);
        EXPECT_EQ(w->OpenSettingsPage, page);
        const char* names[] = {"SBoxSetMlimage", "SBoxSetContact", "SBoxSetImage", "SBoxSetCalendar"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w->comp<QWidget>(QLatin1String(names[i]))->isVisibleTo(w.get()), i == page) << page << " " << i;
    }
    w->openSettingsPage(0);
    // PnlMlImageText selects the PnlMlImage_Text sub-panel, which must then replace the Kihon one.
    w->selectSubTab(w->component(QStringLiteral("PnlMlImageText")));
    EXPECT_TRUE(w->comp<QWidget>(QStringLiteral("PnlMlImage_Text"))->isVisibleTo(w.get()));
    EXPECT_FALSE(w->comp<QWidget>(QStringLiteral("PnlMlImage_Kihon"))->isVisibleTo(w.get()));
}

TEST_F(MainWindowTest, LensListOpensAndCloses)
{
    auto w = start();
    EXPECT_FALSE(w->lensListOpen());
    // The same call toggles the lens list, between a height of 434 open and 20 closed.
    w->PnlSetExifResize(1);
    EXPECT_TRUE(w->lensListOpen());
    EXPECT_EQ(w->Fram_LenDB1->height(), 434);
    w->PnlSetExifResize(1);
    EXPECT_FALSE(w->lensListOpen());
    EXPECT_EQ(w->Fram_LenDB1->height(), 20);
}

TEST_F(MainWindowTest, TheAboutBoxCarriesItsVersion)
{
    auto w = start();
    TFrmKVVersion box(w.get());
    EXPECT_EQ(box.LblVersion->text(), QStringLiteral("7.02"));
    EXPECT_EQ(box.Label2->text(), QStringLiteral("Version ："));
    EXPECT_TRUE(box.windowTitle().startsWith(QStringLiteral("Velmora")));
    EXPECT_FALSE(box.PnlClose->text().isEmpty());
    EXPECT_EQ(box.LblVelmora1->text() + box.LblVelmora2->text(), QStringLiteral("Velmora"));
}

TEST_F(MainWindowTest, AnEmptyCaptionFileFallsBackToTheBuiltInTexts)
{
    auto w = start();
    // The caption file is emptied after the start, so Set_Caption_Hint re-reads a file with no
    // keys at all.
    ASSERT_TRUE(textvault::writeFileAtomic(dataFolder() + QStringLiteral("CH.tmp"), QByteArray()));
    w->Set_Caption_Hint();
    EXPECT_EQ(w->comp<QMenu>(QStringLiteral("MMenu_File"))->title(), QStringLiteral("File(&F)"));
    EXPECT_EQ(w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->text(), QStringLiteral("New(&N)"));
    // Only some texts have a built-in fallback: File and New have one, the Edit menu and the about
    // box's close text stay empty.
    EXPECT_EQ(w->comp<QMenu>(QStringLiteral("MMenu_Edit"))->title(), QString());
    TFrmKVVersion box(w.get());
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Velmora"));
    EXPECT_EQ(box.PnlClose->text(), QString());
    EXPECT_EQ(box.LblVersion->text(), QStringLiteral("7.02"));
}

TEST_F(MainWindowTest, ExifPanelTakesTheWindowFontExceptForTheGroupButtons)
{
    auto w = start();
    // A caption file with only a font name and a group caption, read again by
    // SetCaptionHintTo_ExifDisplay.
    ASSERT_TRUE(textvault::writeFileAtomic(dataFolder() + QStringLiteral("CH.tmp"),
                                           QByteArray("[Main]\r\nFONTNAME=IPAGothic\r\n[Frame_Exif]\r\nLBLGROUP_CAPTION=G\r\n")));
    w->SetCaptionHintTo_ExifDisplay();
    TFrmExifDisplay* x = w->FrmExifDisplay1;
    const struct {
        const char* name;
        QWidget* widget;
        const char* family;
    } cases[] = {
        {"grid", x->SGrdExif, "IPAGothic"},
        {"row toggle", x->SelButtons.value(45), "IPAGothic"},
        {"group label", x->LblGroup, "IPAGothic"},
        {"move up", x->SBtnMoveUp, "IPAGothic"},
        {"move down", x->SBtnMoveDwn, "IPAGothic"},
        {"group button", x->SBtnGroup2, "Tahoma"},
    };
    // Every case takes the file's font except the group button, which keeps Tahoma.
    for (const auto& c : cases) {
        ASSERT_NE(c.widget, nullptr) << c.name;
        EXPECT_EQ(c.widget->font().family(), QLatin1String(c.family)) << c.name;
    }
    EXPECT_EQ(x->SGrdExif->font().pointSize(), 9);
    EXPECT_EQ(x->LblGroup->text(), QStringLiteral("G"));
}

TEST_F(MainWindowTest, PopupItemsCopyTheirMainMenuTwins)
{
    auto w = start();
    const struct {
        const char* popup;
        const char* twin;
    } cases[] = {
        {"PopMenuSet_Cut", "MMenu_Edit_Cut"},
        {"PopMenuMlImage_RL_PaperCenter", "MMenu_Edit_RL_PCenter"},
        {"PopMenuContact_JG_Toukan", "MMenu_Edit_JG_Tou"},
        {"PopMenuLine_Color", "MMenu_Syoshiki_LineColor"},
        {"PopMenuSet_Delet", "MMenu_Edit_Delete"},
        {"PopMenuContact_SizeChange_169", "MMenu_Syoshiki_SizeChange_169"},
    };
    for (const auto& c : cases) {
        // Each popup action must carry the same non-empty text and status tip as its main-menu
        // twin.
        auto* p = w->comp<QAction>(QLatin1String(c.popup));
        auto* t = w->comp<QAction>(QLatin1String(c.twin));
        ASSERT_TRUE(p && t) << c.popup;
        EXPECT_EQ(p->text(), t->text()) << c.popup;
        EXPECT_EQ(p->statusTip(), t->statusTip()) << c.popup;
        EXPECT_FALSE(p->text().isEmpty()) << c.popup;
    }
}

TEST_F(MainWindowTest, CommandsOfLaterWorkAreShownDisabled)
{
    auto w = start();
    for (const char* n : {"MMenu_File_ReadPaper", "MMenu_Edit_Cut"}) {
        QObject* o = w->component(QLatin1String(n));
        ASSERT_NE(o, nullptr) << n;
        // A component can be an action or a widget, and each kind is asked for its own enabled
        // state.
        const bool enabled = qobject_cast<QAction*>(o) ? qobject_cast<QAction*>(o)->isEnabled()
                                                       : qobject_cast<QWidget*>(o)->isEnabled();
        EXPECT_FALSE(enabled) << n;
    }
    // These stay enabled, as does the zoom box, while the two commands above are shown disabled.
    for (const char* n : {"MMenu_File_End", "MMenu_Help_About", "MMenu_File_ControlsAddNew", "MMenu_File_ControlsRead",
                          "MMenu_File_ControlsUpdate", "MMenu_File_ControlsNameUpDate", "MMenu_Help_HP"})
        EXPECT_TRUE(w->comp<QAction>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(w->CBoxZoom->isEnabled());
}

TEST(CommandLine, LayoutFirstThenPicturesSortedByName)
{
    QTemporaryDir d;
    // Only these five files are written; missing.jpg and page.cp2 never exist.
    for (const char* n : {"b.JPG", "a.jpeg", "c.tif", "d.tiff", "e.png"})
        textvault::writeFileAtomic(d.filePath(QLatin1String(n)), "x");
    const QString p = d.path() + u'/';
    const struct {
        QStringList params;
        QString layout;
        QStringList pictures;
    } cases[] = {
        {{p + "page.cp2", p + "b.JPG", p + "a.jpeg"}, p + "page.cp2", {p + "a.jpeg", p + "b.JPG"}},
        {{p + "b.JPG", p + "page.CP2"}, QString(), {p + "b.JPG"}},
        {{p + "c.tif", p + "d.tiff", p + "e.png", p + "missing.jpg"}, QString(), {p + "c.tif"}},
        {{}, QString(), {}},
    };
    // A layout is taken only as the first parameter, even when its file does not exist; one later
    // in the list is dropped. Pictures are sorted by name, .tif is kept, and .tiff, .png and
    // missing.jpg are dropped.
    for (const auto& c : cases) {
        const CommandLinePlan plan = planCommandLine(c.params);
        EXPECT_EQ(plan.layout, c.layout);
        EXPECT_EQ(plan.pictures, c.pictures);
    }
}

TEST_F(MainWindowTest, CommandLineGoesToTheLayoutAndPlacementCode)
{
    auto w = start();
    QTemporaryDir d;
    textvault::writeFileAtomic(d.filePath(QStringLiteral("x.jpg")), "x");
    QString opened;
    QStringList placed;
    QPoint at;
    // The handlers only record what reaches them, so the test sees the paths and the drop point
    // without opening a real layout.
    w->openLayoutHandler = [&](const QString& f) { opened = f; };
    w->placePicturesHandler = [&](const QStringList& f, QPoint p) {
        placed = f;
        at = p;
    };
    // The hand-over is only queued: nothing is opened during this call, and one hand-over waits.
    w->handOver({d.filePath(QStringLiteral("l.cp2")), d.filePath(QStringLiteral("x.jpg"))});
    // Kept first, opened from the event loop.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w->handOversWaiting(), 1);
    // The queue is worked off from the event loop, with up to 20 seconds allowed before the
    // pictures arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !placed.isEmpty(); }, 20000));
    EXPECT_EQ(opened, d.filePath(QStringLiteral("l.cp2")));
    EXPECT_EQ(placed, QStringList{d.filePath(QStringLiteral("x.jpg"))});
    // At 100 % the point (310, 150) of the printable area.
    EXPECT_EQ(w->DesignCtl->mapFrom(w.get(), at), QPoint(310, 150));
}

TEST(Hints, ShortAndLongParts)
{
    const struct {
        const char* hint;
        const char* shortPart;
        const char* longPart;
    } cases[] = {
        {"pop|status", "pop", "status"},
        {"both", "both", "both"},
        {"|status only", "", "status only"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    // The split is at the first bar: the short part is before it and the long part after it, a
    // hint with no bar gives both parts the whole text, and "a|b|c" keeps "b|c" as its long part.
    for (const auto& c : cases) {
        EXPECT_EQ(captions::shortHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.shortPart)) << c.hint;
        EXPECT_EQ(captions::longHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.longPart)) << c.hint;
    }
    QWidget w;
    // An empty short part leaves no tooltip, while the status tip still gets the long part.
    captions::applyHint(&w, QStringLiteral("|status only"));
    EXPECT_EQ(w.toolTip(), QString());
    EXPECT_EQ(w.statusTip(), QStringLiteral("status only"));
}

TEST(Hints, PaperHintNamesTheSizeOfAUserDefinedPaper)
{
    QTemporaryDir d;
    const QString path = d.filePath(QStringLiteral("CH.tmp"));
    textvault::writeFileAtomic(path, "[PaperHint]\r\nPaperPaperNm=N:\r\nPaperPrintMuki=O:\r\nVert=P\r\nHolizont=L\r\n"
                                     "PaperWidth=W:\r\nPaperHeight=H:\r\nTitleFuchi=B:\r\nFuchiNashi=none\r\nFuchiAri=some\r\n");
    const captions::CaptionFile ch(path);
    const struct {
        int orientation;
        int size;
        bool borderless;
        const char* text;
    } cases[] = {
        {1, 256, false, "N:Custom\nO:P\nW:100mm\nH:150mm\nB:some| "},
        {2, 256, true, "N:Custom\nO:L\nH:100mm\nW:150mm\nB:none| "},
        {1, 9, false, "N:Custom\nO:P\nB:some| "},
    };
    // Size 256 adds size lines, with the width 1000 shown as 100mm and the length 1500 as 150mm;
    // orientation 2 swaps the labels of the two lines; size 9 shows none; each hint ends in "| ".
    for (const auto& c : cases) {
        PaperRecord r;
        r.paperName = QStringLiteral("Custom");
        r.orientation = c.orientation;
        r.paperSize = c.size;
        r.borderless = c.borderless;
        r.paperWidth = 1000;
        r.paperLength = 1500;
        EXPECT_EQ(GetPaperHint(ch, r), QLatin1String(c.text)) << c.orientation << " " << c.size;
    }
}

TEST(Hints, PaperIsNamedByItsSheetAsTheWizardNamesIt)
{
    QTemporaryDir d;
    const QString path = d.filePath(QStringLiteral("CH.tmp"));
    textvault::writeFileAtomic(path, "[PaperHint]\r\nPaperPaperNm=N:\r\n[PaperName]\r\nPostcard=card\r\nL=L size\r\n");
    const captions::CaptionFile ch(path);
    // A printer's postcard measured in whole points, the PDF printer's postcard and a user size of the
    // L sheet; a sheet without a name of its own keeps the printer's name.
    EXPECT_EQ(PaperDisplayName(ch, QPageSize(QSizeF(283, 420), QPageSize::Point, QStringLiteral("Postcard")), QString()),
              QStringLiteral("card"));
    EXPECT_EQ(PaperDisplayName(ch, QPageSize(QPageSize::Postcard), QString()), QStringLiteral("card"));
    EXPECT_EQ(PaperDisplayName(ch, QPageSize(QSizeF(127, 89), QPageSize::Millimeter), QString()), QStringLiteral("L size"));
    // A sheet with no name in the [PaperName] section keeps the printer's name passed in.
    EXPECT_EQ(PaperDisplayName(ch, QPageSize(QPageSize::A6), QStringLiteral("printer's")), QStringLiteral("printer's"));
    PaperRecord r;
    r.paperName = QStringLiteral("User");
    r.paperSize = 256;
    // 890 and 1270 give 89 × 127 mm, the same sheet as the 127 × 89 mm user size above, so the
    // hint uses the L caption.
    r.paperWidth = 890;
    r.paperLength = 1270;
    EXPECT_TRUE(GetPaperHint(ch, r).startsWith(QStringLiteral("N:L size\n")));
    r.paperSize = 43;
    EXPECT_TRUE(GetPaperHint(ch, r).startsWith(QStringLiteral("N:card\n")));
}

TEST_F(MainWindowTest, EveryCaptionKeyAndMessageCodeReadExistsInTheDefaultFiles)
{
    const QByteArray chText = textvault::defaultText(QStringLiteral("CH.txt"));
    const QByteArray erText = textvault::defaultText(QStringLiteral("ER.txt"));
    // Without built-in defaults there is nothing to check the read keys against, so the test is
    // skipped rather than failed.
    if (chText.isEmpty() || erText.isEmpty())
        GTEST_SKIP() << "the default caption or message file is not part of this build";
    // Cleared so that only the keys read by this start, this settings page, the about box and this
    // hint are counted.
    captions::captionKeysRead().clear();
    {
        auto w = start();
        w->openSettingsPage(3);
        TFrmKVVersion box(w.get());
        w->SetSBtnKomaLockHint();
        w->close();
    }
    const IniFile ch = IniFile::fromText(IniFile::decodeText(chText));
    QStringList missing;
    // Every key read must exist in the default caption file; the missing ones are sorted for a
    // stable failure message.
    for (const auto& [section, key] : captions::captionKeysRead())
        if (!ch.valueExists(section, key))
            missing << section + u'/' + key;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "missing in CH.txt: " << missing.join(QStringLiteral(", ")).toStdString();
    // More than 300 keys read shows that the caption reading was really exercised, and not just an
    // almost empty run.
    EXPECT_GT(captions::captionKeysRead().size(), 300);

    const IniFile er = IniFile::fromText(IniFile::decodeText(erText));
    const struct {
        const char* section;
        const char* code;
    } codes[] = {{"F_KAVIDESK", "E017"}, {"F_KAVIDESK", "E018"}, {"F_KAVIDESK", "E019"}, {"CONSTANT", "E050"},
                 {"FrmVelmora", "E089"}};
    // Each of these message codes must exist in its section of the default message file.
    for (const auto& c : codes)
        EXPECT_TRUE(er.valueExists(QLatin1String(c.section), QLatin1String(c.code))) << c.section << "/" << c.code;
}

} // namespace
