#pragma once
// The Exif records: one photo's items as display texts (TExif), the display titles of one maker list
// (TExifTitle), the item-key tables of the Exif panel and the maker-group vocabulary.
#include <QString>

#include <array>
#include <cstdint>

// One photo's Exif items as display texts. "---" marks an item that the photo did not provide.
struct TExif {
    QString MakerKey;          // "NIKON", "CANON", ... or the Make text itself
    QString MakerGroup;        // one of the maker groups below; empty when no Exif data was read
    QString NikonPictureKind;  // "PICTURECONTROL" or "SIAGARI"
    QString FILENM;
    QString C_SPC;
    QString M_MAKE;
    QString M_MODEL;
    QString COMMENT;
    QString DATETIME;          // raw "yyyy:MM:dd HH:mm:ss"
    QString DATE;
    QString TIME;
    QString LZ_NM;
    QString LZ_STN;
    QString LZ_FNO;
    QString SYTR;
    QString SBR;
    QString RT_HSI;
    QString RT_MD;
    QString SK_MD;
    QString WHITE_BLC;
    QString ISO;
    QString IMG_SZ;
    QString FL_SIZE;
    QString GPS_NS;
    QString GPS_EW;
    int16_t GpsAltitudeRef = 99;  // 0 above sea level, 1 below, 99 none
    QString GPS_ALT;
    QString GPS_TIME;
    QString GPS_DIRREF;
    QString GPS_DIREC;
    QString AF_MD;
    QString AF_AREA_MD;
    QString VR;
    QString HEIGH_NR;
    QString FPNR;
    QString FLASH_1;
    QString FLASH_2;
    QString FLASH_3;
    QString FLASH_4;
    QString QUALITY;
    QString ACTIV_D;
    QString PICTSTYLE_1;
    QString PICTSTYLE_2;
    QString PICTSTYLE_3;
    QString PICTSTYLE_4;
    QString PICTSTYLE_5;
    QString PICTSTYLE_6;
    QString PICTSTYLE_7;
    QString PICTSTYLE_8;
    QString EFFECT_1;
    QString EFFECT_2;
    QString EFFECT_3;
    QString EFFECT_4;
    QString EFFECT_5;
    QString DRIVE_MD;
    QString ETC_1;
    QString ETC_2;
    QString TITLE;
    QString PLACE;

    bool operator==(const TExif&) const = default;
};

// The display titles of the items of one maker list; slots are addressed by item key.
struct TExifTitle {
    QString FILENM, DATE, TIME, FL_SIZE, IMG_SZ, COMMENT, M_MAKE, M_MODEL, LZ_NM, LZ_STN, LZ_FNO, AF_MD,
        AF_AREA_MD, VR, SBR, SYTR, RT_MD, RT_HSI, SK_MD, ISO, FLASH_1, FLASH_2, FLASH_3, FLASH_4, WHITE_BLC,
        C_SPC, HEIGH_NR, FPNR, ACTIV_D, PICTSTYLE_1, PICTSTYLE_2, PICTSTYLE_3, PICTSTYLE_4, PICTSTYLE_5,
        PICTSTYLE_6, PICTSTYLE_7, PICTSTYLE_8, EFFECT_1, EFFECT_2, EFFECT_3, EFFECT_4, EFFECT_5, QUALITY,
        DRIVE_MD, ETC_1, ETC_2, TITLE, PLACE, GPS_NS, GPS_EW, GPS_ALT, GPS_TIME;

    bool operator==(const TExifTitle&) const = default;
};

// The text fields of TExif in record order, named by their item key (the three leading fields by
// their member names "MakerKey", "MakerGroup", "NikonPictureKind"). GpsAltitudeRef is not listed.
struct ExifFieldDef {
    const char* key;
    QString TExif::*member;
};
constexpr int kExifTextFieldCount = 58;
extern const std::array<ExifFieldDef, kExifTextFieldCount> kExifFields;

// The 52 title slots of TExifTitle in record order.
struct ExifTitleSlotDef {
    const char* key;
    QString TExifTitle::*member;
};
constexpr int kExifTitleSlotCount = 52;
extern const std::array<ExifTitleSlotDef, kExifTitleSlotCount> kExifTitleSlots;

// The field of an item key (exact, case-sensitive), or nullptr. "BODY_NO" and "BLAKET" map to ETC_1.
QString* exifFieldByKey(TExif& rec, const QString& key);
const QString* exifFieldByKey(const TExif& rec, const QString& key);
// The title slot of an item key, or nullptr.
QString* exifTitleSlotByKey(TExifTitle& titles, const QString& key);
const ExifTitleSlotDef* exifTitleSlotDefByKey(const QString& key);

// Maker groups.
namespace ExifGroup {
inline const QString Nikon = QStringLiteral("NIKON");
inline const QString Canon = QStringLiteral("CANON");
inline const QString Pentax = QStringLiteral("PENTAX");
inline const QString Sony = QStringLiteral("SONY");
inline const QString Panasonic = QStringLiteral("PANASONIC");
inline const QString Olympus = QStringLiteral("OLYMPUS");
inline const QString Fujifilm = QStringLiteral("FUJIFILM");
inline const QString Others = QStringLiteral("OTHERS");
inline const QString NonExif = QStringLiteral("NON_EXIF");
} // namespace ExifGroup

// The nine maker groups in the order of ExifGroupOfMaker.
extern const std::array<QString, 9> kExifMakerGroups;
// Index of a maker group in kExifMakerGroups, -1 when it is none of them.
int exifMakerGroupIndex(const QString& group);

// Globals shared by the reader, the Exif panel and the layout code (GUI thread only).
extern TExif ExifData;
extern TExifTitle ExifTitles;
extern QString NikonColorMode;          // colour mode of the Nikon note of the last read
extern QString ImageAspectText;         // aspect-ratio text of the last Panasonic read
constexpr int kExifRowsPerSet = 46;
constexpr int kExifItemKeyCount = 3 * kExifRowsPerSet;
extern std::array<QString, kExifItemKeyCount> ExifItemKeys;  // set s, row r at s * 46 + r
extern std::array<int, 9> ExifGroupOfMaker;                 // display set per maker group
extern const QString ReadErrorText;                           // "ReadError"

// Record operations.
void InitExifRecord(TExif& rec);
void ClearExifRecord(TExif& rec);
void ClearExifTitleRecord(TExifTitle& titles = ExifTitles);
bool ExifHasPictStyle(const TExif& rec);
// True when any of the six GPS text fields is not empty.
bool ExifHasGps(const TExif& rec);
