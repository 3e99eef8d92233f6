// Calendars in layout documents: written and read back, and a stored document printed to PDF.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "designchildren.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/calendarset.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "layout/render/pagerender.h"
#include "testenv.h"

namespace {

// Colours that stand out in the pixels.
constexpr TColor kHoliday{0x00C000};  // green
// Magenta lies far outside near()'s tolerance of the sun, Saturday and day colours set below; each
// is at least 255 away in channel sum.
constexpr TColor kKinenbi{0xFF00FF};  // magenta

// Path of the stored calendar document shared by the tests below; the first test rewrites it when
// VELMORA_WRITE_FIXTURES is set.
QString fixturePath() { return testenv::fixturesDir() + QStringLiteral("/calendars.cp2"); }

// A line calendar of three months with the year and a two-month grid calendar with lines, on the
// design base, and a frame box.
void buildCalendars(QWidget* base)
{
    // The zoom is set before the calendars are made, at the same 100 % the writer is given.
    designState().DesignZoom = 100;
    TImageNW* line = CalendarCtlNew(base, 40, 40, ElementHandlers());
    line->CalendarType = 0;
    line->Months = 3;
    line->YearFlg = true;
    line->MonthIchi = 1;
    line->English = true;
    line->Shift = -1;
    // Geometry is set directly after the other fields. OldRect and CtlMiriUpdate in the loop below
    // take their values from it, so that loop has to run after both setGeometry calls.
    line->setGeometry(40, 40, 600, 90);
    TImageNW* grid = CalendarCtlNew(base, 40, 200, ElementHandlers());
    grid->CalendarType = 1;
    grid->Months = 2;
    grid->YearFlg = false;
    grid->MonthIchi = 2;
    grid->BoxLineType = 2;
    grid->English = false;
    grid->setGeometry(40, 200, 640, 300);
    for (TImageNW* c : {line, grid}) {
        c->HolidayColor = kHoliday;
        c->KinenbiColor = kKinenbi;
        c->SunColor = TColor(0x0000FF);
        c->SatColor = TColor(0xFF0000);
        c->DayColor = TColor(0);
        c->YearFontName = c->MonthFontName = c->DayFontName = QStringLiteral("IPAPGothic");
        c->OldRect = TRectI::of(c->geometry());
        CtlMiriUpdate(c, 96);
    }
    // A third element, made by the calendar constructor and turned into a frame box with CBoxType
    // 1 and CtlNo 7. expectSame compares its pen, and the print tests expect never to see that
    // pen.
    TImageNW* box = CalendarCtlNew(base, 400, 600, ElementHandlers());
    box->CBoxType = 1;
    box->CtlNo = 7;
    box->PenWidth = 2;
    box->PenColor = TColor(0x336699);
    box->PenStyle = 2;
}

// Returns whole-document bytes at 100 % and 96 ppi, with the fixture's base offset given as (6,
// 5); no preview is set.
QByteArray writeDocument(QWidget* base)
{
    LayoutSaveInput in;
    in.designCtl = base;
    in.paperOffset = QPoint(6, 5);
    in.screenPpi = 96;
    in.zoom = 100;
    return BuildLayoutDocument(in);
}

// Builds the page with the same (6, 5) offset the writer used; any reader message fails the test.
std::unique_ptr<QWidget> readDocument(const LoadedLayout& doc, QWidget* base)
{
    PageBuildInput in;
    in.designSize = base->size();
    in.paperOffset = QPoint(6, 5);
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList messages;
    QString detail;
    EXPECT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &messages, &detail)) << detail.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    return root;
}

