// Swapping the photos of two pictures and clearing the photos of the selection.
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"
#include "layout/containers/containerops.h"
#include "layout/pictures/exiflabels.h"
#include "layout/pictures/pictureload.h"
#include "layout/containers/pictureswap.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// The fixture skips each test when the imaging module is not built, because loading the generated
// JPEG photos into frames, sheets and pictures needs it; ElementHandlers is handed to each element
// constructor and the temporary directory holds the photos for the test's lifetime.
class PictureSwapTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        if (!testenv::useImagingModule())
            GTEST_SKIP() << "the imaging module is not built: " << testenv::imagingModulePath().toStdString();
        ASSERT_TRUE(testenv::loadImagingModule());
        ASSERT_TRUE(dir.isValid());
        // These layout and caption settings are written in SetUp, before any test creates an
        // element, so every frame and sheet a test builds starts from the same values and the
        // photo counts the tests expect stay fixed.
        WriteMlImageKomaH(3);
        WriteMlImageKomaV(1);
        WriteMlImageKousi(true);
        WriteMlImageKomaWaku(true);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        WriteContactKomaCount(2);
        WriteContactRotate(false);
        WritePhotoFuchi(false);
        WritePhotoCaption(false);
        // Resetting the UI record last means the beep count starts at zero for each test.
        testenv::ui().reset();
    }

    // Writes a single-colour JPEG of w × h pixels under the temporary directory and returns its
    // path; a failed save is only an EXPECT, so the test goes on and fails later when loading, and
    // reusing a name overwrites the earlier file.
    QString photo(const QString& name, int w, int h, QColor colour = QColor(200, 0, 0))
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "JPG", 90));
        return path;
    }

    // findChildren searches the whole subtree, so nested cells are found too; sorting by KomaNo
    // makes index 0 the lowest-numbered cell whatever order the children were found in.
    static QList<TMlKomaBaseWW*> cellsOf(QWidget* f, int kind)
    {
        QList<TMlKomaBaseWW*> out;
        for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind)
                out << b;
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
        return out;
    }
    // Returns the first TImageWW under the frame, or nullptr when the frame holds none.
    static TImageWW* photoPicture(TPhoto* p) { return p->findChild<TImageWW*>(); }
    // QList::at asserts on an index past the sheet's cells in debug builds.
    static TImageWW* contactPicture(TContactWW* s, int n) { return contactCellsOf(s).at(n)->KomaImage; }

    // The current element and one more selected element, as the swap finds them.
    void pick(QObject* current, QObject* partner)
    {
        CtlsDeselectAll(base);
        // CurrentCtl is set directly, apart from the selection, so the current element and the
        // selected partner can be chosen independently, as the mixed-kind cases below need.
        designState().CurrentCtl = current;
        CtlSelect(current);
        // A null partner leaves only the current element selected, which is how the no-partner and
        // single-picture cases are made.
        if (partner)
            CtlSelect(partner);
        // Clearing DocModified and the UI record after selecting means later checks of DocModified
        // and beeps see only what SwapImage or PicturesClear did.
        designState().DocModified = false;
        testenv::ui().reset();
    }

    TLabelNW* isoLabel(const TImageWW* img)
    {
        // The label is linked to its picture by objectName, so after a swap that keeps names each
        // label still reads its own picture; ExifTitle false asks for the value alone.
        auto* l = element<TLabelNW>(base, 2, QRect(10, 600, 120, 20));
        l->ImageCtlName = img->objectName();
        l->ExifItem = QStringLiteral("ISO");
        l->ExifTitle = false;
        return l;
    }
    static void setIso(TImageWW* img, const char* iso)
    {
        // Clearing first drops whatever the loaded photo's record held, so the ISO set here is the
        // only value the test compares.
        ClearExifRecord(img->ImageExif);
        img->ImageExif.MakerGroup = QStringLiteral("NIKON");
        img->ImageExif.ISO = QLatin1String(iso);
        img->ImageExifTitle.ISO = QStringLiteral("ISO");
    }
    static QSize sheetSizeFromCells(TContactWW* s)
    {
        // Recomputes the sheet size from the cells' current geometry; comparing s->size() with it
        // checks that the sheet was laid out again after a cell changed shape.
        return cgeo::contactSheetSize(cgeo::contactGeometry(contactGeometryCells(s), 96, s->HeightMiri));
    }

    ElementHandlers handlers;
    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------- swapping

