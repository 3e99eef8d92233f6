// A calendar made with its tool prints as the window shows it: the year, the month, the weekday
// names and an anniversary's day number are as tall on paper as on the screen, measured at the same
// scale, at every zoom, for a grid and a line calendar.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "pixels.h"

#include "common/settings.h"
#include "design/calendarctl.h"
#include "design/libcalendar.h"
#include "layout/page/designstate.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// Colours that tell the texts apart (0x00BBGGRR).
constexpr TColor kYear{0x00A000}, kMonth{0x0000E0}, kKinenbi{0xE000E0}, kOther{0xE00000}, kDay{0x000000};

struct CalendarCase {
    int type;  // 0 line, 1 grid
    int zoom;
};

void PrintTo(const CalendarCase& c, std::ostream* os) { *os << (c.type ? "grid" : "line") << c.zoom; }

// Whether a pixel is ink of the colour: a blend of it with the white paper (as the edges of small
// text are), at least a third of the way from white, nearer to that blend than to a blend of any
// other colour of the calendar.
bool inkOf(const QColor& c, TColor want)
{
    auto fit = [&c](TColor t, double* amount) {
        const QColor p = t.toQColor();
        const double d[3] = {p.red() - 255.0, p.green() - 255.0, p.blue() - 255.0};
        const double v[3] = {c.red() - 255.0, c.green() - 255.0, c.blue() - 255.0};
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        const double a = std::clamp((v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd, 0.0, 1.0);
        *amount = a;
        double r = 0;
        for (int i = 0; i < 3; ++i)
            r += (v[i] - a * d[i]) * (v[i] - a * d[i]);
        return r;
    };
    double amount = 0;
    const double mine = fit(want, &amount);
    if (amount < 0.33)
        return false;
    for (TColor other : {kYear, kMonth, kKinenbi, kOther, kDay}) {
        double a = 0;
        if (!(other == want) && fit(other, &a) < mine)
            return false;
    }
    return true;
}

// The rows from the top to the bottom of each run of rows that hold ink of the colour, as the eye
// separates the texts of one colour stacked above each other; a gap of fewer than maxGap rows (a
// thin stroke too faint to count) does not part a text.
QList<QPair<int, int>> rowRuns(const QImage& img, TColor want, int maxGap)
{
    QList<QPair<int, int>> runs;
    int start = -1, last = -2 - maxGap;
    for (int y = 0; y < img.height(); ++y) {
        bool hit = false;
        for (int x = 0; x < img.width() && !hit; ++x)
            hit = inkOf(img.pixelColor(x, y), want);
        if (!hit)
            continue;
        if (y > last + maxGap) {
            if (start >= 0)
                runs << qMakePair(start, last);
            start = y;
        }
        last = y;
    }
    if (start >= 0)
        runs << qMakePair(start, last);
    return runs;
}

// Heights of the runs, in the pixels of an image scale times smaller.
QList<double> heights(const QImage& img, TColor want, double scale)
{
    QList<double> out;
    for (const auto& r : rowRuns(img, want, int(3 * scale)))
        out << (r.second - r.first + 1) / scale;
    return out;
}

class CalendarPrintTest : public MainWindowTest, public ::testing::WithParamInterface<CalendarCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // New calendars take these settings.
        WriteCalendarType(GetParam().type);
        WriteCalendarYearColor(kYear);
        WriteCalendarMonthColor(kMonth);
        WriteCalendarDayColor(kDay);
        WriteCalendarKinenbiColor(kKinenbi);
        WriteCalendarSunColor(kOther);
        WriteCalendarSatColor(kOther);
        WriteCalendarHolidayColor(kOther);
        // October 2027 with an anniversary on the 4th: its day number and, in a grid, the header
        // cell of 4 October 2000 (a Wednesday) are drawn in the anniversary colour.
        CalendarShared& s = calendarShared();
        s.CalendarYear = 2027;
        s.CalendarMonth = 10;
        s.KinenbiList = {QStringLiteral("10/ 4 = test")};
        BuildKinenbiDays();
    }

    // The calendar tool dragged from the tool box and dropped on the paper.
    TImageNW* dropCalendar(QPoint inDesign)
    {
        dropTool("BBtnCalendar", w->DesignCtl, inDesign);
        const QList<TImageNW*> cals = w->DesignCtl->findChildren<TImageNW*>();
        return cals.size() == 1 ? cals.first() : nullptr;
    }
    QImage printed(int dpi)
    {
        const QString pdf = dir.filePath(QStringLiteral("calendar.pdf"));
        testenv::ui().onPrintDialog = [&](QPrinter* p) { p->setOutputFileName(pdf); };
        auto* print = w->comp<QAction>(QStringLiteral("MMenu_File_Print"));
        if (!print || !print->isEnabled())
            return {};
        print->trigger();
        return pixels::rasterisedPdf(pdf, dpi, dir.filePath(QStringLiteral("page")));
    }

    QTemporaryDir dir;
};

TEST_P(CalendarPrintTest, TextsPrintAsTallAsTheWindowShowsThem)
{
    const CalendarCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(c.zoom));
    TImageNW* cal = dropCalendar(QPoint(40, 40));
    ASSERT_TRUE(cal);
    ASSERT_EQ(cal->CalendarType, c.type);
    ASSERT_TRUE(cal->YearFlg);
    const QImage screen = w->DesignCtl->grab(cal->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    // The PDF drawn four times finer than the screen, its lengths taken back to the screen's scale.
    const int dpi = designState().ScreenPpi * c.zoom / 100;
    const QImage paper = printed(4 * dpi);
    ASSERT_FALSE(paper.isNull());

    struct Text {
        const char* name;
        TColor colour;
        int run;  // the run from the top among the runs of that colour
    };
    // In a grid the header cell of 4 October stands above the day; in a line calendar the weekday
    // name stands above its day number.
    const Text texts[] = {{"year", kYear, 0}, {"month", kMonth, 0}, {"weekday name", kKinenbi, 0},
                          {"anniversary's day", kKinenbi, 1}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.name);
        const QList<double> onScreen = heights(screen, t.colour, 1);
        const QList<double> onPaper = heights(paper, t.colour, 4);
        ASSERT_GT(onScreen.size(), t.run);
        ASSERT_EQ(onPaper.size(), onScreen.size());
        const double s = onScreen[t.run], p = onPaper[t.run];
        // At 75 % the weekday names keep the grid line's width clear above and below them and stand
        // three pixels high: the least that is still measured.
        EXPECT_GE(s, 3);
        EXPECT_NEAR(p, s, 1.5 + 0.08 * s) << "screen " << s << " px, paper " << p << " px at the screen's scale";
    }
}

// At 50 % the window's weekday names are two or three pixels high, too few to measure; the
// calendar is laid out there by the same steps.
INSTANTIATE_TEST_SUITE_P(Zooms, CalendarPrintTest,
                         ::testing::Values(CalendarCase{1, 75}, CalendarCase{1, 100}, CalendarCase{1, 125},
                                           CalendarCase{0, 125}));

} // namespace
