// The picture commands of the main window: clear and swap, through the real menus and buttons.
#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/settings.h"
#include "design/containers.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/commands/picturecommands.h"
#include "testenv.h"

namespace {

// Fixture that opens the main window at 1200 by 800 and gives each case helpers to write JPEG
// photos, place photo frames on the page, choose the current element and selection, and fire menu
// actions by name.
class PictureCommandsTest : public MainWindowTest {
protected:
    PictureCommandsTest() : MainWindowTest(QSize(1200, 800)) {}
    // The user folders are reset and the settings written before openWindow, so the window starts
    // from them: photos without frame or caption, multi-image frames two cells across and one down
    // with no title or caption, and contact sheets of two unrotated cells. DocModified is cleared
    // after opening so that a case sees only what its own command changes.
    void SetUp() override
    {
        testenv::resetUserFolders();
        ASSERT_TRUE(dir.isValid());
        WritePhotoFuchi(false);
        WritePhotoCaption(false);
        WriteMlImageKomaH(2);
        WriteMlImageKomaV(1);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        WriteContactKomaCount(2);
        WriteContactRotate(false);
        openWindow();
        if (HasFatalFailure())
            return;
        designState().DocModified = false;
    }
    void TearDown() override
    {
        designState().DocModified = false;
        MainWindowTest::TearDown();
    }

    // Writes a solid dark green JPEG of wd by ht pixels into the case's temporary folder and
    // returns its path. Passing a wd larger than ht gives a wide picture, and the swap case relies
    // on that difference in shape.
    QString photo(const QString& name, int wd, int ht)
    {
        QImage img(wd, ht, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "JPG", 90));
        return path;
    }
    // Makes a photo frame at x,y on the design control and expects exactly one image to be loaded
    // into it from file.
    TPhoto* photoFrame(int x, int y, const QString& file)
    {
        TPhoto* p = PhotoCtlNew(w->DesignCtl, x, y, handlers);
        EXPECT_EQ(LoadPhotoImage(p, {file}, 0), 1);
        return p;
    }
    // findChild returns null when the frame holds no picture.
    static TImageWW* pictureOf(TPhoto* p) { return p->findChild<TImageWW*>(); }
    // Deselects everything, makes current the current element and selects it together with
    // partner. It then clears DocModified and resets the recorded UI events, such as beeps, so
    // that later expectations count only the command's own effects.
    void pick(QObject* current, QObject* partner)
    {
        CtlsDeselectAll(designState().DesignCtl);
        designState().CurrentCtl = current;
        CtlSelect(current);
        if (partner)
            CtlSelect(partner);
        designState().DocModified = false;
        testenv::ui().reset();
    }
    // MenuSet runs first because it updates the actions' enabled state from the selection. The
    // case fails if the action is missing or disabled, so a command is only run where the menu
    // offers it.
    void trigger(const QString& name)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        ASSERT_TRUE(a->isEnabled()) << name.toStdString();
        a->trigger();
    }

    QTemporaryDir dir;
    ElementHandlers handlers;
};

} // namespace

TEST_F(PictureCommandsTest, TheCommandsOfPhotoFramesAreOfferedForTwoPhotoFrames)
{
    TPhoto* p = photoFrame(8, 8, photo("a.jpg", 90, 60));
    TPhoto* q = photoFrame(300, 8, photo("b.jpg", 60, 90));
    pick(p, q);
    w->MenuSet();
    for (const char* n : {"SBtnImage_Clear", "MMenu_Syoshiki_Image_Clear", "PopMenuSet_ImageClear",
                          "PopMenuImage_ImageClear", "PopMenuMlImage_ImageClear", "PopMenuContact_ImageClear",
                          "SBtnSwapImage", "MMenu_Syoshiki_ImageSwap", "PopMenuSet_ImageSwap",
                          "PopMenuImage_ImageSwap"}) {
        QObject* o = w->component(QLatin1String(n));
        ASSERT_NE(o, nullptr) << n;
        // The names cover both QAction menu items and QWidget tool buttons, so the enabled state
        // is read from whichever type the component turns out to be.
        const bool enabled = qobject_cast<QAction*>(o) ? qobject_cast<QAction*>(o)->isEnabled()
                                                        : qobject_cast<QWidget*>(o)->isEnabled();
        EXPECT_TRUE(enabled) << n;
    }
    // The multi-image pop-up swaps multi-image pictures only.
    EXPECT_FALSE(w->comp<QAction>(QStringLiteral("PopMenuMlImage_ImageSwap"))->isEnabled());
}

TEST_F(PictureCommandsTest, SwapFromTheMenuExchangesTwoPhotoFramesPhotosAndShowsTheCurrentOnesExif)
{
    TPhoto* p = photoFrame(8, 8, photo("a.jpg", 90, 60));
    TPhoto* q = photoFrame(300, 8, photo("b.jpg", 60, 90));
    const QString fileP = pictureOf(p)->FileName, fileQ = pictureOf(q)->FileName;
    pick(p, q);
    trigger(QStringLiteral("MMenu_Syoshiki_ImageSwap"));
    EXPECT_EQ(pictureOf(p)->FileName, fileQ);
    EXPECT_EQ(pictureOf(q)->FileName, fileP);
    // After the swap, p holds the 60 by 90 photo, so the frame is expected to take that portrait
    // shape.
    EXPECT_GT(p->height(), p->width());
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(designState().CurrentCtl.data(), p);
    EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), pictureOf(p));
    EXPECT_EQ(testenv::ui().beeps, 0);
}

