/*
 * Checks alignops::alignPositions as a pure function: each case gives a mode number, some named
 * items with rectangles and a frame, and lists the new top-left corner of each item in input
 * order. Plain items take part by their edges, and lines by their centre across their thickness.
 * The block of a selection runs from its first such edge to its last, so its midpoint is where
 * centring modes put every centre.
 */
#include <gtest/gtest.h>

#include "layout/editing/alignops.h"

using alignops::Item;

namespace {

// A spans x 10 to 30 and y 10 to 30; B spans x 50 to 90 and y 30 to 40.
const Item A{QStringLiteral("CT000000001"), QRect(10, 10, 20, 20)};
const Item B{QStringLiteral("CT000000002"), QRect(50, 30, 40, 10)};
// A vertical line 5 pixels thick: its centre across is 102.
const Item V{QStringLiteral("CT000000003"), QRect(100, 0, 5, 50), alignops::VerticalLine};
// A horizontal line 5 pixels thick: its centre down is 42.
const Item H{QStringLiteral("CT000000004"), QRect(0, 40, 50, 5), alignops::HorizontalLine};
// C spans x 60 to 70 and y 10 to 20, so its centre down is 15.
const Item C{QStringLiteral("CT000000005"), QRect(60, 10, 10, 10)};

// A box of the given width centred across at centreX, at the top: box("CT000000021", 5, 2) covers
// x 4 to 6.
Item box(const char* name, int centreX, int width)
{
    return Item{QLatin1String(name), QRect(centreX - width / 2, 0, width, 10)};
}

} // namespace

TEST(AlignPositions, ModesMoveTheSelectionAsEachModeSays)
{
    alignops::Frame design;
    design.onDesignBase = true;
    design.container = QSize(760, 540);
    design.paper = QSize(800, 600);
    design.designPos = QPoint(20, 30);
    alignops::Frame panel;
    panel.container = QSize(200, 100);
    // Whole sheet example: the block runs from A's left edge 10 to the line's centre 102, so it is
    // 92 wide. Centred on the 800 paper its left is 354, less designPos 20 gives 334 for A, and B
    // and V move by the same 324. In the 200 wide panel the same block starts at (200 - 92) / 2 =
    // 54.
    const struct {
        const char* name;
        int mode;
        QList<Item> items;
        alignops::Frame frame;
        QList<QPoint> expected;
    } cases[] = {
        {"left edges, the line by its centre", 1, {A, B, V}, {}, {{10, 10}, {10, 30}, {8, 0}}},
        {"right edges, the line's centre is the rightmost", 3, {A, B, V}, {}, {{82, 10}, {62, 30}, {100, 0}}},
        {"horizontal centres", 2, {A, B, V}, {}, {{46, 10}, {36, 30}, {54, 0}}},
        {"top edges", 11, {A, B, V}, {}, {{10, 0}, {50, 0}, {100, 0}}},
        {"bottom edges", 13, {A, B, V}, {}, {{10, 30}, {50, 40}, {100, 0}}},
        {"vertical centres, the line by its centre", 12, {H, C}, {}, {{0, 24}, {60, 21}}},
        {"top edges, the line's centre on the top", 11, {H, C}, {}, {{0, 8}, {60, 10}}},
        {"arrange across, then align tops", 4, {B, V, A}, {}, {{30, 0}, {70, 0}, {10, 0}}},
        {"arrange down, then align left edges", 14, {C, A}, {}, {{10, 10}, {10, 20}}},
        {"equal spacing keeps the outer two", 7, {A, B, V}, {}, {{10, 10}, {41, 30}, {100, 0}}},
        {"equal spacing counts in hundredths of a pixel", 7,
         {box("CT000000010", 0, 2), box("CT000000011", 1, 2), box("CT000000012", 2, 2), box("CT000000013", 11, 2)},
         {}, {{-1, 0}, {2, 0}, {6, 0}, {10, 0}}},
        {"equal centres are ordered by name", 7,
         {box("CT000000022", 5, 2), box("CT000000021", 5, 2), box("CT000000020", 0, 2), box("CT000000023", 30, 2)},
         {}, {{19, 0}, {9, 0}, {-1, 0}, {29, 0}}},
        {"block centred on the whole sheet", 5, {A, B, V}, design, {{334, 10}, {374, 30}, {424, 0}}},
        {"block centred in its container", 5, {A, B, V}, panel, {{54, 10}, {94, 30}, {144, 0}}},
        {"block centred both ways", 6, {A}, panel, {{90, 40}}},
        {"one element stays: left", 1, {B}, {}, {{50, 30}}},
        {"one element stays: centre", 12, {B}, {}, {{50, 30}}},
        {"one element is not arranged", 4, {B}, {}, {{50, 30}}},
        {"two elements are not spaced", 17, {A, B}, {}, {{10, 10}, {50, 30}}},
        {"an unknown mode moves nothing", 9, {A, B}, {}, {{10, 10}, {50, 30}}},
    };
    // In the hundredths case centres 0 and 11 stay and the gap is 11 / 3, so the middle centres
    // fall at 3.67 and 7.33. They come out as 3 and 7, giving corners 2 and 6. Equal centres 5 and
    // 5 go in name order, which gives centres 0, 10, 20 and 30.
    for (const auto& c : cases)
        EXPECT_EQ(alignops::alignPositions(c.mode, c.items, c.frame), c.expected) << c.name;
}
