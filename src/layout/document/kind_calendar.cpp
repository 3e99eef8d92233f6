// Calendars and frame boxes in the layout text.
#include "common/globals.h"
#include "design/calendarctl.h"
#include "layout/document/layoutkinds.h"

using namespace layoutkinds;

namespace {

void writeCalendar(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* c = qobject_cast<const TImageNW*>(el);
    if (!c)
        return;
    if (c->CtlNo >= 100 && c->CtlNo < 300)
        w.writeInt("KomaNo", c->KomaNo);
    if (c->CBoxType != 0) {
        w.writeInt("BoxControlType", c->CBoxType);
        w.writeInt("LineWidth", c->PenWidth);
        w.writeColor("LineColor", c->PenColor);
        w.writeInt("PenStyle", c->PenStyle);
        return;
    }
    w.writeInt("CalendarType", c->CalendarType);
    w.writeInt("BoxType", c->BoxLineType);
    w.writeBool("YearFlg", c->YearFlg);
    w.writeInt("MonthIchi", c->MonthIchi);
    w.writeBool("English", c->English);
    w.writeInt("Months", c->Months);
    w.writeInt("Shift", c->Shift);
    w.writeColor("FontYearColor", c->YearColor);
    w.writeColor("FontMonthColor", c->MonthColor);
    w.writeColor("FontDayColor", c->DayColor);
    w.writeColor("FontSunColor", c->SunColor);
    w.writeColor("FontSatColor", c->SatColor);
    w.writeColor("FontHolidayColor", c->HolidayColor);
    w.writeColor("FontKinenbiColor", c->KinenbiColor);
    w.writeString("YearFontName", c->YearFontName);
    w.writeString("MonthFontName", c->MonthFontName);
    w.writeString("DayFontName", c->DayFontName);
}

QObject* readCalendar(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* c = new TImageNW(parent);
    int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    if (r.has(QStringLiteral("ControlType")))
        kind = 3;
    int boxType = r.readInt(QStringLiteral("BoxControlType"), 0);
    boxType = boxType != 0 ? 1 : 0;
    if (boxType == 1 && kind % 10 == 3)
        kind += 4;  // a frame box is kind 7 (157, 257, 357 inside containers)
    ctx.beginElement(c, r, kind, parent);
    c->CBoxType = boxType;
    c->Transparent = true;
    if (boxType == 0) {
        c->CalendarType = r.readInt(QStringLiteral("CalendarType"), 1, 0, 1);
        c->BoxLineType = r.readInt(QStringLiteral("BoxType"), 1, 0, 2);
        c->YearFlg = r.readBool(QStringLiteral("YearFlg"), true);
        c->MonthIchi = r.readInt(QStringLiteral("MonthIchi"), 1, 0, 2);
        c->English = r.readBool(QStringLiteral("English"), true);
        c->Months = r.readInt(QStringLiteral("Months"), 1, 1, 12);
        c->Shift = r.readInt(QStringLiteral("Shift"), 0, -1200, 1200);
        c->YearFontName = r.readString(QStringLiteral("YearFontName"), DefaultFontName);
        c->MonthFontName = r.readString(QStringLiteral("MonthFontName"), DefaultFontName);
        c->DayFontName = r.readString(QStringLiteral("DayFontName"), DefaultFontName);
        c->YearColor = r.readColor(QStringLiteral("FontYearColor"), TColor(0));
        c->MonthColor = r.readColor(QStringLiteral("FontMonthColor"), TColor(0xFF));
        c->DayColor = r.readColor(QStringLiteral("FontDayColor"), TColor(0));
        c->SunColor = r.readColor(QStringLiteral("FontSunColor"), TColor(0xFF));
        c->SatColor = r.readColor(QStringLiteral("FontSatColor"), TColor(0xFF0000));
        c->HolidayColor = r.readColor(QStringLiteral("FontHolidayColor"), TColor(0xFF));
        c->KinenbiColor = r.readColor(QStringLiteral("FontKinenbiColor"), TColor(0xFF));
    } else {
        c->PenWidth = r.readInt(QStringLiteral("LineWidth"), 1, 0, 100);
        c->PenColor = r.readColor(QStringLiteral("LineColor"), TColor(0));
        c->PenStyle = r.readCode(QStringLiteral("PenStyle"), 0, 0, 6);
    }
    // Sections without a place stand near the bottom of their parent (pixel counts used as millimetres).
    const int pw = parent ? parent->width() : 0, ph = parent ? parent->height() : 0;
    const double l = r.readFloat(QStringLiteral("Left"), 5.0, -kMaxMm, kMaxMm);
    const double t = r.readFloat(QStringLiteral("Top"), ph / 7 * 6, -kMaxMm, kMaxMm);
    const double w = r.readFloat(QStringLiteral("Width"), std::clamp(pw - 10.0, kMinMm, kMaxMm), kMinMm, kMaxMm);
    const double h = r.readFloat(QStringLiteral("Height"), std::clamp(ph / 7.0, kMinMm, kMaxMm), kMinMm, kMaxMm);
    c->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    ctx.placeElement(c, ctx.mmRect(parent, l, t, w, h), l, t, w, h);
    ctx.endElement(c);
    return c;
}

} // namespace

VELMORA_LAYOUT_KIND(calendar)
{
    KindSpec k;
    k.name = QStringLiteral("calendar");
    k.codes = {3, 7, 153, 157, 253, 257, 353, 357};
    k.windowed = false;
    k.oldClassNames = {QStringLiteral("TImageNW")};
    k.writeKeys = writeCalendar;
    k.create = readCalendar;
    reg.add(std::move(k));
}
