// Pentax notes, the Pentax notes of Ricoh-made cameras, Ricoh's own notes and Casio notes.
#include <gtest/gtest.h>

#include "exif/exiftexts.h"
#include "exif/makernote_pentax.h"
#include "exiftestutil.h"
#include "makernote_builder.h"

using mkb::E;
using mkb::Order;

namespace {

// Every test here runs with code mode on, so a decoded field reads as its section and raw code,
// such as "P15[2]", rather than as display text. TearDown switches the mode off again so later
// tests start from the plain setting.
class PentaxNote : public ::testing::Test {
protected:
    void SetUp() override
    {
        exiftest::freshDefaults();
        setExifKubunCodeMode(true);
    }
    void TearDown() override { setExifKubunCodeMode(false); }
};

// The mark is picked to contradict o's order: a big-endian note gets "II". If the decoder honoured
// the mark, every entry would read byte-swapped and the expected codes would not match.
QByteArray aoc(const Order& o, const std::vector<E>& entries)
{
    // "AOC", NUL, a byte-order mark that the decoder does not read; offsets from the TIFF header.
    return mkb::note(QByteArray("AOC\0", 4) + (o.be ? "II" : "MM"), o, entries, 0);
}

// Unlike aoc, the mark here agrees with o, and the offset base is mkb::kNotePos, so out-of-line
// values are found only if the decoder counts from the note's first byte.
QByteArray pentaxForm(const Order& o, const std::vector<E>& entries)
{
    // "PENTAX ", NUL, the note's own byte-order mark; offsets from the note's first byte.
    return mkb::note(QByteArray("PENTAX \0", 8) + (o.be ? "MM" : "II"), o, entries, mkb::kNotePos);
}

// Some rules translate rather than copy. AF point 3 becomes 1, while 65535 and 65534 are kept.
// Picture mode takes its first byte if above 1 (P10), the second byte if the first is 1 (P11), and
// otherwise P10[0] or P12[second byte] when the second byte is non-zero. Drive mode takes the
// first non-zero of bytes 0–2 (P02, P03, P04), else P02[0].
TEST_F(PentaxNote, EntriesBecomeLookupsOfTheirSections)
{
    const std::vector<mkb::EntryCase> cases = {
        {"quality", [](const Order& o) { return o.shorts(0x0008, {2}); }, &TExif::QUALITY, "P15[2]"},
        {"flash mode, first short", [](const Order& o) { return o.shorts(0x000C, {258, 63}); }, &TExif::FLASH_1, "P13[258]"},
        {"focus mode", [](const Order& o) { return o.shorts(0x000D, {16}); }, &TExif::AF_MD, "P08[16]"},
        {"chosen AF point reads as 1", [](const Order& o) { return o.shorts(0x000E, {3}); }, &TExif::AF_AREA_MD, "P09[1]"},
        {"automatic AF point kept", [](const Order& o) { return o.shorts(0x000E, {65535}); }, &TExif::AF_AREA_MD, "P09[65535]"},
        {"fixed centre kept", [](const Order& o) { return o.shorts(0x000E, {65534}); }, &TExif::AF_AREA_MD, "P09[65534]"},
        {"bracketing", [](const Order& o) { return o.shorts(0x0018, {3, 0}); }, &TExif::ETC_1, "P07[3]"},
        {"white balance", [](const Order& o) { return o.shorts(0x0019, {4}); }, &TExif::WHITE_BLC, "P01[4]"},
        {"saturation", [](const Order& o) { return o.shorts(0x001F, {2}); }, &TExif::PICTSTYLE_5, "P17[2]"},
        {"contrast", [](const Order& o) { return o.shorts(0x0020, {0}); }, &TExif::PICTSTYLE_8, "P17[0]"},
        {"sharpness", [](const Order& o) { return o.shorts(0x0021, {1}); }, &TExif::PICTSTYLE_6, "P17[1]"},
        {"picture mode above 1", [](const Order& o) { return o.bytes(0x0033, {2, 5, 1}); }, &TExif::RT_MD, "P10[2]"},
        {"picture mode 1", [](const Order& o) { return o.bytes(0x0033, {1, 6, 1}); }, &TExif::RT_MD, "P11[6]"},
        {"picture mode 0 0", [](const Order& o) { return o.bytes(0x0033, {0, 0, 1}); }, &TExif::RT_MD, "P10[0]"},
        {"picture mode 0 5", [](const Order& o) { return o.bytes(0x0033, {0, 5, 1}); }, &TExif::RT_MD, "P12[5]"},
        {"drive mode continuous", [](const Order& o) { return o.bytes(0x0034, {1, 0, 0, 0}); }, &TExif::DRIVE_MD, "P02[1]"},
        {"drive mode timer", [](const Order& o) { return o.bytes(0x0034, {0, 2, 1, 0}); }, &TExif::DRIVE_MD, "P03[2]"},
        {"drive mode remote", [](const Order& o) { return o.bytes(0x0034, {0, 0, 3, 0}); }, &TExif::DRIVE_MD, "P04[3]"},
        {"drive mode single", [](const Order& o) { return o.bytes(0x0034, {0, 0, 0, 0}); }, &TExif::DRIVE_MD, "P02[0]"},
        {"noise reduction", [](const Order& o) { return o.shorts(0x0049, {1}); }, &TExif::FPNR, "P06[1]"},
        {"flash compensation", [](const Order& o) { return o.slong(0x004D, -256); }, &TExif::FLASH_3, "P14[-256]"},
        {"image tone", [](const Order& o) { return o.shorts(0x004F, {5}); }, &TExif::PICTSTYLE_1, "P16[5]"},
        {"shake reduction, second byte", [](const Order& o) { return o.bytes(0x005C, {0, 1, 0, 0}, 7); }, &TExif::VR, "P20[1]"},
        {"hue", [](const Order& o) { return o.shorts(0x0067, {4}); }, &TExif::PICTSTYLE_2, "P17[4]"},
        {"dynamic range", [](const Order& o) { return o.bytes(0x0069, {1, 0, 0, 0}, 7); }, &TExif::ACTIV_D, "P06[1]"},
        {"shadow correction", [](const Order& o) { return o.bytes(0x0070, {1}); }, &TExif::PICTSTYLE_7, "P06[1]"},
        {"high-ISO noise reduction", [](const Order& o) { return o.bytes(0x0071, {3}); }, &TExif::HEIGH_NR, "P05[3]"},
        {"high-ISO noise reduction, long record", [](const Order& o) { return o.bytes(0x0071, {4, 9, 9, 9, 9, 9}); },
         &TExif::HEIGH_NR, "P05[4]"},
        {"filter effect", [](const Order& o) { return o.shorts(0x0073, {3}); }, &TExif::PICTSTYLE_4, "P18[3]"},
        {"toning", [](const Order& o) { return o.shorts(0x0074, {4}); }, &TExif::PICTSTYLE_3, "P19[4]"},
        {"quality out of line", [](const Order& o) { return o.shorts(0x0008, {1, 7, 7}); }, &TExif::QUALITY, "P15[1]"},
    };
    // Each case is built into an AOC note under the maker key "PENTAX", and the Pentax group is
    // expected as well as the field's code.
    mkb::expectEntryFields(QStringLiteral("PENTAX"), aoc, cases, ExifGroup::Pentax);
}

// "PENTAX" without a NUL is accepted and lowercase "aoc" still matches. "AOCX" is refused. The
// no-maker text is accepted but left undecoded in the Others group.
TEST_F(PentaxNote, AcceptanceAndLeadingTexts)
{
    const Order o(false);
    const std::vector<E> entries = {o.shorts(0x0008, {1})};
    struct Case {
        QByteArray prefix;
        bool result;
        QString group;
        bool undecoded;
        QString quality;
    };
    const std::vector<Case> cases = {
        {QByteArray("AOC\0MM", 6), true, ExifGroup::Pentax, false, "P15[1]"},
        {QByteArray("PENTAX", 6), true, ExifGroup::Pentax, false, "P15[1]"},
        {QByteArray("ISLMAKERNOTE000\0", 16), true, ExifGroup::Others, true, "---"},
        {QByteArray("AOCX\0M", 6), false, QString(), true, "---"},
        {QByteArray("aoc\0MM", 6), true, ExifGroup::Pentax, false, "P15[1]"},
    };
    for (const Case& c : cases) {
        // Base 0 puts offsets at the TIFF header for every prefix, so only the leading text varies
        // between cases.
        const auto r = mkb::run("PENTAX", mkb::note(c.prefix, o, entries, 0), false);
        EXPECT_EQ(r.result, c.result) << c.prefix.constData();
        EXPECT_EQ(r.exif.MakerGroup, c.group) << c.prefix.constData();
        EXPECT_EQ(r.undecoded, c.undecoded) << c.prefix.constData();
        EXPECT_EQ(r.exif.QUALITY, c.quality) << c.prefix.constData();
    }
}

// With code mode off and the title record cleared, a title can only appear if accepting the note
// loads the Pentax titles. The isEmpty check keeps the equality from passing on two empty strings.
TEST_F(PentaxNote, AcceptedNoteLoadsThePentaxTitles)
{
    setExifKubunCodeMode(false);
    ClearExifTitleRecord();
    const Order o(false);
    mkb::run("PENTAX", aoc(o, {o.shorts(0x0018, {0, 0})}), false);
    EXPECT_EQ(ExifTitles.ETC_1, ReadExifTitleText("TITLE_PEN", "BLAKET"));
    EXPECT_FALSE(ExifTitles.ETC_1.isEmpty());
}

// The AOC note's own mark is not read: a big-endian file reads it big-endian.
TEST_F(PentaxNote, AocNoteFollowsTheFileByteOrder)
{
    const Order be(true);
    // "II" on a big-endian note: white balance 5 reads back as 5 only if the file's order is used.
    const QByteArray n = mkb::note(QByteArray("AOC\0II", 6), be, {be.shorts(0x0019, {5})}, 0);
    EXPECT_EQ(mkb::run("PENTAX", n, true).exif.WHITE_BLC, "P01[5]");
}

// A note that begins "PENTAX " NUL carries its own byte-order mark, its IFD 10 bytes in, and
// counts its offsets from its own first byte.
TEST_F(PentaxNote, PentaxFormCountsFromTheNote)
{
    // All four pairings of file and note order are tried under both maker keys. Quality holds
    // three shorts, so it lies out of line and tests the note-based offset. bigEndianAfter must
    // equal fileBe: the note's own order must not outlive the note.
    for (bool fileBe : {false, true}) {
        for (bool noteBe : {false, true}) {
            const Order o(noteBe);
            const QByteArray n = pentaxForm(o, {o.shorts(0x0008, {2, 0, 0}), o.shorts(0x0019, {3})});
            for (const char* key : {"PENTAX", "RICOH"}) {
                const auto r = mkb::run(key, n, fileBe);
                EXPECT_TRUE(r.result) << key;
                EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Pentax) << key;
                EXPECT_EQ(r.exif.QUALITY, "P15[2]") << key << fileBe << noteBe;
                EXPECT_EQ(r.exif.WHITE_BLC, "P01[3]") << key << fileBe << noteBe;
                EXPECT_EQ(r.bigEndianAfter, fileBe);
            }
        }
    }
}