// Compares an original with its read-back copy. Frame boxes (CBoxType not 0) are compared by pen
// only and return early. Calendars are compared by layout, text, fonts and the seven colours,
// which are reached through member pointers.
void expectSame(const TImageNW* a, const TImageNW* b)
{
    EXPECT_EQ(a->objectName(), b->objectName());
    EXPECT_EQ(a->CtlNo, b->CtlNo);
    EXPECT_EQ(a->CBoxType, b->CBoxType);
    EXPECT_EQ(a->geometry(), b->geometry()) << a->objectName().toStdString();
    if (a->CBoxType != 0) {
        EXPECT_EQ(a->PenWidth, b->PenWidth);
        EXPECT_EQ(a->PenColor, b->PenColor);
        EXPECT_EQ(a->PenStyle, b->PenStyle);
        return;
    }
    EXPECT_EQ(a->CalendarType, b->CalendarType);
    EXPECT_EQ(a->BoxLineType, b->BoxLineType);
    EXPECT_EQ(a->YearFlg, b->YearFlg);
    EXPECT_EQ(a->MonthIchi, b->MonthIchi);
    EXPECT_EQ(a->English, b->English);
    EXPECT_EQ(a->Months, b->Months);
    EXPECT_EQ(a->Shift, b->Shift);
    EXPECT_EQ(a->YearFontName, b->YearFontName);
    EXPECT_EQ(a->DayFontName, b->DayFontName);
    for (auto m : {&TImageNW::YearColor, &TImageNW::MonthColor, &TImageNW::DayColor, &TImageNW::KinenbiColor,
                   &TImageNW::SunColor, &TImageNW::SatColor, &TImageNW::HolidayColor})
        EXPECT_EQ(a->*m, b->*m);
    // Transparent is checked only on the copy, so the reader must set it whatever the original
    // held.
    EXPECT_TRUE(b->Transparent);
}

// Pixels of the area near the colour.
int near(const QImage& img, const QRect& area, TColor want)
{
    const QColor w = want.toQColor();
    int n = 0;
    // The area is clipped to the image first, so an element rectangle reaching past the page
    // counts only where it lies on it. QRect's right and bottom are inclusive, hence the <= tests.
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel is close when its channel differences add up to less than 90. For example, a
            // pixel (16, 176, 16) against a wanted (0, 192, 0) gives 16 + 16 + 16 = 48, so it
            // counts.
            if (std::abs(c.red() - w.red()) + std::abs(c.green() - w.green()) + std::abs(c.blue() - w.blue()) < 90)
                ++n;
        }
    return n;
}

// Sets the shared calendar state to May 2026 with one anniversary on 12 May, then builds the
// anniversary days from that list. The destructor resets the shared state so that later tests do
// not inherit it.
struct SharedMonth {
    SharedMonth()
    {
        CalendarShared& s = calendarShared();
        s.CalendarYear = 2026;
        s.CalendarMonth = 5;
        s.KinenbiList = {QStringLiteral(" 5/12 = test")};
        BuildKinenbiDays();
    }
    ~SharedMonth() { CalendarSharedReset(); }
};

} // namespace

TEST_F(DesignAreaTest, CalendarsAndFrameBoxesSurviveALayoutDocument)
{
    buildCalendars(base);
    const QByteArray bytes = writeDocument(base);
    ASSERT_FALSE(bytes.isEmpty());
    LoadedLayout doc;
    QString detail;
    // The bytes are loaded as a whole document, so the round trip passes through the document
    // decoding as well as the ini reader.
    ASSERT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << detail.toStdString();
    std::unique_ptr<QWidget> root = readDocument(doc, base);
    ASSERT_TRUE(root);
    // The comparison pairs elements by position, so both lists must come in the same order: line
    // calendar, grid, then frame box.
    const QList<TImageNW*> before = designChildrenOf<TImageNW>(base), after = designChildrenOf<TImageNW>(root.get());
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i)
        expectSame(before[i], after[i]);
    EXPECT_EQ(after[2]->CtlNo, 7) << "a frame box reads back as a frame box";

    // The stored document in the fixtures is rewritten when asked for.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_FIXTURES")) {
        QDir().mkpath(testenv::fixturesDir());
        QFile f(fixturePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
}

