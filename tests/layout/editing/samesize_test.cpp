/*
 * Checks the same-size command in two layers and then on a design area. samesize::measure turns a
 * width mode, a height mode, given values and the selected items into Targets. samesize::newSize
 * applies those targets to one item, raising them to its kind's minimum at the zoom.
 * ControlsSameSize is then run on a real selection, and its pixel bounds and millimetres are
 * checked. As the cases use them, mode 0 leaves a side alone, 1 takes the smallest, 2 the largest
 * and 3 a given value.
 */
#include <gtest/gtest.h>

#include "design/calendarctl.h"
#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/samesize.h"
#include "support/testenv.h"

using samesize::Item;

TEST(SameSizeTargets, ModesMeasureTheTakingPartElements)
{
    const Item panelA{samesize::Panel, QSize(40, 30)};
    const Item panelB{samesize::Panel, QSize(80, 60)};
    const Item label{samesize::Label, QSize(20, 90)};
    const Item picture{samesize::Other, QSize(5, 5)};
    const Item across{samesize::HorizontalLine, QSize(200, 3)};
    const Item down{samesize::VerticalLine, QSize(3, 150)};
    // Lines count only along their length: a horizontal line joins width modes, where its 200 is
    // the largest, but not height modes, where the smallest stays panelA's 30; a vertical line
    // works the other way round; Other items never count, so two pictures leave nothing to
    // measure.
    const struct {
        const char* name;
        // wm and hm are the width and height modes, and w and h are the given values that mode 3
        // uses.
        int wm, hm, w, h;
        QList<Item> items;
        // When apply is false, no size is changed; the beep rows are the ones where mode 3 is
        // given a value of 0.
        bool apply, beep;
        // Expected targets; the loop compares a side only when its mode is not 0.
        int width, height;
    } cases[] = {
        {"smallest width", 1, 0, 0, 0, {panelA, panelB, label}, true, false, 20, 0},
        {"largest height", 0, 2, 0, 0, {panelA, panelB, label}, true, false, 0, 90},
        {"smallest of both", 1, 1, 0, 0, {panelA, panelB}, true, false, 40, 30},
        {"smallest width with a given height", 1, 3, 0, 55, {panelA, panelB}, true, false, 40, 55},
        {"given width and height", 3, 3, 70, 10, {panelA}, true, false, 70, 10},
        {"a picture takes no part", 1, 0, 0, 0, {picture, panelB}, true, false, 80, 0},
        {"pictures only: nothing measured", 2, 2, 0, 0, {picture, picture}, false, false, 0, 0},
        {"nothing asked", 0, 0, 0, 0, {panelA}, false, false, 0, 0},
        {"a value of 0 beeps", 3, 0, 0, 0, {panelA}, false, true, 0, 0},
        {"a height value of 0 beeps even with a width mode", 1, 3, 0, 0, {panelA}, false, true, 0, 0},
        {"a horizontal line counts across", 2, 0, 0, 0, {panelA, across}, true, false, 200, 0},
        {"a horizontal line has no height to match", 1, 1, 0, 0, {panelA, across}, true, false, 40, 30},
        {"a vertical line takes no part across", 2, 0, 0, 0, {panelA, down}, true, false, 40, 0},
        {"a vertical line counts down", 0, 2, 0, 0, {panelA, down}, true, false, 0, 150},
        {"only a vertical line for a width: nothing measured", 1, 0, 0, 0, {down}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const samesize::Targets t = samesize::measure(c.wm, c.hm, c.w, c.h, c.items);
        EXPECT_EQ(t.apply, c.apply) << c.name;
        EXPECT_EQ(t.beep, c.beep) << c.name;
        // Width and height are not compared when apply is false.
        if (!c.apply)
            continue;
        if (c.wm != 0) {
            EXPECT_EQ(t.width, c.width) << c.name;
        }
        if (c.hm != 0) {
            EXPECT_EQ(t.height, c.height) << c.name;
        }
    }
}

TEST(SameSizeTargets, NewSizesKeepEachKindsMinimum)
{
    // One 5 x 5 target for every case, smaller than every minimum in the table, so each row shows
    // the minimum its kind raises it to.
    samesize::Targets t;
    t.apply = true;
    t.width = 5;
    t.height = 5;
    const struct {
        const char* name;
        Item item;
        // zoom scales the minimum: the vertical line's 10 becomes 20 at 200 %, and the panel's 25
        // becomes 12 at 50 %.
        int wm, hm, zoom;
        QSize expected;
    } cases[] = {
        {"panel at least 25", {samesize::Panel, QSize(50, 50)}, 3, 3, 100, QSize(25, 25)},
        {"panel minimum follows the zoom", {samesize::Panel, QSize(50, 50)}, 3, 3, 50, QSize(12, 12)},
        {"label at least 10", {samesize::Label, QSize(50, 50)}, 3, 3, 100, QSize(10, 10)},
        {"calendar 70 by 20", {samesize::Calendar, QSize(90, 90)}, 3, 3, 100, QSize(70, 20)},
        {"frame box 20 by 20", {samesize::FrameBox, QSize(90, 90)}, 3, 3, 100, QSize(20, 20)},
        {"horizontal line: width only", {samesize::HorizontalLine, QSize(90, 3)}, 3, 3, 100, QSize(10, 3)},
        {"vertical line: height only", {samesize::VerticalLine, QSize(3, 90)}, 3, 3, 200, QSize(3, 20)},
        {"width only leaves the height", {samesize::Panel, QSize(50, 60)}, 3, 0, 100, QSize(25, 60)},
        {"a picture keeps its size", {samesize::Other, QSize(50, 60)}, 3, 3, 100, QSize(50, 60)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(samesize::newSize(c.item, c.wm, c.hm, t, c.zoom), c.expected) << c.name;
}

TEST_F(DesignAreaTest, SameSizeResizesTheSelectionButNeverPictures)
{
    auto* small = element<TPaintBoxWW>(base, 6, QRect(10, 10, 40, 30));
    auto* large = element<TPaintBoxWW>(base, 6, QRect(100, 10, 90, 70));
    auto* picture = element<TImageWW>(base, 1, QRect(200, 200, 20, 20));
    auto* label = element<TLabelNW>(base, 2, QRect(300, 10, 60, 15));
    auto* unselected = element<TPaintBoxWW>(base, 6, QRect(400, 10, 12, 12));
    auto* line = element<TLineNW>(base, 4, QRect(10, 300, 150, 3));
    line->Yoko = true;
    for (QObject* o : {static_cast<QObject*>(small), static_cast<QObject*>(large), static_cast<QObject*>(picture),
                       static_cast<QObject*>(label), static_cast<QObject*>(line)})
        CtlSelect(o);
    designState().CurrentCtl = small;

    ControlsSameSize(samesize::Largest, samesize::Smallest, 0, 0);
    // Width: the longest of 40, 90, 60 and the line's 150; height: the lowest of 30, 70, 15.
    EXPECT_EQ(ctlBounds(small), QRect(10, 10, 150, 25));  // a panel stays at least 25 high
    EXPECT_EQ(ctlBounds(large), QRect(100, 10, 150, 25));
    // The label keeps the measured 15, below the panels' 25, because its own minimum is 10.
    EXPECT_EQ(ctlBounds(label), QRect(300, 10, 150, 15));
    // The line already has the width 150 and keeps its 3-pixel thickness, since a horizontal line
    // takes part only in the width.
    EXPECT_EQ(ctlBounds(line), QRect(10, 300, 150, 3));
    EXPECT_EQ(ctlBounds(picture), QRect(200, 200, 20, 20));
    EXPECT_EQ(ctlBounds(unselected), QRect(400, 10, 12, 12));
    // What is stored follows the screen: 150 px at 96 dpi.
    EXPECT_NEAR(small->WidthMiri, 150 * 25.4 / 96, 0.1);

    // Clears the beep counter so the next call's single beep is counted alone.
    testenv::ui().reset();
    // A given width of 0 is refused with one beep and nothing is resized, so small keeps its
    // bounds from the first call.
    ControlsSameSize(samesize::Value, samesize::Unchanged, 0, 0);
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_EQ(ctlBounds(small), QRect(10, 10, 150, 25));
}

TEST_F(DesignAreaTest, SameSizeOverPicturesOnlyChangesNothing)
{
    auto* a = element<TImageWW>(base, 1, QRect(10, 10, 40, 30));
    auto* b = element<TImageWW>(base, 1, QRect(100, 10, 90, 70));
    CtlSelect(a);
    CtlSelect(b);
    designState().CurrentCtl = a;
    // Both modes ask for the largest, but pictures never count, so there is nothing to measure and
    // both keep their sizes.
    ControlsSameSize(samesize::Largest, samesize::Largest, 0, 0);
    EXPECT_EQ(ctlBounds(a).size(), QSize(40, 30));
    EXPECT_EQ(ctlBounds(b).size(), QSize(90, 70));
}

TEST_F(DesignAreaTest, SameSizeGivesCalendarsAndFrameBoxesTheirOwnMinimum)
{
    const struct {
        const char* name;
        int boxType;  // 0 calendar, 1 frame box
        int zoom;
        int wm, hm, w, h;
        QSize expected;
    } cases[] = {
        {"calendar: a given size", 0, 100, 3, 3, 150, 60, QSize(150, 60)},
        {"calendar: at least 70 by 20", 0, 100, 3, 3, 30, 10, QSize(70, 20)},
        {"calendar: the minimum follows the zoom", 0, 50, 3, 3, 10, 5, QSize(35, 10)},
        {"calendar: the widest of the selection, height kept", 0, 100, 2, 0, 0, 0, QSize(180, 50)},
        {"calendar: the lowest of the selection", 0, 100, 0, 1, 0, 0, QSize(100, 40)},
        {"frame box: at least 20 by 20", 1, 100, 3, 3, 5, 5, QSize(20, 20)},
    };
    for (const auto& c : cases) {
        // The zoom scales both the minimum and the stored millimetres: at 50 % the calendar's 70 x
        // 20 becomes 35 x 10, stored at 48 dpi.
        designState().DesignZoom = c.zoom;
        // Kind 3 is used for a calendar and 7 for a frame box, matching the CBoxType set below.
        auto* box = element<TImageNW>(base, c.boxType == 0 ? 3 : 7, QRect(10, 10, 100, 50));
        box->CBoxType = c.boxType;
        auto* panel = element<TPaintBoxWW>(base, 6, QRect(300, 300, 180, 40));
        // Clears the previous case's selection, so only this box and panel are measured: the
        // widest row gives max(100, 180) = 180 and the lowest row min(50, 40) = 40.
        CtlsDeselectAll(base);
        CtlSelect(box);
        CtlSelect(panel);
        designState().CurrentCtl = panel;
        ControlsSameSize(c.wm, c.hm, c.w, c.h);
        EXPECT_EQ(ctlBounds(box), QRect(QPoint(10, 10), c.expected)) << c.name;
        // What is stored follows the screen at the zoom's resolution.
        const double dpi = 96.0 * c.zoom / 100.0;
        EXPECT_NEAR(box->WidthMiri, c.expected.width() * 25.4 / dpi, 0.2) << c.name;
        EXPECT_NEAR(box->HeightMiri, c.expected.height() * 25.4 / dpi, 0.2) << c.name;
        EXPECT_TRUE(box->GetFocusFlg) << c.name;
        // Cleared before the panel is deleted, so the design state does not keep a pointer to a
        // deleted element.
        designState().CurrentCtl = nullptr;
        delete box;
        delete panel;
    }
    // Puts the shared zoom back to 100 after the cases changed it.
    designState().DesignZoom = 100;
}
