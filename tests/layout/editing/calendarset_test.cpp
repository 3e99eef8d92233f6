// Creating calendars and changing the selected ones through the setters.
#include <gtest/gtest.h>

#include "layout/designarea_fixture.h"
#include "layout/editing/calendarset.h"
#include "layout/editing/moveresize.h"
#include "platform/inistore.h"

namespace {

// Builds a calendar with CtlNo 3 that can be moved, of the given type, at the given geometry;
// GetFocusFlg stands for selection, which is what the setters look at.
TImageNW* calendarAt(QWidget* parent, QRect r, bool selected, int type = 1)
{
    auto* c = new TImageNW(parent);
    c->CtlNo = 3;
    c->CanMoveFlg = true;
    c->CalendarType = type;
    c->GetFocusFlg = selected;
    c->setGeometry(r);
    return c;
}

} // namespace

TEST_F(DesignAreaTest, NewCalendarTakesTheStoredDefaultsAndItsSizeFromTheZoom)
{
    // Stores the defaults that CalendarCtlNew is expected to read: Type 0, Box 2, English 0 and
    // SatColor 255, checked against CalendarType, BoxLineType, English and SatColor below.
    IniStore(QStringLiteral("Software\\Zunaki\\Velmora\\")).writeMany(QStringLiteral("Calendar"),
        {{QStringLiteral("Type"), QStringLiteral("0")}, {QStringLiteral("Box"), QStringLiteral("2")},
         {QStringLiteral("English"), QStringLiteral("0")}, {QStringLiteral("SatColor"), QStringLiteral("255")}});
    struct Case {
        int zoom;
        QSize size;
    };
    // The size scales with the zoom from 500 x 30 at 100 %: 250 x 15 at 50 %, and 625 x 37.5 at
    // 125 %, which comes out as 625 x 38.
    for (const Case& c : {Case{100, {500, 30}}, Case{50, {250, 15}}, Case{125, {625, 38}}}) {
        designState().DesignZoom = c.zoom;
        TImageNW* cal = CalendarCtlNew(base, 13, 11, ElementHandlers());
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->geometry().size(), c.size) << c.zoom;
        // The drop point (13, 11) lands at (10, 11): x moves left by 3 to the grid, and y is
        // already on it.
        EXPECT_EQ(cal->geometry().topLeft(), QPoint(10, 11)) << "snapped to the paper grid";
        EXPECT_EQ(cal->CtlNo, 3);
        EXPECT_EQ(cal->CalendarType, 0);
        EXPECT_EQ(cal->BoxLineType, 2);
        EXPECT_FALSE(cal->English);
        EXPECT_EQ(cal->SatColor, TColor(255));
        // These values come from no stored key: one month, year shown, month label position 1,
        // transparent.
        EXPECT_EQ(cal->Months, 1);
        EXPECT_TRUE(cal->YearFlg);
        EXPECT_EQ(cal->MonthIchi, 1);
        EXPECT_TRUE(cal->Transparent);
        EXPECT_EQ(designState().CurrentCtl, cal);
        EXPECT_GT(cal->HeightMiri, 0);
    }
}

TEST_F(DesignAreaTest, LineCalendarDroppedIntoACellSitsOnItsBottom)
{
    IniStore(QStringLiteral("Software\\Zunaki\\Velmora\\")).write(QStringLiteral("Calendar"), QStringLiteral("Type"),
                                                                  QStringLiteral("0"));
    // A photo container of kind 300 holding a cell of kind 310; MlImageOya ties the cell to that
    // container.
    auto* photo = element<TPaintBoxWW>(base, 300, QRect(0, 0, 400, 300));
    auto* cell = element<TMlKomaBaseWW>(photo, 310, QRect(7, 5, 360, 240));
    cell->MlImageOya = photo;
    TImageNW* cal = CalendarCtlNew(cell, 50, 50, ElementHandlers());
    ASSERT_NE(cal, nullptr);
    // Inside a container the kind is its hundred plus 50 plus the plain kind: 300 + 50 + 3 = 353.
    EXPECT_EQ(cal->CtlNo, 353);
    // The calendar takes the cell's full width of 360, and 40 pixels of height.
    EXPECT_EQ(cal->width(), 360);
    EXPECT_EQ(cal->height(), 40);
    // One pixel above the bottom edge (240 - 40 - 1), then snapped to the paper grid like a drop point.
    EXPECT_LE(std::abs(cal->top() - (240 - 40 - 1)), 3);
}

