// The Canon maker-note decoder, over notes made by the test note builder (code mode: fields show the
// section and key formed, "C04[201]").
#include <gtest/gtest.h>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exif/makernote.h"
#include "exif/makernote_canon.h"
#include "exiftestutil.h"
#include "makernote_notebuilder.h"
#include "platform/inifile.h"

using mnb::Ifd;

namespace {

// Builds n zero words, then writes each (index, value) pair into them. Indexes must be below n.
// Values are cut to 16 bits, so -12 is stored as 0xFFF4 and reads back as -12 only where the
// decoder takes the word as signed.
std::vector<uint16_t> words(size_t n, const std::vector<std::pair<int, int>>& set)
{
    std::vector<uint16_t> w(n, 0);
    for (auto [i, v] : set)
        w[size_t(i)] = uint16_t(v);
    return w;
}

// A custom-function record (tag 0x0099) of one group holding the given (id, value) functions.
std::vector<uint32_t> customFunctions(std::initializer_list<std::pair<uint32_t, uint32_t>> fns)
{
    // Each function adds three longs: its id, a count of 1 and its value. Two functions therefore
    // make a group of 6 longs.
    std::vector<uint32_t> group;
    for (auto [id, v] : fns)
        group.insert(group.end(), {id, 1, v});
    // Header longs: slot 0 holds the record size, which is filled in below. Then come the
    // constants 1 and 2, the group length 8 + 4 per group long (32 for two functions), and the
    // function count.
    std::vector<uint32_t> rec = {0, 1, 2, uint32_t(8 + 4 * group.size()), uint32_t(fns.size())};
    rec.insert(rec.end(), group.begin(), group.end());
    // The size is known only after the group is appended: 5 header longs plus 6 group longs give
    // 11 longs, so rec[0] = 44 bytes.
    rec[0] = uint32_t(4 * rec.size());
    return rec;
}

// SetUp resets the defaults and turns on code mode, so each value-text lookup yields
// "SECTION[key]" and each test can check which key the decoder formed. TearDown turns code mode
// off again so later tests get ordinary texts.
class CanonNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }

    // The builder passes the note's offset in the file to the callback, and build(at) uses it so
    // that out-of-line values are addressed from the TIFF header. be sets the byte order for both
    // the file and the note.
    static mnb::NoteFile file(const std::function<void(Ifd&)>& fill, bool be = false)
    {
        return mnb::tiffWithNote(be, "Canon", [&](qint64 at) {
            Ifd ifd(be);
            fill(ifd);
            return ifd.build(at);
        });
    }
    // Reads a CANON file whose note IFD is made by fill (offsets from the TIFF header).
    static void read(const std::function<void(Ifd&)>& fill, bool be = false)
    {
        // A fatal assertion here only leaves read(), not the calling test, so the test's later
        // EXPECTs still run after a failed read.
        ASSERT_EQ(mnb::readNoteFile(file(fill, be)), 1);
    }
    // Titles come from the TITLE_CAN section, so comparisons hold whether or not code mode changes
    // titles.
    static QString title(const char* key) { return ReadExifTitleText(QStringLiteral("TITLE_CAN"), QLatin1String(key)); }
};

// A note with no entries is still accepted. It sets the Canon group and the Canon titles, and each
// field fed by an absent array stays "---".
TEST_F(CanonNote, EveryNoteIsAcceptedAndArraysThatAreMissingBuildNothing)
{
    read([](Ifd&) {});
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Canon);
    EXPECT_EQ(ExifTitles.ETC_1, title("BODY_NO"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_4, title("PICTSTYLE_4_0"));
    // Walks the fields through pointers to members, so adding a field to the list is enough to
    // cover it.
    for (QString TExif::*f : {&TExif::AF_MD, &TExif::QUALITY, &TExif::PICTSTYLE_2, &TExif::PICTSTYLE_3,
                              &TExif::DRIVE_MD, &TExif::WHITE_BLC, &TExif::LZ_NM})
        EXPECT_EQ(ExifData.*f, QStringLiteral("---"));
}