// 60000 has no text, so white balance stays "---" while quality in the same note still gets its
// text. The isEmpty check keeps quality from passing on an empty lookup.
TEST_F(PentaxNote, ACodeWithoutTextKeepsTheField)
{
    setExifKubunCodeMode(false);
    const Order o(false);
    const auto r = mkb::run("PENTAX", aoc(o, {o.shorts(0x0019, {60000}), o.shorts(0x0008, {2})}), false);
    EXPECT_EQ(r.exif.WHITE_BLC, "---");
    EXPECT_EQ(r.exif.QUALITY, ReadExifKubunText("P15", "2"));
    EXPECT_FALSE(r.exif.QUALITY.isEmpty());
}

TEST_F(PentaxNote, DamagedNotesKeepWhatWasRead)
{
    const Order o(false);
    // The count promises three entries; the data end after the first.
    QByteArray cut = aoc(o, {o.shorts(0x0008, {2}), o.shorts(0x0019, {1}), o.shorts(0x000D, {16})});
    // 6 prefix bytes, a 2-byte count and one 12-byte entry leave 5 bytes, which is part of the
    // second entry. The walk stops there with result false, keeping quality.
    cut.truncate(6 + 2 + 12 + 5);
    auto r = mkb::run("PENTAX", cut, false);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Pentax);
    EXPECT_EQ(r.exif.QUALITY, "P15[2]");
    EXPECT_EQ(r.exif.WHITE_BLC, "---");

    // A value whose offset points past the data ends the walk; the entries before it stay.
    r = mkb::run("PENTAX", aoc(o, {o.shorts(0x0019, {1}), o.raw(0x0008, 3, 3, 0x7FFFFFF0u), o.shorts(0x000D, {16})}), false);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.exif.WHITE_BLC, "P01[1]");
    EXPECT_EQ(r.exif.AF_MD, "---");

    // A note whose start lies outside the data: nothing is read, nothing changes.
    mkb::Options far;
    // A start this large lies outside the data. The group stays empty and quality keeps its
    // default "---".
    far.noteOffset = 0xFFFFFF00u;
    r = mkb::run("PENTAX", aoc(o, {o.shorts(0x0008, {2})}), false, far);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.undecoded);
    EXPECT_EQ(r.exif.MakerGroup, QString());
    EXPECT_EQ(r.exif.QUALITY, "---");
}

