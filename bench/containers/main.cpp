// Fills a 20 x 20 multi-image frame with 400 photos from a 24-megapixel JPEG and compares the time
// per photo with a plain libjpeg-turbo decode at the DCT scale the cells' display copies need; then
// prints the page to a PDF at 360 dpi (pictures read again from their files). Prints the process's
// peak memory after each step. Targets: at most 1.2 times the decode, under 1.5 GB for the filling
// and under 2 GB for the print.
//
//   bench_containers [photo.jpg]     (without a photo a 6000 x 4000 test photo is written first)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/editing/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "layout/editing/selection.h"
#include "benchdesign.h"
#include "benchutil.h"
#include "platform/uiservices.h"

using bench::QuietUi;
using bench::peakKb;
using bench::plainScaledDecode;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings this program writes go to a folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QuietUi quiet;
    setUiServices(&quiet);

    QTemporaryDir tmp;
    QString photo;
    const QByteArray bytes = bench::benchPhoto(argc, argv, tmp, &photo);
    if (bytes.isEmpty())
        return 2;

    // The design area at 100 %, large enough for the frame.
    bench::DesignArea area(QSize(5090, 3490));
    QWidget* base = area.base();
    WriteMlImageKomaH(20);
    WriteMlImageKomaV(20);
    WriteMlImageTitle(false);
    WriteMlImageCaption(false);
    WriteEnvCaptionLabel(false);
    TMlImageWW* frame = MlImageCtlNew(base, 8, 8, ElementHandlers());
    if (!frame)
        return 2;

    constexpr int kPhotos = 400;
    const QStringList files(kPhotos, photo);
    const cgeo::MlImagePx px = cgeo::mlImagePixels(frame->params(), DesignDpi());
    const int need = displayNeedLongSide(QSize(px.IW + 2, px.IH + 2), 100, 1.0);

    plainScaledDecode(bytes, need);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i)
        if (!plainScaledDecode(bytes, need))
            return 2;
    const double decodeMs = t.nsecsElapsed() / 1e6 / 50;

    t.restart();
    const int next = LoadMlImageImages(frame, files, 0, 0);
    const double fillMs = t.nsecsElapsed() / 1e6 / kPhotos;
    const double fillPeakMb = peakKb() / 1024.0;
    const double ratio = fillMs / decodeMs;

    // The page to a PDF at 360 dpi, pictures read again from their files.
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));
    t.restart();
    {
        QPdfWriter w(pdf);
        w.setResolution(360);
        w.setPageSize(QPageSize(QSizeF(frame->WidthMiri + 10, frame->HeightMiri + 10), QPageSize::Millimeter));
        QPainter p(&w);
        renderFlags().PrintToPrinter = true;
        PageRender(base, p, 360);
        renderFlags().PrintToPrinter = false;
    }
    const double printS = t.nsecsElapsed() / 1e9;
    const double printPeakMb = peakKb() / 1024.0;

    std::printf("photo: %s (%lld bytes), %d cells of %d x %d px\n", qPrintable(photo), static_cast<long long>(bytes.size()),
                kPhotos, px.IW, px.IH);
    std::printf("libjpeg-turbo scaled decode: %.2f ms per photo (display copy need %d px)\n", decodeMs, need);
    std::printf("fill 20 x 20 frame: %.2f ms per photo, ratio %.2f (target <= 1.20)%s\n", fillMs, ratio,
                next == kPhotos ? "" : " - NOT ALL FILLED");
    std::printf("peak memory after filling: %.0f MB (target < 1536 MB)\n", fillPeakMb);
    std::printf("print to PDF at 360 dpi: %.1f s, %lld bytes; peak memory %.0f MB (target < 2048 MB)\n", printS,
                static_cast<long long>(QFileInfo(pdf).size()), printPeakMb);
    const bool ok = next == kPhotos && ratio <= 1.2 && fillPeakMb < 1536 && printPeakMb < 2048;
    std::printf("%s\n", ok ? "targets met" : "targets NOT met");
    FreeImageKitLibraries();
    return ok ? 0 : 1;
}
