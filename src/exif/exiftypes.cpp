/*
 * Defines the global Exif records and the tables that pair each item key with a member of TExif or
 * TExifTitle. Init, clear and key lookups loop over these tables instead of naming members, so a
 * new field needs only its table entry. fieldIndex and slotIndex build hash maps from the tables
 * on first use. Key lookups are case-sensitive and also accept BODY_NO and BLAKET as other names
 * of ETC_1.
 */
#include "exif/exiftypes.h"

#include <QHash>

// The first three entries are internal and are not item keys: fieldIndex starts at index 3. The
// order of the rest does not affect lookups.
const std::array<ExifFieldDef, kExifTextFieldCount> kExifFields = {{
    {"MakerKey", &TExif::MakerKey},
    {"MakerGroup", &TExif::MakerGroup},
    {"NikonPictureKind", &TExif::NikonPictureKind},
    {"FILENM", &TExif::FILENM},
    {"C_SPC", &TExif::C_SPC},
    {"M_MAKE", &TExif::M_MAKE},
    {"M_MODEL", &TExif::M_MODEL},
    {"COMMENT", &TExif::COMMENT},
    {"DATETIME", &TExif::DATETIME},
    {"DATE", &TExif::DATE},
    {"TIME", &TExif::TIME},
    {"LZ_NM", &TExif::LZ_NM},
    {"LZ_STN", &TExif::LZ_STN},
    {"LZ_FNO", &TExif::LZ_FNO},
    {"SYTR", &TExif::SYTR},
    {"SBR", &TExif::SBR},
    {"RT_HSI", &TExif::RT_HSI},
    {"RT_MD", &TExif::RT_MD},
    {"SK_MD", &TExif::SK_MD},
    {"WHITE_BLC", &TExif::WHITE_BLC},
    {"ISO", &TExif::ISO},
    {"IMG_SZ", &TExif::IMG_SZ},
    {"FL_SIZE", &TExif::FL_SIZE},
    {"GPS_NS", &TExif::GPS_NS},
    {"GPS_EW", &TExif::GPS_EW},
    {"GPS_ALT", &TExif::GPS_ALT},
    {"GPS_TIME", &TExif::GPS_TIME},
    {"GPS_DIRREF", &TExif::GPS_DIRREF},
    {"GPS_DIREC", &TExif::GPS_DIREC},
    {"AF_MD", &TExif::AF_MD},
    {"AF_AREA_MD", &TExif::AF_AREA_MD},
    {"VR", &TExif::VR},
    {"HEIGH_NR", &TExif::HEIGH_NR},
    {"FPNR", &TExif::FPNR},
    {"FLASH_1", &TExif::FLASH_1},
    {"FLASH_2", &TExif::FLASH_2},
    {"FLASH_3", &TExif::FLASH_3},
    {"FLASH_4", &TExif::FLASH_4},
    {"QUALITY", &TExif::QUALITY},
    {"ACTIV_D", &TExif::ACTIV_D},
    {"PICTSTYLE_1", &TExif::PICTSTYLE_1},
    {"PICTSTYLE_2", &TExif::PICTSTYLE_2},
    {"PICTSTYLE_3", &TExif::PICTSTYLE_3},
    {"PICTSTYLE_4", &TExif::PICTSTYLE_4},
    {"PICTSTYLE_5", &TExif::PICTSTYLE_5},
    {"PICTSTYLE_6", &TExif::PICTSTYLE_6},
    {"PICTSTYLE_7", &TExif::PICTSTYLE_7},
    {"PICTSTYLE_8", &TExif::PICTSTYLE_8},
    {"EFFECT_1", &TExif::EFFECT_1},
    {"EFFECT_2", &TExif::EFFECT_2},
    {"EFFECT_3", &TExif::EFFECT_3},
    {"EFFECT_4", &TExif::EFFECT_4},
    {"EFFECT_5", &TExif::EFFECT_5},
    {"DRIVE_MD", &TExif::DRIVE_MD},
    {"ETC_1", &TExif::ETC_1},
    {"ETC_2", &TExif::ETC_2},
    {"TITLE", &TExif::TITLE},
    {"PLACE", &TExif::PLACE},
}};

