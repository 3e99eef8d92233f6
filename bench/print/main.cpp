// Printing speed and memory, measured in one run:
//  1. an A4 page holding 20 pictures from 24-megapixel JPEGs at 360 dpi (landscape photos, portrait
//     photos in portrait frames and landscape photos turned a quarter into portrait frames), printed
//     to a PDF file, against libjpeg-turbo decoding the same 20 files at the DCT scale the page
//     renderer uses on 8 threads at once, the floor of the decode on this machine's cores; the two
//     in turns, the median of 5 each (target at most 1.2);
//  2. the peak memory of the process while it prints 400 such pictures in a 20 x 20 grid (each
//     55 x 37 mm, about 2 MB at print size) (target under 400 MB).
//
//   bench_print              (the 20 test photos are written first, into a temporary folder)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/imagekit6.h"
#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "benchutil.h"
#include "platform/uiservices.h"

using bench::QuietUi;
using bench::resetPeak;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUiServices(&quiet);
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return 2;
    }
    QTemporaryDir tmp;
    constexpr int kPictures = 20;
    QStringList photos;
    // Every third picture is a portrait photo, every third from the second on a turned landscape one.
    auto portraitPhoto = [](int i) { return i % 3 == 1; };
    auto turnedPhoto = [](int i) { return i % 3 == 2; };
    for (int i = 0; i < kPictures; ++i) {
        const QString p = tmp.filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!bench::writeTestPhoto(p, 1000 + i, (1000 + i) * 37, portraitPhoto(i))) {
            std::fprintf(stderr, "could not write the test photos\n");
            return 2;
        }
        photos << p;
    }

    // An A4 page at 100 % (96 dpi design): 4 columns x 5 rows of 45 x 30 mm pictures, 30 x 45 mm for
    // the portrait and turned ones. The long side of each is 45 mm.
    LibFormDesignInit();
    DesignState& ds = designState();
    ds.ScreenPpi = 96;
    ds.DesignZoom = 100;
    QWidget paper;
    auto* base = new QWidget(&paper);
    base->setGeometry(0, 0, MmToPixels(96, 210), MmToPixels(96, 297));
    ds.PaperPanel = &paper;
    ds.DesignCtl = base;
    constexpr double kWmm = 45, kHmm = 30;
    for (int i = 0; i < kPictures; ++i) {
        auto* img = new TImageWW(base);
        img->CtlNo = 1;
        img->PrintFlg = true;
        img->FileName = photos[i];
        img->LeftMiri = 8 + (i % 4) * 50;
        img->TopMiri = 10 + (i / 4) * 55;
        const bool upright = portraitPhoto(i) || turnedPhoto(i);
        img->WidthMiri = upright ? kHmm : kWmm;
        img->HeightMiri = upright ? kWmm : kHmm;
        if (turnedPhoto(i))
            img->Rotate = 9000;
        img->setGeometry(MmToPixels(96, img->LeftMiri), MmToPixels(96, img->TopMiri), MmToPixels(96, img->WidthMiri),
                         MmToPixels(96, img->HeightMiri));
    }
    const int need = MmToPixels(360, kWmm);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(360);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));

    // Warm the page cache and the code of both paths once.
    for (const QString& p : photos)
        bench::plainScaledDecode(bench::readFile(p), need);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("warm.pdf")));
    RunPrintJob(&printer);

    bench::Report report("bench_print", 2);
    // The page printed and the 8-thread decode floor, in turns.
    printer.setOutputFileName(pdf);
    long peak = 0;
    QElapsedTimer t;
    const bench::Paired page = bench::measureInTurns(
        bench::kRounds,
        [&] {
            resetPeak();
            t.start();
            const PrintResult r = RunPrintJob(&printer);
            const double ms = t.nsecsElapsed() / 1e6;
            peak = std::max(peak, bench::peakKbSinceReset());
            return r == PrintResult::Printed ? ms : -1.0;
        },
        [&] {
            t.start();
            return bench::parallelScaledDecode(photos, need, 8) ? t.nsecsElapsed() / 1e6 : -1.0;
        });
    if (page.program < 0) {
        std::fprintf(stderr, "the page did not print, or a photo did not decode\n");
        return 1;
    }
    std::printf("1. A4 page, %d pictures from 24 MP JPEGs at 360 dpi to PDF (%lld KB), median of %d in turns\n",
                kPictures, static_cast<long long>(QFileInfo(pdf).size() / 1024), bench::kRounds);
    std::printf("   printing the page:                                     %8.1f ms (peak %ld MB)\n", page.program,
                peak / 1024);
    std::printf("   libjpeg-turbo decode at the same DCT scale, 8 threads: %8.1f ms\n", page.baseline);
    report.ratio("print over the 8-thread decode", page.program / page.baseline, 1.2);

    // 2. 400 pictures in a 20 x 20 grid: the prepared pictures stay within their window.
    qDeleteAll(base->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    constexpr int kSide = 20;
    constexpr double kCellW = 55, kCellH = 37, kGap = 2;
    const QStringList many = [&] {
        QStringList out;
        for (int i = 0; i < kSide * kSide; ++i)
            out << bench::linkCopies(photos[i % kPictures], tmp.filePath(QStringLiteral("grid")), 1,
                                     QStringLiteral("g%1_").arg(i))
                       .first();
        return out;
    }();
    const double pageW = kSide * (kCellW + kGap) + kGap, pageH = kSide * (kCellH + kGap) + kGap;
    base->setGeometry(0, 0, MmToPixels(96, pageW), MmToPixels(96, pageH));
    for (int i = 0; i < kSide * kSide; ++i) {
        auto* img = new TImageWW(base);
        img->CtlNo = 1;
        img->PrintFlg = true;
        img->FileName = many[i];
        img->LeftMiri = kGap + (i % kSide) * (kCellW + kGap);
        img->TopMiri = kGap + (i / kSide) * (kCellH + kGap);
        img->WidthMiri = kCellW;
        img->HeightMiri = kCellH;
        img->setGeometry(MmToPixels(96, img->LeftMiri), MmToPixels(96, img->TopMiri), MmToPixels(96, kCellW),
                         MmToPixels(96, kCellH));
    }
    printer.setPageSize(QPageSize(QSizeF(pageW, pageH), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("grid.pdf")));
    resetPeak();
    t.start();
    const PrintResult g = RunPrintJob(&printer);
    const double gridMs = t.nsecsElapsed() / 1e6;
    const long gridPeak = bench::peakKbSinceReset();
    if (g != PrintResult::Printed) {
        std::fprintf(stderr, "the 20 x 20 grid did not print\n");
        return 1;
    }
    std::printf("2. 20 x 20 grid of %d pictures (%d x %d px each at 360 dpi): %.0f ms, PDF %lld KB\n",
                kSide * kSide, MmToPixels(360, kCellW), MmToPixels(360, kCellH), gridMs,
                static_cast<long long>(QFileInfo(tmp.filePath(QStringLiteral("grid.pdf"))).size() / 1024));
    report.megabytes("peak memory of the process while printing", gridPeak / 1024.0, 400);
    return report.finish();
}