TEST_F(PictureSwapTest, CellPicturesOfAMultiImageFrameExchangeTheirPhotosAndKeepTheirPlaces)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    const QString red = photo("red.jpg", 90, 60), blue = photo("blue.jpg", 60, 90, QColor(0, 0, 200));
    ASSERT_EQ(LoadMlImageImages(f, {red, blue}, 0, 0), 2);
    const auto inner = cellsOf(f, 131);
    // QPointer turns null if a picture widget is deleted, so the later checks fail plainly if the
    // swap replaced the widgets instead of moving photos between them.
    QPointer<TImageWW> a = inner[0]->KomaImage, b = inner[1]->KomaImage;
    ASSERT_TRUE(a && b);
    setIso(a, "200");
    setIso(b, "800");
    // Only b is rotated, so finding the rotation and TurnY on a after the swap shows that they
    // travel with the photo.
    ASSERT_EQ(ImageCtlRotate(b, 18000, false, true), 0);
    TLabelNW* labelA = isoLabel(a);
    TLabelNW* labelB = isoLabel(b);
    // The refresh gives the labels their values before the swap; the assertion below fixes that
    // baseline.
    ExifLabelsRefreshAll(base);
    ASSERT_EQ(labelA->caption(), QStringLiteral(" 200"));
    // The second picture is trimmed in its cell.
    inner[1]->ImgLeft = -0.25;
    inner[1]->ImgTop = -0.1;
    inner[1]->OldImgWidth = 150;
    inner[1]->OldImgHeight = 220;
    inner[1]->OldWidth = 100;
    inner[1]->OldHeight = 140;
    // Handles and names are taken before the swap so the checks below can tell exchanged photos
    // from unchanged widgets.
    const uint32_t imageA = a->hImage, imageB = b->hImage;
    const QString nameA = a->objectName(), nameB = b->objectName();
    const QPoint framePos = f->pos();

    pick(a, b);
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);

    EXPECT_EQ(a->hImage, imageB);
    EXPECT_EQ(b->hImage, imageA);
    EXPECT_EQ(a->FileName, blue);
    EXPECT_EQ(b->FileName, red);
    EXPECT_EQ(a->ImageExif.ISO, QStringLiteral("800"));
    EXPECT_EQ(b->ImageExif.ISO, QStringLiteral("200"));
    EXPECT_EQ(a->Rotate, 18000);
    EXPECT_TRUE(a->TurnY);
    EXPECT_EQ(b->Rotate, 0);
    EXPECT_FALSE(b->TurnY);
    // PhotoWidth follows the photo: blue is 60 pixels wide and red 90.
    EXPECT_EQ(a->PhotoWidth, 60);
    EXPECT_EQ(b->PhotoWidth, 90);
    // Names, kinds, parents and the frame stay; the trimming went with the photo.
    EXPECT_EQ(a->objectName(), nameA);
    EXPECT_EQ(b->objectName(), nameB);
    EXPECT_EQ(a->CtlNo, 151);
    EXPECT_EQ(a->parentWidget(), inner[0]);
    EXPECT_EQ(b->parentWidget(), inner[1]);
    EXPECT_EQ(inner[0]->KomaImage.data(), a.data());
    EXPECT_EQ(f->pos(), framePos);
    EXPECT_DOUBLE_EQ(inner[0]->ImgLeft, -0.25);
    EXPECT_EQ(inner[0]->OldImgWidth, 150);
    EXPECT_EQ(inner[0]->OldWidth, 100);
    EXPECT_DOUBLE_EQ(inner[1]->ImgLeft, 0);
    EXPECT_EQ(inner[1]->OldWidth, 0);
    // The untrimmed cell is covered by its new (landscape) photo.
    EXPECT_GT(b->width(), b->height());
    EXPECT_GE(b->height(), inner[1]->height());
    // The linked labels show their own picture's new photo.
    EXPECT_EQ(labelA->caption(), QStringLiteral(" 800"));
    EXPECT_EQ(labelB->caption(), QStringLiteral(" 200"));
    // The partner is selected, the current picture is current again.
    EXPECT_EQ(designState().CurrentCtl.data(), a.data());
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_TRUE(b->GetFocusFlg);
    EXPECT_TRUE(designState().MultiSelectFlag);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(testenv::ui().beeps, 0);
}