// One table row: a trace name, the note filler, the TExif field to check through a pointer to
// member, and its expected text.
struct TextCase {
    const char* name;
    std::function<void(Ifd&)> fill;
    QString TExif::*field;
    QString expected;
};

TEST_F(CanonNote, ArraysToTexts)
{
    // Wraps a 47-word tag 0x0001 array with the given words set. Every other word stays 0.
    const auto settings = [](std::vector<std::pair<int, int>> set) {
        return [set](Ifd& i) { i.shortsV(0x0001, words(47, set)); };
    };
    // The words set here are array indexes. In these expectations several sections take the word
    // plus 200 as key (word 7 = 1 gives C04[201]). A set self-timer word 2 overrides drive mode.
    // Contrast 0xFFFF and colour tone 0xFFFE read as signed -1 and -2.
    const std::vector<TextCase> cases = {
        {"quality", settings({{3, 3}}), &TExif::QUALITY, "C08[3]"},
        {"AF mode", settings({{7, 1}}), &TExif::AF_MD, "C04[201]"},
        {"shooting mode", settings({{20, 1}, {11, 8}}), &TExif::RT_MD, "C01[201]"},
        {"easy mode when shooting mode is 0", settings({{11, 8}}), &TExif::RT_MD, "C02[208]"},
        {"metering", settings({{17, 3}}), &TExif::SK_MD, "C03[203]"},
        {"drive mode", settings({{5, 1}}), &TExif::DRIVE_MD, "C11[1]"},
        {"self-timer wins", settings({{5, 1}, {2, 100}}), &TExif::DRIVE_MD, "C12[100]"},
        {"contrast signed", settings({{13, 0xFFFF}}), &TExif::PICTSTYLE_3, "-1"},
        {"saturation", settings({{14, 2}}), &TExif::PICTSTYLE_4, "2"},
        {"colour tone", settings({{42, 0xFFFE}}), &TExif::PICTSTYLE_5, "-2"},
        {"white balance", [](Ifd& i) { i.shortsV(0x0004, words(34, {{7, 1}})); }, &TExif::WHITE_BLC, "C09[1]"},
        {"colour temperature",
         [](Ifd& i) {
             // White balance 9 takes its temperature from word 9 of tag 0x00A0 and forms the fixed
             // key IROONDO with "(5200K)" appended.
             i.shortsV(0x0004, words(34, {{7, 9}}));
             i.shortsV(0x00A0, words(14, {{9, 5200}}));
         },
         &TExif::WHITE_BLC, "C09[IROONDO](5200K)"},
        {"shift A2 M3",
         [](Ifd& i) {
             i.shortsV(0x0004, words(34, {{7, 1}}));
             // Word 12 = 2 gives the A/B step A2. Word 13 = 0xFFFD gives the G/M step M3 from its
             // low byte read as signed -3.
             i.shortsV(0x00A0, words(14, {{12, 2}, {13, 0xFFFD}}));
         },
         &TExif::WHITE_BLC, "C09[1]. A2. M3"},
        {"shift G1 only",
         [](Ifd& i) {
             i.shortsV(0x0004, words(34, {{7, 1}}));
             // With word 12 left at 0 the A/B part is two blanks, so the text keeps its fixed
             // layout.
             i.shortsV(0x00A0, words(14, {{13, 1}}));
         },
         &TExif::WHITE_BLC, "C09[1].  . G1"},
        {"shift word with a zero low byte",
         [](Ifd& i) {
             i.shortsV(0x0004, words(34, {{7, 1}}));
             // Only the low byte of the shift word counts: 0x0100 has low byte 0, which gives
             // blanks, not G1.
             i.shortsV(0x00A0, words(14, {{13, 0x0100}}));
         },
         &TExif::WHITE_BLC, "C09[1].  .   "},
        {"AF area", [](Ifd& i) { i.shortsV(0x0026, words(40, {{1, 2}})); }, &TExif::AF_AREA_MD, "C18[2]"},
        {"picture style", [](Ifd& i) { i.shortsV(0x00A0, words(14, {{10, 0x84}})); }, &TExif::PICTSTYLE_1, "C10[84]"},
        {"picture style below 16", [](Ifd& i) { i.shortsV(0x00A0, words(14, {{10, 0x0A}})); }, &TExif::PICTSTYLE_1,
         "C10[0A]"},
        {"sharpness", [](Ifd& i) { i.shortsV(0x00A0, words(14, {{2, 3}, {10, 0x81}})); }, &TExif::PICTSTYLE_2, "3"},
        {"user style with its name",
         [](Ifd& i) {
             i.shortsV(0x00A0, words(14, {{10, 0x22}}));
             // A user style (0x22) appends the tag 0x4010 name in parentheses. Without that tag
             // the key stands alone, as the next case shows.
             i.ascii(0x4010, "MyStyle");
         },
         &TExif::PICTSTYLE_1, "C10[22](MyStyle)"},
        {"user style without a name", [](Ifd& i) { i.shortsV(0x00A0, words(14, {{10, 0x22}})); },
         &TExif::PICTSTYLE_1, "C10[22]"},
        {"monochrome filter",
         [](Ifd& i) {
             // Saturation word 14 of tag 0x0001 is set, yet style 0x86 fills PICTSTYLE_4 from the
             // filter word 14 of tag 0x0093 instead.
             i.shortsV(0x0001, words(47, {{14, 1}}));
             i.shortsV(0x0093, words(22, {{14, 2}, {15, 1}}));
             i.shortsV(0x00A0, words(14, {{10, 0x86}}));
         },
         &TExif::PICTSTYLE_4, "C13[2]"},
        {"monochrome toning",
         [](Ifd& i) {
             i.shortsV(0x0093, words(22, {{14, 2}, {15, 1}}));
             i.shortsV(0x00A0, words(14, {{10, 0x86}}));
         },
         &TExif::PICTSTYLE_5, "C14[1]"},
        {"long-exposure NR",
         [](Ifd& i) { i.longsV(0x0099, customFunctions({{0x0101, 5}, {0x0201, 1}, {0x0202, 2}, {0x0204, 3}})); },
         &TExif::FPNR, "C15[1]"},
        {"high-ISO NR", [](Ifd& i) { i.longsV(0x0099, customFunctions({{0x0201, 1}, {0x0202, 2}})); },
         &TExif::HEIGH_NR, "C16[2]"},
        {"auto lighting optimizer", [](Ifd& i) { i.longsV(0x0099, customFunctions({{0x0204, 3}})); }, &TExif::ACTIV_D,
         "C17[3]"},
        {"body number", [](Ifd& i) { i.longs(0x000C, {560018150}); }, &TExif::ETC_1, "560018150"},
        {"lens model", [](Ifd& i) { i.ascii(0x0095, "EF-S18-55mm f/3.5-5.6"); }, &TExif::LZ_NM,
         "EF-S18-55mm f/3.5-5.6"},
        {"lens from focal lengths",
         [](Ifd& i) {
             // Word 23 is the long end, word 24 the short end and word 25 the unit. The focal text
             // is built only when tag 0x0095 exists but is empty.
             i.shortsV(0x0001, words(47, {{23, 55}, {24, 18}, {25, 1}}));
             i.ascii(0x0095, "");
         },
         &TExif::LZ_NM, "18 - 55mm"},
        {"fixed lens",
         [](Ifd& i) {
             i.shortsV(0x0001, words(47, {{23, 50}, {24, 50}, {25, 1}}));
             // A blank lens name counts as empty. Equal ends give a single length, "50mm".
             i.ascii(0x0095, " ");
         },
         &TExif::LZ_NM, "50mm"},
        {"focal units of 10",
         [](Ifd& i) {
             // Unit 10 divides the length: 55 / 10 = 5.5mm.
             i.shortsV(0x0001, words(47, {{23, 55}, {24, 55}, {25, 10}}));
             i.ascii(0x0095, "");
         },
         &TExif::LZ_NM, "5.5mm"},
        {"no lens tag", [](Ifd& i) { i.shortsV(0x0001, words(47, {{23, 55}, {24, 18}, {25, 1}})); }, &TExif::LZ_NM,
         "---"},
        {"flash used: kind", [](Ifd& i) { i.shortsV(0x0001, words(47, {{29, 0x4080}})); }, &TExif::FLASH_2, "C06[64]"},
        {"flash used: built-in", [](Ifd& i) { i.shortsV(0x0001, words(47, {{29, 0x2000}})); }, &TExif::FLASH_2,
         "C06[32]"},
        {"flash used: sync", [](Ifd& i) { i.shortsV(0x0001, words(47, {{29, 0x4080}})); }, &TExif::FLASH_4,
         "C07[128]"},
        {"flash used: compensation",
         [](Ifd& i) {
             i.shortsV(0x0001, words(47, {{29, 0x2000}}));
             // Compensation is word 15 of tag 0x0004 read as signed. -12 gives -1/3.
             i.shortsV(0x0004, words(34, {{15, -12}}));
         },
         &TExif::FLASH_3, "-1/3"},
        {"no flash: no details",
         [](Ifd& i) {
             // With word 29 at 0 the flash is taken as unused, so the compensation of 32 is not
             // shown.
             i.shortsV(0x0001, words(47, {}));
             i.shortsV(0x0004, words(34, {{15, 32}}));
         },
         &TExif::FLASH_3, "---"},
    };
    // Every case runs in both byte orders. Each read starts fresh, so cases do not feed each
    // other.
    for (bool be : {false, true}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (be ? " (MM)" : " (II)"));
            read(c.fill, be);
            EXPECT_EQ(ExifData.*(c.field), c.expected);
        }
    }
}

