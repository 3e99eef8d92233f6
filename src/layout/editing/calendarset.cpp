/*
 * Creates calendar elements and changes the settings of every selected calendar below a starting
 * element. Each setter goes through applyToSelected, which skips elements whose CBoxType is not 0.
 * Heights come from the design zoom: a line calendar is 30 pixels per month and a grid one 160
 * pixels at 100 percent. The Months, YearFlg and MonthIchi setters correct one another for some
 * combinations.
 */
#include "layout/editing/calendarset.h"

#include "common/settings.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

// A zoom of 0 or less counts as 100 percent. At 150, scaled(160) gives 240 and a two-month line
// calendar is 90 pixels high.
int zoomPercent() { return designState().DesignZoom > 0 ? designState().DesignZoom : 100; }
int scaled(double n) { return vcl::roundInt(n * zoomPercent() / 100.0); }

// The document is marked modified once for each calendar changed, and not at all when no calendar
// is selected.
template <class F>
void applyToSelected(QObject* start, F&& f)
{
    forEachSelected<TImageNW>(start, [&](TImageNW* cal) {
        if (cal->CBoxType != 0)
            return;
        f(cal);
        cal->update();
        DocModifiedSet();
    });
}

// Height of a line calendar at the zoom.
int lineHeight(const TImageNW* cal) { return scaled(std::max(1, cal->Months) * 30.0); }

} // namespace

bool isCalendar(const QObject* o)
{
    const auto* c = qobject_cast<const TImageNW*>(o);
    return c && c->CBoxType == 0;
}

// InstallDesignEnv runs before the parent check, so it runs even when nullptr is returned.
TImageNW* CalendarCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    auto* cal = new TImageNW(parent);
    DesignProps* d = cal;
    QWidget* container = nullptr;
    // Kind 3 is turned into the code for this parent. When the parent lies in a container, the
    // calendar records that container and the parent's KomaNo.
    d->CtlNo = kindCodeInParent(parent, 3, &container);
    if (container) {
        d->MlImageOya = container;
        if (const DesignProps* pp = designProps(parent))
            d->KomaNo = pp->KomaNo;
    }
    cal->setObjectName(CtlNameNew(QStringLiteral("CT")));
    d->FM_NO = d->PM_NO = 0;
    d->CanMoveFlg = true;
    d->Template = false;
    d->PrintFlg = d->TateVisible = d->YokoVisible = true;
    cal->setHint(QString());

    cal->CBoxType = 0;
    cal->Shift = 0;
    cal->Transparent = true;
    cal->CalendarType = ReadCalendarType();
    cal->English = ReadCalendarEnglish();
    cal->BoxLineType = ReadCalendarBox();
    cal->YearFontName = ReadCalendarYearFontName();
    cal->MonthFontName = ReadCalendarMonthFontName();
    cal->DayFontName = ReadCalendarDayFontName();
    cal->YearColor = ReadCalendarYearColor();
    cal->MonthColor = ReadCalendarMonthColor();
    cal->DayColor = ReadCalendarDayColor();
    cal->KinenbiColor = ReadCalendarKinenbiColor();
    cal->HolidayColor = ReadCalendarHolidayColor();
    cal->SunColor = ReadCalendarSunColor();
    cal->SatColor = ReadCalendarSatColor();
    cal->Months = 1;
    cal->YearFlg = true;
    cal->MonthIchi = 1;

    d->Mouse = h.mouse;
    designState().CurrentCtl = cal;

    QRect bounds;
    // Inside a container, the calendar spans the parent's width. A grid fills the parent's height
    // from the top; a line calendar is a ninth of the width high at the bottom, so a 450 by 300
    // parent gives height 50 at y=249.
    if (d->MlImageOya) {
        const int w = parent->width();
        int hh, yy;
        if (cal->CalendarType != 0) {
            hh = parent->height();
            yy = 0;
        } else {
            hh = w / 9;
            yy = parent->height() - hh - 1;
        }
        bounds = QRect(DropPointGet(0, yy), QSize(w, hh));
    } else {
        const int hh = cal->CalendarType != 0 ? scaled(160) : lineHeight(cal);
        bounds = QRect(DropPointGet(x, y), QSize(scaled(500), hh));
    }
    cal->setGeometry(bounds);
    cal->setVisible(true);
    d->OldRect = TRectI::of(bounds);
    CtlMiriUpdate(cal, DesignDpi());
    MoveHandleEventsSet(cal, h.mouse);
    SizeHandlesColorSet(0);
    CtlHintUpdate(cal);
    cal->update();
    return cal;
}

