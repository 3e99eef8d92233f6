#include "platform/gditext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "pixels.h"

using pixels::blank;
using pixels::inkBox;

namespace {

GdiFont ipa(int height, const QString& face = QStringLiteral("IPAGothic"))
{
    GdiFont f;
    f.face = face;
    f.height = height;
    return f;
}

// Dark pixels of a part of the image.
int ink(const QImage& img, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) < 160;
    return n;
}

} // namespace

TEST(GdiText, TextIsPlacedByTheTopLeftCornerOfItsCell)
{
    const GdiText t(ipa(-40));
    EXPECT_EQ(t.height(), t.ascent() + t.descent());
    QImage img = blank(200, 120);
    QPainter p(&img);
    t.draw(p, 30, 50, QStringLiteral("阿g"));
    p.end();
    const QRect box = inkBox(img);
    ASSERT_FALSE(box.isNull());
    EXPECT_GE(box.left(), 30);
    EXPECT_GE(box.top(), 50);
    EXPECT_LE(box.bottom(), 50 + t.height());
    EXPECT_LE(box.right(), 30 + t.width(QStringLiteral("阿g")));
    // The descender of "g" reaches below the baseline at top + ascent.
    EXPECT_GT(box.bottom(), 50 + t.ascent());
}

// Text drawn into a clip shows inside it exactly what the unclipped text shows there, and nothing
// outside it, wherever the clip cuts the lines and characters (the clipped-away ones are left out).
TEST(GdiText, ClippedTextShowsWhatTheUnclippedTextShowsInsideTheClip)
{
    struct Case {
        const char* what;
        QRect clip;
        bool italic;
    };
    const Case cases[] = {
        {"the clip cuts the line through its middle", QRect(40, 70, 120, 12), false},
        {"the clip takes only the line's descenders", QRect(0, 88, 400, 10), false},
        {"the clip takes only the top of the line", QRect(0, 50, 400, 8), false},
        {"the clip cuts characters at its sides", QRect(63, 40, 57, 80), false},
        {"slanted characters reaching past their cells", QRect(95, 40, 31, 80), true},
        {"the clip lies wholly below the line", QRect(0, 150, 400, 30), false},
        {"the clip lies wholly beside the line", QRect(330, 40, 60, 80), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GdiFont f = ipa(-36);
        f.italic = c.italic;
        const GdiText t(f);
        const QString text = QStringLiteral("Wgjy阿Wfgq");
        QImage whole = blank(400, 200);
        {
            QPainter p(&whole);
            t.draw(p, 20, 55, text);
        }
        QImage clipped = blank(400, 200);
        {
            QPainter p(&clipped);
            t.draw(p, 20, 55, text, &c.clip);
        }
        const QRgb white = blank(1, 1).pixel(0, 0);
        int differing = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x) {
                if (c.clip.contains(x, y))
                    differing += clipped.pixel(x, y) != whole.pixel(x, y);
                else
                    outside += clipped.pixel(x, y) != white;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(outside, 0);
    }
}

TEST(GdiText, FontAskedForByCellOrCharacterHeight)
{
    for (int cell : {9, 13, 20, 51, 177}) {
        const GdiText t(ipa(cell));
        EXPECT_EQ(t.height(), cell) << cell;
    }
    const GdiText em(ipa(-30));
    EXPECT_DOUBLE_EQ(em.emPixels(), 30.0);
    EXPECT_NEAR(em.widthF(QStringLiteral("阿")), 30.0, 0.05);  // a full-width character is one em wide
}

TEST(GdiText, LengthsAreInProportionToTheFontHeight)
{
    const QString texts[] = {QStringLiteral("Wrap me, 1234"), QStringLiteral("縦書きと横書き、「Qt」ー"),
                             QStringLiteral("ilililWWW"), QStringLiteral("ｱｲｳ半角")};
    const int small = -13, large = -50;  // 10 points at 96 and at 360 dots per inch
    for (const QString& face : {QStringLiteral("IPAGothic"), QStringLiteral("IPAPMincho")}) {
        const GdiText a(ipa(small, face)), b(ipa(large, face));
        for (const QString& s : texts) {
            EXPECT_NEAR(b.widthF(s) / a.widthF(s), 50.0 / 13.0, 1e-12) << qPrintable(s);
            // A text is as wide as its characters together.
            double sum = 0;
            for (const QString& c : splitCodePoints(s))
                sum += a.widthF(c);
            EXPECT_NEAR(a.widthF(s), sum, 1e-9);
        }
    }
}

TEST(GdiText, AmpersandIsAnOrdinaryCharacter)
{
    const GdiText t(ipa(-30));
    EXPECT_GT(t.widthF(QStringLiteral("&")), 0);
    EXPECT_NEAR(t.widthF(QStringLiteral("a&b")),
                t.widthF(QStringLiteral("a")) + t.widthF(QStringLiteral("&")) + t.widthF(QStringLiteral("b")), 1e-9);
    QImage img = blank(100, 60);
    QPainter p(&img);
    t.draw(p, 5, 5, QStringLiteral("&"));
    p.end();
    EXPECT_FALSE(inkBox(img).isNull());
}

TEST(GdiText, OverhangsComeFromTheBearings)
{
    const GdiText t(ipa(-40));
    EXPECT_EQ(t.leftOverhang(QString()), 0);
    EXPECT_EQ(t.rightOverhang(QString()), 0);
    // A full-width character stays inside its cell.
    EXPECT_EQ(t.leftOverhang(QStringLiteral("阿")), 0);
    EXPECT_EQ(t.rightOverhang(QStringLiteral("阿")), 0);
    EXPECT_GE(t.leftOverhang(QStringLiteral("jf")), 0);
}

TEST(GdiText, CodePointsKeepSurrogatePairsWhole)
{
    const QString s = QStringLiteral("a𠮷b") + QChar(char16_t(0xD800));
    const QStringList parts = splitCodePoints(s);
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[1], QStringLiteral("𠮷"));
    EXPECT_EQ(parts[3].size(), 1);
}