TEST_F(PictureSwapTest, StandAlonePicturesTakeEachOthersSizeWhereTheyStand)
{
    auto* a = element<TImageWW>(base, 1, QRect(10, 10, 200, 200), "CT000000001");
    auto* b = element<TImageWW>(base, 1, QRect(300, 40, 200, 200), "CT000000002");
    ASSERT_EQ(ImageFileLoadToCtl(a, a, photo("wide.jpg", 160, 80), false), ImageLoaded);
    ASSERT_EQ(ImageFileLoadToCtl(b, b, photo("tall.jpg", 80, 160), false), ImageLoaded);
    const QRect ra = a->geometry(), rb = b->geometry();
    pick(a, b);
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);
    // Each picture keeps its top-left and takes the other's size, so a swap between a wide and a
    // tall box changes both boxes' shapes.
    EXPECT_EQ(a->geometry(), QRect(ra.topLeft(), rb.size()));
    EXPECT_EQ(b->geometry(), QRect(rb.topLeft(), ra.size()));
    // WidthMiri is the width in millimetres at 96 pixels per inch: 96 pixels give 25.4, 200 pixels
    // about 52.92.
    EXPECT_NEAR(a->WidthMiri, rb.width() * 25.4 / 96, 0.01);
    // Each shows its new photo at its new size.
    EXPECT_EQ(a->Picture.size(), rb.size());
}

TEST_F(PictureSwapTest, PhotoFramesFitThemselvesToTheirNewPhotos)
{
    TPhoto* p = PhotoCtlNew(base, 8, 8, handlers);
    TPhoto* q = PhotoCtlNew(base, 300, 8, handlers);
    ASSERT_EQ(LoadPhotoImage(p, {photo("land.jpg", 90, 60)}, 0), 1);
    ASSERT_EQ(LoadPhotoImage(q, {photo("port.jpg", 60, 90, QColor(0, 150, 0))}, 0), 1);
    // KomaRatio is height over width: 60/90 for the 90 × 60 photo, 90/60 = 1.5 for the 60 × 90
    // one.
    ASSERT_NEAR(p->KomaRatio, 60.0 / 90, 0.01);
    ASSERT_NEAR(q->KomaRatio, 1.5, 0.01);
    const QString fileP = photoPicture(p)->FileName, fileQ = photoPicture(q)->FileName;
    pick(p, q);
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);
    EXPECT_EQ(photoPicture(p)->FileName, fileQ);
    EXPECT_EQ(photoPicture(q)->FileName, fileP);
    EXPECT_NEAR(p->KomaRatio, 1.5, 0.01);
    EXPECT_NEAR(q->KomaRatio, 60.0 / 90, 0.01);
    // After the swap p holds the portrait photo, so p is taller than wide and q the reverse.
    EXPECT_GT(p->height(), p->width());
    EXPECT_GT(q->width(), q->height());
    EXPECT_EQ(designState().CurrentCtl.data(), p);
    EXPECT_TRUE(q->GetFocusFlg);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(PictureSwapTest, AutoAspectContactCellTakesTheShapeOfItsNewPhoto)
{
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    auto cells = contactCellsOf(s);
    ContactKomaFilmTypeSet(s, cells[1], 11);  // 4:3, a fixed film type
    ASSERT_EQ(LoadContactImages(s, {photo("square.jpg", 60, 60), photo("wide.jpg", 90, 60)}, 0, 0), 2);
    // The first cell keeps its default film type and shows the square photo, so its ratio is 1 and
    // it is square within a pixel.
    ASSERT_FLOAT_EQ(cells[0]->Aspect2, 1.0f);
    ASSERT_NEAR(cells[0]->width(), cells[0]->height(), 1);
    pick(contactPicture(s, 0), contactPicture(s, 1));
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);
    // The cell that follows its photo is now 3:2; the 4:3 cell keeps its film type and shape.
    EXPECT_EQ(cells[0]->Aspect, 99);
    EXPECT_NEAR(cells[0]->Aspect2, 1.5, 1e-3);  // the shape of the shown copy (4096 x 2730)
    // The tolerance of 1.5 pixels allows for rounding of both sides.
    EXPECT_NEAR(cells[0]->width(), 1.5 * cells[0]->height(), 1.5);
    EXPECT_EQ(cells[1]->Aspect, 11);
    EXPECT_NEAR(cells[1]->width(), 1.33 * cells[1]->height(), 1.5);
    // The sheet was laid out again to match the cells' new shapes, and the first cell no longer
    // reaches into the second.
    EXPECT_EQ(s->size(), sheetSizeFromCells(s));
    EXPECT_LT(cells[0]->geometry().right(), cells[1]->x());
}

