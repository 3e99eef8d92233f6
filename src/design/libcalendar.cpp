/*
 * Computes Japan's public holidays of a year from fixed rules, colours single calendar days, and
 * keeps the user's anniversaries. HolidaysOfYear yields the holidays in rule order;
 * BuildHolidayList turns them into month/day keys in the shared HolidayList. ReadKinenbi or
 * ReadKinenbiFile fills KinenbiList, and BuildKinenbiDays must then derive the KinenbiDays keys.
 * GetDayColor reads both shared lists. Its carry and wasSunday flags must be passed through the
 * days in calendar order for substitute holidays to come out. HolidaysBetween applies the same
 * rules on its own, without touching the shared lists.
 */
#include "design/libcalendar.h"

#include <QDate>

#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/vclmath.h"

namespace {

const QString kKinenbiSection = QStringLiteral("Kinenbi");

// Value names "Date0", "Date1" and so on, one per anniversary.
QString dateValueName(int i) { return QStringLiteral("Date") + QString::number(i); }

// The n-th Monday of a month by the weekday a of its first day.
int secondMonday(int year, int month)
{
    const int a = CalendarWeekday(year, month, 1);
    // a is the weekday of the 1st (1 = Sunday). Example: a = 3 (Tuesday) makes the first Monday
    // the 7th, so the second Monday is 17 - 3 = 14.
    return a == 1 ? 9 : a == 2 ? 8 : 17 - a;
}

int thirdMonday(int year, int month)
{
    const int a = CalendarWeekday(year, month, 1);
    return a == 1 ? 16 : a == 2 ? 15 : 24 - a;
}

// Each year range has its own base; years outside 1949..2150 give 0, so no equinox is added for
// them. Example for the vernal equinox in 2024: dy = 10.656536, 20.8431 + dy = 31.499636, minus
// trunc(44 / 4) = 11, gives 20.499636, which truncates to 20.
int equinox(int year, double base1949, double base1980, double base2100)
{
    const double dy = 0.242194 * (year - 1980);
    if (year >= 1949 && year <= 1979)
        return static_cast<int>(vcl::trunc(base1949 + dy - static_cast<double>(vcl::trunc((year - 1983) / 4.0))));
    if (year >= 1980 && year <= 2099)
        return static_cast<int>(vcl::trunc(base1980 + dy - static_cast<double>(vcl::trunc((year - 1980) / 4.0))));
    if (year >= 2100 && year <= 2150)
        return static_cast<int>(vcl::trunc(base2100 + dy - static_cast<double>(vcl::trunc((year - 1980) / 4.0))));
    return 0;
}

} // namespace

CalendarShared& calendarShared()
{
    static CalendarShared s;
    return s;
}

void CalendarSharedReset()
{
    CalendarShared& s = calendarShared();
    s.HolidayList.clear();
    s.KinenbiList.clear();
    s.KinenbiDays.clear();
    s.CalendarYear = 0;
    s.CalendarMonth = 0;
}

int CalendarWeekday(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (!d.isValid())
        return 0;
    // Qt's Sunday is 7, and 7 % 7 + 1 gives 1; Saturday 6 gives 7.
    return d.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
}

int GetDaysInMonth(int year, int month)
{
    // Years outside 1900..2500 give 0, just as invalid months do.
    if (year < 1900 || year > 2500)
        return 0;
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 0;
    }
}

QString CalendarDayKey(int month, int day) { return QString::number(month) + u'/' + QString::number(day); }

int GetComingOfAgeDay(int year)
{
    if (year >= 1949 && year <= 1999)
        return 15;
    if (year >= 2000)
        return secondMonday(year, 1);
    return 0;
}

int GetMarineDay(int year)
{
    if (year >= 1996 && year <= 2002)
        return 20;
    // 2020 is excluded here because HolidaysOfYear places that year's day itself.
    if (year >= 2003 && year != 2020)
        return thirdMonday(year, 7);
    return 0;
}

int GetRespectForAgedDay(int year)
{
    if (year >= 1966 && year <= 2002)
        return 15;
    if (year >= 2003)
        return thirdMonday(year, 9);
    return 0;
}

int GetSeptemberBridgeDay(int year)
{
    if (year < 2003 || year > 2150)
        return 0;
    const int eq = GetAutumnalEquinoxDay(year);
    // Gives the day before the equinox only when the equinox falls on a Wednesday (weekday 4). The
    // result is marked as a citizens' day in HolidaysOfYear.
    if (eq <= 1 || CalendarWeekday(year, 9, eq) != 4)  // the equinox on a Wednesday
        return 0;
    return eq - 1;
}

int GetSportsDay(int year)
{
    if (year >= 1966 && year <= 1999)
        return 10;
    if (year >= 2000 && year != 2020)
        return secondMonday(year, 10);
    return 0;
}

int GetVernalEquinoxDay(int year) { return equinox(year, 20.8357, 20.8431, 21.851); }

int GetAutumnalEquinoxDay(int year) { return equinox(year, 23.2588, 23.2488, 24.2488); }

