// Public holidays, day colours and anniversaries of the calendars.
#include <gtest/gtest.h>

#include <QDate>

#include "design/libcalendar.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

enum class Want { None, Holiday, Substitute, Citizens };

Want kindOn(const QDate& d)
{
    for (const HolidayOnDate& h : HolidaysBetween(d, d)) {
        switch (h.kind) {
        case HolidayKind::Holiday: return Want::Holiday;
        case HolidayKind::Substitute: return Want::Substitute;
        case HolidayKind::Citizens: return Want::Citizens;
        }
    }
    return Want::None;
}

struct DayCase {
    int y, m, d;
    Want want;
    const char* why;
};

const DayCase kDays[] = {
    // Before the 1948 law only 29 April (from 1927) is kept; 1948 adds 3 and 23 November.
    {1926, 4, 29, Want::None, "29 April starts in 1927"},
    {1927, 4, 29, Want::Holiday, "29 April from 1927"},
    {1947, 11, 3, Want::None, "3 November starts in 1948"},
    {1948, 11, 3, Want::Holiday, "3 November from 1948"},
    {1948, 11, 23, Want::Holiday, "23 November from 1948"},
    {1948, 1, 1, Want::None, "New Year's Day starts in 1949"},
    {1948, 3, 21, Want::None, "no equinox holidays before 1949"},
    {1949, 1, 1, Want::Holiday, "New Year's Day from 1949"},
    {1949, 1, 15, Want::Holiday, "Coming of Age Day on the 15th"},
    // The carry follows every Sunday holiday, 1973 included.
    {1973, 4, 30, Want::Substitute, "29 April 1973 was a Sunday"},
    {1973, 5, 1, Want::None, "the carry ends on the first plain weekday"},
    // 4 May between two holidays from 1986 to 2006 unless a Sunday; a holiday of its own from 2007.
    {1985, 5, 4, Want::None, "4 May not yet a holiday"},
    {1986, 5, 4, Want::None, "4 May 1986 was a Sunday"},
    {1988, 5, 4, Want::Citizens, "4 May 1988, a Wednesday"},
    {2006, 5, 4, Want::Citizens, "4 May 2006"},
    {2007, 5, 4, Want::Holiday, "4 May from 2007"},
    {2008, 5, 6, Want::Substitute, "4 May 2008 a Sunday, 5 May a holiday: 6 May"},
    {2009, 5, 6, Want::Substitute, "3 May 2009 a Sunday, 4 and 5 May holidays: 6 May"},
    {2026, 5, 6, Want::Substitute, "3 May 2026 a Sunday, 4 and 5 May holidays: 6 May"},
    {2026, 5, 7, Want::None, "one substitute only"},
    // Monday holidays replace fixed dates.
    {1999, 1, 15, Want::Holiday, "Coming of Age Day still 15 January"},
    {1999, 10, 10, Want::Holiday, "Sports Day still 10 October"},
    {2000, 1, 10, Want::Holiday, "second Monday of January 2000"},
    {2000, 1, 15, Want::None, "15 January no longer"},
    {2000, 10, 9, Want::Holiday, "second Monday of October 2000"},
    {2002, 7, 20, Want::Holiday, "Marine Day on the 20th until 2002"},
    {2003, 7, 21, Want::Holiday, "third Monday of July 2003"},
    {2002, 9, 15, Want::Holiday, "Respect for the Aged on the 15th until 2002"},
    {2003, 9, 15, Want::Holiday, "third Monday of September 2003 (also the 15th)"},
    {2015, 9, 21, Want::Holiday, "Respect for the Aged 2015"},
    {2015, 9, 22, Want::Citizens, "bridge day before a Wednesday equinox"},
    {2015, 9, 23, Want::Holiday, "autumnal equinox 2015"},
    {2026, 9, 22, Want::Citizens, "bridge day 2026"},
    {2016, 8, 11, Want::Holiday, "Mountain Day from 2016"},
    {2015, 8, 11, Want::None, "no Mountain Day before 2016"},
    // The change of era: 23 December until 2018, 23 February from 2020, nothing of either in 2019.
    {2018, 12, 23, Want::Holiday, "Emperor's Birthday 2018 (a Sunday)"},
    {2018, 12, 24, Want::Substitute, "its substitute"},
    {2019, 12, 23, Want::None, "no Emperor's Birthday in 2019"},
    {2019, 2, 23, Want::None, "not yet 23 February"},
    {2019, 2, 11, Want::Holiday, "Foundation Day 2019"},
    {2019, 4, 30, Want::None, "one-off days are not in the rules"},
    {2019, 5, 6, Want::Substitute, "5 May 2019 a Sunday"},
    {2020, 2, 23, Want::Holiday, "Emperor's Birthday 2020 (a Sunday)"},
    {2020, 2, 24, Want::Substitute, "its substitute"},
    {2020, 7, 23, Want::Holiday, "Marine Day moved in 2020"},
    {2020, 7, 24, Want::Holiday, "Sports Day moved in 2020"},
    {2020, 8, 10, Want::Holiday, "Mountain Day moved in 2020"},
    {2020, 8, 11, Want::None, "not 11 August in 2020"},
    {2020, 7, 20, Want::None, "not the third Monday of July in 2020"},
    {2020, 10, 12, Want::None, "no October Sports Day in 2020"},
    {2020, 12, 23, Want::None, "no 23 December in 2020"},
    {2021, 10, 11, Want::Holiday, "Sports Day back in October"},
    // Equinoxes at the ends of their formulas.
    {1949, 3, 21, Want::Holiday, "vernal 1949"},
    {1949, 9, 23, Want::Holiday, "autumnal 1949"},
    {1979, 3, 21, Want::Holiday, "vernal 1979"},
    {1979, 9, 24, Want::Holiday, "autumnal 1979"},
    {1980, 3, 20, Want::Holiday, "vernal 1980"},
    {1980, 9, 23, Want::Holiday, "autumnal 1980"},
    {2099, 3, 20, Want::Holiday, "vernal 2099"},
    {2099, 9, 23, Want::Holiday, "autumnal 2099"},
    {2100, 3, 20, Want::Holiday, "vernal 2100"},
    {2100, 9, 23, Want::Holiday, "autumnal 2100"},
    {2150, 3, 21, Want::Holiday, "vernal 2150"},
    {2150, 9, 23, Want::Holiday, "autumnal 2150"},
    {2151, 3, 21, Want::None, "no equinox after 2150"},
    {1900, 3, 21, Want::None, "no equinox in 1900"},
};

} // namespace

