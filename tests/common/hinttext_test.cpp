// The two parts of a hint, and the pop-up hint of a window that has no status bar for the long part.
#include <gtest/gtest.h>

#include "common/hinttext.h"

namespace {

struct HintCase {
    const char* hint;
    const char* shortPart;
    const char* longPart;
    const char* withLong;  // the pop-up hint of a window without a status bar
};

const HintCase kHints[] = {
    {"線の色|クリックすると色を選べます", "線の色", "クリックすると色を選べます", "線の色\nクリックすると色を選べます"},
    {"拡大", "拡大", "拡大", "拡大"},
    {"|選択した 2 枚の写真を入れ替えます", "", "選択した 2 枚の写真を入れ替えます", "選択した 2 枚の写真を入れ替えます"},
    {"印刷|", "印刷", "", "印刷"},
    {"用紙|用紙", "用紙", "用紙", "用紙"},
    {"", "", "", ""},
    {" 行間 | 0～20 で指定します ", " 行間 ", " 0～20 で指定します ", "行間\n0～20 で指定します"},
    {"a|b|c", "a", "b|c", "a\nb|c"},
};

} // namespace

TEST(HintText, ShortAndLongPartsAndThePopUpOfAWindowWithoutStatusBar)
{
    for (const HintCase& c : kHints) {
        const QString hint = QString::fromUtf8(c.hint);
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(hinttext::shortPart(hint), QString::fromUtf8(c.shortPart));
        EXPECT_EQ(hinttext::longPart(hint), QString::fromUtf8(c.longPart));
        EXPECT_EQ(hinttext::withLongPart(hint), QString::fromUtf8(c.withLong));
    }
}
