// The Exif records and the item-key tables.
#include <gtest/gtest.h>

#include <QSet>

#include "exif/exiftypes.h"

namespace {

// Clearing and then initializing shows what InitExifRecord sets: each text of kExifFields becomes
// "---" except the ten keys listed, which stay empty; GpsAltitudeRef becomes 99, and both the
// picture-style and the GPS tests answer true on the initialized record.
TEST(ExifRecords, InitLeavesDashesButForTheTextsThatStartEmpty)
{
    TExif r;
    ClearExifRecord(r);
    InitExifRecord(r);
    const QSet<QString> empty = {"MakerKey", "MakerGroup", "NikonPictureKind", "FILENM", "COMMENT",
                                 "DATETIME", "IMG_SZ",     "FL_SIZE",          "TITLE",  "PLACE"};
    for (const auto& f : kExifFields) {
        // Each table entry holds a pointer to a TExif member, so one loop checks every text the
        // table names.
        const QString& v = r.*(f.member);
        if (empty.contains(QLatin1String(f.key)))
            EXPECT_TRUE(v.isEmpty()) << f.key;
        else
            EXPECT_EQ(v, QStringLiteral("---")) << f.key;
    }
    EXPECT_EQ(r.GpsAltitudeRef, 99);
    EXPECT_TRUE(ExifHasPictStyle(r));
    EXPECT_TRUE(ExifHasGps(r));
}

// The record is filled first, so this checks that ClearExifRecord empties texts set by
// InitExifRecord and by hand, and also puts GpsAltitudeRef back to 99.
TEST(ExifRecords, ClearEmptiesEveryText)
{
    TExif r;
    InitExifRecord(r);
    r.MakerGroup = QStringLiteral("NIKON");
    r.GpsAltitudeRef = 1;
    ClearExifRecord(r);
    for (const auto& f : kExifFields)
        EXPECT_TRUE((r.*(f.member)).isEmpty()) << f.key;
    EXPECT_EQ(r.GpsAltitudeRef, 99);
    EXPECT_FALSE(ExifHasGps(r));
}

// PICTSTYLE_7 and PICTSTYLE_8 alone do not make ExifHasPictStyle true, but PICTSTYLE_6 does; a
// GPS_DIREC text alone is enough for ExifHasGps.
TEST(ExifRecords, PictureStyleAndGpsTests)
{
    TExif r;
    ClearExifRecord(r);
    r.PICTSTYLE_7 = QStringLiteral("x");
    r.PICTSTYLE_8 = QStringLiteral("x");
    EXPECT_FALSE(ExifHasPictStyle(r));
    r.PICTSTYLE_6 = QStringLiteral("x");
    EXPECT_TRUE(ExifHasPictStyle(r));
    r.GPS_DIREC = QStringLiteral("12");
    EXPECT_TRUE(ExifHasGps(r));
}

// exifFieldByKey lets two keys share one field (BODY_NO and BLAKET both give ETC_1). It matches
// keys with case ("filenm" misses) and gives nullptr for MakerKey. exifTitleSlotByKey has no slot
// for DATETIME or GPS_DIREC.
TEST(ExifRecords, KeysMapToTheirFieldsAndSlots)
{
    TExif r;
    ClearExifRecord(r);
    *exifFieldByKey(r, QStringLiteral("BODY_NO")) = QStringLiteral("123");
    EXPECT_EQ(r.ETC_1, QStringLiteral("123"));
    EXPECT_EQ(exifFieldByKey(r, QStringLiteral("BLAKET")), &r.ETC_1);
    EXPECT_EQ(exifFieldByKey(r, QStringLiteral("filenm")), nullptr);
    EXPECT_EQ(exifFieldByKey(r, QStringLiteral("MakerKey")), nullptr);
    TExifTitle t;
    EXPECT_EQ(exifTitleSlotByKey(t, QStringLiteral("SBR")), &t.SBR);
    EXPECT_EQ(exifTitleSlotByKey(t, QStringLiteral("DATETIME")), nullptr);
    EXPECT_EQ(exifTitleSlotByKey(t, QStringLiteral("GPS_DIREC")), nullptr);
}

// exifMakerGroupIndex gives a group's place in its fixed order, with OTHERS at 0 and FUJIFILM at
// 8, and -1 for a name outside that order.
TEST(ExifRecords, MakerGroupOrder)
{
    EXPECT_EQ(exifMakerGroupIndex(QStringLiteral("OTHERS")), 0);
    EXPECT_EQ(exifMakerGroupIndex(QStringLiteral("FUJIFILM")), 8);
    EXPECT_EQ(exifMakerGroupIndex(QStringLiteral("RICOH")), -1);
}

} // namespace