std::vector<HolidayRuleDay> HolidaysOfYear(int year)
{
    std::vector<HolidayRuleDay> out;
    // Helpers return 0 when a rule does not apply, and the lambda then skips the holiday.
    auto add = [&](int m, int d, const char* key, bool citizens = false) {
        if (d > 0)
            out.push_back({m, d, key, citizens});
    };
    const int y = year;
    if (y >= 1949)
        add(1, 1, "NewYear");
    add(1, GetComingOfAgeDay(y), "ComingOfAge");
    if (y >= 1967)
        add(2, 11, "Foundation");
    if (y >= 2020)
        add(2, 23, "EmperorBirthday");
    add(3, GetVernalEquinoxDay(y), "VernalEquinox");
    if (y >= 1927)
        add(4, 29, y <= 1948 ? "Tenchousetsu" : y <= 1988 ? "EmperorBirthday" : y <= 2006 ? "Greenery" : "Showa");
    if (y >= 1949) {
        add(5, 3, "Constitution");
        add(5, 5, "Children");
    }
    if (y >= 2007)
        add(5, 4, "Greenery");
    else if (y >= 1986 && CalendarWeekday(y, 5, 4) != 1)
        add(5, 4, "Citizens", true);
    if (y == 2020)
        add(7, 23, "Marine");
    else
        add(7, GetMarineDay(y), "Marine");
    if (y == 2020)
        add(8, 10, "Mountain");
    else if (y >= 2016)
        add(8, 11, "Mountain");
    add(9, GetRespectForAgedDay(y), "RespectForAged");
    add(9, GetSeptemberBridgeDay(y), "Citizens", true);
    add(9, GetAutumnalEquinoxDay(y), "AutumnalEquinox");
    if (y == 2020)
        add(7, 24, "Sports");
    else
        add(10, GetSportsDay(y), y >= 2020 ? "Sports" : "HealthSports");
    if (y >= 1948) {
        add(11, 3, "Culture");
        add(11, 23, "LabourThanksgiving");
    }
    if (y >= 1989 && y <= 2018)
        add(12, 23, "EmperorBirthday");
    return out;
}

QStringList HolidayKeysOfYear(int year)
{
    QStringList keys;
    for (const HolidayRuleDay& h : HolidaysOfYear(year))
        keys << CalendarDayKey(h.month, h.day);
    return keys;
}

void BuildHolidayList(int year) { calendarShared().HolidayList = HolidayKeysOfYear(year); }

std::vector<HolidayOnDate> HolidaysBetween(const QDate& from, const QDate& to)
{
    std::vector<HolidayOnDate> out;
    if (!from.isValid() || !to.isValid() || from > to)
        return out;
    // Distinct colours tell the kinds of days apart.
    CalendarColors colors;
    // The defaults share one colour for Sunday, holiday and anniversary, so distinct values are
    // set. That lets the test on colors.Holiday pick out exactly the days coloured as holidays.
    colors.Day = TColor(1);
    colors.Sun = TColor(2);
    colors.Sat = TColor(3);
    colors.Holiday = TColor(4);
    colors.Kinenbi = TColor(5);
    // Passing no anniversaries keeps the anniversary colour from ever hiding a holiday colour.
    const QStringList noAnniversaries;
    int builtYear = -1;
    std::vector<HolidayRuleDay> rules;
    QStringList keys;
    bool carry = false, wasSunday = false;
    // The walk starts at the first day of the month before `from`, so a Sunday holiday just before
    // the range has already set the carry. The rules and keys are rebuilt at each change of year.
    for (QDate d = QDate(from.year(), from.month(), 1).addMonths(-1); d <= to; d = d.addDays(1)) {
        if (d.year() != builtYear) {
            builtYear = d.year();
            rules = HolidaysOfYear(builtYear);
            keys.clear();
            for (const HolidayRuleDay& h : rules)
                keys << CalendarDayKey(h.month, h.day);
        }
        TColor c = colors.Day;
        DayColorOf(colors, keys, noAnniversaries, d.year(), d.month(), c, carry, wasSunday, d.day());
        if (d < from)
            continue;
        // keys and rules are built in the same order, so the index found in keys selects the
        // matching rule. A listed holiday on a Sunday is reported here even though its colour is
        // Sunday.
        const int i = static_cast<int>(keys.indexOf(CalendarDayKey(d.month(), d.day())));
        if (i >= 0)
            out.push_back({d, rules[i].citizens ? HolidayKind::Citizens : HolidayKind::Holiday, rules[i].nameKey});
        else if (c == colors.Holiday)
            out.push_back({d, HolidayKind::Substitute, "Substitute"});
    }
    return out;
}

// ---------------------------------------------------------------- anniversaries

bool ReadKinenbi(const QString& keyPath)
{
    QStringList& list = calendarShared().KinenbiList;
    list.clear();
    const IniStore store(keyPath);
    // Reading stops at the first missing or empty value, and later values are ignored. The
    // function returns true even when nothing was read.
    for (int i = 0; i < KinenbiMax; ++i) {
        QString v;
        if (!store.read(kKinenbiSection, dateValueName(i), &v) || v.isEmpty())
            break;
        list << v;
    }
    return true;
}