TEST_F(DesignAreaTest, StoredCalendarDocumentReadsAndPrints)
{
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(fixturePath(), &doc, &detail), LoadError::None) << detail.toStdString();
    std::unique_ptr<QWidget> root = readDocument(doc, base);
    ASSERT_TRUE(root);
    // The read-back elements are moved onto the design base, which PageRender prints from.
    SwapInPage(root.get(), base, 0);
    const QList<TImageNW*> cals = designChildrenOf<TImageNW>(base);
    ASSERT_EQ(cals.size(), 3);
    const TImageNW* line = cals[0];
    const TImageNW* grid = cals[1];
    EXPECT_EQ(line->CalendarType, 0);
    EXPECT_EQ(grid->CalendarType, 1);
    // The shared month is set only now, after reading and before rendering, and it lasts until the
    // end of the test.
    SharedMonth month;

    // Printed into a PDF at 360 dpi and rasterised again.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("calendars.pdf"));
    {
        // The painter and the writer close at the end of this block, so the PDF is complete before
        // pdftoppm reads it.
        QPdfWriter writer(pdf);
        writer.setResolution(360);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        PageRender(base, p, 360);
    }
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    ASSERT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // 90 dpi against the design's 96: element rectangles scale by 90 / 96.
    auto at90 = [](const QRect& r) {
        // Scales a design rectangle to the 90 dpi raster, with integer division rounding each
        // value down. For example, the line calendar at (40, 40, 600, 90) maps to (37, 37, 562,
        // 84).
        return QRect(r.x() * 90 / 96, r.y() * 90 / 96, r.width() * 90 / 96, r.height() * 90 / 96);
    };
    // The line calendar starts in April (Shift -1): 29 April and 3-6 May are holidays.
    EXPECT_GT(near(page, at90(line->geometry()), kHoliday), 0);
    EXPECT_GT(near(page, at90(line->geometry()), kKinenbi), 0);
    // The grid shows May and June 2026: the May holidays and the 12 May anniversary.
    EXPECT_GT(near(page, at90(grid->geometry()), kHoliday), 0);
    EXPECT_GT(near(page, at90(grid->geometry()), kKinenbi), 0);
    // Black day numbers and the grid's box lines must give more than 50 pixels near black.
    EXPECT_GT(near(page, at90(grid->geometry()), TColor(0)), 50) << "grid lines and plain days";
    // The frame box is never printed: nothing around it.
    EXPECT_EQ(near(page, at90(cals[2]->geometry()), TColor(0x336699)), 0);
    // When VELMORA_KEEP_PRINT names a path, the PDF is copied there so it can be inspected by
    // hand.
    if (qEnvironmentVariableIsSet("VELMORA_KEEP_PRINT"))
        QFile::copy(pdf, qEnvironmentVariable("VELMORA_KEEP_PRINT"));
}

TEST(CalendarDocument, PrintedThroughTheLayoutTool)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("tool.pdf"));
    QProcess tool;
    // --month 2026-05 makes the tool print May 2026, the month whose holidays are counted below.
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"),
               {fixturePath(), QStringLiteral("--pdf"), pdf, QStringLiteral("--month"), QStringLiteral("2026-05")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000));
    ASSERT_EQ(raster.exitCode(), 0);
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Both calendars are printed with May's holidays in their colour; the frame box is not.
    EXPECT_GT(near(page, page.rect(), kHoliday), 20);
    EXPECT_GT(near(page, page.rect(), TColor(0)), 200);
    EXPECT_EQ(near(page, page.rect(), TColor(0x336699)), 0);
    const QString pdf2 = dir.filePath(QStringLiteral("tool2.pdf"));
    // The same QProcess is started again after its first run has finished. A month text that does
    // not parse must end the tool with exit code 2.
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"),
               {fixturePath(), QStringLiteral("--pdf"), pdf2, QStringLiteral("--month"), QStringLiteral("bad")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 2) << "a month that is no month is refused";
}

namespace {

// The page of a document printed through the layout tool in a process of its own and rasterised;
// month is passed as --month when given.
QImage printedByTool(const QString& doc, const QString& month, QTemporaryDir& dir)
{
    // The static counter gives every call its own PDF and PNG names, so prints made in one
    // directory never overwrite each other before they are compared.
    static int n = 0;
    const QString pdf = dir.filePath(QStringLiteral("print%1.pdf").arg(++n));
    QStringList args{doc, QStringLiteral("--pdf"), pdf};
    if (!month.isEmpty())
        args << QStringLiteral("--month") << month;
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), args);
    // EXPECT is used here rather than ASSERT, because gtest's ASSERT macros can only be used in
    // functions that return void.
    EXPECT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString png = dir.filePath(QStringLiteral("page%1").arg(n));
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, png});
    EXPECT_TRUE(raster.waitForFinished(60000));
    EXPECT_EQ(raster.exitCode(), 0);
    // The image is converted to one format so that images from different calls compare pixel by
    // pixel with ==.
    return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// For example, 1 January 2027 gives "2027-01", the form that --month takes.
