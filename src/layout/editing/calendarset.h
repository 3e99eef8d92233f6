#pragma once
// Creating calendars, and the setters through which the calendar settings page changes every
// selected calendar at once. A setter walks the page from the element it is given, applies the value
// to each selected calendar (never to a frame box), repaints it and marks the document modified.
#include "design/calendarctl.h"
#include "layout/editing/creation.h"

class QObject;
class QWidget;

// A new calendar at the drop point inside parent, made the current element.
TImageNW* CalendarCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);

void CalendarShiftSet(QObject* start, int value);
// Grid (value != 0): 160 pixels high at the zoom; line: no grid lines, the month label on the left,
// Months x 30 pixels high. The millimetre geometry follows, so a zoom change keeps the new height.
void CalendarTypeSet(QObject* start, int value);
void CalendarEnglishSet(QObject* start, bool value);
void CalendarBoxLineTypeSet(QObject* start, int value);
void CalendarMonthsSet(QObject* start, int value);
void CalendarYearFlgSet(QObject* start, bool value);
void CalendarMonthIchiSet(QObject* start, int value);
void CalendarYearFontNameSet(QObject* start, const QString& value);
void CalendarMonthFontNameSet(QObject* start, const QString& value);
void CalendarDayFontNameSet(QObject* start, const QString& value);
void CalendarYearColorSet(QObject* start, TColor value);
void CalendarMonthColorSet(QObject* start, TColor value);
void CalendarDayColorSet(QObject* start, TColor value);
void CalendarHolidayColorSet(QObject* start, TColor value);
void CalendarKinenbiColorSet(QObject* start, TColor value);
void CalendarSunColorSet(QObject* start, TColor value);
void CalendarSatColorSet(QObject* start, TColor value);

// Repaints every calendar below start, selected or not (frame boxes are left alone).
void CalendarsInvalidate(QObject* start);
// True for a calendar (not a frame box).
bool isCalendar(const QObject* o);
// True when a calendar (not a frame box) stands anywhere below start.
bool CalendarsPresent(const QObject* start);
