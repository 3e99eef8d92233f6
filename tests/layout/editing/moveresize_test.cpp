/*
 * Checks how design-area elements are moved and resized. It first tests the pure helpers for
 * minimum sizes, corner, edge and cell-covering resize rectangles, and line-width steps, then
 * whole drags on a DesignAreaTest area. The drag tests share one order of calls: select with
 * CtlSelect, prepare with CtlMouseDownPrepare or ResizeStart, set designState().DragStart, then
 * step with CtlsDragMove or ResizeByHandle. The offset a step applies is the mouse position minus
 * DragStart. Each step is checked on pixel bounds and on the millimetre fields derived from them
 * at 96 dpi.
 */
#include <gtest/gtest.h>

#include "layout/designarea_fixture.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"

TEST(Geometry, MinimumSizesByKindAndZoom)
{
    struct Case {
        int kind, box, zoom, w, h;
    };
    // The scaled rows agree with rounding to the nearest pixel with ties to even: 25 at 75 % is
    // 18.75 and gives 19, 70 at 125 % is 87.5 and gives 88, and 1 at 50 % gives 0; box 1 selects
    // the 20 x 20 minimum for kinds 7 and 157, and the line kinds keep 1 across their thickness.
    const Case cases[] = {
        {2, 0, 100, 10, 10},  {152, 0, 100, 10, 10}, {4, 0, 100, 10, 1},  {355, 0, 100, 1, 10},
        {3, 0, 100, 70, 20},  {253, 0, 100, 70, 20}, {7, 1, 100, 20, 20}, {157, 1, 100, 20, 20},
        {1, 0, 100, 25, 25},  {6, 0, 100, 25, 25},   {130, 0, 100, 25, 25}, {1, 0, 50, 12, 12},  // 12.5 -> 12
        {6, 0, 75, 19, 19},   {3, 0, 125, 88, 25},   {4, 0, 50, 5, 0},      {2, 0, 125, 12, 12}, // 12.5 -> 12
    };
    for (const Case& c : cases) {
        const MinSize m = minimumSizeForKind(c.kind, c.box, c.zoom);
        EXPECT_EQ(m.width, c.w) << c.kind << " at " << c.zoom;
        EXPECT_EQ(m.height, c.h) << c.kind << " at " << c.zoom;
    }
}

TEST(Geometry, ResizeByCornersKeepsTheOppositeCornerAndTheMinimum)
{
    // TRectI is given as left, top, right, bottom, and every case starts from these same bounds,
    // so the cases do not build on each other.
    const TRectI o{100, 100, 200, 180};  // 100 x 80
    const MinSize min{10, 10};
    struct Case {
        int handle, dx, dy;
        QRect expected;
    };
    // In the clamped rows the moving corner stops at the minimum from the fixed one: handle 7 by
    // 150 would put the left at 250, past the right at 200, so it becomes 200 - 10 = 190; the last
    // row asks 100 - 95 = 5 by 80 - 75 = 5 and is raised to 10 x 10 from the kept top-left.
    const Case cases[] = {
        {1, 20, -10, {100, 90, 120, 90}},   // top-right
        {3, 20, 10, {100, 100, 120, 90}},   // bottom-right
        {5, -20, 10, {80, 100, 120, 90}},   // bottom-left
        {7, -20, -10, {80, 90, 120, 90}},   // top-left
        {7, 150, 150, {190, 170, 10, 10}},  // dragged past the far corner: 10 x 10, bottom-right kept
        {1, -200, 200, {100, 170, 10, 10}}, // left and bottom kept
        {3, -95, -75, {100, 100, 10, 10}},  // exactly 5 x 5 requested
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeCornerRect(c.handle, o, c.dx, c.dy, min), c.expected) << "handle " << c.handle;
}

