// The Nikon maker-note decoder, over notes made by the test note builder. Value-text lookups run in
// the code mode, so each field shows the section and key the decoder formed ("N02[AUTO]").
#include <gtest/gtest.h>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exif/makernote.h"
#include "exif/makernote_nikon.h"
#include "exiftestutil.h"
#include "makernote_notebuilder.h"
#include "platform/inifile.h"

using mnb::Ifd;
using mnb::InlineEntry;

namespace {

// Same code-mode setup as the other fixtures. Fields show the section and key each lookup formed.
class NikonNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }

    // Exif Flash entries (tag 0x9209): 1 has the fired bit set, 16 does not. Flash texts depend on
    // which one is present.
    static constexpr InlineEntry kFlashFired{0x9209, kTypeShort, 1, 1};
    static constexpr InlineEntry kFlashOff{0x9209, kTypeShort, 1, 16};

    // Reads a NIKON file whose note holds ifd; fileBe/noteBe choose the two byte orders.
    static void read(const Ifd& ifd, bool noteBe = true, bool fileBe = true, std::vector<InlineEntry> exif = {},
                     std::vector<InlineEntry> after = {})
    {
        // exif entries are written before the note and after entries after it. This lets tests
        // check how the note relates to the Exif fields around it.
        const auto file = mnb::tiffWithNote(
            fileBe, "NIKON CORPORATION", [&](qint64) { return mnb::nikonNote(ifd, noteBe); }, exif, after);
        ASSERT_EQ(mnb::readNoteFile(file), 1);
    }
    static QString title(const char* key) { return ReadExifTitleText(QStringLiteral("TITLE_NIC"), QLatin1String(key)); }
};

// ---- acceptance and the maker group

TEST_F(NikonNote, LeadingTextDecidesAcceptance)
{
    // lead is the note's leading bytes. group and quality are what the reader must leave for that
    // lead.
    struct Case {
        const char* name;
        QByteArray lead;
        QString group;
        QString quality;
    } cases[] = {
        {"Nikon note", QByteArray("Nikon\0\x02\x10\0\0", 10), ExifGroup::Nikon, QStringLiteral("FINE")},
        {"no-maker note", QByteArray("ISLMAKERNOTE000\0", 16).leftJustified(10, '\0'), ExifGroup::Others, "---"},
        {"foreign note", QByteArray("OLYMP\0\x01\0\0\0", 10), ExifGroup::Others, "---"},
        // A headerless note (the IFD at the note's first byte) is not taken for a Nikon note.
        {"headerless IFD", QByteArray("\x01\x00\x04\x00\x02\x00", 6).leftJustified(10, '\0'), ExifGroup::Others, "---"},
    };
    // Each case runs through the full reader, so a refused note must still let the file read with
    // result 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = mnb::tiffWithNote(true, "NIKON", [&](qint64) {
            // The same IFD holding "FINE " sits behind each lead. Quality "FINE" then shows the
            // IFD was decoded.
            return mnb::nikonNote(Ifd(true).ascii(0x0004, "FINE "), true, c.lead);
        });
        ASSERT_EQ(mnb::readNoteFile(file), 1);
        EXPECT_EQ(ExifData.MakerGroup, c.group);
        EXPECT_EQ(ExifData.QUALITY, c.quality);
    }
}

TEST_F(NikonNote, AcceptedNoteLoadsNikonTitlesAndNoMakerNoteKeepsStandardTitles)
{
    // An accepted note replaces the titles with the TITLE_NIC texts.
    read(Ifd(true).ascii(0x0004, "FINE"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, title("PIC_CONTROL"));
    EXPECT_EQ(ExifTitles.ETC_1, title("PIC_CYOUSYOKU"));

    // A no-maker note yields group Others and the standard titles. AF_MD has no standard title and
    // stays empty.
    const auto file = mnb::tiffWithNote(false, "NIKON", [](qint64) { return QByteArray("ISLMAKERNOTE000\0", 16); });
    ASSERT_EQ(mnb::readNoteFile(file), 1);
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Others);
    EXPECT_EQ(ExifTitles.RT_MD, ReadExifTitleText(QStringLiteral("TITLE"), QStringLiteral("RT_MD")));
    EXPECT_TRUE(ExifTitles.AF_MD.isEmpty());
}

