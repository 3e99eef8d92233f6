// The Fujifilm maker-note decoder, over notes made by the test note builder (code mode: fields show
// the section and key formed, "FUJ11[256]").
#include <gtest/gtest.h>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exif/makernote.h"
#include "exif/makernote_fujifilm.h"
#include "exiftestutil.h"
#include "makernote_notebuilder.h"
#include "platform/inifile.h"

using mnb::Ifd;

namespace {

// SetUp and TearDown turn code mode on and off, as in the other maker-note fixtures, so fields
// show the keys formed.
class FujifilmNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }

    // The note is little-endian whatever the file's order; fileBe chooses the file's order.
    static mnb::NoteFile file(const std::function<void(Ifd&)>& fill, bool fileBe = false,
                              const QByteArray& lead = QByteArray("FUJIFILM"))
    {
        // The callback ignores the note's position in the file. The note is a little-endian IFD
        // wrapped by fujifilmNote behind lead.
        return mnb::tiffWithNote(fileBe, "FUJIFILM", [&](qint64) {
            Ifd ifd(false);
            fill(ifd);
            return mnb::fujifilmNote(ifd, lead);
        }, {}, {{0xA001, kTypeShort, 1, 65535}});
    }
    static void read(const std::function<void(Ifd&)>& fill, bool fileBe = false)
    {
        // Aborts only this helper on failure. The caller's checks still run.
        ASSERT_EQ(mnb::readNoteFile(file(fill, fileBe)), 1);
    }
    static QString title(const char* key) { return ReadExifTitleText(QStringLiteral("TITLE_FUJ"), QLatin1String(key)); }
};

// Only the leading text decides acceptance. A printable ninth byte or a foreign maker is refused,
// and the no-maker text is accepted as group Others.
TEST_F(FujifilmNote, LeadingTextDecidesAcceptance)
{
    struct Case {
        const char* name;
        QByteArray lead;
        bool result;
        QString group;
    } cases[] = {
        {"Fujifilm note", QByteArray("FUJIFILM"), true, ExifGroup::Fujifilm},
        {"ninth byte printable", QByteArray("FUJIFILMX"), false, ExifGroup::Fujifilm},
        {"no-maker note", QByteArray("ISLMAKERNOTE000\0", 16), true, ExifGroup::Others},
        {"foreign note", QByteArray("OLYMPUS\0", 8), false, ExifGroup::Fujifilm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every note carries quality "NORMAL ". Its trimmed value shows whether the entries were
        // decoded.
        const auto f = file([](Ifd& i) { i.ascii(0x1000, "NORMAL "); }, false, c.lead);
        // Resets the record first. The pre-hook then sets the group to Fujifilm, so a refused note
        // leaves Fujifilm and only the no-maker note changes it.
        InitExifRecord(ExifData);
        EXPECT_EQ(mnb::runDecoder(f, &ReadMakerNote_Fujifilm, QStringLiteral("FUJIFILM"),
                                  [](ExifReadContext& ctx) { ctx.exif.MakerGroup = ExifGroup::Fujifilm; }),
                  c.result);
        EXPECT_EQ(ExifData.MakerGroup, c.group);
        // Quality is decoded only for an accepted Fujifilm note. The no-maker note returns true
        // but reads no entries.
        EXPECT_EQ(ExifData.QUALITY, c.result && c.group == ExifGroup::Fujifilm ? "NORMAL" : "---");
    }
    // Through the reader: a note that is not accepted leaves the group "OTHERS".
    ASSERT_EQ(mnb::readNoteFile(file([](Ifd&) {}, false, QByteArray("OLYMPUS\0", 8))), 1);
    // Through the full reader the group starts as Others, so a refused note leaves it there.
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Others);
}

TEST_F(FujifilmNote, NoteIsLittleEndianInsideBigEndianFiles)
{
    for (bool fileBe : {false, true}) {
        SCOPED_TRACE(fileBe ? "MM file" : "II file");
        // The same little-endian note must decode in both file orders: 256 and 1536 appear
        // unchanged in the keys.
        read([](Ifd& i) { i.shorts(0x1002, {256}).shorts(0x1401, {1536}); }, fileBe);
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Fujifilm);
        EXPECT_EQ(ExifData.WHITE_BLC, QStringLiteral("FUJ11[256]"));
        EXPECT_EQ(ExifData.PICTSTYLE_1, QStringLiteral("FUJ01[1536]"));
        EXPECT_EQ(ExifData.C_SPC, QStringLiteral("Adobe RGB")) << "entries after the note read in the file's order";
    }
}

struct TextCase {
    const char* name;
    std::function<void(Ifd&)> fill;
    QString TExif::*field;
    QString expected;
};

