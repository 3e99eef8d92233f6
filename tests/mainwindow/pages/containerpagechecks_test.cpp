/*
 * The pure checks behind the container pages: each test clamps a typed cell size, count or text.
 * Each size case first takes SizeLimits for the lock state, ratio and smallest side, then passes
 * the typed side through the height or width check, which returns both sides. With the lock on,
 * the other side follows the ratio; with it off, only the typed side changes.
 */
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

#include "design/containergeometry.h"
#include "mainwindow/pages/containerpagechecks.h"

using namespace cpage;

TEST(ContainerPageChecks, MultiImageCellSizes)
{
    const double m = cgeo::minImageMiri(96, 100);
    // r is height per width. Height 30 gives width 30 / r = 45, and width 300 gives height 300 · r
    // = 200.
    const double r = 1 / 1.5;  // the label shows 1.50
    struct Case {
        const char* name;
        bool height, lock;
        double typed, other;
        double w, h;
    } cases[] = {
        {"height 250 with the lock: the largest height under it", true, true, 250, 0, 300, 200},
        {"height 30 with the lock: width follows", true, true, 30, 0, 45, 30},
        {"width 0 without the lock: the smallest cell", false, false, 0, 40, m, 40},
        {"height 400 without the lock: 300", true, false, 400, 60, 60, 300},
        {"width 400 with the lock: 300 and height follows", false, true, 400, 0, 300, 200},
        {"width 1 with the lock: the smallest height decides", false, true, 1, 0, m / r, m},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Height 250 with the lock would need width 375, over the 300 limit, so the width becomes
        // 300 and the height 200.
        const SizeLimits l = mlImageSizeLimits(c.lock, r, m);
        const SizePair s = c.height ? mlImageHeightCheck(c.typed, c.other, c.lock, r, l)
                                    : mlImageWidthCheck(c.typed, c.other, c.lock, r, l);
        EXPECT_NEAR(s.w, c.w, 1e-9);
        EXPECT_NEAR(s.h, c.h, 1e-9);
    }
}

TEST(ContainerPageChecks, AreaLimitOfAllCells)
{
    // The limit is H count × V count × width × height ≤ 4,000,000, with equality allowed:
    // 20·20·101·100 = 4,040,000 fails.
    EXPECT_TRUE(mlImageAreaWithin(19, 20, 100, 105));   // 3,990,000
    EXPECT_FALSE(mlImageAreaWithin(20, 20, 100, 105));  // 4,200,000
    EXPECT_TRUE(mlImageAreaWithin(20, 20, 100, 100));   // exactly 4,000,000
    EXPECT_FALSE(mlImageAreaWithin(20, 20, 101, 100));
}

TEST(ContainerPageChecks, PhotoCellSizes)
{
    const double m = 6.61;
    // A portrait picture: the label shows 0.67, so height / width is 1 / 0.67.
    const double r = 1 / 0.67;
    // Height 1500 is cut to the 1200 limit, and the lock gives width 1200 × 0.67 = 804.
    SizeLimits l = photoSizeLimits(true, 1.5, r, m);
    SizePair s = photoHeightCheck(1500, 0, true, 1.5, r, l);
    EXPECT_DOUBLE_EQ(s.h, 1200);
    EXPECT_NEAR(s.w, 804, 0.01);
    // Without a picture only the typed side is limited.
    l = photoSizeLimits(false, 1.5, r, m);
    s = photoWidthCheck(2000, 80, false, 1.5, r, l);
    EXPECT_DOUBLE_EQ(s.w, 1200);
    EXPECT_DOUBLE_EQ(s.h, 80);
    // A landscape picture too small: the height reaches the smallest size.
    l = photoSizeLimits(true, 2.0 / 3.0, 2.0 / 3.0, m);
    // Width 3 would give height 2, under m, so the height is raised to m and the width follows as
    // m × 1.5.
    s = photoWidthCheck(3, 0, true, 2.0 / 3.0, 2.0 / 3.0, l);
    EXPECT_NEAR(s.h, m, 1e-9);
    EXPECT_NEAR(s.w, m * 1.5, 1e-9);
}

TEST(ContainerPageChecks, WholeNumberFields)
{
    struct Case {
        const char* text;
        int value;
        bool corrected;
    } cases[] = {{"60", 50, true}, {"0", 1, true}, {"", 3, true}, {"12", 12, false}, {"x", 3, true}, {" 7 ", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Range 1 to 50 with default 3. Out of range clamps to the nearer end, empty or
        // non-numeric text gives the default, and surrounding spaces count as no correction.
        const IntCheck r = intFieldCheck(QString::fromLatin1(c.text), 1, 50, 3);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.corrected, c.corrected);
    }
}

TEST(ContainerPageChecks, MillimetresShowNoGroupingUnderAnyLocale)
{
    const QLocale saved;
    // Qt's default locale and the C numeric locale are both set to German, where the decimal mark
    // is a comma. formatMm and parseMm must ignore both.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatMm(1200), QStringLiteral("1200.00"));
    EXPECT_EQ(formatMm(6.614583), QStringLiteral("6.61"));
    EXPECT_EQ(formatMm(0.125), QStringLiteral("0.12"));
    EXPECT_DOUBLE_EQ(parseMm(QStringLiteral("12.5")), 12.5);
    // A grouped or comma text parses as 0, and an empty ratio parses as 1.
    EXPECT_DOUBLE_EQ(parseMm(QStringLiteral("1,200.00")), 0);
    EXPECT_DOUBLE_EQ(parseMm(QStringLiteral("1,5")), 0);
    EXPECT_DOUBLE_EQ(parseRatio(QStringLiteral("")), 1);
    // Both locales are put back. EXPECT failures do not leave the test early, so these lines
    // always run.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}
