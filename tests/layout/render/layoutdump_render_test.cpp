// The layoutdump tool draws and prints a document's page through the page renderer.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "pixels.h"

#include "common/imagekit6.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutio.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/specialfolders.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// Compares each channel within a tolerance, 40 by default, so JPEG compression and rasterising do
// not fail the colour checks.
bool sameColor(QColor a, QColor b, int tol = 40)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// Runs the layoutdump tool as a separate process on a document written by the test. SetUp fixes
// the design state at 96 ppi and 100 % zoom, and TearDown runs LibFormDesignInit again so that the
// global design state does not carry over into other tests.
class LayoutDumpRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
        LibFormDesignInit();
        designState().ScreenPpi = 96;
        designState().DesignZoom = 100;
        InstallDesignEnv();
    }
    void TearDown() override { LibFormDesignInit(); }

    // An A4 portrait document: a cream base, a blue panel at (20, 20) mm and a red photo at (100, 20)
    // mm, both 60 x 40 mm.
    QString writeDocument()
    {
        // Pixels per millimetre at 96 dpi, about 3.78. An A4 page of 210 x 297 mm becomes 794 x
        // 1123 pixels.
        const double px = 96 / 25.4;
        QWidget paper;
        auto* base = new QWidget(&paper);
        base->resize(int(210 * px + 0.5), int(297 * px + 0.5));
        // The stack-local paper and base are made the design state's paper and design control
        // while the document is built. They are cleared again before returning, once the paper is
        // gone from scope.
        designState().PaperPanel = &paper;
        designState().DesignCtl = base;
        // Sets both the millimetre properties and the widget geometry, rounded to the nearest
        // pixel. For example, x = 20 mm gives 20 × 3.78 + 0.5 ≈ 76.
        auto place = [&](DesignProps* d, QWidget* w, double x, double y) {
            d->LeftMiri = x, d->TopMiri = y, d->WidthMiri = 60, d->HeightMiri = 40;
            d->PrintFlg = d->TateVisible = d->YokoVisible = true;
            d->CanMoveFlg = true;
            w->setGeometry(int(x * px + 0.5), int(y * px + 0.5), int(60 * px + 0.5), int(40 * px + 0.5));
        };
        auto* panel = new TPaintBoxWW(base);
        panel->CtlNo = 6;
        panel->setObjectName(QStringLiteral("CT000000001"));
        // TColor is stored as 0x00BBGGRR, so 0xFF0000 is blue, which is what the render checks
        // look for.
        panel->Color = TColor(0xFF0000);
        place(panel, panel, 20, 20);
        QImage photo(600, 400, QImage::Format_RGB32);
        photo.fill(QColor(220, 0, 0));
        const QString photoPath = dir.filePath(QStringLiteral("red.jpg"));
        EXPECT_TRUE(photo.save(photoPath, "JPG", 95));
        auto* img = new TImageWW(base);
        img->CtlNo = 1;
        img->setObjectName(QStringLiteral("CT000000002"));
        place(img, img, 100, 20);
        EXPECT_EQ(ImageFileLoadToCtl(img, img, photoPath, false), ImageLoaded);
        // Placed a second time after the load, so the saved picture again has the 60 x 40 mm box
        // at (100, 20) mm.
        place(img, img, 100, 20);
        LayoutSaveInput in;
        in.designCtl = base;
        // Picture paths are kept relative to the program's folder, which the tool shares.
        in.programFolder = SpecialFolders::programFolder();
        // Read as 0x00BBGGRR this is red FF, green F0 and blue D0, the cream QColor that the
        // render test compares against.
        in.header.designColor = 0xD0F0FF;  // cream (0x00BBGGRR)
        in.header.paperSize = 9;            // A4
        in.header.orientation = 1;
        in.header.zoom = 100;
        // The document is built in memory and then written out as page.cp2 for the tool to read.
        const QByteArray bytes = BuildLayoutDocument(in);
        const QString file = dir.filePath(QStringLiteral("page.cp2"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        designState().DesignCtl = nullptr;
        designState().PaperPanel = nullptr;
        return file;
    }

    // Returns -1 if the tool does not finish within 120 seconds, so a hang fails the test instead
    // of blocking it. Standard error is read only after the process has ended.
    int run(const QStringList& args, QString* err = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), args);
        if (!p.waitForFinished(120000))
            return -1;
        if (err)
            *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

    QImage rasterise(const QString& pdf, int dpi)
    {
        return pixels::rasterisedPdf(pdf, dpi, dir.filePath(QStringLiteral("raster")));
    }

    QTemporaryDir dir;
};