TEST_F(FujifilmNote, EntryConversions)
{
    // Rules shown by these rows: a colour temperature replaces the white-balance text, fine tune
    // 30, -50 appends "R1,B-2", and the colour value 0x1003 fills saturation, film mode or both.
    // Slow sync 1 replaces the flash mode. The AF area counts only after AF mode 0. An advanced
    // filter takes PICTSTYLE_1 and clears noise reduction.
    const std::vector<TextCase> cases = {
        {"quality", [](Ifd& i) { i.ascii(0x1000, "FINE   "); }, &TExif::QUALITY, "FINE"},
        {"sharpness", [](Ifd& i) { i.shorts(0x1001, {3}); }, &TExif::PICTSTYLE_5, "FUJ06[3]"},
        {"white balance", [](Ifd& i) { i.shorts(0x1002, {512}); }, &TExif::WHITE_BLC, "FUJ11[512]"},
        {"colour temperature replaces",
         [](Ifd& i) { i.shorts(0x1002, {4080}).shorts(0x1005, {5600}); }, &TExif::WHITE_BLC, "5600K"},
        {"fine tune appended",
         [](Ifd& i) { i.shorts(0x1002, {0}).longs(0x100A, {30, -50}, kTypeSLong); }, &TExif::WHITE_BLC,
         "FUJ11[0] R1,B-2"},
        {"colour 0: saturation only, film mode untouched", [](Ifd& i) { i.shorts(0x1003, {0}); }, &TExif::PICTSTYLE_4,
         "FUJ05[0]"},
        {"colour 0 leaves the film mode", [](Ifd& i) { i.shorts(0x1003, {0}); }, &TExif::PICTSTYLE_1, "---"},
        {"colour 512: monochrome key", [](Ifd& i) { i.shorts(0x1003, {512}); }, &TExif::PICTSTYLE_1, "FUJ01[M512]"},
        {"colour 512: no saturation", [](Ifd& i) { i.shorts(0x1003, {512}); }, &TExif::PICTSTYLE_4, "---"},
        {"colour 256: both", [](Ifd& i) { i.shorts(0x1003, {256}); }, &TExif::PICTSTYLE_4, "FUJ05[256]"},
        {"noise reduction", [](Ifd& i) { i.shorts(0x100E, {384}); }, &TExif::HEIGH_NR, "FUJ04[384]"},
        {"clarity", [](Ifd& i) { i.longs(0x100F, {-2000}, kTypeSLong); }, &TExif::EFFECT_5, "FUJ16[-2000]"},
        {"flash mode", [](Ifd& i) { i.shorts(0x1010, {3}); }, &TExif::FLASH_1, "FUJ12[3]"},
        {"slow sync replaces flash mode", [](Ifd& i) { i.shorts(0x1010, {3}).shorts(0x1030, {1}); },
         &TExif::FLASH_1, "FUJ13[1]"},
        {"slow sync off keeps flash mode", [](Ifd& i) { i.shorts(0x1010, {3}).shorts(0x1030, {0}); },
         &TExif::FLASH_1, "FUJ12[3]"},
        {"flash compensation", [](Ifd& i) { i.rationals(0x1011, {{-2, 3}}, kTypeSRational); }, &TExif::FLASH_2,
         "-0.7EV"},
        {"macro off", [](Ifd& i) { i.shorts(0x1020, {0}); }, &TExif::ETC_1, "OFF"},
        {"macro on", [](Ifd& i) { i.shorts(0x1020, {1}); }, &TExif::ETC_1, "ON"},
        {"AF mode", [](Ifd& i) { i.shorts(0x1021, {1}); }, &TExif::AF_MD, "FUJ09[1]"},
        {"AF area after AF mode 0", [](Ifd& i) { i.shorts(0x1021, {0}).shorts(0x1022, {256}); }, &TExif::AF_AREA_MD,
         "FUJ10[256]"},
        {"AF area after AF mode 1", [](Ifd& i) { i.shorts(0x1021, {1}).shorts(0x1022, {256}); }, &TExif::AF_AREA_MD,
         "---"},
        {"AF area without AF mode", [](Ifd& i) { i.shorts(0x1022, {256}); }, &TExif::AF_AREA_MD, "---"},
        {"multiple exposure", [](Ifd& i) { i.shorts(0x1032, {2}); }, &TExif::PICTSTYLE_2, "FUJ03[2]"},
        {"shadow tone", [](Ifd& i) { i.longs(0x1040, {-16}, kTypeSLong); }, &TExif::PICTSTYLE_7, "FUJ07[-16]"},
        {"highlight tone", [](Ifd& i) { i.longs(0x1041, {16}, kTypeSLong); }, &TExif::PICTSTYLE_6, "FUJ07[16]"},
        {"lens modulation", [](Ifd& i) { i.shorts(0x1045, {1}); }, &TExif::PICTSTYLE_8, "ON"},
        {"grain with size", [](Ifd& i) { i.longs(0x1047, {32}).longs(0x104C, {16}); }, &TExif::EFFECT_2,
         "FUJ14[32](FUJ15[16])"},
        {"colour chrome", [](Ifd& i) { i.longs(0x1048, {64}); }, &TExif::EFFECT_1, "FUJ14[64]"},
        {"smooth skin", [](Ifd& i) { i.longs(0x104A, {32}); }, &TExif::EFFECT_4, "FUJ14[32]"},
        {"colour chrome blue", [](Ifd& i) { i.longs(0x104E, {0}); }, &TExif::EFFECT_3, "FUJ14[0]"},
        {"monochrome adjustment", [](Ifd& i) { i.shorts(0x1401, {0}).shorts(0x1049, {65535}); }, &TExif::PICTSTYLE_1,
         "FUJ01[0] (-1)"},
        {"monochrome adjustment on ---", [](Ifd& i) { i.shorts(0x1049, {65535}); }, &TExif::PICTSTYLE_1, "--- (-1)"},
        {"film mode", [](Ifd& i) { i.shorts(0x1401, {256}); }, &TExif::PICTSTYLE_1, "FUJ01[256]"},
        {"dynamic range", [](Ifd& i) { i.shorts(0x1403, {200}); }, &TExif::PICTSTYLE_3, "200%"},
        {"automatic dynamic range", [](Ifd& i) { i.shorts(0x140B, {400}); }, &TExif::PICTSTYLE_3, "400% (AUTO)"},
        {"face beauty 0", [](Ifd& i) { i.shorts(0x140A, {0}); }, &TExif::ETC_2, "OFF"},
        {"face beauty 19", [](Ifd& i) { i.shorts(0x140A, {19}); }, &TExif::ETC_2, "ON"},
        {"face beauty 4", [](Ifd& i) { i.shorts(0x140A, {4}); }, &TExif::ETC_2, "FUJ13[4]"},
        {"face beauty 7", [](Ifd& i) { i.shorts(0x140A, {7}); }, &TExif::ETC_2, "---"},
        {"advanced filter", [](Ifd& i) { i.shorts(0x100E, {0}).longs(0x1201, {65536}); }, &TExif::PICTSTYLE_1,
         "FUJ02[65536]"},
        {"advanced filter clears noise reduction", [](Ifd& i) { i.shorts(0x100E, {0}).longs(0x1201, {65536}); },
         &TExif::HEIGH_NR, "---"},
    };
    // Every case runs with an II and an MM file, while the note stays little-endian in both.
    for (bool fileBe : {false, true}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fileBe ? " (MM file)" : " (II file)"));
            read(c.fill, fileBe);
            EXPECT_EQ(ExifData.*(c.field), c.expected);
        }
    }
}

