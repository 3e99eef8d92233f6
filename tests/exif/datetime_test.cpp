// Date and time texts for every date and time format setting.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "common/settings.h"
#include "exif/exifdatetime.h"
#include "exif/exiftexts.h"
#include "exiftestutil.h"

namespace {

class ExifDateTime : public ::testing::Test {
protected:
    void SetUp() override { exiftest::freshDefaults(); }
};

TEST_F(ExifDateTime, EveryDateFormat)
{
    const QList<QPair<int, QString>> cases = {
        {0, "2024/03/05"},       {1, "2024年3月5日"}, {2, "24/03/05"},  {3, "2024-03-05"},
        {4, "2024.03.05"},       {5, "03/05/2024"},   {6, "05/03/2024"}, {7, "2024年3月5日(火)"},
        {8, "5-Mar-2024"},       {9, "5-Mar-24"},     {10, "5-Mar"},     {11, "Mar-24"},
        {12, ""},                {-1, ""},
    };
    for (const auto& [format, text] : cases) {
        // ASSERT rather than EXPECT, because if the setting cannot be written, the checks below
        // would test whatever format was stored before.
        ASSERT_TRUE(WriteExifDateFormat(format));
        QString date, time;
        // The raw value uses the Exif form "YYYY:MM:DD HH:MM:SS", and the date and time texts come
        // back through the two out-pointers.
        FormatExifDateTime(QStringLiteral("2024:03:05 14:07:09"), &date, &time);
        EXPECT_EQ(date, text) << format;
        EXPECT_EQ(time, QStringLiteral("14:07:09")) << format;
    }
}

TEST_F(ExifDateTime, EveryTimeFormat)
{
    // The 12-hour formats 4 and 5 turn hour 14 into 2 with a prefix, while the date stays in the
    // default 2024/03/05 form. Formats 6 and -1 give an empty time.
    const QList<QPair<int, QString>> cases = {
        {0, "14:07:09"}, {1, "14:07"},          {2, "14時07分09秒"}, {3, "14時07分"},
        {4, "午後 2:07:09"}, {5, "午後 2時07分"}, {6, ""},            {-1, ""},
    };
    for (const auto& [format, text] : cases) {
        ASSERT_TRUE(WriteExifTimeFormat(format));
        QString date, time;
        FormatExifDateTime(QStringLiteral("2024:03:05 14:07:09"), &date, &time);
        EXPECT_EQ(time, text) << format;
        EXPECT_EQ(date, QStringLiteral("2024/03/05")) << format;
    }
}

TEST_F(ExifDateTime, TextsThatAreNoDateTime)
{
    // Each text breaks the shape or the calendar: a short or long seconds field, month 13, letters
    // in the month, a T instead of the space, and 30 February, which does not exist even in the
    // leap year 2024.
    for (const char* raw : {"", "---", "2024:03:05 14:07:0", "2024:03:05 14:07:090", "2024:13:05 14:07:09",
                            "2024:ab:05 14:07:09", "2024:03:05T14:07:09", "2024:02:30 10:00:00"}) {
        // Both outputs start as "x", so the test proves they are cleared on a bad input and not
        // just left untouched.
        QString date = QStringLiteral("x"), time = QStringLiteral("x");
        FormatExifDateTime(QString::fromLatin1(raw), &date, &time);
        EXPECT_TRUE(date.isEmpty()) << raw;
        EXPECT_TRUE(time.isEmpty()) << raw;
    }
}

TEST_F(ExifDateTime, TheZeroDateTimeIgnoresTheFormats)
{
    // The zero date's text depends on the system locale's short date pattern. Only when that
    // pattern holds a slash is "0000/00/00" expected; otherwise only the time is checked.
    const QString ds = QLocale::system().dateFormat(QLocale::ShortFormat).contains(u'/') ? "/" : "";
    for (int f : {0, 8, 11}) {
        WriteExifDateFormat(f);
        // f % 6 gives time formats 0, 2 and 5 for dates 0, 8 and 11, so varied pairs are tried.
        // All of them must leave the zero value's time as 00:00:00.
        WriteExifTimeFormat(f % 6);
        QString date, time;
        FormatExifDateTime(QStringLiteral("0000:00:00 00:00:00"), &date, &time);
        if (!ds.isEmpty()) {
            EXPECT_EQ(date, QStringLiteral("0000/00/00"));
        }
        EXPECT_EQ(time, QStringLiteral("00:00:00"));
    }
}

TEST_F(ExifDateTime, AMissingPatternIsUsedAsItIs)
{
    // The fixture's value-text file is replaced by one that has only the section header and no
    // patterns.
    testenv::resetUserFolders();
    // A value-text file without the patterns.
    QDir().mkpath(exifDataFolder());
    {
        QFile f(exifKubunFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[DateTimeFormat]\r\n");
    }
    // Without this reset, the cached default patterns would still be used and the emptied file
    // would never be read.
    resetExifTextCache();
    // With the patterns gone, format 2 yields neither a date nor a time.
    WriteExifDateFormat(2);
    QString date, time;
    FormatExifDateTime(QStringLiteral("2024:03:05 14:07:09"), &date, &time);
    EXPECT_TRUE(date.isEmpty());
    EXPECT_TRUE(time.isEmpty());
    // Format 9 still gives its text from the same emptied file. The time is not checked here.
    WriteExifDateFormat(9);
    FormatExifDateTime(QStringLiteral("2024:03:05 14:07:09"), &date, &time);
    EXPECT_EQ(date, QStringLiteral("5-Mar-24"));
}

} // namespace