TEST_F(NikonNote, InnerHeaderOtherThanTiffAcceptsButDecodesNothing)
{
    // The Nikon lead is followed by "XX" where a byte-order mark belongs. The note is accepted but
    // its IFD is not read.
    QByteArray note("Nikon\0\x02\x10\0\0XX\0\0\0\0\0\x08", 18);
    note += Ifd(true).ascii(0x0004, "FINE").build(8);
    const auto file = mnb::tiffWithNote(true, "NIKON", [&](qint64) { return note; });
    EXPECT_TRUE(mnb::runDecoder(file, &ReadMakerNote_Nikon, QStringLiteral("NIKON")));
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Nikon);
    EXPECT_EQ(ExifData.QUALITY, QStringLiteral("---"));
}

// ---- byte order: the note's own header rules the note, the file's order comes back after it

TEST_F(NikonNote, NoteOrderDiffersFromFileOrder)
{
    for (bool fileBe : {true, false}) {
        SCOPED_TRACE(fileBe ? "MM file, II note" : "II file, MM note");
        // The note uses the order opposite to the file's. ISO 400 and hue -2 only come out right
        // if the note's own header sets the order.
        read(Ifd(!fileBe).shorts(0x0002, {0, 400}).shorts(0x0092, {-2}, kTypeSShort), !fileBe, fileBe, {},
             {{0xA001, kTypeShort, 1, 1}});
        EXPECT_EQ(ExifData.ISO, QStringLiteral("400"));
        EXPECT_EQ(ExifData.PICTSTYLE_4, QStringLiteral("-2°"));
        // The colour-space entry after the note (1, giving "sRGB") checks that the file's order is
        // restored.
        EXPECT_EQ(ExifData.C_SPC, QStringLiteral("sRGB")) << "the Exif entry after the note is read in the file's order";
    }
}

// ---- one entry at a time

struct EntryCase {
    const char* name;
    std::function<void(Ifd&)> entries;
    QString TExif::*field;
    QString expected;
    // Picks kFlashFired or kFlashOff for the Exif record. Flash texts use it.
    bool flashFired = true;
};

