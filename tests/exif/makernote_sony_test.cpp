// Sony and Panasonic notes.
#include <gtest/gtest.h>

#include <QFile>

#include "exif/exiftexts.h"
#include "exif/makernote_panasonic.h"
#include "exif/makernote_sony.h"
#include "exiftestutil.h"
#include "makernote_builder.h"

using mkb::E;
using mkb::Order;

namespace {

// Each test starts from the default state with code mode on, so lookups return "SECTION[key]".
// TearDown switches code mode off again for later tests.
class SonyPanasonicNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }

    // Replaces the value-text working copy with the given INI text.
    static void useKubunFile(const QByteArray& text)
    {
        QFile f(exifKubunFilePath());
        // An ASSERT in a void helper returns only from the helper. The calling test keeps running
        // after recording the failure.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Called after the write so the next lookup uses the new contents.
        resetExifTextCache();
    }
};

QByteArray sony(const Order& o, const std::vector<E>& entries)
{
    // The length of 12 keeps the three trailing NUL bytes, which a plain C-string constructor
    // would drop.
    return mkb::note(QByteArray("SONY DSC \0\0\0", 12), o, entries, 0);
}

QByteArray panasonic(const Order& o, const std::vector<E>& entries)
{
    // Builds a note with the 12-byte "Panasonic" header, NULs included, the same way as sony().
    return mkb::note(QByteArray("Panasonic\0\0\0", 12), o, entries, 0);
}

// Shows how the white-balance text is built. The 0x0112 adjustment follows the mode in parentheses
// with its sign, and the temperature appears as "K". The shift adds M for positive, G for negative
// and "0" for none, but only for modes 1 and 0x70, not preset 16. The priority appears as a
// separate S16 token only with mode 0. When the temperature comes before the mode, no adjustment
// group is written.
TEST_F(SonyPanasonicNote, SonyWhiteBalanceTexts)
{
    struct Case {
        const char* name;
        std::function<std::vector<E>(const Order&)> entries;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"adjustment after the mode",
         [](const Order& o) { return std::vector<E>{o.slong(0x0112, -1), o.longs(0x0115, {0})}; }, "S01[0](-1)"},
        {"positive adjustment",
         [](const Order& o) { return std::vector<E>{o.slong(0x0112, 2), o.longs(0x0115, {16})}; }, "S01[16](+2)"},
        {"temperature later in the note",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {1}), o.longs(0xB021, {5500}), o.slong(0xB022, 0)}; },
         "S01[1](0)(5500K)"},
        {"magenta shift",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {1}), o.longs(0xB021, {5500}), o.slong(0xB022, 2)}; },
         "S01[1](0)(5500K,M2)"},
        {"green shift",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {1}), o.longs(0xB021, {5500}), o.slong(0xB022, -3)}; },
         "S01[1](0)(5500K,G3)"},
        {"custom, no shift",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {0x70}), o.longs(0xB021, {5500}), o.slong(0xB022, 0)}; },
         "S01[112](0)(5500K,0)"},
        {"custom, shift",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {0x70}), o.longs(0xB021, {4000}), o.slong(0xB022, -1)}; },
         "S01[112](0)(4000K,G1)"},
        {"temperature before the mode",
         [](const Order& o) { return std::vector<E>{o.longs(0xB021, {6500}), o.longs(0x0115, {1})}; }, "S01[1](6500K)"},
        {"auto with its priority",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {0}), o.shorts(0x202B, {1})}; }, "S01[0](0) S16[1]"},
        {"priority ignored outside auto",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {16}), o.shorts(0x202B, {1})}; }, "S01[16](0)"},
        {"shift ignored for a preset",
         [](const Order& o) { return std::vector<E>{o.longs(0x0115, {16}), o.slong(0xB022, 3)}; }, "S01[16](0)"},
    };
    // false builds little-endian (II) notes and true big-endian (MM), so every case runs in both
    // byte orders.
    for (bool be : {false, true}) {
        const Order o(be);
        for (const Case& c : cases) {
            const auto r = mkb::run("SONY", sony(o, c.entries(o)), be);
            EXPECT_TRUE(r.result) << c.name;
            EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Sony);
            EXPECT_EQ(r.exif.WHITE_BLC, c.expected) << c.name << (be ? " (MM)" : " (II)");
        }
    }
}

