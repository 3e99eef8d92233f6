// Title loaders, value-text lookups and their failure box.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exiftestutil.h"
#include "platform/inifile.h"
#include "platform/textvault.h"

namespace {

// The cache is reset after writing so the next lookup reads this text. A failed open ends only
// this helper through ASSERT_TRUE, and the test then goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    resetExifTextCache();
}

// Counts only the read-failure boxes, whose text and caption both match, so other boxes the test
// environment records are not counted.
int readErrorBoxes()
{
    int n = 0;
    for (const auto& b : testenv::ui().boxes)
        if (b.text == QLatin1String(" ReadError ") && b.caption == QLatin1String("Error"))
            ++n;
    return n;
}

class ExifTexts : public ::testing::Test {
protected:
    // Each test starts from fresh defaults, so working copies and settings left by another test do
    // not carry over.
    void SetUp() override { exiftest::freshDefaults(); }
};

// Without working copies (removed while the program runs, or never made) the built-in texts are read,
// without a box.
TEST_F(ExifTexts, WithoutWorkingCopiesTheBuiltInTextsAreReadSilently)
{
    // With the user folders reset and the cache dropped, no earlier text remains to answer the
    // lookups.
    testenv::resetUserFolders();
    resetExifTextCache();
    const IniFile titles = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXT01.txt"))));
    const IniFile kubun = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    // The "old" text shows that LoadExifTitles replaced the slot rather than keeping what was
    // there.
    ExifTitles.SYTR = QStringLiteral("old");
    LoadExifTitles(ExifTitles);
    QStringList shown, builtIn;
    for (const auto& s : kExifTitleSlots)
        if (!(ExifTitles.*(s.member)).isEmpty())
            shown << ExifTitles.*(s.member);
    for (const QString& key : titles.readSection(QStringLiteral("TITLE")))
        builtIn << titles.readString(QStringLiteral("TITLE"), key);
    // More than ten slots must be filled, and each filled one must equal a value of the built-in
    // TITLE section.
    EXPECT_GT(shown.size(), 10);
    for (const QString& t : shown)
        EXPECT_TRUE(builtIn.contains(t)) << t.toStdString();
    EXPECT_NE(ExifTitles.SYTR, QStringLiteral("old"));
    EXPECT_EQ(GetKubun(Kubun::X01, QStringLiteral("1")), kubun.readString(QStringLiteral("X01"), QStringLiteral("1")));
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

// Each case pairs a loader with the section it reads and the number of title slots it fills.
TEST_F(ExifTexts, EveryLoaderFillsTheSlotsOfItsColumn)
{
    struct Case {
        void (*loader)(TExifTitle&);
        const char* section;
        int filled;
    };
    // The Nikon column needs two loaders. The captureless lambdas are turned into plain function
    // pointers by the unary + so they fit Case::loader.
    auto nikon = [](TExifTitle& t) {
        LoadExifTitlesNikon(t);
        LoadNikonPictureControlTitles(t);
    };
    // The Canon loader takes a picture-style code before the record; 0 loads its default column.
    auto canon = [](TExifTitle& t) { LoadExifTitlesCanon(0, t); };
    const QList<Case> cases = {
        {&LoadExifTitles, "TITLE", 26},          {&LoadExifTitlesNoExif, "TITLE_NOEXIF", 6},
        {+nikon, "TITLE_NIC", 44},              {+canon, "TITLE_CAN", 42},
        {&LoadExifTitlesPentax, "TITLE_PEN", 43}, {&LoadExifTitlesSony, "TITLE_SON", 42},
        {&LoadExifTitlesPanasonic, "TITLE_PAN", 43}, {&LoadExifTitlesOlympus, "TITLE_OLY", 41},
        {&LoadExifTitlesFujifilm, "TITLE_FUJ", 47},
    };
    for (const Case& c : cases) {
        c.loader(ExifTitles);
        int filled = 0;
        for (const auto& s : kExifTitleSlots)
            filled += (ExifTitles.*(s.member)).isEmpty() ? 0 : 1;
        EXPECT_EQ(filled, c.filled) << c.section;
        // Every column takes its FILENM title from the FILENM key of its own section.
        EXPECT_EQ(ExifTitles.FILENM, ReadExifTitleText(QString::fromLatin1(c.section), QStringLiteral("FILENM")));
        // Loaded into a record of its own, the column is the same and ExifTitles stays as it is.
        const TExifTitle shared = ExifTitles;
        TExifTitle own;
        // A stray text in a slot the loader does not set must not survive: own has to equal the
        // shared record exactly.
        own.EFFECT_5 = QStringLiteral("left over");
        c.loader(own);
        EXPECT_TRUE(own == shared) << c.section;
        EXPECT_TRUE(ExifTitles == shared) << c.section;
    }
}

// Called without arguments, the loaders fill ExifTitles. A later plain LoadExifTitles empties
// EFFECT_1, which the Fujifilm column filled.
TEST_F(ExifTexts, LoadersReplaceWhatTheOnesBeforeLeft)
{
    LoadExifTitlesFujifilm();
    ASSERT_FALSE(ExifTitles.EFFECT_1.isEmpty());
    LoadExifTitles();
    EXPECT_TRUE(ExifTitles.EFFECT_1.isEmpty());

    const QString nic = QStringLiteral("TITLE_NIC");
    LoadExifTitlesNikon();
    LoadNikonPictureControlTitles();
    // After the two Nikon loaders, the picture-style loader takes PICTSTYLE_1 to PICTSTYLE_6 from
    // keys of the same name. PICTSTYLE_7, PICTSTYLE_8 and ETC_1 come from the PIC_ keys instead.
    LoadNikonPictStyleTitles();
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, ReadExifTitleText(nic, "PICTSTYLE_1"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_6, ReadExifTitleText(nic, "PICTSTYLE_6"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_7, ReadExifTitleText(nic, "PIC_AKARUSA"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_8, ReadExifTitleText(nic, "PIC_FILTER"));
    EXPECT_EQ(ExifTitles.ETC_1, ReadExifTitleText(nic, "PIC_CYOUSYOKU"));

    // The Canon code picks the key suffix: the default gives the _0 keys, and 0x86 gives
    // PICTSTYLE_4_86.
    LoadExifTitlesCanon();
    EXPECT_EQ(ExifTitles.PICTSTYLE_4, ReadExifTitleText("TITLE_CAN", "PICTSTYLE_4_0"));
    EXPECT_EQ(ExifTitles.PICTSTYLE_5, ReadExifTitleText("TITLE_CAN", "PICTSTYLE_5_0"));
    LoadExifTitlesCanon(0x86);
    EXPECT_EQ(ExifTitles.PICTSTYLE_4, ReadExifTitleText("TITLE_CAN", "PICTSTYLE_4_86"));

    LoadExifTitlesOlympus();
    EXPECT_EQ(ExifTitles.PICTSTYLE_1, ReadExifTitleText("TITLE_OLY", "PICTSTYLE_ART"));
}

// This test reads the built-in EXT01 text as UTF-8 directly. The variant keys replace the regular
// ones for certain cameras, so each needs a default text, as do the six Nikon picture-style
// titles.
TEST_F(ExifTexts, EveryTitleKeyAndReplacementKeyHasADefaultText)
{
    const IniFile ini = IniFile::fromText(QString::fromUtf8(textvault::defaultText(QStringLiteral("EXT01.txt"))));
    struct Variant {
        const char* section;
        const char* key;
    };
    const QList<Variant> variants = {
        {"TITLE_NIC", "RT_MD_S"},        {"TITLE_NIC", "PIC_CONTROL2"},   {"TITLE_SON", "PICTSTYLE_1_2"},
        {"TITLE_SON", "PICTSTYLE_1_3"},  {"TITLE_SON", "PICTSTYLE_1_4"},  {"TITLE_PAN", "ACTIV_D_iD"},
        {"TITLE_PAN", "PICTSTYLE_5_P"},  {"TITLE_OLY", "PICTSTYLE_SCN"},  {"TITLE_OLY", "PICTSTYLE_PIC"},
        {"TITLE_FUJ", "PICTSTYLE_1_ADB"}, {"TITLE_CAN", "PICTSTYLE_4_86"}, {"TITLE_CAN", "PICTSTYLE_5_86"},
    };
    for (const Variant& v : variants)
        EXPECT_FALSE(ini.readString(v.section, v.key).isEmpty()) << v.section << " " << v.key;
    for (int k = 0; k < 6; ++k)
        EXPECT_FALSE(ini.readString("TITLE_NIC", QStringLiteral("PICTSTYLE_%1").arg(k + 1)).isEmpty());
}

// The built-in EXK01 must hold the date formats Date_00 to Date_07 and the time formats Time_00 to
// Time_05. Each group lists sections that share the same codes, and each section needs a text for
// each code.
TEST_F(ExifTexts, TheDefaultValueTextsCoverWhatTheReaderLooksUp)
{
    const IniFile ini = IniFile::fromText(QString::fromUtf8(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    for (int d = 0; d < 8; ++d)
        EXPECT_FALSE(ini.readString("DateTimeFormat", QStringLiteral("Date_0%1").arg(d)).isEmpty()) << d;
    for (int t = 0; t < 6; ++t)
        EXPECT_FALSE(ini.readString("DateTimeFormat", QStringLiteral("Time_0%1").arg(t)).isEmpty()) << t;
    struct Codes {
        QStringList sections;
        QList<int> keys;
    };
    const QList<Codes> codes = {
        {{"X01", "N01"}, {0, 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 22, 23, 24, 255}},
        {{"X02", "N08", "S03"}, {200, 201, 202, 203, 204, 205, 206, 207, 208}},
        {{"PAN03", "OLY04"}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {{"X03", "N23", "S04"}, {200, 201, 202, 203, 204, 205, 206, 455}},
        {{"PAN04", "FUJ00"}, {0, 1, 2, 3, 4, 5, 6, 255}},
        {{"X04", "N03", "C05", "S08", "PAN20"}, {0, 1, 5, 7, 9, 13, 15, 16, 24, 25, 29, 31, 32, 65, 71, 73, 79, 89, 95}},
    };
    for (const Codes& c : codes)
        for (const QString& sec : c.sections)
            for (int k : c.keys)
                EXPECT_FALSE(ini.readString(sec, QString::number(k)).isEmpty()) << sec.toStdString() << " " << k;
    // X05 and X06 are keyed by letters rather than numbers, and X07 by SEC.
    for (const char* k : {"N", "S"})
        EXPECT_FALSE(ini.readString("X05", k).isEmpty());
    for (const char* k : {"E", "W"})
        EXPECT_FALSE(ini.readString("X06", k).isEmpty());
    EXPECT_FALSE(ini.readString("X07", "SEC").isEmpty());
}

TEST_F(ExifTexts, LookupsMatchKeysWithoutCaseAndMissOnUnknownCodes)
{
    // The file writes the key "n" and the section "x06" in lower case, yet the lookups find them.
    // A missing key, an empty value or an absent section answers empty, and none of these shows a
    // box.
    writeText(exifKubunFilePath(), "[X05]\r\nn=north\r\n[x06]\r\nE=east\r\n");
    EXPECT_EQ(GetKubun(Kubun::X05, QStringLiteral("N")), QStringLiteral("north"));
    EXPECT_EQ(GetKubun(Kubun::X06, QStringLiteral("e")), QStringLiteral("east"));
    EXPECT_TRUE(GetKubun(Kubun::X06, QStringLiteral("W")).isEmpty());
    EXPECT_TRUE(GetKubun(Kubun::X06, QString()).isEmpty());
    EXPECT_TRUE(GetKubun(Kubun::C01, QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

TEST_F(ExifTexts, AChangedFileIsReadAgain)
{
    // The file is rewritten without resetting the cache, so the second answer proves the cache
    // notices a changed file on its own.
    writeText(exifKubunFilePath(), "[X07]\r\nSEC=s\r\n");
    EXPECT_EQ(GetKubun(Kubun::X07, QStringLiteral("SEC")), QStringLiteral("s"));
    {
        QFile f(exifKubunFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[X07]\r\nSEC=seconds\r\n");
    }
    EXPECT_EQ(GetKubun(Kubun::X07, QStringLiteral("SEC")), QStringLiteral("seconds"));
}

TEST_F(ExifTexts, SectionNamesFollowTheTable)
{
    // Each section name is the spelling of its Kubun enumerator.
    EXPECT_EQ(kubunSectionName(Kubun::X01), QStringLiteral("X01"));
    EXPECT_EQ(kubunSectionName(Kubun::N10), QStringLiteral("N10"));
    EXPECT_EQ(kubunSectionName(Kubun::S15), QStringLiteral("S15"));
    EXPECT_EQ(kubunSectionName(Kubun::PAN18), QStringLiteral("PAN18"));
    EXPECT_EQ(kubunSectionName(Kubun::FUJ09), QStringLiteral("FUJ09"));
    EXPECT_EQ(kubunSectionName(Kubun::FUJ16), QStringLiteral("FUJ16"));
}

TEST_F(ExifTexts, CodeModeAnswersWithSectionAndKey)
{
    // In code mode the lookup answers "section[value]" instead of a text, but still answers empty
    // for an empty value. The mode is switched off again so later tests get texts.
    setExifKubunCodeMode(true);
    EXPECT_EQ(GetKubun(Kubun::PAN35, QStringLiteral("7")), QStringLiteral("PAN35[7]"));
    EXPECT_TRUE(GetKubun(Kubun::PAN35, QString()).isEmpty());
    setExifKubunCodeMode(false);
}

// A folder stands at the value-text path, and the title file is removed.
TEST_F(ExifTexts, AnUnreadableFileShowsOneBoxPerPhotoRead)
{
    // A folder in place of the working copy exists but cannot be read as a file.
    QFile::remove(exifKubunFilePath());
    QFile::remove(exifTitleFilePath());
    ASSERT_TRUE(QDir().mkpath(exifKubunFilePath()));
    resetExifTextCache();

    tiffw::Ifd exif;
    exif.add(tiffw::shortv(0x8822, 2)).add(tiffw::shortv(0x9207, 5)).add(tiffw::shortv(0x9209, 0));
    exif.add(tiffw::rational(0x829A, 1, 100));
    // The read needs several value texts, yet the failure shows a single box for the photo, and
    // the field keeps "---".
    exiftest::readJpeg(tiffw::tiff(exiftest::camera("Maker", exif)));
    EXPECT_EQ(readErrorBoxes(), 1);
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("---"));

    // A second photo shows its own box, so the count grows by one per read.
    exiftest::readJpeg(tiffw::tiff(exiftest::camera("Maker", exif)));
    EXPECT_EQ(readErrorBoxes(), 2);

    // Outside a photo read each lookup reports its own failure.
    GetKubun(Kubun::X01, QStringLiteral("1"));
    EXPECT_EQ(readErrorBoxes(), 3);
    // An empty value text never touches the file.
    GetKubun(Kubun::X01, QString());
    EXPECT_EQ(readErrorBoxes(), 3);
}

// With a folder at the title path, the Sony loader shows one box and leaves the slots empty:
// FILENM stays empty.
TEST_F(ExifTexts, AnUnreadableTitleFileKeepsLoadersEmptyWithOneBox)
{
    QFile::remove(exifTitleFilePath());
    ASSERT_TRUE(QDir().mkpath(exifTitleFilePath()));
    resetExifTextCache();
    LoadExifTitlesSony();
    EXPECT_EQ(readErrorBoxes(), 1);
    EXPECT_TRUE(ExifTitles.FILENM.isEmpty());
}

} // namespace
