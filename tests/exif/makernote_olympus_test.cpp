// Olympus and OM System notes.
#include <gtest/gtest.h>

#include "exif/exiftexts.h"
#include "exif/makernote_olympus.h"
#include "exiftestutil.h"
#include "makernote_builder.h"

using mkb::E;
using mkb::Order;

namespace {

class OlympusNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }
};

using SubIfds = std::vector<std::pair<uint16_t, std::vector<E>>>;

enum class Form { Olympus, OmSystem };

// A current-form note: leading text, mark, version, a main IFD whose entries point to the sub-IFDs
// that follow it. Every offset counts from the note's first byte. version 0 writes the form's own.
QByteArray olympusNote(const Order& o, const SubIfds& subs, Form form = Form::Olympus, int version = 0,
                       qint64 notePos = mkb::kNotePos)
{
    QByteArray note = form == Form::Olympus ? QByteArray("OLYMPUS\0", 8) : QByteArray("OM SYSTEM\0\0\0", 12);
    note += o.be ? "MM" : "II";
    note += o.u16(uint32_t(version ? version : (form == Form::Olympus ? 3 : 4)));
    const qint64 mainLen = 2 + 12 * qint64(subs.size()) + 4;
    qint64 pos = note.size() + mainLen;
    QByteArray main = o.u16(uint32_t(subs.size()));
    QByteArray tail;
    for (const auto& [tag, entries] : subs) {
        if (pos % 2) {
            tail += '\0';
            ++pos;
        }
        main += o.u16(tag) + o.u16(13) + o.u32(1) + o.u32(uint32_t(pos));
        const QByteArray sub = o.ifd(entries, notePos + pos, notePos);
        tail += sub;
        pos += sub.size();
    }
    main += o.u32(0);
    return note + main + tail;
}

struct FieldCase {
    const char* name;
    std::function<SubIfds(const Order&)> subs;
    QString TExif::*field;
    QString expected;
};

void checkFields(const std::vector<FieldCase>& cases)
{
    for (bool be : {false, true}) {
        const Order o(be);
        for (const FieldCase& c : cases) {
            const auto r = mkb::run("OLYMPUS", olympusNote(o, c.subs(o)), be);
            EXPECT_TRUE(r.result) << c.name;
            EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Olympus) << c.name;
            EXPECT_EQ(r.exif.*c.field, c.expected) << c.name << (be ? " (MM)" : " (II)");
        }
    }
}

SubIfds one(uint16_t sub, std::vector<E> entries) { return {{sub, std::move(entries)}}; }

