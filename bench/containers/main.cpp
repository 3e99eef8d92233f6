// Fills a 20 x 20 multi-image frame with 400 photos from a 24-megapixel JPEG and compares the time
// per photo with a plain libjpeg-turbo decode at the DCT scale the cells' display copies need; then
// prints the page to a PDF at 360 dpi (pictures read again from their files) and compares the time
// with libjpeg-turbo decoding the 400 files at the DCT scale of the printed pictures on 8 threads,
// the floor of that decode on this machine's cores. Each pair is measured in turns, the median of 5
// of each. Prints the process's peak memory after filling and while printing. Targets: filling at
// most 1.2 times the decode and under 1.5 GB; printing at most 1.5 times the 8-thread decode and
// under 400 MiB. Last, 400 photos dropped into an empty 20 x 20 frame as the window drops them (decoded
// ahead on worker threads) against the 400 files decoded on every core: at most 1.2 times.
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
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "benchdesign.h"
#include "benchutil.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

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
    constexpr int kPerRound = kPhotos / bench::kRounds;
    const QStringList files(kPhotos, photo);
    const cgeo::MlImagePx px = cgeo::mlImagePixels(frame->params(), DesignDpi());
    const int need = displayNeedLongSide(QSize(px.IW + 2, px.IH + 2), 100, 1.0);
    bench::Report report("bench_containers", 5);

    // The frame filled a fifth at a time, each fifth in turn with as many plain decodes.
    plainScaledDecode(bytes, need);
    QElapsedTimer t;
    int next = 0, round = 0;
    const bench::Paired fill = bench::measureInTurns(
        bench::kRounds,
        [&] {
            const QStringList fifth = files.mid(round * kPerRound, kPerRound);
            t.start();
            next += LoadMlImageImages(frame, fifth, round * kPerRound, 0);
            ++round;
            return t.nsecsElapsed() / 1e6 / kPerRound;
        },
        [&] {
            t.start();
            for (int i = 0; i < kPerRound; ++i)
                if (!plainScaledDecode(bytes, need))
                    return -1.0;
            return t.nsecsElapsed() / 1e6 / kPerRound;
        });
    const double fillPeakMb = peakKb() / 1024.0;
    std::printf("photo: %s (%lld bytes), %d cells of %d x %d px\n", qPrintable(photo), static_cast<long long>(bytes.size()),
                kPhotos, px.IW, px.IH);
    std::printf("1. fill the 20 x 20 frame: %.2f ms per photo; libjpeg-turbo scaled decode %.2f ms per photo (display "
                "copy need %d px), median of %d in turns\n",
                fill.program, fill.baseline, need, bench::kRounds);
    if (next != kPhotos)
        report.failed("not every cell was filled");
    report.ratio("filling over the decode", fill.program / fill.baseline, 1.2);
    report.megabytes("peak memory after filling", fillPeakMb, 1536);

    // The page to a PDF at 360 dpi, pictures read again from their files, in turns with the same
    // decode on 8 threads at the DCT scale the printed pictures need.
    const TImageWW* first = nullptr;
    for (TImageWW* img : frame->findChildren<TImageWW*>())
        if (!img->FileName.isEmpty() && (!first || img->width() > first->width()))
            first = img;
    const int printNeed =
        first ? vcl::roundInt(std::max(first->width(), first->height()) * 360.0 / DesignDpi()) : 0;
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));
    bool printed = true;
    long printPeakKb = 0;
    auto printPage = [&] {
        QPdfWriter w(pdf);
        w.setResolution(360);
        w.setPageSize(QPageSize(QSizeF(frame->WidthMiri + 10, frame->HeightMiri + 10), QPageSize::Millimeter));
        QPainter p(&w);
        renderFlags().PrintToPrinter = true;
        RenderJob job;
        PageRenderContext ctx;
        ctx.job = &job;
        printed = printed && PageRenderPrepare(base, 360, ctx);
        if (printed)
            PageRender(base, p, 360, kRenderNoClip, ctx);
        printed = printed && !job.aborted;
        renderFlags().PrintToPrinter = false;
        renderFlags().PrintAbortFlag = false;
    };
    printPage();  // warm
    const bench::Paired print = bench::measureInTurns(
        bench::kRounds,
        [&] {
            bench::resetPeak();
            t.start();
            printPage();
            const double ms = t.nsecsElapsed() / 1e6;
            printPeakKb = std::max(printPeakKb, bench::peakKbSinceReset());
            return printed ? ms : -1.0;
        },
        [&] {
            t.start();
            return bench::parallelScaledDecode(files, printNeed, 8) ? t.nsecsElapsed() / 1e6 : -1.0;
        });
    std::printf("2. print to PDF at 360 dpi: %.0f ms, %lld bytes; the %d photos decoded at the DCT scale of %d px on 8 "
                "threads %.0f ms; median of %d in turns\n",
                print.program, static_cast<long long>(QFileInfo(pdf).size()), kPhotos, printNeed, print.baseline,
                bench::kRounds);
    if (!printed || print.program < 0)
        report.failed("the page did not print");
    else
        report.ratio("print over the 8-thread decode", print.program / print.baseline, 1.5);
    report.megabytes("peak memory of the process while printing", printPeakKb / 1024.0, 400);

    // 400 photos dropped at once onto the first cell of an empty 20 x 20 frame, through the design
    // area's drop, in turns with the 400 files decoded at the cells' DCT scale on every core.
    delete frame;
    TMlImageWW* dropFrame = MlImageCtlNew(base, 8, 8, ElementHandlers());
    const QStringList distinct = bench::linkCopies(photo, tmp.filePath(QStringLiteral("drop")), kPhotos);
    QObject* firstCell = nullptr;
    for (TMlKomaBaseWW* b : dropFrame ? dropFrame->findChildren<TMlKomaBaseWW*>() : QList<TMlKomaBaseWW*>())
        if (b->CtlNo == 131 && b->KomaNo == 0)
            firstCell = b;
    const int cores = std::max(1, QThread::idealThreadCount());
    int dropped = 0;
    const bench::Paired drop = bench::measureInTurns(
        bench::kRounds,
        [&] {
            if (!firstCell)
                return -1.0;
            MlImageImagesClear(dropFrame);
            t.start();
            PlaceImagesInContainer(firstCell, distinct);
            const double ms = t.nsecsElapsed() / 1e6;
            dropped = 0;
            for (TImageWW* img : dropFrame->findChildren<TImageWW*>())
                dropped += img->hImage ? 1 : 0;
            return ms;
        },
        [&] {
            t.start();
            return bench::parallelScaledDecode(distinct, need, cores) ? t.nsecsElapsed() / 1e6 : -1.0;
        });
    if (drop.program < 0) {
        report.failed("the frame for the drop could not be made");
    } else {
        std::printf("3. %d photos dropped into an empty 20 x 20 frame: %.0f ms; the files decoded at the cells' DCT "
                    "scale on all %d cores %.0f ms; median of %d in turns\n",
                    kPhotos, drop.program, cores, drop.baseline, bench::kRounds);
        if (dropped != kPhotos)
            report.failed("not every cell took its dropped photo");
        report.ratio("the drop into the frame over the all-core decode", drop.program / drop.baseline, 1.2);
    }
    FreeImageKitLibraries();
    return report.finish();
}