// Under "RICOH", the no-maker text is refused, though under "PENTAX" it was accepted.
TEST_F(PentaxNote, RicohNotes)
{
    const Order o(false);
    const std::vector<E> entries = {o.shorts(0x0008, {2})};
    struct Case {
        const char* name;
        QByteArray note;
        bool result;
        QString group;
        bool undecoded;
        QString quality;
    };
    const std::vector<Case> cases = {
        {"Ricoh's own note", mkb::note(QByteArray("RICOH\0\0\0", 8), o, entries, 0), true, ExifGroup::Others, false, "---"},
        {"Pentax note of a Ricoh camera", pentaxForm(o, entries), true, ExifGroup::Pentax, false, "P15[2]"},
        {"Pentax text without the blank: offsets from the TIFF header",
         mkb::note(QByteArray("PENTAX\0\0II", 10), o, entries, 0), true, ExifGroup::Pentax, false, "P15[2]"},
        {"other text", mkb::note(QByteArray("Rdc\0\0\0\0\0", 8), o, entries, 0), false, QString(), true, "---"},
        {"no-maker text", mkb::note(QByteArray("ISLMAKERNOTE000\0", 16), o, entries, 0), false, QString(), true, "---"},
    };
    for (const Case& c : cases) {
        const auto r = mkb::run("RICOH", c.note, false);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.exif.MakerGroup, c.group) << c.name;
        EXPECT_EQ(r.undecoded, c.undecoded) << c.name;
        EXPECT_EQ(r.exif.QUALITY, c.quality) << c.name;
    }
}