TEST_F(OlympusNote, CameraSettings)
{
    checkFields({
        {"metering", [](const Order& o) { return one(0x2020, {o.shorts(0x0202, {5})}); }, &TExif::SK_MD, "OLY11[5]"},
        {"focus, one value", [](const Order& o) { return one(0x2020, {o.shorts(0x0301, {2})}); }, &TExif::AF_MD, "OLY05[2]"},
        {"focus, second value", [](const Order& o) { return one(0x2020, {o.shorts(0x0301, {0, 16})}); }, &TExif::AF_MD, "OLY05[16]"},
        {"focus, second value 0", [](const Order& o) { return one(0x2020, {o.shorts(0x0301, {1, 0})}); }, &TExif::AF_MD, "OLY05[1]"},
        {"subject detection", [](const Order& o) { return one(0x2020, {o.shorts(0x0309, {1025})}); }, &TExif::AF_AREA_MD, "OLY20[1025]"},
        {"flash mode", [](const Order& o) { return one(0x2020, {o.shorts(0x0400, {3})}); }, &TExif::FLASH_1, "OLY07[3]"},
        {"flash mode with compensation", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, 1, 3)});
         }, &TExif::FLASH_1, "OLY07[3] +0.3 EV"},
        {"negative compensation", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, -2, 3)});
         }, &TExif::FLASH_1, "OLY07[3] -0.7 EV"},
        {"compensation with flash off", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0400, {0}), o.srational(0x0401, 1, 3)});
         }, &TExif::FLASH_1, "OLY07[0]"},
        {"compensation numerator 0", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, 0, 1)});
         }, &TExif::FLASH_1, "OLY07[3]"},
        {"compensation over 0", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, 1, 0), o.shorts(0x0202, {3})});
         }, &TExif::FLASH_1, "OLY07[3]"},
        {"white balance", [](const Order& o) { return one(0x2020, {o.shorts(0x0500, {18})}); }, &TExif::WHITE_BLC, "OLY12[18]"},
        {"custom white balance with temperature", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0500, {512}), o.shorts(0x0501, {5000})});
         }, &TExif::WHITE_BLC, "OLY12[512](5000K)"},
        {"auto keeps its text", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0500, {0}), o.shorts(0x0501, {5000})});
         }, &TExif::WHITE_BLC, "OLY12[0]"},
        {"underwater keeps its text", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0500, {67}), o.shorts(0x0501, {5000})});
         }, &TExif::WHITE_BLC, "OLY12[67]"},
        {"other code takes the temperature", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0500, {18}), o.shorts(0x0501, {5300})});
         }, &TExif::WHITE_BLC, "5300K"},
        {"temperature 0 keeps the text", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0500, {18}), o.shorts(0x0501, {0})});
         }, &TExif::WHITE_BLC, "OLY12[18]"},
        {"saturation negative", [](const Order& o) { return one(0x2020, {o.sshorts(0x0503, {-2, -2, 2})}); }, &TExif::PICTSTYLE_5, "-2"},
        {"saturation zero", [](const Order& o) { return one(0x2020, {o.sshorts(0x0503, {0, -2, 2})}); }, &TExif::PICTSTYLE_5, "0"},
        {"saturation positive", [](const Order& o) { return one(0x2020, {o.sshorts(0x0503, {3, -2, 2})}); }, &TExif::PICTSTYLE_5, "+3"},
        {"sharpness", [](const Order& o) { return one(0x2020, {o.sshorts(0x0506, {1, -2, 2})}); }, &TExif::PICTSTYLE_6, "+1"},
        {"contrast", [](const Order& o) { return one(0x2020, {o.sshorts(0x0523, {-1, -2, 2})}); }, &TExif::PICTSTYLE_4, "-1"},
        {"scene", [](const Order& o) { return one(0x2020, {o.shorts(0x0509, {7})}); }, &TExif::PICTSTYLE_1, "OLY02[7]"},
        {"scene 66 e-portrait on", [](const Order& o) { return one(0x2020, {o.shorts(0x0509, {66})}); }, &TExif::PICTSTYLE_3, "ON"},
        {"other scene e-portrait off", [](const Order& o) { return one(0x2020, {o.shorts(0x0509, {7})}); }, &TExif::PICTSTYLE_3, "OFF"},
        {"no scene leaves e-portrait", [](const Order& o) { return one(0x2020, {o.shorts(0x0202, {5})}); }, &TExif::PICTSTYLE_3, "---"},
        {"noise reduction", [](const Order& o) { return one(0x2020, {o.shorts(0x050A, {1})}); }, &TExif::FPNR, "OLY14[1]"},
        {"gradation of four values", [](const Order& o) { return one(0x2020, {o.sshorts(0x050F, {-1, -1, 1, 0})}); }, &TExif::PICTSTYLE_7, "OLY10[-10]"},
        {"gradation of three values", [](const Order& o) { return one(0x2020, {o.sshorts(0x050F, {1, -1, 1})}); }, &TExif::PICTSTYLE_7, "OLY10[1]"},
        {"picture mode", [](const Order& o) { return one(0x2020, {o.shorts(0x0520, {2})}); }, &TExif::PICTSTYLE_2, "OLY08[2]"},
        {"picture mode effect of i-Enhance", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0520, {5}), o.sshorts(0x052D, {-1, -1, 1})});
         }, &TExif::PICTSTYLE_2, "OLY08[5] : OLY09[-1]"},
        {"effect ignored for another mode", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0520, {2}), o.sshorts(0x052D, {1, -1, 1})});
         }, &TExif::PICTSTYLE_2, "OLY08[2]"},
        {"monochrome filter", [](const Order& o) { return one(0x2020, {o.shorts(0x0525, {3})}); }, &TExif::PICTSTYLE_8, "OLY15[3]"},
        {"tone", [](const Order& o) { return one(0x2020, {o.shorts(0x0526, {1})}); }, &TExif::ETC_1, "OLY16[1]"},
        {"noise filter", [](const Order& o) { return one(0x2020, {o.sshorts(0x0527, {-1, -2, 1})}); }, &TExif::HEIGH_NR, "OLY13[-1]"},
        {"art filter", [](const Order& o) { return one(0x2020, {o.shorts(0x0529, {5, 0, 0, 0})}); }, &TExif::PICTSTYLE_1, "OLY01[5]"},
        {"art filter 0", [](const Order& o) { return one(0x2020, {o.shorts(0x0529, {0, 0, 0, 0})}); }, &TExif::PICTSTYLE_1, "---"},
        {"art filter with effect", [](const Order& o) {
             return one(0x2020, {o.shorts(0x052F, {23, 0, 0, 0, 32784, 0})});
         }, &TExif::PICTSTYLE_1, "OLY01[23] + OLY01[32784]"},
        {"drive mode", [](const Order& o) { return one(0x2020, {o.shorts(0x0600, {5, 3, 0, 0, 0, 4})}); }, &TExif::DRIVE_MD, "OLY03[4](3OLY03[KOMA])"},
        {"five-word drive record", [](const Order& o) { return one(0x2020, {o.shorts(0x0600, {1, 7, 0, 0, 4})}); }, &TExif::DRIVE_MD, "OLY03[4](7OLY03[KOMA])"},
        {"short drive record", [](const Order& o) { return one(0x2020, {o.shorts(0x0600, {0, 0, 0})}); }, &TExif::DRIVE_MD, "---"},
        {"stabiliser", [](const Order& o) { return one(0x2020, {o.longs(0x0604, {2})}); }, &TExif::VR, "OLY06[2]"},
        {"lens", [](const Order& o) { return one(0x2010, {o.ascii(0x0203, "OM 12-40mm F2.8")}); }, &TExif::LZ_NM, "OM 12-40mm F2.8"},
        {"lens and converter", [](const Order& o) {
             return one(0x2010, {o.ascii(0x0203, "Zoom 40-150"), o.ascii(0x0403, "MC-14")});
         }, &TExif::LZ_NM, "Zoom 40-150 + MC-14"},
        {"converter alone", [](const Order& o) { return one(0x2010, {o.ascii(0x0403, "MC-14")}); }, &TExif::LZ_NM, "--- + MC-14"},
    });
}

