#include <gtest/gtest.h>

#include "design/containergeometry.h"

using namespace cgeo;

namespace {

MlImageParams frame2x2()
{
    MlImageParams p;
    p.hCnt = p.vCnt = 2;
    p.imageWidthMiri = 60;
    p.imageHeightMiri = 40;
    p.imageRatio = 40.0 / 60.0;
    p.kousiFlg = p.komaWakuFlg = true;
    p.kousiMiri = p.komaWakuMiri = 1;
    return p;
}

} // namespace

TEST(MlImageGeometry, TwoByTwoFrameWithLatticeAndBand)
{
    const MlImageParams p = frame2x2();
    const MlImagePx x = mlImagePixels(p, 96);
    EXPECT_EQ(x.IW, 227);
    EXPECT_EQ(x.IH, 151);
    EXPECT_EQ(x.L, 4);
    EXPECT_EQ(x.F, 4);
    EXPECT_EQ(mlImageSize(p, 96), QSize(482, 330));
    EXPECT_EQ(mlImageOuterRect(p, 96, 0, 0), QRect(4, 4, 235, 159));
    EXPECT_EQ(mlImageOuterRect(p, 96, 1, 1), QRect(243, 167, 235, 159));
    EXPECT_EQ(mlImageInnerRect(p, 96, QSize(235, 159)), QRect(4, 4, 227, 151));
    EXPECT_EQ(mlImagePitch(p, 96), QPoint(239, 163));
}

TEST(MlImageGeometry, FieldsOfZeroGiveNoPixelsAndTinyFieldsAtLeastOne)
{
    MlImageParams p = frame2x2();
    p.kousiMiri = 0.01;
    p.komaWakuMiri = 0;
    const MlImagePx x = mlImagePixels(p, 96);
    EXPECT_EQ(x.L, 1);
    EXPECT_EQ(x.F, 0);
    p.kousiFlg = false;
    EXPECT_EQ(mlImagePixels(p, 96).L, 0);
}

TEST(MlImageGeometry, TitleAboveWithLatticeMovesEveryCellDownByTitleAndLattice)
{
    MlImageParams p = frame2x2();
    const QRect before = mlImageOuterRect(p, 96, 1, 0);
    p.titleFlg = true;
    p.titleMiri = 10;
    p.titleWakuFlg = true;
    const int T = 38;  // 10 mm at 96 dpi
    EXPECT_EQ(mlImageOuterRect(p, 96, 1, 0).top(), before.top() + T + 4);
    EXPECT_EQ(mlImageTitleRect(p, 96), QRect(4, 4, 2 * 235 + 4, T));
    EXPECT_EQ(mlImageSize(p, 96), QSize(482, 330 + T + 4));
    p.titleIchi = 1;
    EXPECT_EQ(mlImageOuterRect(p, 96, 1, 0), before);
    EXPECT_EQ(mlImageTitleRect(p, 96), QRect(4, 330, 474, T));
    p.titleWakuFlg = false;
    EXPECT_EQ(mlImageTitleRect(p, 96), QRect(0, 330, 482, T));
}

TEST(MlImageGeometry, CaptionBandsOnEachSide)
{
    MlImageParams p = frame2x2();
    p.captionFlg = true;
    p.captionMiri = 5;  // 19 px
    struct Case {
        int ichi;
        QSize size;
        QRect cell11, caption11;
    } cases[] = {
        // above: the caption over the cell, then the cell
        {0, QSize(482, 2 * (159 + 19) + 5 * 4), QRect(243, 4 + 19 + 4 + 159 + 4 + 19 + 4, 235, 159),
         QRect(243, 178 + 12, 235, 19)},
        {2, QSize(482, 2 * (159 + 19) + 5 * 4), QRect(243, 178 + 12, 235, 159), QRect(243, 2 * 159 + 19 + 16, 235, 19)},
        {1, QSize(2 * (235 + 19) + 5 * 4, 330), QRect(254 + 12, 167, 235, 159), QRect(2 * 235 + 19 + 16, 167, 19, 159)},
        {3, QSize(2 * (235 + 19) + 5 * 4, 330), QRect(19 * 2 + 235 + 16, 167, 235, 159), QRect(254 + 12, 167, 19, 159)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ichi);
        p.captionIchi = c.ichi;
        EXPECT_EQ(mlImageSize(p, 96), c.size);
        EXPECT_EQ(mlImageOuterRect(p, 96, 1, 1), c.cell11);
        EXPECT_EQ(mlImageCaptionRect(p, 96, 1, 1), c.caption11);
    }
}