void CalendarShiftSet(QObject* start, int value)
{
    applyToSelected(start, [&](TImageNW* c) { c->Shift = value; });
}

void CalendarTypeSet(QObject* start, int value)
{
    // Only the height changes; the position and width stay, and OldRect follows the new rectangle.
    applyToSelected(start, [&](TImageNW* c) {
        c->CalendarType = value;
        QRect r = c->geometry();
        if (value != 0) {
            r.setHeight(scaled(160));
        } else {
            c->BoxLineType = 0;
            if (c->MonthIchi == 2)
                c->MonthIchi = 1;
            r.setHeight(lineHeight(c));
        }
        c->setGeometry(r);
        c->OldRect = TRectI::of(r);
        CtlMiriUpdate(c, DesignDpi());
        CtlStatusShow(c);
    });
}

void CalendarEnglishSet(QObject* start, bool value)
{
    applyToSelected(start, [&](TImageNW* c) { c->English = value; });
}

void CalendarBoxLineTypeSet(QObject* start, int value)
{
    applyToSelected(start, [&](TImageNW* c) { c->BoxLineType = value; });
}

void CalendarMonthsSet(QObject* start, int value)
{
    // Values below 1 become 1, and two months with MonthIchi 0 get MonthIchi 1.
    applyToSelected(start, [&](TImageNW* c) {
        c->Months = std::max(1, value);
        if (c->Months == 2 && c->MonthIchi == 0)
            c->MonthIchi = 1;
    });
}

void CalendarYearFlgSet(QObject* start, bool value)
{
    // Turning YearFlg off leaves MonthIchi as it is.
    applyToSelected(start, [&](TImageNW* c) {
        c->YearFlg = value;
        if (value)
            c->MonthIchi = 1;
    });
}

void CalendarMonthIchiSet(QObject* start, int value)
{
    // On a line calendar, 2 becomes 1 and 0 turns YearFlg off. On a grid calendar with YearFlg
    // set, the value always becomes 1, so asking for 0 there leaves Months untouched.
    applyToSelected(start, [&](TImageNW* c) {
        int v = value;
        if (c->CalendarType == 0) {
            if (v == 2)
                v = 1;
            if (v == 0)
                c->YearFlg = false;
        } else if (c->YearFlg) {
            v = 1;
        }
        c->MonthIchi = v;
        if (v == 0 && c->Months == 2)
            c->Months = 1;
    });
}

// Each generated setter assigns the value unchanged to one member.
#define CAL_SETTER(fn, type, member) \
    void fn(QObject* start, type value) { applyToSelected(start, [&](TImageNW* c) { c->member = value; }); }
CAL_SETTER(CalendarYearFontNameSet, const QString&, YearFontName)
CAL_SETTER(CalendarMonthFontNameSet, const QString&, MonthFontName)
CAL_SETTER(CalendarDayFontNameSet, const QString&, DayFontName)
CAL_SETTER(CalendarYearColorSet, TColor, YearColor)
CAL_SETTER(CalendarMonthColorSet, TColor, MonthColor)
CAL_SETTER(CalendarDayColorSet, TColor, DayColor)
CAL_SETTER(CalendarHolidayColorSet, TColor, HolidayColor)
CAL_SETTER(CalendarKinenbiColorSet, TColor, KinenbiColor)
CAL_SETTER(CalendarSunColorSet, TColor, SunColor)
CAL_SETTER(CalendarSatColorSet, TColor, SatColor)
#undef CAL_SETTER

void CalendarsInvalidate(QObject* start)
{
    if (!start)
        return;
    // Recurses into every widget child whatever its kind, so calendars at any depth are repainted.
    for (QObject* c : designChildren(start)) {
        if (isCalendar(c))
            static_cast<TImageNW*>(c)->update();
        if (c->isWidgetType())
            CalendarsInvalidate(c);
    }
}

bool CalendarsPresent(const QObject* start)
{
    if (!start)
        return false;
    // Depth first; returns at the first calendar found.
    for (QObject* c : designChildren(start)) {
        if (isCalendar(c))
            return true;
        if (c->isWidgetType() && CalendarsPresent(c))
            return true;
    }
    return false;
}