// Signed settings print with an explicit sign ("+3", "-2"), while a zero contrast is looked up as
// S15[0]. Flash compensation -1/3 prints to one decimal as "-0.3EV". The last case shows that
// 0x2004 stored as a signed short produces no text.
TEST_F(SonyPanasonicNote, SonySettingsAndLookups)
{
    const std::vector<mkb::EntryCase> cases = {
        {"quality", [](const Order& o) { return o.longs(0x0102, {2}); }, &TExif::QUALITY, "S09[2]"},
        {"flash compensation", [](const Order& o) { return o.srational(0x0104, -1, 3); }, &TExif::FLASH_3, "-0.3EV"},
        {"flash compensation zero", [](const Order& o) { return o.srational(0x0104, 0, 3); }, &TExif::FLASH_3, "0EV"},
        {"contrast positive", [](const Order& o) { return o.slong(0x2004, 3); }, &TExif::PICTSTYLE_3, "+3"},
        {"contrast negative", [](const Order& o) { return o.slong(0x2004, -2); }, &TExif::PICTSTYLE_3, "-2"},
        {"contrast zero", [](const Order& o) { return o.slong(0x2004, 0); }, &TExif::PICTSTYLE_3, "S15[0]"},
        {"saturation", [](const Order& o) { return o.slong(0x2005, 1); }, &TExif::PICTSTYLE_2, "+1"},
        {"sharpness", [](const Order& o) { return o.slong(0x2006, -1); }, &TExif::PICTSTYLE_4, "-1"},
        {"long exposure NR", [](const Order& o) { return o.longs(0x2008, {1}); }, &TExif::FPNR, "S12[1]"},
        {"high ISO NR", [](const Order& o) { return o.longs(0x2009, {2}); }, &TExif::HEIGH_NR, "S11[2]"},
        {"HDR", [](const Order& o) { return o.longs(0x200A, {1}); }, &TExif::ETC_2, "S06[1]"},
        {"shadows", [](const Order& o) { return o.slong(0x2032, 2); }, &TExif::PICTSTYLE_8, "+2"},
        {"highlights", [](const Order& o) { return o.slong(0x2033, -2); }, &TExif::PICTSTYLE_7, "-2"},
        {"fade", [](const Order& o) { return o.slong(0x2034, 1); }, &TExif::PICTSTYLE_6, "+1"},
        {"sharpness range", [](const Order& o) { return o.slong(0x2035, 4); }, &TExif::PICTSTYLE_5, "+4"},
        {"clarity", [](const Order& o) { return o.slong(0x2036, -5); }, &TExif::ETC_1, "-5"},
        {"range optimiser", [](const Order& o) { return o.longs(0xB025, {3}); }, &TExif::ACTIV_D, "S05[3]"},
        {"stabiliser", [](const Order& o) { return o.longs(0xB026, {1}); }, &TExif::VR, "S10[1]"},
        {"setting given as a short has no text", [](const Order& o) { return o.sshorts(0x2004, {2}); },
         &TExif::PICTSTYLE_3, "---"},
    };
    mkb::expectEntryFields(QStringLiteral("SONY"), sony, cases);
}