TEST(MlImageGeometry, MergedGroupSpansCellsAndLattice)
{
    const MlImageParams p = frame2x2();
    EXPECT_EQ(mlImageOuterRect(p, 96, 0, 0, 2, 2), QRect(4, 4, 235 * 2 + 4, 159 * 2 + 4));
    EXPECT_EQ(mlImageSpanColumns(p, 96, 235 * 2 + 4), 2);
    EXPECT_EQ(mlImageSpanRows(p, 96, 159), 1);
    EXPECT_EQ(mlImageSpanColumns(p, 96, 5000), 0);
    // Lattice pieces of a 2 x 2 group at the origin.
    EXPECT_EQ(mlImageLatticeV(p, 96, 0, 0, 2), QRect(239, 0, 4, 2 * 159 + 12));
    EXPECT_EQ(mlImageLatticeH(p, 96, 0, 0, 2), QRect(0, 163, 2 * 235 + 12, 4));
}

TEST(MlImageGeometry, SmallestAndLargestPictures)
{
    MlImageParams p = frame2x2();
    struct Case {
        int zoom;
        bool lock;
        double ratio;
        QSize min;
    } cases[] = {
        {100, false, 2.0 / 3.0, QSize(25, 25)}, {100, true, 2.0 / 3.0, QSize(25, 17)}, {100, true, 1.5, QSize(17, 25)},
        {50, false, 1.0, QSize(12, 12)},        {125, false, 1.0, QSize(31, 31)},      {100, true, 0.0, QSize(25, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        p.imageRatio = c.ratio;
        EXPECT_EQ(mlImageMinPicture(p, c.zoom, c.lock), c.min);
    }
    p.imageRatio = 0.5;
    EXPECT_EQ(mlImageMaxPicture(p, 96, true), QSize(1134, 567));
    EXPECT_EQ(mlImageMaxPicture(p, 96, false), QSize(1134, 1134));
    p.imageRatio = 2.0 / 3.0;
    EXPECT_EQ(mlImageMinSize(p, 96, 100, false), QSize(12 + 16 + 50, 12 + 16 + 50));
}

TEST(MlImageGeometry, ResizeKeepsLimitsAndTheAreaCap)
{
    MlImageParams p = frame2x2();
    const double minMiri = minImageMiri(96, 100);
    // Widening a 2 x 2 frame to 600 pixels: (600 - 16 - 12) / 2 px per picture.
    MlImageResize r = mlImageResize(p, 96, 100, 600, false, false, minMiri);
    EXPECT_NEAR(r.imageWidthMiri, 286 * 25.4 / 96, 1e-9);
    EXPECT_DOUBLE_EQ(r.imageHeightMiri, 40);
    EXPECT_FALSE(r.refused);
    // With the lock the height follows the ratio.
    r = mlImageResize(p, 96, 100, 600, false, true, minMiri);
    EXPECT_NEAR(r.imageHeightMiri, r.imageWidthMiri * 40.0 / 60.0, 1e-9);
    // Too small: the smallest picture.
    r = mlImageResize(p, 96, 100, 10, true, false, minMiri);
    EXPECT_DOUBLE_EQ(r.imageHeightMiri, minMiri);
    // 10 x 10 pictures of 300 x 300 mm exceed 4,000,000 mm2: refused, the sizes stay.
    MlImageParams big = frame2x2();
    big.hCnt = big.vCnt = 10;
    big.imageWidthMiri = big.imageHeightMiri = 60;
    big.imageRatio = 1;
    r = mlImageResize(big, 96, 100, 20000, false, true, minMiri);
    EXPECT_TRUE(r.refused);
    EXPECT_DOUBLE_EQ(r.imageWidthMiri, 60);
    EXPECT_DOUBLE_EQ(r.imageHeightMiri, 60);
    EXPECT_EQ(r.size, mlImageSize(big, 96));
    // Pictures just under 200 x 200 mm (10 x 10 x 200 x 200 = 4,000,000) are allowed.
    const int s200 = 10 * 755 + 2 * 4 * 10 + 4 * 11;
    r = mlImageResize(big, 96, 100, s200, false, true, minMiri);
    EXPECT_FALSE(r.refused);
}

TEST(ContainerGeometry, SmallestPictureAndLabelSizesAtEachZoom)
{
    EXPECT_DOUBLE_EQ(minImageMiri(96, 100), 6.61);
    EXPECT_DOUBLE_EQ(minImageMiri(96, 50), 6.61);
    struct Case {
        int zoom;
        QSize base;
        QRect label;
    } cases[] = {
        {100, QSize(200, 100), QRect(40, 40, 120, 20)}, {50, QSize(200, 100), QRect(70, 45, 60, 10)},
        {75, QSize(200, 100), QRect(55, 42, 90, 15)},   {125, QSize(200, 100), QRect(25, 37, 150, 25)},
        {100, QSize(100, 10), QRect(0, 0, 100, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(labelRectInBase(c.base, c.zoom), c.label);
    }
    // Two decimals, an exact half to the even hundredth.
    EXPECT_DOUBLE_EQ(roundMm2(1.005), 1.0);
    EXPECT_DOUBLE_EQ(roundMm2(1.015), 1.02);
    EXPECT_DOUBLE_EQ(roundMm2(1200), 1200);
}

TEST(ContactGeometry, ThirtyMillimetreFilmAt96Dpi)
{
    const std::vector<ContactCell> cells{{true, 10, 1.5}};
    const ContactGeometry g = contactGeometry(cells, 96, 30);
    EXPECT_NEAR(g.H, 113.39, 0.005);
    EXPECT_NEAR(g.I, 79.37, 0.005);
    EXPECT_NEAR(g.b, 8.50, 0.005);
    EXPECT_EQ(g.G, 2);
    EXPECT_NEAR(g.widths[0], 119.06, 0.005);
    EXPECT_EQ(contactCellRect(g, 0), QRect(2, 17, 119, 79));
    EXPECT_EQ(contactSheetSize(g), QSize(123, 113));
}

TEST(ContactGeometry, CellsWithoutTypesLayOutAsType10AndType99FollowsItsRatio)
{
    const std::vector<ContactCell> none(3, ContactCell{true, 0, 1.5});
    const ContactGeometry g = contactGeometry(none, 96, 30);
    EXPECT_NEAR(g.total, 3 * (1.5 * g.I + 4), 1e-9);
    std::vector<ContactCell> mixed{{true, 99, 1.5}, {true, 12, 1.5}, {true, 99, 0.75}};
    const ContactGeometry m = contactGeometry(mixed, 96, 30);
    EXPECT_DOUBLE_EQ(m.widths[0], 118);  // Round(Round(79.37) x 1.5) = Round(118.5)
    EXPECT_NEAR(m.widths[1], m.I, 1e-9);
    EXPECT_DOUBLE_EQ(m.widths[2], 59);   // Round(79 x 0.75) = Round(59.25)
    EXPECT_EQ(contactCellRect(m, 1).left(), 2 + 118 + 4);
    // A number without a cell takes no room.
    mixed[1].found = false;
    const ContactGeometry gap = contactGeometry(mixed, 96, 30);
    EXPECT_EQ(contactCellRect(gap, 2).left(), 2 + 118 + 4);
}

TEST(ContactGeometry, ResizeBelowTheMinimumGivesExactlyTheMinimumCentred)
{
    const QRect old(100, 200, 400, 100);
    const QSize mn(120, 30), mx(2000, 500);
    EXPECT_EQ(contactResizeBounds(old, 50, false, mn, mx), QRect(100, 200 + 35, 120, 30));
    EXPECT_EQ(contactResizeBounds(old, 5000, false, mn, mx), QRect(100, 200 - 200, 2000, 500));
    EXPECT_EQ(contactResizeBounds(old, 203, false, mn, mx), QRect(100, 200 + 25, 203, 50));  // Trunc(50.75)
    EXPECT_EQ(contactResizeBounds(old, 51, true, mn, mx), QRect(100 + (400 - 204) / 2, 200, 204, 51));
}

TEST(ContactGeometry, NumbersFollowThePerforationsBeyondTheEdge)
{
    const std::vector<ContactCell> cells(2, ContactCell{true, 10, 1.5});
    const ContactGeometry g = contactGeometry(cells, 96, 30);
    const int width = contactSheetSize(g).width();
    const Perforations pf = contactPerforations(g, width);
    EXPECT_EQ(pf.pw, 6);    // Round(0.051 x 119.06)
    EXPECT_EQ(pf.pitch, 15);
    EXPECT_EQ(pf.pg, 9);
    EXPECT_EQ(pf.corner, 1);
    ASSERT_FALSE(pf.lefts.empty());
    EXPECT_EQ(pf.lefts.front(), 4);  // Round(4.5): the half goes to the even side
    EXPECT_LT(pf.lefts.back(), width);
    const PerforationNumbers n = contactPerforationNumbers(g, width, 1, 0);
    ASSERT_GE(n.marks.size(), 2u);
    EXPECT_EQ(n.marks.front().second, 1);
    EXPECT_DOUBLE_EQ(n.marks.front().first, -0.5);  // centred on the gap before the first hole: Round(4.5) - 4.5
    // The last number lies within eight pitches beyond the right edge; the next sheet goes on with it.
    EXPECT_GE(n.marks.back().first, width - 8 * 15);
    EXPECT_LT(n.marks.back().first, width + 8 * 15);
    EXPECT_EQ(n.endKomaNo, n.marks.back().second - 1);
    // Starting three perforations later shifts the first number.
    const PerforationNumbers s = contactPerforationNumbers(g, width, 5, 3);
    EXPECT_EQ(s.marks.front().second, 5);
    EXPECT_GT(s.marks.front().first, n.marks.front().first);
}

TEST(PhotoGeometry, FrameWithBorderAndCaptionOnEachSide)
{
    PhotoParams p;
    p.komaWidthMiri = 120;
    p.komaHeightMiri = 80;
    p.fuchiFlg = true;
    p.fuchiMiri = 5;
    PhotoPx x = photoPixels(p, 96, QSize(25, 25));
    EXPECT_EQ(x.KW, 454);
    EXPECT_EQ(x.KH, 302);
    EXPECT_EQ(x.B, 19);
    EXPECT_EQ(photoSize(x, 0), QSize(492, 340));
    EXPECT_EQ(photoKomaRect(x, 0), QRect(19, 19, 454, 302));

    p.captionFlg = true;
    p.captionMiri = 10;  // 38 px
    struct Case {
        int ichi;
        bool fuchi;
        QSize size;
        QRect cell, caption;
    } cases[] = {
        {0, true, QSize(492, 340 + 38 + 19), QRect(19, 38 + 38, 454, 302), QRect(19, 19, 454, 38)},
        {2, true, QSize(492, 340 + 38 + 19), QRect(19, 19, 454, 302), QRect(19, 302 + 38, 454, 38)},
        {1, true, QSize(492 + 38 + 19, 340), QRect(19, 19, 454, 302), QRect(454 + 38, 19, 38, 302)},
        {3, true, QSize(492 + 38 + 19, 340), QRect(19 + 38 + 19, 19, 454, 302), QRect(19, 19, 38, 302)},
        // Without the caption border the band reaches the outer edge on its side.
        {0, false, QSize(492, 340 + 38), QRect(19, 38 + 19, 454, 302), QRect(0, 0, 492, 38)},
        {1, false, QSize(492 + 38, 340), QRect(19, 19, 454, 302), QRect(454 + 38, 0, 38, 340)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ichi * 10 + c.fuchi);
        p.captionIchi = c.ichi;
        p.captionFuchiFlg = c.fuchi;
        x = photoPixels(p, 96, QSize(25, 25));
        EXPECT_EQ(photoSize(x, c.ichi), c.size);
        EXPECT_EQ(photoKomaRect(x, c.ichi), c.cell);
        EXPECT_EQ(photoCaptionRect(x, c.ichi, c.fuchi), c.caption);
    }
}

TEST(PhotoGeometry, CellLimitsAndResize)
{
    // Smallest: the shorter side 25 px; largest: the longer side 1200 mm.
    EXPECT_EQ(photoCellLimit(false, 1.5, true, 96, 100), QSize(25, 38));  // Round(37.5) -> 38
    EXPECT_EQ(photoCellLimit(false, 2.0 / 3.0, true, 96, 100), QSize(38, 25));
    EXPECT_EQ(photoCellLimit(false, 2.0 / 3.0, false, 96, 100), QSize(25, 25));
    EXPECT_EQ(photoCellLimit(true, 2.0, true, 96, 100), QSize(2268, 4535));  // Round(2267.5) -> 2268
    EXPECT_EQ(photoCellLimit(true, 0.5, true, 96, 100), QSize(4535, 2268));
    EXPECT_EQ(photoCellLimit(true, 0.0, true, 96, 100), QSize(4535, 4535));  // a ratio of 0 is no ratio

    PhotoParams p;
    const PhotoPx x = photoPixels(p, 96, QSize(25, 25));
    const double minMiri = minImageMiri(96, 100);
    const QSizeF maxMiri(1200, 1200);
    // Keeping the ratio: the width follows.
    PhotoResize r = photoResize(p, x, 96, 200, true, true, 80.0 / 120.0, minMiri, maxMiri);
    EXPECT_NEAR(r.komaHeightMiri, 200 * 25.4 / 96, 1e-9);
    EXPECT_NEAR(r.komaWidthMiri, r.komaHeightMiri * 1.5, 1e-9);
    // Free: only the dragged side changes.
    r = photoResize(p, x, 96, 200, true, false, 80.0 / 120.0, minMiri, maxMiri);
    EXPECT_DOUBLE_EQ(r.komaWidthMiri, 120);
    // Beyond the largest: clamped.
    r = photoResize(p, x, 96, 100000, false, false, 0, minMiri, maxMiri);
    EXPECT_DOUBLE_EQ(r.komaWidthMiri, 1200);
    // Below the smallest with the ratio: the other side becomes the smallest.
    r = photoResize(p, x, 96, 30, false, true, 0.25, minMiri, maxMiri);
    EXPECT_DOUBLE_EQ(r.komaHeightMiri, minMiri);
    EXPECT_DOUBLE_EQ(r.komaWidthMiri, minMiri / 0.25);
}

TEST(Rotation, NormalForm)
{
    struct Case {
        TurnState before;
        int a;
        bool x, y;
        TurnState after;
    } cases[] = {
        {{0, false, false}, 9000, false, false, {9000, false, false}},
        {{27000, false, false}, 9000, false, false, {0, false, false}},
        {{9000, false, false}, 0, true, false, {27000, true, false}},
        {{0, true, true}, 18000, false, false, {0, false, false}},
        {{0, false, false}, 0, true, false, {0, true, false}},
        {{18000, true, false}, 0, false, true, {0, false, false}},
        {{-9000, false, false}, -27000, false, false, {0, false, false}},
        {{-27000, false, false}, -18000, false, false, {-9000, false, false}},
        {{18000, false, false}, 18000, false, false, {0, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.rotate);
        EXPECT_EQ(turnNormalised(c.before, c.a, c.x, c.y), c.after);
    }
    TurnState s;
    for (int i = 0; i < 4; ++i)
        s = turnNormalised(s, 9000, false, false);
    EXPECT_EQ(s, TurnState{});
}

TEST(Shadow, OffsetAndGrownSize)
{
    EXPECT_EQ(shadowRect(QRect(10, 20, 200, 100)), QRect(15, 25, 206, 105));
}

TEST(MlImageGeometry, LatticePiecesFollowTheCellEdgesAlsoWithCaptions)
{
    MlImageParams p = frame2x2();
    p.captionFlg = true;
    p.captionMiri = 5;  // 19 px
    for (int ichi : {0, 1, 2, 3}) {
        SCOPED_TRACE(ichi);
        p.captionIchi = ichi;
        const QRect c00 = mlImageOuterRect(p, 96, 0, 0);
        const QRect group = mlImageOuterRect(p, 96, 0, 0, 2, 2);
        const QRect v = mlImageLatticeV(p, 96, 0, 0, 2);
        EXPECT_EQ(v.left(), c00.left() + c00.width());
        EXPECT_EQ(v.top(), group.top() - 4);
        EXPECT_EQ(v.height(), group.height() + 8);
        const QRect h = mlImageLatticeH(p, 96, 0, 0, 2);
        EXPECT_EQ(h.top(), c00.top() + c00.height());
        EXPECT_EQ(h.left(), group.left() - 4);
        EXPECT_EQ(h.width(), group.width() + 8);
    }
}