// Tag 0x0002 is present but quality stays "---". A Casio note only sets the group and clears the
// undecoded flag.
TEST_F(PentaxNote, CasioNotesCountAsDecodedWithoutAGroupOfTheirOwn)
{
    const Order o(true);
    const std::vector<E> entries = {o.shorts(0x0002, {3})};
    auto r = mkb::run("CASIO", mkb::note(QByteArray("QVC\0\0\0", 6), o, entries, 0), true);
    EXPECT_TRUE(r.result);
    EXPECT_FALSE(r.undecoded);
    EXPECT_EQ(r.exif.MakerGroup, ExifGroup::Others);
    EXPECT_EQ(r.exif.QUALITY, "---");

    // A note without the leading text (the IFD straight away) is not accepted.
    r = mkb::run("CASIO", o.ifd(entries, mkb::kNotePos, 0), true);
    EXPECT_FALSE(r.result);
    EXPECT_TRUE(r.undecoded);
}

// Every code that the Pentax rules can produce, in sections P01 to P20, must map to a text.
TEST(PentaxTexts, EveryKeyHasAText)
{
    mkb::expectEveryKeyHasText(pentaxKubunKeys(),
                               {Kubun::P01, Kubun::P02, Kubun::P03, Kubun::P04, Kubun::P05, Kubun::P06, Kubun::P07,
                                Kubun::P08, Kubun::P09, Kubun::P10, Kubun::P11, Kubun::P12, Kubun::P13, Kubun::P14,
                                Kubun::P15, Kubun::P16, Kubun::P17, Kubun::P18, Kubun::P19, Kubun::P20});
}

