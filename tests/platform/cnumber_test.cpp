// Numbers as text keep their decimal point whatever the process locale is.
#include <gtest/gtest.h>

#include "decimalcomma.h"
#include "platform/cnumber.h"

namespace {

struct FixedCase {
    double value;
    int decimals;
    bool plus;
    const char* text;
};

const FixedCase kFixed[] = {
    {9.4, 1, false, "9.4"},
    {0.0, 2, false, "0.00"},
    {0.125, 2, false, "0.12"},     // an exact tie goes to the even digit, as printf does
    {0.375, 2, false, "0.38"},
    {2.675, 2, false, "2.67"},     // the binary value lies below the tie
    {1.0 / 3.0, 1, true, "+0.3"},
    {-0.7, 1, true, "-0.7"},
    {12.0, 0, false, "12"},
    {2.5, 0, false, "2"},
    {35.689583333, 3, false, "35.690"},
};

void checkAll()
{
    for (const FixedCase& c : kFixed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cnum::fixed(c.value, c.decimals, c.plus), QLatin1String(c.text));
    }
    EXPECT_EQ(cnum::general(0.1, 15), QLatin1String("0.1"));
    EXPECT_EQ(cnum::general(1.0 / 3.0, 15), QLatin1String("0.333333333333333"));
    EXPECT_EQ(cnum::general(1e20, 15), QLatin1String("1e+20"));
    EXPECT_EQ(cnum::general(250, 15), QLatin1String("250"));
    EXPECT_TRUE(cnum::fixed(std::nan(""), 1).isEmpty());
    EXPECT_TRUE(cnum::general(HUGE_VAL, 15).isEmpty());
}

TEST(CNumber, FormatsAsPrintfDoesInTheCLocale)
{
    checkAll();
}

TEST(CNumber, KeepsTheDecimalPointUnderADecimalCommaLocale)
{
    testenv::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << testenv::DecimalCommaLocale::missingText();
    checkAll();
}

} // namespace
