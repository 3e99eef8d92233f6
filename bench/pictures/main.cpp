// Places 100 picture elements from one 24-megapixel JPEG and compares the time per picture with a
// plain libjpeg-turbo decode of the same file at the scale the display copy needs; prints the
// process's peak memory. Targets: at most 1.2 times the decode, under 1.5 GB for the 100 pictures.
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
#include "layout/editing/designstate.h"
#include "layout/editing/moveresize.h"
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

    // Warm both paths once (page cache, code).
    plainScaledDecode(bytes, need);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kPictures; ++i)
        if (!plainScaledDecode(bytes, need))
            return 2;
    const double decodeMs = t.nsecsElapsed() / 1e6 / kPictures;

    t.restart();
    int failed = 0;
    for (int i = 0; i < kPictures; ++i) {
        TImageWW* img = ImageCtlNew(base, (i % 10) * 220, (i / 10) * 220, ElementHandlers());
        if (ImageFileLoadToCtl(img, img, photo, false) != ImageLoaded)
            ++failed;
    }
    const double placeMs = t.nsecsElapsed() / 1e6 / kPictures;
    const double peakMb = peakKb() / 1024.0;
    const double ratio = placeMs / decodeMs;

    std::printf("photo: %s (%lld bytes)\n", qPrintable(photo), static_cast<long long>(bytes.size()));
    std::printf("libjpeg-turbo scaled decode: %.2f ms per picture (display copy need %d px)\n", decodeMs, need);
    std::printf("place %d pictures: %.2f ms per picture, ratio %.2f (target <= 1.20)%s\n", kPictures, placeMs, ratio,
                failed ? " - SOME FAILED" : "");
    std::printf("peak memory: %.0f MB (target < 1536 MB)\n", peakMb);
    const bool ok = !failed && ratio <= 1.2 && peakMb < 1536;
    std::printf("%s\n", ok ? "targets met" : "targets NOT met");
    FreeImageKitLibraries();
    return ok ? 0 : 1;
}