TEST_F(NikonNote, EntryConversions)
{
    const QString deg = QStringLiteral("°");
    // Rules shown by these rows: trailing blanks are trimmed, and a not-fired flash gives the Exif
    // flash key (N03[16]) and hides compensation. Flash compensation bytes 0xFA/6 read signed give
    // -1.0EV. Shake-reduction text stops at the first blank and drops "VR-". AF info after MANUAL
    // sets the AF mode and leaves the area "---". ISO word 0 = 0 keeps the Exif ISO.
    const std::vector<EntryCase> cases = {
        {"quality", [](Ifd& i) { i.ascii(0x0004, "FINE   "); }, &TExif::QUALITY, "FINE"},
        {"white balance", [](Ifd& i) { i.ascii(0x0005, "AUTO        "); }, &TExif::WHITE_BLC, "N02[AUTO]"},
        {"fine tune -2, 1",
         [](Ifd& i) { i.ascii(0x0005, "SUNNY").shorts(0x000B, {-2, 1}, kTypeSShort); },
         &TExif::WHITE_BLC, "N02[SUNNY], A2. G1"},
        {"fine tune 3, -4",
         [](Ifd& i) { i.ascii(0x0005, "SUNNY").shorts(0x000B, {3, -4}, kTypeSShort); },
         &TExif::WHITE_BLC, "N02[SUNNY]. B3. M4"},
        {"fine tune 0, 0", [](Ifd& i) { i.ascii(0x0005, "SHADE").shorts(0x000B, {0, 0}, kTypeSShort); },
         &TExif::WHITE_BLC, "N02[SHADE]. 0. 0"},
        {"colour temperature",
         [](Ifd& i) { i.ascii(0x0005, "COLOR TEMP.").shorts(0x004F, {5200}); }, &TExif::WHITE_BLC,
         "N02[COLOR TEMP.] (5200K)"},
        {"colour temperature 0 appends nothing",
         [](Ifd& i) { i.ascii(0x0005, "AUTO").shorts(0x004F, {0}); }, &TExif::WHITE_BLC, "N02[AUTO]"},
        {"sharpening", [](Ifd& i) { i.ascii(0x0006, "MED.H "); }, &TExif::PICTSTYLE_6, "N16[MED.H]"},
        {"focus mode", [](Ifd& i) { i.ascii(0x0007, "AF-S  "); }, &TExif::AF_MD, "AF-S"},
        {"flash setting, fired", [](Ifd& i) { i.ascii(0x0008, "NORMAL      "); }, &TExif::FLASH_1, "N04[NORMAL]"},
        {"flash setting, not fired", [](Ifd& i) { i.ascii(0x0008, "NORMAL"); }, &TExif::FLASH_1, "N03[16]", false},
        {"flash type pair", [](Ifd& i) { i.ascii(0x0009, "Built-in,TTL"); }, &TExif::FLASH_2,
         "N05[BUILT-IN]. N05[TTL]"},
        {"flash type single", [](Ifd& i) { i.ascii(0x0009, "NOFLASH"); }, &TExif::FLASH_2, "N05[NOFLASH]"},
        {"flash comp -6/6", [](Ifd& i) { i.undefined(0x0012, QByteArray("\xFA\x01\x06\x00", 4)); },
         &TExif::FLASH_3, "-1.0EV"},
        {"flash comp 4/6", [](Ifd& i) { i.undefined(0x0012, QByteArray("\x04\x01\x06\x00", 4)); },
         &TExif::FLASH_3, "+0.7EV"},
        {"flash comp 0", [](Ifd& i) { i.undefined(0x0012, QByteArray("\x00\x01\x06\x00", 4)); }, &TExif::FLASH_3,
         "0EV"},
        {"flash comp, not fired", [](Ifd& i) { i.undefined(0x0012, QByteArray("\x04\x01\x06\x00", 4)); },
         &TExif::FLASH_3, "---", false},
        {"VR record", [](Ifd& i) { i.undefined(0x001F, QByteArray("0100\x01\x00\x00\x00", 8)); }, &TExif::VR,
         "N21[1]"},
        {"VR record too short", [](Ifd& i) { i.undefined(0x001F, QByteArray("01", 2)); }, &TExif::VR, "N21[0]"},
        {"Active D-Lighting 3", [](Ifd& i) { i.shorts(0x0022, {3}); }, &TExif::ACTIV_D, "N13[0003]"},
        {"Active D-Lighting auto", [](Ifd& i) { i.shorts(0x0022, {65535}); }, &TExif::ACTIV_D, "N13[FFFF]"},
        {"tone compensation", [](Ifd& i) { i.ascii(0x0081, "CS      "); }, &TExif::PICTSTYLE_3, "N17[CS]"},
        {"colour setting", [](Ifd& i) { i.ascii(0x008D, "MODE2   "); }, &TExif::PICTSTYLE_2, "N15[MODE2]"},
        {"hue +3", [](Ifd& i) { i.shorts(0x0092, {3}, kTypeSShort); }, &TExif::PICTSTYLE_4, "+3" + deg},
        {"hue 0", [](Ifd& i) { i.shorts(0x0092, {0}, kTypeSShort); }, &TExif::PICTSTYLE_4, "0" + deg},
        {"hue -2", [](Ifd& i) { i.shorts(0x0092, {-2}, kTypeSShort); }, &TExif::PICTSTYLE_4, "-2" + deg},
        {"long-exposure NR", [](Ifd& i) { i.ascii(0x0095, "OFF "); }, &TExif::FPNR, "N20[OFF]"},
        {"saturation", [](Ifd& i) { i.ascii(0x00AA, "ENHANCED"); }, &TExif::PICTSTYLE_5, "N18[ENHANCED]"},
        {"high-ISO NR", [](Ifd& i) { i.shorts(0x00B1, {4}); }, &TExif::HEIGH_NR, "N19[4]"},
        {"shake reduction VR-ON", [](Ifd& i) { i.ascii(0x00AC, "VR-ON"); }, &TExif::VR, "ON"},
        {"shake reduction VR-OFF and more", [](Ifd& i) { i.ascii(0x00AC, "VR-OFF mode 2"); }, &TExif::VR, "OFF"},
        {"shake reduction ON", [](Ifd& i) { i.ascii(0x00AC, "ON"); }, &TExif::VR, "ON"},
        {"shake reduction with blank", [](Ifd& i) { i.ascii(0x00AC, "HYBRID X"); }, &TExif::VR, "HYBRID"},
        {"AF info 2", [](Ifd& i) { i.undefined(0x00B7, QByteArray("0100\x01\x00", 6).leftJustified(30, '\0')); },
         &TExif::AF_AREA_MD, "N26[10]"},
        {"AF info after AF-S",
         [](Ifd& i) { i.ascii(0x0007, "AF-S").undefined(0x0088, QByteArray("\x02\x00\x00\x01", 4)); },
         &TExif::AF_AREA_MD, "N06[2]"},
        {"AF info after MANUAL: area",
         [](Ifd& i) { i.ascii(0x0007, "MANUAL").undefined(0x0088, QByteArray("\x02\x00\x00\x01", 4)); },
         &TExif::AF_AREA_MD, "---"},
        {"AF info after MANUAL: mode",
         [](Ifd& i) { i.ascii(0x0007, "MANUAL").undefined(0x0088, QByteArray("\x02\x00\x00\x01", 4)); },
         &TExif::AF_MD, "N07[MANUAL]"},
        {"ISO words 0, 400", [](Ifd& i) { i.shorts(0x0002, {0, 400}); }, &TExif::ISO, "400"},
        {"ISO words 1, 400", [](Ifd& i) { i.shorts(0x0002, {1, 400}); }, &TExif::ISO, "400N22[TAI]1N22[+]"},
        {"ISO word 0 keeps the Exif ISO", [](Ifd& i) { i.shorts(0x0002, {0, 0}); }, &TExif::ISO, "---"},
    };
    // Note and file share the byte order in each run. Both orders are covered, with the Exif flash
    // entry chosen per case.
    for (bool be : {true, false}) {
        for (const EntryCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (be ? " (MM)" : " (II)"));
            Ifd ifd(be);
            c.entries(ifd);
            read(ifd, be, be, {c.flashFired ? kFlashFired : kFlashOff});
            EXPECT_EQ(ExifData.*(c.field), c.expected);
        }
    }
}

