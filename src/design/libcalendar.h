#pragma once
// Japanese public holidays, the user's anniversaries and the colour of one calendar day.
//
// Three day lists are shared by every calendar on the page: the public holidays of the year built
// last (HolidayList), the anniversaries as the user typed them (KinenbiList, at most ten) and their
// month/day keys (KinenbiDays). A key is the month, "/", the day, without leading zeros ("5/3").
// The shared calendar month (CalendarYear, CalendarMonth) is the month every calendar starts from.
// GUI thread only.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/tcolor.h"

inline constexpr int KinenbiMax = 10;

struct CalendarShared {
    QStringList HolidayList;
    QStringList KinenbiList;
    QStringList KinenbiDays;
    int CalendarYear = 0;
    int CalendarMonth = 0;
};
CalendarShared& calendarShared();
// Clears the three lists and sets the shared month to 0/0 (main window creation and destruction).
void CalendarSharedReset();

// ---- Pure rules ----
// 1 = Sunday .. 7 = Saturday; 0 for a date that does not exist.
int CalendarWeekday(int year, int month, int day);
// 0 for months outside 1..12 and years outside 1900..2500.
int GetDaysInMonth(int year, int month);
QString CalendarDayKey(int month, int day);

// Each helper gives the day of the month, or 0 when the rule does not hold in that year.
int GetComingOfAgeDay(int year);
int GetMarineDay(int year);
int GetRespectForAgedDay(int year);
int GetSeptemberBridgeDay(int year);
int GetSportsDay(int year);
int GetVernalEquinoxDay(int year);
int GetAutumnalEquinoxDay(int year);

// One public holiday of a year as the rules give it, in rule order. nameKey names the holiday's
// text in section "Holidays" of the caption file; citizens marks a day that is a holiday only
// because it lies between two holidays.
struct HolidayRuleDay {
    int month = 0;
    int day = 0;
    const char* nameKey = "";
    bool citizens = false;
};
std::vector<HolidayRuleDay> HolidaysOfYear(int year);
// The keys of HolidaysOfYear.
QStringList HolidayKeysOfYear(int year);
// Clears HolidayList and fills it with the holidays of the year.
void BuildHolidayList(int year);

// Every day from `from` to `to` that the rules make a holiday (a listed holiday, also on a Sunday)
// or that the substitute carry colours as one, with the carry primed over the month before `from`.
enum class HolidayKind { Holiday, Substitute, Citizens };
struct HolidayOnDate {
    QDate date;
    HolidayKind kind = HolidayKind::Holiday;
    const char* nameKey = "";  // "Substitute" for a substitute holiday
};
std::vector<HolidayOnDate> HolidaysBetween(const QDate& from, const QDate& to);

// ---- Anniversaries ----
// Reads "Date0".."Date9" of section "Kinenbi" of the settings store keyPath into KinenbiList,
// stopping at the first empty or missing value.
bool ReadKinenbi(const QString& keyPath);
// The same from a settings file named by its path (a copy of the store's file). False, with the
// list empty, when the file is missing or cannot be read.
bool ReadKinenbiFile(const QString& file);
// Stores the first ten entries of KinenbiList as "Date0" onward and removes the other "Date"
// values, all in one write of the store. False when the store could not be written (the stored
// list is then unchanged).
bool WriteKinenbi(const QString& keyPath);
// The month/day key of one anniversary entry ("month/day = name"); the month and the day are the
// last two characters before "/" and before "=", read as numbers, so "05/03" is 3 May. Empty when
// the entry has no "/" or "=", or when either part is not a number.
QString KinenbiEntryKey(const QString& entry);
// The entry in the list's own form (month and day right-aligned in two characters, " = ", the
// trimmed name), so that entries whose spaces were lost on the way through the store sort by date
// again; an entry without a readable date is returned as it is.
QString KinenbiEntryNormalized(const QString& entry);
// Rebuilds KinenbiDays from KinenbiList.
bool BuildKinenbiDays();
// The entry text of the anniversary list: month and day right-aligned in two characters.
QString KinenbiEntryText(int month, int day, const QString& name);

// ---- Day colours ----
struct CalendarColors {
    TColor Day{0x000000};
    TColor Sun{0x0000FF};
    TColor Sat{0xFF0000};
    TColor Holiday{0x0000FF};
    TColor Kinenbi{0x0000FF};
};
// The colour of one day by the given holiday and anniversary keys. carry is the substitute-holiday
// carry: set by a holiday on a Sunday, it makes the following weekdays holidays until the first
// weekday that is not a holiday itself; a Saturday leaves it as it is.
void DayColorOf(const CalendarColors& colors, const QStringList& holidays, const QStringList& kinenbiDays, int year,
                int month, TColor& color, bool& carry, bool& wasSunday, int day);
// The same with the shared HolidayList and KinenbiDays.
void GetDayColor(const CalendarColors& colors, int year, int month, TColor& color, bool& carry, bool& wasSunday,
                 int day);