QString monthText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM")); }

} // namespace

TEST_F(DesignAreaTest, CalendarDocumentKeepsItsMonth)
{
    buildCalendars(base);
    LayoutSaveInput in;
    in.designCtl = base;
    in.paperOffset = QPoint(6, 5);
    // The year and month given to the writer go into the Head section as CalendarYear and
    // CalendarMonth, as checked below.
    in.calendarYear = 2027;
    in.calendarMonth = 1;
    const QByteArray bytes = BuildLayoutDocument(in);
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << detail.toStdString();
    EXPECT_EQ(doc.calendarYear, 2027);
    EXPECT_EQ(doc.calendarMonth, 1);
    const layoutkinds::IniSection* head = doc.ini.section(QStringLiteral("Head"));
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->find(QStringLiteral("CalendarYear")), nullptr);
    EXPECT_EQ(*head->find(QStringLiteral("CalendarYear")), QStringLiteral("2027"));
    EXPECT_EQ(*head->find(QStringLiteral("CalendarMonth")), QStringLiteral("1"));

    // Read in a process of its own, the document's calendars show January 2027 and no other month.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("jan2027.cp2"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QImage kept = printedByTool(file, QString(), dir);
    ASSERT_FALSE(kept.isNull());
    // A print without --month must equal one forced to January 2027, which shows the stored month
    // is the one the tool uses.
    EXPECT_TRUE(kept == printedByTool(file, QStringLiteral("2027-01"), dir)) << "the page does not show January 2027";
    const QDate today = QDate::currentDate();
    // If the test runs in January 2027, the current month is the stored one, so the next month is
    // used for the comparison instead.
    const QDate other = monthText(today) == QLatin1String("2027-01") ? today.addMonths(1) : today;
    EXPECT_FALSE(kept == printedByTool(file, monthText(other), dir)) << "the page shows the current month";
}

// A document without the month (the stored one was written before it was kept) shows this month.
TEST_F(DesignAreaTest, CalendarDocumentWithoutAMonthShowsThisMonth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDate today = QDate::currentDate();
    // The stored fixture carries no month, so its plain print must equal a print with this month's
    // --month and differ from a print with next month's.
    const QImage plain = printedByTool(fixturePath(), QString(), dir);
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(plain == printedByTool(fixturePath(), monthText(today), dir));
    EXPECT_FALSE(plain == printedByTool(fixturePath(), monthText(today.addMonths(1)), dir));
}

TEST(CalendarDocument, AMonthIsKeptOnlyWhole)
{
    // A year without its month, a month out of the year, a year the page does not offer: no month.
    const char* heads[] = {
        "CalendarYear=2027\r\n",
        "CalendarYear=2027\r\nCalendarMonth=13\r\n",
        "CalendarYear=1899\r\nCalendarMonth=5\r\n",
        "CalendarMonth=5\r\n",
        "CalendarYear=x\r\nCalendarMonth=5\r\n",
    };
    // Each head is appended to a minimal Head section and wrapped by encodeDocument. The document
    // must still load, but with year and month both 0.
    for (const char* h : heads) {
        LoadedLayout doc;
        QString detail;
        layoutdoc::Document d;
        d.iniText = QByteArray("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=0\r\n") + h;
        ASSERT_EQ(LoadLayoutBytes(layoutdoc::encodeDocument(d), &doc, &detail), LoadError::None) << h;
        EXPECT_EQ(doc.calendarYear, 0) << h;
        EXPECT_EQ(doc.calendarMonth, 0) << h;
    }
    // Nothing is written without a whole month.
    LayoutSaveInput in;
    in.calendarYear = 2027;
    // A year alone writes neither key; once month 12 is added, both keys are written, year first,
    // each ending in CRLF.
    EXPECT_FALSE(WriteLayoutIni(in, nullptr).contains("Calendar"));
    in.calendarMonth = 12;
    EXPECT_TRUE(WriteLayoutIni(in, nullptr).contains("CalendarYear=2027\r\nCalendarMonth=12\r\n"));
}
