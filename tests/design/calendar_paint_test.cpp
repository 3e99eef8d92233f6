// Line and grid calendars painted into images at the screen resolution and at a printer's.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "design/calendarctl.h"
#include "platform/vclmath.h"
#include "testenv.h"

namespace {

// Pure colours, easy to tell apart in the pixels.
constexpr TColor kDay{0x000000}, kSun{0x0000FF}, kSat{0xFF0000}, kHoliday{0x00C000}, kKinenbi{0xFF00FF};

struct Shared {
    Shared(int year, int month, QStringList kinenbi = {QStringLiteral("5/12 = test")})
    {
        CalendarShared& s = calendarShared();
        s.CalendarYear = year;
        s.CalendarMonth = month;
        s.KinenbiList = std::move(kinenbi);
        BuildKinenbiDays();
    }
    ~Shared() { CalendarSharedReset(); }
};

void colour(TImageNW& c)
{
    c.DayColor = kDay;
    c.SunColor = kSun;
    c.SatColor = kSat;
    c.HolidayColor = kHoliday;
    c.KinenbiColor = kKinenbi;
    c.YearFontName = c.MonthFontName = c.DayFontName = QStringLiteral("IPAGothic");
}

QImage render(const TImageNW& c, int dpi, QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintCalendar(&c, p, dpi, QRect(QPoint(0, 0), size));
    p.end();
    return img;
}

// How many pixels of the area are inked and nearer to the colour than to any other of the palette.
int count(const QImage& img, const QRect& area, TColor want)
{
    const TColor palette[] = {kDay, kSun, kSat, kHoliday, kKinenbi};
    auto dist = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    int n = 0;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (dist(c, Qt::white) < 200)
                continue;
            const TColor* best = nullptr;
            for (const TColor& t : palette)
                if (!best || dist(c, t.toQColor()) < dist(c, best->toQColor()))
                    best = &t;
            if (*best == want && dist(c, want.toQColor()) < 160)
                ++n;
        }
    return n;
}

int inked(const QImage& img, const QRect& area)
{
    int n = 0;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

int rnd(double x) { return vcl::roundInt(x); }

struct DayWant {
    int day;
    TColor colour;
    const char* why;
};

// May 2026 with an anniversary on the 12th: 2 Saturday, 3 Sunday holiday, 4 and 5 holidays,
// 6 the substitute, 7 a plain Thursday, 12 the anniversary.
const DayWant kMay2026[] = {
    {2, kSat, "Saturday"},   {3, kSun, "Sunday holiday"}, {4, kHoliday, "holiday"}, {6, kHoliday, "substitute"},
    {7, kDay, "plain day"},  {12, kKinenbi, "anniversary"},
};

const int kDpis[] = {96, 360};

// A one-month grid calendar with grid lines, its texts in colours and none in black: black is the
// lines' alone.
void gridWithLines(TImageNW& cal, int boxLineType, int monthIchi, bool year, bool english)
{
    colour(cal);
    cal.DayColor = TColor(0x008000);
    cal.CalendarType = 1;
    cal.Months = 1;
    cal.YearFlg = year;
    cal.MonthIchi = monthIchi;
    cal.BoxLineType = boxLineType;
    cal.English = english;
}

} // namespace

TEST(CalendarPaint, LineCalendarColoursEachDayAtBothResolutions)
{
    Shared shared(2026, 5);
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 0;
    cal.Months = 1;
    for (int dpi : kDpis) {
        const QSize size(rnd(640 * dpi / 96.0), rnd(40 * dpi / 96.0));
        const QImage img = render(cal, dpi, size);
        const int W = size.width(), H = size.height();
        const int A = rnd(W / 32.0);
        const int x0 = rnd((W - 31 * A) / 2.0);
        for (const DayWant& w : kMay2026) {
            const QRect cell(x0 + (w.day - 1) * A, 0, A, H);
            // The day's colour carries the text; other colours only tint its anti-aliased edges.
            const int mine = count(img, cell, w.colour);
            EXPECT_GT(mine, 0) << dpi << " dpi, day " << w.day << " " << w.why;
            for (TColor other : {kDay, kSun, kSat, kHoliday, kKinenbi}) {
                if (!(other == w.colour)) {
                    EXPECT_GT(mine, 3 * count(img, cell, other)) << dpi << " dpi, day " << w.day << " " << w.why;
                }
            }
        }
        // Nothing beyond the 31st column.
        EXPECT_EQ(inked(img, QRect(x0 + 31 * A, 0, W, H)), 0);
    }
}

