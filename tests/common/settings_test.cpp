/*
 * Checks the typed settings readers and writers against INI stores that start empty for each test.
 * The fixture resets the user folders and sets the default font name, and its helpers plant or
 * fetch raw text through IniStore for the product key. With them a test can set up stored text and
 * check what a typed Read or Write call returns or leaves behind. A macro-built table drives one
 * round trip over every plain value, run once as is and once under a decimal-comma locale. Further
 * tests cover clamping, height rounding, folder settings that create their defaults, damaged or
 * unreadable stores, window placement and custom colours kept in the family store.
 */
#include "common/files.h"
#include "common/globals.h"
#include "common/settings.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "decimalcomma.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringEncoder>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts from empty user folders. The tests use only the two stores reached through
// ProductKey and FamilyKey, apart from one test that writes under a key of its own.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default font name is fixed here so the font readers' defaults match the
        // "TestDefaultFont" rows in allValues and the damaged-store test.
        testenv::resetUserFolders();
        DefaultFontName = QStringLiteral("TestDefaultFont");
    }
    // Puts the global back to empty so the name set in SetUp lasts only as long as the test.
    void TearDown() override { DefaultFontName.clear(); }

    // The paths of the two INI files. Tests write bytes to them directly or make a folder in their
    // place.
    static QString productFile() { return IniStore(ProductKey).filePath(); }
    static QString familyFile() { return IniStore(FamilyKey).filePath(); }
    static void store(const QString& section, const QString& name, const QString& value)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test still
        // goes on after the fatal failure is recorded.
        ASSERT_TRUE(IniStore(ProductKey).write(section, name, value));
    }
    static QString stored(const QString& section, const QString& name)
    {
        // The marker is what comes back whenever read leaves v as it was, so an empty stored value
        // can be told apart from a failed read.
        QString v = QStringLiteral("<missing>");
        IniStore(ProductKey).read(section, name, &v);
        return v;
    }
    // Shared by the plain round-trip test and the decimal-comma test, so both check exactly the
    // same rows.
    static void roundTripEveryValue();
    static bool storedExists(const QString& section, const QString& name)
    {
        // Tells an entry stored with an empty value apart from one never stored, which the folder
        // tests depend on.
        return IniStore(ProductKey).valueExists(section, name);
    }
};

// One row per stored value: where it lives, its default, how it reads and writes (as text), and a
// value other than the default to write and read back.
struct ValueCase {
    // The section and key as the setting is written. The round trip also reads them back in other
    // letter cases.
    const char* section;
    const char* name;
    QString def;                                   // what the reader gives on an empty store
    // Gives the value as text: "1"/"0" for flags, decimal for numbers, the decimal of
    // TColor::value for colours, and the text itself for strings and heights.
    std::function<QString()> read;
    std::function<bool(const QString&)> write;     // writes the text form of a value
    QString other;                                 // a value to write (reads back as itself)
    QString otherStored;                           // how it is stored
};

// Flags are compared and stored as "1" or "0". The BOOLV rows expect exactly this text in the
// file.
QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
// Takes long long so both int settings and the unsigned colour value convert without narrowing.
QString n(long long v) { return QString::number(v); }