TEST_F(OlympusNote, RawDevelopmentSettings)
{
    checkFields({
        {"exposure", [](const Order& o) { return one(0x2031, {o.srational(0x0100, -2, 3)}); }, &TExif::RT_HSI, "-0.7EV"},
        {"grey point", [](const Order& o) { return one(0x2031, {o.shorts(0x0101, {2})}); }, &TExif::WHITE_BLC, "OLY18[2]"},
        {"temperature", [](const Order& o) { return one(0x2031, {o.shorts(0x0102, {4800})}); }, &TExif::WHITE_BLC, "4800K"},
        {"temperature 0", [](const Order& o) { return one(0x2031, {o.shorts(0x0102, {0})}); }, &TExif::WHITE_BLC, "---"},
        {"fine adjustment appended", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0103, {2, -1}), o.shorts(0x0123, {18})});
         }, &TExif::WHITE_BLC, "--- +2STEP(R) -1STEP(G)"},
        {"fine adjustment with mode 1", [](const Order& o) {
             return one(0x2031, {o.shorts(0x0101, {1}), o.sshorts(0x0103, {0, 3}), o.shorts(0x0123, {18})});
         }, &TExif::WHITE_BLC, "--- +3STEP"},
        {"underwater balance", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0103, {-1, 0}), o.shorts(0x0123, {67})});
         }, &TExif::WHITE_BLC, "OLY12[67] -1STEP(R)"},
        {"grey point keeps its text", [](const Order& o) {
             return one(0x2031, {o.shorts(0x0101, {2}), o.sshorts(0x0103, {1, 0}), o.shorts(0x0123, {67})});
         }, &TExif::WHITE_BLC, "OLY18[2]"},
        {"contrast", [](const Order& o) { return one(0x2031, {o.sshorts(0x0105, {2, -2, 2})}); }, &TExif::PICTSTYLE_4, "+2"},
        {"sharpness", [](const Order& o) { return one(0x2031, {o.sshorts(0x0106, {-2, -2, 2})}); }, &TExif::PICTSTYLE_6, "-2"},
        {"saturation with adjustment", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0107, {1, -2, 2}), o.sshorts(0x010D, {-1, 0})});
         }, &TExif::PICTSTYLE_5, "+1 (-1 OLY19[1])"},
        {"contrast adjustment", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0105, {0, -2, 2}), o.sshorts(0x010E, {2, 0})});
         }, &TExif::PICTSTYLE_4, "0 (+2 OLY19[1])"},
        {"zero adjustment", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0106, {0, -2, 2}), o.sshorts(0x010F, {0, 0})});
         }, &TExif::PICTSTYLE_6, "0"},
        {"colour space", [](const Order& o) { return one(0x2031, {o.shorts(0x0109, {1})}); }, &TExif::C_SPC, "Adobe RGB"},
        {"colour space unknown", [](const Order& o) { return one(0x2031, {o.shorts(0x0109, {2})}); }, &TExif::C_SPC, "---"},
        {"picture mode", [](const Order& o) { return one(0x2031, {o.shorts(0x010C, {3})}); }, &TExif::PICTSTYLE_2, "OLY08[3]"},
        {"i-Enhance effect", [](const Order& o) {
             return one(0x2031, {o.shorts(0x010C, {5}), o.sshorts(0x0122, {1, 0})});
         }, &TExif::PICTSTYLE_2, "OLY08[5] : OLY09[1]"},
        {"monochrome filter", [](const Order& o) { return one(0x2031, {o.shorts(0x0110, {2})}); }, &TExif::PICTSTYLE_8, "OLY15[2]"},
        {"tone", [](const Order& o) { return one(0x2031, {o.shorts(0x0111, {4})}); }, &TExif::ETC_1, "OLY16[4]"},
        {"gradation", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0112, {1}), o.shorts(0x0119, {0})});
         }, &TExif::PICTSTYLE_7, "OLY10[10]"},
        {"gradation, low key with auto", [](const Order& o) {
             return one(0x2031, {o.sshorts(0x0112, {-1}), o.shorts(0x0119, {1})});
         }, &TExif::PICTSTYLE_7, "OLY10[-11]"},
        {"noise filter, second word", [](const Order& o) { return one(0x2031, {o.sshorts(0x0120, {9, -2})}); }, &TExif::HEIGH_NR, "OLY13[-2]"},
        {"art filter", [](const Order& o) { return one(0x2031, {o.shorts(0x0121, {9, 0, 0, 0})}); }, &TExif::PICTSTYLE_1, "OLY01[9]"},
        {"art effects, two groups", [](const Order& o) {
             return one(0x2031, {o.shorts(0x0124, {5, 0, 0, 0, 105, 0, 0, 0})});
         }, &TExif::PICTSTYLE_1, "OLY01[5] + OLY01[105]"},
        {"art effects, count 6", [](const Order& o) { return one(0x2031, {o.shorts(0x0124, {5, 0, 0, 0, 105, 0})}); }, &TExif::PICTSTYLE_1, "---"},
        {"art effect 100 replaces", [](const Order& o) { return one(0x2031, {o.shorts(0x0124, {100, 0, 0, 0})}); }, &TExif::PICTSTYLE_1, "OLY01[100]"},
        {"art effect 101 appends", [](const Order& o) { return one(0x2031, {o.shorts(0x0124, {101, 0, 0, 0})}); }, &TExif::PICTSTYLE_1, "--- + OLY01[101]"},
        {"later small codes do not count", [](const Order& o) {
             return one(0x2031, {o.shorts(0x0124, {5, 0, 0, 0, 7, 0, 0, 0})});
         }, &TExif::PICTSTYLE_1, "OLY01[5]"},
        {"aspect ratio", [](const Order& o) { return one(0x2040, {o.bytes(0x1112, {2, 2})}); }, &TExif::IMG_SZ, "OLY17[2]"},
        {"picture mode of image processing", [](const Order& o) { return one(0x2040, {o.shorts(0x1306, {1536})}); }, &TExif::PICTSTYLE_1, "OLY20[1536]"},
        {"manual flash full", [](const Order& o) { return one(0x2050, {o.shorts(0x1209, {1, 1})}); }, &TExif::FLASH_1, "OLY07[MANUAL](FULL)"},
        {"manual flash quarter", [](const Order& o) { return one(0x2050, {o.shorts(0x1209, {1, 4})}); }, &TExif::FLASH_1, "OLY07[MANUAL](1/4)"},
        {"manual flash off", [](const Order& o) { return one(0x2050, {o.shorts(0x1209, {0, 4})}); }, &TExif::FLASH_1, "---"},
    });
}