TEST_F(SonyPanasonicNote, SonyZeroSettingWithoutTextIsEmpty)
{
    // Turns code mode off, so the lookup returns the real text from the replaced file.
    setExifKubunCodeMode(false);
    // The file holds only an S01 section, so the S15 lookup for a zero contrast finds no text.
    useKubunFile("[S01]\r\n0=A\r\n");
    const Order o(false);
    // A zero setting with no text leaves the field empty rather than "---".
    EXPECT_EQ(mkb::run("SONY", sony(o, {o.slong(0x2004, 0)}), false).exif.PICTSTYLE_3, QString());
    // The shift text is "0" for zero, "G" plus the magnitude for negative values and "M" for
    // positive values.
    EXPECT_EQ(SonyGreenMagentaText(0), "0");
    EXPECT_EQ(SonyGreenMagentaText(-4), "G4");
    EXPECT_EQ(SonyGreenMagentaText(4), "M4");
}

// The first style-related tag in the note decides PICTSTYLE_1 and the title variant. An empty
// style name does not claim the field, so the next tag does.
TEST_F(SonyPanasonicNote, SonyFirstStyleTagOwnsTheStyleAndItsTitle)
{
    struct Case {
        const char* name;
        std::function<std::vector<E>(const Order&)> entries;
        QString style;
        const char* titleKey;
    };
    const std::vector<Case> cases = {
        {"effect before the style name",
         [](const Order& o) { return std::vector<E>{o.longs(0x200E, {1}), o.ascii(0xB020, "Vivid")}; }, "S13[1]",
         "PICTSTYLE_1"},
        {"style name alone", [](const Order& o) { return std::vector<E>{o.ascii(0xB020, "Vivid")}; }, "Vivid",
         "PICTSTYLE_1_4"},
        {"scene", [](const Order& o) { return std::vector<E>{o.longs(0xB023, {4}), o.longs(0xB029, {1})}; }, "S02[4]",
         "PICTSTYLE_1_2"},
        {"colour mode", [](const Order& o) { return std::vector<E>{o.longs(0xB029, {1})}; }, "S07[1]",
         "PICTSTYLE_1_3"},
        {"empty style name leaves the field to the next tag",
         [](const Order& o) { return std::vector<E>{o.ascii(0xB020, ""), o.longs(0xB029, {2})}; }, "S07[2]",
         "PICTSTYLE_1_3"},
    };
    const Order o(false);
    for (const Case& c : cases) {
        // Reloads the Sony titles before each run so the previous case's title choice does not
        // carry over.
        LoadExifTitlesSony();
        const auto r = mkb::run("SONY", sony(o, c.entries(o)), false);
        EXPECT_EQ(r.exif.PICTSTYLE_1, c.style) << c.name;
        EXPECT_EQ(ExifTitles.PICTSTYLE_1, ReadExifTitleText("TITLE_SON", c.titleKey)) << c.name;
    }
}

TEST_F(SonyPanasonicNote, SonyAcceptanceAndFailures)
{
    const Order o(false);
    // The "SONY CAM" header is not accepted. The note is reported undecoded and the field keeps
    // "---".
    auto r = mkb::run("SONY", mkb::note(QByteArray("SONY CAM \0\0\0", 12), o, {o.longs(0x0102, {2})}, 0), false);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.undecoded);
    EXPECT_EQ(r.exif.QUALITY, "---");

    // The 16-byte "ISLMAKERNOTE000" header is accepted without decoding, and the result is the
    // Others group.
    r = mkb::run("SONY", mkb::note(QByteArray("ISLMAKERNOTE000\0", 16), o, {}, 0), false);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Others);

    // A setting that is not a whole number stops the walk; what came before stays.
    r = mkb::run("SONY", sony(o, {o.longs(0x0102, {2}), o.ascii(0x2004, "x1"), o.longs(0xB026, {1})}), false);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Sony);
    EXPECT_EQ(r.exif.QUALITY, "S09[2]");
    EXPECT_EQ(r.exif.VR, "---");
}

