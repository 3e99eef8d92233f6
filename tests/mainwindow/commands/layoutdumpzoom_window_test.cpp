// A shipped sample saved by the window at 50, 75 or 125 % is drawn by layoutdump as the same sample
// saved at 100 %: the same page, its text labels included.
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

struct ZoomCase {
    const char* sample;
    int zoom;
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.sample << "@" << c.zoom; }

// The page drawn by the tool at 96 dpi.
QImage drawn(const QString& doc, const QString& png, QString* err)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {doc, QStringLiteral("--png"), png, QStringLiteral("96")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *err = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Reduced four times by averaging, so that an element placed a pixel apart by the rounding of
// another zoom still counts as the same.
QImage reduced(const QImage& img)
{
    return img.scaled(img.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// The mean difference of the grey levels of two images over a rectangle.
double meanDiff(const QImage& a, const QImage& b, QRect r)
{
    r = r.intersected(a.rect()).intersected(b.rect()).adjusted(0, 0, -1, -1);
    if (r.isEmpty())
        return 0;
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (r.width() * r.height());
}

class LayoutDumpZoomTest : public MainWindowTest, public ::testing::WithParamInterface<ZoomCase> {
protected:
    void SetUp() override
    {
        // Photos need the imaging module.
        qputenv("VELMORA_IMAGEKIT", QFile::encodeName(QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so")));
        ASSERT_TRUE(LoadImageKitLibraries());
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }
    QString save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        return saved;
    }
    QTemporaryDir dir;
};

TEST_P(LayoutDumpZoomTest, SavedAtAnotherZoomDrawsAsAt100)
{
    const ZoomCase c = GetParam();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(ControlsRead2(*w, GetSampleLayoutFolder() + QLatin1String(c.sample)));
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(100));
    // The text labels of the page, in the sheet's pixels at 100 % (the tool draws the whole sheet).
    const QPoint offset = w->DesignCtl->mapTo(designState().PaperPanel, QPoint(0, 0));
    QList<QRect> labels;
    for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
        if (l->PrintFlg && !l->caption().trimmed().isEmpty())
            labels << QRect(ctlParentWidget(l)->mapTo(w->DesignCtl, l->geometry().topLeft()) + offset,
                            l->geometry().size());
    const QString at100 = save(QStringLiteral("at100.cp2"));
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(c.zoom));
    const QString atZoom = save(QStringLiteral("at%1.cp2").arg(c.zoom));

    QString err;
    const QImage a = drawn(at100, dir.filePath(QStringLiteral("a.png")), &err);
    ASSERT_FALSE(a.isNull()) << err.toStdString();
    const QImage b = drawn(atZoom, dir.filePath(QStringLiteral("b.png")), &err);
    ASSERT_FALSE(b.isNull()) << err.toStdString();
    // The sheet is as large as its pixels at the zoom allow: a pixel more or less at the edges.
    ASSERT_LE(std::abs(a.width() - b.width()), 1);
    ASSERT_LE(std::abs(a.height() - b.height()), 1);
    EXPECT_LT(meanDiff(reduced(a), reduced(b), reduced(a).rect()), 4.0) << "the page";
    ASSERT_FALSE(labels.isEmpty()) << "the sample has no text label";
    // Each label's ink: its dark pixels, as many wherever a pixel of rounding puts them.
    for (const QRect& r : labels) {
        const int at = paperprint::darkPixels(a, r, 128), other = paperprint::darkPixels(b, r, 128);
        EXPECT_GT(at, 10) << "label at " << r.x() << "," << r.y();
        EXPECT_NEAR(other, at, at / 3 + 5) << "label at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

// Samples with text labels on the paper, in multi-image cells and in photo frames, each saved at the
// other three zooms.
INSTANTIATE_TEST_SUITE_P(Samples, LayoutDumpZoomTest,
                         ::testing::Values(ZoomCase{"Hagaki_01.cp2", 50}, ZoomCase{"Hagaki_01.cp2", 75},
                                           ZoomCase{"Hagaki_01.cp2", 125}, ZoomCase{"MlImage_03.cp2", 50},
                                           ZoomCase{"MlImage_03.cp2", 75}, ZoomCase{"MlImage_03.cp2", 125},
                                           ZoomCase{"Photo_03.cp2", 50}, ZoomCase{"Photo_03.cp2", 75},
                                           ZoomCase{"Photo_03.cp2", 125}));

} // namespace