TEST_F(OlympusNote, StateCarriedBetweenSubIfds)
{
    checkFields({
        {"a scene keeps the image-processing picture mode out", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0509, {7})}}, {0x2040, {o.shorts(0x1306, {1536})}}};
         }, &TExif::PICTSTYLE_1, "OLY02[7]"},
        {"an art effect keeps it out too", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x052F, {23, 0, 0, 0, 0, 0})}}, {0x2040, {o.shorts(0x1306, {1536})}}};
         }, &TExif::PICTSTYLE_1, "OLY01[23]"},
        {"an art filter alone does not", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0529, {5, 0, 0, 0})}}, {0x2040, {o.shorts(0x1306, {1536})}}};
         }, &TExif::PICTSTYLE_1, "OLY20[1536]"},
        {"RAW development overrides the camera", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0520, {2})}}, {0x2031, {o.shorts(0x010C, {3})}}};
         }, &TExif::PICTSTYLE_2, "OLY08[3]"},
        {"compensation keeps the manual flash out", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, 1, 3)}}, {0x2050, {o.shorts(0x1209, {1, 4})}}};
         }, &TExif::FLASH_1, "OLY07[3] +0.3 EV"},
        {"numerator 0 lets the manual flash in", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0400, {3}), o.srational(0x0401, 0, 1)}}, {0x2050, {o.shorts(0x1209, {1, 4})}}};
         }, &TExif::FLASH_1, "OLY07[MANUAL](1/4)"},
    });
}

