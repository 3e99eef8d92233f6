/*
 * Keeps the title file and the value-text file parsed in memory and answers title and value-text
 * lookups from them. Every lookup goes through titleFile() or kubunFile(). Each of these takes the
 * working-copy path from a ScopedPath and hands it to ensureLoaded, which parses the file again
 * only when the path or stamp differs or the last read failed. While an ExifTextErrorScope is
 * open, the scope has one nonzero number. Under that number each path is built once, each file's
 * stamp is looked at once, and each failing file shows its box once. Title loaders parse a column
 * string into TitleColumn fills once per loader, then copy that section's values into the named
 * slots of a TExifTitle.
 */
#include "exif/exiftexts.h"

#include <QHash>
#include <QSet>

#include <array>
#include <vector>

#include "common/globals.h"
#include "exif/exiftypes.h"
#include "platform/filestamp.h"
#include "platform/inifile.h"
#include "platform/specialfolders.h"
#include "platform/errorreport.h"
#include "platform/textvault.h"

namespace {

// Section names in the order of the Kubun enumerators, so an enumerator's integer value is its
// index here; a new section needs its name at the same position in both lists.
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
// platform's profile reading does). Reloaded when the file changes.
struct ParsedIni {
    // The path the maps came from; a different path forces a reload even when the stamp matches.
    QString path;
    // False only in a default-made record, so the first call for a file always reads it.
    bool loaded = false;
    // Set when the read reported ReadError; the maps stay empty and the next check outside the
    // current scope reads the file again.
    bool failed = false;
    // Stamp taken by fileStampOf just before the last parse; any difference on a later check
    // causes a reparse.
    FileStamp stamp;
    // The error scope in which the stamp was last looked at (0: none).
    quint64 checkedInScope = 0;
    // Lower-case section name to lower-case key to value.
    QHash<QString, QHash<QString, QString>> sections;
};

// One cache per file; resetExifTextCache replaces both with default records.
ParsedIni g_titleFile;
ParsedIni g_kubunFile;
// Set by setExifKubunCodeMode; makes kubunText answer the section and key without reading the
// file.
bool g_codeMode = false;
// Only appended to here, never deleted; the caller's list must outlive the time it is set.
QStringList* g_missSink = nullptr;
// Nesting depth of live ExifTextErrorScope objects; only the outermost opens and closes g_scope.
int g_scopeDepth = 0;
quint64 g_scope = 0;               // the error scope open now (counts up; 0 while none is open)
// Counts outermost scopes, so each scope gets a new nonzero number and a checkedInScope left from
// an earlier scope never matches the current one.
quint64 g_scopesOpened = 0;
QSet<QString> g_reportedInScope;   // files whose failure box was shown in the current scope

// Outside any scope every call shows the box; inside one, each path shows it at most once until
// the outermost scope ends.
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
// Within an error scope (one photo read) the file's stamp is looked at once.
const ParsedIni& ensureLoaded(ParsedIni& f, const QString& path)
{
    // Fast path: a file already checked in this scope is returned without touching the disk; a
    // failed one still calls showReadError, which stays silent for a path already reported.
    if (g_scope != 0 && f.loaded && f.checkedInScope == g_scope && f.path == path) {
        if (f.failed)
            showReadError(path);
        return f;
    }
    // Outside a scope (g_scope 0) this stamp is read on every call.
    const FileStamp stamp = fileStampOf(path);
    // An unchanged file that parsed without a read error is kept and only marked as checked in
    // this scope.
    if (f.loaded && f.path == path && f.stamp == stamp && !f.failed) {
        f.checkedInScope = g_scope;
        return f;
    }

    // Starts from an empty record so no section of an earlier parse survives a reload.
    f = ParsedIni();
    f.path = path;
    f.loaded = true;
    f.stamp = stamp;
    f.checkedInScope = g_scope;
    // A working copy removed while the program runs reads as the file it was made from.
    const IniFile ini = textvault::readWorkingCopy(path);
    if (ini.status() == IniFile::Status::ReadError) {
        f.failed = true;
        showReadError(path);
        return f;
    }
    // A status other than Ok and ReadError leaves the maps empty with no message, so every lookup
    // answers the empty text.
    if (ini.status() != IniFile::Status::Ok)
        return f;
    for (const QString& sec : ini.readSections()) {
        const QString lsec = sec.toLower();
        // Names are folded to lower case and the first wins: with sections "Title" and "TITLE",
        // only the keys of the first one read are kept; duplicate keys in a section are skipped
        // the same way.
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

// The keys of a section, or nullptr; lowerSection is already in lower case.
const QHash<QString, QString>* sectionOf(const ParsedIni& f, const QString& lowerSection)
{
    const auto s = f.sections.constFind(lowerSection);
    return s == f.sections.constEnd() ? nullptr : &*s;
}

// Folds both names to lower case, so lookups ignore case; a missing section or key gives an empty
// QString.
QString lookup(const ParsedIni& f, const QString& section, const QString& key)
{
    const QHash<QString, QString>* s = sectionOf(f, section.toLower());
    return s ? s->value(key.toLower()) : QString();
}

// The path of a working copy. Within an error scope it is made once: the data folder does not
// change while one photo is read.
struct ScopedPath {
    // Number of the scope the path was built in; 0 matches no open scope.
    quint64 scope = 0;
    QString path;
    const QString& get(QString (*make)())
    {
        // Outside a scope the path is rebuilt on every call, so a new DataFolderPath takes effect
        // at once; inside one, only the first call of the scope builds it.
        if (g_scope == 0 || scope != g_scope) {
            path = make();
            scope = g_scope;
        }
        return path;
    }
};
ScopedPath g_titlePath;
ScopedPath g_kubunPath;

// The reference is to the global cache, whose contents are replaced on the next reload.
const ParsedIni& titleFile() { return ensureLoaded(g_titleFile, g_titlePath.get(exifTitleFilePath)); }
const ParsedIni& kubunFile() { return ensureLoaded(g_kubunFile, g_kubunPath.get(exifKubunFilePath)); }

// ---- title loaders

// A loader column: "SLOT" reads the key of the same name, "SLOT=KEY" another key. Parsed once into
// the slots it fills and the lower-cased keys they are read from.
struct TitleColumn {
    // One slot to fill: the TExifTitle member and the lower-case key read for it.
    struct Fill {
        QString TExifTitle::*member;
        QString key;
    };
    // Splits on spaces; the slot name left of '=' is matched case-sensitively and unknown ones are
    // dropped. Example: "ETC_1=BODY_NO" fills ETC_1 from key "body_no", and "ISO" fills ISO from
    // "iso".
    explicit TitleColumn(const char* items)
    {
        for (const QString& item : QString::fromLatin1(items).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(u'=');
            const QString key = eq < 0 ? item : item.mid(eq + 1);
            if (const ExifTitleSlotDef* def = exifTitleSlotDefByKey(eq < 0 ? item : item.left(eq)))
                fills.push_back({def->member, key.toLower()});
        }
    }
    std::vector<Fill> fills;
};

// Joined to the other literals at compile time; the head ends and the tail begins with a space so
// the items stay apart.
#define EXIF_COMMON_HEAD "FILENM DATE TIME FL_SIZE IMG_SZ COMMENT M_MAKE M_MODEL LZ_NM LZ_STN "
#define EXIF_COMMON_TAIL " TITLE PLACE GPS_NS GPS_EW GPS_ALT GPS_TIME"

const char* const kColTitle = EXIF_COMMON_HEAD "LZ_FNO SBR SYTR RT_MD RT_HSI SK_MD ISO FLASH_1 WHITE_BLC C_SPC" EXIF_COMMON_TAIL;
// Only six slots, for photos without Exif data.
const char* const kColNoExif = "FILENM FL_SIZE IMG_SZ COMMENT TITLE PLACE";
// RT_MD of the Nikon section is read by LoadNikonTitleRtMd.
const char* const kColNikon = EXIF_COMMON_HEAD
    "LZ_FNO AF_MD AF_AREA_MD VR SBR SYTR RT_HSI SK_MD ISO FLASH_1 FLASH_2 FLASH_3 WHITE_BLC C_SPC HEIGH_NR FPNR "
    "ACTIV_D QUALITY" EXIF_COMMON_TAIL;
// Overlay for the Nikon section: these slots are filled from keys of other names over an already
// loaded Nikon column.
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

// lowerSection: the section of the title file, in lower case.
void loadColumn(TExifTitle& titles, const QString& lowerSection, const TitleColumn& column, bool clearFirst)
{
    // Without clearFirst, slots the column does not name keep their values, which lets a loader
    // overlay an earlier full load.
    if (clearFirst)
        ClearExifTitleRecord(titles);
    // A missing section sets every named slot to empty rather than leaving its old value.
    const QHash<QString, QString>* section = sectionOf(titleFile(), lowerSection);
    for (const TitleColumn::Fill& fill : column.fills)
        titles.*(fill.member) = section ? section->value(fill.key) : QString();
}

// The static locals parse the column and fold the section name on the first call of each loader
// that uses the macro; later calls reuse them.
#define EXIF_LOAD_COLUMN(titles, section, items, clearFirst)                                                  \
    do {                                                                                                    \
        static const TitleColumn column(items);                                                             \
        static const QString lowerSection = QStringLiteral(section).toLower();                              \
        loadColumn(titles, lowerSection, column, clearFirst);                                               \
    } while (false)

} // namespace

// Values outside the table give the empty text.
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

namespace {

// lowerSection: the section name in lower case (the name itself goes into the developer texts).
QString kubunText(const QString& section, const QString& lowerSection, const QString& valueText)
{
    // Returns before any file access, so neither the file nor the miss sink is touched. Example:
    // section "X01" with value "3" gives "X01[3]".
    if (g_codeMode)
        return section + u'[' + valueText + u']';
    const QHash<QString, QString>* s = sectionOf(kubunFile(), lowerSection);
    const QString text = s ? s->value(valueText.toLower()) : QString();
    // Any empty result goes to the sink, whether the file, section or key is missing or the stored
    // text is empty.
    if (text.isEmpty() && g_missSink)
        g_missSink->append(section + u'[' + valueText + u']');
    return text;
}

} // namespace

QString ReadExifKubunText(const QString& section, const QString& valueText)
{
    // An empty section name returns before reaching the file.
    if (valueText.isEmpty() || section.isEmpty())
        return QString();
    return kubunText(section, section.toLower(), valueText);
}

QString GetKubun(Kubun section, const QString& valueText)
{
    if (valueText.isEmpty())
        return QString();
    const int i = int(section);
    // Guards against values cast into the enum outside the table.
    if (i < 0 || i >= kKubunSectionCount)
        return QString();
    // The section names and their lower-case forms, made once.
    struct Names {
        std::array<QString, kKubunSectionCount> name, lower;
        Names()
        {
            for (int k = 0; k < kKubunSectionCount; ++k) {
                name[size_t(k)] = QString::fromLatin1(kKubunNames[size_t(k)]);
                lower[size_t(k)] = name[size_t(k)].toLower();
            }
        }
    };
    static const Names names;
    return kubunText(names.name[size_t(i)], names.lower[size_t(i)], valueText);
}

QString ReadExifTitleText(const QString& section, const QString& key)
{
    return lookup(titleFile(), section, key);
}

// Read from the value-text file, not the title file.
QString ReadDateTimeFormat(const QString& key)
{
    return lookup(kubunFile(), QStringLiteral("DateTimeFormat"), key);
}

void LoadExifTitles(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE", kColTitle, true); }
void LoadExifTitlesNoExif(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_NOEXIF", kColNoExif, true); }
void LoadExifTitlesNikon(TExifTitle& t)
{
    EXIF_LOAD_COLUMN(t, "TITLE_NIC", kColNikon, true);
    // Runs after the column load, whose Nikon column leaves RT_MD out.
    LoadNikonTitleRtMd(t);
}
// Only the nine named slots are replaced; the rest keep what the full Nikon load put there.
void LoadNikonPictureControlTitles(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_NIC", kColNikonPictureControl, false); }
void LoadNikonPictStyleTitles(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_NIC", kColNikonPictStyle, false); }
void LoadExifTitlesCanon(int pictureStyleCode, TExifTitle& t)
{
    EXIF_LOAD_COLUMN(t, "TITLE_CAN", kColCanon, true);
    // Runs after the full load, so PICTSTYLE_4 and PICTSTYLE_5 end up with the "_86" or "_0" key
    // variant that matches the code.
    if (pictureStyleCode == 0x86)
        LoadCanonPictStyleTitles86(t);
    else
        LoadCanonPictStyleTitles0(t);
}
void LoadExifTitlesPentax(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_PEN", kColPentax, true); }
void LoadExifTitlesSony(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_SON", kColSony, true); }
void LoadExifTitlesPanasonic(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_PAN", kColPanasonic, true); }
void LoadExifTitlesOlympus(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_OLY", kColOlympus, true); }
void LoadExifTitlesFujifilm(TExifTitle& t) { EXIF_LOAD_COLUMN(t, "TITLE_FUJ", kColFujifilm, true); }

// An unknown slotKey leaves the titles untouched; an existing slot receives the text, or empty
// when the section or key is missing.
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
    // Only the outermost of nested scopes clears the reported set and takes a new number; inner
    // ones share it.
    if (g_scopeDepth++ == 0) {
        g_reportedInScope.clear();
        g_scope = ++g_scopesOpened;
    }
}

ExifTextErrorScope::~ExifTextErrorScope()
{
    // Closing the last scope sets g_scope back to 0, so later loads look at the stamp on each call
    // again.
    if (--g_scopeDepth == 0) {
        g_reportedInScope.clear();
        g_scope = 0;
    }
}

void setExifKubunCodeMode(bool on) { g_codeMode = on; }
bool exifKubunCodeMode() { return g_codeMode; }
void setExifKubunMissSink(QStringList* sink) { g_missSink = sink; }

// Also drops the scoped paths, so the next lookup rebuilds both paths and rereads both files
// whatever their stamps.
void resetExifTextCache()
{
    g_titleFile = ParsedIni();
    g_kubunFile = ParsedIni();
    g_titlePath = ScopedPath();
    g_kubunPath = ScopedPath();
}