TEST_F(NikonNote, SceneModesSwapTheExposureModeTitle)
{
    // A named scene mode goes to N12 and switches to the RT_MD_S title.
    read(Ifd(true).ascii(0x008F, "PORTRAIT"));
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("N12[PORTRAIT]"));
    EXPECT_EQ(ExifTitles.RT_MD, title("RT_MD_S"));

    // An all-blank scene mode is read as PROGRAM AUTO and keeps the plain title.
    read(Ifd(true).ascii(0x008F, "               "));
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("N12[PROGRAM AUTO]"));
    EXPECT_EQ(ExifTitles.RT_MD, title("RT_MD"));

    // The shooting mode counts only when the Exif exposure program is 0.
    read(Ifd(true).ascii(0x00AB, "PORTRAIT"), true, true, {{0x8822, kTypeShort, 1, 0}});
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("N10[PORTRAIT]"));
    EXPECT_EQ(ExifTitles.RT_MD, title("RT_MD_S"));
    // With Exif exposure program 3 the shooting mode is ignored and RT_MD uses the program: 3
    // gives N08[203].
    read(Ifd(true).ascii(0x00AB, "PORTRAIT"), true, true, {{0x8822, kTypeShort, 1, 3}});
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("N08[203]"));
    EXPECT_EQ(ExifTitles.RT_MD, title("RT_MD"));
}

