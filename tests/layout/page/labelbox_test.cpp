// The box of an Exif label inside an element: what the element shows of itself (a picture cropped
// by its cell), the width fitting never takes past that, the height that holds the wrapped text at
// every zoom of the window, and the box held inside its element when a zoom rounds it out.
#include <gtest/gtest.h>

#include "common/libprint.h"
#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"
#include "layout/page/bounds.h"
#include "layout/page/labelbox.h"
#include "platform/vclmath.h"

namespace {

class LabelBoxTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        designState().ScreenPpi = 96;
        designState().DesignZoom = 100;
        // A cell of 100 x 60 pixels whose picture is 140 x 140, cropped by 20 at the left and 30 at the top.
        cell = element<TMlKomaBaseWW>(base, 131, QRect(10, 10, 100, 60), "cell");
        picture = element<TImageWW>(cell, 151, QRect(-20, -30, 140, 140), "picture");
    }
    TLabelNW* label(const QString& text, bool exif, QRect bounds)
    {
        auto* l = element<TLabelNW>(picture, 152, bounds);
        l->setCanvasDpi(DesignDpi());
        l->setCaption(text);
        if (exif)
            l->ExifItem = QStringLiteral("LZ_NM");
        CtlMiriUpdate(l, DesignDpi());
        return l;
    }
    TMlKomaBaseWW* cell = nullptr;
    TImageWW* picture = nullptr;
};

const QString kLens = QStringLiteral(" EF16-35mm f/2.8L II USM");

TEST_F(LabelBoxTest, WhatAnElementShowsOfItselfIsItsRectangleCutByItsCell)
{
    EXPECT_EQ(labelClipBox(picture), QRect(20, 30, 100, 60));
    EXPECT_EQ(labelClipBox(cell), QRect(0, 0, 100, 60));
    EXPECT_EQ(labelRoomRightOf(picture, 24), 96);
    // The design base clips nothing of the page.
    EXPECT_FALSE(labelClipBox(base).isValid());
    EXPECT_EQ(labelRoomRightOf(base, 24), 0);
}

TEST_F(LabelBoxTest, AnExifLabelWiderThanItsRoomWrapsThereAndGrowsDown)
{
    TLabelNW* exif = label(kLens, true, QRect(24, 34, 40, 20));
    TLabelNW* plain = label(kLens, false, QRect(24, 60, 40, 20));
    const GdiText t(labelGdiFont(exif, DesignDpi()));
    ASSERT_GT(TLabelNW::GetTextWidth(t, kLens), 96) << "the text must be wider than the room";

    const QSize fitted = labelFittedSizeAt(exif, DesignDpi(), exif->geometry().size());
    EXPECT_EQ(fitted.width(), 96) << "grows across up to the cell's right edge, no further";
    const int lines = int(labelWrapAcross(exif, kLens, t, fitted.width()).size());
    ASSERT_GE(lines, 2);
    EXPECT_GE(fitted.height(), 2 + lines * t.height());

    // A label that is no Exif label grows to its text as ever.
    EXPECT_GT(labelFittedSizeAt(plain, DesignDpi(), plain->geometry().size()).width(), 96);
}

// Made at 100 % or at 50 %, the box holds its wrapped text at every zoom: at each, every line it
// wraps into stands in the box down to its baseline; the millimetres made at both zooms agree within
// a pixel of 50 %.
TEST_F(LabelBoxTest, AWrappedBoxHoldsItsLinesAtEveryZoom)
{
    QMap<int, double> heightMm;
    for (int madeAt : {100, 50}) {
        SCOPED_TRACE(madeAt);
        designState().DesignZoom = madeAt;
        const int dpi = DesignDpi();
        const int widthPx = MmToPixels(dpi, 25.4);  // a 25.4 mm column, at the cell's left
        TLabelNW* l = label(kLens, true, QRect(20, MmToPixels(dpi, 10), widthPx, MmToPixels(dpi, 5.3)));
        LabelHoldWrappedText(l);
        const DesignProps* d = designProps(l);
        heightMm[madeAt] = d->HeightMiri;
        for (int zoom : {50, 75, 100, 125}) {
            SCOPED_TRACE(zoom);
            const int zdpi = vcl::roundInt(96 * zoom / 100.0);
            const QSize box(MmToPixels(zdpi, d->WidthMiri), MmToPixels(zdpi, d->HeightMiri));
            const GdiText t(labelGdiFont(l, zdpi));
            const int lines = int(labelWrapAcross(l, kLens, t, box.width()).size());
            EXPECT_GE(lines, 2);
            EXPECT_LE(2 + (lines - 1) * t.height() + t.ascent(), box.height());
        }
        delete l;
    }
    EXPECT_NEAR(heightMm[50], heightMm[100], 25.4 / 48 + 1e-9);
}

