#pragma once
// The Exif title file (EXT01) and the Exif value-text file (EXK01): title loaders, single-title
// replacements and value-text lookups.
//
// Both files are read from their plain working copies in the data folder ("EXT01.tmp", "EXK01.tmp").
// Each file is parsed once and kept until its modification time or size changes, so lookups do not
// touch the disk. A missing file, section or key reads as the empty text without a message; a file
// that exists but cannot be read shows the " ReadError " box captioned "Error" once per load
// attempt, and only once for the whole of an ExifTextErrorScope (one photo read).
#include <QString>
#include <QStringList>

#include <cstdint>

#include "exif/exiftypes.h"

// The 150 value-text sections.
enum class Kubun : uint8_t {
    X01, X02, X03, X04, X05, X06, X07, N01, N02, N03,
    N04, N05, N06, N07, N08, N10, N12, N13, N14, N15,
    N16, N17, N18, N19, N20, N21, N22, N23, N24, N25,
    N26, C01, C02, C03, C04, C05, C06, C07, C08, C09,
    C10, C11, C12, C13, C14, C15, C16, C17, C18, P01,
    P02, P03, P04, P05, P06, P07, P08, P09, P10, P11,
    P12, P13, P14, P15, P16, P17, P18, P19, P20, S01,
    S02, S03, S04, S05, S06, S07, S08, S09, S10, S11,
    S12, S13, S15, S16, PAN01, PAN02, PAN03, PAN04, PAN05, PAN06,
    PAN07, PAN08, PAN09, PAN10, PAN11, PAN12, PAN13, PAN18, PAN19, PAN20,
    PAN21, PAN22, PAN23, PAN24, PAN25, PAN27, PAN28, PAN29, PAN30, PAN31,
    PAN32, PAN33, PAN34, PAN35, OLY01, OLY02, OLY03, OLY04, OLY05, OLY06,
    OLY07, OLY08, OLY09, OLY10, OLY11, OLY12, OLY13, OLY14, OLY15, OLY16,
    OLY17, OLY18, OLY19, OLY20, FUJ00, FUJ01, FUJ02, FUJ03, FUJ04, FUJ05,
    FUJ06, FUJ07, FUJ09, FUJ10, FUJ11, FUJ12, FUJ13, FUJ14, FUJ15, FUJ16,
};
constexpr int kKubunSectionCount = 150;
// The section name of a value-text section ("X01", "PAN35", ...).
QString kubunSectionName(Kubun section);

// The display text of a coded value: the value text is the key in that section of the value-text
// file. An empty value text gives the empty text without touching the file.
QString GetKubun(Kubun section, const QString& valueText);
// The same by section name (any section of the file).
QString ReadExifKubunText(const QString& section, const QString& valueText);
// One title of the title file; empty when missing.
QString ReadExifTitleText(const QString& section, const QString& key);
// One pattern of section "DateTimeFormat" of the value-text file ("Date_00".."Time_05").
QString ReadDateTimeFormat(const QString& key);

// The data folder (DataFolderPath, or the default data folder before it is set); ends with '/'.
QString exifDataFolder();
// Full paths of the two working copies.
QString exifTitleFilePath();
QString exifKubunFilePath();

// Full title loaders (each empties all 52 slots of the titles first, but the Nikon Picture Control
// and picture-style loaders, which only replace their slots). They fill ExifTitles unless given the
// record to fill (the reader fills the record of the photo it reads).
void LoadExifTitles(TExifTitle& titles = ExifTitles);
void LoadExifTitlesNoExif(TExifTitle& titles = ExifTitles);
void LoadExifTitlesNikon(TExifTitle& titles = ExifTitles);
void LoadNikonPictureControlTitles(TExifTitle& titles = ExifTitles);
void LoadNikonPictStyleTitles(TExifTitle& titles = ExifTitles);
// pictureStyleCode 0x86 takes the "_86" titles of PICTSTYLE_4/5, any other value the "_0" ones.
void LoadExifTitlesCanon(int pictureStyleCode = 0, TExifTitle& titles = ExifTitles);
void LoadExifTitlesPentax(TExifTitle& titles = ExifTitles);
void LoadExifTitlesSony(TExifTitle& titles = ExifTitles);
void LoadExifTitlesPanasonic(TExifTitle& titles = ExifTitles);
void LoadExifTitlesOlympus(TExifTitle& titles = ExifTitles);
void LoadExifTitlesFujifilm(TExifTitle& titles = ExifTitles);

// Single-title replacements.
void LoadNikonTitleRtMd(TExifTitle& titles = ExifTitles);
void LoadNikonTitleRtMdS(TExifTitle& titles = ExifTitles);
// "PIC_CONTROL" or "PIC_CONTROL2" into PICTSTYLE_1
void LoadNikonTitleByKey(const QString& key, TExifTitle& titles = ExifTitles);
void LoadCanonPictStyleTitles0(TExifTitle& titles = ExifTitles);
void LoadCanonPictStyleTitles86(TExifTitle& titles = ExifTitles);
void LoadPanasonicTitleActivDiD(TExifTitle& titles = ExifTitles);
void LoadPanasonicTitlePictStyle5P(TExifTitle& titles = ExifTitles);
void LoadOlympusTitlePictStyleArt(TExifTitle& titles = ExifTitles);
void LoadOlympusTitlePictStyleScn(TExifTitle& titles = ExifTitles);
void LoadOlympusTitlePictStylePic(TExifTitle& titles = ExifTitles);
void LoadFujifilmTitlePictStyle1Adb(TExifTitle& titles = ExifTitles);
// One title of a section into one slot of the titles (the Sony decoder's PICTSTYLE_1 variants).
void LoadTitleIntoSlot(const QString& section, const QString& key, const QString& slotKey, TExifTitle& titles = ExifTitles);

// While an instance lives, a file that fails to read shows its box only once.
class ExifTextErrorScope {
public:
    ExifTextErrorScope();
    ~ExifTextErrorScope();
    ExifTextErrorScope(const ExifTextErrorScope&) = delete;
    ExifTextErrorScope& operator=(const ExifTextErrorScope&) = delete;
};

// Developer tools: when on, every value-text lookup answers "SECTION[key]" instead of the text.
void setExifKubunCodeMode(bool on);
bool exifKubunCodeMode();
// Developer tools: while set, every value-text lookup that finds no text appends "SECTION[key]".
void setExifKubunMissSink(QStringList* sink);
// Forgets the parsed files (tests that rewrite a file within the same second).
void resetExifTextCache();