TEST(CalendarHolidays, DaysAcrossTheEras)
{
    for (const DayCase& c : kDays)
        EXPECT_EQ(kindOn(QDate(c.y, c.m, c.d)), c.want) << c.y << "-" << c.m << "-" << c.d << ": " << c.why;
}

TEST(CalendarHolidays, EquinoxHelpersAndTheirEnds)
{
    EXPECT_EQ(GetVernalEquinoxDay(1948), 0);
    EXPECT_EQ(GetAutumnalEquinoxDay(2151), 0);
    EXPECT_EQ(GetVernalEquinoxDay(2026), 20);
    EXPECT_EQ(GetAutumnalEquinoxDay(2026), 23);
    EXPECT_EQ(GetAutumnalEquinoxDay(2012), 22);
    EXPECT_EQ(GetSeptemberBridgeDay(2009), 22);
    EXPECT_EQ(GetSeptemberBridgeDay(2002), 0);  // the bridge rule starts in 2003
    EXPECT_EQ(GetSportsDay(2020), 0);
    EXPECT_EQ(GetMarineDay(2020), 0);
    EXPECT_EQ(GetComingOfAgeDay(1948), 0);
}

TEST(CalendarHolidays, YearListsOf2019And2020)
{
    const QStringList y2019 = HolidayKeysOfYear(2019);
    EXPECT_TRUE(y2019.contains(QStringLiteral("2/11")));
    EXPECT_FALSE(y2019.contains(QStringLiteral("12/23")));
    EXPECT_FALSE(y2019.contains(QStringLiteral("2/23")));
    const QStringList y2020 = HolidayKeysOfYear(2020);
    for (const char* k : {"2/23", "7/23", "7/24", "8/10"})
        EXPECT_TRUE(y2020.contains(QLatin1String(k))) << k;
    EXPECT_FALSE(y2020.contains(QStringLiteral("12/23")));
    for (const QString& k : y2020)
        EXPECT_FALSE(k.startsWith(QLatin1String("10/"))) << k.toStdString();
    BuildHolidayList(2020);
    EXPECT_EQ(calendarShared().HolidayList, y2020);
}