TEST_F(DesignAreaTest, GridToLineMovesTheTopLabelLeftAndSetsTheHeightThroughTheMillimetres)
{
    auto* cal = calendarAt(base, QRect(0, 0, 500, 160), true);
    cal->MonthIchi = 2;
    cal->BoxLineType = 2;
    cal->Months = 3;
    // Turning this grid calendar (type 1) into a line calendar moves MonthIchi from 2 to 1, clears
    // BoxLineType from 2 to 0 and shrinks the height from 160 to 90.
    CalendarTypeSet(base, 0);
    EXPECT_EQ(cal->CalendarType, 0);
    EXPECT_EQ(cal->MonthIchi, 1);
    EXPECT_EQ(cal->BoxLineType, 0);
    EXPECT_EQ(cal->height(), 90);
    EXPECT_TRUE(designState().DocModified);
    // The millimetres follow, so a zoom change keeps the new height.
    EXPECT_NEAR(cal->HeightMiri, 90 * 25.4 / 96, 0.01);
    designState().DesignZoom = 50;
    ControlsZoomRelayout(base);
    EXPECT_EQ(cal->height(), 45);
}

TEST_F(DesignAreaTest, SettersFollowTheCouplingRules)
{
    auto* grid = calendarAt(base, QRect(0, 0, 300, 160), true, 1);
    auto* line = calendarAt(base, QRect(0, 200, 300, 30), true, 0);
    grid->Months = 2;
    grid->MonthIchi = 1;
    // Both calendars are selected, so MonthIchi 0 reaches both; on the grid calendar it also cuts
    // Months from 2 to 1.
    CalendarMonthIchiSet(base, 0);
    EXPECT_EQ(grid->MonthIchi, 0);
    EXPECT_EQ(grid->Months, 1) << "no month label: one month";
    EXPECT_EQ(line->MonthIchi, 0);

    line->YearFlg = true;
    // The same request gives 2 on the grid calendar but is held to 1 on the line calendar.
    CalendarMonthIchiSet(base, 2);
    EXPECT_EQ(line->MonthIchi, 1) << "a line calendar has no label on top";
    EXPECT_EQ(grid->MonthIchi, 2);
    CalendarMonthIchiSet(base, 0);
    EXPECT_FALSE(line->YearFlg) << "no month label: no year on a line calendar";

    grid->YearFlg = true;
    // With YearFlg set, the grid calendar's request for 2 is held to 1.
    CalendarMonthIchiSet(base, 2);
    EXPECT_EQ(grid->MonthIchi, 1) << "a grid calendar showing the year keeps the label left";

    grid->MonthIchi = 0;
    // Months 2 with MonthIchi 0 raises MonthIchi to 1; Months 0 is then raised to 1.
    CalendarMonthsSet(base, 2);
    EXPECT_EQ(grid->Months, 2);
    EXPECT_EQ(grid->MonthIchi, 1);
    CalendarMonthsSet(base, 0);
    EXPECT_EQ(grid->Months, 1) << "no calendar shows zero months";

    grid->MonthIchi = 0;
    // Showing the year with MonthIchi 0 raises it to 1.
    CalendarYearFlgSet(base, true);
    EXPECT_EQ(grid->MonthIchi, 1);
}

TEST_F(DesignAreaTest, SettersTouchOnlySelectedCalendars)
{
    auto* sel = calendarAt(base, QRect(0, 0, 300, 160), true);
    auto* unsel = calendarAt(base, QRect(0, 200, 300, 160), false);
    auto* box = calendarAt(base, QRect(0, 400, 300, 160), true);
    // CBoxType 1 keeps this calendar out of the setters even though it is selected.
    box->CBoxType = 1;
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(320, 0, 300, 300));
    // Selected calendars inside a panel are reached as well.
    auto* inner = calendarAt(panel, QRect(0, 0, 200, 100), true);
    designState().DocModified = false;
    CalendarSunColorSet(base, TColor(0x123456));
    EXPECT_EQ(sel->SunColor, TColor(0x123456));
    EXPECT_EQ(inner->SunColor, TColor(0x123456));
    EXPECT_NE(unsel->SunColor, TColor(0x123456));
    EXPECT_NE(box->SunColor, TColor(0x123456));
    EXPECT_TRUE(designState().DocModified);

    // With nothing selected the setter changes no calendar and leaves DocModified false.
    sel->GetFocusFlg = inner->GetFocusFlg = false;
    designState().DocModified = false;
    CalendarShiftSet(base, 3);
    EXPECT_EQ(sel->Shift, 0);
    EXPECT_FALSE(designState().DocModified);
}
