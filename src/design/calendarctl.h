#pragma once
// The calendar element: a windowless element that shows one or more months as a line calendar (one
// row of days per month) or a grid calendar (one or two months of seven weekday columns by six week
// rows), or, as a frame box, marks an area on the screen and is never printed.
//
// The painters draw at any resolution into a target rectangle, so that the screen, the printer, the
// preview and the export share them. Painting never changes the element: a line calendar that shows
// the year always shows the month labels, and a grid calendar with the month label on top never
// shows the year, whatever the stored flags say.
#include <QRect>
#include <QString>

#include "design/designcontrol.h"
#include "design/libcalendar.h"

class QPainter;

class TImageNW : public TControlNW {
    Q_OBJECT
    Q_PROPERTY(int CBoxType MEMBER CBoxType)
public:
    explicit TImageNW(QWidget* parent = nullptr);

    int CBoxType = 0;      // 0 calendar, 1 frame box
    int Shift = 0;         // months added to the shared calendar month
    int CalendarType = 0;  // 0 line, 1 grid
    int BoxLineType = 0;   // grid lines: 0 none, 1 horizontal, 2 horizontal and vertical
    bool YearFlg = false;
    int MonthIchi = 0;     // 0 none, 1 left column, 2 row above the month (grid only)
    bool English = false;
    int Months = 1;
    QString YearFontName, MonthFontName, DayFontName;
    TColor YearColor{0x000000}, MonthColor{0x0000FF}, DayColor{0x000000}, KinenbiColor{0x0000FF},
        SunColor{0x0000FF}, SatColor{0xFF0000}, HolidayColor{0x0000FF};
    bool Transparent = false;
    // The pen of a frame box as the layout document keeps it.
    int PenWidth = 1;
    TColor PenColor{0x000000};
    int PenStyle = 0;

    bool isCalendar() const { return CBoxType == 0; }
    CalendarColors dayColors() const;

    // Screen painting at the design resolution: the calendar, then the outline.
    void Paint(QPainter& p) override;
};

// Paints a calendar at dpi into target (the element's rectangle at that resolution). Nothing for a
// frame box or when the shared month is outside 1..12.
void PaintCalendar(const TImageNW* cal, QPainter& p, int dpi, const QRect& target);
void PaintCalendarLine(const TImageNW* cal, QPainter& p, int dpi, const QRect& target);
void PaintCalendarGrid(const TImageNW* cal, QPainter& p, int dpi, const QRect& target);

// The year and month a calendar starts with: the shared month plus its Shift.
void CalendarFirstMonth(const TImageNW* cal, int* year, int* month);
