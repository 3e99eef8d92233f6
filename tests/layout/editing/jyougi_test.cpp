#include <QImage>
#include <gtest/gtest.h>

#include "layout/editing/jyougi.h"
#include "platform/vclmath.h"

namespace {

// Pixel column x of the horizontal ruler: how long the tick drawn there is (white pixels up from
// the bottom edge).
int tickHeightAt(const QImage& img, int x)
{
    int n = 0;
    for (int y = img.height() - 1; y >= 0 && QColor(img.pixel(x, y)) == Qt::white; --y)
        ++n;
    return n;
}

int tickPos(int zero, int zoom, int mm)
{
    const double p = vcl::roundInt(96.0 * zoom / 100.0) / 25.4;
    double pos = zero;
    for (int i = 0; i < mm; ++i)
        pos += p;
    return vcl::roundInt(pos);
}

struct Ruler {
    TFramJyougi r;
    Ruler(int w, int h, bool vertical, int zero, int zoom)
    {
        r.resize(w, h);
        r.setVertical(vertical);
        r.setZeroPoint(zero);
        r.setDesignScale(zoom);
    }
};

TEST(Ruler, TickLengthsAndLabels)
{
    const struct {
        int mm, len;
    } lengths[] = {{0, 30}, {100, 30}, {-100, 30}, {50, 23}, {10, 18}, {20, 18}, {5, 13}, {3, 10}};
    for (const auto& c : lengths)
        EXPECT_EQ(TFramJyougi::tickLength(c.mm), c.len) << c.mm;
    const struct {
        int mm;
        const char* text;
    } labels[] = {{50, " 50"}, {100, " 100"}, {1000, "1000"}, {-50, " -50"}, {-100, "-100"}};
    for (const auto& c : labels)
        EXPECT_EQ(TFramJyougi::tickLabel(c.mm), QLatin1String(c.text)) << c.mm;
}

TEST(Ruler, OddMillimetresAreLeftOutOnlyWhenTicksWouldCrowd)
{
    // Zoom 50: 48 dpi, about 1.89 pixels per millimetre; zoom 75: 72 dpi, about 2.83.
    const struct {
        int zoom;
        bool oddShown;
    } cases[] = {{50, false}, {75, true}, {100, true}};
    for (const auto& c : cases) {
        Ruler h(600, 30, false, 100, c.zoom);
        const QImage& img = h.r.image();
        EXPECT_EQ(tickHeightAt(img, tickPos(100, c.zoom, 2)), 10) << c.zoom;
        EXPECT_EQ(tickHeightAt(img, tickPos(100, c.zoom, 3)) > 0, c.oddShown) << c.zoom;
        EXPECT_EQ(tickHeightAt(img, tickPos(100, c.zoom, 10)), 18) << c.zoom;
    }
}

TEST(Ruler, ScrolledPaperShowsNegativeMillimetresLeftOfTheZeroPoint)
{
    // The paper's corner lies left of the visible part: ticks still count from the zero point.
    Ruler h(600, 30, false, -200, 100);
    const QImage& img = h.r.image();
    // 100 mm right of the zero point lies at 178 pixels.
    EXPECT_EQ(tickHeightAt(img, tickPos(-200, 100, 100)), 30);
    // The corner square (width = the ruler's height) carries no ticks.
    Ruler c(600, 30, false, 300, 100);
    EXPECT_EQ(c.r.lowerLimit(), 30);
    const QImage& ci = c.r.image();
    const int minus50 = vcl::roundInt(300 - 50 * (96 / 25.4));
    EXPECT_EQ(tickHeightAt(ci, minus50), 23);
    for (int x = 2; x < 30; ++x)
        EXPECT_LT(tickHeightAt(ci, x), 10) << x;  // only the square's diagonals cross the bottom rows
}

TEST(Ruler, SettingTheSameValueDoesNotRedraw)
{
    Ruler h(400, 30, false, 50, 100);
    const int before = h.r.paintCount();
    h.r.setZeroPoint(50);
    h.r.setDesignScale(100);
    EXPECT_EQ(h.r.paintCount(), before);
    h.r.setZeroPoint(51);
    EXPECT_EQ(h.r.paintCount(), before + 1);
    // Nothing is drawn while the scale is 0.
    TFramJyougi r;
    r.resize(100, 30);
    r.setZeroPoint(10);
    EXPECT_EQ(r.paintCount(), 0);
}

TEST(Ruler, EndingADragLeavesNoMark)
{
    const struct {
        bool vertical;
        int from, to;   // marks during the drag
        int endFrom, endTo;
    } cases[] = {
        {false, 100, 200, 100, 200},   // dropped where it started
        {false, 100, 200, 150, 250},
        {true, 40, 80, 40, 40},        // zero-size: both marks at one place at the end
        {true, 40, 80, -5, 300},
    };
    for (const auto& c : cases) {
        Ruler r(c.vertical ? 30 : 400, c.vertical ? 400 : 30, c.vertical, 60, 100);
        const QImage clean = r.r.image().copy();
        r.r.setMarksEnabled(true);
        r.r.SetLinePos(c.from, c.to);
        EXPECT_NE(r.r.image(), clean);
        r.r.SetLinePos(c.from + 8, c.to + 8);
        r.r.setMarksEnabled(false);
        r.r.SetLinePos(c.endFrom, c.endTo);
        r.r.ImgJyougiReset();
        EXPECT_EQ(r.r.image(), clean) << c.vertical << " " << c.endFrom << " " << c.endTo;
    }
}

TEST(Ruler, MarksNeverReachTheCornerSquare)
{
    Ruler h(400, 30, false, 60, 100);
    const QImage clean = h.r.image().copy();
    h.r.setMarksEnabled(true);
    h.r.SetLinePos(10, 20);  // both inside the square
    EXPECT_EQ(h.r.image(), clean);
}

} // namespace