TEST_F(OlympusNote, TitleOfThePictureStyleRowFollowsItsSource)
{
    struct Case {
        const char* name;
        std::function<SubIfds(const Order&)> subs;
        const char* titleKey;
    };
    const std::vector<Case> cases = {
        {"no style", [](const Order& o) { return one(0x2020, {o.shorts(0x0202, {5})}); }, "PICTSTYLE_ART"},
        {"scene", [](const Order& o) { return one(0x2020, {o.shorts(0x0509, {7})}); }, "PICTSTYLE_SCN"},
        {"art after scene", [](const Order& o) {
             return one(0x2020, {o.shorts(0x0509, {7}), o.shorts(0x0529, {0x7FFF, 0, 0, 0})});
         }, "PICTSTYLE_ART"},
        {"image processing", [](const Order& o) { return one(0x2040, {o.shorts(0x1306, {1})}); }, "PICTSTYLE_PIC"},
        {"scene keeps its title", [](const Order& o) {
             return SubIfds{{0x2020, {o.shorts(0x0509, {7})}}, {0x2040, {o.shorts(0x1306, {1})}}};
         }, "PICTSTYLE_SCN"},
    };
    const Order o(false);
    for (const Case& c : cases) {
        mkb::run("OLYMPUS", olympusNote(o, c.subs(o)), false);
        EXPECT_EQ(ExifTitles.PICTSTYLE_1, ReadExifTitleText("TITLE_OLY", c.titleKey)) << c.name;
    }
}

