// The page printed through a real CUPS scheduler to a cups-pdf queue, the PDF rasterised and looked at
// millimetre by millimetre.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QSizeF>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "cupsscheduler.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "platform/printerbackend.h"
#include "platform/textvault.h"
#include "platform/vclmath.h"
#include "testenv.h"

namespace {

// Margins of the office queue in millimetres; right and bottom are wide enough to see where the
// coloured fill ends.
constexpr double kLeftMm = kOfficeLeftMm, kTopMm = kOfficeTopMm, kRightMm = kOfficeRightMm, kBottomMm = kOfficeBottomMm;
// Margins of the photo printer's queue outside its borderless form.
constexpr double kPhotoMm = kPhotoMarginMm;
constexpr int kRasterDpi = 100;

class CupsPrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_cups = testScheduler(&s_error); }

    void SetUp() override
    {
        // A scheduler that cannot run is a failure, never a quiet pass.
        ASSERT_TRUE(s_error.isEmpty()) << "the real CUPS scheduler could not be used: " << s_error.toStdString();
        const QString module = QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so");
        qputenv("VELMORA_IMAGEKIT", QFile::encodeName(module));
        ASSERT_TRUE(LoadImageKitLibraries()) << module.toStdString();
        QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath());
        ASSERT_TRUE(textvault::Write_ErrorMsg(messages::catalogPath()));
        testenv::ui().reset();
        PrinterBackend& b = printerBackend();
        ASSERT_TRUE(b.printerNames().contains(s_cups->queue()))
            << "the queue is not listed: " << b.printerNames().join(QLatin1Char(',')).toStdString();
        ASSERT_TRUE(b.selectPrinter(s_cups->queue()));
        ASSERT_TRUE(b.resetSettings());
        ASSERT_TRUE(b.setPageSize(QPageSize(QPageSize::A4)));
        ownPrinter = b.newPrinter();
        printer = ownPrinter.get();
        ASSERT_NE(printer, nullptr);
        dpi = printer->resolution();
        const QRect paint = printer->pageLayout().paintRectPixels(dpi);
        // The queue's margins reach the printer object.
        ASSERT_NEAR(paint.x() * 25.4 / dpi, kLeftMm, 0.3);
        ASSERT_NEAR(paint.y() * 25.4 / dpi, kTopMm, 0.3);

        LibFormDesignInit();
        DesignState& s = designState();
        s.ScreenPpi = 96;
        s.DesignZoom = 100;
        paper = std::make_unique<QWidget>();
        base = new QWidget(paper.get());
        base->setGeometry(0, 0, paint.width() * 96 / dpi, paint.height() * 96 / dpi);
        s.PaperPanel = paper.get();
        s.DesignCtl = base;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        paper.reset();
        LibFormDesignInit();
    }

    static QRect mmRect(double x, double y, double w, double h)
    {
        auto px = [](double mm) { return static_cast<int>(mm * 96 / 25.4 + 0.5); };
        return QRect(px(x), px(y), px(w), px(h));
    }
    void setBaseColor(const QColor& c)
    {
        base->setAutoFillBackground(true);
        QPalette p = base->palette();
        p.setColor(QPalette::Window, c);
        base->setPalette(p);
    }
    // A photo whose top-left quarter is red and the rest green.
    QString photo(const char* name, QSize size = QSize(800, 600))
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(0, 170, 0));
        for (int y = 0; y < size.height() / 2; ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                img.setPixel(x, y, qRgb(220, 0, 0));
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, "JPG", 95));
        return path;
    }
    TImageWW* picture(const QString& file, double x, double y, double w, double h)
    {
        auto* img = new TImageWW(base);
        img->CtlNo = 1;
        img->PrintFlg = true;
        img->FileName = file;
        img->LeftMiri = x, img->TopMiri = y, img->WidthMiri = w, img->HeightMiri = h;
        img->setGeometry(mmRect(x, y, w, h));
        return img;
    }

    // Makes queue the current printer with its own settings on A4 portrait, and the design base its
    // printable area.
    void usePrinter(const QString& queue)
    {
        PrinterBackend& b = printerBackend();
        ASSERT_TRUE(b.selectPrinter(queue)) << queue.toStdString();
        ASSERT_TRUE(b.resetSettings());
        ASSERT_TRUE(b.setPageSize(QPageSize(QPageSize::A4)));
        ownPrinter = b.newPrinter();
        printer = ownPrinter.get();
        ASSERT_NE(printer, nullptr);
        setBaseColor(Qt::white);
        fitBase();
    }
    void fitBase()
    {
        dpi = printer->resolution();
        const QRect paint = printer->pageLayout().paintRectPixels(dpi);
        base->setGeometry(0, 0, paint.width() * 96 / dpi, paint.height() * 96 / dpi);
    }

    // The PDF the queue wrote for one job.
    QString printToPdf(PrintResult expected = PrintResult::Printed)
    {
        const QStringList before = s_cups->pdfs();
        EXPECT_EQ(RunPrintJob(printer), expected);
        const QString pdf = s_cups->waitForPdf(90000, before);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF from the queue; scheduler log: " << s_cups->log().toStdString();
        return pdf;
    }

    // The rasterised page of the PDF the queue wrote for one job.
    QImage printAndRasterise(PrintResult expected = PrintResult::Printed)
    {
        const QString pdf = printToPdf(expected);
        if (pdf.isEmpty())
            return {};
        QString error;
        const QImage page = rasterisePdf(pdf, kRasterDpi, &error);
        EXPECT_FALSE(page.isNull()) << error.toStdString();
        return page;
    }

    // The colour at a point of the sheet, in millimetres from its top-left corner.
    static QColor at(const QImage& page, double xMm, double yMm)
    {
        const int x = static_cast<int>(xMm * kRasterDpi / 25.4);
        const int y = static_cast<int>(yMm * kRasterDpi / 25.4);
        return page.pixelColor(x, y);
    }

    static CupsScheduler* s_cups;
    static QString s_error;
    // The job's printer object, made from the current printer's settings.
    std::unique_ptr<QPrinter> ownPrinter;
    QPrinter* printer = nullptr;
    int dpi = 0;
    std::unique_ptr<QWidget> paper;
    QWidget* base = nullptr;
    QTemporaryDir dir;
};

