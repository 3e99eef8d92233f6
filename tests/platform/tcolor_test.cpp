#include "platform/tcolor.h"

#include <gtest/gtest.h>

TEST(TColor, StoredAsBgr)
{
    const struct { std::uint32_t value; int r, g, b; } cases[] = {
        {0x0000FF, 255, 0, 0}, {0xFF0000, 0, 0, 255}, {0x00FF00, 0, 255, 0}, {0x123456, 0x56, 0x34, 0x12},
    };
    for (const auto& c : cases) {
        const QColor q = TColor(c.value).toQColor();
        EXPECT_EQ(q.red(), c.r);
        EXPECT_EQ(q.green(), c.g);
        EXPECT_EQ(q.blue(), c.b);
        EXPECT_EQ(TColor::fromQColor(q), TColor(c.value));
    }
    EXPECT_TRUE(tc::BtnFace.isSystemColor());
    EXPECT_FALSE(tc::White.isSystemColor());
    EXPECT_TRUE(tc::BtnFace.toQColor().isValid());
}