// Style 0x86 selects the _86 title pair for PICTSTYLE_4 and PICTSTYLE_5. Any other style, here
// 0x81, selects the _0 pair.
TEST_F(CanonNote, PictureStyleChoosesTheTitlePair)
{
    read([](Ifd& i) { i.shortsV(0x00A0, words(14, {{10, 0x86}})); });
    EXPECT_EQ(ExifTitles.PICTSTYLE_4, title("PICTSTYLE_4_86"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_5, title("PICTSTYLE_5_86"));
    read([](Ifd& i) { i.shortsV(0x00A0, words(14, {{10, 0x81}})); });
    EXPECT_EQ(ExifTitles.PICTSTYLE_4, title("PICTSTYLE_4_0"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_5, title("PICTSTYLE_5_0"));
}

TEST_F(CanonNote, ArrayShorterThanItsWordsBuildsOnlyWhatItHolds)
{
    // Eight words: quality, drive mode and AF mode are there; metering (word 17) is not.
    read([](Ifd& i) { i.shortsV(0x0001, words(8, {{3, 3}, {5, 1}, {7, 1}})); });
    // Words at indexes below the array's count are decoded as usual.
    EXPECT_EQ(ExifData.QUALITY, QStringLiteral("C08[3]"));
    EXPECT_EQ(ExifData.DRIVE_MD, QStringLiteral("C11[1]"));
    EXPECT_EQ(ExifData.AF_MD, QStringLiteral("C04[201]"));
    EXPECT_EQ(ExifData.SK_MD, QStringLiteral("---"));
    // Colour tone, word 42, also lies beyond the eight words and stays "---".
    EXPECT_EQ(ExifData.PICTSTYLE_5, QStringLiteral("---"));
}

TEST_F(CanonNote, StateOfOneNoteDoesNotLeakIntoTheNext)
{
    read([](Ifd& i) { i.shortsV(0x0001, words(47, {{3, 4}, {7, 2}})); });
    EXPECT_EQ(ExifData.AF_MD, QStringLiteral("C04[202]"));
    // A second note holding only the body number must clear AF mode and quality set by the first
    // read.
    read([](Ifd& i) { i.longs(0x000C, {1}); });
    EXPECT_EQ(ExifData.AF_MD, QStringLiteral("---"));
    EXPECT_EQ(ExifData.QUALITY, QStringLiteral("---"));
}

TEST_F(CanonNote, DamagedNotesStopWithoutTexts)
{
    struct Case {
        const char* name;
        std::function<void(Ifd&)> fill;
        bool result;
    } cases[] = {
        {"array beyond the data",
         [](Ifd& i) {
             i.longs(0x000C, {42});
             // Count 49 at offset 0x7FFFFFF0 points far outside the file. Decoding must stop
             // there, keeping the body number read before it.
             i.raw(0x0001, kTypeShort, 49, 0x7FFFFFF0);
         },
         false},
        {"entry count beyond the data",
         [](Ifd& i) {
             i.longs(0x000C, {42});
             // Declares 3000 entries where far fewer exist, so the entry walk runs past the data.
             i.claimCount(3000);
         },
         false},
        {"custom functions with impossible counts",
         [](Ifd& i) {
             i.longs(0x000C, {42});
             // A custom-function record with absurd counts is skipped: the decoder still returns
             // true and FPNR stays "---".
             i.longsV(0x0099, {40, 0xFFFFFFFF, 1, 0xFFFFFFF0, 0xFFFFFFFF, 0x201, 0xFFFFFFFF, 1, 0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the Canon decoder directly, so its return value shows whether it stopped on
        // damage.
        EXPECT_EQ(mnb::runDecoder(file(c.fill), &ReadMakerNote_Canon, QStringLiteral("CANON")), c.result);
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Canon);
        EXPECT_EQ(ExifData.ETC_1, QStringLiteral("42"));
        EXPECT_EQ(ExifData.AF_MD, QStringLiteral("---"));
        EXPECT_EQ(ExifData.FPNR, QStringLiteral("---"));
    }
}

TEST(CanonTexts, FlashCompensationFractions)
{
    // 32 steps make one EV here: 12 gives 1/3, 16 gives 1/2, 20 gives 2/3, and 44 = 32 + 12 gives
    // +1 1/3. A value off these steps (13) and 96 both give an empty text.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "0"},    {12, "+1/3"},   {-12, "-1/3"},   {16, "+1/2"},   {20, "+2/3"},   {-20, "-2/3"},
        {32, "+1"},  {-32, "-1"},    {44, "+1 1/3"},  {48, "+1 1/2"}, {-52, "-1 2/3"}, {64, "+2"},
        {-64, "-2"}, {13, QString()}, {96, QString()},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(EvFractionText(int16_t(v)), text) << v;
}

TEST(CanonTexts, WhiteBalanceShiftSteps)
{
    struct Case {
        const char* axis;
        int b;
        QString expected;
    } cases[] = {
        {"GM", 0, "  "},  {"GM", 1, "G1"}, {"GM", 9, "G9"}, {"GM", 255, "M1"}, {"GM", 247, "M9"},
        {"AB", 0, "old"}, {"AB", 2, "A2"}, {"AB", 254, "B2"}, {"AB", 10, "old"}, {"GM", 246, "old"},
    };
    for (const Case& c : cases) {
        QString text = QStringLiteral("old");
        WbShiftText(QLatin1String(c.axis), uint8_t(c.b), text);
        EXPECT_EQ(text, c.expected) << c.axis << " " << c.b;
    }
}

TEST(CanonTexts, EveryKeyHasAText)
{
    // Loads the default value-text file and checks that each key the Canon decoder can form has a
    // non-empty text.
    const IniFile ini = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    for (const auto& [section, keys] : canonKubunKeys())
        for (const QString& key : keys)
            EXPECT_FALSE(ini.readString(kubunSectionName(section), key).isEmpty())
                << kubunSectionName(section).toStdString() << "[" << key.toStdString() << "]";
}

} // namespace