TEST_F(OlympusNote, FormsAndHeaders)
{
    struct Case {
        const char* name;
        QByteArray note;
        bool fileBe;
        bool result;
        QString group;
        bool undecoded;
        QString meter;
    };
    const Order le(false), be(true);
    const SubIfds subsLe = one(0x2020, {le.shorts(0x0202, {3})});
    const SubIfds subsBe = one(0x2020, {be.shorts(0x0202, {3})});
    QByteArray lower = olympusNote(le, subsLe);
    lower.replace(0, 7, "olympus");
    QByteArray longer = olympusNote(le, subsLe);
    longer[7] = 'X';
    const std::vector<Case> cases = {
        {"OM SYSTEM, version 4", olympusNote(le, subsLe, Form::OmSystem), false, true, ExifGroup::Olympus, false, "OLY11[3]"},
        {"OM SYSTEM, version 3", olympusNote(le, subsLe, Form::OmSystem, 3), false, true, ExifGroup::Olympus, false, "---"},
        {"OLYMPUS big-endian in a little-endian file", olympusNote(be, subsBe), false, true, ExifGroup::Olympus, false, "OLY11[3]"},
        {"OLYMPUS little-endian in a big-endian file", olympusNote(le, subsLe), true, true, ExifGroup::Olympus, false, "OLY11[3]"},
        {"OLYMPUS, version 4", olympusNote(le, subsLe, Form::Olympus, 4), false, true, ExifGroup::Olympus, false, "---"},
        {"lower case", lower, false, true, ExifGroup::Olympus, false, "OLY11[3]"},
        {"longer text", longer, false, false, QString(), true, "---"},
        {"old form", QByteArray("OLYMP\0\1\0", 8) + le.ifd({le.shorts(0x0202, {3})}, mkb::kNotePos + 8, 0), false, true,
         ExifGroup::Olympus, false, "---"},
        {"no-maker text", QByteArray("ISLMAKERNOTE000\0", 16), false, true, ExifGroup::Others, false, "---"},
    };
    for (const Case& c : cases) {
        const auto r = mkb::run("OLYMPUS", c.note, c.fileBe);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.exif.MakerGroup, c.group) << c.name;
        EXPECT_EQ(r.undecoded, c.undecoded) << c.name;
        EXPECT_EQ(r.exif.SK_MD, c.meter) << c.name;
        EXPECT_EQ(r.bigEndianAfter, c.fileBe) << c.name;
    }
}