// Camera files: what the decoders take from them (the reference reading holds the same codes; the
// AF point of the Pentax file, 6, reads as the "chosen point" key 1).
TEST_F(PentaxNote, CorpusFiles)
{
    // Rows with nullptr check only the maker group of the file. The Ricoh and Casio files are
    // expected in Others.
    const std::vector<mkb::CorpusField> cases = {
        {"Pentax.jpg", nullptr, ExifGroup::Pentax},
        {"Pentax.jpg", &TExif::QUALITY, "P15[1]"},
        {"Pentax.jpg", &TExif::FLASH_1, "P13[1]"},
        {"Pentax.jpg", &TExif::AF_MD, "P08[16]"},
        {"Pentax.jpg", &TExif::AF_AREA_MD, "P09[1]"},
        {"Pentax.jpg", &TExif::ETC_1, "P07[0]"},
        {"Pentax.jpg", &TExif::WHITE_BLC, "P01[0]"},
        {"Pentax.jpg", &TExif::PICTSTYLE_5, "P17[1]"},
        {"Pentax.jpg", &TExif::RT_MD, "P10[5]"},
        {"Pentax.jpg", &TExif::DRIVE_MD, "P02[0]"},
        {"Pentax.jpg", &TExif::FPNR, "P06[0]"},
        {"Pentax.jpg", &TExif::FLASH_3, "P14[0]"},
        {"Pentax.jpg", &TExif::PICTSTYLE_1, "P16[0]"},
        {"Pentax.jpg", &TExif::VR, "P20[1]"},
        {"Ricoh.jpg", nullptr, ExifGroup::Others},
        {"Ricoh2.jpg", nullptr, ExifGroup::Others},
        {"Casio.jpg", nullptr, ExifGroup::Others},
        {"Casio2.jpg", nullptr, ExifGroup::Others},
    };
    // The corpus files may be absent; the test skips instead of failing.
    if (!mkb::checkCorpusFields(cases))
        GTEST_SKIP() << "the shared corpus (../shared/corpus) is not present";
}

// Entries that hold fewer values than a rule reads: nothing is made up from the padding of the
// value field.
TEST_F(PentaxNote, ShortEntriesGiveNothingTheyDoNotHold)
{
    // Count 0 with a non-zero value field must give "---": the field bytes hold no values.
    const std::vector<mkb::EntryCase> cases = {
        {"white balance without values", [](const Order& o) { return o.raw(0x0019, 3, 0, 0x00050005u); }, &TExif::WHITE_BLC, "---"},
        {"flash mode without values", [](const Order& o) { return o.raw(0x000C, 3, 0, 0x01020102u); }, &TExif::FLASH_1, "---"},
        {"picture mode of one byte", [](const Order& o) {
             E e = o.bytes(0x0033, {0});
             e.forceField = true;
             // Both constants put the stray 5 in the second byte in either order: 00 05 00 00. A
             // reader that took it would give P12[5] instead of P10[0].
             e.field = o.be ? 0x00050000u : 0x00000500u;  // a stray byte after the value
             return e;
         }, &TExif::RT_MD, "P10[0]"},
        {"shake reduction of one byte", [](const Order& o) {
             // The stray 1 sits where the second byte would be; reading it would give P20[1]
             // instead of "---".
             E e = o.bytes(0x005C, {0}, 7);
             e.forceField = true;
             e.field = o.be ? 0x00010000u : 0x00000100u;
             return e;
         }, &TExif::VR, "---"},
    };
    // No group is passed here, so only the fields are compared.
    mkb::expectEntryFields(QStringLiteral("PENTAX"), aoc, cases);
}

} // namespace