// Fields built from several tags. Quality 7 followed by 0x0043 = 2 gives key 72. Kelvin white
// balance 13 keeps the temperature and prints the shifts as A2 and G3. Preset 2 drops the
// temperature and prints B4 and M-1. The AF area is used only when the focus mode is 1, and the
// scene section depends on the 0x003D type.
TEST_F(SonyPanasonicNote, PanasonicCombinedTexts)
{
    struct Case {
        const char* name;
        std::function<std::vector<E>(const Order&)> entries;
        QString TExif::*field;
        QString expected;
        bool flashFired = false;
    };
    const std::vector<Case> cases = {
        {"RAW quality takes the second code",
         [](const Order& o) { return std::vector<E>{o.shorts(0x0001, {7}), o.shorts(0x0043, {2})}; }, &TExif::QUALITY,
         "PAN19[72]"},
        {"RAW quality alone keeps the field",
         [](const Order& o) { return std::vector<E>{o.shorts(0x0001, {7})}; }, &TExif::QUALITY, "---"},
        {"second code ignored for JPEG",
         [](const Order& o) { return std::vector<E>{o.shorts(0x0001, {2}), o.shorts(0x0043, {3})}; }, &TExif::QUALITY,
         "PAN19[2]"},
        {"kelvin white balance with shifts",
         [](const Order& o) {
             // Mode 13 with a temperature and both shift axes: -2 on 0x0046 prints as A2 and 3 on
             // 0x0047 as G3.
             return std::vector<E>{o.shorts(0x0003, {13}), o.shorts(0x0044, {5000}), o.sshorts(0x0046, {-2}),
                                   o.sshorts(0x0047, {3})};
         },
         &TExif::WHITE_BLC, "PAN01[13](5000K[ A2, G3])"},
        {"preset white balance with shifts",
         [](const Order& o) {
             return std::vector<E>{o.shorts(0x0003, {2}), o.shorts(0x0044, {5000}), o.sshorts(0x0046, {4}),
                                   o.sshorts(0x0047, {-1})};
         },
         &TExif::WHITE_BLC, "PAN01[2][ B4, M-1]"},
        {"zero shifts", [](const Order& o) { return std::vector<E>{o.shorts(0x0003, {1}), o.sshorts(0x0046, {0}), o.sshorts(0x0047, {0})}; },
         &TExif::WHITE_BLC, "PAN01[1][ 0, 0]"},
        {"AF area for auto focus",
         [](const Order& o) { return std::vector<E>{o.shorts(0x0007, {1}), o.bytes(0x000F, {0, 1})}; },
         &TExif::AF_AREA_MD, "PAN06[0]"},
        {"AF area ignored for manual focus",
         [](const Order& o) { return std::vector<E>{o.shorts(0x0007, {2}), o.bytes(0x000F, {0, 1})}; },
         &TExif::AF_AREA_MD, "---"},
        {"film mode with adjustments",
         [](const Order& o) {
             // 0x0039 and 0x0040 fill the first pair of PICTSTYLE_6, printed signed with a blank
             // for zero.
             return std::vector<E>{o.sshorts(0x0039, {1}), o.sshorts(0x0040, {0}), o.sshorts(0x0041, {-1}),
                                   o.shorts(0x0042, {2})};
         },
         &TExif::PICTSTYLE_6, "[ +1,  0]"},
        {"film mode, second pair", [](const Order& o) {
             return std::vector<E>{o.sshorts(0x0041, {-1}), o.shorts(0x0042, {2})};
         }, &TExif::PICTSTYLE_7, "[ -1, ]"},
        {"noise reduction text after the pair", [](const Order& o) {
             // The noise code 0x002D comes before the film mode, so it shows as PAN25[0]. The
             // 0x00D9 strength of 2 fills the first slot as "+2".
             return std::vector<E>{o.sshorts(0x0041, {-1}), o.shorts(0x002D, {0}), o.shorts(0x0042, {2}), o.sshorts(0x00D9, {2})};
         }, &TExif::PICTSTYLE_7, "[ +2, PAN25[0]]"},
        {"photo style takes the signed noise word", [](const Order& o) {
             // With photo style 0x0089 present, the signed noise word -2 is printed directly
             // instead of being looked up.
             return std::vector<E>{o.sshorts(0x002D, {-2}), o.sshorts(0x0041, {1}), o.shorts(0x0089, {3})};
         }, &TExif::PICTSTYLE_7, "[ +1, -2]"},
        {"photo style", [](const Order& o) { return std::vector<E>{o.shorts(0x0089, {3})}; }, &TExif::PICTSTYLE_5, "PAN27[3]"},
        {"strength text", [](const Order& o) { return std::vector<E>{o.sshorts(0x00D6, {0})}; }, &TExif::PICTSTYLE_7, "[ ,  0]"},
        {"strength text from a short", [](const Order& o) { return std::vector<E>{o.shorts(0x00D6, {3})}; }, &TExif::PICTSTYLE_7, "[ , +3]"},
        {"hue and saturation", [](const Order& o) { return std::vector<E>{o.sshorts(0x00AD, {2, -1})}; }, &TExif::PICTSTYLE_8, "[H: 2,S:-1]"},
        {"hue and saturation negative hue", [](const Order& o) { return std::vector<E>{o.sshorts(0x00AD, {-3, 0})}; }, &TExif::PICTSTYLE_8, "[H:-3,S: 0]"},
        {"scene of mode 45", [](const Order& o) { return std::vector<E>{o.shorts(0x001F, {45}), o.shorts(0x003D, {3})}; }, &TExif::RT_MD, "PAN07[3]"},
        {"scene type 3", [](const Order& o) { return std::vector<E>{o.shorts(0x001F, {8}), o.shorts(0x003D, {3})}; }, &TExif::RT_MD, "PAN10[8]"},
        {"scene type 12", [](const Order& o) { return std::vector<E>{o.shorts(0x001F, {59}), o.shorts(0x003D, {12})}; }, &TExif::RT_MD, "PAN34[59]"},
        {"scene type 13 has no section", [](const Order& o) { return std::vector<E>{o.shorts(0x001F, {8}), o.shorts(0x003D, {13})}; }, &TExif::RT_MD, "---"},
        {"scene without a mode", [](const Order& o) { return std::vector<E>{o.shorts(0x003D, {1})}; }, &TExif::RT_MD, "PAN08[9999]"},
        {"flash compensation when fired", [](const Order& o) { return std::vector<E>{o.sshorts(0x0024, {-3})}; }, &TExif::FLASH_3, "PAN22[-3]", true},
        {"flash compensation when not fired", [](const Order& o) { return std::vector<E>{o.sshorts(0x0024, {-3})}; }, &TExif::FLASH_3, "---"},
        {"contrast B", [](const Order& o) { return std::vector<E>{o.sshorts(0x005B, {2})}; }, &TExif::PICTSTYLE_1, "B: +2"},
        {"contrast A", [](const Order& o) { return std::vector<E>{o.sshorts(0x005B, {-2})}; }, &TExif::PICTSTYLE_1, "A: -2"},
        {"contrast zero", [](const Order& o) { return std::vector<E>{o.sshorts(0x005B, {0})}; }, &TExif::PICTSTYLE_1, "0"},
        {"sharpness", [](const Order& o) { return std::vector<E>{o.sshorts(0x005A, {1})}; }, &TExif::PICTSTYLE_3, "+1"},
        {"noise", [](const Order& o) { return std::vector<E>{o.sshorts(0x005C, {-1})}; }, &TExif::PICTSTYLE_2, "-1"},
        {"lens", [](const Order& o) { return std::vector<E>{o.ascii(0x0051, "LUMIX G 20/F1.7")}; }, &TExif::LZ_NM, "LUMIX G 20/F1.7"},
        {"stabiliser", [](const Order& o) { return std::vector<E>{o.shorts(0x001A, {4})}; }, &TExif::VR, "PAN18[4]"},
        {"flash curtain", [](const Order& o) { return std::vector<E>{o.shorts(0x0048, {2})}; }, &TExif::FLASH_2, "PAN21[2]"},
        {"long exposure NR", [](const Order& o) { return std::vector<E>{o.shorts(0x0049, {1})}; }, &TExif::FPNR, "PAN24[1]"},
        {"intelligent exposure", [](const Order& o) { return std::vector<E>{o.shorts(0x005D, {2})}; }, &TExif::ACTIV_D, "PAN23[2]"},
        {"intelligent resolution", [](const Order& o) { return std::vector<E>{o.shorts(0x0070, {3})}; }, &TExif::PICTSTYLE_4, "PAN23[3]"},
        {"intelligent range", [](const Order& o) { return std::vector<E>{o.shorts(0x0079, {1})}; }, &TExif::ACTIV_D, "PAN13[1]"},
        {"other setting", [](const Order& o) { return std::vector<E>{o.shorts(0x00D2, {1})}; }, &TExif::ETC_1, "PAN35[1]"},
    };
    // Fresh options for each case, so only the case marked flashFired sees a fired flash.
    for (bool be : {false, true}) {
        const Order o(be);
        for (const Case& c : cases) {
            mkb::Options opt;
            opt.flashFired = c.flashFired;
            const auto r = mkb::run("PANASONIC", panasonic(o, c.entries(o)), be, opt);
            EXPECT_TRUE(r.result) << c.name;
            EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Panasonic);
            EXPECT_EQ(r.exif.*c.field, c.expected) << c.name << (be ? " (MM)" : " (II)");
        }
    }
}