// Every entry is an item key, and the order is the one ClearExifTitleRecord walks.
const std::array<ExifTitleSlotDef, kExifTitleSlotCount> kExifTitleSlots = {{
    {"FILENM", &TExifTitle::FILENM},
    {"DATE", &TExifTitle::DATE},
    {"TIME", &TExifTitle::TIME},
    {"FL_SIZE", &TExifTitle::FL_SIZE},
    {"IMG_SZ", &TExifTitle::IMG_SZ},
    {"COMMENT", &TExifTitle::COMMENT},
    {"M_MAKE", &TExifTitle::M_MAKE},
    {"M_MODEL", &TExifTitle::M_MODEL},
    {"LZ_NM", &TExifTitle::LZ_NM},
    {"LZ_STN", &TExifTitle::LZ_STN},
    {"LZ_FNO", &TExifTitle::LZ_FNO},
    {"AF_MD", &TExifTitle::AF_MD},
    {"AF_AREA_MD", &TExifTitle::AF_AREA_MD},
    {"VR", &TExifTitle::VR},
    {"SBR", &TExifTitle::SBR},
    {"SYTR", &TExifTitle::SYTR},
    {"RT_MD", &TExifTitle::RT_MD},
    {"RT_HSI", &TExifTitle::RT_HSI},
    {"SK_MD", &TExifTitle::SK_MD},
    {"ISO", &TExifTitle::ISO},
    {"FLASH_1", &TExifTitle::FLASH_1},
    {"FLASH_2", &TExifTitle::FLASH_2},
    {"FLASH_3", &TExifTitle::FLASH_3},
    {"FLASH_4", &TExifTitle::FLASH_4},
    {"WHITE_BLC", &TExifTitle::WHITE_BLC},
    {"C_SPC", &TExifTitle::C_SPC},
    {"HEIGH_NR", &TExifTitle::HEIGH_NR},
    {"FPNR", &TExifTitle::FPNR},
    {"ACTIV_D", &TExifTitle::ACTIV_D},
    {"PICTSTYLE_1", &TExifTitle::PICTSTYLE_1},
    {"PICTSTYLE_2", &TExifTitle::PICTSTYLE_2},
    {"PICTSTYLE_3", &TExifTitle::PICTSTYLE_3},
    {"PICTSTYLE_4", &TExifTitle::PICTSTYLE_4},
    {"PICTSTYLE_5", &TExifTitle::PICTSTYLE_5},
    {"PICTSTYLE_6", &TExifTitle::PICTSTYLE_6},
    {"PICTSTYLE_7", &TExifTitle::PICTSTYLE_7},
    {"PICTSTYLE_8", &TExifTitle::PICTSTYLE_8},
    {"EFFECT_1", &TExifTitle::EFFECT_1},
    {"EFFECT_2", &TExifTitle::EFFECT_2},
    {"EFFECT_3", &TExifTitle::EFFECT_3},
    {"EFFECT_4", &TExifTitle::EFFECT_4},
    {"EFFECT_5", &TExifTitle::EFFECT_5},
    {"QUALITY", &TExifTitle::QUALITY},
    {"DRIVE_MD", &TExifTitle::DRIVE_MD},
    {"ETC_1", &TExifTitle::ETC_1},
    {"ETC_2", &TExifTitle::ETC_2},
    {"TITLE", &TExifTitle::TITLE},
    {"PLACE", &TExifTitle::PLACE},
    {"GPS_NS", &TExifTitle::GPS_NS},
    {"GPS_EW", &TExifTitle::GPS_EW},
    {"GPS_ALT", &TExifTitle::GPS_ALT},
    {"GPS_TIME", &TExifTitle::GPS_TIME},
}};

// A group's position here is the index exifMakerGroupIndex returns, from 0 for Others to 8 for
// Fujifilm.
const std::array<QString, 9> kExifMakerGroups = {ExifGroup::Others, ExifGroup::NonExif, ExifGroup::Nikon,
                                                   ExifGroup::Canon,  ExifGroup::Pentax,  ExifGroup::Sony,
                                                   ExifGroup::Panasonic, ExifGroup::Olympus, ExifGroup::Fujifilm};

TExif ExifData;
TExifTitle ExifTitles;
QString NikonColorMode;
QString ImageAspectText;
std::array<QString, kExifItemKeyCount> ExifItemKeys;
std::array<int, 9> ExifGroupOfMaker{};
const QString ReadErrorText = QStringLiteral("ReadError");

namespace {
// Item key -> index in kExifFields; the leading three fields are not item keys.
const QHash<QString, int>& fieldIndex()
{
    // The lambda runs once, on the first call; later calls return the same map.
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        // Index 3 skips MakerKey, MakerGroup and NikonPictureKind, so those cannot be reached by
        // key.
        for (int i = 3; i < kExifTextFieldCount; ++i)
            h.insert(QString::fromLatin1(kExifFields[i].key), i);
        // Inserted after the loop, so ETC_1 is already present and both aliases get its index.
        h.insert(QStringLiteral("BODY_NO"), h.value(QStringLiteral("ETC_1")));
        h.insert(QStringLiteral("BLAKET"), h.value(QStringLiteral("ETC_1")));
        return h;
    }();
    return idx;
}

