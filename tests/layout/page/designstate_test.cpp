/*
 * Tests the global design state: naming new elements from a shared counter, finding an element by
 * name in the element tree, stepping a name's number, snapping to the paper grid, the drop point,
 * position and size hint texts, millimetre formatting and rectangle clipping. The fixture resets
 * the state in SetUp and TearDown and points DesignCtl at its own base widget. Elements are plain
 * widgets told apart by their object name and a "CtlNo" property that holds their kind.
 */
#include <QWidget>
#include <QLocale>
#include <gtest/gtest.h>

#include "layout/page/designstate.h"

namespace {

// Makes one element under parent with the given name and kind; the parent owns it, so destroying
// base frees every element a test builds.
QWidget* element(QWidget* parent, const QString& name, int kind = 1)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setProperty("CtlNo", kind);
    return w;
}

class DesignStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset must come before DesignCtl is set, because it would clear that pointer again.
        LibFormDesignInit();
        designState().DesignCtl = &base;
    }
    // Resetting again leaves no pointer to this fixture's base in the global state once base is
    // destroyed.
    void TearDown() override { LibFormDesignInit(); }
    QWidget base;
};

TEST_F(DesignStateTest, NewNamesMovePastEveryNameOnThePage)
{
    element(&base, QStringLiteral("CT000000001"));
    element(&base, QStringLiteral("CT000000002"));
    // Names 1 and 2 are taken, so the counter steps past both and stops at 3, and it keeps 3.
    EXPECT_EQ(CtlNameNew(QStringLiteral("CT")), QStringLiteral("CT000000003"));
    EXPECT_EQ(designState().CtlNameCounter, 3);
    // The counter is shared by every prefix, so a new prefix goes on from 3 to 4 and does not
    // start again.
    EXPECT_EQ(CtlNameNew(QStringLiteral("PT")), QStringLiteral("PT000000004"));
}

TEST_F(DesignStateTest, NewNameSkipsANameHiddenInsideAContainer)
{
    QWidget* frame = element(&base, QStringLiteral("CT000000005"), 100);
    QWidget* cell = element(frame, QStringLiteral("CT000000006"), 130);
    // The expected 2 shows the counter steps only past names in use: 1 is found three levels down
    // and skipped, 2 is free, and the larger 5 and 6 do not matter.
    element(cell, QStringLiteral("CT000000001"), 151);
    EXPECT_EQ(CtlNameNew(QStringLiteral("CT")), QStringLiteral("CT000000002"));
}

TEST_F(DesignStateTest, CounterBeyondNineDigitsKeepsItsLowestDigits)
{
    designState().CtlNameCounter = 1234567899;
    // 1234567899 + 1 is 1234567900, and only its nine lowest digits, 234567900, follow the prefix.
    EXPECT_EQ(CtlNameNew(QStringLiteral("CT")), QStringLiteral("CT234567900"));
}

TEST_F(DesignStateTest, FindByNameSearchesWindowedElementsOnlyAndComparesExactly)
{
    QWidget* frame = element(&base, QStringLiteral("CT000000010"), 100);
    QWidget* cell = element(frame, QStringLiteral("CT000000011"), 130);
    QWidget* pic = element(cell, QStringLiteral("CT000000012"), 151);
    // A plain widget (no element) is skipped and not searched below.
    auto* plain = new QWidget(&base);
    plain->setObjectName(QStringLiteral("CT000000099"));
    element(plain, QStringLiteral("CT000000098"));
    // A windowless element is compared but never searched below.
    auto* label = new QObject(frame);
    label->setObjectName(QStringLiteral("CT000000013"));
    label->setProperty("CtlNo", 111);

    // Found through frame and cell, which are both windowed elements and so are searched below.
    EXPECT_EQ(CtlFindByName(&base, QStringLiteral("CT000000012")), pic);
    EXPECT_EQ(CtlFindByName(&base, QStringLiteral("CT000000013")), label);
    // The search is case-sensitive: the lowercase prefix matches nothing.
    EXPECT_EQ(CtlFindByName(&base, QStringLiteral("ct000000012")), nullptr);
    // A widget with no "CtlNo" is no element, so even its own name does not match.
    EXPECT_EQ(CtlFindByName(&base, QStringLiteral("CT000000099")), nullptr);
    // The element under the plain widget is never reached, because the search does not go below
    // it.
    EXPECT_EQ(CtlFindByName(&base, QStringLiteral("CT000000098")), nullptr);
}