TEST(Geometry, ResizeByEdgesMovesOneEdgeOnly)
{
    const TRectI o{100, 100, 200, 103};  // a horizontal line, 3 thick
    const MinSize min{10, 1};
    struct Case {
        int handle, dx, dy;
        QRect expected;
    };
    // Handles 2 and 6 use only dx and handles 4 and 8 only dy, so the other offset is ignored;
    // handle 6 by 500 would put the left at 600 and stops at 200 - 10 = 190, and handle 8 by 50
    // stops at 103 - 1 = 102 for the 1-pixel minimum height.
    const Case cases[] = {
        {2, 30, 7, {100, 100, 130, 3}},
        {6, 30, 7, {130, 100, 70, 3}},   // right end and thickness kept
        {6, 500, 0, {190, 100, 10, 3}},
        {4, 5, 20, {100, 100, 100, 23}},
        {8, 5, 1, {100, 101, 100, 2}},
        {8, 0, 50, {100, 102, 100, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resizeEdgeRect(c.handle, o, c.dx, c.dy, min), c.expected) << "handle " << c.handle;
}

TEST(Geometry, ResizingAPictureInItsCellKeepsItCoveringTheCell)
{
    const double a = 0.75;
    const TRectI o{-18, 0, 117, 101};  // 135 x 101 over a 100 x 100 cell
    // Every edge handle is driven by shrinking, zero and growing offsets, and whichever way it
    // goes the rectangle must still span the whole 100 x 100 cell with its height-to-width ratio
    // within 0.02 of 0.75.
    for (int handle : {2, 4, 6, 8}) {
        for (int d : {-200, -30, -1, 0, 40}) {
            const QRect r = resizeCoveringPictureRect(handle, o, d, d, a, 100, 100, 25);
            EXPECT_LE(r.left(), -1) << handle << " " << d;
            EXPECT_LE(r.top(), 0) << handle << " " << d;
            EXPECT_GE(r.left() + r.width(), 100) << handle << " " << d;
            EXPECT_GE(r.top() + r.height(), 100) << handle << " " << d;
            EXPECT_NEAR(static_cast<double>(r.height()) / r.width(), a, 0.02);
        }
    }
}

TEST(Geometry, LineWidthSteps)
{
    const int widths[] = {1, 3, 5, 9, 13, 17};
    // The boolean picks the direction: false maps a step index to a width and true maps a width
    // back to its index, and both give 0 for anything outside the table, such as width 7 or index
    // 6 and -1.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(LineWidthIndex(false, i), widths[i]);
        EXPECT_EQ(LineWidthIndex(true, widths[i]), i);
    }
    EXPECT_EQ(LineWidthIndex(true, 7), 0);
    EXPECT_EQ(LineWidthIndex(false, 6), 0);
    EXPECT_EQ(LineWidthIndex(false, -1), 0);
}

// ---------------------------------------------------------------- on a design area

TEST_F(DesignAreaTest, MoveSnapsToThePaperGridUnlessAltIsHeld)
{
    struct Case {
        QPoint start;  // design-base pixels; paper = + (6, 5)
        int dx, dy, shift;
        QPoint expected;
    };
    // Snapping takes the paper coordinate to a multiple of 4 toward zero: in the last row x goes
    // from paper -4 by -5 to -9, snapped to -8, which is design -14, while y goes from -4 by -1 to
    // -5 and back to -4, so it stays at -9.
    const Case cases[] = {
        {{10, 11}, 6, 0, 0, {14, 11}},        // paper 16 -> 22 snapped to 20
        {{10, 11}, 6, 0, ss::Alt, {16, 11}},  // exactly 6
        {{10, 11}, 0, -9, 0, {10, -1}},       // paper 16 -> 7 snapped to 4
        {{-10, -9}, -3, 0, 0, {-10, -9}},     // paper -4 -> -7: toward zero, back to -4
        {{-10, -9}, -5, -1, 0, {-14, -9}},
    };
    for (const Case& c : cases) {
        // A fresh element per case, deleted at the end, so each move starts from that case's start
        // point.
        auto* p = element<TPaintBoxWW>(base, 6, QRect(c.start, QSize(50, 50)));
        CtlSelect(p);
        CtlMouseDownPrepare(base);
        // With DragStart at (0, 0), the offsets passed to CtlsDragMove are the drag distance
        // itself.
        designState().DragStart = QPoint(0, 0);
        CtlsDragMove(base, c.shift, c.dx, false, c.dy);
        EXPECT_EQ(p->pos(), c.expected) << c.start.x() << "," << c.start.y() << " by " << c.dx << "," << c.dy;
        EXPECT_TRUE(p->ChangeFlg);
        // The millimetres follow the paper position.
        EXPECT_NEAR(p->LeftMiri, (c.expected.x() + 6) / 96.0 * 25.4, 1e-9);
        delete p;
    }
}

TEST_F(DesignAreaTest, MoveCarriesEverySelectedElementAndLeavesOthers)
{
    auto* a = element<TPaintBoxWW>(base, 6, QRect(10, 11, 50, 50));
    auto* line = element<TLineNW>(base, 4, QRect(100, 99, 80, 3));
    auto* still = element<TPaintBoxWW>(base, 6, QRect(300, 311, 50, 50));
    CtlSelect(a);
    CtlSelect(line);
    CtlMouseDownPrepare(base);
    // DragStart (5, 5) is taken off the mouse offsets, so (25, 45) moves every selected element by
    // (20, 40); Alt turns off snapping so the results are exact.
    designState().DragStart = QPoint(5, 5);
    CtlsDragMove(base, ss::Alt, 25, false, 45);
    EXPECT_EQ(a->pos(), QPoint(30, 51));
    EXPECT_EQ(line->geometry().topLeft(), QPoint(120, 139));
    EXPECT_EQ(still->pos(), QPoint(300, 311));
    // The line keeps its centre line in millimetres.
    EXPECT_NEAR(line->TopMiri, (139 + 1 + 5) / 96.0 * 25.4, 1e-9);
    CtlsMoveEnd(base);
    // After CtlsMoveEnd the moved panel is expected to report GetFocusFlg.
    EXPECT_TRUE(a->GetFocusFlg);
}

TEST_F(DesignAreaTest, PartsThatFollowAMovedContainerShowItsNewPlaceInTheirHints)
{
    auto* sheet = element<TPaintBoxWW>(base, 200, QRect(100, 100, 200, 150));
    auto* cell = element<TMlKomaBaseWW>(sheet, 210, QRect(5, 5, 100, 100));
    // The cell and the picture both name the sheet as MlImageOya, and the hint checked below
    // reports the sheet's position, not the picture's.
    cell->MlImageOya = sheet;
    auto* img = element<TImageWW>(cell, 251, QRect(1, 1, 98, 98));
    img->MlImageOya = sheet;
    CtlSelect(sheet);
    img->MoveFlg = true;  // selected with its sheet
    // The hint is built before the drag, so the check below shows that it ends up with the sheet's
    // new place.
    CtlHintUpdate(img);
    CtlMouseDownPrepare(base);
    designState().DragStart = QPoint(0, 0);
    CtlsDragMove(base, ss::Alt, 40, false, 0);
    ASSERT_EQ(sheet->geometry().topLeft(), QPoint(140, 100));
    // The picture's position is relative to its cell, so moving the sheet leaves it at (1, 1).
    EXPECT_EQ(img->geometry().topLeft(), QPoint(1, 1));
    // The sheet lies at paper (146, 105) now.
    EXPECT_TRUE(img->toolTip().contains(QLatin1String("[ 146 ,  105 ]"))) << img->toolTip().toStdString();
}

TEST_F(DesignAreaTest, PictureInACellPansButNeverUncoversIt)
{
    auto* cell = element<TMlKomaBaseWW>(base, 310, QRect(100, 100, 100, 100));
    auto* pic = element<TImageWW>(cell, 351, QRect(-18, 0, 135, 101));
    pic->hImage = 12345;  // stands for a shown photo
    CtlSelect(pic);
    CtlMouseDownPrepare(base);
    designState().DragStart = QPoint(0, 0);
    // A drag of 30 would put the left at -18 + 30 = 12 and uncover the cell's left side, so the
    // left stops at -1.
    CtlsDragMove(base, 0, 30, false, 0);
    EXPECT_EQ(pic->pos().x(), -1);
    // Records the current bounds in OldRect so the next step starts from the panned position.
    pic->OldRect = TRectI::of(pic->geometry());
    CtlsDragMove(base, 0, -100, false, -40);
    // Both offsets overshoot, so the right and bottom edges stop one pixel past the cell: -34 +
    // 135 = 101 and 0 + 101 = 101.
    EXPECT_EQ(pic->pos().x(), 100 + 1 - 135);
    EXPECT_EQ(pic->pos().y(), 100 + 1 - 101);
    pic->hImage = 0;
}

TEST_F(DesignAreaTest, ResizeStepsUseTheDragStartBoundsAndEachHandlesKinds)
{
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(100, 100, 100, 80));
    auto* hline = element<TLineNW>(base, 4, QRect(100, 300, 100, 3));
    auto* label = element<TControlNW>(base, 2, QRect(300, 300, 60, 20));
    CtlSelect(panel);
    CtlSelect(hline);
    CtlSelect(label);
    ResizeStart(base);
    // With DragStart (4, 4) the corner step below resizes by (20, 10), turning the panel's 100 x
    // 80 into 120 x 90.
    designState().DragStart = QPoint(4, 4);
    ResizeByHandle(3, base, 24, 14);  // corner: panel and label, never the line
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 120, 90));
    EXPECT_EQ(label->geometry(), QRect(300, 300, 80, 30));
    EXPECT_EQ(hline->geometry(), QRect(100, 300, 100, 3));
    ResizeByHandle(4, base, 24, 14);  // bottom edge: not the horizontal line
    EXPECT_EQ(hline->geometry(), QRect(100, 300, 100, 3));
    ResizeByHandle(6, base, -16, 4);  // left edge: the line keeps its right end and thickness
    EXPECT_EQ(hline->geometry(), QRect(80, 300, 120, 3));
    // Each step starts from the bounds ResizeStart recorded, not from the previous step: the panel
    // was 90 high after the corner step but is 80 again after the left-edge step.
    EXPECT_EQ(panel->geometry(), QRect(80, 100, 120, 80));
    // A step right after a move step does nothing.
    designState().MoveStepFlag = true;
    ResizeByHandle(2, base, 500, 4);
    EXPECT_EQ(panel->geometry(), QRect(80, 100, 120, 80));
    // The skipped step also clears MoveStepFlag, so only the one step right after a move is
    // skipped.
    EXPECT_FALSE(designState().MoveStepFlag);
    ResizeEnd(base);
    EXPECT_FALSE(panel->ResizeFlg);
    // ResizeEnd writes the millimetres back, here 120 px at 96 dpi.
    EXPECT_NEAR(panel->WidthMiri, 120 / 96.0 * 25.4, 1e-9);
}