// Converts millimetres to pixels at the given dpi, truncating. For example, 50 mm at 100 dpi is
// 196.85, which becomes 196.
QColor at(const QImage& img, double xMm, double yMm, int dpi)
{
    return img.pixelColor(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4));
}

TEST_F(LayoutDumpRenderTest, PdfGoesThroughThePrintPathAndPngThroughTheScreenPath)
{
    const QString doc = writeDocument();
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QString err;
    ASSERT_EQ(run({doc, QStringLiteral("--pdf"), pdf}, &err), 0) << err.toStdString();
    const QImage printed = rasterise(pdf, 100);
    ASSERT_FALSE(printed.isNull());
    // 210 mm at 100 dpi is about 827 pixels. The three probes fall inside the blue panel (20–80
    // mm), inside the red photo (100–160 mm) and on bare base below both.
    EXPECT_NEAR(printed.width(), 210 * 100 / 25.4, 2);
    const QColor cream(0xFF, 0xF0, 0xD0);
    EXPECT_TRUE(sameColor(at(printed, 50, 40, 100), Qt::blue));
    EXPECT_TRUE(sameColor(at(printed, 130, 40, 100), QColor(220, 0, 0)));
    EXPECT_TRUE(sameColor(at(printed, 50, 150, 100), cream));

    const QString png = dir.filePath(QStringLiteral("page.png"));
    ASSERT_EQ(run({doc, QStringLiteral("--png"), png, QStringLiteral("150")}, &err), 0) << err.toStdString();
    const QImage drawn(png);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NEAR(drawn.width(), 210 * 150 / 25.4, 2);
    EXPECT_NEAR(drawn.height(), 297 * 150 / 25.4, 2);
    EXPECT_TRUE(sameColor(at(drawn, 50, 40, 150), Qt::blue));
    EXPECT_TRUE(sameColor(at(drawn, 130, 40, 150), QColor(220, 0, 0)));
    EXPECT_TRUE(sameColor(at(drawn, 50, 150, 150), cream));
}

TEST_F(LayoutDumpRenderTest, DamagedDocumentOrMissingPictureWritesNothing)
{
    const QString doc = writeDocument();
    // With the photo gone, the PDF run must exit with 1, print ERROR and leave no output file.
    QFile::remove(dir.filePath(QStringLiteral("red.jpg")));
    const QString pdf = dir.filePath(QStringLiteral("none.pdf"));
    QString err;
    EXPECT_EQ(run({doc, QStringLiteral("--pdf"), pdf}, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("ERROR"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));

    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The document is cut to its first 50 bytes, so the PNG run also meets a damaged file and must
    // write nothing.
    f.resize(50);
    f.close();
    const QString png = dir.filePath(QStringLiteral("none.png"));
    EXPECT_EQ(run({doc, QStringLiteral("--png"), png, QStringLiteral("72")}, &err), 1);
    EXPECT_FALSE(QFile::exists(png));
}

// A settings file that cannot be read stops the tool with its name and writes nothing; --settings
// without a file is a wrong command line.
TEST_F(LayoutDumpRenderTest, UnreadableSettingsFileWritesNothing)
{
    const QString doc = writeDocument();
    const QString png = dir.filePath(QStringLiteral("none.png"));
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));
    // Each case gives the arguments, the expected exit code and a piece of text that standard
    // error must contain. A missing file or a folder exits with 1; --settings given as the last
    // argument exits with 2 and prints the usage.
    const struct {
        const char* name;
        QStringList args;
        int code;
        QString told;
    } cases[] = {
        {"a missing file", {doc, QStringLiteral("--png"), png, QStringLiteral("72"), QStringLiteral("--settings"), missing},
         1, QStringLiteral("ERROR: cannot read the settings file ") + missing},
        {"a folder", {doc, QStringLiteral("--png"), png, QStringLiteral("72"), QStringLiteral("--settings"), dir.path()},
         1, QStringLiteral("ERROR: cannot read the settings file ")},
        {"no file named", {doc, QStringLiteral("--png"), png, QStringLiteral("72"), QStringLiteral("--settings")}, 2,
         QStringLiteral("usage:")},
    };
    for (const auto& c : cases) {
        // Labels every failure with the case it came from.
        SCOPED_TRACE(c.name);
        QString err;
        EXPECT_EQ(run(c.args, &err), c.code);
        EXPECT_TRUE(err.contains(c.told)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(png));
    }
}

} // namespace
