/*
 * Reads and writes the program's settings as text values in the store named by ProductKey, section
 * by section. Small readers turn a stored text into an int, bool or colour and fall back to the
 * caller's default when the value is missing, the store cannot be read, or the text is not an
 * integer. The writers store decimal text ("1" or "0" for bools), which the same readers parse
 * back. Macros stamp out one Read/Write pair per setting; settings with a range check it both when
 * read and when written. Folder settings take the key path of their store, and when a folder is
 * missing they pick a default folder, create it and write it back.
 */
#include "common/settings.h"

#include "common/files.h"
#include "common/globals.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/vclmath.h"

#include <QDir>

#include <algorithm>

namespace {

// A new IniStore is built for every read and write; this file keeps no copy of any value, so each
// Read call sees what the last Write stored.
IniStore productStore() { return IniStore(ProductKey); }

// Readers: a missing value, an unreadable store or a text that is not a number gives the default.
int readInt(const QString& section, const QString& name, int def)
{
    QString text;
    int v = 0;
    // Both steps must succeed: a stored "abc" fails parseInteger and gives def, just as a missing
    // key does.
    if (productStore().read(section, name, &text) && IniFile::parseInteger(text, &v))
        return v;
    return def;
}

bool readBool(const QString& section, const QString& name, bool def)
{
    // Any nonzero integer reads as true ("2" gives true); a text such as "yes" is not an integer
    // and so gives the default.
    return readInt(section, name, def ? 1 : 0) != 0;
}

TColor readColor(const QString& section, const QString& name, std::uint32_t def)
{
    // A colour passes through int both ways: it is stored as the signed decimal of its 32-bit
    // value, and writeColor below uses the same cast, so a written colour reads back unchanged.
    return TColor(static_cast<std::uint32_t>(readInt(section, name, static_cast<int>(def))));
}

QString readString(const QString& section, const QString& name, const QString& def)
{
    QString text;
    // Only a failed read gives def: a stored empty text comes back as an empty string, not as the
    // default.
    return productStore().read(section, name, &text) ? text : def;
}

bool writeString(const QString& section, const QString& name, const QString& value)
{
    return productStore().write(section, name, value);
}

bool writeInt(const QString& section, const QString& name, int value)
{
    return writeString(section, name, QString::number(value));
}

bool writeBool(const QString& section, const QString& name, bool value)
{
    return writeString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool writeColor(const QString& section, const QString& name, TColor value)
{
    return writeInt(section, name, static_cast<int>(value.value));
}

const QString kEnv = QStringLiteral("Env");
const QString kExif = QStringLiteral("Exif");
const QString kMlImage = QStringLiteral("MlImage");
const QString kContact = QStringLiteral("Contact");
const QString kPhoto = QStringLiteral("Photo");
const QString kCalendar = QStringLiteral("Calendar");
const QString kPanel = QStringLiteral("Panel");
const QString kLine = QStringLiteral("Line");
const QString kLabel = QStringLiteral("Label");
const QString kPreview = QStringLiteral("Preview");

} // namespace

// ---------------------------------------------------------------- Env

#define VM_BOOL(fn, section, name, def)                                                   \
    bool Read##fn() { return readBool(section, QStringLiteral(name), def); }              \
    bool Write##fn(bool value) { return writeBool(section, QStringLiteral(name), value); }
// The same pattern for int, colour and font-name settings; VM_FONT always defaults to
// DefaultFontName.
#define VM_INT(fn, section, name, def)                                                    \
    int Read##fn() { return readInt(section, QStringLiteral(name), def); }                \
    bool Write##fn(int value) { return writeInt(section, QStringLiteral(name), value); }
#define VM_COLOR(fn, section, name, def)                                                  \
    TColor Read##fn() { return readColor(section, QStringLiteral(name), def); }           \
    bool Write##fn(TColor value) { return writeColor(section, QStringLiteral(name), value); }
#define VM_FONT(fn, section, name)                                                        \
    QString Read##fn() { return readString(section, QStringLiteral(name), DefaultFontName); } \
    bool Write##fn(const QString& value) { return writeString(section, QStringLiteral(name), value); }

// Each line defines ReadX and WriteX for one key of the section given; the default applies only on
// read.
VM_BOOL(EnvKantanDesign, kEnv, "KantanDesign", true)
VM_BOOL(EnvExifPanelSize, kEnv, "ExifPanelSize", true)
VM_BOOL(EnvToolPanelSize, kEnv, "ToolPanelSize", true)
VM_BOOL(EnvPnlImageListSize, kEnv, "PnlImageListSize", true)
VM_BOOL(EnvThumbDisp, kEnv, "ThumbDisp", true)
VM_COLOR(EnvPaperWakuColor, kEnv, "PaperWakuColor", 0xA0F3F3)
VM_BOOL(EnvCaptionLabel, kEnv, "CaptionLabel", false)

// A side panel wider than this would leave no room for the page: such a stored width is damaged
// and reads as the default (and so is never written back).
constexpr int kMaxSidePanelWidth = 1000;

int ReadEnvExifPnlWidth()
{
    const int v = readInt(kEnv, QStringLiteral("ExifPnlWidth"), 230);
    // Kept only within 230..1000: a stored 150 or 1200 reads as 230.
    return v < 230 || v > kMaxSidePanelWidth ? 230 : v;
}

bool WriteEnvExifPnlWidth(int value)
{
    // Small values are raised to 230 and large ones cut to 1000, so every written width reads back
    // as written: writing 1200 stores 1000.
    return writeInt(kEnv, QStringLiteral("ExifPnlWidth"), value < 230 ? 230 : std::min(value, kMaxSidePanelWidth));
}

int ReadEnvToolPnlWidth()
{
    const int v = readInt(kEnv, QStringLiteral("ToolPnlWidth"), 236);
    // The lower bound is 236 (235 or less reads as 236), unlike the Exif panel's 230.
    return v <= 235 || v > kMaxSidePanelWidth ? 236 : v;
}

bool WriteEnvToolPnlWidth(int value)
{
    // Same rule as the reader: writing 200 stores 236, writing 5000 stores 1000.
    return writeInt(kEnv, QStringLiteral("ToolPnlWidth"), value <= 235 ? 236 : std::min(value, kMaxSidePanelWidth));
}

// ---------------------------------------------------------------- folder settings

namespace {

// Reads a stored text of section "Env" in the store of keyPath; false when it is missing.
bool readEnvText(const QString& keyPath, const QString& name, QString* value)
{
    // Unlike the settings above, these go to the store of the keyPath the caller passes, not
    // always the product store.
    return IniStore(keyPath).read(kEnv, name, value);
}

bool isDriveRoot(const QString& folder)
{
    const QString up = UpperCaseMbcs(folder.trimmed());
    return up == QLatin1String("C:\\") || up == QLatin1String("/");
}

} // namespace

QString ReadEnvSnapShotDir(const QString& keyPath)
{
    QString folder;
    // A stored non-empty folder is returned without checking that it exists.
    if (readEnvText(keyPath, QStringLiteral("SnapShotDir"), &folder) && !folder.isEmpty())
        return folder;
    folder = GetSnapShotFolder();
    QDir().mkpath(folder);
    // Writing the default back means the next read finds it stored and skips creating the folder.
    WriteEnvSnapShotDir(folder, keyPath);
    return folder;
}

bool WriteEnvSnapShotDir(const QString& folder, const QString& keyPath)
{
    return IniStore(keyPath).write(kEnv, QStringLiteral("SnapShotDir"), folder);
}

QString ReadEnvImageReadPath(const QString& keyPath)
{
    QString folder;
    // A stored drive root is treated as if nothing were stored, so the default below replaces it.
    if (readEnvText(keyPath, QStringLiteral("ImageReadPath"), &folder) && !folder.isEmpty() && !isDriveRoot(folder))
        return folder;
    folder = GetSampleImageFolder();
    // The sample folder is used only when it already exists and is never created; otherwise the
    // image folder is created and used.
    if (!QDir(folder).exists()) {
        folder = GetImageFolder();
        QDir().mkpath(folder);
    }
    WriteEnvImageReadPath(folder, keyPath);
    return folder;
}

bool WriteEnvImageReadPath(const QString& folder, const QString& keyPath)
{
    return IniStore(keyPath).write(kEnv, QStringLiteral("ImageReadPath"), folder);
}

QString ReadEnvLayoutDir(const QString& keyPath)
{
    QString folder;
    // A missing value gives the layout folder without creating it or storing it; only a stored
    // empty text leads to the create-and-write path below.
    if (!readEnvText(keyPath, QStringLiteral("LayoutDir"), &folder))
        return GetLayoutFolder();
    if (!folder.isEmpty())
        return folder;
    folder = GetLayoutFolder();
    QDir().mkpath(folder);
    WriteEnvLayoutDir(folder, keyPath);
    return folder;
}

bool WriteEnvLayoutDir(const QString& folder, const QString& keyPath)
{
    return IniStore(keyPath).write(kEnv, QStringLiteral("LayoutDir"), folder);
}

QString ReadEnvLayoutSaveDir(const QString& keyPath)
{
    QString folder;
    // There is no default: a missing value gives an empty text.
    return readEnvText(keyPath, QStringLiteral("LayoutSaveDir"), &folder) ? folder : QString();
}

bool WriteEnvLayoutSaveDir(const QString& folder, const QString& keyPath)
{
    return IniStore(keyPath).write(kEnv, QStringLiteral("LayoutSaveDir"), folder);
}

// ---------------------------------------------------------------- Exif

int ReadExifTitleWidth()
{
    const int v = readInt(kExif, QStringLiteral("TitleWidth"), 29);
    // Only a lower bound: widths below MinExifColumnWidth read as 29, and any larger width is
    // kept.
    return v < MinExifColumnWidth ? 29 : v;
}

bool WriteExifTitleWidth(int value)
{
    // A too-small width is stored as the default 29 rather than raised to the minimum.
    return writeInt(kExif, QStringLiteral("TitleWidth"), value < MinExifColumnWidth ? 29 : value);
}

int ReadExifKoumokuWidth()
{
    const int v = readInt(kExif, QStringLiteral("KoumokuWidth"), 38);
    return v < MinExifColumnWidth ? 38 : v;
}

bool WriteExifKoumokuWidth(int value)
{
    return writeInt(kExif, QStringLiteral("KoumokuWidth"), value < MinExifColumnWidth ? 38 : value);
}

VM_BOOL(ExifTitleOn, kExif, "Title", true)
VM_BOOL(Exif1Gyou, kExif, "1Gyou", false)
VM_BOOL(ExifWidthAuto, kExif, "Width_Auto", false)
VM_BOOL(ExifULine, kExif, "ULine", true)
VM_COLOR(ExifULineColor, kExif, "ULineColor", 0)
VM_COLOR(ExifTitleFontColor, kExif, "TitleFontColor", 0)
VM_COLOR(ExifTitleBackColor, kExif, "TitleBackColor", 0xFF8080)
VM_BOOL(ExifTitleLabelTransparent, kExif, "TitleLabelTransparent", true)
VM_COLOR(ExifKoumokuFontColor, kExif, "KoumokuFontColor", 0)
VM_COLOR(ExifKoumokuBackColor, kExif, "KoumokuBackColor", 0xC0C0C0)
VM_BOOL(ExifKoumokuTransparent, kExif, "KoumokuTransparent", true)
VM_INT(ExifDateFormat, kExif, "DateFormat", 0)
VM_INT(ExifTimeFormat, kExif, "TimeFormat", 0)
VM_BOOL(ExifFilePath, kExif, "FilePath", false)

// ---------------------------------------------------------------- MlImage

namespace {

int readKoma(const QString& name)
{
    const int v = readInt(kMlImage, name, 2);
    // Below 1 reads as the default 2, not as 1: a stored 0 reads as 2, while above 20 reads as 20.
    if (v < 1) return 2;
    if (v > 20) return 20;
    return v;
}

bool writeKoma(const QString& name, int value)
{
    // Writing clamps to 1..20, so writing 0 stores 1, which then reads as 1.
    return writeInt(kMlImage, name, value < 1 ? 1 : (value > 20 ? 20 : value));
}

// Stored: 100 times the height. Read back rounded to a whole height, 3..100 (below 3 gives 10).
QString readHeight(const QString& name)
{
    // The default 1000 stands for a height of 10.
    const int stored = readInt(kMlImage, name, 1000);
    // For example, stored 1234 gives 12.34 and a height of 12; stored 270 gives 2.7 and 3; stored
    // 240 gives 2.4, rounds to 2, and the next check makes it 10.
    std::int64_t h = vcl::roundHalfEven(stored / 100.0);
    if (h < 3) h = 10;
    if (h > 100) h = 100;
    // Returned as text, unlike the other readers.
    return QString::number(h);
}

bool writeHeight(const QString& name, double value)
{
    double v = value;
    if (!(v >= 3)) v = 10;   // also a value that is not a number
    if (v > 100) v = 100;
    // The height is kept to two decimals as an integer: writing 12.5 stores 1250, which reads back
    // as the text of a whole height.
    return writeInt(kMlImage, name, static_cast<int>(vcl::roundHalfEven(v * 100)));
}

} // namespace

// Both counts share readKoma and writeKoma, so both keep the 1..20 range.
int ReadMlImageKomaH() { return readKoma(QStringLiteral("KomaH")); }
bool WriteMlImageKomaH(int value) { return writeKoma(QStringLiteral("KomaH"), value); }
int ReadMlImageKomaV() { return readKoma(QStringLiteral("KomaV")); }
bool WriteMlImageKomaV(int value) { return writeKoma(QStringLiteral("KomaV"), value); }
VM_BOOL(MlImageKousi, kMlImage, "Kousi", true)
VM_COLOR(MlImageKousiColor, kMlImage, "KousiColor", 0)
VM_BOOL(MlImageKomaWaku, kMlImage, "KomaWaku", false)
VM_COLOR(MlImageKomaWakuColor, kMlImage, "KomaWakuColor", 0xFFFFFF)
VM_BOOL(MlImageTitle, kMlImage, "Title", false)
QString ReadMlImageTitleHeight() { return readHeight(QStringLiteral("TitleHeight")); }
// Takes a fractional height but ReadMlImageTitleHeight returns it rounded to a whole number as
// text.
bool WriteMlImageTitleHeight(double value) { return writeHeight(QStringLiteral("TitleHeight"), value); }
VM_BOOL(MlImageCaption, kMlImage, "Caption", false)
QString ReadMlImageCaptionHeight() { return readHeight(QStringLiteral("CaptionHeight")); }
bool WriteMlImageCaptionHeight(double value) { return writeHeight(QStringLiteral("CaptionHeight"), value); }

// ---------------------------------------------------------------- Contact

VM_COLOR(ContactBaseColor, kContact, "BaseColor", 0)
VM_COLOR(ContactWakuColor, kContact, "WakuColor", 0)
VM_INT(ContactKomaCount, kContact, "KomaCount", 6)
VM_COLOR(ContactKomaColor, kContact, "KomaColor", 0xFFFFFF)
QString ReadContactFilmName() { return readString(kContact, QStringLiteral("FilmName"), QStringLiteral("Velmora")); }
// Read with the default "Velmora" when no film name is stored.
bool WriteContactFilmName(const QString& value) { return writeString(kContact, QStringLiteral("FilmName"), value); }
VM_FONT(ContactFontName, kContact, "FontName")
VM_COLOR(ContactFontColor, kContact, "FontColor", 0xD0FF)
VM_BOOL(ContactRotate, kContact, "Rotate", true)

// ---------------------------------------------------------------- Photo

VM_BOOL(PhotoFuchi, kPhoto, "Fuchi", false)
VM_INT(PhotoFuchiWidth, kPhoto, "FuchiWidth", 1)
VM_COLOR(PhotoFuchiColor, kPhoto, "FuchiColor", 0)
VM_BOOL(PhotoCaption, kPhoto, "Caption", false)
VM_INT(PhotoCaptionHeight, kPhoto, "CaptionHeight", 10)

// ---------------------------------------------------------------- Calendar

VM_INT(CalendarType, kCalendar, "Type", 1)
VM_BOOL(CalendarEnglish, kCalendar, "English", true)
VM_INT(CalendarBox, kCalendar, "Box", 1)
VM_FONT(CalendarYearFontName, kCalendar, "YearFontName")
VM_FONT(CalendarMonthFontName, kCalendar, "MonthFontName")
VM_FONT(CalendarDayFontName, kCalendar, "DayFontName")
VM_COLOR(CalendarYearColor, kCalendar, "YearColor", 0)
VM_COLOR(CalendarMonthColor, kCalendar, "MonthColor", 0xFF)
VM_COLOR(CalendarDayColor, kCalendar, "DayColor", 0)
// Written under the name "HoliDayColor", read as "HolidayColor": names compare without case.
TColor ReadCalendarHolidayColor() { return readColor(kCalendar, QStringLiteral("HolidayColor"), 0xFF); }
bool WriteCalendarHolidayColor(TColor value) { return writeColor(kCalendar, QStringLiteral("HoliDayColor"), value); }
VM_COLOR(CalendarKinenbiColor, kCalendar, "KinenbiColor", 0xFF)
VM_COLOR(CalendarSunColor, kCalendar, "SunColor", 0xFF)
VM_COLOR(CalendarSatColor, kCalendar, "SatColor", 0xFF0000)

// ---------------------------------------------------------------- Panel, Line, Label, Preview

VM_COLOR(PanelColor, kPanel, "Color", 0xFF0000)
VM_COLOR(LineLineColor, kLine, "LineColor", 0)
VM_INT(LineLineWidth, kLine, "LineWidth", 1)
VM_FONT(LabelFontName, kLabel, "FontName")
VM_INT(LabelFontSize, kLabel, "FontSize", 11)
VM_COLOR(LabelFontColor, kLabel, "FontColor", 0)
VM_COLOR(LabelBackColor, kLabel, "BackColor", 0xFFFFFF)
VM_BOOL(LabelTransparent, kLabel, "Transparent", true)
VM_INT(LabelAlignment, kLabel, "Alignment", 2)
VM_INT(LabelLayout, kLabel, "Layout", 1)
VM_INT(PreviewScale, kPreview, "Scale", 100)

#undef VM_BOOL
#undef VM_INT
#undef VM_COLOR
#undef VM_FONT
