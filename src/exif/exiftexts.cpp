#include "exif/exiftexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>

#include "common/globals.h"
#include "exif/exiftypes.h"
#include "platform/inifile.h"
#include "platform/specialfolders.h"
#include "platform/errorreport.h"

namespace {

const std::array<const char*, kKubunSectionCount> kKubunNames = {
    "X01",   "X02",   "X03",   "X04",   "X05",   "X06",   "X07",   "N01",   "N02",   "N03",   "N04",   "N05",
    "N06",   "N07",   "N08",   "N10",   "N12",   "N13",   "N14",   "N15",   "N16",   "N17",   "N18",   "N19",
    "N20",   "N21",   "N22",   "N23",   "N24",   "N25",   "N26",   "C01",   "C02",   "C03",   "C04",   "C05",
    "C06",   "C07",   "C08",   "C09",   "C10",   "C11",   "C12",   "C13",   "C14",   "C15",   "C16",   "C17",
    "C18",   "P01",   "P02",   "P03",   "P04",   "P05",   "P06",   "P07",   "P08",   "P09",   "P10",   "P11",
    "P12",   "P13",   "P14",   "P15",   "P16",   "P17",   "P18",   "P19",   "P20",   "S01",   "S02",   "S03",
    "S04",   "S05",   "S06",   "S07",   "S08",   "S09",   "S10",   "S11",   "S12",   "S13",   "S15",   "S16",
    "PAN01", "PAN02", "PAN03", "PAN04", "PAN05", "PAN06", "PAN07", "PAN08", "PAN09", "PAN10", "PAN11", "PAN12",
    "PAN13", "PAN18", "PAN19", "PAN20", "PAN21", "PAN22", "PAN23", "PAN24", "PAN25", "PAN27", "PAN28", "PAN29",
    "PAN30", "PAN31", "PAN32", "PAN33", "PAN34", "PAN35", "OLY01", "OLY02", "OLY03", "OLY04", "OLY05", "OLY06",
    "OLY07", "OLY08", "OLY09", "OLY10", "OLY11", "OLY12", "OLY13", "OLY14", "OLY15", "OLY16", "OLY17", "OLY18",
    "OLY19", "OLY20", "FUJ00", "FUJ01", "FUJ02", "FUJ03", "FUJ04", "FUJ05", "FUJ06", "FUJ07", "FUJ09", "FUJ10",
    "FUJ11", "FUJ12", "FUJ13", "FUJ14", "FUJ15", "FUJ16",
};

// One INI text file parsed into lower-cased section and key maps (first match wins, as the
// platform's profile reading does). Reloaded when the file's time stamp or size changes.
struct ParsedIni {
    QString path;
    bool loaded = false;
    bool exists = false;
    bool failed = false;
    QDateTime mtime;
    qint64 size = -1;
    QHash<QString, QHash<QString, QString>> sections;
};

ParsedIni g_titleFile;
ParsedIni g_kubunFile;
bool g_codeMode = false;
QStringList* g_missSink = nullptr;
int g_scopeDepth = 0;
QSet<QString> g_reportedInScope;   // files whose failure box was shown in the current scope
QSet<QString> g_checkedInScope;    // files whose time stamp was checked in the current scope

void showReadError(const QString& path)
{
    if (g_scopeDepth > 0) {
        if (g_reportedInScope.contains(path))
            return;
        g_reportedInScope.insert(path);
    }
    reportError(QStringLiteral(" ReadError "), QStringLiteral("Error"));
}

// Makes sure f holds the current content of path; shows the failure box when the file cannot be read.
const ParsedIni& ensureLoaded(ParsedIni& f, const QString& path)
{
    if (g_scopeDepth > 0 && f.loaded && f.path == path && g_checkedInScope.contains(path)) {
        if (f.failed)
            showReadError(path);
        return f;
    }
    const QFileInfo info(path);
    const bool exists = info.exists();
    const QDateTime mtime = exists ? info.lastModified() : QDateTime();
    const qint64 size = exists ? info.size() : -1;
    if (g_scopeDepth > 0)
        g_checkedInScope.insert(path);
    if (f.loaded && f.path == path && f.exists == exists && f.mtime == mtime && f.size == size && !f.failed)
        return f;

    f = ParsedIni();
    f.path = path;
    f.loaded = true;
    f.exists = exists;
    f.mtime = mtime;
    f.size = size;
    if (!exists)
        return f;
    const IniFile ini(path);
    if (ini.status() == IniFile::Status::ReadError) {
        f.failed = true;
        showReadError(path);
        return f;
    }
    if (ini.status() != IniFile::Status::Ok)
        return f;
    for (const QString& sec : ini.readSections()) {
        const QString lsec = sec.toLower();
        if (f.sections.contains(lsec))
            continue;
        QHash<QString, QString>& map = f.sections[lsec];
        for (const auto& kv : ini.readSectionValues(sec)) {
            const QString lkey = kv.first.toLower();
            if (!map.contains(lkey))
                map.insert(lkey, kv.second);
        }
    }
    return f;
}

QString lookup(const ParsedIni& f, const QString& section, const QString& key)
{
    const auto s = f.sections.constFind(section.toLower());
    if (s == f.sections.constEnd())
        return QString();
    return s->value(key.toLower());
}

const ParsedIni& titleFile() { return ensureLoaded(g_titleFile, exifTitleFilePath()); }
const ParsedIni& kubunFile() { return ensureLoaded(g_kubunFile, exifKubunFilePath()); }

// ---- title loaders

struct SlotKey {
    QString slot;
    QString key;
};

// A loader column: "SLOT" reads the key of the same name, "SLOT=KEY" another key.
QList<SlotKey> parseColumn(const char* spec)
{
    QList<SlotKey> out;
    for (const QString& item : QString::fromLatin1(spec).split(u' ', Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(u'=');
        if (eq < 0)
            out.append({item, item});
        else
            out.append({item.left(eq), item.mid(eq + 1)});
    }
    return out;
}

#define EXIF_COMMON_HEAD "FILENM DATE TIME FL_SIZE IMG_SZ COMMENT M_MAKE M_MODEL LZ_NM LZ_STN "
#define EXIF_COMMON_TAIL " TITLE PLACE GPS_NS GPS_EW GPS_ALT GPS_TIME"

const char* const kColTitle = EXIF_COMMON_HEAD "LZ_FNO SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 WHITE_BLC C_SPC" EXIF_COMMON_TAIL;
const char* const kColNoExif = "FILENM FL_SIZE IMG_SZ COMMENT TITLE PLACE";
// RT_MD of the Nikon section is read by LoadNikonTitleRtMd.
const char* const kColNikon = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD VR SBR SYTR RT_HSI SK_MD ISO FLASH_1 FLASH_2 FLASH_3 WHITE_BLC C_SPC HEIGH_NR FPNR "
    "ACTIV_D QUALITY" EXIF_COMMON_TAIL;
const char* const kColNikonPictureControl =
    "PICTSTYLE_1=PIC_CONTROL PICTSTYLE_2=PIC_QUIC PICTSTYLE_3=PIC_CONTRAST PICTSTYLE_4=PIC_IROAI "
    "PICTSTYLE_5=PIC_SAIDO PICTSTYLE_6=PIC_RINKAKU PICTSTYLE_7=PIC_AKARUSA PICTSTYLE_8=PIC_FILTER "
    "ETC_1=PIC_CYOUSYOKU";
const char* const kColNikonPictStyle = "PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6";
// PICTSTYLE_4 and PICTSTYLE_5 of the Canon section are read by the "_0"/"_86" replacements.
const char* const kColCanon = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 FLASH_2 FLASH_3 FLASH_4 WHITE_BLC C_SPC "
    "HEIGH_NR FPNR ACTIV_D PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 QUALITY DRIVE_MD ETC_1=BODY_NO" EXIF_COMMON_TAIL;
const char* const kColPentax = EXIF_COMMON_HEAD
    "AF_MD AF_AREA_MD VR SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 FLASH_3 WHITE_BLC C_SPC HEIGH_NR FPNR ACTIV_D "
    "PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6 PICTSTYLE_7 PICTSTYLE_8 QUALITY "
    "DRIVE_MD ETC_1=BLAKET" EXIF_COMMON_TAIL;
const char* const kColSony = EXIF_COMMON_HEAD
    "LZ_FNO VR SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 FLASH_3 WHITE_BLC C_SPC HEIGH_NR FPNR ACTIV_D "
    "PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6 PICTSTYLE_7 PICTSTYLE_8 QUALITY "
    "ETC_1 ETC_2" EXIF_COMMON_TAIL;
const char* const kColPanasonic = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD VR SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 FLASH_2 FLASH_3 WHITE_BLC C_SPC FPNR "
    "ACTIV_D PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6 PICTSTYLE_7 PICTSTYLE_8 "
    "QUALITY ETC_1" EXIF_COMMON_TAIL;
const char* const kColOlympus = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD VR SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 WHITE_BLC C_SPC HEIGH_NR FPNR "
    "PICTSTYLE_1=PICTSTYLE_ART PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6 PICTSTYLE_7 "
    "PICTSTYLE_8 DRIVE_MD ETC_1" EXIF_COMMON_TAIL;
const char* const kColFujifilm = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 FLASH_2 WHITE_BLC C_SPC HEIGH_NR ACTIV_D "
    "PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 PICTSTYLE_6 PICTSTYLE_7 PICTSTYLE_8 EFFECT_1 "
    "EFFECT_2 EFFECT_3 EFFECT_4 EFFECT_5 QUALITY ETC_1 ETC_2" EXIF_COMMON_TAIL;

void loadColumn(TExifTitle& titles, const QString& section, const char* column, bool clearFirst)
{
    if (clearFirst)
        ClearExifTitleRecord(titles);
    const ParsedIni& f = titleFile();
    for (const SlotKey& sk : parseColumn(column))
        if (QString* slot = exifTitleSlotByKey(titles, sk.slot))
            *slot = lookup(f, section, sk.key);
}

} // namespace

QString kubunSectionName(Kubun section)
{
    const int i = int(section);
    return i >= 0 && i < kKubunSectionCount ? QString::fromLatin1(kKubunNames[i]) : QString();
}

QString exifDataFolder()
{
    return DataFolderPath.isEmpty() ? SpecialFolders::dataFolder() : SpecialFolders::withSlash(DataFolderPath);
}
QString exifTitleFilePath() { return exifDataFolder() + QStringLiteral("EXT01.tmp"); }
QString exifKubunFilePath() { return exifDataFolder() + QStringLiteral("EXK01.tmp"); }

QString ReadExifKubunText(const QString& section, const QString& valueText)
{
    if (valueText.isEmpty() || section.isEmpty())
        return QString();
    if (g_codeMode)
        return section + u'[' + valueText + u']';
    const QString text = lookup(kubunFile(), section, valueText);
    if (text.isEmpty() && g_missSink)
        g_missSink->append(section + u'[' + valueText + u']');
    return text;
}

QString GetKubun(Kubun section, const QString& valueText)
{
    if (valueText.isEmpty())
        return QString();
    return ReadExifKubunText(kubunSectionName(section), valueText);
}

QString ReadExifTitleText(const QString& section, const QString& key)
{
    return lookup(titleFile(), section, key);
}

QString ReadDateTimeFormat(const QString& key)
{
    return lookup(kubunFile(), QStringLiteral("DateTimeFormat"), key);
}

void LoadExifTitles(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE"), kColTitle, true); }
void LoadExifTitlesNoExif(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_NOEXIF"), kColNoExif, true); }
void LoadExifTitlesNikon(TExifTitle& t)
{
    loadColumn(t, QStringLiteral("TITLE_NIC"), kColNikon, true);
    LoadNikonTitleRtMd(t);
}
void LoadNikonPictureControlTitles(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_NIC"), kColNikonPictureControl, false); }
void LoadNikonPictStyleTitles(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_NIC"), kColNikonPictStyle, false); }
void LoadExifTitlesCanon(int pictureStyleCode, TExifTitle& t)
{
    loadColumn(t, QStringLiteral("TITLE_CAN"), kColCanon, true);
    if (pictureStyleCode == 0x86)
        LoadCanonPictStyleTitles86(t);
    else
        LoadCanonPictStyleTitles0(t);
}
void LoadExifTitlesPentax(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_PEN"), kColPentax, true); }
void LoadExifTitlesSony(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_SON"), kColSony, true); }
void LoadExifTitlesPanasonic(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_PAN"), kColPanasonic, true); }
void LoadExifTitlesOlympus(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_OLY"), kColOlympus, true); }
void LoadExifTitlesFujifilm(TExifTitle& t) { loadColumn(t, QStringLiteral("TITLE_FUJ"), kColFujifilm, true); }

void LoadTitleIntoSlot(const QString& section, const QString& key, const QString& slotKey, TExifTitle& t)
{
    if (QString* slot = exifTitleSlotByKey(t, slotKey))
        *slot = ReadExifTitleText(section, key);
}

void LoadNikonTitleRtMd(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_NIC"), QStringLiteral("RT_MD"), QStringLiteral("RT_MD"), t); }
void LoadNikonTitleRtMdS(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_NIC"), QStringLiteral("RT_MD_S"), QStringLiteral("RT_MD"), t); }
void LoadNikonTitleByKey(const QString& key, TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_NIC"), key, QStringLiteral("PICTSTYLE_1"), t); }
void LoadCanonPictStyleTitles0(TExifTitle& t)
{
    LoadTitleIntoSlot(QStringLiteral("TITLE_CAN"), QStringLiteral("PICTSTYLE_4_0"), QStringLiteral("PICTSTYLE_4"), t);
    LoadTitleIntoSlot(QStringLiteral("TITLE_CAN"), QStringLiteral("PICTSTYLE_5_0"), QStringLiteral("PICTSTYLE_5"), t);
}
void LoadCanonPictStyleTitles86(TExifTitle& t)
{
    LoadTitleIntoSlot(QStringLiteral("TITLE_CAN"), QStringLiteral("PICTSTYLE_4_86"), QStringLiteral("PICTSTYLE_4"), t);
    LoadTitleIntoSlot(QStringLiteral("TITLE_CAN"), QStringLiteral("PICTSTYLE_5_86"), QStringLiteral("PICTSTYLE_5"), t);
}
void LoadPanasonicTitleActivDiD(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_PAN"), QStringLiteral("ACTIV_D_iD"), QStringLiteral("ACTIV_D"), t); }
void LoadPanasonicTitlePictStyle5P(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_PAN"), QStringLiteral("PICTSTYLE_5_P"), QStringLiteral("PICTSTYLE_5"), t); }
void LoadOlympusTitlePictStyleArt(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_OLY"), QStringLiteral("PICTSTYLE_ART"), QStringLiteral("PICTSTYLE_1"), t); }
void LoadOlympusTitlePictStyleScn(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_OLY"), QStringLiteral("PICTSTYLE_SCN"), QStringLiteral("PICTSTYLE_1"), t); }
void LoadOlympusTitlePictStylePic(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_OLY"), QStringLiteral("PICTSTYLE_PIC"), QStringLiteral("PICTSTYLE_1"), t); }
void LoadFujifilmTitlePictStyle1Adb(TExifTitle& t) { LoadTitleIntoSlot(QStringLiteral("TITLE_FUJ"), QStringLiteral("PICTSTYLE_1_ADB"), QStringLiteral("PICTSTYLE_1"), t); }

ExifTextErrorScope::ExifTextErrorScope()
{
    if (g_scopeDepth++ == 0) {
        g_reportedInScope.clear();
        g_checkedInScope.clear();
    }
}

ExifTextErrorScope::~ExifTextErrorScope()
{
    if (--g_scopeDepth == 0) {
        g_reportedInScope.clear();
        g_checkedInScope.clear();
    }
}

void setExifKubunCodeMode(bool on) { g_codeMode = on; }
bool exifKubunCodeMode() { return g_codeMode; }
void setExifKubunMissSink(QStringList* sink) { g_missSink = sink; }

void resetExifTextCache()
{
    g_titleFile = ParsedIni();
    g_kubunFile = ParsedIni();
    g_checkedInScope.clear();
}