TEST_F(SonyPanasonicNote, PanasonicTitleSwapsRotationAndFailures)
{
    const Order o(false);
    LoadExifTitlesPanasonic();
    // 0x0079 and 0x0089 pick alternative titles, and 0x0030 is returned as the rotation value.
    auto r = mkb::run("PANASONIC", panasonic(o, {o.shorts(0x0079, {1}), o.shorts(0x0089, {1}), o.shorts(0x0030, {6})}), false);
    EXPECT_EQ(ExifTitles.ACTIV_D, ReadExifTitleText("TITLE_PAN", "ACTIV_D_iD"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_5, ReadExifTitleText("TITLE_PAN", "PICTSTYLE_5_P"));
    EXPECT_EQ(r.panasonicRotation, 6);

    // A mode that is not a whole number, and a strength that is not a number, stop the walk.
    for (const E& bad : {o.ascii(0x001F, "P"), o.ascii(0x00D6, "strong"), o.ascii(0x0030, "")}) {
        r = mkb::run("PANASONIC", panasonic(o, {o.shorts(0x0001, {2}), bad, o.shorts(0x001A, {4})}), false);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.exif.QUALITY, "PAN19[2]");
        EXPECT_EQ(r.exif.VR, "---");
    }

    // The "Leica" header is not taken as a Panasonic note.
    r = mkb::run("PANASONIC", mkb::note(QByteArray("Leica\0\0\0\0\0\0\0", 12), o, {o.shorts(0x0001, {2})}, 0), false);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.undecoded);
}