TEST_F(PictureSwapTest, BetweenTwoSheetsTheFilmTypesTravelWithThePhotos)
{
    TContactWW* s1 = ContactCtlNew(base, 8, 8, handlers);
    TContactWW* s2 = ContactCtlNew(base, 8, 300, handlers);
    const auto c1 = contactCellsOf(s1), c2 = contactCellsOf(s2);
    ContactKomaFilmTypeSet(s1, c1[0], 11);
    ASSERT_EQ(LoadContactImages(s1, {photo("a.jpg", 80, 60), photo("b.jpg", 60, 60)}, 0, 0), 2);
    ASSERT_EQ(LoadContactImages(s2, {photo("c.jpg", 90, 60), photo("d.jpg", 120, 60)}, 0, 0), 2);
    // The second sheet's first cell shows the 90 × 60 photo, so its ratio is 1.5 before the swap.
    ASSERT_FLOAT_EQ(c2[0]->Aspect2, 1.5f);

    // A 4:3 cell and an Auto cell: each cell takes the other's film type with its photo.
    pick(contactPicture(s1, 0), contactPicture(s2, 0));
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);
    // The first sheet's cell takes the other cell's film type and the 3:2 shape of its photo.
    EXPECT_EQ(c1[0]->Aspect, 99);
    EXPECT_NEAR(c1[0]->Aspect2, 1.5, 1e-3);
    EXPECT_EQ(c2[0]->Aspect, 11);
    // The other cell takes the fixed film type, and its ratio becomes exactly that type's ratio,
    // compared as float.
    EXPECT_FLOAT_EQ(c2[0]->Aspect2, static_cast<float>(cgeo::filmTypeRatio(11)));

    // Two Auto cells: each takes the shape of the photo it holds now.
    pick(contactPicture(s1, 1), contactPicture(s2, 1));
    EXPECT_EQ(SwapImage(), SwapOutcome::Swapped);
    EXPECT_TRUE(contactPicture(s1, 1)->FileName.endsWith(QLatin1String("d.jpg")));
    // d.jpg, 120 × 60, gives a ratio of 2.0; b.jpg, 60 × 60, moved to the second sheet and gives
    // 1.0.
    EXPECT_NEAR(c1[1]->Aspect2, 2.0, 1e-3);
    EXPECT_NEAR(c2[1]->Aspect2, 1.0, 1e-3);
    EXPECT_NEAR(c1[1]->width(), 2 * c1[1]->height(), 1.5);
    // Both sheets are checked, since the swap changed a cell in each.
    EXPECT_EQ(s1->size(), sheetSizeFromCells(s1));
    EXPECT_EQ(s2->size(), sheetSizeFromCells(s2));
}

