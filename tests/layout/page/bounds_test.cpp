/*
 * Checks the page geometry helpers: snapping to the paper grid, fitting a picture so it covers a
 * cell, sizing a photo's display copy and the long side a display needs. It also checks the
 * relayout of elements when the zoom changes. The pure helpers are tested with fixed cases plus
 * invariants over many sizes. The relayout is tested on a design area by storing millimetres,
 * changing DesignZoom and rebuilding the pixel bounds.
 */
#include <gtest/gtest.h>

#include "layout/designarea_fixture.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"

TEST(PaperGrid, SnapRemovesThePaperRemainderTowardZero)
{
    struct Case {
        QPoint paper, moveBy;
    };
    // The design point moves by whatever brings the paper coordinate to a multiple of 4 toward
    // zero: paper 13 moves by -1 to 12, paper -7 by +3 to -4, and -8 or 0 stay put.
    const Case cases[] = {
        {{13, 22}, {-1, -2}}, {{12, 20}, {0, 0}}, {{0, 0}, {0, 0}},   {{3, 7}, {-3, -3}},
        {{-1, -4}, {1, 0}},   {{-7, -5}, {3, 1}}, {{-8, 5}, {0, -1}},
    };
    for (const Case& c : cases) {
        const QPoint design(100, 200);
        EXPECT_EQ(snapToPaperGrid(design, c.paper), design + c.moveBy) << c.paper.x() << "," << c.paper.y();
    }
}

TEST(Geometry, CoverFitOverhangsEveryEdgeOfTheCell)
{
    struct Case {
        int W, H;
        double f;
        QRect expected;
    };
    // f is height over width; the fitted side overhangs by one pixel and the other side is
    // centred, so a 4:3 landscape in a 100 square is 101 high and 135 wide, and (100 - 135) / 2 =
    // -17.5 gives -18.
    const Case cases[] = {
        {100, 100, 0.75, {-18, 0, 135, 101}},       // landscape 4:3 in a square
        {100, 100, 4.0 / 3.0, {0, -18, 101, 135}},  // portrait
        {120, 80, 2730.0 / 4096, {-1, 0, 122, 81}},
        {200, 50, 0.5, {0, -25, 201, 100}},      // -0.5 rounds to the even 0
    };
    for (const Case& c : cases) {
        const QRect r = coverFitRect(c.W, c.H, c.f);
        EXPECT_EQ(r, c.expected) << c.W << "x" << c.H << " f " << c.f;
        EXPECT_LE(r.left(), 0);
        EXPECT_LE(r.top(), 0);
        EXPECT_GE(r.right() + 1, c.W);
        EXPECT_GE(r.bottom() + 1, c.H);
    }
}

