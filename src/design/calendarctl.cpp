#include "design/calendarctl.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/files.h"
#include "common/globals.h"
#include "common/libprint.h"
#include "platform/gdicanvas.h"
#include "platform/gditext.h"
#include "platform/vclmath.h"

namespace {

int rnd(double x) { return vcl::roundInt(x); }

enum class HAlign { Left, Centre };
enum class VAlign { Top, Middle, Bottom };

// Draws one text in its cell with a font of cell height h pixels (weight 400), clipped to the cell
// and the target rectangle. insetX/insetY move a left- or top-aligned text into the cell; bottomGap
// lifts a bottom-aligned one.
void cellText(QPainter& p, const QRect& cell, const QRect& target, const QString& text, const QString& face, int h,
              TColor color, HAlign ha, VAlign va, int insetX = 0, int insetY = 0, int bottomGap = 0)
{
    if (h <= 0 || text.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
        return;
    const QRect clip = cell.intersected(target);
    if (clip.isEmpty())
        return;
    GdiFont f;
    f.face = face.isEmpty() ? DefaultFontName : face;
    f.height = h;
    f.color = color;
    const GdiText t(f);
    const int x = ha == HAlign::Centre ? cell.left() + rnd((cell.width() - t.width(text)) / 2.0) : cell.left() + insetX;
    int y = cell.top() + insetY;
    if (va == VAlign::Bottom)
        y = cell.top() + cell.height() - t.height() - bottomGap;
    else if (va == VAlign::Middle)
        y = cell.top() + rnd((cell.height() - t.height()) / 2.0);
    t.draw(p, x, y, text, &clip);
}

// The top of the cells of a grid calendar's weekday names of one font. The names stand bottom-aligned
// in the header, as high as their font asks. Under grid lines they are lifted (or lowered) just so
// far that their ink stays between the line along the header's top and the line along its foot, with
// up to a line's width free on either side where the header has room for it; they are never made
// smaller for it. The ink box is that of all seven names, so that names of one height share one line.
// A header lower than the ink (a small zoom) has the ink stand on the line along its foot and reach
// over the line along its top: the names never run into the first week.
int weekdayNameTop(const QPainter& p, const GdiText& t, bool english, int headBottom, bool lines, double bandTop,
                   double bandBottom, int penW)
{
    const int partTop = headBottom - t.height();
    if (!lines)
        return partTop;
    // The ink measured once per face at a large size without hinting (from the cell's top), and taken
    // in proportion to the font height as the text is laid out.
    constexpr double refPx = 1000;
    static QMutex lock;
    static QHash<QString, QRectF> measured;
    QFont ref = t.qfont(p);
    const QString key = ref.family() + (english ? QStringLiteral("\x1fE") : QStringLiteral("\x1fJ"));
    QRectF ink;
    {
        QMutexLocker l(&lock);
        auto it = measured.constFind(key);
        if (it != measured.constEnd()) {
            ink = *it;
        } else {
            ref.setPixelSize(int(refPx));
            const QFontMetricsF fm(ref);
            for (int d = 1; d <= 7; ++d)
                ink |= fm.tightBoundingRect(GetWeekdayName(d, english));
            ink.translate(0, fm.ascent());
            measured.insert(key, ink);
        }
    }
    const double k = t.emPixels() / refPx;
    // Half a pixel more each way: the glyphs land on whole pixels of the baseline.
    ink = QRectF(ink.left() * k, ink.top() * k - 0.5, ink.width() * k, ink.height() * k + 1);
    if (ink.isEmpty())
        return partTop;
    const double room = bandBottom - bandTop - ink.height();
    if (room < 0)
        return static_cast<int>(std::floor(bandBottom - ink.bottom()));
    const double gap = std::min(room / 2.0, double(penW));
    const double lowest = bandBottom - gap - ink.bottom();  // the largest top that keeps off the lower line
    const double highest = bandTop + gap - ink.top();       // the smallest top that keeps off the upper line
    int y = std::min(partTop, static_cast<int>(std::floor(lowest)));
    if (y < highest)
        y = static_cast<int>(std::ceil(highest));
    if (y > lowest)
        y = rnd((highest + lowest) / 2.0);
    return y;
}

// The running state of a painter: the month drawn, its holidays and the substitute carry.
struct MonthRun {
    int year = 0, month = 0;
    int holidayYear = -1;
    bool carry = false;
    bool wasSunday = false;

    void holidaysFor(int y)
    {
        if (y != holidayYear) {
            BuildHolidayList(y);
            holidayYear = y;
        }
    }
    // Clears the carry and runs the month before the first one through the colours.
    void prime(const CalendarColors& cc)
    {
        carry = false;
        int py = year, pm = month - 1;
        if (pm < 1) {
            pm = 12;
            --py;
        }
        holidaysFor(py);
        const int n = GetDaysInMonth(py, pm);
        for (int d = 1; d <= n; ++d) {
            TColor c = cc.Day;
            GetDayColor(cc, py, pm, c, carry, wasSunday, d);
        }
        holidaysFor(year);
    }
    // Moves on to the next month, into January of the next year after December.
    void next()
    {
        if (++month > 12) {
            month = 1;
            ++year;
        }
        holidaysFor(year);
    }
    TColor colorOf(const CalendarColors& cc, int day)
    {
        TColor c = cc.Day;
        GetDayColor(cc, year, month, c, carry, wasSunday, day);
        return c;
    }
};

// Where a calendar's layout lands on a canvas. The painters lay the calendar out in the pixels of its
// size at 100 % (ScreenPpi), text heights included, and carry every cell and height to the target by
// the target rectangle's scale, so that the window at any zoom, the printer, the preview and the
// export show one calendar, only coarser or finer. Laid out on each target itself, the rows and
// columns that take the rounding remainder and the one-pixel borders, and the heights rounded to
// steps of whole pixels, would come out of another size at every resolution and every zoom: a year
// row of a third more on the screen than on paper, weekday names of half the day numbers' height at
// one zoom and of three quarters at another. On the element's own canvas at 100 % the layout is the
// target. A calendar that stands on no page (no size of its own) is laid out on the target.
constexpr int kLayoutPpi = 96;

QSize layoutSize(const TImageNW* cal, QSize target)
{
    const int w = cal->width(), h = cal->height();
    if (w <= 0 || h <= 0)
        return target;
    const int dpi = designEnvDpi();
    if (dpi == kLayoutPpi)
        return QSize(w, h);
    // The millimetres give the size at 100 % exactly while they are the element's geometry (the page
    // was laid out from them); otherwise (a size being dragged) the pixels are carried back.
    if (cal->WidthMiri > 0 && cal->HeightMiri > 0 && MmToPixels(dpi, cal->WidthMiri) == w &&
        MmToPixels(dpi, cal->HeightMiri) == h)
        return QSize(MmToPixels(kLayoutPpi, cal->WidthMiri), MmToPixels(kLayoutPpi, cal->HeightMiri));
    return QSize(std::max(1, rnd(double(w) * kLayoutPpi / dpi)), std::max(1, rnd(double(h) * kLayoutPpi / dpi)));
}

struct Frame {
    QRect target;
    int W = 0, H = 0;  // the layout's size
    double sx = 1, sy = 1;

    Frame(const TImageNW* cal, const QRect& t) : target(t)
    {
        const QSize s = layoutSize(cal, t.size());
        W = s.width();
        H = s.height();
        sx = double(t.width()) / W;
        sy = double(t.height()) / H;
    }
    // The row (column) of the target that shows a row (column) of pixels of the layout, for lines
    // one pixel wide in the layout: the target's pixel under the middle of the layout's, so that the
    // last row of the layout stays on the target.
    int row(int v) const { return target.top() + std::clamp(static_cast<int>(std::floor((v + 0.5) * sy)), 0, target.height() - 1); }
    int col(int u) const { return target.left() + std::clamp(static_cast<int>(std::floor((u + 0.5) * sx)), 0, target.width() - 1); }
    int x(int u) const { return target.left() + rnd(u * sx); }
    int y(int v) const { return target.top() + rnd(v * sy); }
    // A length down, scaled.
    int sh(int len) const { return rnd(len * sy); }
    // A text height of the layout on the target.
    int fh(int h) const { return h > 0 ? std::max(1, rnd(h * sy)) : 0; }
    // A cell of the layout on the target; an empty side stays empty.
    QRect cell(int l, int t, int w, int h) const
    {
        return QRect(x(l), y(t), w > 0 ? std::max(1, x(l + w) - x(l)) : 0, h > 0 ? std::max(1, y(t + h) - y(t)) : 0);
    }
};

} // namespace

TImageNW::TImageNW(QWidget* parent) : TControlNW(parent) {}

CalendarColors TImageNW::dayColors() const
{
    CalendarColors c;
    c.Day = DayColor;
    c.Sun = SunColor;
    c.Sat = SatColor;
    c.Holiday = HolidayColor;
    c.Kinenbi = KinenbiColor;
    return c;
}

void TImageNW::Paint(QPainter& p)
{
    const int dpi = designEnvDpi();
    PaintCalendar(this, p, dpi, QRect(0, 0, width(), height()));
    GdiCanvas c(&p);
    if (CBoxType != 0)
        c.setPen(tc::White, 1, GdiPenStyle::Dot);
    else
        c.setPen(tc::Black, 1);
    const int r = width() - 1, b = height() - 1;
    c.moveTo(0, 0);
    c.lineTo(r, 0);
    c.lineTo(r, b);
    c.lineTo(0, b);
    c.lineTo(0, 0);
}

void CalendarFirstMonth(const TImageNW* cal, int* year, int* month)
{
    const CalendarShared& s = calendarShared();
    const int idx = s.CalendarYear * 12 + (s.CalendarMonth - 1) + (cal ? cal->Shift : 0);
    *year = idx >= 0 ? idx / 12 : -((-idx + 11) / 12);
    *month = idx - *year * 12 + 1;
}

void PaintCalendar(const TImageNW* cal, QPainter& p, int dpi, const QRect& target)
{
    if (!cal || cal->CBoxType != 0)
        return;
    const int m = calendarShared().CalendarMonth;
    if (m < 1 || m > 12 || dpi <= 0 || target.width() <= 0 || target.height() <= 0)
        return;
    p.save();
    if (cal->CalendarType == 0)
        PaintCalendarLine(cal, p, dpi, target);
    else
        PaintCalendarGrid(cal, p, dpi, target);
    p.restore();
}

void PaintCalendarLine(const TImageNW* cal, QPainter& p, int /*dpi*/, const QRect& target)
{
    const CalendarColors cc = cal->dayColors();
    MonthRun run;
    CalendarFirstMonth(cal, &run.year, &run.month);
    run.prime(cc);

    const bool yearFlg = cal->YearFlg;
    // A line calendar that shows the year shows the month labels; it has no label row on top.
    const int ichi = yearFlg ? 1 : (cal->MonthIchi == 0 ? 0 : 1);
    const int months = std::max(1, cal->Months);
    const Frame f(cal, target);
    const int W = f.W, H = f.H;

    double yf = 0, nf = 0.3 / months, df = 0.7 / months;
    if (yearFlg && months == 1) {
        yf = 0.3;
        nf = 0.2;
        df = 0.4;
    } else if (yearFlg) {
        // Below the year row the months share the rest: two months get 0.16 and 0.24 each, more
        // months the same proportions of a smaller share, so that every month stays on the element.
        yf = 0.2;
        nf = 0.32 / months;
        df = 0.48 / months;
    }
    const int yearH = rnd(H * yf), nameH = rnd(H * nf), dayH = rnd(H * df);
    int A = 0, B = 0, D = 0;
    if (ichi == 0) {
        A = rnd(W / 32.0);
    } else {
        D = rnd(W * 0.08);
        B = rnd(W * 0.05);
        A = rnd((W - B - D) / 32.0);
    }

    if (yearFlg) {
        const int h = f.fh(std::min(yearH, rnd(W / 50.0)));
        const int yx = rnd(B * 0.35);
        cellText(p, f.cell(yx, 0, W - yx, yearH), target, QString::number(run.year), cal->YearFontName, h,
                 cal->YearColor, HAlign::Left, VAlign::Bottom);
    }

    for (int row = 0; row < months; ++row) {
        if (row > 0)
            run.next();
        const int days = GetDaysInMonth(run.year, run.month);
        if (days == 0)
            break;
        const int rowTop = yearH + row * (nameH + dayH);
        const int rowH = nameH + dayH;
        int x;
        if (ichi == 1) {
            const int hNum = f.fh(std::min(rowH, rnd(rnd(B / 3.0) * 2.2)));
            cellText(p, f.cell(0, rowTop, B, rowH), target, QString::number(run.month), cal->MonthFontName, hNum,
                     cal->MonthColor, HAlign::Centre, VAlign::Bottom);
            const int hName = f.fh(std::min(rowH, rnd(rnd(D / 11.0) * 1.5)));
            cellText(p, f.cell(B, rowTop, D, rowH), target, GetMonthNameEn(run.month), cal->MonthFontName, hName,
                     cal->MonthColor, HAlign::Left, VAlign::Bottom, 0, 0, f.sh(2));
            x = B + D;
        } else {
            x = rnd((W - 31 * A) / 2.0);
        }
        const int hDay = f.fh(std::min(dayH, rnd(rnd(A / 3.0) * 2.6)));
        const int hWeek = f.fh(std::min(nameH, rnd(rnd(A / 5.7) * 2.4)));
        for (int d = 1; d <= days; ++d) {
            const TColor c = run.colorOf(cc, d);
            cellText(p, f.cell(x, rowTop + nameH, A, dayH), target, QString::number(d), cal->DayFontName, hDay, c,
                     HAlign::Centre, VAlign::Bottom);
            cellText(p, f.cell(x, rowTop, A, nameH), target,
                     GetWeekdayName(CalendarWeekday(run.year, run.month, d), cal->English), cal->DayFontName, hWeek, c,
                     HAlign::Centre, VAlign::Bottom);
            x += A;
        }
    }
}

void PaintCalendarGrid(const TImageNW* cal, QPainter& p, int dpi, const QRect& target)
{
    const CalendarColors cc = cal->dayColors();
    MonthRun run;
    CalendarFirstMonth(cal, &run.year, &run.month);
    run.prime(cc);

    const int ichi = std::clamp(cal->MonthIchi, 0, 2);
    // A grid calendar with the month on top has no room for the year.
    const bool yearFlg = ichi == 2 ? false : cal->YearFlg;
    const int blocks = std::clamp(cal->Months, 1, 2);
    const Frame f(cal, target);
    const int W = f.W, H = f.H;

    const int bw = blocks == 1 ? W : rnd(W * 0.49);
    const int gap = blocks == 1 ? 0 : rnd(W * 0.02);
    double yr, mr, hr, wr;
    if (ichi == 2) {
        yr = 0; mr = 0.13; hr = 0.09; wr = 0.13;
    } else if (yearFlg) {
        yr = 0.09; mr = ichi == 1 ? 0.4 : 0; hr = 0.07; wr = 0.14;
    } else {
        yr = 0; mr = ichi == 1 ? 0.4 : 0; hr = 0.058; wr = 0.157;
    }
    double yw, mw, dw;
    if (blocks == 1) {
        yw = ichi == 2 ? 0 : 1.0;
        mw = ichi == 0 ? 0 : ichi == 1 ? 0.062 : 1.0;
        dw = ichi == 1 ? 0.134 : 0.14285;
    } else {
        yw = ichi == 2 ? 0 : 1.0;
        mw = ichi == 0 ? 0 : ichi == 1 ? 0.042 : 0.49;
        dw = ichi == 1 ? 0.064 : 0.07;
    }
    int yearRow = rnd(yr * H), labelRow = rnd(mr * H), headerH = rnd(hr * H);
    const int weekH = rnd(wr * H);
    const int yearW = rnd(yw * W), dayW = rnd(dw * W);
    int labelW = rnd(mw * W);
    // The rounding remainder goes to one row or column; neighbours share one pixel of border.
    if (ichi != 2 && yearFlg)
        yearRow = H - headerH - 6 * weekH + 6;
    else if (ichi != 2)
        headerH = H - 6 * weekH + 6;
    else
        labelRow = H - headerH - 6 * weekH + 6;
    if (ichi == 1)
        labelW = bw - 7 * dayW + 6;

    if (yearFlg) {
        cellText(p, f.cell(0, 0, yearW, yearRow), target, QString::number(run.year), cal->YearFontName,
                 f.fh(rnd(yearRow / 1.1)), cal->YearColor, HAlign::Centre, VAlign::Bottom);
    }

    GdiCanvas gc(&p);
    const int penW = PenWidthForDpi(1, dpi);
    gc.setPen(tc::Black, penW);
    const QStringList noHolidays;

    for (int b = 0; b < blocks; ++b) {
        if (b > 0)
            run.next();
        const int days = GetDaysInMonth(run.year, run.month);
        if (days == 0)
            break;
        const int bl = b * (bw + gap);
        int x0 = bl, y0 = yearRow;
        if (ichi == 1) {
            const int h = f.fh(std::min(rnd(labelRow / 1.1), rnd(rnd(labelW / 3.0) * 2.2)));
            cellText(p, f.cell(bl, yearRow, labelW, labelRow), target, QString::number(run.month),
                     cal->MonthFontName, h, cal->MonthColor, HAlign::Centre, VAlign::Top);
            x0 = bl + labelW;
        } else if (ichi == 2) {
            cellText(p, f.cell(bl, 0, labelW, labelRow), target, QString::number(run.month), cal->MonthFontName,
                     f.fh(rnd(labelRow / 1.1)), cal->MonthColor, HAlign::Centre, VAlign::Top);
            y0 = labelRow;
        }
        // Column lefts and widths: pitch one pixel less than the width; without a label column the
        // first column also takes the block's remainder.
        int colX[7], colW[7];
        {
            int x = x0;
            for (int i = 0; i < 7; ++i) {
                colW[i] = dayW + (i == 0 && ichi != 1 ? bw - 7 * dayW + 6 : 0);
                colX[i] = x;
                x += colW[i] - 1;
            }
        }
        const int gridRight = colX[6] + colW[6] - 1;  // the last pixel column of the grid
        // Weekday header: the names of 1 to 7 October 2000 (Sunday to Saturday), coloured like those days.
        const bool lines = cal->BoxLineType == 1 || cal->BoxLineType == 2;
        const int weeksTop = y0 + headerH - 1;
        const int gridBottom = weeksTop + 6 * (weekH - 1);  // the last pixel row of the grid
        // The rows between the grid line along the header's top and the one along its foot (the top of
        // the first week), on the target.
        const int headTop = f.y(y0), headBottom = f.y(y0 + headerH);
        double bandTop = headTop, bandBottom = headBottom;
        if (lines) {
            bandTop = std::ceil(f.row(y0) + 0.5 + penW / 2.0);
            bandBottom = std::floor(f.row(weeksTop) + 0.5 - penW / 2.0);
        }
        bool hCarry = false, hSunday = false;
        for (int i = 0; i < 7; ++i) {
            TColor c = cc.Day;
            DayColorOf(cc, noHolidays, calendarShared().KinenbiDays, 2000, 10, c, hCarry, hSunday, i + 1);
            const int h = f.fh(std::min(headerH, 3 * rnd(colW[i] / 16.0)));
            const QRect cell = f.cell(colX[i], y0, colW[i], headerH).intersected(target);
            if (h <= 0 || cell.isEmpty())
                continue;
            GdiFont font;
            font.face = cal->DayFontName.isEmpty() ? DefaultFontName : cal->DayFontName;
            font.height = h;
            font.color = c;
            const GdiText t(font);
            const QString name = GetWeekdayName(i + 1, cal->English);
            const int x = cell.left() + rnd((cell.width() - t.width(name)) / 2.0);
            t.draw(p, x, weekdayNameTop(p, t, cal->English, headBottom, lines, bandTop, bandBottom, penW), name, &cell);
        }
        if (lines) {
            for (int r = 0; r <= 7; ++r) {
                const int y = r == 0 ? y0 : r == 7 ? gridBottom : weeksTop + (r - 1) * (weekH - 1);
                gc.moveTo(f.x(colX[0] + (cal->BoxLineType == 1 ? 1 : 0)), f.row(y));
                gc.lineTo(f.x(gridRight + 1), f.row(y));
            }
        }
        if (cal->BoxLineType == 2) {
            for (int i = 0; i <= 7; ++i) {
                const int x = i < 7 ? colX[i] : gridRight;
                gc.moveTo(f.col(x), f.y(y0));
                gc.lineTo(f.col(x), f.y(gridBottom + 1));
            }
        }
        // Days.
        const int hDay = f.fh(std::min(weekH, 4 * rnd(dayW / 14.0)));
        int col = CalendarWeekday(run.year, run.month, 1) - 1;
        int week = 0;
        for (int d = 1; d <= days && week < 6; ++d) {
            const TColor c = run.colorOf(cc, d);
            const QRect cell = f.cell(colX[col], weeksTop + week * (weekH - 1), colW[col], weekH);
            if (cal->BoxLineType == 2)
                cellText(p, cell, target, QString::number(d), cal->DayFontName, hDay, c, HAlign::Left, VAlign::Top,
                         rnd(0.1 * cell.width()), rnd(0.1 * cell.height()));
            else
                cellText(p, cell, target, QString::number(d), cal->DayFontName, hDay, c, HAlign::Centre,
                         VAlign::Middle);
            if (++col == 7) {
                col = 0;
                ++week;
            }
        }
    }
}