// Film mode alone keeps the PICTSTYLE_1 title. An advanced filter switches it to the _ADB title.
TEST_F(FujifilmNote, AdvancedFilterSwapsTheFilmModeTitle)
{
    read([](Ifd& i) { i.shorts(0x1401, {0}); });
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, title("PICTSTYLE_1"));
    read([](Ifd& i) { i.longs(0x1201, {65536}); });
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, title("PICTSTYLE_1_ADB"));
}

// Each case puts quality first and then a damaged entry. The decoder must return false, yet keep
// the group and "FINE".
TEST_F(FujifilmNote, DamagedNotesStopAndKeepWhatWasRead)
{
    struct Case {
        const char* name;
        std::function<void(Ifd&)> fill;
    } cases[] = {
        {"fine tune beyond the data",
         [](Ifd& i) { i.ascii(0x1000, "FINE").raw(0x100A, kTypeSLong, 2, 0x7FFFFFF0); }},
        {"monochrome adjustment that is no number", [](Ifd& i) { i.ascii(0x1000, "FINE").ascii(0x1049, "ABC"); }},
        {"entry count beyond the data", [](Ifd& i) { i.ascii(0x1000, "FINE").claimCount(500); }},
        {"flash compensation beyond the data",
         [](Ifd& i) { i.ascii(0x1000, "FINE").raw(0x1011, kTypeSRational, 1, 0xFFFFFFF8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A big-endian file checks that a stop inside the little-endian note still returns
        // cleanly.
        EXPECT_FALSE(mnb::runDecoder(file(c.fill, true), &ReadMakerNote_Fujifilm, QStringLiteral("FUJIFILM")));
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Fujifilm);
        EXPECT_EQ(ExifData.QUALITY, QStringLiteral("FINE"));
    }
}

// An empty note is accepted and loads the Fujifilm titles, while each field stays "---".
TEST_F(FujifilmNote, ZeroEntries)
{
    EXPECT_TRUE(mnb::runDecoder(file([](Ifd&) {}), &ReadMakerNote_Fujifilm, QStringLiteral("FUJIFILM")));
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Fujifilm);
    EXPECT_EQ(ExifTitles.EFFECT_1, title("EFFECT_1"));
    EXPECT_EQ(ExifData.QUALITY, QStringLiteral("---"));
}

TEST(FujifilmTexts, EveryKeyHasAText)
{
    // Checks that each key the Fujifilm decoder can form has a non-empty text in the default file.
    const IniFile ini = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    for (const auto& [section, keys] : fujifilmKubunKeys())
        for (const QString& key : keys)
            EXPECT_FALSE(ini.readString(kubunSectionName(section), key).isEmpty())
                << kubunSectionName(section).toStdString() << "[" << key.toStdString() << "]";
}

} // namespace