TEST(CalendarPaint, GridCalendarColoursEachDayAtBothResolutions)
{
    Shared shared(2026, 5);
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 1;
    cal.Months = 1;
    cal.YearFlg = false;
    cal.MonthIchi = 0;
    cal.BoxLineType = 0;
    for (int dpi : kDpis) {
        const QSize size(rnd(350 * dpi / 96.0), rnd(300 * dpi / 96.0));
        const QImage img = render(cal, dpi, size);
        const int W = size.width(), H = size.height();
        const int dayW = rnd(0.14285 * W), weekH = rnd(0.157 * H);
        const int headerH = H - 6 * weekH + 6;
        const int firstW = dayW + (W - 7 * dayW + 6);
        auto cellOf = [&](int day) {
            const int idx = day - 1 + 5;  // 1 May 2026 is a Friday
            const int col = idx % 7, week = idx / 7;
            const int x = col == 0 ? 0 : firstW - 1 + (col - 1) * (dayW - 1);
            const int w = col == 0 ? firstW : dayW;
            return QRect(x + 2, headerH - 1 + week * (weekH - 1) + 2, w - 4, weekH - 4);
        };
        for (const DayWant& w : kMay2026) {
            const QRect cell = cellOf(w.day);
            // The day's colour carries the text; other colours only tint its anti-aliased edges.
            const int mine = count(img, cell, w.colour);
            EXPECT_GT(mine, 0) << dpi << " dpi, day " << w.day << " " << w.why;
            for (TColor other : {kDay, kSun, kSat, kHoliday, kKinenbi}) {
                if (!(other == w.colour)) {
                    EXPECT_GT(mine, 3 * count(img, cell, other)) << dpi << " dpi, day " << w.day << " " << w.why;
                }
            }
        }
        // The weekday header: Sunday in its colour, Saturday in its colour.
        EXPECT_GT(count(img, QRect(0, 0, firstW, headerH), kSun), 0) << dpi;
        EXPECT_GT(count(img, QRect(W - dayW, 0, dayW, headerH), kSat), 0) << dpi;
    }
}

TEST(CalendarPaint, GridLinesAreBlackAndThickerAtPrinterResolution)
{
    Shared shared(2026, 5);
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 1;
    cal.YearFlg = false;
    cal.MonthIchi = 0;
    cal.BoxLineType = 2;
    for (int dpi : kDpis) {
        const QSize size(rnd(350 * dpi / 96.0), rnd(300 * dpi / 96.0));
        const QImage img = render(cal, dpi, size);
        const int W = size.width(), H = size.height();
        const int weekH = rnd(0.157 * H);
        const int gridBottom = H - 1;
        const int yMid = H - weekH / 2;
        // The vertical line at the left edge and the bottom line run through black pixels.
        EXPECT_EQ(img.pixelColor(0, yMid), QColor(Qt::black)) << dpi;
        EXPECT_EQ(img.pixelColor(W / 2 + 3, gridBottom), QColor(Qt::black)) << dpi;
        // At 360 dpi the pen is 3 pixels wide (1/144 inch).
        if (dpi == 360) {
            EXPECT_EQ(img.pixelColor(W / 2 + 3, gridBottom - 1), QColor(Qt::black));
        }
    }
}

