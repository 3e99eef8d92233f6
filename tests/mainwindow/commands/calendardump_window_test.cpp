// A calendar whose month holds an anniversary of the user's settings: layoutdump draws the saved page
// with the anniversary in its colour where the window shows it, reading the anniversaries where the
// program reads them or from the settings file named with --settings.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "design/calendarctl.h"
#include "design/libcalendar.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

// The anniversary colour (0x00BBGGRR: magenta) apart from every other colour of the calendar.
constexpr TColor kKinenbi{0xE000E0}, kOther{0x00A000}, kDay{0x000000};

bool anniversaryInk(QRgb c) { return qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 110; }

// The pixels of the anniversary colour inside r of img, in r's own coordinates.
QList<QPoint> anniversaryPixels(const QImage& img, const QRect& r)
{
    QList<QPoint> out;
    const QRect a = r.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (anniversaryInk(img.pixel(x, y)))
                out << QPoint(x, y) - r.topLeft();
    return out;
}

QRect boxOf(const QList<QPoint>& points)
{
    QRect box;
    for (const QPoint& p : points)
        box |= QRect(p, QSize(1, 1));
    return box;
}

// Where the tool is told the anniversaries are.
struct SettingsCase {
    const char* name;
    bool namedFile;  // false: the user's settings, as the program reads them; true: --settings FILE
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class CalendarDumpTest : public MainWindowTest, public ::testing::WithParamInterface<SettingsCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testenv::resetUserFolders();
        // New calendars are grids in these colours; the settings hold one anniversary, 4 October,
        // which the window reads as it starts.
        WriteCalendarType(1);
        WriteCalendarKinenbiColor(kKinenbi);
        WriteCalendarDayColor(kDay);
        for (auto write : {WriteCalendarYearColor, WriteCalendarMonthColor, WriteCalendarSunColor,
                           WriteCalendarSatColor, WriteCalendarHolidayColor})
            write(kOther);
        calendarShared().KinenbiList = {KinenbiEntryText(10, 4, QStringLiteral("test"))};
        ASSERT_TRUE(WriteKinenbi(ProductKey));
        CalendarSharedReset();
        openWindow();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(calendarShared().KinenbiDays, QStringList{QStringLiteral("10/4")}) << "the window read no anniversary";
        calendarShared().CalendarYear = 2027;
        calendarShared().CalendarMonth = 10;
    }

    // layoutdump --png of doc at dpi with further arguments; a null image when it fails.
    QImage dumped(const QString& doc, int dpi, const QStringList& extra, QString* err)
    {
        const QString png = dir.filePath(QStringLiteral("page.png"));
        QFile::remove(png);
        QProcess p;
        p.start(QStringLiteral(VELMORA_BIN_DIR "/layoutdump"),
                QStringList{doc, QStringLiteral("--png"), png, QString::number(dpi)} + extra);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *err = QString::fromLocal8Bit(p.readAllStandardError());
            return {};
        }
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir dir;
};

TEST_P(CalendarDumpTest, TheAnniversaryIsDrawnInItsColourWhereTheWindowShowsIt)
{
    const SettingsCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(100));
    dropTool("BBtnCalendar", w->DesignCtl, QPoint(40, 40));
    const QList<TImageNW*> cals = w->DesignCtl->findChildren<TImageNW*>();
    ASSERT_EQ(cals.size(), 1);
    TImageNW* cal = cals.first();
    ASSERT_EQ(cal->CalendarType, 1);
    const QImage screen = w->DesignCtl->grab(cal->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QPoint> shown = anniversaryPixels(screen, screen.rect());
    ASSERT_GT(shown.size(), 10) << "the window shows no anniversary";

    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("calendar.cp2")), &saved, &error)) << error.toStdString();
    QStringList extra;
    if (c.namedFile) {
        // A copy of the settings is named; the user's own settings no longer hold the anniversary.
        const QString copy = dir.filePath(QStringLiteral("copy.ini"));
        ASSERT_TRUE(QFile::copy(IniStore(ProductKey).filePath(), copy));
        ASSERT_TRUE(IniStore(ProductKey).eraseSection(QStringLiteral("Kinenbi")));
        extra = {QStringLiteral("--settings"), copy};
    }

    // The tool draws the whole sheet at 100 %: the calendar where it lies on the sheet.
    const QPoint offset = w->DesignCtl->mapTo(designState().PaperPanel, QPoint(0, 0));
    QString err;
    const QImage page = dumped(saved, designState().ScreenPpi, extra, &err);
    ASSERT_FALSE(page.isNull()) << err.toStdString();
    const QList<QPoint> drawn = anniversaryPixels(page, cal->geometry().translated(offset));
    ASSERT_GT(drawn.size(), 10) << "layoutdump draws no anniversary";
    const QRect a = boxOf(shown), b = boxOf(drawn);
    EXPECT_LE((a.topLeft() - b.topLeft()).manhattanLength(), 3)
        << "window " << a.x() << "," << a.y() << ", tool " << b.x() << "," << b.y();
    EXPECT_LE((a.bottomRight() - b.bottomRight()).manhattanLength(), 3)
        << "window " << a.right() << "," << a.bottom() << ", tool " << b.right() << "," << b.bottom();
    EXPECT_NEAR(drawn.size(), shown.size(), shown.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(Settings, CalendarDumpTest,
                         ::testing::Values(SettingsCase{"UsersSettings", false}, SettingsCase{"NamedFile", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