TEST(GdiText, VerticalSettingOfCharacters)
{
    const auto none = [](char32_t) { return false; };
    const auto all = [](char32_t) { return true; };
    const struct {
        char32_t cp;
        bool fontHasForms;
        VertSet set;
        char32_t drawn;
    } cases[] = {
        {U'漢', false, VertSet::Upright, U'漢'},  {U'か', false, VertSet::Upright, U'か'},
        {U'A', false, VertSet::Turned, U'A'},     {U'7', false, VertSet::Turned, U'7'},
        {U'ｱ', false, VertSet::Turned, U'ｱ'},     {U'Ａ', false, VertSet::Upright, U'Ａ'},
        {U'、', false, VertSet::Shifted, U'、'},  {U'、', true, VertSet::Form, 0xFE11},
        {U'。', false, VertSet::Shifted, U'。'},  {U'。', true, VertSet::Form, 0xFE12},
        {U'「', false, VertSet::Turned, U'「'},   {U'「', true, VertSet::Form, 0xFE41},
        {U'」', false, VertSet::Turned, U'」'},   {U'」', true, VertSet::Form, 0xFE42},
        {U'（', false, VertSet::Turned, U'（'},   {U'（', true, VertSet::Form, 0xFE35},
        {U'ー', false, VertSet::Turned, U'ー'},   {U'ー', true, VertSet::Turned, U'ー'},
        {U'…', false, VertSet::Turned, U'…'},     {U'…', true, VertSet::Form, 0xFE19},
        {U'！', false, VertSet::Upright, U'！'},  {U'！', true, VertSet::Form, 0xFE15},
        {U'っ', false, VertSet::Shifted, U'っ'},  {U'ャ', true, VertSet::Shifted, U'ャ'},
        {U'ツ', false, VertSet::Upright, U'ツ'},
    };
    for (const auto& c : cases) {
        const VertChar v = c.fontHasForms ? verticalSetting(c.cp, all) : verticalSetting(c.cp, none);
        EXPECT_EQ(v.set, c.set) << std::hex << unsigned(c.cp);
        EXPECT_EQ(v.cp, c.drawn) << std::hex << unsigned(c.cp);
    }
}

class GdiColumn : public ::testing::Test {
protected:
    GdiText t{ipa(-48)};
    static constexpr int X = 100, Y = 20;
    // One character drawn in a column (cells hang left of X) and the same drawn across.
    QImage column(const QString& s) const
    {
        QImage img = blank(160, 160);
        QPainter p(&img);
        t.drawColumn(p, X, Y, s);
        return img;
    }
    QImage across(const QString& s) const
    {
        QImage img = blank(160, 160);
        QPainter p(&img);
        t.draw(p, X - t.height(), Y, s);
        return img;
    }
    QRect cell() const { return QRect(X - t.height(), Y, t.height(), t.height()); }
};