// Through the whole reader: the pixel-size text of a Panasonic photo turned by its note.
TEST_F(SonyPanasonicNote, PanasonicRotationSwapsThePixelSize)
{
    using namespace tiffw;
    // Rotation 6 swaps width and height in the size text; rotation 1 leaves them as stored. 4000 ×
    // 3000 gives the "12M 4:3" class in both cases.
    for (int rotation : {1, 6}) {
        const Order o(false);
        Ifd exif;
        // The blob's offsets are not used: every value of this note stands in its entry.
        exif.add(blob(0x927C, mkb::note(QByteArray("Panasonic\0\0\0", 12), o, {o.shorts(0x0030, {rotation})}, 0)))
            .add(longv(0xA002, 4000))
            .add(longv(0xA003, 3000));
        // Builds a little-endian JPEG with this Exif IFD and reads it through the whole reader.
        // Exactly one image must be read.
        ASSERT_EQ(exiftest::readJpeg(Writer(false).build(exiftest::camera("Panasonic", exif))), 1);
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Panasonic);
        EXPECT_EQ(ExifData.IMG_SZ, rotation == 6 ? "12M 4:3(W: 3000 * H: 4000)" : "12M 4:3(W: 4000 * H: 3000)");
    }
}

// Every key the two decoders can produce in these sections must have a text.
TEST(SonyPanasonicTexts, EveryKeyHasAText)
{
    mkb::expectEveryKeyHasText(sonyKubunKeys(),
                               {Kubun::S01, Kubun::S02, Kubun::S05, Kubun::S06, Kubun::S07, Kubun::S09, Kubun::S10,
                                Kubun::S11, Kubun::S12, Kubun::S13, Kubun::S15, Kubun::S16});
    mkb::expectEveryKeyHasText(
        panasonicKubunKeys(),
        {Kubun::PAN01, Kubun::PAN02, Kubun::PAN05, Kubun::PAN06, Kubun::PAN07, Kubun::PAN08, Kubun::PAN09,
         Kubun::PAN10, Kubun::PAN11, Kubun::PAN12, Kubun::PAN13, Kubun::PAN18, Kubun::PAN19, Kubun::PAN21,
         Kubun::PAN22, Kubun::PAN23, Kubun::PAN24, Kubun::PAN25, Kubun::PAN27, Kubun::PAN28, Kubun::PAN29,
         Kubun::PAN30, Kubun::PAN31, Kubun::PAN32, Kubun::PAN33, Kubun::PAN34, Kubun::PAN35});
}