bool ReadKinenbiFile(const QString& file)
{
    QStringList& list = calendarShared().KinenbiList;
    list.clear();
    const IniFile ini(file);
    if (!ini.ok())
        return false;
    for (int i = 0; i < KinenbiMax; ++i) {
        if (!ini.valueExists(kKinenbiSection, dateValueName(i)))
            break;
        const QString v = ini.readString(kKinenbiSection, dateValueName(i));
        if (v.isEmpty())
            break;
        list << v;
    }
    return true;
}

bool WriteKinenbi(const QString& keyPath)
{
    const QStringList& list = calendarShared().KinenbiList;
    QList<QPair<QString, QString>> values;
    QStringList removed;
    // Slots past the list's end are collected for removal, so stale entries from a longer earlier
    // list are deleted. Entries past the tenth are never written.
    for (int i = 0; i < KinenbiMax; ++i) {
        // Quoted, so that the leading space of a one-digit month survives the store's trimming.
        if (i < list.size())
            values.append({dateValueName(i), u'"' + list.at(i) + u'"'});
        else
            removed << dateValueName(i);
    }
    return IniStore(keyPath).replaceValues(kKinenbiSection, values, removed);
}

QString KinenbiEntryKey(const QString& entry)
{
    const int slash = entry.indexOf(u'/');
    const int eq = entry.indexOf(u'=');
    if (slash < 0 || eq < 0 || eq < slash)
        return QString();
    auto number = [](const QString& part, int* out) {
        // Only the last two characters of each trimmed part are read, and signs are rejected.
        // Example: " 5/ 3 = Name" gives month 5 and day 3, so the key is "5/3"; "a5/3" fails,
        // since "a5" is not a number.
        const QString t = part.trimmed().right(2).trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok || t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-'))
            return false;
        *out = n;
        return true;
    };
    int month = 0, day = 0;
    if (!number(entry.left(slash), &month) || !number(entry.mid(slash + 1, eq - slash - 1), &day))
        return QString();
    return CalendarDayKey(month, day);
}

QString KinenbiEntryNormalized(const QString& entry)
{
    const QString key = KinenbiEntryKey(entry);
    if (key.isEmpty())
        return entry;
    const int slash = static_cast<int>(key.indexOf(u'/'));
    // Rebuilt from the key, so "05/03=Name" becomes " 5/ 3 = Name".
    return KinenbiEntryText(key.left(slash).toInt(), key.mid(slash + 1).toInt(),
                            entry.mid(entry.indexOf(u'=') + 1).trimmed());
}

bool BuildKinenbiDays()
{
    CalendarShared& s = calendarShared();
    s.KinenbiDays.clear();
    // An entry with no readable date adds an empty key, which DayColorOf never matches.
    for (const QString& e : s.KinenbiList)
        s.KinenbiDays << KinenbiEntryKey(e);
    return true;
}

QString KinenbiEntryText(int month, int day, const QString& name)
{
    // Example: 5 gives " 5" and 12 gives "12". Only the last two digits of a longer number are
    // kept.
    auto two = [](int n) { return (QStringLiteral(" ") + QString::number(n)).right(2); };
    return two(month) + u'/' + two(day) + QStringLiteral(" = ") + name;
}

// ---------------------------------------------------------------- day colours

void DayColorOf(const CalendarColors& colors, const QStringList& holidays, const QStringList& kinenbiDays, int year,
                int month, TColor& color, bool& carry, bool& wasSunday, int day)
{
    const QString key = CalendarDayKey(month, day);
    const bool holiday = holidays.contains(key);
    const int wd = CalendarWeekday(year, month, day);
    // Sunday and Saturday take their own colours and leave carry alone. On a weekday with carry
    // set, the day is coloured as a holiday, and carry ends at the first weekday that is not
    // itself a holiday. Example: a holiday on Sunday 11 February sets carry, so Monday the 12th is
    // coloured as a holiday and carry clears.
    if (wd == 1) {
        wasSunday = true;
        color = colors.Sun;
    } else if (wd == 7) {
        wasSunday = false;
        color = colors.Sat;
    } else {
        wasSunday = false;
        if (carry) {
            color = colors.Holiday;
            if (!holiday)
                carry = false;
        } else {
            color = colors.Day;
        }
    }
    // A holiday on a Sunday keeps the Sunday colour and only sets carry; a holiday on any other
    // day takes the holiday colour.
    if (holiday) {
        if (wd == 1)
            carry = true;
        else
            color = colors.Holiday;
    }
    // The anniversary colour is applied last, so it overrides every other colour.
    if (!key.isEmpty() && kinenbiDays.contains(key))
        color = colors.Kinenbi;
}

void GetDayColor(const CalendarColors& colors, int year, int month, TColor& color, bool& carry, bool& wasSunday,
                 int day)
{
    const CalendarShared& s = calendarShared();
    DayColorOf(colors, s.HolidayList, s.KinenbiDays, year, month, color, carry, wasSunday, day);
}