TEST_F(OlympusNote, DamagedNotesStopOnlyWhereTheyAreDamaged)
{
    const Order o(false);
    // A sub-IFD entry with tag 0 and a type is passed over; the walk goes on.
    auto r = mkb::run("OLYMPUS", olympusNote(o, one(0x2020, {o.raw(0, 3, 1, 0), o.shorts(0x0202, {3})})), false);
    EXPECT_EQ(r.exif.SK_MD, "OLY11[3]");

    // A sub-IFD that points past the data ends only that sub-IFD.
    QByteArray n = olympusNote(o, {{0x2010, {}}, {0x2020, {o.shorts(0x0202, {3})}}});
    n.replace(8 + 4 + 2 + 8, 4, o.u32(0x00FFFFF0u));
    r = mkb::run("OLYMPUS", n, false);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.exif.SK_MD, "OLY11[3]");

    // A value that must be a number and is not ends its sub-IFD; the next sub-IFD is decoded.
    r = mkb::run("OLYMPUS", olympusNote(o, {{0x2031, {o.ascii(0x0101, "grey"), o.shorts(0x0110, {2})}},
                                            {0x2040, {o.bytes(0x1112, {3, 3})}}}), false);
    EXPECT_EQ(r.exif.PICTSTYLE_8, "---");
    EXPECT_EQ(r.exif.IMG_SZ, "OLY17[3]");

    // The main IFD cut short: what was decoded stays and the file's byte order comes back.
    n = olympusNote(Order(true), one(0x2020, {Order(true).shorts(0x0202, {3})}));
    n[12] = char(0x7F);  // entry count high byte in MM order
    r = mkb::run("OLYMPUS", n, false);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.exif.SK_MD, "OLY11[3]");
    EXPECT_FALSE(r.bigEndianAfter);

    // Two main entries pointing at one sub-IFD, and a sub-IFD pointing into the main IFD: each
    // sub-IFD is walked once and the walk ends.
    n = olympusNote(o, {{0x2020, {o.shorts(0x0500, {512}), o.shorts(0x0501, {5000})}}, {0x2020, {}}});
    n.replace(8 + 4 + 2 + 12 + 8, 4, n.mid(8 + 4 + 2 + 8, 4));
    r = mkb::run("OLYMPUS", n, false);
    EXPECT_EQ(r.exif.WHITE_BLC, "OLY12[512](5000K)");
    n = olympusNote(o, {{0x2020, {}}});
    n.replace(8 + 4 + 2 + 8, 4, o.u32(8 + 4 + 2 - 2));
    r = mkb::run("OLYMPUS", n, false);
    EXPECT_TRUE(r.result);
}

TEST_F(OlympusNote, ColorSpaceTexts)
{
    EXPECT_EQ(OlympusColorSpaceText("0"), "sRGB");
    EXPECT_EQ(OlympusColorSpaceText("1"), "Adobe RGB");
    EXPECT_EQ(OlympusColorSpaceText("2"), QString());
    EXPECT_EQ(OlympusColorSpaceText(QString()), QString());
}

// Through the whole reader: the group of a photo with an Olympus or OM Digital Solutions make.
TEST_F(OlympusNote, GroupOfTheWholeRead)
{
    using namespace tiffw;
    setExifKubunCodeMode(false);
    struct Case {
        const char* name;
        QByteArray make;
        QByteArray note;
        QString group;
        QString imageSize;
    };
    const Order o(false);
    // The note is written out of line at an offset the reader finds; its own offsets count from
    // its first byte, so it reads the same wherever it stands.
    const QByteArray aspectNoText = olympusNote(o, one(0x2040, {o.bytes(0x1112, {77, 77})}));
    const std::vector<Case> cases = {
        {"accepted note", "OLYMPUS IMAGING CORP.", olympusNote(o, one(0x2020, {o.shorts(0x0202, {3})})), ExifGroup::Olympus, "(4000*3000)"},
        {"OM Digital Solutions", "OM Digital Solutions", olympusNote(o, one(0x2020, {o.shorts(0x0202, {3})}), Form::OmSystem),
         ExifGroup::Olympus, "(4000*3000)"},
        {"note of another form", "OLYMPUS CORPORATION", QByteArray("SOMETHING\0\0\0\0\0\0\0", 16), ExifGroup::Others, "(4000*3000)"},
        {"OM Digital Solutions, note of another form", "OM Digital Solutions", QByteArray("SOMETHING\0\0\0", 12),
         ExifGroup::Others, "(4000*3000)"},
        {"aspect code without a text", "OLYMPUS CORPORATION", aspectNoText, ExifGroup::Olympus, "(4000*3000)"},
    };
    for (const Case& c : cases) {
        Ifd exif;
        exif.add(blob(0x927C, c.note)).add(longv(0xA002, 4000)).add(longv(0xA003, 3000));
        ASSERT_EQ(exiftest::readJpeg(Writer(false).build(exiftest::camera(c.make, exif))), 1) << c.name;
        EXPECT_EQ(ExifData.MakerGroup, c.group) << c.name;
        EXPECT_EQ(ExifData.IMG_SZ, c.imageSize) << c.name;
    }

    // A note whose offset lies outside the data: no decoder accepts it and the group is OTHERS.
    for (const QByteArray& make : {QByteArray("OLYMPUS CORPORATION"), QByteArray("OM Digital Solutions")}) {
        Ifd exif;
        exif.add(raw(0x927C, 7, 64, 0x00FFFFF0u));
        ASSERT_EQ(exiftest::readJpeg(Writer(false).build(exiftest::camera(make, exif))), 1);
        EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Others) << make.constData();
    }
}