const QHash<QString, int>& slotIndex()
{
    // Unlike fieldIndex, every slot is indexed from 0.
    static const QHash<QString, int> idx = [] {
        QHash<QString, int> h;
        for (int i = 0; i < kExifTitleSlotCount; ++i)
            h.insert(QString::fromLatin1(kExifTitleSlots[i].key), i);
        h.insert(QStringLiteral("BODY_NO"), h.value(QStringLiteral("ETC_1")));
        h.insert(QStringLiteral("BLAKET"), h.value(QStringLiteral("ETC_1")));
        return h;
    }();
    return idx;
}
} // namespace

// Nullptr for an unknown or differently cased key; "BODY_NO" and "BLAKET" both give &rec.ETC_1.
QString* exifFieldByKey(TExif& rec, const QString& key)
{
    const auto it = fieldIndex().constFind(key);
    return it == fieldIndex().constEnd() ? nullptr : &(rec.*(kExifFields[*it].member));
}

const QString* exifFieldByKey(const TExif& rec, const QString& key)
{
    const auto it = fieldIndex().constFind(key);
    return it == fieldIndex().constEnd() ? nullptr : &(rec.*(kExifFields[*it].member));
}

// Points into the static table, so the pointer stays valid for the life of the program.
const ExifTitleSlotDef* exifTitleSlotDefByKey(const QString& key)
{
    const auto it = slotIndex().constFind(key);
    return it == slotIndex().constEnd() ? nullptr : &kExifTitleSlots[*it];
}

QString* exifTitleSlotByKey(TExifTitle& titles, const QString& key)
{
    const ExifTitleSlotDef* def = exifTitleSlotDefByKey(key);
    return def ? &(titles.*(def->member)) : nullptr;
}

// Linear search with exact comparison; -1 when the group text matches none of the nine.
int exifMakerGroupIndex(const QString& group)
{
    for (int i = 0; i < int(kExifMakerGroups.size()); ++i)
        if (kExifMakerGroups[i] == group)
            return i;
    return -1;
}

// Every field first gets "---". The internal keys, file name, comment, date-time, sizes, title and
// place are then emptied, so they show nothing instead of dashes.
void InitExifRecord(TExif& rec)
{
    static const QString dashes = QStringLiteral("---");
    for (int i = 0; i < kExifTextFieldCount; ++i)
        rec.*(kExifFields[i].member) = dashes;

    rec.MakerKey.clear();
    rec.MakerGroup.clear();
    rec.NikonPictureKind.clear();
    rec.FILENM.clear();
    rec.COMMENT.clear();
    rec.DATETIME.clear();
    rec.IMG_SZ.clear();
    rec.FL_SIZE.clear();
    rec.TITLE.clear();
    rec.PLACE.clear();
    // Same GpsAltitudeRef value as ClearExifRecord sets.
    rec.GpsAltitudeRef = 99;
}

// Empties every field, internal keys included.
void ClearExifRecord(TExif& rec)
{
    for (const auto& f : kExifFields)
        (rec.*(f.member)).clear();
    rec.GpsAltitudeRef = 99;
}

void ClearExifTitleRecord(TExifTitle& titles)
{
    for (const auto& s : kExifTitleSlots)
        (titles.*(s.member)).clear();
}

// Looks only at PICTSTYLE_1 to PICTSTYLE_6; text in PICTSTYLE_7 or PICTSTYLE_8 alone gives false.
bool ExifHasPictStyle(const TExif& rec)
{
    for (const QString* s : {&rec.PICTSTYLE_1, &rec.PICTSTYLE_2, &rec.PICTSTYLE_3, &rec.PICTSTYLE_4,
                             &rec.PICTSTYLE_5, &rec.PICTSTYLE_6})
        if (!s->isEmpty())
            return true;
    return false;
}

// Any nonempty text counts, so the "---" that InitExifRecord writes into these fields makes this
// true, while after ClearExifRecord it is false.
bool ExifHasGps(const TExif& rec)
{
    for (const QString* s : {&rec.GPS_NS, &rec.GPS_EW, &rec.GPS_ALT, &rec.GPS_TIME, &rec.GPS_DIRREF, &rec.GPS_DIREC})
        if (!s->isEmpty())
            return true;
    return false;
}