TEST_F(DesignAreaTest, EdgeResizeOfAPictureOnThePaperClearsOnlyAnEmptyOne)
{
    struct Case {
        uint32_t image;  // a stand-in handle: the step itself does not draw a photo on the paper
        bool keepsBitmap;
    };
    const Case cases[] = {{0, false}, {77, true}};
    for (const Case& c : cases) {
        auto* img = element<TImageWW>(base, 1, QRect(100, 100, 120, 90));
        // GetCanvas runs before the step, and afterwards Picture is expected to be non-null only
        // in the case with a non-zero hImage.
        img->GetCanvas();
        img->hImage = c.image;
        CtlSelect(img);
        ResizeStart(base);
        designState().DragStart = QPoint(4, 4);
        ResizeByHandle(2, base, 34, 4);
        // The right-edge step adds 34 - 4 = 30 to the width in both cases, so only the bitmap
        // differs between them.
        EXPECT_EQ(img->geometry(), QRect(100, 100, 150, 90)) << c.image;
        EXPECT_EQ(!img->Picture.isNull(), c.keepsBitmap) << c.image;
        img->hImage = 0;
        delete img;
    }
}

TEST_F(DesignAreaTest, LineStyleGoesToEverySelectedLineCentredOnItsOldMiddle)
{
    auto* source = element<TLineNW>(base, 4, QRect(10, 10, 100, 3));
    source->LineWidth = 9;
    source->LineColor = tc::Red;
    auto* h = element<TLineNW>(base, 4, QRect(10, 50, 100, 3));
    auto* sheet = element<TPaintBoxWW>(base, 200, QRect(200, 200, 300, 200));
    auto* v = element<TLineNW>(sheet, 255, QRect(40, 10, 5, 100));
    v->Yoko = false;
    auto* untouched = element<TLineNW>(base, 4, QRect(10, 90, 100, 3));
    // Only lines with GetFocusFlg take the style, whether on the base or inside the sheet;
    // untouched keeps width 1 and its 3-pixel height.
    h->GetFocusFlg = v->GetFocusFlg = true;
    LineStyleToSelected(source, base, 96);
    EXPECT_EQ(h->geometry(), QRect(10, 51 - 4, 100, 9));  // t = 6 made 7, + 2; middle row 51 kept
    // v is 5 wide at x 40, so its middle column is 42 and the 9-wide line starts at 42 - 4.
    EXPECT_EQ(v->geometry(), QRect(42 - 4, 10, 9, 100));  // inside a contact sheet too
    EXPECT_EQ(h->LineWidth, 9);
    EXPECT_EQ(v->LineColor, tc::Red);
    EXPECT_EQ(untouched->LineWidth, 1);
    EXPECT_EQ(untouched->geometry().height(), 3);
    EXPECT_TRUE(designState().DocModified);
}