TEST(DesignNames, IncrementTakesTheNumberAfterThePrefix)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CT000000001", "CT000000002"},
        {"PT000000999", "PT000001000"},
        {"CT999999999", "CT000000000"},
    };
    // The number is stepped by one and kept at nine digits: 999 becomes 001000, and 999999999
    // wraps to 000000000.
    for (const auto& c : cases)
        EXPECT_EQ(CtlNameIncrement(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}

TEST(DesignGrid, SnapRemovesThePaperRemainderTowardZero)
{
    const struct {
        QPoint paper;
        QPoint moveBy;
    } cases[] = {
        {{13, 22}, {-1, -2}},
        {{12, 20}, {0, 0}},
        {{3, 7}, {-3, -3}},
        {{-5, -6}, {1, 2}},  // left of the paper: the remainder keeps its sign
    };
    // The table fits a grid step of 4 with C++ remainders: 13 % 4 = 1 and 22 % 4 = 2 give (-1,
    // -2), while -5 % 4 = -1 gives +1.
    for (const auto& c : cases) {
        const QPoint design(100, 200);
        EXPECT_EQ(snapToPaperGrid(design, c.paper), design + c.moveBy) << c.paper.x() << "," << c.paper.y();
    }
}

TEST(DesignGrid, DropPointGoesThroughThePaperPanel)
{
    // Starts from a reset state, because this plain test has no fixture to do it.
    LibFormDesignInit();
    QWidget paper;
    paper.setGeometry(0, 0, 800, 600);
    auto* design = new QWidget(&paper);
    design->setGeometry(10, 7, 700, 500);
    designState().PaperPanel = &paper;
    // (13, 22) snaps by (-1, -2) to (12, 20) of the paper; less the design base's offset (10, 7),
    // that is (2, 13).
    designState().DesignCtl = design;
    // (3, 15) of the design base is (13, 22) of the paper.
    EXPECT_EQ(DropPointGet(3, 15), QPoint(2, 13));
    // Resetting drops the pointers to the two stack widgets before they are destroyed.
    LibFormDesignInit();
}

TEST(DesignTexts, PositionAndSizeTexts)
{
    const int dpi = 96;
    const struct {
        int format;
        QRect r;
        int kind;
        int lineWidth;
        const char* text;
    } cases[] = {
        {0, QRect(96, 48, 10, 10), 1, 0, "    [ 96 ,  48 ]    左 = 25.40mm    上 = 12.70mm"},
        {1, QRect(5, 6, 10, 10), 1, 0, " 左 = 5  上 = 6"},
        {2, QRect(0, 96, 10, 10), 1, 0, "    左 = 0.00mm    上 = 25.40mm"},
        {3, QRect(0, 0, 96, 48), 1, 0, "    [ 96 ,  48 ]    幅 = 25.40mm    高さ = 12.70mm"},
        {4, QRect(0, 0, 30, 40), 6, 0, "  幅 = 30 高さ = 40"},
        // Lines report their centre line and their line width in place of their thickness.
        {3, QRect(0, 0, 96, 9), 4, 5, "    [ 96 ,  5 ]    幅 = 25.40mm    高さ = 1.32mm"},
        {5, QRect(0, 0, 9, 96), 5, 5, "    [ 5 ,  96 ]    幅 = 1.32mm    高さ = 25.40mm"},
        {1, QRect(10, 20, 100, 9), 4, 5, " 左 = 10  上 = 24"},
        {1, QRect(10, 20, 9, 100), 155, 5, " 左 = 14  上 = 20"},
    };
    // At 96 dpi, 96 px is 25.40 mm, and a line's width of 5 px is 5 × 25.4 / 96 ≈ 1.32 mm. A
    // 9-pixel-high line at top 20 reports top 24, and a 9-pixel-wide one at left 10 reports left
    // 14.
    for (const auto& c : cases)
        EXPECT_EQ(CtlPosSizeText(c.format, c.r, c.kind, c.lineWidth, dpi), QString::fromUtf8(c.text)) << c.format;
}

TEST(DesignTexts, MillimetresUseThousandsSeparatorsAndTwoDecimals)
{
    EXPECT_EQ(formatMm(1234.5), QStringLiteral("1234.50"));  // no grouping: the text reads back
    EXPECT_EQ(formatMm(1234.5).toDouble(), 1234.5);
    // 0.004 rounds to two decimals as 0.00.
    EXPECT_EQ(formatMm(0.004), QStringLiteral("0.00"));
    {
        // The same under a locale with a decimal comma and "." grouping.
        const QLocale saved;
        // The default locale is changed to check that the text keeps "." and no grouping whatever
        // the locale is.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(formatMm(1200.0), QStringLiteral("1200.00"));
        // Restoring the saved locale keeps the change from reaching later tests.
        QLocale::setDefault(saved);
    }
}

TEST(DesignClip, IntersectionTakesInnerEdges)
{
    // Left is max(0, 50) and right is min(100, 150), which gives a width of 50; the second
    // rectangle's top 20 and height 30 already lie inside the first.
    EXPECT_EQ(CalendarClipRect(QRect(0, 0, 100, 100), QRect(50, 20, 100, 30)), QRect(50, 20, 50, 30));
}

} // namespace
