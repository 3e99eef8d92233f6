// Places 100 picture elements from one 24-megapixel JPEG and compares the time per picture with a
// plain libjpeg-turbo decode of the same file at the scale the display copy needs; prints the
// process's peak memory. The two are measured in turns, a fifth of the pictures at a time, the median
// of 5 each. Targets: at most 1.2 times the decode, under 1.5 GB for the 100 pictures.
//
//   bench_pictures [photo.jpg]     (without a photo a 6000 x 4000 test photo is written first)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <vector>

#include "common/imagekit6.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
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
    QApplication app(argc, argv);
    QuietUi quiet;
    setUiServices(&quiet);

    QTemporaryDir tmp;
    QString photo;
    const QByteArray bytes = bench::benchPhoto(argc, argv, tmp, &photo);
    if (bytes.isEmpty())
        return 2;

    // The design area at 100 %.
    bench::DesignArea area(QSize(2290, 2290));
    QWidget* base = area.base();

    constexpr int kPictures = 100;
    const int need = displayNeedLongSide(QSize(200, 200), 100, 1.0);

    // Warm both paths once (page cache, code), then place the pictures a fifth at a time, each fifth
    // in turn with as many plain decodes.
    plainScaledDecode(bytes, need);
    constexpr int kPerRound = kPictures / bench::kRounds;
    QElapsedTimer t;
    int failed = 0, placed = 0;
    const bench::Paired place = bench::measureInTurns(
        bench::kRounds,
        [&] {
            t.start();
            for (int k = 0; k < kPerRound; ++k, ++placed) {
                TImageWW* img = ImageCtlNew(base, (placed % 10) * 220, (placed / 10) * 220, ElementHandlers());
                if (ImageFileLoadToCtl(img, img, photo, false) != ImageLoaded)
                    ++failed;
            }
            return t.nsecsElapsed() / 1e6 / kPerRound;
        },
        [&] {
            t.start();
            for (int i = 0; i < kPerRound; ++i)
                if (!plainScaledDecode(bytes, need))
                    return -1.0;
            return t.nsecsElapsed() / 1e6 / kPerRound;
        });
    const double peakMb = peakKb() / 1024.0;

    bench::Report report("bench_pictures", 2);
    std::printf("photo: %s (%lld bytes)\n", qPrintable(photo), static_cast<long long>(bytes.size()));
    std::printf("place %d pictures: %.2f ms per picture; libjpeg-turbo scaled decode %.2f ms per picture (display copy "
                "need %d px); median of %d in turns\n",
                kPictures, place.program, place.baseline, need, bench::kRounds);
    if (failed || place.program < 0)
        report.failed("some pictures were not placed");
    report.ratio("placing over the decode", place.program / place.baseline, 1.2);
    report.megabytes("peak memory", peakMb, 1536);
    FreeImageKitLibraries();
    return report.finish();
}