TEST(Geometry, DisplayCopyIsNoLargerThanTheScreenNeeds)
{
    struct Case {
        int pw, ph, need;
        QSize expected;
    };
    // need is the long side wanted; the copy's long side is at least need, capped at 4096 and at
    // the photo's own long side, and the short side follows the photo's fitted shape.
    const Case cases[] = {
        {6000, 4000, 250, {252, 168}},     // a 200-pixel picture at 125 %: 250 x 166 is not 2:3 enough
        {6000, 4000, 99999, {4096, 2730}}, // never beyond 4096
        {4000, 6000, 99999, {2730, 4096}},
        {640, 480, 4096, {640, 480}},      // never enlarged beyond the photo
        {640, 480, 300, {300, 225}},
        {1000, 707, 570, {570, 403}},      // 570 x 402 would be fitted as 0.7051, not 0.7068
        {1, 5000, 100, {1, 100}},          // a sliver keeps at least one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayCopySize(c.pw, c.ph, c.need), c.expected) << c.pw << "x" << c.ph << " need " << c.need;
    // A copy has the shape its photo is fitted by, within a quarter more pixels than needed (256 for a
    // small copy) and never beyond the photo; a document keeps the copy, and a picture read back is
    // fitted by its shape.
    for (const QSize photo : {QSize(1000, 707), QSize(707, 1000), QSize(6000, 4000), QSize(4032, 3024), QSize(3000, 2000),
                              QSize(1920, 1080), QSize(1234, 567), QSize(777, 1333), QSize(5184, 3456)})
        for (int need : {40, 120, 250, 333, 570, 1000, 1500, 2600, 4000}) {
            const QSize copy = displayCopySize(photo.width(), photo.height(), need);
            // capped is the long side the copy must reach: need, but no more than 4096 or the
            // photo's long side, so 1000 x 707 with need 1500 gives 1000.
            const int capped = std::min({need, 4096, std::max(photo.width(), photo.height())});
            SCOPED_TRACE(testing::Message() << photo.width() << "x" << photo.height() << " need " << need);
            EXPECT_GE(std::max(copy.width(), copy.height()), capped);
            EXPECT_LE(std::max(copy.width(), copy.height()), capped + std::max(256, capped / 4));
            EXPECT_LE(copy.width(), photo.width());
            EXPECT_LE(copy.height(), photo.height());
            EXPECT_EQ(displayAspect(copy.width(), copy.height()), displayAspect(photo.width(), photo.height()));
        }

    struct NeedCase {
        QSize element;
        int zoom;
        double dpr;
        int need;
    };
    // The expected needs agree with the element's long side, times 100 / zoom, times the device
    // pixel ratio, times 1.25, rounded up and at least 1: 135 x 1.5 x 1.25 = 253.1 gives 254, and
    // 200 at 50 % gives 500.
    const NeedCase needs[] = {
        {{200, 200}, 100, 1.0, 250}, {{200, 150}, 50, 1.0, 500}, {{200, 200}, 125, 2.0, 400},
        {{135, 101}, 100, 1.5, 254}, {{0, 0}, 100, 1.0, 1},
    };
    for (const NeedCase& c : needs)
        EXPECT_EQ(displayNeedLongSide(c.element, c.zoom, c.dpr), c.need);
    // Fitting follows the standard copy's shape, whatever the size of the copy held.
    EXPECT_DOUBLE_EQ(displayAspect(6000, 4000), 2730.0 / 4096);
    EXPECT_DOUBLE_EQ(displayAspect(4000, 6000), 4096.0 / 2730);
    EXPECT_DOUBLE_EQ(displayAspect(640, 480), 0.75);
}

TEST_F(DesignAreaTest, ZoomRelayoutRebuildsBoundsFromMillimetres)
{
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(37, 41, 101, 77));
    auto* vline = element<TLineNW>(base, 5, QRect(200, 50, 3, 120));
    vline->LineWidth = 1;
    auto* inner = element<TPaintBoxWW>(panel, 156, QRect(9, 7, 33, 21));
    for (QObject* o : {static_cast<QObject*>(panel), static_cast<QObject*>(vline), static_cast<QObject*>(inner)})
        CtlMiriUpdate(o, 96);
    const QRect p0 = panel->geometry(), v0 = vline->geometry(), i0 = inner->geometry();
    designState().DesignZoom = 50;
    ControlsZoomRelayout(base);
    EXPECT_NEAR(panel->width(), 50, 1);
    // At 50 % the panel's 101 roughly halves, while the vertical line stays 3 wide.
    EXPECT_EQ(vline->width(), 3);
    designState().DesignZoom = 100;
    ControlsZoomRelayout(base);
    // Going through millimetres and back can move a value by a rounding pixel, so each coordinate
    // may differ by 1.
    auto near = [](QRect a, QRect b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
               std::abs(a.height() - b.height()) <= 1;
    };
    EXPECT_TRUE(near(panel->geometry(), p0));
    EXPECT_TRUE(near(vline->geometry(), v0));
    EXPECT_TRUE(near(inner->geometry(), i0));
}