TEST_F(PictureCommandsTest, SwapFromTheFramesPopUpExchangesCellPhotosAndForgetsTheAnchor)
{
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, handlers);
    ASSERT_EQ(LoadMlImageImages(f, {photo("a.jpg", 90, 60), photo("b.jpg", 60, 90)}, 0, 0), 2);
    QList<TImageWW*> pics;
    for (TImageWW* img : f->findChildren<TImageWW*>())
        if (img->CtlNo == 151)
            pics << img;
    // The cell pictures are found by CtlNo 151 and sorted by KomaNo, so pics[0] is the first cell
    // whatever order findChildren returns them in.
    std::sort(pics.begin(), pics.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
    ASSERT_EQ(pics.size(), 2);
    const QString fileA = pics[0]->FileName, fileB = pics[1]->FileName;
    pick(pics[0], pics[1]);
    // The anchor is pointed at the second picture so that the case can check the swap clears it.
    designState().SelectAnchor = pics[1];
    trigger(QStringLiteral("PopMenuMlImage_ImageSwap"));
    EXPECT_EQ(pics[0]->FileName, fileB);
    EXPECT_EQ(pics[1]->FileName, fileA);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(designState().SelectAnchor.isNull());
    EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), pics[0]);
}

TEST_F(PictureCommandsTest, ClearButtonEmptiesTheCurrentPhotoFrameAndEndsTrimming)
{
    TPhoto* p = photoFrame(8, 8, photo("a.jpg", 90, 60));
    pick(p, nullptr);
    // With nullptr, the Exif panel takes the current element's picture, as the next assertion
    // checks.
    w->DisplayExif(nullptr);
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), pictureOf(p));
    auto* trim = w->comp<QToolButton>(QStringLiteral("SBtnPhotoTrimming"));
    ASSERT_NE(trim, nullptr);
    // A trim in progress is faked here: the trim button is enabled and checked, trim mode is on,
    // and the cell size edits are disabled. The clear must undo every one of these.
    trim->setEnabled(true);
    trim->setChecked(true);
    designState().PhotoTrimMode = true;
    for (const char* n : {"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"}) {
        ASSERT_NE(w->comp<QWidget>(QLatin1String(n)), nullptr) << n;
        w->comp<QWidget>(QLatin1String(n))->setEnabled(false);
    }
    w->MenuSet();
    auto* button = w->comp<QToolButton>(QStringLiteral("SBtnImage_Clear"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(pictureOf(p)->hImage, 0u);
    EXPECT_TRUE(pictureOf(p)->FileName.isEmpty());
    EXPECT_TRUE(designState().DocModified);
    EXPECT_FALSE(designState().PhotoTrimMode);
    EXPECT_FALSE(trim->isChecked());
    for (const char* n : {"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"})
        EXPECT_TRUE(w->comp<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), nullptr);
}

TEST_F(PictureCommandsTest, ClearFromTheSheetsPopUpLaysTheSheetOutAgain)
{
    TContactWW* s = ContactCtlNew(w->DesignCtl, 8, 8, handlers);
    ASSERT_EQ(LoadContactImages(s, {photo("square.jpg", 60, 60), photo("wide.jpg", 90, 60)}, 0, 0), 2);
    // The first cell holds the 60 by 60 photo, so it starts square.
    TMlKomaBaseWW* cell = contactCellsOf(s).at(0);
    ASSERT_NEAR(cell->width(), cell->height(), 1);
    pick(cell->KomaImage, nullptr);
    trigger(QStringLiteral("PopMenuContact_ImageClear"));
    EXPECT_EQ(cell->KomaImage->hImage, 0u);
    EXPECT_NE(contactCellsOf(s).at(1)->KomaImage->hImage, 0u);
    // After the clear the sheet is laid out again. The emptied cell ends up 1.5 times as wide as
    // it is high, which is the 90 by 60 ratio, within 1.5 pixels.
    EXPECT_NEAR(cell->width(), 1.5 * cell->height(), 1.5);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(PictureCommandsTest, CommandsThatDoNotApplyToTheCurrentElementChangeNothing)
{
    TPhoto* p = photoFrame(8, 8, photo("a.jpg", 90, 60));
    TPhoto* q = photoFrame(300, 8, photo("b.jpg", 60, 90));
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 40, 400, handlers);
    const QString fileP = pictureOf(p)->FileName, fileQ = pictureOf(q)->FileName;
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(pictureOf(p)->FileName, fileP) << what;
        EXPECT_EQ(pictureOf(q)->FileName, fileQ) << what;
        EXPECT_FALSE(designState().DocModified) << what;
        EXPECT_EQ(testenv::ui().beeps, 0) << what;
    };
    // A panel is current, the photo frames are selected beside it.
    pick(panel, p);
    CtlSelect(q);
    // The click handlers are called directly rather than through trigger, so they run even where
    // MenuSet would disable the command. Each call must then leave the files, DocModified and the
    // beep count as they were.
    SBtnSwapImageClick(*w);
    unchanged("swap with a panel current");
    ImageClearClick(*w);
    unchanged("clear with a panel current");
    // Nothing current at all.
    CtlsDeselectAll(designState().DesignCtl);
    designState().CurrentCtl = nullptr;
    SBtnSwapImageClick(*w);
    ImageClearClick(*w);
    unchanged("nothing current");
    // One photo frame alone has nobody to swap with.
    pick(p, nullptr);
    SBtnSwapImageClick(*w);
    unchanged("no partner");
}
