/*
 * Drives the three container elements of the design area, the multi-image frame, the contact sheet
 * and the photo frame, through the shared DesignAreaTest fixture. Most tests write settings,
 * create an element on base with handlers, select elements with CtlSelect, run one operation and
 * compare geometry with the cgeo helpers at the same dpi. The tests cover merging and splitting
 * cells, setters that act only on the selection, numbering sheets, drawing at screen and print
 * resolution, filling cells with photos, resizing by handles, rendering the page and keeping
 * millimetre sizes at every zoom. ContainerPhotosTest adds a temporary folder of generated JPEGs
 * and skips itself when the imaging module is not built. ContainerZoomTest is run once for each
 * zoom value.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "common/settings.h"
#include "layout/designarea_fixture.h"
#include "layout/document/layoutkinds.h"
#include "layout/containers/containerops.h"
#include "layout/editing/moveresize.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "platform/vclmath.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// SetUp writes the settings that new elements read: 2×2 frames with Kousi and KomaWaku on and no
// title or captions, and three cells per contact sheet. Tests change these settings before
// creating an element when they need another shape.
class ContainersTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        testenv::ui().reset();
        WriteMlImageKomaH(2);
        WriteMlImageKomaV(2);
        WriteMlImageKousi(true);
        WriteMlImageKomaWaku(true);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
        WriteContactKomaCount(3);
    }

    // The counts are written before MlImageCtlNew because a new frame takes its grid from the
    // settings, and they stay written for later frames in the same test. For example frame(3, 2)
    // gives six cells.
    TMlImageWW* frame(int h = 2, int v = 2)
    {
        WriteMlImageKomaH(h);
        WriteMlImageKomaV(v);
        return MlImageCtlNew(base, 20, 20, handlers);
    }

    // Sorting by KomaNo makes the list index equal the cell number whatever order findChildren
    // returns.
    QList<TMlKomaBaseWW*> cells(QWidget* f, int kind)
    {
        QList<TMlKomaBaseWW*> out;
        for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind)
                out << b;
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->KomaNo < b->KomaNo; });
        return out;
    }

    // Clears the selection and then selects the kind-130 children with the given numbers, which
    // the tests use as the grid's cells.
    void selectCells(TMlImageWW* f, std::initializer_list<int> numbers)
    {
        CtlsDeselectAll(base);
        for (int n : numbers)
            CtlSelect(cells(f, 130).at(n));
    }

    ElementHandlers handlers;
};

// Tests that load photos need the imaging module.
class ContainerPhotosTest : public ContainersTest {
protected:
    // GTEST_SKIP in SetUp skips the test body, so the asserts after it run only when the imaging
    // module is built.
    void SetUp() override
    {
        ContainersTest::SetUp();
        if (!testenv::useImagingModule())
            GTEST_SKIP() << "the imaging module is not built: " << testenv::imagingModulePath().toStdString();
        ASSERT_TRUE(testenv::loadImagingModule());
        ASSERT_TRUE(dir.isValid());
    }

    // Writes a solid-colour JPEG of the given size at quality 90 and returns its path; an EXPECT
    // is used because the helper returns a value.
    QString photo(const QString& name, int w, int h, QColor colour = QColor(200, 0, 0))
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "JPG", 90));
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

// ---------------------------------------------------------------- multi-image frame

TEST_F(ContainersTest, NewFrameHasItsCellsInFillOrderAndTheSizeOfItsMillimetres)
{
    // Three columns by two rows give six cells, with cell i at row i/3 and column i%3; for example
    // cell 4 sits at row 1, column 1. Each cell's picture points back to the frame through
    // MlImageOya.
    TMlImageWW* f = frame(3, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->CtlNo, 100);
    EXPECT_EQ(f->size(), cgeo::mlImageSize(f->params(), 96));
    EXPECT_EQ(designState().CurrentCtl.data(), f);
    const auto outer = cells(f, 130);
    ASSERT_EQ(outer.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outer[i]->KomaNo, i);
        EXPECT_EQ(outer[i]->Gyou, i / 3);
        EXPECT_EQ(outer[i]->Retu, i % 3);
        EXPECT_EQ(outer[i]->geometry(), cgeo::mlImageOuterRect(f->params(), 96, i / 3, i % 3));
        ASSERT_TRUE(outer[i]->KomaImage);
        EXPECT_EQ(outer[i]->KomaImage->CtlNo, 151);
        EXPECT_EQ(outer[i]->KomaImage->MlImageOya.data(), f);
    }
    EXPECT_EQ(cells(f, 131).size(), 6);
}

TEST_F(ContainersTest, FewerColumnsRemoveTheLastCellsAndDissolveMerges)
{
    // The frame starts at 3×2 with cells 0 and 1 merged. With two columns six cells become four,
    // the merge is dissolved (RenNo 0, none hidden) and the numbering reflows, so cell 3 moves
    // from row 1, column 0 to row 1, column 1.
    TMlImageWW* f = frame(3, 2);
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    CtlsDeselectAll(base);
    CtlSelect(f);
    MlImageCountSet(base, 2, 0);
    const auto outer = cells(f, 130);
    ASSERT_EQ(outer.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outer[i]->KomaNo, i);
        EXPECT_EQ(outer[i]->RenNo, 0);
        EXPECT_FALSE(outer[i]->isHidden());
        EXPECT_EQ(outer[i]->Gyou, i / 2);
        EXPECT_EQ(outer[i]->Retu, i % 2);
    }
    EXPECT_EQ(f->size(), cgeo::mlImageSize(f->params(), 96));
}

TEST_F(ContainersTest, MergingTwoByTwoSpansTheGroupAndSplittingRestoresIt)
{
    TMlImageWW* f = frame(3, 3);
    // The pixel sizes are taken once at 96 dpi; every geometry below is compared in pixels at that
    // dpi.
    const cgeo::MlImagePx x = cgeo::mlImagePixels(f->params(), 96);
    // Whichever cell the selection met first, the merge takes the selected cells.
    struct Case {
        const char* name;
        int leftTopHint;  // -1: none
    } cases[] = {{"no hint", -1}, {"bottom-right first", 4}, {"top-left", 0}};
    // Each case ends with a split that puts the full 3×3 grid back, so every case merges from the
    // same starting state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectCells(f, {0, 1, 3, 4});
        f->LeftTopCtl = c.leftTopHint < 0 ? nullptr : cells(f, 130).at(c.leftTopHint);
        ASSERT_TRUE(KomaRenketu(f, 1, 96));
        const auto outer = cells(f, 130);
        EXPECT_EQ(outer[0]->width(), 2 * x.CW + x.L);
        EXPECT_EQ(outer[0]->height(), 2 * x.CH + x.L);
        EXPECT_EQ(outer[0]->HCount, 2);
        EXPECT_EQ(outer[0]->VCount, 2);
        EXPECT_TRUE(outer[0]->LTControl);
        // In a 3×3 grid the 2×2 group of cells 0, 1, 3 and 4 is held by cell 0; the other three
        // are hidden and cells 2 and 5 to 8 stay shown.
        for (int hidden : {1, 3, 4})
            EXPECT_TRUE(outer[hidden]->isHidden()) << hidden;
        for (int shown : {2, 5, 6, 7, 8})
            EXPECT_FALSE(outer[shown]->isHidden()) << shown;
        EXPECT_TRUE(HasSelectedMlImageMerge(f) || !outer[0]->GetFocusFlg);
        // Split: every cell back at its grid place.
        CtlsDeselectAll(base);
        CtlSelect(outer[0]);
        // The split acts on the selected group, so cell 0 alone is selected first.
        KomaKaijyo(f, 96);
        for (int i = 0; i < 9; ++i) {
            EXPECT_FALSE(outer[i]->isHidden()) << i;
            EXPECT_EQ(outer[i]->geometry(), cgeo::mlImageOuterRect(f->params(), 96, i / 3, i % 3)) << i;
            EXPECT_EQ(outer[i]->RenNo, 0) << i;
        }
    }
}

TEST_F(ContainersTest, MergingOneCellChangesNothing)
{
    // A single selected cell makes KomaRenketu return false and leaves both the geometry and
    // RenCnt untouched.
    TMlImageWW* f = frame(2, 2);
    selectCells(f, {3});
    const QRect before = cells(f, 130).at(3)->geometry();
    EXPECT_FALSE(KomaRenketu(f, 1, 96));
    EXPECT_EQ(cells(f, 130).at(3)->geometry(), before);
    EXPECT_EQ(f->RenCnt, 0);
}

TEST_F(ContainersTest, MergingOverAnExistingGroupTakesItInAndSplittingRestoresAll)
{
    TMlImageWW* f = frame(3, 1);
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    // Select the group and the third cell.
    selectCells(f, {0, 2});
    // The selection holds the existing group through cell 0 plus cell 2. The group is absorbed, so
    // cell 0 spans all three columns and cells 1 and 2 both carry RenNo 2.
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    const auto outer = cells(f, 130);
    EXPECT_EQ(outer[0]->HCount, 3);
    EXPECT_EQ(outer[1]->RenNo, 2);
    EXPECT_EQ(outer[2]->RenNo, 2);
    CtlsDeselectAll(base);
    CtlSelect(outer[0]);
    KomaKaijyo(f, 96);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(outer[i]->isHidden()) << i;
}

TEST_F(ContainersTest, LatticeKeepingMergeMakesPiecesOnlyWithTheLatticeOn)
{
    // With KousiFlg off, KomaRenketu2 refuses and makes no kind-141 pieces.
    TMlImageWW* f = frame(3, 1);
    f->KousiFlg = false;
    selectCells(f, {0, 1, 2});
    EXPECT_FALSE(KomaRenketu2(f, 96));
    EXPECT_TRUE(cells(f, 141).isEmpty());
    f->KousiFlg = true;
    selectCells(f, {0, 1, 2});
    ASSERT_TRUE(KomaRenketu2(f, 96));
    // Three cells in one row leave two gaps, hence two kind-141 pieces and no kind-142 piece. Each
    // piece records the group number RenCnt and cell 0 as its LeftTopKoma, and each has CanMoveFlg
    // cleared.
    const auto vertical = cells(f, 141);
    EXPECT_EQ(vertical.size(), 2);
    EXPECT_TRUE(cells(f, 142).isEmpty());
    for (TMlKomaBaseWW* v : vertical) {
        EXPECT_EQ(v->RenNo2, f->RenCnt);
        EXPECT_EQ(v->LeftTopKoma.data(), cells(f, 130).at(0));
        EXPECT_FALSE(v->CanMoveFlg);
    }
    EXPECT_TRUE(HasMlImageMerge(f));
    // The pieces follow a relayout and go with the split.
    LayoutMlImage(f, 96, false);
    EXPECT_EQ(vertical[0]->geometry(), cgeo::mlImageLatticeV(f->params(), 96, 0, 0, 1));
    CtlsDeselectAll(base);
    CtlSelect(cells(f, 130).at(0));
    KomaKaijyo(f, 96);
    EXPECT_TRUE(cells(f, 141).isEmpty());
    EXPECT_FALSE(HasMlImageMerge(f));
}

TEST_F(ContainersTest, MergeRectangleGrowsToHoldWholeGroups)
{
    TMlImageWW* f = frame(3, 3);
    selectCells(f, {4, 5, 7, 8});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    // A rectangle over cell 8 only (merged away) grows to the group's top-left cell.
    QRect r = cgeo::mlImageOuterRect(f->params(), 96, 2, 2);
    // minCol and minRow go in as cell 8's column and row and come back changed. The group of cells
    // 4, 5, 7 and 8 begins at row 1, column 1, so both drop from 2 to 1.
    int minCol = 2, minRow = 2;
    CalcMlImageMergeRect(f, r, 130, minCol, minRow);
    EXPECT_EQ(r.topLeft(), cells(f, 130).at(4)->geometry().topLeft());
    EXPECT_EQ(minCol, 1);
    EXPECT_EQ(minRow, 1);
}

TEST_F(ContainersTest, CaptionsFollowMergesAndTheFrameSize)
{
    // With captions on before creation, a 2×2 frame gets four kind-120 captions. After merging
    // cells 0 and 1, caption 1 is hidden and caption 0 is as wide as the merged cell.
    WriteMlImageCaption(true);
    TMlImageWW* f = frame(2, 2);
    ASSERT_TRUE(f->CaptionFlg);
    EXPECT_EQ(cells(f, 120).size(), 4);
    EXPECT_EQ(f->size(), cgeo::mlImageSize(f->params(), 96));
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    const auto caps = cells(f, 120);
    EXPECT_FALSE(caps[0]->isHidden());
    EXPECT_TRUE(caps[1]->isHidden());
    EXPECT_EQ(caps[0]->width(), cells(f, 130).at(0)->width());
    // Turning captions off frees them; on again makes one per cell with the merge state.
    CtlsDeselectAll(base);
    CtlSelect(f);
    // Turning captions off deletes them; turning them on rebuilds four and hides again the caption
    // of the merged-away cell.
    MlImageCaptionFlgSet(base, false);
    EXPECT_TRUE(cells(f, 120).isEmpty());
    MlImageCaptionFlgSet(base, true);
    EXPECT_EQ(cells(f, 120).size(), 4);
    EXPECT_TRUE(cells(f, 120).at(1)->isHidden());
}

TEST_F(ContainersTest, SettersApplyToSelectedFramesOnly)
{
    // Only frame a is selected. The height setter stores 50 for 50.004, the width stays 60, so the
    // ratio becomes 50/60 ≈ 0.833, while frame b keeps its height of 40.
    TMlImageWW* a = frame(2, 2);
    TMlImageWW* b = frame(2, 2);
    CtlsDeselectAll(base);
    CtlSelect(a);
    MlImageSizeMiriSet(base, 0, 50.004);
    EXPECT_DOUBLE_EQ(a->ImageWidthMiri, 60);
    EXPECT_DOUBLE_EQ(a->ImageHeightMiri, 50);
    EXPECT_DOUBLE_EQ(b->ImageHeightMiri, 40);
    EXPECT_DOUBLE_EQ(a->ImageRatio, 50.0 / 60.0);
    EXPECT_EQ(a->size(), cgeo::mlImageSize(a->params(), 96));
    // A colour for captions leaves a frame without captions alone.
    MlImageCaptionColorSet(base, TColor(0x00FF00));
    EXPECT_EQ(a->CaptionColor.value, 0xFFFFFFu);
    // The cell colour reaches every kind-131 child of the selected frame.
    MlImageKomaColorSet(base, TColor(0x0000FF));
    for (TMlKomaBaseWW* in : cells(a, 131))
        EXPECT_EQ(in->Color.value, 0x0000FFu);
    MlImageKousiFlgSet(base, false);
    EXPECT_FALSE(a->TitleWakuFlg);
}

TEST_F(ContainersTest, ARatioOfZeroDividesNothing)
{
    // With a ratio of 0 and CellRatioLock on, resizing to 900 must still give finite millimetres
    // and sizes above zero.
    TMlImageWW* f = frame(2, 2);
    f->ImageRatio = 0;
    designState().CellRatioLock = true;
    const QSize s = CalcMlImageResize(f, 900, false, 96);
    EXPECT_TRUE(std::isfinite(f->ImageWidthMiri));
    EXPECT_TRUE(std::isfinite(f->ImageHeightMiri));
    EXPECT_GT(s.width(), 0);
    EXPECT_GT(GetMlImageMinSize(f, 96).width(), 0);
    designState().CellRatioLock = false;
}

TEST_F(ContainersTest, ZoomRelayoutPlacesEveryPartFromItsMillimetres)
{
    // A zoom of 50 lays the frame out at 96 × 50 / 100 = 48 dpi, so every comparison uses 48.
    TMlImageWW* f = frame(2, 2);
    designState().DesignZoom = 50;
    ControlsZoomRelayout(base);
    EXPECT_EQ(f->size(), cgeo::mlImageSize(f->params(), 48));
    EXPECT_EQ(cells(f, 130).at(3)->geometry(), cgeo::mlImageOuterRect(f->params(), 48, 1, 1));
    designState().DesignZoom = 100;
}

// ---------------------------------------------------------------- contact sheet

TEST_F(ContainersTest, NewSheetHasItsCellsAndFollowsTheLastNumberOfThePage)
{
    // The fixture's count gives three cells, numbered from 1. A second sheet starts its numbers at
    // a's EndKomaNo + 1, and its cells are type 99 with Aspect2 1.5 and a kind-251 picture.
    TContactWW* a = ContactCtlNew(base, 8, 8, handlers);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->KomaCnt, 3);
    EXPECT_EQ(contactCellsOf(a).size(), 3u);
    EXPECT_EQ(a->StartKomaNo, 1);
    EXPECT_GT(a->EndKomaNo, 1);
    TContactWW* b = ContactCtlNew(base, 8, 300, handlers);
    EXPECT_EQ(b->StartKomaNo, a->EndKomaNo + 1);
    for (TMlKomaBaseWW* c : contactCellsOf(b)) {
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Aspect, 99);
        EXPECT_FLOAT_EQ(c->Aspect2, 1.5f);
        ASSERT_TRUE(c->KomaImage);
        EXPECT_EQ(c->KomaImage->CtlNo, 251);
    }
}

TEST_F(ContainersTest, MoreFramesAreType99InTheSheetsCellColour)
{
    // KomaColor is set before the sheet grows from three to five cells, so the new cells 3 and 4
    // take it as their KomaBackColor.
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    s->KomaColor = TColor(0x123456);
    const int w = s->width();
    CtlsDeselectAll(base);
    CtlSelect(s);
    ContactKomaCntSet(base, 5);
    const auto cells = contactCellsOf(s);
    ASSERT_EQ(cells.size(), 5u);
    for (int i : {3, 4}) {
        ASSERT_TRUE(cells[i]);
        EXPECT_EQ(cells[i]->Aspect, 99);
        EXPECT_EQ(cells[i]->KomaBackColor.value, 0x123456u);
    }
    EXPECT_GT(s->width(), w);
    // Fewer frames free the last ones.
    ContactKomaCntSet(base, 2);
    EXPECT_EQ(s->findChildren<TMlKomaBaseWW*>().size(), 2);
}

TEST_F(ContainersTest, PaintingASheetChangesNoNumbers)
{
    // Odd values are set before render() so that any recomputation during painting would show as a
    // change.
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    s->StartParfolationNo = 0;
    s->EndKomaNo = 77;
    s->EndParfolationCnt = 5;
    QImage img(s->size(), QImage::Format_RGB32);
    s->render(&img);
    EXPECT_EQ(s->StartParfolationNo, 0);
    EXPECT_EQ(s->EndKomaNo, 77);
    EXPECT_EQ(s->EndParfolationCnt, 5);
}

TEST_F(ContainersTest, SheetsAreNumberedByTheirTopAsANumberThenByName)
{
    // Tops of -100 and -20 (above the paper): as text "-020" would sort before "-100".
    TContactWW* lower = ContactCtlNew(base, 8, 8, handlers);
    // ContactListBuild(0) puts upper (top -100) before lower (top -20), then orders the two sheets
    // at top 400 by object name, 901 before 902, although 902 was created first.
    TContactWW* upper = ContactCtlNew(base, 8, 8, handlers);
    lower->move(8, -20);
    upper->move(8, -100);
    TContactWW* sameTopB = ContactCtlNew(base, 300, 400, handlers);
    TContactWW* sameTopA = ContactCtlNew(base, 8, 400, handlers);
    sameTopB->setObjectName(QStringLiteral("CT000000902"));
    sameTopA->setObjectName(QStringLiteral("CT000000901"));
    const QList<TContactWW*> order = ContactListBuild(0);
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order[0], upper);
    EXPECT_EQ(order[1], lower);
    EXPECT_EQ(order[2], sameTopA);
    EXPECT_EQ(order[3], sameTopB);
    // The first sheet in that order starts at 10, and the next continues from upper's EndKomaNo +
    // 1. The perforation numbers follow: 4 for upper, and for lower 8 minus upper's
    // EndParfolationCnt.
    ContactNumbersRenumber(10, 0);
    EXPECT_EQ(upper->StartKomaNo, 10);
    EXPECT_EQ(lower->StartKomaNo, upper->EndKomaNo + 1);
    EXPECT_EQ(upper->StartParfolationNo, 4);
    EXPECT_EQ(lower->StartParfolationNo, 8 - upper->EndParfolationCnt);
}

TEST_F(ContainersTest, FilmTypesAndResizeBounds)
{
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    // Every cell gets type 12; each cell must be where contactGeometry puts it at 96 dpi and about
    // square, within one pixel.
    ContactFilmTypeAllSet(s, 12);
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), 96, s->HeightMiri);
    for (TMlKomaBaseWW* c : contactCellsOf(s)) {
        EXPECT_EQ(c->Aspect, 12);
        EXPECT_EQ(c->geometry(), cgeo::contactCellRect(g, c->KomaNo));
        EXPECT_NEAR(c->width(), c->height(), 1);
    }
    // OldRect is set to the current geometry first. The bounds for handle 1 then come out at the
    // minimum size and keep the left edge.
    s->OldRect = TRectI::of(s->geometry());
    const QSize mn = GetContactMinSize(s, 96);
    const QRect r = CalcContactResizeBounds(s, 1, false, 96);
    EXPECT_EQ(r.size(), mn);
    EXPECT_EQ(r.left(), s->x());
}

TEST_F(ContainersTest, ContactCellsCountedByFilmType)
{
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    const auto cellsOf = contactCellsOf(s);
    ASSERT_EQ(cellsOf.size(), 3u);
    // With the types 12, 99 and 16, the standard counts show one entry each at indexes 2 and 6 and
    // the own count is 1. The result is the same at 96 and 600 dpi.
    ContactKomaFilmTypeSet(s, cellsOf[0], 12);
    ContactKomaFilmTypeSet(s, cellsOf[1], 99);
    ContactKomaFilmTypeSet(s, cellsOf[2], 16);
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        const ContactFilmTypeCounts n = CountContactFilmTypes(s, dpi);
        EXPECT_EQ(n.standard, (std::array<int, 7>{0, 0, 1, 0, 0, 0, 1}));
        EXPECT_EQ(n.own, 1);
        // A type-99 cell without a picture has the ratio 1.5 of the image height.
        EXPECT_EQ(n.ownWidth, vcl::roundInt(vcl::roundInt(dpi * s->HeightMiri / 25.4 * 0.7) * 1.5));
    }
}

TEST_F(ContainersTest, ContactHandleColourGoesToTheSelectedCellsOrPictures)
{
    // The selection holds cells 0 and 2 and, for cell 1, only its picture; the brush lambda reads
    // each move handle's fill colour.
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    const auto cellsOf = contactCellsOf(s);
    ASSERT_EQ(cellsOf.size(), 3u);
    for (TMlKomaBaseWW* c : cellsOf)
        ASSERT_TRUE(c->KomaImage);
    CtlSelect(cellsOf[0]);
    CtlSelect(cellsOf[2]);
    CtlSelect(cellsOf[1]->KomaImage);
    auto brush = [](QObject* e) { return designProps(e)->moveHandle()->style().brushColor.value; };
    const std::uint32_t cell1 = brush(cellsOf[1]), picture0 = brush(cellsOf[0]->KomaImage);
    ContactKomaHandleColorSet(s, 210, 1);  // below 2: nothing
    EXPECT_NE(brush(cellsOf[0]), tc::Yellow.value);
    // With 210 and 3, cells 0 and 2 turn yellow and cell 1 keeps its colour. With 251 and 2, only
    // the selected picture of cell 1 turns white and cell 0's picture keeps its colour.
    ContactKomaHandleColorSet(s, 210, 3);
    EXPECT_EQ(brush(cellsOf[0]), tc::Yellow.value);
    EXPECT_EQ(brush(cellsOf[2]), tc::Yellow.value);
    EXPECT_EQ(brush(cellsOf[1]), cell1);
    ContactKomaHandleColorSet(s, 251, 2);
    EXPECT_EQ(brush(cellsOf[1]->KomaImage), tc::White.value);
    EXPECT_EQ(brush(cellsOf[0]->KomaImage), picture0);
}

// ---------------------------------------------------------------- photo frame

TEST_F(ContainersTest, PhotoFrameWithBorderAndCaption)
{
    // A border of 5 and no caption give 492×340. A caption with 10 mm added makes it 340 + 38 + 19
    // = 397 high at the same width.
    WritePhotoFuchi(true);
    WritePhotoFuchiWidth(5);
    WritePhotoCaption(false);
    TPhoto* p = PhotoCtlNew(base, 8, 8, handlers);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size(), QSize(492, 340));
    EXPECT_TRUE(p->CaptionFuchiFlg);
    CtlsDeselectAll(base);
    CtlSelect(p);
    PhotoCaptionFlgSet(base, true);
    PhotoCaptionMiriSet(base, 10);
    EXPECT_EQ(p->size(), QSize(492, 340 + 38 + 19));
    // Turning the border off also frees the caption from it: the band reaches the outer edge.
    PhotoFuchiFlgSet(base, false);
    EXPECT_FALSE(p->CaptionFuchiFlg);
    TMlKomaBaseWW* cap = nullptr;
    for (TMlKomaBaseWW* b : p->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == 320)
            cap = b;
    ASSERT_TRUE(cap);
    // Without the border the caption band starts at the frame's origin and spans the full width at
    // 38 pixels high.
    EXPECT_EQ(cap->geometry(), QRect(0, 0, p->width(), 38));
    PhotoCaptionFlgSet(base, false);
    // The caption colour is still stored while captions are off. The final 454×302 is 38 less than
    // 492×340 in each direction.
    PhotoCaptionColorSet(base, TColor(0x00FF00));
    EXPECT_EQ(p->CaptionColor.value, 0x00FF00u);
    EXPECT_EQ(p->size(), QSize(454, 302));
}

TEST_F(ContainersTest, PictureWithoutPhotoIsNotTurned)
{
    // A picture with no photo loaded makes ImageCtlRotate return 1 and keeps both Rotate and the
    // geometry.
    auto* img = element<TImageWW>(base, 1, QRect(10, 10, 100, 50));
    img->Rotate = 9000;
    EXPECT_EQ(ImageCtlRotate(img, 9000, false, false), 1);
    EXPECT_EQ(img->Rotate, 9000);
    EXPECT_EQ(img->geometry(), QRect(10, 10, 100, 50));
}

TEST_F(ContainersTest, ShadowLiesBehindTheElementAndGoesWithIt)
{
    // Only the panel with GetFocusFlg set is collected, by its object name.
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(10, 20, 200, 100), "CT000000001");
    panel->GetFocusFlg = true;
    QStringList list;
    ShadowCandidatesCollect(base, &list);
    EXPECT_EQ(list, QStringList{QStringLiteral("CT000000001")});
    ASSERT_TRUE(ShadowAdd(list));
    ASSERT_TRUE(panel->ShadowCtl);
    EXPECT_TRUE(panel->Shadow);
    // The shadow lies 5 right and 5 down of the panel at (10, 20) and is 6 wider and 5 taller:
    // 200×100 becomes 206×105.
    EXPECT_EQ(panel->ShadowCtl->geometry(), QRect(15, 25, 206, 105));
    // Grey and half transparent in its middle, clear at its corner.
    const QImage shadow = ShadowImage(QSize(206, 105));
    // Pixel (103, 52) is the middle of 206×105; red equal to green marks it as grey.
    EXPECT_NEAR(qAlpha(shadow.pixel(103, 52)), 115, 1);
    EXPECT_EQ(qRed(shadow.pixel(103, 52)), qGreen(shadow.pixel(103, 52)));
    EXPECT_LT(qAlpha(shadow.pixel(0, 0)), 20);
    // A second collection skips the element that has a shadow; clearing frees it.
    list.clear();
    ShadowCandidatesCollect(base, &list);
    EXPECT_TRUE(list.isEmpty());
    ShadowClearSelected(base);
    EXPECT_FALSE(panel->ShadowCtl);
    EXPECT_FALSE(panel->Shadow);
}

// ---------------------------------------------------------------- drawing

TEST_F(ContainersTest, ContactSheetDrawsFilmPerforationsAndCellsAtScreenAndPrintResolution)
{
    // Film base and frame are black, and the cells take the sheet's colour, checked as red below.
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    s->BaseColor = TColor(0x000000);
    s->WakuColor = TColor(0x000000);
    s->KomaColor = TColor(0x0000FF);  // red cells
    for (TMlKomaBaseWW* c : contactCellsOf(s))
        c->KomaBackColor = c->Color = s->KomaColor;
    s->InjiMode = 0;
    for (int dpi : {96, 360}) {
        SCOPED_TRACE(dpi);
        const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri);
        const QSize size = cgeo::contactSheetSize(g);
        // A 10-pixel green border round the sheet catches any drawing outside it.
        QImage img(size + QSize(20, 20), QImage::Format_RGB32);
        img.fill(Qt::green);
        QPainter p(&img);
        const QPoint o(10, 10);
        DrawContactFilm(s, p, QRect(o, size), dpi, false);
        DrawContactCells(s, p, o, dpi);
        p.end();
        const cgeo::Perforations pf = cgeo::contactPerforations(g, size.width());
        // Film base in the margin, a white hole in each perforation row, the cell's colour inside it.
        EXPECT_EQ(img.pixelColor(o.x() + 2, o.y() + 2), QColor(Qt::black));
        // The sample x is the middle of the second perforation, and the two y values are the
        // middles of the upper and lower perforation rows.
        const int holeX = o.x() + pf.lefts[1] + pf.pw / 2;
        const int holeY = o.y() + vcl::roundInt(0.8 * g.b) + vcl::roundInt(g.b) / 2;
        EXPECT_EQ(img.pixelColor(holeX, holeY), QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(holeX, o.y() + vcl::roundInt(2.2 * g.b + g.I) + vcl::roundInt(g.b) / 2), QColor(Qt::white));
        const QRect cell = cgeo::contactCellRect(g, 1).translated(o);
        EXPECT_EQ(img.pixelColor(cell.center()), QColor(Qt::red));
        // Between two holes the film shows.
        EXPECT_EQ(img.pixelColor(o.x() + pf.lefts[1] - 1, holeY), QColor(Qt::black));
        // Outside the sheet nothing is drawn.
        EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::green));
    }
}

// The frame numbers and the film name stay in the margins, clear of both perforation rows, with
// the program's faces and with a face that is not installed (a fallback face takes its place), on
// the smallest and a common film, at screen and print resolutions.
TEST_F(ContainersTest, ContactMarkingsStayClearOfThePerforations)
{
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    s->BaseColor = TColor(0x000000);
    s->WakuColor = TColor(0x000000);
    s->FontColor = TColor(0x0000FF);  // red
    s->FilmName = QStringLiteral("Fgjpqy 400");
    s->InjiMode = 3;
    // The smallest film tested is GetMinImageMiri() / 0.7 millimetres.
    const double smallest = GetMinImageMiri() / 0.7;
    // A pixel counts as marking when its red exceeds both green and blue by more than 60, so
    // smoothed text edges count as well as pure red.
    auto reddish = [](QColor c) { return c.red() - std::max(c.green(), c.blue()) > 60; };
    // The face setting is saved here and written back at the end, because the loop overwrites it.
    const QString setting = ReadContactFontName();
    // The loops cover 4 faces × 3 films × 2 numbering modes × 3 dpi, which makes 72 drawings.
    for (const char* face : {"IPAGothic", "IPAPMincho", "DejaVu Sans", "Velmora Missing Face"}) {
        WriteContactFontName(QString::fromLatin1(face));
        for (double film : {smallest, 12.0, 30.0}) {
            for (bool perforations : {true, false}) {
                s->KomaKankaku = perforations;
                s->HeightMiri = film;
                for (int dpi : {96, 300, 600}) {
                    SCOPED_TRACE(testing::Message() << face << ", film " << film << " mm, " << dpi << " dpi"
                                                    << (perforations ? ", numbers by perforation" : ", numbers by cell"));
                    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, film);
                    const QSize size = cgeo::contactSheetSize(g);
                    QImage img(size, QImage::Format_RGB32);
                    img.fill(Qt::green);
                    QPainter p(&img);
                    DrawContactFilm(s, p, QRect(QPoint(0, 0), size), dpi, false);
                    p.end();
                    // Rows above upper form the top margin and rows from lower + band down form
                    // the bottom margin. Every row between them belongs to the perforation rows or
                    // the film between them, where no marking may fall.
                    const int upper = vcl::roundInt(0.8 * g.b), lower = vcl::roundInt(2.2 * g.b + g.I);
                    const int band = vcl::roundInt(g.b);
                    int inTopMargin = 0, inBottomMargin = 0, inPerforations = 0;
                    for (int y = 0; y < size.height(); ++y)
                        for (int x = 0; x < size.width(); ++x) {
                            if (!reddish(img.pixelColor(x, y)))
                                continue;
                            if (y < upper)
                                ++inTopMargin;
                            else if (y >= lower + band)
                                ++inBottomMargin;
                            else
                                ++inPerforations;
                        }
                    // Markings a few pixels high may vanish altogether; larger ones must show.
                    if (dpi >= 300 || film >= 30) {
                        EXPECT_GT(inTopMargin, 0);
                        EXPECT_GT(inBottomMargin, 0);
                    }
                    EXPECT_EQ(inPerforations, 0);
                }
            }
        }
    }
    WriteContactFontName(setting);
}

TEST_F(ContainersTest, MultiImageFrameDrawsLatticeBandsAndMergesAtScreenAndPrintResolution)
{
    // setColor makes the lattice black. The frame-colour setter runs with nothing selected and
    // must change nothing; the bands are then coloured green and the cell backgrounds white by
    // hand.
    TMlImageWW* f = frame(3, 3);
    f->setColor(TColor(0x000000));        // lattice black
    MlImageKomaWakuColorSet(base, TColor(0x00FF00));  // nothing selected: no change
    for (TMlKomaBaseWW* b : cells(f, 130))
        b->Color = TColor(0x00FF00);       // frame bands green
    for (TMlKomaBaseWW* b : cells(f, 131))
        b->Color = TColor(0xFFFFFF);       // cell backgrounds white
    // Cells 0 and 1 are merged before drawing, so the line between them must be covered while the
    // one between cells 1 and 2 still shows.
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    for (int dpi : {96, 360}) {
        SCOPED_TRACE(dpi);
        const cgeo::MlImageParams prm = f->params();
        const cgeo::MlImagePx x = cgeo::mlImagePixels(prm, dpi);
        QImage img(cgeo::mlImageSize(prm, dpi), QImage::Format_RGB32);
        // Magenta is not among the expected colours, so any pixel left undrawn fails a check.
        img.fill(Qt::magenta);
        QPainter p(&img);
        DrawMlImageFrame(f, p, QPoint(0, 0), dpi);
        p.end();
        EXPECT_EQ(img.pixelColor(x.L / 2, x.L / 2), QColor(Qt::black));               // outer lattice
        EXPECT_EQ(img.pixelColor(x.L + x.F / 2, x.L + x.CH / 2), QColor(Qt::green));  // band of cell 0
        // The merged group covers the lattice line between cells 0 and 1.
        EXPECT_EQ(img.pixelColor(x.L + x.CW + x.L / 2, x.L + x.CH / 2), QColor(Qt::white));
        // Between cells 1 and 2 the lattice shows.
        EXPECT_EQ(img.pixelColor(2 * (x.L + x.CW) + x.L / 2, x.L + x.CH / 2), QColor(Qt::black));
        // A plain cell's middle is its background.
        const QRect c4 = cgeo::mlImageOuterRect(prm, dpi, 1, 1);
        EXPECT_EQ(img.pixelColor(c4.center()), QColor(Qt::white));
        // The bottom-right pixel is the outer lattice.
        EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), QColor(Qt::black));
    }
}

// ---------------------------------------------------------------- filling with photos

TEST_F(ContainerPhotosTest, FillingPassesOverMergedAwayCells)
{
    // Cells 0 and 1 are merged in a 2×2 frame. Of four files, a fills cell 0, the merged-away cell
    // 1 is passed over, and b and c fill cells 2 and 3. The return value 3 is the index of the
    // unused d.jpg.
    TMlImageWW* f = frame(2, 2);
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    const QStringList files{photo("a.jpg", 64, 48), photo("b.jpg", 64, 48), photo("c.jpg", 48, 64),
                            photo("d.jpg", 64, 48)};
    const int next = LoadMlImageImages(f, files, 0, 0);
    EXPECT_EQ(next, 3);
    const auto outer = cells(f, 130);
    EXPECT_TRUE(outer[0]->KomaImage->FileName.endsWith(QLatin1String("a.jpg")));
    EXPECT_EQ(outer[1]->KomaImage ? outer[1]->KomaImage->hImage : 0u, 0u);
    EXPECT_TRUE(outer[2]->KomaImage->FileName.endsWith(QLatin1String("b.jpg")));
    EXPECT_TRUE(outer[3]->KomaImage->FileName.endsWith(QLatin1String("c.jpg")));
    // The merged cell's photo covers the whole group.
    TImageWW* img = outer[0]->KomaImage;
    // The merged cell's picture must be at least as wide as the first kind-131 child.
    EXPECT_GE(img->width(), cells(f, 131).at(0)->width());
}

TEST_F(ContainerPhotosTest, FillingSkipsMissingFilesAndMergingReleasesCoveredPhotos)
{
    // A missing file is skipped with one message box, so b lands in cell 1 and all three entries
    // are used up. Merging cells 0 and 1 afterwards frees cell 1's photo (hImage 0) and keeps cell
    // 0's.
    TMlImageWW* f = frame(3, 1);
    const QStringList files{photo("a.jpg", 64, 48), dir.filePath(QStringLiteral("missing.jpg")), photo("b.jpg", 64, 48)};
    testenv::ui().reset();
    EXPECT_EQ(LoadMlImageImages(f, files, 0, 0), 3);
    const auto outer = cells(f, 130);
    EXPECT_TRUE(outer[1]->KomaImage->FileName.endsWith(QLatin1String("b.jpg")));
    EXPECT_EQ(testenv::ui().boxes.size(), 1);
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    EXPECT_EQ(outer[1]->KomaImage->hImage, 0u);
    EXPECT_NE(outer[0]->KomaImage->hImage, 0u);
}

TEST_F(ContainerPhotosTest, ContactCellsTakeThePhotosShape)
{
    // Rotation for contact cells is turned off before the sheet is made.
    WriteContactRotate(false);
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    const QStringList files{photo("wide.jpg", 120, 40), photo("tall.jpg", 40, 80)};
    EXPECT_EQ(LoadContactImages(s, files, 0, 0), 2);
    const auto cells = contactCellsOf(s);
    // 120×40 gives Aspect2 3.0 and a cell more than twice as wide as it is high. 40×80 gives 2.0,
    // and the cell lies across the film at about twice as wide as high.
    EXPECT_FLOAT_EQ(cells[0]->Aspect2, 3.0f);
    EXPECT_GT(cells[0]->width(), 2 * cells[0]->height());
    // A frame of film lies across: a tall photo makes the cell as wide as the photo is long.
    EXPECT_FLOAT_EQ(cells[1]->Aspect2, 2.0f);
    EXPECT_NEAR(cells[1]->width(), 2 * cells[1]->height(), 2);
    // After loading, the sheet's size is recomputed from its cells' geometry.
    EXPECT_EQ(s->size(), cgeo::contactSheetSize(cgeo::contactGeometry(contactGeometryCells(s), 96, s->HeightMiri)));
}

TEST_F(ContainerPhotosTest, PhotoFrameFitsThePhotoKeepingItsWidthAndMiddle)
{
    // No border and no caption, so the frame's size follows the photo alone.
    WritePhotoFuchi(false);
    WritePhotoCaption(false);
    TPhoto* p = PhotoCtlNew(base, 8, 8, handlers);
    const QRect before = p->geometry();
    const int middle = before.y() + before.height() / 2;
    EXPECT_EQ(LoadPhotoImage(p, {photo("portrait.jpg", 60, 90)}, 0), 1);
    EXPECT_EQ(p->width(), before.width());
    EXPECT_GT(p->height(), before.height());
    EXPECT_NEAR(p->y() + p->height() / 2, middle, 1);
    // The portrait of 60×90 keeps the frame's width, grows its height about the same middle
    // (within 1) and gives KomaRatio 90/60 = 1.5.
    EXPECT_NEAR(p->KomaRatio, 1.5, 0.01);
    // A half turn leaves the sides; a quarter turn swaps them.
    const QSize s = p->size();
    RotatePhotoImage(p, 18000, false, false);
    EXPECT_EQ(p->size(), s);
    RotatePhotoImage(p, 9000, false, false);
    EXPECT_NEAR(p->width(), s.height(), 2);
    EXPECT_NEAR(p->height(), s.width(), 2);
    TImageWW* img = p->findChild<TImageWW*>();
    ASSERT_TRUE(img);
    // The turns add up on the picture: 18000 then 9000 leaves Rotate at 27000.
    EXPECT_EQ(img->Rotate, 27000);
}

TEST_F(ContainerPhotosTest, MirroringATurnedPictureKeepsTheNormalForm)
{
    // The 80×40 photo turned by 9000 becomes taller than wide. Mirroring it with angle 0 must then
    // leave Rotate at 27000 with TurnX set and TurnY clear.
    auto* img = element<TImageWW>(base, 1, QRect(10, 10, 100, 100));
    ASSERT_EQ(ImageFileLoadToCtl(nullptr, img, photo("m.jpg", 80, 40), false), ImageLoaded);
    ASSERT_EQ(ImageCtlRotate(img, 9000, false, false), 0);
    EXPECT_GT(img->height(), img->width());
    ASSERT_EQ(ImageCtlRotate(img, 0, true, false), 0);
    EXPECT_EQ(img->Rotate, 27000);
    EXPECT_TRUE(img->TurnX);
    EXPECT_FALSE(img->TurnY);
}

// ---------------------------------------------------------------- resizing by the handles

TEST_F(ContainersTest, EdgeHandlesResizeContainersByTheirOwnRules)
{
    // The cases are: the frame's handle 2 by +100 in x, the sheet's handle 2 by -10, the photo's
    // handle 6 by +40, and the frame's handle 4 by +60 in y.
    TMlImageWW* f = frame(2, 2);
    TContactWW* s = ContactCtlNew(base, 8, 400, handlers);
    WritePhotoFuchi(false);
    WritePhotoCaption(false);
    TPhoto* p = PhotoCtlNew(base, 300, 400, handlers);
    CtlsDeselectAll(base);
    struct Case {
        QWidget* element;
        int handle, dx, dy;
    } cases[] = {{f, 2, 100, 0}, {s, 2, -10, 0}, {p, 6, 40, 0}, {f, 4, 0, 60}};
    for (const Case& c : cases) {
        // The trace value is the element's number times ten plus the handle; for the frame, CtlNo
        // 100 with handle 2 gives 1002.
        SCOPED_TRACE(ctlNoOf(c.element) * 10 + c.handle);
        CtlsDeselectAll(base);
        CtlSelect(c.element);
        const QRect before = c.element->geometry();
        const double beforeRatio = static_cast<double>(before.height()) / before.width();
        // Each resize runs in order: ResizeStart, a drag start at the origin, ResizeByHandle with
        // the offsets, then ResizeEnd.
        ResizeStart(base);
        designState().DragStart = QPoint(0, 0);
        ResizeByHandle(c.handle, base, c.dx, c.dy);
        ResizeEnd(base);
        const QRect after = c.element->geometry();
        if (c.element == f) {
            // The frame's size is recomputed from its parameters, its colour matches KousiColor
            // and no cell is hidden; it grows by 100 in width or 60 in height, within 2.
            EXPECT_EQ(after.size(), cgeo::mlImageSize(f->params(), 96));
            EXPECT_EQ(f->Color.value, f->KousiColor.value);
            for (TMlKomaBaseWW* b : cells(f, 130))
                EXPECT_FALSE(b->isHidden());
            if (c.handle == 2)
                EXPECT_NEAR(after.width(), before.width() + c.dx, 2);
            else
                EXPECT_NEAR(after.height(), before.height() + c.dy, 2);
        } else if (c.element == s) {
            // The sheet gets narrower and keeps its height-to-width ratio within 0.02.
            EXPECT_LT(after.width(), before.width());
            EXPECT_NEAR(static_cast<double>(after.height()) / after.width(), beforeRatio, 0.02);
            EXPECT_EQ(s->Color.value, s->BaseColor.value);
            for (TMlKomaBaseWW* cell : contactCellsOf(s))
                EXPECT_FALSE(cell->isHidden());
        } else {
            // The left edge moves, the right edge stays.
            EXPECT_EQ(after.right(), before.right());
            // Handle 6 moves the left edge by 40 to the right, so the width shrinks by 40 within
            // 1.
            EXPECT_NEAR(after.width(), before.width() - c.dx, 1);
            EXPECT_EQ(p->Color.value, p->FuchiColor.value);
        }
    }
}

// ---------------------------------------------------------------- the page renderer

TEST_F(ContainersTest, PageRendererDrawsTheContainersAtScreenAndPrintResolution)
{
    // Colours are written as settings before each element is made, because new elements take them
    // from the settings.
    WriteContactBaseColor(TColor(0x000000));
    WriteContactKomaColor(TColor(0x0000FF));
    TContactWW* s = ContactCtlNew(base, 8, 8, handlers);
    s->InjiMode = 0;
    WriteMlImageKousiColor(TColor(0x000000));
    WriteMlImageKomaWakuColor(TColor(0x00FF00));
    TMlImageWW* f = frame(3, 1);
    f->move(8, 200);
    // After the move, CtlMiriUpdate brings the frame's millimetres in line with its new position
    // at 96 dpi.
    CtlMiriUpdate(f, 96);
    selectCells(f, {0, 1});
    ASSERT_TRUE(KomaRenketu(f, 1, 96));
    CtlsDeselectAll(base);
    WritePhotoFuchi(true);
    WritePhotoFuchiWidth(5);
    WritePhotoFuchiColor(TColor(0xFF0000));  // blue border
    WritePhotoCaption(false);
    TPhoto* p = PhotoCtlNew(base, 8, 400, handlers);
    designState().CurrentCtl = nullptr;
    for (int dpi : {96, 360}) {
        SCOPED_TRACE(dpi);
        // k scales design pixels to the output: at 360 dpi k is 3.75, so the design point (8, 8)
        // is sampled at pixel (30, 30).
        const double k = dpi / 96.0;
        QImage img(vcl::roundInt(base->width() * k), vcl::roundInt(base->height() * k), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter painter(&img);
        PageRender(base, painter, dpi);
        painter.end();
        auto at = [&](QWidget* w, QPoint local) {
            // A local point is mapped into base coordinates, then scaled by k and rounded.
            const QPoint d = w->mapTo(base, local);
            return img.pixelColor(vcl::roundInt(d.x() * k), vcl::roundInt(d.y() * k));
        };
        // Contact sheet: film at its corner, a red cell in the middle of the first frame.
        EXPECT_EQ(at(s, QPoint(3, 3)), QColor(Qt::black));
        TMlKomaBaseWW* cell = contactCellsOf(s)[0];
        EXPECT_EQ(at(cell, cell->rect().center()), QColor(Qt::red));
        // Multi-image frame: the merged cell spans the lattice between cells 0 and 1; the lattice
        // shows between cells 1 and 2.
        const auto outer = cells(f, 130);
        EXPECT_EQ(at(outer[0], QPoint(outer[0]->width() / 2, 2)), QColor(Qt::green));
        const QPoint between(outer[2]->x() - 2, outer[2]->y() + outer[2]->height() / 2);
        EXPECT_EQ(at(f, between), QColor(Qt::black));
        // Photo frame: blue border, white cell.
        EXPECT_EQ(at(p, QPoint(8, 8)), QColor(Qt::blue));
        EXPECT_EQ(at(p, QPoint(p->width() / 2, p->height() / 2)), QColor(Qt::white));
    }
}

TEST_F(ContainersTest, ALayoutThatCannotBeMadeSaysSoAndKeepsTheBounds)
{
    // The frame laid out at dpi 0 and the sheet laid out with a film height of 0 each report one
    // E051 error box. Both keep their earlier geometry.
    TMlImageWW* f = frame(2, 2);
    TContactWW* s = ContactCtlNew(base, 8, 400, handlers);
    const QRect fb = f->geometry(), sb = s->geometry();
    testenv::ui().reset();
    LayoutMlImage(f, 0, true);
    s->HeightMiri = 0;
    LayoutContact(s, 96, true);
    ASSERT_EQ(testenv::ui().boxes.size(), 2);
    for (const auto& box : testenv::ui().boxes) {
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_EQ(box.text, GetErrMsg_E051());
    }
    EXPECT_EQ(f->geometry(), fb);
    EXPECT_EQ(s->geometry(), sb);
}

// ---------------------------------------------------------------- millimetres at every zoom

namespace {

// The width and height in millimetres of a size text (format 5).
QSizeF sizeTextMm(const QString& text)
{
    // The pattern reads the two millimetre values from a status text. When it does not match, the
    // function returns (-1, -1), so a comparison fails and shows the text.
    static const QRegularExpression re(QStringLiteral("幅 = ([0-9.]+)mm +高さ = ([0-9.]+)mm"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF(-1, -1);
}

// An element's size in millimetres: as it keeps it, as the status bar gives it and as a save at the
// current zoom writes it.
struct KeptSize {
    double width = 0, height = 0;
    QSizeF status, written;
    // The defaulted comparison checks all four fields exactly, so any drift in millimetres fails.
    bool operator==(const KeptSize&) const = default;
};

// Found by gtest through its argument type to print a KeptSize when a comparison fails.
void PrintTo(const KeptSize& k, std::ostream* os)
{
    *os << "kept " << k.width << " x " << k.height << ", status " << k.status.width() << " x " << k.status.height()
        << ", written " << k.written.width() << " x " << k.written.height();
}

class ContainerZoomTest : public ContainersTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The zoom goes back to 100 before the base fixture tears down.
        designState().DesignZoom = 100;
        ContainersTest::TearDown();
    }
    void setZoom(int zoom)
    {
        designState().DesignZoom = zoom;
        ControlsZoomRelayout(base);
    }
    // A contact sheet, a multi-image frame and a photo frame with a border and a caption, as their
    // tools make them at the current zoom.
    std::array<QWidget*, 3> made()
    {
        // A border and a caption are turned on before creation, so the photo frame is made with
        // both.
        WritePhotoFuchi(true);
        WritePhotoCaption(true);
        return {ContactCtlNew(base, 8, 8, handlers), MlImageCtlNew(base, 8, 200, handlers), PhotoCtlNew(base, 400, 200, handlers)};
    }
    KeptSize sizeOf(QWidget* el)
    {
        const DesignProps* d = designProps(el);
        // The size is taken three ways: from the stored fields, from the status text and, below,
        // from a layout saved at the current zoom.
        KeptSize k{d->WidthMiri, d->HeightMiri, sizeTextMm(CtlSizeStatusText(el)), {}};
        LayoutSaveInput in = saveInput();
        in.zoom = designState().DesignZoom;
        layoutkinds::IniText ini;
        QString error;
        EXPECT_TRUE(layoutkinds::IniText::parse(WriteLayoutIni(in, nullptr), &ini, &error)) << error.toStdString();
        // The section named after the element supplies the written size. If no section has both
        // Width and Height, written keeps its default invalid size.
        for (const layoutkinds::IniSection& s : ini.sections)
            if (s.name == el->objectName() && s.find(QStringLiteral("Width")) && s.find(QStringLiteral("Height")))
                k.written = QSizeF(s.find(QStringLiteral("Width"))->toDouble(), s.find(QStringLiteral("Height"))->toDouble());
        return k;
    }
    std::array<KeptSize, 3> sizesOf(const std::array<QWidget*, 3>& els)
    {
        return {sizeOf(els[0]), sizeOf(els[1]), sizeOf(els[2])};
    }
};

} // namespace

// Made, moved or laid out again at any zoom, a container has the millimetres it has at 100 %: its size
// comes from its own fields (a contact sheet's from its film), never from the whole pixels of the zoom.
TEST_P(ContainerZoomTest, AContainerKeepsItsMillimetresAtEveryZoom)
{
    const int zoom = GetParam();
    const std::array<QWidget*, 3> at100 = made();
    const std::array<KeptSize, 3> sizes = sizesOf(at100);
    // A written width above zero shows that each element's section was found.
    for (const KeptSize& k : sizes)
        ASSERT_GT(k.written.width(), 0);
    // A sheet with one more frame, at 100 %.
    TContactWW* wider = ContactCtlNew(base, 8, 600, handlers);
    CtlsDeselectAll(base);
    CtlSelect(wider);
    ContactKomaCntSet(base, 4);
    const KeptSize widerSize = sizeOf(wider);

    // The sizes are compared three times: for elements shown at the new zoom, for elements made at
    // it, and for elements moved at it.
    setZoom(zoom);
    EXPECT_EQ(sizesOf(at100), sizes) << "shown at " << zoom << " %";
    const std::array<QWidget*, 3> atZoom = made();
    EXPECT_EQ(sizesOf(atZoom), sizes) << "made at " << zoom << " %";

    // Moved with the mouse at the zoom.
    CtlsDeselectAll(base);
    for (QWidget* el : atZoom)
        CtlSelect(el);
    const QPoint before = atZoom[0]->pos();
    CtlMouseDownPrepare(base);
    designState().DragStart = QPoint(0, 0);
    designState().DragViaMoveHandle = true;
    // The selected elements are dragged 12 down by the move handle; the first must have moved
    // before its size is checked.
    CtlsDragMove(base, 0, 12, false, 12);
    CtlsMoveEnd(base);
    ASSERT_NE(atZoom[0]->pos(), before);
    EXPECT_EQ(sizesOf(atZoom), sizes) << "moved at " << zoom << " %";

    // One more frame in the sheet at the zoom: as wide as at 100 %, where it stood.
    auto* sheet = static_cast<TContactWW*>(atZoom[0]);
    // The sheet's LeftMiri and TopMiri are recorded so that growing it at the zoom can be checked
    // to change neither.
    const double left = sheet->LeftMiri, top = sheet->TopMiri;
    CtlsDeselectAll(base);
    CtlSelect(sheet);
    ContactKomaCntSet(base, 4);
    EXPECT_EQ(sizeOf(sheet), widerSize) << "laid out again at " << zoom << " %";
    EXPECT_DOUBLE_EQ(sheet->LeftMiri, left);
    EXPECT_DOUBLE_EQ(sheet->TopMiri, top);
}

// One run for each zoom of 50, 75, 100 and 125, named by its number.
INSTANTIATE_TEST_SUITE_P(Zooms, ContainerZoomTest, ::testing::Values(50, 75, 100, 125),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });
