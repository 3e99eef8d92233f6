// Item titles and values by item key, per maker list.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "exif/exifgetters.h"
#include "exif/exifitemsets.h"
#include "exif/exiftexts.h"
#include "exiftestutil.h"

namespace {

// Every field key of kExifFields, plus BODY_NO and BLAKET, which are not fields of their own. The
// title and value counts below are counted over this list.
const QStringList kAllKeys = [] {
    QStringList keys;
    for (const auto& f : kExifFields)
        keys << QString::fromLatin1(f.key);
    keys << QStringLiteral("BODY_NO") << QStringLiteral("BLAKET");
    return keys;
}();

class ExifGetters : public ::testing::Test {
protected:
    // Each field is filled with "v_" plus its key and each title slot with "t_" plus its key, so
    // any getter's answer shows which member it read.
    void SetUp() override
    {
        exiftest::freshDefaults();
        ClearExifRecord(rec);
        for (const auto& f : kExifFields)
            rec.*(f.member) = QStringLiteral("v_") + QLatin1String(f.key);
        // DATETIME is left empty so that DATE and TIME return their own stored text; once a raw
        // date-time is present, they are derived from it instead.
        rec.DATETIME.clear();
        for (const auto& s : kExifTitleSlots)
            ExifTitles.*(s.member) = QStringLiteral("t_") + QLatin1String(s.key);
    }
    TExif rec;
};

TEST_F(ExifGetters, EachListAnswersItsKeys)
{
    struct Case {
        ExifList list;
        int titles;
        int values;
    };
    // A list may answer more values than titles. Std answers DATETIME with a value but no title,
    // and Fujifilm has three more values than titles, ACTIV_D among them.
    const QList<Case> cases = {
        {ExifList::Std, 26, 27},    {ExifList::NoExif, 6, 6},   {ExifList::Nikon, 44, 45},
        {ExifList::Canon, 41, 43},  {ExifList::Pentax, 43, 44}, {ExifList::Sony, 42, 43},
        {ExifList::Panasonic, 43, 44}, {ExifList::Olympus, 41, 42}, {ExifList::Fujifilm, 49, 52},
    };
    for (const Case& c : cases) {
        int titles = 0, values = 0;
        for (const QString& k : kAllKeys) {
            titles += exifListHasTitle(c.list, k) ? 1 : 0;
            values += exifListHasValue(c.list, k) ? 1 : 0;
            // For any key a list does not claim, the getters must return empty text, so the
            // has-checks and the getters agree.
            if (!exifListHasTitle(c.list, k)) {
                EXPECT_TRUE(GetExifItemTitle(c.list, k).isEmpty()) << k.toStdString();
            }
            if (!exifListHasValue(c.list, k)) {
                EXPECT_TRUE(GetExifItemValue(c.list, rec, k).isEmpty()) << k.toStdString();
            }
        }
        EXPECT_EQ(titles, c.titles) << int(c.list);
        EXPECT_EQ(values, c.values) << int(c.list);
    }
}

TEST_F(ExifGetters, TitleKeysAreTheKeysOfTheDefaultItemSet)
{
    // For each default set, the keys that have a title in its list must equal the keys of its
    // group 0. Fujifilm has four titled keys beyond its set: 45 rows plus 4 gives its 49 titles.
    for (const ExifItemSet& set : exifDefaultItemSets()) {
        const ExifList list = exifListOfGroup(set.makerGroup);
        QStringList withTitle;
        for (const QString& k : kAllKeys)
            if (exifListHasTitle(list, k))
                withTitle << k;
        QStringList setKeys = set.groups[0].keys;
        if (list == ExifList::Fujifilm)
            setKeys << "DRIVE_MD" << "VR" << "FPNR" << "ETC_1";
        withTitle.sort();
        setKeys.sort();
        EXPECT_EQ(withTitle, setKeys) << set.makerGroup.toStdString();
    }
}

TEST_F(ExifGetters, SpecialKeys)
{
    // BODY_NO for Canon and BLAKET for Pentax both read ETC_1. Each is answered only by its own
    // maker, and Canon gives nothing for ETC_1 itself.
    EXPECT_EQ(GetExifItemValueCanon(rec, "BODY_NO"), rec.ETC_1);
    EXPECT_EQ(GetExifItemTitleCanon("BODY_NO"), ExifTitles.ETC_1);
    EXPECT_EQ(GetExifItemValuePentax(rec, "BLAKET"), rec.ETC_1);
    EXPECT_TRUE(GetExifItemValuePentax(rec, "BODY_NO").isEmpty());
    EXPECT_TRUE(GetExifItemValueCanon(rec, "BLAKET").isEmpty());
    EXPECT_TRUE(GetExifItemValueCanon(rec, "ETC_1").isEmpty());
    // Keys match by exact case: the lowercase "filenm" gives nothing.
    EXPECT_TRUE(GetExifItemValueStd(rec, "filenm").isEmpty());
    EXPECT_TRUE(GetExifItemValueNikon(rec, "EFFECT_1").isEmpty());
    EXPECT_EQ(GetExifItemValueFujifilm(rec, "EFFECT_1"), rec.EFFECT_1);
    EXPECT_EQ(GetExifItemValueFujifilm(rec, "ACTIV_D"), rec.ACTIV_D);
    EXPECT_TRUE(GetExifItemTitleFujifilm("ACTIV_D").isEmpty());
    EXPECT_EQ(GetExifItemValueCanon(rec, "LZ_FNO"), rec.LZ_FNO);
    EXPECT_TRUE(GetExifItemTitleCanon("LZ_FNO").isEmpty());
    for (ExifList l : {ExifList::Std, ExifList::Nikon, ExifList::Fujifilm})
        EXPECT_TRUE(GetExifItemTitle(l, "DATETIME").isEmpty());
}

TEST_F(ExifGetters, FileNameByTheFilePathSetting)
{
    rec.FILENM = QStringLiteral("/home/u/Photo/IMG_0001.JPG");
    // With the setting off, only the last path part is returned, for both slash and backslash
    // separators. With it on, the full stored path comes back.
    WriteExifFilePath(false);
    EXPECT_EQ(GetExifItemValueStd(rec, "FILENM"), QStringLiteral("IMG_0001.JPG"));
    rec.FILENM = QStringLiteral("C:\\Photo\\IMG_0002.JPG");
    EXPECT_EQ(GetExifItemValueNoExif(rec, "FILENM"), QStringLiteral("IMG_0002.JPG"));
    WriteExifFilePath(true);
    EXPECT_EQ(GetExifItemValueStd(rec, "FILENM"), rec.FILENM);
}

TEST_F(ExifGetters, DateAndTimeComeFromTheRawDateTimeWhenThereIsOne)
{
    // Date format 8 makes 2021:05:03 into "3-May-2021", and time format 1 drops the seconds,
    // giving "14:20".
    WriteExifDateFormat(8);
    WriteExifTimeFormat(1);
    rec.DATE = QStringLiteral("typed date");
    EXPECT_EQ(GetExifItemValueStd(rec, "DATE"), QStringLiteral("typed date"));
    rec.DATETIME = QStringLiteral("2021:05:03 14:20:11");
    EXPECT_EQ(GetExifItemValueStd(rec, "DATETIME"), rec.DATETIME);
    EXPECT_EQ(GetExifItemValueStd(rec, "DATE"), QStringLiteral("3-May-2021"));
    EXPECT_EQ(GetExifItemValueSony(rec, "TIME"), QStringLiteral("14:20"));
    // A raw value that is not a date-time gives an empty DATE; the typed text is not used as a
    // fallback.
    rec.DATETIME = QStringLiteral("bad");
    EXPECT_TRUE(GetExifItemValueStd(rec, "DATE").isEmpty());
    // After InitExifRecord, DATE and TIME both read as the placeholder "---", not the empty text a
    // bad raw value gives.
    InitExifRecord(rec);
    EXPECT_EQ(GetExifItemValueStd(rec, "DATE"), QStringLiteral("---"));
    EXPECT_EQ(GetExifItemValueStd(rec, "TIME"), QStringLiteral("---"));
}

TEST_F(ExifGetters, ListOfGroup)
{
    // Unknown group names and the empty name fall back to the Std list.
    EXPECT_EQ(exifListOfGroup("NIKON"), ExifList::Nikon);
    EXPECT_EQ(exifListOfGroup("NON_EXIF"), ExifList::NoExif);
    EXPECT_EQ(exifListOfGroup("RICOH"), ExifList::Std);
    EXPECT_EQ(exifListOfGroup(""), ExifList::Std);
}

} // namespace
