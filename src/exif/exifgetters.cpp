#include "exif/exifgetters.h"

#include <QHash>

#include "common/settings.h"
#include "exif/exifdatetime.h"

namespace {

// Which list answers which key: per list (standard, no Exif, Nikon, Canon, Pentax, Sony, Panasonic,
// Olympus, Fujifilm) "B" title and value, "V" value only, "T" title only, "-" neither.
struct KeyRow {
    const char* key;
    const char* lists;
};
const KeyRow kKeyRows[] = {
    {"FILENM", "BBBBBBBBB"},      {"DATETIME", "V-VVVVVVV"},    {"DATE", "B-BBBBBBB"},
    {"TIME", "B-BBBBBBB"},        {"FL_SIZE", "BBBBBBBBB"},     {"IMG_SZ", "BBBBBBBBB"},
    {"COMMENT", "BBBBBBBBB"},     {"M_MAKE", "B-BBBBBBB"},      {"M_MODEL", "B-BBBBBBB"},
    {"LZ_NM", "B-BBBBBBB"},       {"LZ_STN", "B-BBBBBBB"},      {"LZ_FNO", "B-BV-BBBB"},
    {"AF_MD", "--BBB-BBB"},       {"AF_AREA_MD", "--BBB-BBB"},  {"VR", "--B-BBBBB"},
    {"SBR", "B-BBBBBBB"},         {"SYTR", "B-BBBBBBB"},        {"RT_MD", "B-BBBBBBB"},
    {"RT_HSI", "B-BBBBBBB"},      {"SK_MD", "B-BBBBBBB"},       {"ISO", "B-BBBBBBB"},
    {"FLASH_1", "B-BBBBBBB"},     {"FLASH_2", "--BB--B-B"},     {"FLASH_3", "--BBBBB-V"},
    {"FLASH_4", "---B-----"},     {"WHITE_BLC", "B-BBBBBBB"},   {"C_SPC", "B-BBBBBBB"},
    {"HEIGH_NR", "--BBBB-BB"},    {"FPNR", "--BBBBBBB"},        {"ACTIV_D", "--BBBBB-V"},
    {"PICTSTYLE_1", "--BBBBBBB"}, {"PICTSTYLE_2", "--BBBBBBB"}, {"PICTSTYLE_3", "--BBBBBBB"},
    {"PICTSTYLE_4", "--BBBBBBB"}, {"PICTSTYLE_5", "--BBBBBBB"}, {"PICTSTYLE_6", "--B-BBBBB"},
    {"PICTSTYLE_7", "--B-BBBBB"}, {"PICTSTYLE_8", "--B-BBBBB"}, {"EFFECT_1", "--------B"},
    {"EFFECT_2", "--------B"},    {"EFFECT_3", "--------B"},    {"EFFECT_4", "--------B"},
    {"EFFECT_5", "--------B"},    {"QUALITY", "--BBBBB-B"},     {"DRIVE_MD", "---BB--BB"},
    {"ETC_1", "--B--BBBB"},       {"BODY_NO", "---B-----"},     {"BLAKET", "----B----"},
    {"ETC_2", "-----B--B"},       {"TITLE", "BBBBBBBBB"},       {"PLACE", "BBBBBBBBB"},
    {"GPS_NS", "B-BBBBBBB"},      {"GPS_EW", "B-BBBBBBB"},      {"GPS_ALT", "B-BBBBBBB"},
    {"GPS_TIME", "B-BBBBBBB"},
};

const QHash<QString, const char*>& keyTable()
{
    static const QHash<QString, const char*> table = [] {
        QHash<QString, const char*> t;
        for (const KeyRow& r : kKeyRows)
            t.insert(QString::fromLatin1(r.key), r.lists);
        return t;
    }();
    return table;
}

char codeOf(ExifList list, const QString& key)
{
    const auto it = keyTable().constFind(key);
    return it == keyTable().constEnd() ? '-' : (*it)[int(list)];
}

QString fileNameText(const QString& path)
{
    if (ReadExifFilePath())
        return path;
    const qsizetype cut = std::max({path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'), path.lastIndexOf(u':')});
    return path.mid(cut + 1);
}

} // namespace

ExifList exifListOfGroup(const QString& g)
{
    if (g == ExifGroup::Nikon) return ExifList::Nikon;
    if (g == ExifGroup::Canon) return ExifList::Canon;
    if (g == ExifGroup::Pentax) return ExifList::Pentax;
    if (g == ExifGroup::Sony) return ExifList::Sony;
    if (g == ExifGroup::Panasonic) return ExifList::Panasonic;
    if (g == ExifGroup::Olympus) return ExifList::Olympus;
    if (g == ExifGroup::Fujifilm) return ExifList::Fujifilm;
    if (g == ExifGroup::NonExif) return ExifList::NoExif;
    return ExifList::Std;
}

bool exifListHasTitle(ExifList list, const QString& key)
{
    const char c = codeOf(list, key);
    return c == 'B' || c == 'T';
}

bool exifListHasValue(ExifList list, const QString& key)
{
    const char c = codeOf(list, key);
    return c == 'B' || c == 'V';
}

QString GetExifItemTitle(ExifList list, const QString& key) { return GetExifItemTitleFrom(ExifTitles, list, key); }

QString GetExifItemTitleFrom(const TExifTitle& titles, ExifList list, const QString& key)
{
    if (!exifListHasTitle(list, key))
        return QString();
    const bool etc = key == QLatin1String("BODY_NO") || key == QLatin1String("BLAKET");
    const QString* slot = exifTitleSlotByKey(const_cast<TExifTitle&>(titles), etc ? QStringLiteral("ETC_1") : key);
    return slot ? *slot : QString();
}

QString GetExifItemValue(ExifList list, const TExif& rec, const QString& key)
{
    if (!exifListHasValue(list, key))
        return QString();
    if (key == QLatin1String("FILENM"))
        return fileNameText(rec.FILENM);
    if (key == QLatin1String("DATETIME"))
        return rec.DATETIME;
    if (key == QLatin1String("DATE") || key == QLatin1String("TIME")) {
        if (rec.DATETIME.isEmpty())
            return key == QLatin1String("DATE") ? rec.DATE : rec.TIME;
        QString date, time;
        FormatExifDateTime(rec.DATETIME, &date, &time);
        return key == QLatin1String("DATE") ? date : time;
    }
    const QString* field = exifFieldByKey(rec, key);
    return field ? *field : QString();
}

#define EXIF_GETTER_PAIR(Name, List)                                                              \
    QString GetExifItemTitle##Name(const QString& key) { return GetExifItemTitle(ExifList::List, key); } \
    QString GetExifItemValue##Name(TExif rec, const QString& key) { return GetExifItemValue(ExifList::List, rec, key); }

EXIF_GETTER_PAIR(Std, Std)
EXIF_GETTER_PAIR(NoExif, NoExif)
EXIF_GETTER_PAIR(Nikon, Nikon)
EXIF_GETTER_PAIR(Canon, Canon)
EXIF_GETTER_PAIR(Pentax, Pentax)
EXIF_GETTER_PAIR(Sony, Sony)
EXIF_GETTER_PAIR(Panasonic, Panasonic)
EXIF_GETTER_PAIR(Olympus, Olympus)
EXIF_GETTER_PAIR(Fujifilm, Fujifilm)