// A caption base 24 x 10 mm: at 100 % 91 x 38 pixels, which are 24.08 x 10.05 mm. An Exif label
// placed in whole pixels of 100 % against its edges is a hair larger in millimetres than the caption:
// laid out again at 50, 75 or 125 % its box rounds a pixel past the caption's, and is held inside it
// (moved back left where it ran out at the right, its width kept).
// A label that runs out further, one that is no Exif label, and one in any other element keep the
// boxes of their millimetres.
TEST_F(LabelBoxTest, AnExifLabelPlacedInsideItsElementStaysInsideAtEveryZoom)
{
    auto mm = [](int px) { return PixelsToMm(px, 96); };
    const struct {
        const char* name;
        int parentKind;
        bool exif;
        QRectF boxMm;  // left, top, width, height in millimetres, in the caption
        bool held;
    } cases[] = {
        {"as tall as the caption", 120, true, QRectF(0, 0, mm(60), mm(38)), true},
        {"down to the caption's bottom", 120, true, QRectF(mm(4), mm(10), mm(60), mm(28)), true},
        {"as wide as the caption", 120, true, QRectF(0, mm(2), mm(91), mm(20)), true},
        {"out to the caption's right edge", 120, true, QRectF(mm(31), mm(2), mm(60), mm(20)), true},
        {"in a photo frame's caption", 320, true, QRectF(0, 0, mm(91), mm(38)), true},
        {"a pair below a caption too low for it", 120, true, QRectF(0, mm(30), mm(60), mm(20)), false},
        {"no Exif label", 120, false, QRectF(0, 0, mm(60), mm(38)), false},
        {"on a frame's title base", 110, true, QRectF(0, 0, mm(60), mm(38)), false},
        {"in a cell", 131, true, QRectF(0, 0, mm(60), mm(38)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        designState().DesignZoom = 100;
        auto* caption = element<TMlKomaBaseWW>(base, c.parentKind, QRect(40, 200, 91, 38));
        DesignProps* cd = designProps(caption);
        cd->LeftMiri = 10, cd->TopMiri = 50, cd->WidthMiri = 24, cd->HeightMiri = 10;
        auto* l = element<TLabelNW>(caption, 2, QRect(0, 0, 10, 10));
        l->setCaption(QStringLiteral("x"));
        if (c.exif)
            l->ExifItem = QStringLiteral("LZ_NM");
        DesignProps* d = designProps(l);
        d->LeftMiri = c.boxMm.left(), d->TopMiri = c.boxMm.top();
        d->WidthMiri = c.boxMm.width(), d->HeightMiri = c.boxMm.height();
        bool roundsOut = false;
        for (int zoom : {50, 75, 100, 125, 100}) {
            SCOPED_TRACE(zoom);
            designState().DesignZoom = zoom;
            ControlsZoomRelayout(base);
            const int dpi = DesignDpi();
            const QRect fromMm(MmToPixels(dpi, c.boxMm.left()), MmToPixels(dpi, c.boxMm.top()),
                               MmToPixels(dpi, c.boxMm.width()), MmToPixels(dpi, c.boxMm.height()));
            const QRect box = labelClipBox(caption);
            ASSERT_EQ(box, QRect(0, 0, MmToPixels(dpi, 24), MmToPixels(dpi, 10)));
            roundsOut = roundsOut || !box.contains(fromMm);
            if (c.held) {
                // Inside the caption: as wide as its millimetres make it where the caption is wide
                // enough, moved left as far as it ran out at the right; down, cut to the caption.
                const QRect g = l->geometry();
                EXPECT_TRUE(box.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
                EXPECT_EQ(g.width(), std::min(fromMm.width(), box.width()));
                EXPECT_EQ(g.left(), std::max(box.left(), std::min(fromMm.left(), box.right() + 1 - fromMm.width())));
                EXPECT_EQ(g.top(), std::max(fromMm.top(), box.top()));
                EXPECT_EQ(g.bottom(), std::min(fromMm.bottom(), box.bottom()));
            } else {
                EXPECT_EQ(l->geometry(), fromMm);
            }
            // The millimetres stay the page's.
            EXPECT_EQ(QRectF(d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri), c.boxMm);
        }
        EXPECT_TRUE(roundsOut) << "the case needs a zoom at which the millimetres round out of the caption";
        delete caption;
    }
}

} // namespace
