// Line and grid calendars painted into images at the screen resolution and at a printer's.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <QPainter>
#include <QWidget>

#include "common/files.h"
#include "common/libprint.h"
#include "design/calendarctl.h"
#include "platform/gditext.h"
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

namespace {

// The window's zoom as the elements see it, for the life of the object.
struct WindowZoom {
    DesignEnv saved;
    explicit WindowZoom(int zoom) : saved(designEnv())
    {
        designEnv().zoom = [zoom] { return zoom; };
        designEnv().dpi = [zoom] { return rnd(96 * zoom / 100.0); };
    }
    ~WindowZoom() { designEnv() = saved; }
};

// A pixel of text: coloured, neither the paper nor a grid line.
bool isText(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const int fromWhite = (255 - r) + (255 - g) + (255 - b);
    return fromWhite >= 90 && !(r < 40 && g < 40 && b < 40);
}

// The rows of area that hold text: their count from the first to the last, 0 for none.
int inkRows(const QImage& img, const QRect& area)
{
    const QRect a = area.intersected(img.rect());
    int first = -1, last = -1;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (isText(img.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// How many rows of ink the texts have, set side by side in a font of cell height h.
int referenceInkRows(const QStringList& texts, int h)
{
    GdiFont f;
    f.face = QStringLiteral("IPAGothic");
    f.height = h;
    f.color = TColor(0x008000);
    const GdiText t(f);
    QImage img(h * 12 * std::max<qsizetype>(1, texts.size()) + 8, 3 * h + 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    int x = 4;
    for (const QString& s : texts) {
        t.draw(p, x, h + 4, s);
        x += t.width(s) + h;
    }
    p.end();
    return inkRows(img, img.rect());
}

// Pixels of two pictures of one size that differ by more than the shading of a glyph's edge.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) >
                         48
                     ? 1
                     : 0;
        }
    return n;
}

QStringList weekdayNames(bool english)
{
    QStringList out;
    for (int d = 1; d <= 7; ++d)
        out << GetWeekdayName(d, english);
    return out;
}

// One calendar of the table: its size at 100 %, its settings, and, from the layout rules for that
// size, the height of the weekday names and of the day numbers, the areas that hold a row of each,
// and (grid calendars with lines) the rows of the horizontal lines, all in pixels at 100 %.
struct CalendarKind {
    const char* name = "";
    QSize size;
    std::function<void(TImageNW&)> set;
    int nameH = 0, dayH = 0;
    QRect names, days;
    std::vector<int> lineRows;
    QStringList nameTexts, dayTexts;
};

CalendarKind gridKind(const char* name, QSize size, int boxLineType, int monthIchi, bool year)
{
    CalendarKind k;
    k.name = name;
    k.size = size;
    k.set = [=](TImageNW& c) { gridWithLines(c, boxLineType, monthIchi, year, false); };
    const int W = size.width(), H = size.height();
    const double hr = year ? 0.07 : 0.058, wr = year ? 0.14 : 0.157;
    int headerH = rnd(hr * H);
    const int weekH = rnd(wr * H);
    const int dayW = rnd((monthIchi == 1 ? 0.134 : 0.14285) * W);
    int yearRow = 0;
    if (year)
        yearRow = H - headerH - 6 * weekH + 6;
    else
        headerH = H - 6 * weekH + 6;
    const int labelW = monthIchi == 1 ? W - 7 * dayW + 6 : 0;
    // The narrowest header cell decides; without a label column the first cell is wider.
    k.nameH = std::min(headerH, 3 * rnd(dayW / 16.0));
    k.dayH = std::min(weekH, 4 * rnd(dayW / 14.0));
    const int gridLeft = labelW;
    const int weeksTop = yearRow + headerH - 1;
    // Columns 1 to 6, whose cells are all dayW wide.
    const int firstCol = monthIchi == 1 ? gridLeft + dayW - 1 : W - 6 * (dayW - 1) - 1;
    k.names = QRect(firstCol, yearRow, 6 * (dayW - 1), headerH);
    // The third week of May 2026: 10 to 16.
    k.days = QRect(firstCol, weeksTop + 2 * (weekH - 1) + 1, 6 * (dayW - 1), weekH - 2);
    k.nameTexts = weekdayNames(false).mid(1);
    k.dayTexts = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"),
                  QStringLiteral("15"), QStringLiteral("16")};
    if (boxLineType != 0) {
        k.lineRows.push_back(yearRow);
        for (int r = 0; r <= 6; ++r)
            k.lineRows.push_back(weeksTop + r * (weekH - 1));
    }
    return k;
}

CalendarKind lineKind(const char* name, QSize size, bool year)
{
    CalendarKind k;
    k.name = name;
    k.size = size;
    k.set = [=](TImageNW& c) {
        colour(c);
        c.CalendarType = 0;
        c.Months = 1;
        c.YearFlg = year;
        c.MonthIchi = year ? 1 : 0;
    };
    const int W = size.width(), H = size.height();
    const int yearH = rnd(H * (year ? 0.3 : 0)), nameH = rnd(H * (year ? 0.2 : 0.3)), dayH = rnd(H * (year ? 0.4 : 0.7));
    const int D = year ? rnd(W * 0.08) : 0, B = year ? rnd(W * 0.05) : 0;
    const int A = year ? rnd((W - B - D) / 32.0) : rnd(W / 32.0);
    const int x0 = year ? B + D : rnd((W - 31 * A) / 2.0);
    k.nameH = std::min(nameH, rnd(rnd(A / 5.7) * 2.4));
    k.dayH = std::min(dayH, rnd(rnd(A / 3.0) * 2.6));
    k.names = QRect(x0, yearH, 31 * A, nameH);
    k.days = QRect(x0, yearH + nameH, 31 * A, dayH);
    k.nameTexts = weekdayNames(false);
    k.dayTexts = {QStringLiteral("0123456789")};
    return k;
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
        // The names stand under the line, never over it; where the header between this line and the
        // one under the names has room for them with a row to spare on either side and one for the
        // rounding of their baseline, not a pixel of a name is on the line or in the row below it. A header only as high as the names (at 96 dpi) is not
        // made room in by making the names smaller: they may touch the line there.
        const int headerH = rnd(0.07 * size.height());
        int foot = bottom + 1;
        while (foot < size.height() && !rowBlack(foot))
            ++foot;
        const int nameH = std::min(headerH, 3 * rnd(dayW / 16.0));
        const bool room = foot - bottom - 1 >= referenceInkRows(weekdayNames(k.english), nameH) + 3;
        int over = 0, touching = 0;
        for (int x = x0; x <= x1; ++x)
            over += text(x, top - 1) ? 1 : 0;
        EXPECT_EQ(over, 0) << what << ": the names reach over the line at row " << top;
        for (int y = top; y <= bottom + 1; ++y)
            for (int x = x0; x <= x1; ++x)
                touching += text(x, y) ? 1 : 0;
        if (room) {
            EXPECT_EQ(touching, 0) << what << ": the names reach the line at rows " << top << ".." << bottom;
        }
        // And the names are there, below it, in the header.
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
        int lineEnd = under;
        while (lineEnd + 1 < size.height() && rowBlack(lineEnd + 1))
            ++lineEnd;
        // Never a pixel of a name below the line (under Monday to Thursday, where the first week of
        // May 2026 has no days). Where the header has room for the names with a row to spare on
        // either side and one for the rounding of their baseline, the row above the line stays free
        // too; a lower header is not made room in by making the names smaller.
        const int W = size.width(), H = size.height();
        const int dayW = rnd(0.14285 * W);
        const int headerH = k.year ? rnd(0.07 * H) : H - 6 * rnd(0.157 * H) + 6;
        const int nameH = std::min(headerH, 3 * rnd(dayW / 16.0));
        const bool room = under - headerTop >= referenceInkRows(weekdayNames(k.english), nameH) + 3;
        const int firstW = dayW + (W - 7 * dayW + 6);
        int below = 0;
        for (int x = firstW; x < firstW + 4 * (dayW - 1); ++x) {
            const QColor c = img.pixelColor(x, lineEnd + 1);
            below += c != QColor(Qt::white) && c != QColor(Qt::black) ? 1 : 0;
        }
        EXPECT_EQ(below, 0) << what << ": the names reach below the line at row " << under;
        // Pixels of a name that show (a glyph's faintest shading left out).
        auto shownIn = [&](int y) {
            int n = 0;
            for (int x = x0; x <= x1; ++x)
                n += isText(img.pixel(x, y)) ? 1 : 0;
            return n;
        };
        int touching = 0;
        for (int r = under - 1; r <= under; ++r)
            touching += shownIn(r);
        if (room) {
            EXPECT_EQ(touching, 0) << what << ": the names reach the line under them at row " << under;
        }
        int names = 0;
        for (int r = headerTop; r < under; ++r)
            names += textIn(r);
        if (under - headerTop >= 6) {
            EXPECT_GT(names, 0) << what << ": no names in a header of " << under - headerTop << " rows";
        }
    }
}

TEST(CalendarPaint, WeekdayNamesKeepTheirHeightAndProportionAtEveryZoomAndResolution)
{
    // Each calendar is painted on its own canvas as the window shows it at 50, 75, 100 and 125 %, and
    // onto a 600-dpi canvas (a printer's) while the window stands at 50 and at 125 %. Everywhere the
    // weekday names and the day numbers are as high as the layout rules make them for the calendar's
    // size at 100 %, scaled to the target, so the names keep one proportion to the day numbers; the
    // grid lines stand where the layout at 100 % puts them, scaled; the names do not run through the
    // line under them; and the paper is the same from either zoom.
    Shared shared(2026, 5);
    const CalendarKind kinds[] = {
        gridKind("grid with lines and the year", QSize(500, 160), 2, 0, true),
        gridKind("grid with rules, the year and the month label", QSize(600, 160), 1, 1, true),
        gridKind("grid without lines or year", QSize(350, 300), 0, 0, false),
        lineKind("line calendar with the year", QSize(640, 60), true),
        lineKind("line calendar", QSize(640, 30), false),
    };
    struct Target {
        int zoom;       // the window's zoom
        int paperDpi;   // 0: the element's own canvas at the zoom's resolution
    };
    const Target targets[] = {{100, 0}, {50, 0}, {75, 0}, {125, 0}, {50, 600}, {125, 600}};
    for (const CalendarKind& k : kinds) {
        const double wMm = PixelsToMm(k.size.width(), 96), hMm = PixelsToMm(k.size.height(), 96);
        double ratioWanted = 0;
        QImage paper;
        for (const Target& t : targets) {
            const std::string what = std::string(k.name) + (t.paperDpi ? ", 600 dpi" : ", own canvas") + " at " +
                                     std::to_string(t.zoom) + " %";
            WindowZoom zoom(t.zoom);
            const int dpi = designEnvDpi();
            TImageNW cal;
            k.set(cal);
            cal.WidthMiri = wMm;
            cal.HeightMiri = hMm;
            cal.setGeometry(0, 0, MmToPixels(dpi, wMm), MmToPixels(dpi, hMm));
            QImage img;
            double s;
            if (t.paperDpi) {
                // The page laid out at 100 % and carried to the paper's resolution.
                const double c = t.paperDpi / 96.0;
                img = QImage(rnd(k.size.width() * c), rnd(k.size.height() * c), QImage::Format_RGB32);
                img.fill(Qt::white);
                QPainter p(&img);
                PaintCalendar(&cal, p, t.paperDpi, img.rect());
                s = double(img.height()) / k.size.height();
            } else {
                img = QImage(cal.width(), cal.height(), QImage::Format_RGB32);
                img.fill(Qt::white);
                QPainter p(&img);
                cal.Paint(p);
                s = double(img.height()) / k.size.height();
            }
            const double sx = double(img.width()) / k.size.width();
            auto onTarget = [&](const QRect& r) {
                const int l = rnd(r.left() * sx), tp = rnd(r.top() * s);
                return QRect(l, tp, rnd((r.left() + r.width()) * sx) - l, rnd((r.top() + r.height()) * s) - tp);
            };
            const int nameFont = std::max(1, rnd(k.nameH * s)), dayFont = std::max(1, rnd(k.dayH * s));
            const int names = inkRows(img, onTarget(k.names));
            const int days = inkRows(img, onTarget(k.days));
            const int wantNames = referenceInkRows(k.nameTexts, nameFont);
            const int wantDays = referenceInkRows(k.dayTexts, dayFont);
            // Within a pixel of rounding each way; a header line may cover up to a pixel of the
            // names where the header is only as high as they are.
            EXPECT_NEAR(names, wantNames, 2) << what << ": weekday names of a font " << nameFont << " high";
            EXPECT_NEAR(days, wantDays, 2) << what << ": day numbers of a font " << dayFont << " high";
            ASSERT_GT(days, 0) << what;
            // The proportion of the names to the day numbers is the one of the layout, as fine as the
            // printer shows it; on a coarser target within a pixel of either.
            const double ratio = double(names) / days;
            if (ratioWanted == 0) {
                const double c = 600 / 96.0;
                ratioWanted = double(referenceInkRows(k.nameTexts, rnd(k.nameH * c))) /
                              referenceInkRows(k.dayTexts, rnd(k.dayH * c));
            }
            EXPECT_NEAR(ratio, ratioWanted, 2 * (1 + ratioWanted) / days) << what << ": names to day numbers";
            // The grid's horizontal lines where the layout at 100 % has them; no name below the line
            // under the header.
            // In the middle of the second column, clear of the vertical lines.
            const int probeX = rnd((k.names.left() + k.names.width() / 12) * sx);
            auto rowOf = [&](int y) { return std::min(img.height() - 1, int(std::floor((y + 0.5) * s))); };
            for (int y : k.lineRows)
                EXPECT_EQ(img.pixelColor(probeX, rowOf(y)), QColor(Qt::black)) << what << ": line at " << y;
            if (k.lineRows.size() > 1) {
                int under = rowOf(k.lineRows[1]);
                while (under + 1 < img.height() && img.pixelColor(probeX, under + 1) == QColor(Qt::black))
                    ++under;
                // Under Monday to Thursday, where the first week of May 2026 has no days.
                const QRect below(onTarget(k.names).left(), under + 1, onTarget(k.names).width() * 4 / 6, 1);
                EXPECT_EQ(inkRows(img, below), 0) << what << ": a name reaches under the line at row " << under;
            }
            if (t.paperDpi) {
                if (paper.isNull())
                    paper = img;
                else
                    EXPECT_EQ(differingPixels(img, paper), 0) << what << ": the paper differs with the window's zoom";
            }
        }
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