TEST(CalendarPaint, WeekdayNamesStandClearOfTheLineUnderTheYear)
{
    // A wide, flat grid calendar (as a line calendar turned into a grid one is), where the weekday
    // header is low and the names are as high as it.
    Shared shared(2026, 5);
    struct Case {
        int dpi, boxLineType, monthIchi;
        bool english;
    };
    const Case cases[] = {
        {96, 1, 1, false}, {96, 2, 1, false}, {96, 1, 0, false}, {96, 2, 0, true},
        {360, 1, 1, false}, {360, 2, 1, false}, {360, 1, 0, true}, {360, 2, 0, false},
    };
    for (const Case& k : cases) {
        TImageNW cal;
        gridWithLines(cal, k.boxLineType, k.monthIchi, true, k.english);
        const QSize size(rnd(600 * k.dpi / 96.0), rnd(160 * k.dpi / 96.0));
        const QImage img = render(cal, k.dpi, size);
        const std::string what = std::to_string(k.dpi) + " dpi, lines " + std::to_string(k.boxLineType) +
                                 ", month " + std::to_string(k.monthIchi) + (k.english ? ", English" : ", Japanese");
        const int W = size.width();
        // The weekday columns: right of the month label column when there is one.
        const int dayW = rnd((k.monthIchi == 1 ? 0.134 : 0.14285) * W);
        const int gridLeft = k.monthIchi == 1 ? W - 7 * dayW + 6 : 0;
        const int x0 = gridLeft + 2, x1 = W - 3;
        auto black = [&](int x, int y) { return img.pixelColor(x, y) == QColor(Qt::black); };
        auto text = [&](int x, int y) {
            const QColor c = img.pixelColor(x, y);
            return c != QColor(Qt::white) && c != QColor(Qt::black);
        };
        auto rowBlack = [&](int y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += black(x, y) ? 1 : 0;
            return n * 10 >= (x1 - x0 + 1) * 9;
        };
        // The line under the year: the first row black across the weekday columns, however thick.
        int top = 0;
        while (top < size.height() && !rowBlack(top))
            ++top;
        ASSERT_LT(top, size.height() / 2) << what << ": no line under the year";
        int bottom = top;
        while (rowBlack(bottom + 1))
            ++bottom;
        // Not a pixel of a name on the line or in the row below it.
        int touching = 0;
        for (int y = top; y <= bottom + 1; ++y)
            for (int x = x0; x <= x1; ++x)
                touching += text(x, y) ? 1 : 0;
        EXPECT_EQ(touching, 0) << what << ": the names reach the line at rows " << top << ".." << bottom;
        // And the names are there, below it, in the header.
        const int headerH = rnd(0.07 * size.height());
        int names = 0;
        for (int y = bottom + 1; y < top + headerH; ++y)
            for (int x = x0; x <= x1; ++x)
                names += text(x, y) ? 1 : 0;
        EXPECT_GT(names, 0) << what;
    }
}

TEST(CalendarPaint, WeekdayNamesStandClearOfTheLineUnderThem)
{
    // A grid calendar of the size the tool makes (500 x 160 pixels at 100 %) at the design
    // resolution of each zoom: the names keep off the line between them and the first week, and off
    // the row above it, also at 50 %, where the header is a few pixels high.
    Shared shared(2026, 5);
    struct Case {
        int zoom, boxLineType;
        bool year, english;
    };
    const Case cases[] = {
        {50, 1, false, false}, {50, 2, false, true}, {50, 1, true, false}, {50, 2, true, false},
        {75, 1, false, false}, {75, 2, true, true}, {100, 1, false, false}, {100, 2, true, false},
        {125, 2, false, false},
    };
    for (const Case& k : cases) {
        TImageNW cal;
        gridWithLines(cal, k.boxLineType, 0, k.year, k.english);
        const int dpi = rnd(96 * k.zoom / 100.0);
        const QSize size(rnd(500 * k.zoom / 100.0), rnd(160 * k.zoom / 100.0));
        const QImage img = render(cal, dpi, size);
        const std::string what = std::to_string(k.zoom) + " %, lines " + std::to_string(k.boxLineType) +
                                 (k.year ? ", year" : "") + (k.english ? ", English" : ", Japanese");
        const int x0 = 2, x1 = size.width() - 3;
        auto rowBlack = [&](int y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += img.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
            return n * 10 >= (x1 - x0 + 1) * 9;
        };
        auto textIn = [&](int y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c != QColor(Qt::white) && c != QColor(Qt::black) ? 1 : 0;
            }
            return n;
        };
        // The line over the header, then the line under it.
        int y = 0;
        while (y < size.height() && !rowBlack(y))
            ++y;
        while (y < size.height() && rowBlack(y))
            ++y;
        const int headerTop = y;
        while (y < size.height() && !rowBlack(y))
            ++y;
        ASSERT_LT(y, size.height() / 2) << what << ": no line under the weekday names";
        const int under = y;
        int touching = 0;
        for (int r = under - 1; r <= under; ++r)
            touching += textIn(r);
        EXPECT_EQ(touching, 0) << what << ": the names reach the line under them at row " << under;
        int names = 0;
        for (int r = headerTop; r < under; ++r)
            names += textIn(r);
        if (under - headerTop >= 6)
            EXPECT_GT(names, 0) << what << ": no names in a header of " << under - headerTop << " rows";
    }
}

