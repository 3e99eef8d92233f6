// The page printed through a real CUPS scheduler to a cups-pdf queue, the PDF rasterised and looked at
// millimetre by millimetre.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/imagekit6.h"
#include "common/messages.h"
#include "cupsscheduler.h"
#include "design/designcontrol.h"
#include "layout/designstate.h"
#include "layout/pagerender.h"
#include "layout/printjob.h"
#include "platform/printerbackend.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// Margins of the queue in millimetres; right and bottom are wide enough to see where the coloured
// fill ends.
constexpr double kLeftMm = 10, kTopMm = 10, kRightMm = 15, kBottomMm = 15;
constexpr double kPt = 72.0 / 25.4;
constexpr int kRasterDpi = 100;

class CupsPrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cups = new CupsScheduler;
        const QString queue = QStringLiteral("vmtest%1").arg(getpid());
        if (!s_cups->start(queue, kLeftMm * kPt, kBottomMm * kPt, kRightMm * kPt, kTopMm * kPt))
            s_error = s_cups->error();
    }
    static void TearDownTestSuite()
    {
        delete s_cups;
        s_cups = nullptr;
    }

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
        printer = b.qprinter();
        ASSERT_NE(printer, nullptr);
        ASSERT_TRUE(b.setPageSize(QPageSize(QPageSize::A4)));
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
    QString photo(const char* name)
    {
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(QColor(0, 170, 0));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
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

    // The rasterised page of the PDF the queue wrote for one job.
    QImage printAndRasterise(PrintResult expected = PrintResult::Printed)
    {
        const QStringList before = s_cups->pdfs();
        EXPECT_EQ(RunPrintJob(printer), expected);
        const QString pdf = s_cups->waitForPdf(90000, before);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF from the queue; scheduler log: " << s_cups->log().toStdString();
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