TEST(OlympusTexts, EveryKeyHasAText)
{
    mkb::expectEveryKeyHasText(
        olympusKubunKeys(),
        {Kubun::OLY01, Kubun::OLY02, Kubun::OLY03, Kubun::OLY05, Kubun::OLY06, Kubun::OLY07, Kubun::OLY08,
         Kubun::OLY09, Kubun::OLY10, Kubun::OLY11, Kubun::OLY12, Kubun::OLY13, Kubun::OLY14, Kubun::OLY15,
         Kubun::OLY16, Kubun::OLY17, Kubun::OLY18, Kubun::OLY19, Kubun::OLY20});
}

// Camera files. Olympus2.jpg stores its gradation as three values: the key is the first alone
// (a fourth word would lie past the entry's data). The C2000Z and E-1
// files carry old-form notes, from which nothing is taken.
TEST_F(OlympusNote, CorpusFiles)
{
    const std::vector<mkb::CorpusField> cases = {
        {"Olympus2.jpg", nullptr, ExifGroup::Olympus},
        {"Olympus2.jpg", &TExif::SK_MD, "OLY11[5]"},
        {"Olympus2.jpg", &TExif::AF_MD, "OLY05[0]"},
        {"Olympus2.jpg", &TExif::FLASH_1, "OLY07[0]"},
        {"Olympus2.jpg", &TExif::WHITE_BLC, "OLY12[0]"},
        {"Olympus2.jpg", &TExif::PICTSTYLE_5, "0"},
        {"Olympus2.jpg", &TExif::PICTSTYLE_6, "0"},
        {"Olympus2.jpg", &TExif::PICTSTYLE_1, "OLY02[0]"},
        {"Olympus2.jpg", &TExif::PICTSTYLE_3, "OFF"},
        {"Olympus2.jpg", &TExif::FPNR, "OLY14[0]"},
        {"Olympus2.jpg", &TExif::PICTSTYLE_7, "OLY10[0]"},
        {"Olympus.jpg", nullptr, ExifGroup::Olympus},
        {"Olympus.jpg", &TExif::SK_MD, "X03[205]"},
        {"OlympusE1.jpg", nullptr, ExifGroup::Olympus},
        {"OlympusE1.jpg", &TExif::WHITE_BLC, "X01[0]"},
    };
    if (!mkb::checkCorpusFields(cases))
        GTEST_SKIP() << "the shared corpus (../shared/corpus) is not present";
}

// Entries without values, and entries shorter than the words a row reads, give nothing.
TEST_F(OlympusNote, ShortEntriesGiveNothingTheyDoNotHold)
{
    checkFields({
        {"saturation without values", [](const Order& o) { return one(0x2020, {o.raw(0x0503, 8, 0, 3)}); }, &TExif::PICTSTYLE_5, "---"},
        {"white balance without values", [](const Order& o) { return one(0x2020, {o.raw(0x0500, 3, 0, 18)}); }, &TExif::WHITE_BLC, "---"},
        {"art effect of one word", [](const Order& o) { return one(0x2020, {o.shorts(0x052F, {23})}); }, &TExif::PICTSTYLE_1, "OLY01[23]"},
        {"noise filter of one word", [](const Order& o) { return one(0x2031, {o.sshorts(0x0120, {1})}); }, &TExif::HEIGH_NR, "---"},
        {"art effects past the end of the data", [](const Order& o) {
             return one(0x2031, {o.raw(0x0124, 3, 8, 0x00FFFFF0u)});
         }, &TExif::PICTSTYLE_1, "---"},
    });
}

} // namespace
