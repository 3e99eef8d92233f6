#include "platform/vclmath.h"

#include <gtest/gtest.h>

TEST(VclMath, RoundHalfEven)
{
    struct Case { double in; long long out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {1122.5, 1122}, {1123.5, 1124},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vcl::roundHalfEven(c.in), c.out) << c.in;
}

TEST(VclMath, MulDivRoundsHalfAwayFromZero)
{
    struct Case { int a, b, c, out; } cases[] = {
        {3, 1, 2, 2}, {-3, 1, 2, -2}, {5, 1, 2, 3}, {1, 1, 3, 0}, {2, 1, 3, 1},
        {600, 15, 144, 63}, {96, 1, 144, 1}, {2000000000, 3, 4, 1500000000},
        {1, 1, 0, -1}, {2000000000, 2000000000, 1, -1}, {7, 1, -2, -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vcl::mulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
}

TEST(VclMath, TruncGoesTowardZero)
{
    EXPECT_EQ(vcl::trunc(2.9), 2);
    EXPECT_EQ(vcl::trunc(-2.9), -2);
    EXPECT_EQ(vcl::truncInt(1e20), 2147483647);
}