TEST_F(GdiColumn, KanjiStandUpright)
{
    const QRect a = inkBox(across(QStringLiteral("漢"))), c = inkBox(column(QStringLiteral("漢")));
    EXPECT_NEAR(a.left(), c.left(), 1);
    EXPECT_NEAR(a.right(), c.right(), 1);
    EXPECT_EQ(a.top(), c.top());
    EXPECT_EQ(a.bottom(), c.bottom());
    EXPECT_TRUE(cell().contains(inkBox(column(QStringLiteral("漢")))));
}

TEST_F(GdiColumn, LatinAndTheLongVowelMarkAreTurned)
{
    for (const QString& s : {QStringLiteral("I"), QStringLiteral("ー"), QStringLiteral("-")}) {
        const QRect a = inkBox(across(s)), c = inkBox(column(s));
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(c.isNull());
        EXPECT_EQ(a.width() > a.height(), c.height() > c.width()) << qPrintable(s);
        EXPECT_NEAR(a.width(), c.height(), 2) << qPrintable(s);
        EXPECT_NEAR(a.height(), c.width(), 2) << qPrintable(s);
        EXPECT_GE(c.right(), X - t.height()) << qPrintable(s);
        EXPECT_LE(c.right(), X) << qPrintable(s);
    }
}

TEST_F(GdiColumn, CommaAndFullStopSitInTheUpperRight)
{
    for (const QString& s : {QStringLiteral("、"), QStringLiteral("。")}) {
        const QRect a = inkBox(across(s)), c = inkBox(column(s));
        const QPoint mid = cell().center();
        EXPECT_LT(a.center().x(), mid.x()) << qPrintable(s);
        EXPECT_GT(a.center().y(), mid.y()) << qPrintable(s);
        EXPECT_GT(c.center().x(), mid.x()) << qPrintable(s);
        EXPECT_LT(c.center().y(), mid.y()) << qPrintable(s);
        EXPECT_TRUE(cell().contains(c)) << qPrintable(s);
    }
}

TEST_F(GdiColumn, CornerBracketsTurnTowardsTheirText)
{
    // Across, "「" stands in the right half of its cell and "」" in the left, next to the text they
    // hold; in a column they are turned so that "「" lies in the lower half and "」" in the upper.
    const QRect c = cell();
    const int half = c.width() / 2;
    const QRect left(c.left(), c.top(), half, c.height()), right(c.left() + half, c.top(), c.width() - half, c.height());
    const QRect upper(c.left(), c.top(), c.width(), half), lower(c.left(), c.top() + half, c.width(), c.height() - half);
    const QImage openAcross = across(QStringLiteral("「")), openDown = column(QStringLiteral("「"));
    const QImage closeAcross = across(QStringLiteral("」")), closeDown = column(QStringLiteral("」"));
    EXPECT_GT(ink(openAcross, right), ink(openAcross, left));
    EXPECT_GT(ink(openDown, lower), ink(openDown, upper));
    EXPECT_GT(ink(closeAcross, left), ink(closeAcross, right));
    EXPECT_GT(ink(closeDown, upper), ink(closeDown, lower));
    // Turned, not merely moved: the ink's extent across becomes its extent down.
    EXPECT_NEAR(inkBox(openAcross).width(), inkBox(openDown).height(), 2);
    EXPECT_NEAR(inkBox(openAcross).height(), inkBox(openDown).width(), 2);
}

TEST_F(GdiColumn, CharactersRunDownByTheirWidths)
{
    const QString s = QStringLiteral("あA");
    const QImage img = column(s);
    const int first = t.width(QStringLiteral("あ"));
    EXPECT_GT(ink(img, QRect(X - t.height(), Y, t.height(), first)), 0);
    EXPECT_GT(ink(img, QRect(X - t.height(), Y + first, t.height(), t.width(QStringLiteral("A")) + 1)), 0);
    EXPECT_EQ(ink(img, QRect(X - t.height(), Y + first + t.width(QStringLiteral("A")) + 2, t.height(), 20)), 0);
}