TEST_F(PictureSwapTest, PicturesOfDifferentKindsOrNoPartnerChangeNothing)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    ASSERT_EQ(LoadMlImageImages(f, {photo("a.jpg", 90, 60)}, 0, 0), 1);
    TPhoto* p = PhotoCtlNew(base, 20, 400, handlers);
    ASSERT_EQ(LoadPhotoImage(p, {photo("b.jpg", 60, 90)}, 0), 1);
    TImageWW* cellPicture = cellsOf(f, 131).at(0)->KomaImage;
    TImageWW* framePicture = photoPicture(p);
    const QString fileA = cellPicture->FileName, fileB = framePicture->FileName;
    // pick cleared DocModified, so it still being false shows that the refused swap changed
    // nothing.
    auto unchanged = [&] {
        EXPECT_EQ(cellPicture->FileName, fileA);
        EXPECT_EQ(framePicture->FileName, fileB);
        EXPECT_FALSE(designState().DocModified);
    };

    pick(cellPicture, framePicture);
    // A cell picture and a photo frame's picture are of different kinds; the swap is refused with
    // one beep.
    EXPECT_EQ(SwapImage(), SwapOutcome::KindsDiffer);
    EXPECT_EQ(testenv::ui().beeps, 1);
    unchanged();

    pick(cellPicture, nullptr);
    EXPECT_EQ(SwapImage(), SwapOutcome::NoPartner);
    // A missing partner is refused without a beep, and pick reset the count, so zero here is this
    // call's own result.
    EXPECT_EQ(testenv::ui().beeps, 0);
    unchanged();

    // A photo frame with a picture selected beside it has no partner frame.
    pick(p, cellPicture);
    EXPECT_EQ(SwapImage(), SwapOutcome::NoPartner);
    unchanged();

    // With a multi-image frame current the swap is refused as NotAPicture, although a picture is
    // selected beside it.
    pick(f, cellPicture);
    EXPECT_EQ(SwapImage(), SwapOutcome::NotAPicture);
    unchanged();
}

// ---------------------------------------------------------------- clearing

TEST_F(PictureSwapTest, ClearingASelectedFrameEmptiesAllItsCellsAndNothingElse)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    ASSERT_EQ(LoadMlImageImages(f, {photo("a.jpg", 90, 60), photo("b.jpg", 90, 60), photo("c.jpg", 60, 90)}, 0, 0), 3);
    TPhoto* other = PhotoCtlNew(base, 20, 400, handlers);
    ASSERT_EQ(LoadPhotoImage(other, {photo("d.jpg", 60, 90)}, 0), 1);
    pick(f, nullptr);
    // With the frame itself current the scope is the whole selection, and each of its cells is
    // emptied.
    EXPECT_EQ(PicturesClear(96), PictureClearScope::Selection);
    for (TMlKomaBaseWW* cell : cellsOf(f, 131)) {
        ASSERT_TRUE(cell->KomaImage);
        EXPECT_EQ(cell->KomaImage->hImage, 0u);
        EXPECT_TRUE(cell->KomaImage->FileName.isEmpty());
        // An emptied picture fills its cell less one pixel on each side: a 100 × 80 cell gives
        // QRect(1, 1, 98, 80 - 2).
        EXPECT_EQ(cell->KomaImage->geometry(), QRect(1, 1, cell->width() - 2, cell->height() - 2));
    }
    // The unselected photo frame keeps its photo.
    EXPECT_NE(photoPicture(other)->hImage, 0u);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(f->GetFocusFlg);

    // A selected photo frame beside a selected picture: both go empty.
    auto* loose = element<TImageWW>(base, 1, QRect(400, 20, 100, 100), "CT000000900");
    ASSERT_EQ(ImageFileLoadToCtl(loose, loose, photo("e.jpg", 90, 60), false), ImageLoaded);
    // The loose picture is current and the photo frame selected, so both are in the selection
    // scope.
    pick(loose, other);
    EXPECT_EQ(PicturesClear(96), PictureClearScope::Selection);
    EXPECT_EQ(loose->hImage, 0u);
    EXPECT_EQ(photoPicture(other)->hImage, 0u);
}

