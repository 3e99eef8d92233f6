/*
 * Tests loading photos into picture elements through ImageFileLoadToCtl. They cover the size of
 * the display copy, fitting the box to the photo's shape, covering a cell, lying a photo on its
 * side, reporting failures, taking photos decoded ahead, and filling the picture's Exif record.
 * The fixture runs on DesignAreaTest and skips when the imaging module is not built. It writes
 * test JPEGs into its own temporary folder, and each has a red top-left quarter so that a turned
 * or mirrored copy would show. testenv::ui() records message boxes and beeps; it is reset before
 * each check so that only that step's boxes are counted. The MediaCheck and PictureQueries tests
 * run without the fixture and call the path and geometry helpers directly.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/imagekit6.h"
#include "exif/exifreader.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// Fixture for tests that need the design area, the loaded imaging module and a folder for
// generated photos.
class PictureLoadTest : public DesignAreaTest {
protected:
    // The order matters: the design area is set up first, then the test is skipped if no module
    // was built, and only then is the module required to load.
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        // GTEST_SKIP in SetUp ends the test before its body runs, so machines without the module
        // report a skip instead of a failure.
        if (!testenv::useImagingModule())
            GTEST_SKIP() << "the imaging module is not built: " << testenv::imagingModulePath().toStdString();
        ASSERT_TRUE(testenv::loadImagingModule());
        // photo() writes every generated file into this folder, so it must exist before any test
        // runs.
        ASSERT_TRUE(dir.isValid());
        testenv::ui().reset();
    }

    // A photo of the size, quarters coloured so that a turned or mirrored copy shows.
    QString photo(const char* name, int w, int h, const char* format = "JPG")
    {
        // The image is filled white, and then only the pixels with x < w/2 and y < h/2 become red.
        // For 1600 x 1200 that is the block from (0,0) to (799,599).
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < w / 2 && y < h / 2)
                    img.setPixel(x, y, qRgb(200, 0, 0));
        const QString path = dir.filePath(QString::fromLatin1(name));
        // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions that return void. The third argument to save is the quality, 90.
        EXPECT_TRUE(img.save(path, format, 90));
        return path;
    }

    QSize displaySize(const TImageWW* img)
    {
        // Zero-initialised, so a handle the kit cannot describe gives a 0 x 0 size instead of
        // garbage. The call's return value is not checked here.
        IKIMAGEINFO info{};
        ImageKitProcs.IKGetImageType(img->hImage, &info);
        return QSize(info.width, info.height);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureLoadTest, StandAlonePictureGetsACopyForItsSizeAndFitsThePhotosShape)
{
    const QString f = photo("land.jpg", 1600, 1200);
    TImageWW* img = element<TImageWW>(base, 1, QRect(100, 100, 200, 200));
    // Cleared so that the check further down shows the load itself marks the document as modified.
    designState().DocModified = false;
    // The last argument is false, so the photo is not turned to lie on its side.
    ASSERT_EQ(ImageFileLoadToCtl(img, img, f, false), ImageLoaded);
    EXPECT_NE(img->hImage, 0u);
    EXPECT_EQ(img->FileName, f);
    EXPECT_EQ(img->Rotate, 0);
    // 200 pixels at 100 % need 250 at 125 %, and 252 x 189 is the first copy from there that is 4:3
    // to the pixel: not the 4096 of a full display copy.
    EXPECT_EQ(displaySize(img), QSize(252, 189));
    EXPECT_EQ(img->DisplayLongSide, 252);
    // Box fitted to 4:3 around the old centre.
    EXPECT_EQ(img->geometry(), QRect(100, 125, 200, 150));
    EXPECT_TRUE(designState().DocModified);
    // The drawn picture measures the 200 x 150 box and not the 252 x 189 display copy.
    EXPECT_EQ(img->Picture.deviceIndependentSize().toSize(), QSize(200, 150));
    // The left top quarter shows the red of the photo.
    EXPECT_GT(img->Picture.pixelColor(20, 20).red(), 150);
    EXPECT_LT(img->Picture.pixelColor(20, 20).green(), 60);
    EXPECT_GT(img->Picture.pixelColor(180, 130).green(), 200);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

TEST_F(PictureLoadTest, CopyIsMadeAgainWhenThePictureGrowsAndNeverExceedsThePhoto)
{
    const QString f = photo("grow.jpg", 1600, 1200);
    TImageWW* img = element<TImageWW>(base, 1, QRect(0, 0, 200, 200));
    ASSERT_EQ(ImageFileLoadToCtl(img, img, f, false), ImageLoaded);
    EXPECT_EQ(img->DisplayLongSide, 252);
    // Worked out: a 600-pixel box at 125 % needs 750. The first 4:3 copy from there that is exact
    // to the pixel is 752 x 564, since 752 / 4 = 188 and 188 × 3 = 564.
    img->setGeometry(0, 0, 600, 450);
    ASSERT_TRUE(ImageCtlDraw(img));
    EXPECT_EQ(img->DisplayLongSide, 752);
    EXPECT_EQ(displaySize(img), QSize(752, 564));
    img->setGeometry(0, 0, 3000, 2250);
    ASSERT_TRUE(ImageCtlDraw(img));
    EXPECT_EQ(displaySize(img), QSize(1600, 1200));  // the photo itself is the limit
    img->setGeometry(0, 0, 100, 75);
    ASSERT_TRUE(ImageCtlDraw(img));
    EXPECT_EQ(displaySize(img), QSize(1600, 1200));  // shrinking keeps the copy
}

TEST_F(PictureLoadTest, PictureInACellCoversItCentred)
{
    const QString f = photo("cell.jpg", 640, 480);
    auto* frame = element<TPaintBoxWW>(base, 300, QRect(10, 10, 300, 300));
    auto* cell = element<TMlKomaBaseWW>(frame, 310, QRect(5, 5, 100, 100));
    // The cell and the picture are both wired to the frame through MlImageOya, and the cell names
    // the picture as its KomaImage, which gives the picture its parent cell.
    cell->MlImageOya = frame;
    TImageWW* img = element<TImageWW>(cell, 351, QRect(1, 1, 98, 98));
    img->MlImageOya = frame;
    cell->KomaImage = img;
    ASSERT_EQ(ImageFileLoadToCtl(cell, img, f, false), ImageLoaded);
    // The 4:3 photo covers the cell instead of fitting inside it. The box is 135 x 101 and
    // overhangs on the left by 18, about half of the 35-pixel excess.
    EXPECT_EQ(img->geometry(), QRect(-18, 0, 135, 101));
    // Releasing puts the empty picture back inside the cell.
    ASSERT_TRUE(ImageCtlRelease(img));
    EXPECT_EQ(img->hImage, 0u);
    EXPECT_TRUE(img->FileName.isEmpty());
    EXPECT_EQ(img->geometry(), QRect(1, 1, 98, 98));
}

TEST_F(PictureLoadTest, PortraitPhotoLiesOnItsSideWhenAsked)
{
    const QString portrait = photo("portrait.jpg", 300, 400);
    const QString landscape = photo("landscape.jpg", 400, 300);
    auto* sheet = element<TPaintBoxWW>(base, 200, QRect(10, 10, 400, 200));
    auto* cell = element<TMlKomaBaseWW>(sheet, 210, QRect(5, 5, 150, 100));
    cell->MlImageOya = sheet;
    // Aspect is given as the fixed value 99 before the load. The check further down reads the
    // Aspect2 value that the load leaves behind.
    cell->Aspect = 99;
    TImageWW* img = element<TImageWW>(cell, 251, QRect(1, 1, 148, 98));
    img->MlImageOya = sheet;
    cell->KomaImage = img;
    // The last argument asks for the photo to lie on its side. The 300 x 400 portrait is turned
    // (Rotate 9000), so its display copy comes out wider than tall.
    ASSERT_EQ(ImageFileLoadToCtl(cell, img, portrait, true), ImageLoaded);
    EXPECT_EQ(img->Rotate, 9000);
    EXPECT_GT(displaySize(img).width(), displaySize(img).height());
    // The cell's Aspect2 follows the turned photo, which is 400 x 300, so it becomes 4:3.
    EXPECT_FLOAT_EQ(cell->Aspect2, 4.0f / 3.0f);
    // A landscape photo needs no turn, so loading it over the turned one brings Rotate back to 0.
    ASSERT_EQ(ImageFileLoadToCtl(cell, img, landscape, true), ImageLoaded);
    EXPECT_EQ(img->Rotate, 0);
}

TEST_F(PictureLoadTest, AFileThatDoesNotLoadIsReportedAndTheShownPhotoStays)
{
    const QString good = photo("good.jpg", 400, 300);
    TImageWW* img = element<TImageWW>(base, 1, QRect(0, 0, 200, 200));
    ASSERT_EQ(ImageFileLoadToCtl(img, img, good, false), ImageLoaded);
    // The shown photo's handle is kept so that every failing load below can be checked for leaving
    // it in place.
    const uint32_t shown = img->hImage;

    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture at all");
    broken.close();
    struct Case {
        QString file;
        int result;
    };
    // Each case pairs a file with the result expected from it: a file that exists but does not
    // decode gives ImageNotReadable, and a missing file gives ImageLoadFailed.
    const Case cases[] = {
        {broken.fileName(), ImageNotReadable},
        {dir.filePath(QStringLiteral("missing.jpg")), ImageLoadFailed},
    };
    for (const Case& c : cases) {
        // Reset for each case so that exactly one box belongs to this file.
        testenv::ui().reset();
        EXPECT_EQ(ImageFileLoadToCtl(img, img, c.file, false), c.result) << c.file.toStdString();
        EXPECT_EQ(testenv::ui().boxes.size(), 1);
        // The ASSERT follows the count check so that boxes[0] is never indexed on an empty list.
        ASSERT_FALSE(testenv::ui().boxes.isEmpty());
        EXPECT_TRUE(testenv::ui().boxes[0].text.contains(c.file));
        EXPECT_EQ(img->hImage, shown);
        EXPECT_EQ(img->FileName, good);
    }

    // A portrait photo whose turned copy cannot be made: reported as such, silently, and the shown
    // photo stays with its file and its ratio.
    const QString portrait = photo("portrait.jpg", 300, 400);
    // The kit's rotation entry is swapped for a stub that returns 0, so the turned copy cannot be
    // made. It is put back straight after the one call, before any check, so the stub cannot reach
    // later loads or tests.
    const auto rotation = ImageKitProcs.IKRotationEx;
    ImageKitProcs.IKRotationEx = [](IKIMAGEREC*, IKIMAGEREC*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t, int32_t, const char*, const char*, const char*) -> int32_t { return 0; };
    testenv::ui().reset();
    const int result = ImageFileLoadToCtl(img, img, portrait, true);
    ImageKitProcs.IKRotationEx = rotation;
    EXPECT_EQ(result, ImageCopyFailed);
    // Unlike the two unreadable files above, a failed copy shows no message box.
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_EQ(img->hImage, shown);
    EXPECT_EQ(img->FileName, good);
    EXPECT_EQ(img->Rotate, 0);
}

TEST(MediaCheck, DriveKindsOfPaths)
{
    QTemporaryDir tmp;
    // Expected results: a path under a root that does not exist gives NoRootDir, and a path under
    // /media gives Removable, even though that card is not there.
    EXPECT_EQ(driveKindOf(QStringLiteral("/no-such-root-velmora/photo.jpg")), DriveKind::NoRootDir);
    EXPECT_EQ(driveKindOf(QStringLiteral("/media/nobody-velmora/CARD/DCIM/a.jpg")), DriveKind::Removable);
    const DriveKind local = driveKindOf(tmp.filePath(QStringLiteral("a.jpg")));
    // The temporary folder may lie on a disk or on a memory filesystem, so either kind is
    // accepted.
    EXPECT_TRUE(local == DriveKind::Fixed || local == DriveKind::RamDisk);
}

TEST(MediaCheck, MissingFilesAreReportedByWhereTheyLie)
{
    QTemporaryDir tmp;
    // Writes the message catalogue first, since the checks below expect message boxes to appear.
    ASSERT_TRUE(writeMessageCatalogue());
    RecordingUi& ui = testenv::ui();
    ui.reset();
    // An empty path returns false and shows nothing.
    EXPECT_FALSE(ConfirmFileOnMedia(QString(), QString()));
    EXPECT_TRUE(ui.boxes.isEmpty());

    ui.reset();
    // A path under a root that does not exist gives exactly one error box and two beeps.
    EXPECT_FALSE(ConfirmFileOnMedia(QStringLiteral("/no-such-root-velmora/a.jpg"), QString()));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(ui.beeps, 2);

    // A medium that is not inserted: asked until the user cancels, then told.
    ui.reset();
    // The scripted answers are used in order. There are three Retry/Cancel prompts, two answered
    // with Retry and the last with Cancel, and then one information box, which gives four boxes in
    // all.
    ui.answers = {MsgResult::Retry, MsgResult::Retry, MsgResult::Cancel};
    EXPECT_FALSE(ConfirmFileOnMedia(QStringLiteral("/media/nobody-velmora/CARD/a.jpg"), QString()));
    ASSERT_EQ(ui.boxes.size(), 4);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::RetryCancel);
    EXPECT_EQ(ui.boxes[3].kind, MsgKind::Information);

    const QString there = tmp.filePath(QStringLiteral("here.jpg"));
    QFile f(there);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ui.reset();
    EXPECT_TRUE(ConfirmFileOnMedia(there, QString()));
    // CheckImageFileDrive returns 0 for a list whose file exists and 1 for a list holding an empty
    // path, and neither call shows a box.
    EXPECT_EQ(CheckImageFileDrive({there}, 0, nullptr), 0);
    EXPECT_EQ(CheckImageFileDrive({QString()}, 0, nullptr), 1);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST(PictureQueries, ParentOfAPictureHolder)
{
    // The frame lives on the stack. The holders and the picture created with new are its Qt
    // children, so they are deleted when the frame goes out of scope.
    TPaintBoxWW frame;
    frame.CtlNo = 100;
    auto* outer = new TMlKomaBaseWW(&frame);
    outer->CtlNo = 130;
    auto* inner = new TMlKomaBaseWW(outer);
    inner->CtlNo = 131;
    auto* pic = new TImageWW(inner);
    pic->CtlNo = 151;
    TPaintBoxWW panel;
    panel.CtlNo = 6;
    // The expected parents: the panel and the frame have none, the inner holder is its own parent,
    // and both the outer holder and the picture resolve to the inner holder.
    EXPECT_EQ(ImageCtlParentGet(&panel), nullptr);
    EXPECT_EQ(ImageCtlParentGet(inner), inner);
    EXPECT_EQ(ImageCtlParentGet(outer), inner);
    EXPECT_EQ(ImageCtlParentGet(pic), inner);
    EXPECT_EQ(ImageCtlParentGet(&frame), nullptr);
    // The first call finds the name inside a longer list entry; the second, with a different name,
    // does not.
    EXPECT_TRUE(ListHasSubstring({"0012//CT000000001"}, QStringLiteral("CT000000001")));
    EXPECT_FALSE(ListHasSubstring({"0012//CT000000001"}, QStringLiteral("CT000000002")));
}

TEST(PictureQueries, FitToAspect)
{
    struct Case {
        QRect box;
        double f;
        QRect expected;
    };
    // f is height over width. For 200 x 200 at 0.75 the box becomes 200 x 150 with a top of (200 -
    // 150) / 2 = 25. At 1.5 the width becomes 200 / 1.5 ≈ 133 and the left edge 10 + 33 = 43. A
    // 100 x 50 box already at 0.5 is left as it is.
    const Case cases[] = {
        {{0, 0, 200, 200}, 0.75, {0, 25, 200, 150}},
        {{10, 10, 200, 200}, 1.5, {43, 10, 133, 200}},
        {{0, 0, 100, 50}, 0.5, {0, 0, 100, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitRectToAspect(c.box, c.f), c.expected);
}

TEST_F(PictureLoadTest, PhotosDecodedAheadAreTakenAtTheSizeEachPictureNeeds)
{
    const QString a = photo("ahead-a.jpg", 1600, 1200), b = photo("ahead-b.jpg", 1600, 1200);
    // With the 1.25 factor seen in the first test, a 210-pixel element needs 262.5 and gets the
    // 4:3 copy 264 x 198, which is kept here. Decodes made for the much larger, same and smaller
    // elements all end up with the 252 x 189 copy that this 200-pixel element needs.
    const struct {
        const char* name;
        QSize ahead;  // the element size the photos were decoded ahead for
        QSize shown;  // the display copy the picture then has
    } cases[] = {{"decoded for a much larger element", QSize(800, 800), QSize(252, 189)},
                 {"decoded for a slightly larger element, kept as it is", QSize(210, 210), QSize(264, 198)},
                 {"decoded for the same element", QSize(200, 200), QSize(252, 189)},
                 {"decoded for a smaller element", QSize(40, 40), QSize(252, 189)}};
    for (const auto& c : cases) {
        PicturesPredecode({a, b}, c.ahead, 1.0);
        TImageWW* img = element<TImageWW>(base, 1, QRect(100, 100, 200, 200));
        ASSERT_EQ(ImageFileLoadToCtl(img, img, a, false), ImageLoaded) << c.name;
        // Whatever was decoded ahead, the picture gets a copy large enough for its own size, and shows
        // the photo.
        EXPECT_EQ(displaySize(img), c.shown) << c.name;
        EXPECT_EQ(img->DisplayLongSide, c.shown.width()) << c.name;
        EXPECT_GT(img->Picture.pixelColor(20, 20).red(), 150) << c.name;
        EXPECT_GT(img->Picture.pixelColor(180, 130).green(), 200) << c.name;
        // The queue decoded ahead is cleared, and the element released and deleted, so that the
        // next case starts from nothing.
        PicturesPredecodeClear();
        ImageCtlRelease(img);
        delete img;
    }
}

// The pictures are placed while the rest are still decoding: whatever order they are taken in, each
// gets its own photo, a file that does not decode is reported when its picture is placed, and the
// decoding can be ended with copies not taken.
TEST_F(PictureLoadTest, PhotosDecodingAheadAreTakenInAnyOrderAndEndedEarly)
{
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files << photo(qPrintable(QStringLiteral("many%1.jpg").arg(i)), 800 + 40 * i, 600);
    QFile broken(dir.filePath(QStringLiteral("broken-ahead.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a photo");
    broken.close();
    // Putting the broken file at index 5 shifts the later photos up by one, so for i > 5 the file
    // at i has the width of photo i - 1.
    files.insert(5, broken.fileName());

    PicturesPredecode(files, QSize(200, 200), 1.0);
    // The files are placed from the last to the first, the opposite of the order handed to
    // PicturesPredecode.
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        testenv::ui().reset();
        TImageWW* img = element<TImageWW>(base, 1, QRect(0, 0, 200, 200));
        const int r = ImageFileLoadToCtl(img, img, files[i], false);
        if (files[i] == broken.fileName()) {
            EXPECT_EQ(r, ImageNotReadable);
            EXPECT_EQ(testenv::ui().boxes.size(), 1);
        } else {
            ASSERT_EQ(r, ImageLoaded) << files[i].toStdString();
            EXPECT_EQ(img->PhotoWidth, 800 + 40 * (i > 5 ? i - 1 : i));
            EXPECT_GT(img->Picture.pixelColor(20, 20).red(), 150);
        }
        ImageCtlRelease(img);
        delete img;
    }
    PicturesPredecodeClear();

    // Ended after one picture: the others are released, and a later load decodes by itself.
    PicturesPredecode(files, QSize(200, 200), 1.0);
    // Only files[0] is taken before the decoding ahead is ended. files[1] is loaded after the
    // clear, and the test still expects its own width of 840.
    TImageWW* img = element<TImageWW>(base, 1, QRect(0, 0, 200, 200));
    ASSERT_EQ(ImageFileLoadToCtl(img, img, files[0], false), ImageLoaded);
    PicturesPredecodeClear();
    ASSERT_EQ(ImageFileLoadToCtl(img, img, files[1], false), ImageLoaded);
    EXPECT_EQ(img->PhotoWidth, 840);
    ImageCtlRelease(img);
    delete img;
}

TEST_F(PictureLoadTest, APhotoWithoutExifKeepsItsFileName)
{
    TImageWW* img = element<TImageWW>(base, 1, QRect(10, 10, 120, 80));
    const QString path = photo("plain.jpg", 60, 40);
    ASSERT_EQ(ImageFileLoadToCtl(img, img, path, false), ImageLoaded);
    // A generated JPEG has no Exif data, yet the picture's record still holds the file's path in
    // FILENM.
    EXPECT_EQ(img->ImageExif.FILENM, path);
}

// A photo loaded into a picture fills the picture's own Exif records; the shared records keep the
// photo the Exif panel shows.
TEST_F(PictureLoadTest, APhotosExifGoesIntoThePictureAndTheShownRecordStays)
{
    // Needs the shared photo corpus and skips when it is absent.
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    const QString olympus = corpus + QStringLiteral("/exif/Olympus.jpg");
    const QString nikon = corpus + QStringLiteral("/exif/NikonD70.jpg");
    ASSERT_TRUE(QFile::exists(olympus) && QFile::exists(nikon));
    // The Olympus photo is read into the shared records first, only to capture the record and
    // titles that the picture is expected to get.
    ReadExifFile(olympus);
    const TExif olympusRecord = ExifData;
    const TExifTitle olympusTitles = ExifTitles;
    ReadExifFile(nikon);
    // The Nikon record then becomes the shown one and gets a value typed into it, standing for an
    // edit in the panel that the load must not overwrite.
    ExifData.LZ_NM = QStringLiteral("typed in the panel");
    const TExif shown = ExifData;
    const TExifTitle shownTitles = ExifTitles;
    TImageWW* img = element<TImageWW>(base, 1, QRect(10, 10, 120, 80));
    ASSERT_EQ(ImageFileLoadToCtl(img, img, olympus, false), ImageLoaded);
    EXPECT_EQ(img->ImageExif.MakerGroup, QStringLiteral("OLYMPUS"));
    EXPECT_TRUE(img->ImageExif == olympusRecord);
    EXPECT_TRUE(img->ImageExifTitle == olympusTitles);
    EXPECT_TRUE(ExifData == shown);
    EXPECT_TRUE(ExifTitles == shownTitles);
    EXPECT_EQ(ExifData.LZ_NM, QStringLiteral("typed in the panel"));
}