CupsScheduler* CupsPrintingTest::s_cups = nullptr;
QString CupsPrintingTest::s_error;

::testing::AssertionResult near(const QColor& got, const QColor& want, int tolerance = 40)
{
    if (std::abs(got.red() - want.red()) <= tolerance && std::abs(got.green() - want.green()) <= tolerance &&
        std::abs(got.blue() - want.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << got.name().toStdString() << ", expected about "
                                         << want.name().toStdString();
}

} // namespace

TEST_F(CupsPrintingTest, PagePrintsPicturesLinesPanelsAndTheColouredBaseWhereTheyStand)
{
    const QColor baseColor(255, 255, 150);
    setBaseColor(baseColor);
    // A blue panel, a photo and a black line, in millimetres from the printable area's corner.
    auto* panel = new TPaintBoxWW(base);
    panel->CtlNo = 6;
    panel->PrintFlg = true;
    panel->Color = TColor(0xFF0000);
    panel->setGeometry(mmRect(20, 20, 30, 20));
    picture(photo("photo.jpg"), 70, 20, 80, 60);
    auto* line = new TLineNW(base);
    line->CtlNo = 4;
    line->PrintFlg = true;
    line->Yoko = true;
    line->LineWidth = 14;  // 1/144 inch each: about 2.5 mm
    line->LineColor = TColor(0x000000);
    line->setGeometry(mmRect(20, 100, 120, 4));
    // An element left out of printing.
    auto* hidden = new TPaintBoxWW(base);
    hidden->CtlNo = 6;
    hidden->PrintFlg = false;
    hidden->Color = TColor(0x0000FF);
    hidden->setGeometry(mmRect(20, 130, 30, 20));

    const QImage page = printAndRasterise();
    ASSERT_FALSE(page.isNull());
    // To look at the page: VELMORA_SHOTS_DIR names a folder that receives the rasterised page.
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
        page.save(shots + QStringLiteral("/render-cups-printed-page.png"));
    // A4 at the raster's resolution: the sheet is there whole.
    EXPECT_NEAR(page.width(), 210 * kRasterDpi / 25.4, 2);
    EXPECT_NEAR(page.height(), 297 * kRasterDpi / 25.4, 2);
    // Everything stands 10 mm in from the sheet's left and top edges.
    EXPECT_TRUE(near(at(page, kLeftMm + 35, kTopMm + 30), QColor(0, 0, 255)));
    // The photo, read again from its file: red top-left quarter, green elsewhere, the right way up.
    EXPECT_TRUE(near(at(page, kLeftMm + 80, kTopMm + 30), QColor(220, 0, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 140, kTopMm + 70), QColor(0, 170, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 140, kTopMm + 30), QColor(0, 170, 0)));
    // The line through the middle of its box, the base colour around it.
    EXPECT_TRUE(near(at(page, kLeftMm + 80, kTopMm + 102), QColor(0, 0, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 80, kTopMm + 106), baseColor));
    // The unprinted panel is missing: the base colour shows.
    EXPECT_TRUE(near(at(page, kLeftMm + 35, kTopMm + 140), baseColor));
    // The base colour reaches 100 printer pixels past the printable area's right and bottom edges,
    // and no further; nothing is filled in the left and top margins.
    const double past = 100 * 25.4 / dpi;
    const double right = 210 - kRightMm, bottom = 297 - kBottomMm;
    EXPECT_TRUE(near(at(page, right + past - 1.5, 150), baseColor));
    EXPECT_TRUE(near(at(page, right + past + 1.5, 150), Qt::white));
    EXPECT_TRUE(near(at(page, 100, bottom + past - 1.5), baseColor));
    EXPECT_TRUE(near(at(page, 100, bottom + past + 1.5), Qt::white));
    EXPECT_TRUE(near(at(page, kLeftMm / 2, 150), Qt::white));
    EXPECT_TRUE(near(at(page, 100, kTopMm / 2), Qt::white));
}

TEST_F(CupsPrintingTest, MissingPictureAbandonsTheJobAndTheNextJobPrints)
{
    const QString good = photo("good.jpg");
    picture(good, 20, 20, 40, 30);
    TImageWW* lost = picture(dir.filePath(QStringLiteral("gone.jpg")), 20, 60, 40, 30);
    const QStringList before = s_cups->pdfs();
    EXPECT_EQ(RunPrintJob(printer), PrintResult::Aborted);
    // The user was told which file is missing.
    ASSERT_FALSE(testenv::ui().boxes.isEmpty());
    EXPECT_TRUE(testenv::ui().boxes.first().text.contains(QStringLiteral("gone.jpg")));
    EXPECT_FALSE(renderFlags().PrintToPrinter);
    EXPECT_FALSE(renderFlags().PrintAbortFlag);

    // The abandoned job never reached the queue: the next one is the only new PDF.
    delete lost;
    const QImage page = printAndRasterise();
    ASSERT_FALSE(page.isNull());
    QStringList added = s_cups->pdfs();
    for (const QString& p : before)
        added.removeAll(p);
    EXPECT_EQ(added.size(), 1) << added.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(near(at(page, kLeftMm + 25, kTopMm + 25), QColor(220, 0, 0)));
}

namespace {

// One picture of a PDF as `pdfimages -list` reports it.
struct PdfPicture {
    int width = 0, height = 0, xPpi = 0, yPpi = 0;
};

QList<PdfPicture> pdfPictures(const QString& pdf, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdfimages failed: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QList<PdfPicture> out;
    bool table = false;
    for (const QString& line : QString::fromLocal8Bit(p.readAll()).split(u'\n')) {
        if (line.startsWith(u'-')) {
            table = true;
            continue;
        }
        const QStringList f = line.simplified().split(u' ');
        if (!table || f.size() < 14 || f[2] != QLatin1String("image"))
            continue;
        out.append({f[3].toInt(), f[4].toInt(), f[12].toInt(), f[13].toInt()});
    }
    return out;
}

} // namespace

// Every printed photo gets 360 dpi on both printed sides, whatever its shape, turn and mirror (as
// far as its own pixels go), and is drawn the way it is turned.
TEST_F(CupsPrintingTest, PicturesPrintAt360DpiOnBothSidesWhateverTheirTurn)
{
    // Portrait photo in a portrait element; a landscape photo turned a quarter into a portrait element;
    // a landscape photo mirrored; a small photo larger on paper than its pixels.
    picture(photo("portrait.jpg", QSize(900, 1200)), 10, 10, 30, 40);
    TImageWW* turned = picture(photo("turned.jpg", QSize(1200, 900)), 50, 10, 30, 40);
    turned->Rotate = 9000;
    TImageWW* mirrored = picture(photo("mirrored.jpg", QSize(1200, 900)), 90, 10, 40, 30);
    mirrored->TurnX = true;
    picture(photo("small.jpg", QSize(200, 150)), 10, 60, 60, 45);

    const QString pdf = printToPdf();
    ASSERT_FALSE(pdf.isEmpty());
    QString error;
    const QList<PdfPicture> pictures = pdfPictures(pdf, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(pictures.size(), 4);
    int small = 0;
    for (const PdfPicture& p : pictures) {
        if (p.width == 200 && p.height == 150) {
            // Never more pixels than the photo has.
            ++small;
            continue;
        }
        EXPECT_GE(p.xPpi, 355) << p.width << "x" << p.height;
        EXPECT_GE(p.yPpi, 355) << p.width << "x" << p.height;
    }
    EXPECT_EQ(small, 1);

    QString rasterError;
    const QImage page = rasterisePdf(pdf, kRasterDpi, &rasterError);
    ASSERT_FALSE(page.isNull()) << rasterError.toStdString();
    // Portrait: red top-left quarter.
    EXPECT_TRUE(near(at(page, kLeftMm + 17, kTopMm + 17), QColor(220, 0, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 33, kTopMm + 40), QColor(0, 170, 0)));
    // A quarter turn to the left takes the file's top-left quarter to the bottom left.
    EXPECT_TRUE(near(at(page, kLeftMm + 57, kTopMm + 40), QColor(220, 0, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 57, kTopMm + 20), QColor(0, 170, 0)));
    // Mirrored left to right: the red quarter at the top right.
    EXPECT_TRUE(near(at(page, kLeftMm + 120, kTopMm + 17), QColor(220, 0, 0)));
    EXPECT_TRUE(near(at(page, kLeftMm + 100, kTopMm + 17), QColor(0, 170, 0)));
}

// A queue whose driver reports the whole sheet as printable prints the page to the sheet's edges
// without anyone zeroing the margins.
TEST_F(CupsPrintingTest, WholeSheetQueuePrintsBorderless)
{
    usePrinter(fullQueue());
    EXPECT_EQ(printerBackend().printingOffset(), QPoint(0, 0));
    EXPECT_TRUE(PrinterIsBorderless());
    EXPECT_TRUE(printerBackend().canPrintBorderless());
    // Pictures in the top-left and bottom-right corners of the sheet.
    picture(photo("corner.jpg"), 0, 0, 60, 45);
    picture(photo("corner2.jpg"), 150, 252, 65, 50);  // past the sheet's edges
    const QImage page = printAndRasterise();
    ASSERT_FALSE(page.isNull());
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
        page.save(shots + QStringLiteral("/render-cups-borderless-page.png"));
    EXPECT_TRUE(near(page.pixelColor(0, 0), QColor(220, 0, 0)));
    // The sheet ends inside the raster's last pixel: the one before it is the last whole one.
    EXPECT_TRUE(near(page.pixelColor(page.width() - 2, page.height() - 2), QColor(0, 170, 0)));
}

// A photo printer's borderless paper: chosen when the page asks for borderless printing, kept in the
// layout's printer block and chosen again from it; a printer without one says so once and keeps its
// margins.
TEST_F(CupsPrintingTest, BorderlessPaperIsChosenKeptInThePrinterBlockAndRefusedWhereMissing)
{
    usePrinter(photoQueue());
    PrinterBackend& b = printerBackend();
    EXPECT_NEAR(b.printingOffset().x() * 25.4 / dpi, kPhotoMm, 0.3);
    EXPECT_FALSE(PrinterIsBorderless());
    EXPECT_TRUE(b.canPrintBorderless());
    ASSERT_TRUE(SetPrinterBorderless(true));
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_EQ(b.printingOffset(), QPoint(0, 0));
    EXPECT_TRUE(b.borderless());
    const QByteArray block = GetPrinterDevMode();

    // Opened again later: the printer starts with its margins, the block makes it borderless.
    ASSERT_TRUE(b.resetSettings());
    ASSERT_TRUE(b.setPageSize(QPageSize(QPageSize::A4)));
    EXPECT_FALSE(PrinterIsBorderless());
    bool refused = true;
    ASSERT_TRUE(SetPrinterDevMode(block, &refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(b.printingOffset(), QPoint(0, 0));
    ownPrinter = b.newPrinter();
    printer = ownPrinter.get();
    fitBase();
    picture(photo("edge.jpg"), 0, 0, 60, 45);
    picture(photo("edge2.jpg"), 150, 252, 65, 50);
    const QImage page = printAndRasterise();
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(near(page.pixelColor(0, 0), QColor(220, 0, 0)));
    // The sheet ends inside the raster's last pixel: the one before it is the last whole one.
    EXPECT_TRUE(near(page.pixelColor(page.width() - 2, page.height() - 2), QColor(0, 170, 0)));

    // Asked for margins again: the A4 with margins.
    EXPECT_TRUE(SetPrinterBorderless(false));
    EXPECT_NEAR(b.printingOffset().y() * 25.4 / dpi, kPhotoMm, 0.3);

    // The office queue has no borderless paper: one message, and its margins stay.
    usePrinter(s_cups->queue());
    testenv::ui().reset();
    EXPECT_FALSE(b.canPrintBorderless());
    EXPECT_FALSE(SetPrinterBorderless(true));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes.first().text, ReadErrorMessage(QStringLiteral("LibPrint"), QStringLiteral("E078")));
    EXPECT_FALSE(testenv::ui().boxes.first().text.isEmpty());
    EXPECT_NEAR(b.printingOffset().x() * 25.4 / dpi, kLeftMm, 0.3);
}

namespace {

// A page's paper on the queue made from the generic PDF printer's shipped description, whose list has
// A4 but no はがき and no L判.
struct ShippedPaperCase {
    const char* name;
    QPageSize paper;
    QPageLayout::Orientation orientation;
    const char* media;      // the job's media as the scheduler logs it
    double shortMm, longMm;  // the sheet
    // Where the printable area starts: the description's margins for a paper it lists (6.35 mm at the
    // left, 12.7 mm at the top), none for a custom size (it gives no margins for one).
    double leftMm, topMm;
};

void PrintTo(const ShippedPaperCase& c, std::ostream* os) { *os << c.name; }

const ShippedPaperCase kShippedPaperCases[] = {
    {"HagakiPortrait", QPageSize(QPageSize::Postcard), QPageLayout::Portrait, "Custom.100x148mm", 100, 148, 0, 0},
    {"HagakiLandscape", QPageSize(QPageSize::Postcard), QPageLayout::Landscape, "Custom.100x148mm", 100, 148, 0, 0},
    {"LLandscape", QPageSize(QSizeF(89, 127), QPageSize::Millimeter, QStringLiteral("L"), QPageSize::ExactMatch),
     QPageLayout::Landscape, "Custom.89x127mm", 89, 127, 0, 0},
    {"A4Portrait", QPageSize(QPageSize::A4), QPageLayout::Portrait, "A4", 210, 297, kShippedSideMm, kShippedTopMm},
};

} // namespace

class ShippedQueuePrintingTest : public CupsPrintingTest, public ::testing::WithParamInterface<ShippedPaperCase> {};

// The job's printer object takes the page's paper also where the queue does not list it: the job goes
// out as a custom size of the paper's millimetres (the queue's own size where it lists it), the document
// handed to the scheduler is a sheet of that paper turned as the page, and the page stands on it where
// the queue puts the printable area for that paper, not on an A4 sheet.
TEST_P(ShippedQueuePrintingTest, PageGoesOutOnItsOwnPaper)
{
    const ShippedPaperCase& c = GetParam();
    usePrinter(shippedQueue());
    PrinterBackend& b = printerBackend();
    ASSERT_TRUE(b.setPageSize(c.paper));
    ASSERT_TRUE(b.setOrientation(c.orientation));
    ownPrinter = b.newPrinter();
    printer = ownPrinter.get();
    ASSERT_NE(printer, nullptr);
    fitBase();
    // A blue panel 5 mm in from the printable area's corner.
    auto* panel = new TPaintBoxWW(base);
    panel->CtlNo = 6;
    panel->PrintFlg = true;
    panel->Color = TColor(0xFF0000);
    panel->setGeometry(mmRect(5, 5, 20, 15));

    ASSERT_FALSE(printToPdf().isEmpty());
    const QStringList media = s_cups->jobMedia(shippedQueue());
    ASSERT_FALSE(media.isEmpty());
    EXPECT_EQ(media.last().toStdString(), std::string(c.media));
    const QString handed = s_cups->lastDocument(shippedQueue());
    ASSERT_FALSE(handed.isEmpty()) << "the scheduler kept no document of the job";
    const bool landscape = c.orientation == QPageLayout::Landscape;
    const QSizeF sheet = pdfPageMm(handed);
    EXPECT_NEAR(sheet.width(), landscape ? c.longMm : c.shortMm, 0.6);
    EXPECT_NEAR(sheet.height(), landscape ? c.shortMm : c.longMm, 0.6);
    QString error;
    const QImage page = rasterisePdf(handed, kRasterDpi, &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_EQ(printerBackend().printingOffset(), QPoint(vcl::roundInt(c.leftMm * dpi / 25.4), vcl::roundInt(c.topMm * dpi / 25.4)));
    EXPECT_TRUE(near(at(page, c.leftMm + 15, c.topMm + 12), QColor(0, 0, 255)));
    EXPECT_TRUE(near(at(page, c.leftMm + 3, c.topMm + 12), Qt::white));
    EXPECT_TRUE(near(at(page, c.leftMm + 15, c.topMm + 3), Qt::white));
    EXPECT_TRUE(near(at(page, c.leftMm + 27, c.topMm + 12), Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Papers, ShippedQueuePrintingTest, ::testing::ValuesIn(kShippedPaperCases),
                         [](const ::testing::TestParamInfo<ShippedPaperCase>& i) { return std::string(i.param.name); });

// A paused queue takes the job and holds it; the job says so, and the page prints once the queue is
// resumed.
TEST_F(CupsPrintingTest, PausedQueueHoldsTheJobUntilResumed)
{
    const QString queue = s_cups->queue() + QStringLiteral("-paused");
    ASSERT_TRUE(s_cups->addQueue(queue, 0, 0, 0, 0)) << s_cups->error().toStdString();
    ASSERT_TRUE(s_cups->pause(queue)) << s_cups->error().toStdString();
    usePrinter(queue);
    picture(photo("held.jpg"), 20, 20, 40, 30);
    const QStringList before = s_cups->pdfs();
    EXPECT_EQ(RunPrintJob(printer), PrintResult::Held);
    EXPECT_EQ(s_cups->waitingJobs(queue).size(), 1);
    EXPECT_EQ(s_cups->pdfs(), before);
    ASSERT_TRUE(s_cups->resume(queue)) << s_cups->error().toStdString();
    const QString pdf = s_cups->waitForPdf(90000, before);
    ASSERT_FALSE(pdf.isEmpty()) << "the held job did not print; " << s_cups->log().toStdString();
    QString error;
    const QImage page = rasterisePdf(pdf, kRasterDpi, &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    EXPECT_TRUE(near(at(page, 25, 25), QColor(220, 0, 0)));
}