TEST(CalendarHolidays, DaysInMonth)
{
    const struct {
        int y, m, days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2026, 4, 30}, {2026, 12, 31},
                 {1899, 1, 0},  {2501, 1, 0},  {2500, 12, 31}, {2026, 0, 0},  {2026, 13, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetDaysInMonth(c.y, c.m), c.days) << c.y << "/" << c.m;
}

namespace {

CalendarColors distinctColors()
{
    CalendarColors c;
    c.Day = TColor(0x000001);
    c.Sun = TColor(0x000002);
    c.Sat = TColor(0x000003);
    c.Holiday = TColor(0x000004);
    c.Kinenbi = TColor(0x000005);
    return c;
}

// Colours of the days first..last of May 2026, after priming with April.
std::vector<TColor> mayColours(const QStringList& holidays, const QStringList& kinenbi, int last = 12)
{
    const CalendarColors cc = distinctColors();
    bool carry = false, wasSunday = false;
    TColor c;
    for (int d = 1; d <= 30; ++d)
        DayColorOf(cc, holidays, kinenbi, 2026, 4, c, carry, wasSunday, d);
    std::vector<TColor> out;
    for (int d = 1; d <= last; ++d) {
        c = cc.Day;
        DayColorOf(cc, holidays, kinenbi, 2026, 5, c, carry, wasSunday, d);
        out.push_back(c);
    }
    return out;
}

} // namespace

TEST(CalendarDayColors, SundayHolidayCarriesToTheFirstPlainWeekday)
{
    const CalendarColors cc = distinctColors();
    const auto c = mayColours(HolidayKeysOfYear(2026), {});
    EXPECT_EQ(c[2], cc.Sun);      // 3 May, Sunday holiday stays a Sunday
    EXPECT_EQ(c[3], cc.Holiday);  // 4 May
    EXPECT_EQ(c[4], cc.Holiday);  // 5 May
    EXPECT_EQ(c[5], cc.Holiday);  // 6 May, the substitute
    EXPECT_EQ(c[6], cc.Day);      // 7 May
    EXPECT_EQ(c[1], cc.Sat);      // 2 May
}

TEST(CalendarDayColors, SaturdayKeepsTheCarry)
{
    const CalendarColors cc = distinctColors();
    // A Sunday holiday followed by a whole week of holidays: the carry passes the weekend.
    const QStringList hol = {QStringLiteral("5/3"), QStringLiteral("5/4"), QStringLiteral("5/5"), QStringLiteral("5/6"),
                             QStringLiteral("5/7"), QStringLiteral("5/8")};
    const auto c = mayColours(hol, {});
    EXPECT_EQ(c[8], cc.Sat);       // 9 May
    EXPECT_EQ(c[9], cc.Sun);       // 10 May
    EXPECT_EQ(c[10], cc.Holiday);  // 11 May takes the carry
    EXPECT_EQ(c[11], cc.Day);      // 12 May
}