// The other value is the opposite of the default. For example, a default of true gives def "1" and
// other "0", and "0" is also what must be stored. The writer treats only "1" as true.
#define BOOLV(sec, nm, fn, def) \
    ValueCase{sec, nm, b(def), [] { return b(Read##fn()); }, [](const QString& s) { return Write##fn(s == "1"); }, b(!(def)), b(!(def))}
// The other value is given per row and stored as its decimal text. For example, ExifPnlWidth has
// default 230, writes 300 and stores "300".
#define INTV(sec, nm, fn, def, other) \
    ValueCase{sec, nm, n(def), [] { return n(Read##fn()); }, [](const QString& s) { return Write##fn(s.toInt()); }, n(other), n(other)}
// Every colour row writes 0x123456 and expects its decimal, 1193046, both on reading and in the
// file. The default is compared through TColor::value.
#define COLV(sec, nm, fn, def) \
    ValueCase{sec, nm, n(def), [] { return n(Read##fn().value); }, [](const QString& s) { return Write##fn(TColor(s.toUInt())); }, n(0x123456), n(0x123456)}
// Strings are stored unchanged, so "Other Name" is both the value read back and the stored text.
#define STRV(sec, nm, fn, def) \
    ValueCase{sec, nm, def, [] { return Read##fn(); }, [](const QString& s) { return Write##fn(s); }, QStringLiteral("Other Name"), QStringLiteral("Other Name")}

// One row per plain setting. The two height rows are written out by hand: they read as text, write
// a double, and store hundredths, so writing 25 reads back "25" but stores "2500".
std::vector<ValueCase> allValues()
{
    // Must equal the name SetUp puts in DefaultFontName, because the font readers fall back to it.
    const QString font = QStringLiteral("TestDefaultFont");
    return {
        BOOLV("Env", "KantanDesign", EnvKantanDesign, true),
        BOOLV("Env", "ExifPanelSize", EnvExifPanelSize, true),
        INTV("Env", "ExifPnlWidth", EnvExifPnlWidth, 230, 300),
        BOOLV("Env", "ToolPanelSize", EnvToolPanelSize, true),
        INTV("Env", "ToolPnlWidth", EnvToolPnlWidth, 236, 400),
        BOOLV("Env", "PnlImageListSize", EnvPnlImageListSize, true),
        BOOLV("Env", "ThumbDisp", EnvThumbDisp, true),
        COLV("Env", "PaperWakuColor", EnvPaperWakuColor, 0xA0F3F3),
        BOOLV("Env", "CaptionLabel", EnvCaptionLabel, false),
        INTV("Exif", "TitleWidth", ExifTitleWidth, 29, 50),
        INTV("Exif", "KoumokuWidth", ExifKoumokuWidth, 38, 60),
        BOOLV("Exif", "Title", ExifTitleOn, true),
        BOOLV("Exif", "1Gyou", Exif1Gyou, false),
        BOOLV("Exif", "Width_Auto", ExifWidthAuto, false),
        BOOLV("Exif", "ULine", ExifULine, true),
        COLV("Exif", "ULineColor", ExifULineColor, 0),
        COLV("Exif", "TitleFontColor", ExifTitleFontColor, 0),
        COLV("Exif", "TitleBackColor", ExifTitleBackColor, 0xFF8080),
        BOOLV("Exif", "TitleLabelTransparent", ExifTitleLabelTransparent, true),
        COLV("Exif", "KoumokuFontColor", ExifKoumokuFontColor, 0),
        COLV("Exif", "KoumokuBackColor", ExifKoumokuBackColor, 0xC0C0C0),
        BOOLV("Exif", "KoumokuTransparent", ExifKoumokuTransparent, true),
        INTV("Exif", "DateFormat", ExifDateFormat, 0, 2),
        INTV("Exif", "TimeFormat", ExifTimeFormat, 0, 1),
        BOOLV("Exif", "FilePath", ExifFilePath, false),
        INTV("MlImage", "KomaH", MlImageKomaH, 2, 5),
        INTV("MlImage", "KomaV", MlImageKomaV, 2, 7),
        BOOLV("MlImage", "Kousi", MlImageKousi, true),
        COLV("MlImage", "KousiColor", MlImageKousiColor, 0),
        BOOLV("MlImage", "KomaWaku", MlImageKomaWaku, false),
        COLV("MlImage", "KomaWakuColor", MlImageKomaWakuColor, 0xFFFFFF),
        BOOLV("MlImage", "Title", MlImageTitle, false),
        ValueCase{"MlImage", "TitleHeight", "10", [] { return ReadMlImageTitleHeight(); },
                  [](const QString& s) { return WriteMlImageTitleHeight(s.toDouble()); }, "25", "2500"},
        BOOLV("MlImage", "Caption", MlImageCaption, false),
        ValueCase{"MlImage", "CaptionHeight", "10", [] { return ReadMlImageCaptionHeight(); },
                  [](const QString& s) { return WriteMlImageCaptionHeight(s.toDouble()); }, "40", "4000"},
        COLV("Contact", "BaseColor", ContactBaseColor, 0),
        COLV("Contact", "WakuColor", ContactWakuColor, 0),
        INTV("Contact", "KomaCount", ContactKomaCount, 6, 4),
        COLV("Contact", "KomaColor", ContactKomaColor, 0xFFFFFF),
        STRV("Contact", "FilmName", ContactFilmName, QStringLiteral("Velmora")),
        STRV("Contact", "FontName", ContactFontName, font),
        COLV("Contact", "FontColor", ContactFontColor, 0xD0FF),
        BOOLV("Contact", "Rotate", ContactRotate, true),
        BOOLV("Photo", "Fuchi", PhotoFuchi, false),
        INTV("Photo", "FuchiWidth", PhotoFuchiWidth, 1, 3),
        COLV("Photo", "FuchiColor", PhotoFuchiColor, 0),
        BOOLV("Photo", "Caption", PhotoCaption, false),
        INTV("Photo", "CaptionHeight", PhotoCaptionHeight, 10, 15),
        INTV("Calendar", "Type", CalendarType, 1, 3),
        BOOLV("Calendar", "English", CalendarEnglish, true),
        INTV("Calendar", "Box", CalendarBox, 1, 0),
        STRV("Calendar", "YearFontName", CalendarYearFontName, font),
        STRV("Calendar", "MonthFontName", CalendarMonthFontName, font),
        STRV("Calendar", "DayFontName", CalendarDayFontName, font),
        COLV("Calendar", "YearColor", CalendarYearColor, 0),
        COLV("Calendar", "MonthColor", CalendarMonthColor, 0xFF),
        COLV("Calendar", "DayColor", CalendarDayColor, 0),
        COLV("Calendar", "HolidayColor", CalendarHolidayColor, 0xFF),
        COLV("Calendar", "KinenbiColor", CalendarKinenbiColor, 0xFF),
        COLV("Calendar", "SunColor", CalendarSunColor, 0xFF),
        COLV("Calendar", "SatColor", CalendarSatColor, 0xFF0000),
        COLV("Panel", "Color", PanelColor, 0xFF0000),
        COLV("Line", "LineColor", LineLineColor, 0),
        INTV("Line", "LineWidth", LineLineWidth, 1, 4),
        STRV("Label", "FontName", LabelFontName, font),
        INTV("Label", "FontSize", LabelFontSize, 11, 24),
        COLV("Label", "FontColor", LabelFontColor, 0),
        COLV("Label", "BackColor", LabelBackColor, 0xFFFFFF),
        BOOLV("Label", "Transparent", LabelTransparent, true),
        INTV("Label", "Alignment", LabelAlignment, 2, 0),
        INTV("Label", "Layout", LabelLayout, 1, 2),
        INTV("Preview", "Scale", PreviewScale, 100, 75),
    };
}

} // namespace

// Runs four checks per row: the default on an empty store, a non-numeric stored text, a write read
// back in both its typed and its stored form, and a lookup by the key in other letters.
void Settings::roundTripEveryValue()
{
    for (const ValueCase& c : allValues()) {
        // Adds "section/name" to every failure inside this iteration, so a failing row can be told
        // apart from the others.
        SCOPED_TRACE(std::string(c.section) + "/" + c.name);
        // Emptied again per row so the first check sees a store with no entry at all.
        testenv::resetUserFolders();
        EXPECT_EQ(c.read(), c.def) << "default on an empty store";

        // A stored text that is not a number gives the default (texts are taken as they are).
        store(c.section, c.name, QStringLiteral("x1"));
        // A row counts as numeric when its stored form parses as a nonzero number or is "0". For
        // example, "1193046" and "0" are numeric, while "Other Name" parses as 0 and is not "0",
        // so string rows expect the text "x1" to come back.
        const bool numeric = c.otherStored.toLongLong() != 0 || c.otherStored == "0";
        EXPECT_EQ(c.read(), numeric ? c.def : QStringLiteral("x1"));

        // Writing must succeed before reading back can mean anything, so a failed write stops this
        // test.
        ASSERT_TRUE(c.write(c.other));
        EXPECT_EQ(c.read(), c.other);
        // Compares the raw file text, which differs from the read form only for the heights ("25"
        // against "2500").
        EXPECT_EQ(stored(c.section, c.name), c.otherStored);
        // Names compare without case: the value is the same one written in other letters.
        QString lower;
        // Upper-cases the section and lower-cases the key. The read must still find the entry
        // written under the original spelling.
        ASSERT_TRUE(IniStore(ProductKey).read(QString::fromLatin1(c.section).toUpper(),
                                              QString::fromLatin1(c.name).toLower(), &lower));
        EXPECT_EQ(lower, c.otherStored);
    }
}

TEST_F(Settings, EveryValueHasItsDefaultAndReadsBackWhatWasWritten)
{
    // Runs the table under whatever locale the test process starts with.
    roundTripEveryValue();
}

// Stored numbers keep their decimal point under a locale with a decimal comma.
TEST_F(Settings, EveryValueReadsBackTheSameUnderADecimalCommaLocale)
{
    // The object named german sets up the decimal-comma locale. If it cannot, the test stops with
    // the helper's text saying what is missing.
    testenv::DecimalCommaLocale german;
    ASSERT_TRUE(german.active()) << testenv::DecimalCommaLocale::missingText();
    // The same table again: stored numbers and height texts must keep a decimal point under the
    // comma locale.
    roundTripEveryValue();
    double parsed = 0;
    // parseFloat must accept a point and reject a comma while the comma locale is active.
    ASSERT_TRUE(IniFile::parseFloat(QStringLiteral("12.5"), &parsed));
    EXPECT_EQ(parsed, 12.5);
    EXPECT_FALSE(IniFile::parseFloat(QStringLiteral("12,5"), &parsed));
}

TEST_F(Settings, ClampsOnReadAndOnWrite)
{
    // Each row plants a raw number, checks the read, writes a value and checks the stored text.
    // KomaH stored 0 reads 2 (its default), but written 0 stores 1. Stored 25 reads 20, and
    // written 99 stores 20. ExifPnlWidth and ToolPnlWidth raise too-small values to their defaults
    // 230 and 236 on both read and write. TitleWidth and KoumokuWidth replace 9 with their
    // defaults but keep 10.
    struct Case {
        const char* section;
        const char* name;
        std::function<int()> read;
        std::function<bool(int)> write;
        int stored;      // a stored value ...
        int reads;       // ... reads as this
        int written;     // writing this ...
        int storedAs;    // ... stores this
    } cases[] = {
        {"MlImage", "KomaH", ReadMlImageKomaH, WriteMlImageKomaH, 0, 2, 0, 1},
        {"MlImage", "KomaH", ReadMlImageKomaH, WriteMlImageKomaH, 25, 20, 99, 20},
        {"MlImage", "KomaH", ReadMlImageKomaH, WriteMlImageKomaH, 20, 20, 20, 20},
        {"MlImage", "KomaH", ReadMlImageKomaH, WriteMlImageKomaH, 1, 1, 1, 1},
        {"MlImage", "KomaV", ReadMlImageKomaV, WriteMlImageKomaV, -3, 2, -3, 1},
        {"MlImage", "KomaV", ReadMlImageKomaV, WriteMlImageKomaV, 21, 20, 21, 20},
        {"Env", "ExifPnlWidth", ReadEnvExifPnlWidth, WriteEnvExifPnlWidth, 100, 230, 231, 231},
        {"Env", "ExifPnlWidth", ReadEnvExifPnlWidth, WriteEnvExifPnlWidth, 229, 230, 229, 230},
        {"Env", "ToolPnlWidth", ReadEnvToolPnlWidth, WriteEnvToolPnlWidth, 235, 236, 235, 236},
        {"Env", "ToolPnlWidth", ReadEnvToolPnlWidth, WriteEnvToolPnlWidth, 236, 236, 237, 237},
        {"Exif", "TitleWidth", ReadExifTitleWidth, WriteExifTitleWidth, 9, 29, 9, 29},
        {"Exif", "TitleWidth", ReadExifTitleWidth, WriteExifTitleWidth, 10, 10, 10, 10},
        {"Exif", "KoumokuWidth", ReadExifKoumokuWidth, WriteExifKoumokuWidth, 9, 38, 9, 38},
        {"Exif", "KoumokuWidth", ReadExifKoumokuWidth, WriteExifKoumokuWidth, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        // Names the key and both numbers in failures, since several rows share one key.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored) + "/" + std::to_string(c.written));
        // The raw store helper bypasses the writer's clamping, so the reader sees the out-of-range
        // number.
        store(c.section, c.name, QString::number(c.stored));
        EXPECT_EQ(c.read(), c.reads);
        ASSERT_TRUE(c.write(c.written));
        EXPECT_EQ(stored(c.section, c.name), QString::number(c.storedAs));
    }
}

TEST_F(Settings, TitleAndCaptionHeightsRoundHalfToEven)
{
    // Heights are stored in hundredths and read back divided by 100. Halves round to even (1050
    // gives 10, 1150 gives 12). Anything under 3 gives the default 10, so 249 reads "10" while 300
    // reads "3". 20000 reads "100".
    struct ReadCase { QString stored; QString reads; } reads[] = {
        {"250", "10"},    // 2.5 -> 2, below 3
        {"1050", "10"},   // 10.5 -> 10
        {"1150", "12"},   // 11.5 -> 12
        {"20000", "100"},
        {"300", "3"},
        {"249", "10"},
        {"350", "4"},     // 3.5 -> 4
        {"abc", "10"},    // not a number: the stored default 1000
    };
    for (const auto& c : reads) {
        // Both heights follow the same rules, so each stored text is tried on both keys.
        for (const char* name : {"TitleHeight", "CaptionHeight"}) {
            store("MlImage", name, c.stored);
            // Picks the reader that matches the key just stored.
            const QString got = QString(name) == "TitleHeight" ? ReadMlImageTitleHeight() : ReadMlImageCaptionHeight();
            EXPECT_EQ(got, c.reads) << name << " stored " << c.stored.toStdString();
        }
    }
    // Writing a double stores hundredths. Values under 3, and NaN, store the default 1000. 150 is
    // capped to 10000, and 12.345 keeps two decimals as 1234.
    struct WriteCase { double value; QString stored; } writes[] = {
        {2.9, "1000"}, {150, "10000"}, {12.345, "1234"}, {3, "300"}, {100, "10000"}, {0.125, "1000"},
        {std::nan(""), "1000"},
    };
    for (const auto& c : writes) {
        ASSERT_TRUE(WriteMlImageTitleHeight(c.value));
        EXPECT_EQ(stored("MlImage", "TitleHeight"), c.stored) << c.value;
        ASSERT_TRUE(WriteMlImageCaptionHeight(c.value));
        EXPECT_EQ(stored("MlImage", "CaptionHeight"), c.stored) << c.value;
    }
}

TEST_F(Settings, HolidayColourWriterAndReaderNameTheSameValue)
{
    ASSERT_TRUE(WriteCalendarHolidayColor(TColor(0x00FF00)));
    EXPECT_EQ(ReadCalendarHolidayColor(), TColor(0x00FF00));
    // Opens the file directly so the exact spelling of the stored key can be checked, not just its
    // value.
    const IniFile ini(productFile());
    // Exactly one key sits in the section, spelled "HoliDayColor", so the writer and the reader
    // must name the same entry.
    EXPECT_EQ(ini.readSection("Calendar"), QStringList{"HoliDayColor"});
    // A file written elsewhere with the other spelling is read too, and overwritten in place.
    store("Calendar", "holidaycolor", "255");
    EXPECT_EQ(ReadCalendarHolidayColor(), TColor(0xFF));
}

TEST_F(Settings, ReadersSeeEveryWriteAtOnce)
{
    // With nothing stored the flag reads as its default, true.
    EXPECT_TRUE(ReadEnvThumbDisp());
    // Another writer (the settings dialog, or a hand edit) changes the file between two reads.
    QDir().mkpath(IniStore::storeFolder());
    QFile f(productFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes the section and key in letter cases that differ from the reader's, with CRLF line
    // ends.
    f.write("[env]\r\nTHUMBDISP=0\r\n");
    f.close();
    // The second read must reflect the new file, so a result from the first read may not be
    // reused.
    EXPECT_FALSE(ReadEnvThumbDisp());
}

TEST_F(Settings, DamagedStoreGivesDefaults)
{
    // The folder is made first so each damaged file can be written.
    QDir().mkpath(IniStore::storeFolder());
    // The first input is given an explicit length so the bytes after its leading NUL are kept. The
    // third holds numbers beyond int and double range and an empty value.
    const QByteArray garbage[] = {
        QByteArray("\x00\xff\xfe[Env\x01]\n=\n===\n[]\nKomaH\n", 24),
        QByteArray(5000, '\xff'),
        QByteArray("[MlImage]\nKomaH=99999999999999999999\nTitleHeight=1e400\n[Label]\nFontSize=\n"),
    };
    for (const QByteArray& g : garbage) {
        QFile f(productFile());
        // Truncate makes each input replace the previous one entirely.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(g);
        f.close();
        // Each reader must give its plain default whatever the file holds.
        EXPECT_EQ(ReadMlImageKomaH(), 2);
        EXPECT_EQ(ReadMlImageTitleHeight(), "10");
        EXPECT_EQ(ReadLabelFontSize(), 11);
        EXPECT_TRUE(ReadEnvKantanDesign());
        EXPECT_EQ(ReadLabelFontName(), "TestDefaultFont");
    }
}

TEST_F(Settings, UnreadableStoreGivesDefaultsAndHoldsWritesForTheRun)
{
    // A folder where the store file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(productFile()));
    EXPECT_EQ(ReadPreviewScale(), 100);
    // What is written is held in memory until the run ends, never written over the folder.
    EXPECT_TRUE(WritePreviewScale(50));
    EXPECT_TRUE(WriteMlImageTitleHeight(20));
    EXPECT_TRUE(WriteEnvLayoutDir("/x/", ProductKey));
    // The held values are what later reads return.
    EXPECT_EQ(ReadPreviewScale(), 50);
    EXPECT_EQ(ReadMlImageTitleHeight(), QStringLiteral("20"));
    QWidget w;
    // Saving a window placement also goes to the unwritable product store and must report success.
    EXPECT_TRUE(SaveWindowPlacement(&w, PlacementKind::MainWindow));
    // The family store is blocked the same way before the custom colours are saved to it.
    ASSERT_TRUE(QDir().mkpath(familyFile()));
    std::array<TColor, 16> colors;
    colors.fill(tc::White);
    colors[0] = TColor(0x010203);
    EXPECT_TRUE(SaveCustomColors(colors));
    // Both folders must still be there: nothing replaced them while values were held.
    EXPECT_TRUE(QFileInfo(productFile()).isDir());
    EXPECT_TRUE(QFileInfo(familyFile()).isDir());
    // After the held values are dropped, the file still cannot be read, so the reader is back to
    // its default.
    IniStore::dropHeldValues();
    EXPECT_EQ(ReadPreviewScale(), 100);
}

TEST_F(Settings, SnapShotFolderIsCreatedAndStoredWhenMissingOrEmpty)
{
    // The default folder is taken once and must be what both loop passes return.
    const QString def = GetSnapShotFolder();
    // First with no entry, then with an entry stored empty. Both must return the default, create
    // the folder and store its path.
    for (bool present : {false, true}) {
        testenv::resetUserFolders();
        if (present)
            store("Env", "SnapShotDir", "");
        EXPECT_EQ(ReadEnvSnapShotDir(ProductKey), def);
        EXPECT_TRUE(QDir(def).exists());
        EXPECT_EQ(stored("Env", "SnapShotDir"), def);
    }
    // A stored folder is returned as it is, whether it exists or not.
    store("Env", "SnapShotDir", "/no/such/folder/");
    EXPECT_EQ(ReadEnvSnapShotDir(ProductKey), "/no/such/folder/");
}

TEST_F(Settings, LayoutFolderIsStoredOnlyWhenPresentButEmpty)
{
    // Unlike the snapshot folder, a missing entry here leaves the store and the disk untouched.
    const QString def = GetLayoutFolder();
    // Missing: the default comes back, nothing is created or stored.
    EXPECT_EQ(ReadEnvLayoutDir(ProductKey), def);
    EXPECT_FALSE(QDir(def).exists());
    EXPECT_FALSE(storedExists("Env", "LayoutDir"));
    // Present but empty: created and stored.
    store("Env", "LayoutDir", "");
    EXPECT_EQ(ReadEnvLayoutDir(ProductKey), def);
    EXPECT_TRUE(QDir(def).exists());
    EXPECT_EQ(stored("Env", "LayoutDir"), def);
    // Anything else as it is.
    ASSERT_TRUE(WriteEnvLayoutDir("/somewhere/else/", ProductKey));
    EXPECT_EQ(ReadEnvLayoutDir(ProductKey), "/somewhere/else/");
}

TEST_F(Settings, ImageFolderReplacesEmptyAndDriveRoots)
{
    // The expected folder is the sample-image folder when it exists, otherwise the general image
    // folder.
    const QString expected = QDir(GetSampleImageFolder()).exists() ? GetSampleImageFolder() : GetImageFolder();
    // A missing entry, an empty one, a drive root in either letter case, and "/" are each replaced
    // by the expected folder. That folder is also created and stored.
    struct Case { bool present; QString stored; } cases[] = {
        {false, ""}, {true, ""}, {true, "C:\\"}, {true, "c:\\"}, {true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        testenv::resetUserFolders();
        if (c.present)
            store("Env", "ImageReadPath", c.stored);
        EXPECT_EQ(ReadEnvImageReadPath(ProductKey), expected);
        EXPECT_TRUE(QDir(expected).exists());
        EXPECT_EQ(stored("Env", "ImageReadPath"), expected);
    }
    // Any other stored path, such as a non-root drive folder, is returned unchanged.
    store("Env", "ImageReadPath", "D:\\Photos\\");
    EXPECT_EQ(ReadEnvImageReadPath(ProductKey), "D:\\Photos\\");
    // A written path is stored as given and read back unchanged.
    ASSERT_TRUE(WriteEnvImageReadPath("/home/x/Pictures/", ProductKey));
    EXPECT_EQ(ReadEnvImageReadPath(ProductKey), "/home/x/Pictures/");
}

// A store in UTF-8 with one line another program wrote in CP932: the photo folder, its only other
// Japanese, keeps its meaning; the file is not written over, and what is set holds for the run.
TEST_F(Settings, APhotoFolderInUtf8KeepsItsMeaningBesideADamagedLine)
{
    QDir().mkpath(IniStore::storeFolder());
    // The folder path holds non-ASCII characters encoded as UTF-8 in the file.
    const QString folder = QString::fromUtf8("/home/user/写真/");
    // Produces the Shift_JIS bytes for the single line written in another encoding.
    QStringEncoder cp932("Shift_JIS");
    // Builds the file as an Env section holding the folder in UTF-8, then a second section holding
    // the line in the other encoding, with CRLF line ends.
    const QByteArray bytes = "[Env]\r\nImageReadPath=" + folder.toUtf8() + "\r\n[Kinenbi]\r\nK0=0101 " +
                             QByteArray(cp932.encode(QString::fromUtf8("元日"))) + "\r\n";
    QFile f(productFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The folder must decode to the same text despite the other line in the file.
    EXPECT_EQ(ReadEnvImageReadPath(ProductKey), folder);
    // The write succeeds and is read back, although the file is left as it was.
    EXPECT_TRUE(WritePreviewScale(50));
    EXPECT_EQ(ReadPreviewScale(), 50);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison of the file with what was written at the start.
    EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(Settings, FolderSettingsUseTheStoreOfTheKeyTheyAreGiven)
{
    const QString other = QStringLiteral("Software\\Zunaki\\OtherProduct\\");
    // Writing through another key must go to that key's own store.
    ASSERT_TRUE(WriteEnvLayoutDir("/a/", other));
    EXPECT_EQ(ReadEnvLayoutDir(other), "/a/");
    // The product store gains no LayoutDir entry.
    EXPECT_FALSE(storedExists("Env", "LayoutDir"));
    // The store is expected to be a file named after the key's last part, inside the same store
    // folder.
    EXPECT_TRUE(QFile::exists(IniStore::storeFolder() + "/OtherProduct.ini"));
}

TEST_F(Settings, WindowPlacementTextsParseOnlyWithTenWholeNumbers)
{
    // Only texts of exactly ten comma-separated whole numbers parse. Nine numbers, a non-numeric
    // field, an eleventh field and a trailing comma all fail.
    struct Case { QString text; bool ok; WindowPlacement p; } cases[] = {
        {"0,1,-1,-1,-1,-1,-3,0,1770,959", true, {0, 1, -1, -1, -1, -1, -3, 0, 1770, 959}},
        {"2,3,5,6,7,8,10,20,810,620", true, {2, 3, 5, 6, 7, 8, 10, 20, 810, 620}},
        {"0,1,-1,-1,-1,-1,-3,0,1770", false, {}},              // nine numbers
        {"0,1,-1,-1,-1,-1,-3,0,17a0,959", false, {}},          // a field that is not a number
        {"0,1,-1,-1,-1,-1,-3,0,1770,959,5", false, {}},        // the tenth is the rest of the text
        {"0,1,-1,-1,-1,-1,-3,0,1770,", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        // A marker value, so a failed parse can be shown to leave the output untouched.
        p.left = 12345;
        EXPECT_EQ(ParseWindowPlacement(c.text, &p), c.ok) << c.text.toStdString();
        if (c.ok) {
            // A successful parse formats back to the very same text.
            EXPECT_EQ(FormatWindowPlacement(p), c.text);
            EXPECT_EQ(p.right, c.p.right);
        } else {
            EXPECT_EQ(p.left, 12345) << "untouched on failure";
        }
    }
}

TEST_F(Settings, RectanglesOffEveryScreenAreBroughtBack)
{
    // Two screens side by side: 1920×1080 at the origin, and 1280×1024 starting at x = 1920.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // A rectangle that is off-screen or too large moves into the first screen. For example, x 5000
    // becomes 1120 (1920 − 800). The sliver case becomes 1120,480, that is 1920 − 800 and 1080 −
    // 600. A 4000×3000 rectangle shrinks to 1920×1080 at the origin. Rectangles that are mostly
    // visible are kept.
    struct Case { QRect in; QRect out; } cases[] = {
        {QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},        // on the first screen
        {QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},      // on the second
        {QRect(-3, 0, 1773, 959), QRect(-3, 0, 1773, 959)},            // mostly visible
        {QRect(5000, 100, 800, 600), QRect(1120, 100, 800, 600)},      // far right: into the first screen
        {QRect(-3000, -2000, 800, 600), QRect(0, 0, 800, 600)},
        {QRect(100, 3000, 4000, 3000), QRect(0, 0, 1920, 1080)},       // too large: shrunk to the screen
        {QRect(1900, 1075, 800, 600), QRect(1120, 480, 800, 600)},     // only a sliver visible
    };
    for (const Case& c : cases)
        EXPECT_EQ(BringRectOnScreen(c.in, screens), c.out) << c.in.x() << "," << c.in.y();
    // With no screens at all the rectangle is returned unchanged.
    EXPECT_EQ(BringRectOnScreen(QRect(5, 5, 10, 10), {}), QRect(5, 5, 10, 10));
}

TEST_F(Settings, WindowPlacementIsStoredAndRestoredOnScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Expected positions are built from the primary screen's usable area, so the test works at any
    // screen layout.
    const QRect avail = screen->availableGeometry();

    // Nothing stored: the default placement of each kind.
    EXPECT_EQ(ReadWindowPlacementText(PlacementKind::MainWindow), "0,1,-1,-1,-1,-1,-3,0,1770,959");
    EXPECT_EQ(ReadWindowPlacementText(PlacementKind::Preview), "0,1,-1,-1,-1,-1,-5,0,1291,926");

    QWidget w;
    // Offset inside the usable area so the saved rectangle is kept as is rather than moved.
    const QRect normal(avail.x() + 20, avail.y() + 30, 300, 200);
    w.setGeometry(normal);
    ASSERT_TRUE(SaveWindowPlacement(&w, PlacementKind::Preview));
    // The last four numbers are left, top, left + width and top + height. For a 300×200 window at
    // 20,30 past the area's corner, that is ax+20, ay+30, ax+320, ay+230.
    EXPECT_EQ(stored("Windows", "PreView"),
              QString("0,1,-1,-1,-1,-1,%1,%2,%3,%4").arg(normal.left()).arg(normal.top())
                  .arg(normal.left() + 300).arg(normal.top() + 200));
    // Saving the preview's placement must not write the main window's entry.
    EXPECT_FALSE(storedExists("Windows", "Velmora"));

    QWidget back;
    back.setGeometry(0, 0, 50, 50);
    // Loading into a window of another size must give back the exact saved rectangle.
    ASSERT_TRUE(LoadWindowPlacement(&back, PlacementKind::Preview));
    EXPECT_EQ(back.geometry(), normal);

    // Stored far off every screen: brought back onto the screen, size kept.
    store("Windows", "Velmora", "0,1,-1,-1,-1,-1,30000,30000,30300,30200");
    ASSERT_TRUE(LoadWindowPlacement(&back, PlacementKind::MainWindow));
    EXPECT_TRUE(avail.contains(back.geometry())) << back.geometry().x() << "," << back.geometry().y();
    EXPECT_EQ(back.geometry().size(), QSize(300, 200));

    // Maximised: the state comes back, the normal rectangle too.
    store("Windows", "Velmora", QString("0,3,-1,-1,-1,-1,%1,%2,%3,%4").arg(avail.x() + 10).arg(avail.y() + 10)
                                     .arg(avail.x() + 210).arg(avail.y() + 110));
    QWidget m;
    ASSERT_TRUE(LoadWindowPlacement(&m, PlacementKind::MainWindow));
    EXPECT_TRUE(m.windowState() & Qt::WindowMaximized);
    // ... and a normal placement brings a maximised window back to its stored rectangle.
    store("Windows", "Velmora", "0,1,-1,-1,-1,-1,40,50,240,150");
    ASSERT_TRUE(LoadWindowPlacement(&m, PlacementKind::MainWindow));
    EXPECT_FALSE(m.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(m.frameGeometry(), QRect(40, 50, 200, 100)) << "the stored rectangle is the frame";
    // Put away minimised from a maximised state: comes back maximised.
    store("Windows", "Velmora", "2,2,-1,-1,-1,-1,40,50,240,150");
    ASSERT_TRUE(LoadWindowPlacement(&m, PlacementKind::MainWindow));
    EXPECT_EQ(m.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowMaximized);

    // A broken text leaves the window where it is.
    for (const char* bad : {"0,1,-1,-1,-1,-1,10,10,200", "0,1,-1,-1,-1,-1,10,x,200,200", "0,1,0,0,0,0,50,50,50,50"}) {
        store("Windows", "Velmora", bad);
        // The geometry is read just before loading, since earlier loads have moved the window.
        const QRect before = back.geometry();
        EXPECT_FALSE(LoadWindowPlacement(&back, PlacementKind::MainWindow)) << bad;
        EXPECT_EQ(back.geometry(), before) << bad;
    }
}

TEST_F(Settings, PlacementNumbersAtTheEndsOfTheIntegerRangeAreHandledWithoutOverflow)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect avail = screen->availableGeometry();
    // These extremes would overflow if size were computed as right minus left in int. For example,
    // 2147483647 − (−2147483648) = 4294967295. A rectangle whose right and bottom lie below its
    // left and top is rejected.
    struct Case { const char* text; bool applied; } cases[] = {
        {"0,1,-1,-1,-1,-1,-2147483648,10,2147483647,300", true},
        {"0,1,-1,-1,-1,-1,-2147483648,-2147483648,2147483647,2147483647", true},
        {"0,1,-1,-1,-1,-1,2147483000,2147483000,2147483647,2147483647", true},   // far off: brought back
        {"0,1,-1,-1,-1,-1,2147483647,2147483647,-2147483648,-2147483648", false}, // negative size
        {"0,3,-1,-1,-1,-1,-2147483648,-2147483648,-2147483000,-2147483000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store("Windows", "Velmora", c.text);
        QWidget w;
        // A fresh window at a known spot, so a rejected placement can be recognised.
        w.setGeometry(10, 10, 100, 100);
        EXPECT_EQ(LoadWindowPlacement(&w, PlacementKind::MainWindow), c.applied);
        if (c.applied)
            EXPECT_TRUE(w.normalGeometry().intersects(avail) || w.geometry().intersects(avail));
        else
            EXPECT_EQ(w.geometry(), QRect(10, 10, 100, 100));
    }
}

TEST_F(Settings, CustomColoursKeepStoredSlotsThatTheDialogLeftWhite)
{
    // There are sixteen slots, and with nothing stored each one is white.
    std::array<TColor, 16> colors = LoadCustomColors();
    for (const TColor& c : colors)
        EXPECT_EQ(c, tc::White) << "nothing stored: white";

    // The keys ColorA to ColorP map to slots 0 to 15 and hold six hex digits. So ColorB fills slot
    // 1, and a non-hex ColorC leaves slot 2 white.
    ASSERT_TRUE(IniStore(FamilyKey).write("Color", "ColorB", "00FF00"));
    ASSERT_TRUE(IniStore(FamilyKey).write("Color", "ColorC", "not hex"));
    colors = LoadCustomColors();
    EXPECT_EQ(colors[1], TColor(0x00FF00));
    EXPECT_EQ(colors[2], tc::White);

    // Only slots 0 and 15 are set. The rest are white, so saving must leave ColorB as stored and
    // never create ColorD.
    colors.fill(tc::White);
    colors[0] = TColor(0x123456);
    colors[15] = TColor(0x0000FF);
    ASSERT_TRUE(SaveCustomColors(colors));
    QString v;
    ASSERT_TRUE(IniStore(FamilyKey).read("Color", "ColorA", &v));
    // Colours are saved as six upper-case hex digits.
    EXPECT_EQ(v, "123456");
    ASSERT_TRUE(IniStore(FamilyKey).read("Color", "ColorP", &v));
    EXPECT_EQ(v, "0000FF");
    ASSERT_TRUE(IniStore(FamilyKey).read("Color", "ColorB", &v));
    EXPECT_EQ(v, "00FF00") << "a white slot leaves the stored colour";
    EXPECT_FALSE(IniStore(FamilyKey).valueExists("Color", "ColorD"));
    // The product store was never touched during the test, so its file was never created.
    EXPECT_FALSE(QFile::exists(productFile())) << "the colours live in the family's store only";

    // Loading after the save merges the saved slots with the earlier stored ColorB.
    const std::array<TColor, 16> back = LoadCustomColors();
    EXPECT_EQ(back[0], TColor(0x123456));
    EXPECT_EQ(back[1], TColor(0x00FF00));
    EXPECT_EQ(back[15], TColor(0x0000FF));
}

TEST_F(Settings, ColourDialogReturnsTheChoiceAndKeepsTheCustomColours)
{
    // ColorE is slot 4 and must still be there once the dialog has run.
    ASSERT_TRUE(IniStore(FamilyKey).write("Color", "ColorE", "ABCDEF"));
    // The test environment supplies the dialog's answer: a chosen colour here, and none after
    // reset, which yields an empty optional.
    testenv::ui().colorAnswer = TColor(0x00AA00);
    EXPECT_EQ(ChooseColorWithCustomColors(tc::Black), TColor(0x00AA00));
    testenv::ui().colorAnswer.reset();
    EXPECT_FALSE(ChooseColorWithCustomColors(tc::Black).has_value());
    EXPECT_EQ(LoadCustomColors()[4], TColor(0xABCDEF));
}