TEST_F(PictureSwapTest, ClearingACellPictureClearsOnlyTheSelectedPicturesOfItsFrame)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    TMlImageWW* g = MlImageCtlNew(base, 20, 300, handlers);
    ASSERT_EQ(LoadMlImageImages(f, {photo("a.jpg", 90, 60), photo("b.jpg", 90, 60), photo("c.jpg", 60, 90)}, 0, 0), 3);
    ASSERT_EQ(LoadMlImageImages(g, {photo("d.jpg", 90, 60)}, 0, 0), 1);
    const auto pics = cellsOf(f, 131);
    TImageWW* elsewhere = cellsOf(g, 131).at(0)->KomaImage;
    pick(pics[0]->KomaImage, pics[2]->KomaImage);
    // A picture in another frame is selected as well, but the InFrame scope limits the clear to
    // selected pictures of the current picture's frame, so it keeps its photo.
    CtlSelect(elsewhere);
    EXPECT_EQ(PicturesClear(96), PictureClearScope::InFrame);
    EXPECT_EQ(pics[0]->KomaImage->hImage, 0u);
    // The unselected middle cell of the same frame keeps its photo.
    EXPECT_NE(pics[1]->KomaImage->hImage, 0u);
    EXPECT_EQ(pics[2]->KomaImage->hImage, 0u);
    EXPECT_NE(elsewhere->hImage, 0u);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(PictureSwapTest, ClearingContactPhotosLaysTheSheetOutAgain)
{
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    ASSERT_EQ(LoadContactImages(s, {photo("square.jpg", 60, 60), photo("wide.jpg", 90, 60)}, 0, 0), 2);
    auto cells = contactCellsOf(s);
    ASSERT_NEAR(cells[0]->width(), cells[0]->height(), 1);
    const int sheetWidth = s->width();
    // A single contact picture current gives the InSheet scope: only the sheet's selected pictures
    // are cleared and the sheet is laid out again.
    pick(contactPicture(s, 0), nullptr);
    EXPECT_EQ(PicturesClear(96), PictureClearScope::InSheet);
    EXPECT_EQ(contactPicture(s, 0)->hImage, 0u);
    // The unselected second picture keeps its photo.
    EXPECT_NE(contactPicture(s, 1)->hImage, 0u);
    // The emptied Auto cell is a 3:2 frame again, and the sheet grew with it.
    EXPECT_FLOAT_EQ(cells[0]->Aspect2, 1.5f);
    EXPECT_NEAR(cells[0]->width(), 1.5 * cells[0]->height(), 1.5);
    EXPECT_GT(s->width(), sheetWidth);
    EXPECT_EQ(s->size(), sheetSizeFromCells(s));

    // A selected sheet beside a current picture is laid out as well.
    ASSERT_EQ(LoadContactImages(s, {photo("square2.jpg", 60, 60)}, 0, 0), 1);
    auto* loose = element<TImageWW>(base, 1, QRect(400, 200, 100, 100), "CT000000901");
    pick(loose, s);
    // A loose picture current with the sheet selected clears the sheet as part of the selection,
    // and the sheet is still laid out again.
    EXPECT_EQ(PicturesClear(96), PictureClearScope::Selection);
    EXPECT_EQ(contactPicture(s, 0)->hImage, 0u);
    EXPECT_EQ(contactPicture(s, 1)->hImage, 0u);
    EXPECT_FLOAT_EQ(cells[0]->Aspect2, 1.5f);
    EXPECT_EQ(s->size(), sheetSizeFromCells(s));
}

TEST_F(PictureSwapTest, ClearingWithoutAPictureHolderCurrentDoesNothing)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    ASSERT_EQ(LoadMlImageImages(f, {photo("a.jpg", 90, 60)}, 0, 0), 1);
    // A current element that holds no photo and is not a picture gives the None scope, even with a
    // loaded frame selected beside it.
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(400, 400, 50, 50), "CT000000902");
    pick(panel, f);
    EXPECT_EQ(PicturesClear(96), PictureClearScope::None);
    EXPECT_NE(cellsOf(f, 131).at(0)->KomaImage->hImage, 0u);
    pick(cellsOf(f, 131).at(0), nullptr);  // a cell base (131) holds no photo of its own
    EXPECT_EQ(PicturesClear(96), PictureClearScope::None);
    EXPECT_NE(cellsOf(f, 131).at(0)->KomaImage->hImage, 0u);
    // Neither call cleared anything, so DocModified stays as pick left it.
    EXPECT_FALSE(designState().DocModified);
}