TEST(CalendarPaint, NothingForAFrameBoxOrAMonthOutsideTheYear)
{
    TImageNW cal;
    colour(cal);
    const QSize size(300, 200);
    {
        Shared shared(2026, 5);
        cal.CBoxType = 1;
        EXPECT_EQ(inked(render(cal, 96, size), QRect(QPoint(0, 0), size)), 0);
        cal.CBoxType = 0;
        EXPECT_GT(inked(render(cal, 96, size), QRect(QPoint(0, 0), size)), 0);
    }
    for (int month : {0, 13}) {
        Shared shared(2026, month);
        EXPECT_EQ(inked(render(cal, 96, size), QRect(QPoint(0, 0), size)), 0) << month;
    }
}

TEST(CalendarPaint, PaintingLeavesTheElementAsItIs)
{
    Shared shared(2026, 5);
    TImageNW line;
    colour(line);
    line.CalendarType = 0;
    line.YearFlg = true;
    line.MonthIchi = 0;
    render(line, 96, QSize(500, 60));
    EXPECT_EQ(line.MonthIchi, 0);
    EXPECT_TRUE(line.YearFlg);

    TImageNW grid;
    colour(grid);
    grid.CalendarType = 1;
    grid.YearFlg = true;
    grid.MonthIchi = 2;
    render(grid, 96, QSize(300, 200));
    EXPECT_TRUE(grid.YearFlg);
    EXPECT_EQ(grid.MonthIchi, 2);
}

TEST(CalendarPaint, LineCalendarCarriesTheYearWithoutMonthLabels)
{
    // Twelve rows from November 2025: January 2026 is the third row, with New Year's Day a holiday.
    Shared shared(2025, 11, {});
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 0;
    cal.Months = 12;
    cal.YearFlg = false;
    cal.MonthIchi = 0;
    const QSize size(640, 12 * 30);
    const QImage img = render(cal, 96, size);
    const int W = size.width(), H = size.height();
    const int nameH = rnd(H * 0.3 / 12), dayH = rnd(H * 0.7 / 12);
    const int A = rnd(W / 32.0), x0 = rnd((W - 31 * A) / 2.0);
    for (int row : {2, 11}) {
        const QRect rowRect(0, row * (nameH + dayH), W, nameH + dayH);
        EXPECT_GT(inked(img, rowRect), 0) << "row " << row;
    }
    EXPECT_GT(count(img, QRect(x0, 2 * (nameH + dayH), A, nameH + dayH), kHoliday), 0) << "1 January 2026";
    // September 2026 has 30 days: its 31st column stays empty.
    EXPECT_EQ(inked(img, QRect(x0 + 30 * A, 10 * (nameH + dayH), A, nameH + dayH)), 0);
}

TEST(CalendarPaint, NoMonthsCountIsDrawnAsOne)
{
    Shared shared(2026, 5);
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 0;
    cal.Months = 0;
    const QSize size(640, 40);
    EXPECT_GT(inked(render(cal, 96, size), QRect(QPoint(0, 0), size)), 0);
}

TEST(CalendarPaint, ScreenPaintDrawsTheOutline)
{
    Shared shared(2026, 5);
    QWidget host;
    host.resize(400, 300);
    TImageNW box(&host);
    box.CBoxType = 1;
    box.setGeometry(10, 10, 100, 50);
    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        box.Paint(p);
    }
    // A white dotted outline and nothing inside.
    int white = 0;
    for (int x = 0; x < 100; ++x)
        white += img.pixelColor(x, 0) == QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(white, 20);
    EXPECT_LT(white, 80);
    EXPECT_EQ(img.pixelColor(50, 25), QColor(Qt::black));
}

TEST(CalendarPaint, LineCalendarWithTheYearKeepsEveryMonthOnTheElement)
{
    Shared shared(2026, 4, {});
    TImageNW cal;
    colour(cal);
    cal.CalendarType = 0;
    cal.YearFlg = true;
    cal.MonthIchi = 1;
    cal.Months = 3;
    const QSize size(640, 120);
    const QImage img = render(cal, 96, size);
    const int H = size.height();
    const int yearH = rnd(H * 0.2), rowH = rnd(H * 0.32 / 3) + rnd(H * 0.48 / 3);
    // June, the third month, is drawn in the last row.
    EXPECT_GT(inked(img, QRect(0, yearH + 2 * rowH, size.width(), rowH)), 0);
    // With two months the rows take 0.16 and 0.24 of the height each.
    cal.Months = 2;
    const QImage two = render(cal, 96, size);
    EXPECT_GT(inked(two, QRect(0, rnd(H * 0.2) + rnd(H * 0.16) + rnd(H * 0.24), size.width(), H)), 0);
}