TEST(CalendarDayColors, AnniversaryWinsTheColourWhileTheCarryGoesOn)
{
    const CalendarColors cc = distinctColors();
    const auto c = mayColours(HolidayKeysOfYear(2026), {QStringLiteral("5/3"), QStringLiteral("5/9"), QStringLiteral("5/4")});
    EXPECT_EQ(c[2], cc.Kinenbi);  // Sunday holiday
    EXPECT_EQ(c[3], cc.Kinenbi);  // holiday
    EXPECT_EQ(c[5], cc.Holiday);  // the substitute still comes
    EXPECT_EQ(c[8], cc.Kinenbi);  // Saturday
}

TEST(CalendarKinenbi, EntryKeys)
{
    const struct {
        const char* entry;
        const char* key;
    } cases[] = {
        {" 5/ 3 = Birthday", "5/3"},  {"05/03 = Birthday", "5/3"}, {"12/25=Christmas", "12/25"},
        {"2026 5/3 = x", "5/3"},      {" 5/ 3 x", ""},             {"5 3 = x", ""},
        {"ab/ 3 = x", ""},            {" 5/xy = x", ""},           {"5/-3 = x", ""},
        {" 3 = 5/6", ""},             {"/ = x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KinenbiEntryKey(QString::fromUtf8(c.entry)), QString::fromUtf8(c.key)) << c.entry;
    EXPECT_EQ(KinenbiEntryText(3, 5, QStringLiteral("Birthday")), QStringLiteral(" 3/ 5 = Birthday"));
    EXPECT_EQ(KinenbiEntryText(10, 1, QStringLiteral("x")), QStringLiteral("10/ 1 = x"));
    // Entries that lost their padding in the store are listed in the padded form again.
    EXPECT_EQ(KinenbiEntryNormalized(QStringLiteral("5/12 = a b ")), QStringLiteral(" 5/12 = a b"));
    EXPECT_EQ(KinenbiEntryNormalized(QStringLiteral("05/3=x")), QStringLiteral(" 5/ 3 = x"));
    EXPECT_EQ(KinenbiEntryNormalized(QStringLiteral("no date")), QStringLiteral("no date"));
}

TEST(CalendarKinenbi, StoredInOneWriteAndReadBackInOrder)
{
    testenv::resetUserFolders();
    const QString key = QStringLiteral("Software\\Zunaki\\Velmora\\");
    CalendarShared& s = calendarShared();
    s.KinenbiList.clear();
    for (int i = 1; i <= 12; ++i)
        s.KinenbiList << KinenbiEntryText(i, i, QStringLiteral("n") + QString::number(i));
    ASSERT_TRUE(WriteKinenbi(key));
    ASSERT_TRUE(ReadKinenbi(key));
    EXPECT_EQ(s.KinenbiList.size(), KinenbiMax);
    EXPECT_EQ(s.KinenbiList.first(), KinenbiEntryText(1, 1, QStringLiteral("n1")));

    // A shorter list removes the values it no longer uses.
    s.KinenbiList = {QStringLiteral(" 5/ 3 = a"), QStringLiteral("12/24 = b")};
    ASSERT_TRUE(WriteKinenbi(key));
    EXPECT_FALSE(IniStore(key).valueExists(QStringLiteral("Kinenbi"), QStringLiteral("Date2")));
    EXPECT_FALSE(IniStore(key).valueExists(QStringLiteral("Kinenbi"), QStringLiteral("Date9")));
    ASSERT_TRUE(ReadKinenbi(key));
    EXPECT_EQ(s.KinenbiList, QStringList({QStringLiteral(" 5/ 3 = a"), QStringLiteral("12/24 = b")}));
    BuildKinenbiDays();
    EXPECT_EQ(s.KinenbiDays, QStringList({QStringLiteral("5/3"), QStringLiteral("12/24")}));

    // Reading stops at the first empty value.
    IniStore(key).write(QStringLiteral("Kinenbi"), QStringLiteral("Date0"), QString());
    ASSERT_TRUE(ReadKinenbi(key));
    EXPECT_TRUE(s.KinenbiList.isEmpty());
    CalendarSharedReset();
}