TEST_F(NikonNote, FinishSettingTakesPictureStyleTitles)
{
    // Tag 0x00A9 sets the picture style and marks the picture kind "SIAGARI". That mark selects
    // the titles checked below.
    read(Ifd(true).ascii(0x00A9, "VIVID"));
    EXPECT_EQ(ExifData.PICTSTYLE_1, QStringLiteral("N14[VIVID]"));
    EXPECT_EQ(ExifData.NikonPictureKind, QStringLiteral("SIAGARI"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, title("PICTSTYLE_1"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_7, title("PIC_AKARUSA"));
}

TEST_F(NikonNote, MonochromeColourModeNamesTheColourSpace)
{
    // Colour mode "B & W" from tag 0x0003 overrides the colour setting and also names the colour
    // space, replacing the sRGB from the entry after the note.
    read(Ifd(true).ascii(0x0003, "B & W").ascii(0x008D, "MODE2"), true, true, {}, {{0xA001, kTypeShort, 1, 1}});
    EXPECT_EQ(ExifData.PICTSTYLE_2, QStringLiteral("N15[B & W]"));
    EXPECT_EQ(ExifData.C_SPC, QStringLiteral("N15[B & W]"));
    EXPECT_EQ(NikonColorMode, QStringLiteral("B & W"));
}

// ---- lens text

TEST_F(NikonNote, LensTextAndLensTypeMarks)
{
    // type is the single lens-type byte. r holds four rationals: the short and long focal ends,
    // then the two apertures.
    struct Case {
        int type;
        std::initializer_list<std::pair<int64_t, int64_t>> r;
        QString expected;
    } cases[] = {
        {14, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "VR 18-55mm F3.5-5.6G"},
        {6, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "18-55mm F3.5-5.6G"},
        {1, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "18-55mm F3.5-5.6"},
        {2, {{50, 1}, {50, 1}, {14, 10}, {14, 10}}, "50mm F1.4D"},
        {10, {{70, 1}, {300, 1}, {4, 1}, {56, 10}}, "VR 70-300mm F4.0-5.6D"},
        {8, {{18, 1}, {55, 1}, {35, 0}, {56, 0}}, "VR 18-55mm"},
        {0, {{0, 1}, {55, 1}, {35, 10}, {56, 10}}, "---"},
        {40, {{18, 1}, {55, 1}, {35, 10}, {56, 10}}, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Tag 0x0083 holds the lens-type byte and tag 0x0084 the four rationals.
        read(Ifd(true).undefined(0x0083, QByteArray(1, char(c.type))).rationals(0x0084, c.r));
        EXPECT_EQ(ExifData.LZ_NM, c.expected);
    }
}

// ---- ISO information record

TEST_F(NikonNote, IsoInformationRecord)
{
    // code is byte 0, kind and step are the expansion word, and flag is byte 13.
    struct Case {
        const char* name;
        int code, kind, step, flag;
        QString expected;
    } cases[] = {
        {"code 100", 100, 0, 0, 0, "1000"},
        {"code 100, auto", 100, 0, 0, 1, "N22[AUTO](1000)"},
        {"expanded 1 EV up", 144, 1, 4, 0, "6400N22[TAI]1N22[+]"},
        {"expanded 0.3 EV down", 60, 2, 1, 0, "125N22[TAI]0.3N22[-]"},
        {"raised code", 134, 1, 1, 0, "6400N22[TAI]0.3N22[+]"},
    };
    for (bool be : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (be ? " (MM)" : " (II)"));
            // A 14-byte record. Bytes left at 0 mean no expansion.
            QByteArray rec(14, '\0');
            rec[0] = char(c.code);
            // The expansion is a 16-bit word in the note's order: kind high, step low.
            rec[be ? 4 : 5] = char(c.kind);
            rec[be ? 5 : 4] = char(c.step);
            rec[13] = char(c.flag);
            read(Ifd(be).undefined(0x0025, rec), be, be);
            EXPECT_EQ(ExifData.ISO, c.expected);
        }
    }
}

TEST_F(NikonNote, IsoRecordWithoutExpansionKeepsAnEarlierIso)
{
    QByteArray rec(14, '\0');
    rec[0] = char(100);
    // A record with no expansion leaves the ISO 800 already taken from tag 0x0002, instead of
    // showing its code 100 as 1000.
    read(Ifd(true).shorts(0x0002, {0, 800}).undefined(0x0025, rec));
    EXPECT_EQ(ExifData.ISO, QStringLiteral("800"));
}

TEST(NikonIso, CodeTableAndExpansionTables)
{
    // Codes map to ISO: 36 gives 25, 60 gives 100, 132 gives 6400. Codes outside the table return
    // the given fallback, -1.
    EXPECT_EQ(NikonIsoFromCode(36, -1), 25);
    EXPECT_EQ(NikonIsoFromCode(60, -1), 100);
    EXPECT_EQ(NikonIsoFromCode(132, -1), 6400);
    EXPECT_EQ(NikonIsoFromCode(216, -1), 820000);
    for (int bad : {0, 35, 61, 220, -4})
        EXPECT_EQ(NikonIsoFromCode(bad, -1), -1) << bad;

    struct Case {
        int kind, step;
        double ev;
        int offset;
    } cases[] = {
        {1, 1, 0.3, -4}, {1, 2, 0.5, -6}, {1, 3, 0.7, -8}, {1, 4, 1.0, -12}, {1, 24, 6.0, -72}, {1, 23, 5.7, -68},
        {2, 1, -0.3, 4}, {2, 12, -3.0, 36},  {1, 0, 0, 0},    {3, 4, 0, 0},     {1, 25, 0, 0},   {2, 13, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.step);
        EXPECT_DOUBLE_EQ(NikonIsoExpansionEv(c.kind, c.step), c.ev);
        EXPECT_EQ(NikonIsoExpansionCodeOffset(c.kind, c.step), c.offset);
    }
}

// ---- Picture Control record: the fields stand where each version of the record keeps them

QByteArray pictureControl(const char* version, int nameAt, const char* name, std::vector<std::pair<int, int>> bytes,
                          int size)
{
    // Every byte not set by the case is 0xFF.
    QByteArray rec(size, '\xFF');
    // The first four bytes are the version text that selects the field layout.
    rec.replace(0, 4, QByteArray(version, 4));
    QByteArray n = QByteArray(name).leftJustified(20, '\0');
    // The name field is 20 bytes, zero-padded. Version 3 moves it from 4 to 8.
    rec.replace(nameAt, 20, n);
    for (auto [at, v] : bytes)
        rec[at] = char(v);
    return rec;
}

TEST_F(NikonNote, PictureControlVersions)
{
    struct Case {
        const char* name;
        QByteArray rec;
        QString titleKey;
        QStringList expected;  // PICTSTYLE_1..8 and ETC_1
    };
    // The got list follows PICTSTYLE_1..8 then ETC_1. Version 3 takes the PIC_CONTROL2 title. An
    // unknown version decodes no field, and a 24-byte record yields only the name.
    const std::vector<Case> cases = {
        {"version 1, colour",
         pictureControl("0100", 4, "STANDARD",
                        {{48, 0}, {49, 0x80}, {50, 0x83}, {51, 0x7F}, {52, 0x80}, {53, 0x81}, {54, 0x80}, {55, 0xFF},
                         {56, 0xFF}, {57, 0xFF}},
                        58),
         "PIC_CONTROL",
         {"N24[STANDARD]", "0", "-1", "0", "+1", "3", "0", "---", "---"}},
        {"version 1, automatic contrast",
         pictureControl("0100", 4, "NEUTRAL", {{49, 0x82}, {50, 0x80}, {51, 0x00}, {53, 0x00}, {54, 0x7D}}, 58),
         "PIC_CONTROL",
         {"N24[NEUTRAL]", "+2", "N25[0]", "-3", "N25[0]", "0", "---", "---", "---"}},
        {"version 1, monochrome with toning",
         pictureControl("0100", 4, "MONOCHROME", {{50, 0x84}, {55, 0x82}, {56, 0x81}, {57, 0x84}}, 58),
         "PIC_CONTROL",
         {"N24[MONOCHROME]", "---", "---", "---", "---", "4", "---", "Orange", "Sepia(4)"}},
        {"version 1, monochrome without toning",
         pictureControl("0100", 4, "MONOCHROME", {{55, 0x80}, {56, 0x80}, {57, 0xFF}}, 58),
         "PIC_CONTROL",
         {"N24[MONOCHROME]", "---", "---", "---", "---", "---", "---", "OFF", "B&W"}},
        {"version 2, quarter steps",
         pictureControl("0200", 4, "VIVID",
                        {{49, 0x81}, {51, 0x8C}, {55, 0x84}, {57, 0x7C}, {59, 0x82}, {61, 0x80}, {63, 0xFF}}, 66),
         "PIC_CONTROL",
         {"N24[VIVID]", "+1", "+1", "0", "+0.50", "3", "-1", "---", "---"}},
        {"version 3, moved fields",
         pictureControl("0300", 8, "FLAT",
                        {{55, 0x7F}, {57, 0x90}, {63, 0x78}, {65, 0x80}, {67, 0x84}, {69, 0x7C}, {71, 0x83},
                         {72, 0x86}, {73, 0x88}},
                        74),
         "PIC_CONTROL2",
         {"N24[FLAT]", "-1", "-2", "-1", "+1", "4", "0", "Red", "Blue Green(2)"}},
        {"unknown version reads nothing", pictureControl("0900", 4, "STANDARD", {{49, 0x82}}, 58), "PIC_CONTROL",
         {"---", "---", "---", "---", "---", "---", "---", "---", "---"}},
        {"record shorter than its fields", QByteArray("0100STANDARD\0\0\0\0\0\0\0\0\0\0\0\0", 24), "PIC_CONTROL",
         {"N24[STANDARD]", "---", "---", "---", "---", "---", "---", "---", "---"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read(Ifd(true).undefined(0x0023, c.rec));
        const TExif& x = ExifData;
        const QStringList got = {x.PICTSTYLE_1, x.PICTSTYLE_2, x.PICTSTYLE_3, x.PICTSTYLE_4, x.PICTSTYLE_5,
                                 x.PICTSTYLE_6, x.PICTSTYLE_7, x.PICTSTYLE_8, x.ETC_1};
        EXPECT_EQ(got, c.expected);
        // Any Picture Control record, even one of an unknown version, marks the kind
        // PICTURECONTROL.
        EXPECT_EQ(x.NikonPictureKind, QStringLiteral("PICTURECONTROL"));
        EXPECT_EQ(ExifTitles.PICTSTYLE_1, title(c.titleKey.toLatin1().constData()));
    }
}

// ---- damaged notes: what was decoded stays, the read goes on in the file's order

TEST_F(NikonNote, DamagedNotesStopAndKeepWhatWasRead)
{
    struct Case {
        const char* name;
        // Each factory builds a note with quality first and one damaged entry after it.
        std::function<Ifd()> ifd;
    } cases[] = {
        {"count beyond the data", [] { return std::move(Ifd(true).ascii(0x0004, "FINE").claimCount(400)); }},
        {"record offset beyond the data",
         [] { return std::move(Ifd(true).ascii(0x0004, "FINE").raw(0x0023, kTypeUndefined, 58, 0x7FFFFFF0)); }},
        {"lens rationals beyond the data",
         [] { return std::move(Ifd(true).ascii(0x0004, "FINE").raw(0x0084, kTypeRational, 4, 0xFFFFFF00)); }},
        {"zero flash-compensation divisor",
         [] { return std::move(Ifd(true).ascii(0x0004, "FINE").undefined(0x0012, QByteArray("\x04\x01\x00\x00", 4))); }},
        {"Active D-Lighting that is no number",
         [] { return std::move(Ifd(true).ascii(0x0004, "FINE").ascii(0x0022, "HIGH")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built once per case so the note-building callback below can capture it by reference.
        const Ifd ifd = c.ifd();
        const auto file =
            mnb::tiffWithNote(false, "NIKON", [&](qint64) { return mnb::nikonNote(ifd, true); });
        // The pre-hook marks the flash as fired so the zero-divisor compensation case reaches its
        // division. Each case must return false, keeping "FINE".
        EXPECT_FALSE(mnb::runDecoder(file, &ReadMakerNote_Nikon, QStringLiteral("NIKON"),
                                     [](ExifReadContext& ctx) { ctx.flashFired = true; }));
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Nikon);
        EXPECT_EQ(ExifData.QUALITY, QStringLiteral("FINE"));
    }
}

TEST_F(NikonNote, NoteCutShortKeepsTheFileReadable)
{
    const auto full = mnb::tiffWithNote(true, "NIKON", [](qint64) {
        return mnb::nikonNote(Ifd(true).ascii(0x0004, "FINE").ascii(0x0005, "AUTO"), true);
    });
    // Cuts 1 to 39 bytes off the file's end, into the note. The decoder's result is ignored, but
    // the group must stay Nikon.
    for (int cut = 1; cut < 40; ++cut) {
        SCOPED_TRACE(cut);
        mnb::NoteFile f = full;
        f.data.chop(cut);
        mnb::runDecoder(f, &ReadMakerNote_Nikon, QStringLiteral("NIKON"));
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Nikon);
    }
}

// ---- every key the decoder forms has its text in the default value-text file

TEST(NikonTexts, EveryKeyHasAText)
{
    // Checks that each key the Nikon decoder can form has a non-empty text in the default file.
    const IniFile ini = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    for (const auto& [section, keys] : nikonKubunKeys())
        for (const QString& key : keys)
            EXPECT_FALSE(ini.readString(kubunSectionName(section), key).isEmpty())
                << kubunSectionName(section).toStdString() << "[" << key.toStdString() << "]";
}

} // namespace