// Camera files: what the decoders take from them (the reference reading holds the same codes; the
// AF area of the Panasonic file, "0 1", is looked up by its first number).
TEST_F(SonyPanasonicNote, CorpusFiles)
{
    // A nullptr field makes the row check the maker group, while other rows check that field's
    // text.
    const std::vector<mkb::CorpusField> cases = {
        {"Sony.jpg", nullptr, ExifGroup::Sony},
        {"Sony.jpg", &TExif::PICTSTYLE_1, "---"},
        {"Panasonic.jpg", nullptr, ExifGroup::Panasonic},
        {"Panasonic.jpg", &TExif::QUALITY, "PAN19[2]"},
        {"Panasonic.jpg", &TExif::WHITE_BLC, "PAN01[1]"},
        {"Panasonic.jpg", &TExif::AF_MD, "PAN05[1]"},
        {"Panasonic.jpg", &TExif::AF_AREA_MD, "PAN06[0]"},
        {"Panasonic.jpg", &TExif::VR, "PAN18[4]"},
        {"Panasonic.jpg", &TExif::FLASH_3, "---"},
    };
    // When the shared corpus is missing, the test is skipped rather than failed.
    if (!mkb::checkCorpusFields(cases))
        GTEST_SKIP() << "the shared corpus (../shared/corpus) is not present";
}

// Entries without values: nothing is made up from their value fields.
TEST_F(SonyPanasonicNote, EntriesWithoutValuesGiveNothing)
{
    const Order o(false);
    // Entries built with o.raw whose value fields hold numbers but carry no values. Neither the
    // mode nor the adjustment is taken from them.
    auto r = mkb::run("SONY", sony(o, {o.raw(0x0115, 4, 0, 0x70), o.raw(0x0112, 9, 0, 3)}), false);
    EXPECT_EQ(r.exif.WHITE_BLC, "---");
    // The mode is read normally, but the shifts and hue/saturation carry no values. White balance
    // therefore keeps its plain key without shift brackets, and PICTSTYLE_8 stays unset.
    r = mkb::run("PANASONIC", panasonic(o, {o.shorts(0x0003, {2}), o.raw(0x0046, 8, 0, 5), o.raw(0x0047, 8, 0, 5),
                                            o.raw(0x00AD, 8, 0, 0x00020002)}), false);
    EXPECT_EQ(r.exif.WHITE_BLC, "PAN01[2]");
    EXPECT_EQ(r.exif.PICTSTYLE_8, "---");
}

} // namespace
