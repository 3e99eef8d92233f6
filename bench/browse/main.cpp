// Photo browsing speed, printed as ratios in one run:
//  1. a folder of 300 copies of a 24-megapixel JPEG with an Exif thumbnail: the time until every
//     cell of the thumbnail strip shows its thumbnail, against `exiv2 -et` extracting the same 300
//     thumbnails in one process (target at most 1.0), and the time to the first screen of cells
//     (target under 0.2 s);
//  2. the same folder without Exif thumbnails, against libjpeg-turbo decoding the 300 files at 1/8
//     scale on one thread (target at most 1/4, using all cores);
//  3. 20 such photos dropped on the paper at once, until every picture shows, against decoding the
//     20 one after another at the scale used (target at most 0.3).
//
//   bench_browse            (the photos are written into a temporary folder first)
#include <QApplication>
#include <QBuffer>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "browse/sboximagelist.h"
#include "common/imagekit6.h"
#include "layout/creation.h"
#include "layout/designstate.h"
#include "layout/moveresize.h"
#include "layout/pictureload.h"
#include "layout/selection.h"
#include "mainwindow/designarea/drops.h"
#include "benchdesign.h"
#include "benchutil.h"
#include "platform/uiservices.h"

namespace {

QByteArray smallJpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(90, 120, 160));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

void put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The photo with an APP1 Exif block whose second directory points at a thumbnail, as cameras write it.
QByteArray withExifThumbnail(const QByteArray& main, const QByteArray& thumb)
{
    QByteArray tiff("II*\0", 4);
    put32(tiff, 8);
    put16(tiff, 1);
    put16(tiff, 0x0112);
    put16(tiff, 3);
    put32(tiff, 1);
    put32(tiff, 1);
    const quint32 ifd1 = 8 + 2 + 12 + 4;
    put32(tiff, ifd1);
    put16(tiff, 3);
    const quint32 thumbAt = ifd1 + 2 + 36 + 4;
    put16(tiff, 0x0103);  // compression: JPEG
    put16(tiff, 3);
    put32(tiff, 1);
    put32(tiff, 6);
    put16(tiff, 0x0201);
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, thumbAt);
    put16(tiff, 0x0202);
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, quint32(thumb.size()));
    put32(tiff, 0);
    tiff += thumb;
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray seg;
    seg.append(char(0xFF)).append(char(0xE1));
    const int len = int(app1.size()) + 2;
    seg.append(char(len >> 8)).append(char(len & 0xFF));
    seg += app1;
    return main.left(2) + seg + main.mid(2);
}

// Copies of one file under numbered names (hard links when the file system has them).
QStringList copies(const QString& source, const QString& folder, int n)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString p = folder + QStringLiteral("/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(p).constData()) != 0)
            QFile::copy(source, p);
        out << p;
    }
    return out;
}

struct StripTimes {
    double firstScreenMs = -1;
    double allMs = -1;
};

StripTimes timeStrip(TFramSBoxImageList& strip, const QString& folder)
{
    StripTimes t;
    QElapsedTimer clock;
    QEventLoop loop;
    auto onDone = QObject::connect(&strip, &TFramSBoxImageList::thumbnailsDone, [&] {
        t.allMs = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    // The first screen is measured by polling the visible cells: done when each has its result.
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (t.firstScreenMs >= 0)
            return;
        const auto [first, last] = strip.SBoxImage->visibleRange();
        for (int i = first; i <= last; ++i)
            if (!strip.thumb(i))
                return;
        t.firstScreenMs = clock.nsecsElapsed() / 1e6;
    });
    clock.start();
    strip.FileRead_Set_SBoxImage(folder);
    poll.start();
    if (t.allMs < 0)
        loop.exec();
    poll.stop();
    if (t.firstScreenMs < 0)
        t.firstScreenMs = t.allMs;
    QObject::disconnect(onDone);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::QuietUi quiet;
    setUiServices(&quiet);
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return 2;
    }
    QTemporaryDir tmp;
    const QByteArray plain = bench::testPhotoBytes();
    const QByteArray exif = withExifThumbnail(plain, smallJpeg(160, 120));
    const QString plainFile = tmp.filePath(QStringLiteral("plain.jpg"));
    const QString exifFile = tmp.filePath(QStringLiteral("exif.jpg"));
    QFile pf(plainFile), ef(exifFile);
    if (plain.isEmpty() || !pf.open(QIODevice::WriteOnly) || pf.write(plain) != plain.size() || !ef.open(QIODevice::WriteOnly)
        || ef.write(exif) != exif.size()) {
        std::fprintf(stderr, "could not write the test photos\n");
        return 2;
    }
    pf.close();
    ef.close();
    constexpr int kFiles = 300;
    const QStringList withThumbs = copies(exifFile, tmp.filePath(QStringLiteral("exif")), kFiles);
    const QStringList without = copies(plainFile, tmp.filePath(QStringLiteral("plain")), kFiles);
    std::printf("photo: 6000 x 4000, %.1f MB; %d cores\n", plain.size() / 1048576.0, QThread::idealThreadCount());

    TFramSBoxImageList strip;
    strip.resize(1400, 120);
    strip.show();
    QApplication::processEvents();

    // 1. With Exif thumbnails.
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    double exivMs = -1;
    if (!exiv2.isEmpty()) {
        const QString out = tmp.filePath(QStringLiteral("thumbs"));
        QDir().mkpath(out);
        QStringList args{QStringLiteral("-et"), QStringLiteral("-l"), out};
        args += withThumbs;
        QProcess p;
        QElapsedTimer c;
        c.start();
        p.start(exiv2, args);
        p.waitForFinished(600000);
        exivMs = c.nsecsElapsed() / 1e6;
        // exiv2 ends with a non-zero code even when every extraction worked: count what it wrote.
        const qsizetype written = QDir(out).entryList(QDir::Files).size();
        if (written != kFiles) {
            std::fprintf(stderr, "exiv2 wrote %d of %d thumbnails: %s\n", int(written), kFiles,
                         p.readAllStandardError().left(300).constData());
            exivMs = -1;
        }
    }
    const StripTimes a = timeStrip(strip, tmp.filePath(QStringLiteral("exif")));
    int shownCells = 0;
    for (const StripCell& cell : strip.model().cells)
        shownCells += cell.state == ThumbState::Shown;
    if (shownCells != kFiles)
        std::fprintf(stderr, "only %d of %d cells show a thumbnail\n", shownCells, kFiles);
    std::printf("1. strip with Exif thumbnails: every cell %.0f ms, first screen %.0f ms (target < 200 ms)\n", a.allMs,
                a.firstScreenMs);
    if (exivMs > 0)
        std::printf("   exiv2 -et of the 300: %.0f ms; ratio %.2f (target <= 1.0)\n", exivMs, a.allMs / exivMs);
    else
        std::printf("   exiv2 not found: no ratio\n");

    // 2. Without Exif thumbnails.
    const StripTimes b = timeStrip(strip, tmp.filePath(QStringLiteral("plain")));
    QElapsedTimer c;
    c.start();
    for (const QString& f : without)
        if (!bench::plainScaledDecode(bench::readFile(f), 1))
            return 2;
    const double turboMs = c.nsecsElapsed() / 1e6;
    std::printf("2. strip without Exif thumbnails: every cell %.0f ms, first screen %.0f ms\n", b.allMs, b.firstScreenMs);
    std::printf("   libjpeg-turbo 1/8 decode of the 300 on one thread: %.0f ms; ratio %.2f (target <= 0.25)\n", turboMs,
                b.allMs / turboMs);

    // 3. Twenty photos dropped on the paper.
    bench::DesignArea area(QSize(2290, 2290));
    QWidget* base = area.base();
    const QStringList twenty = without.mid(0, 20);
    const int need = displayNeedLongSide(QSize(200, 200), 100, 1.0);
    c.restart();
    for (const QString& f : twenty)
        bench::plainScaledDecode(bench::readFile(f), need);
    const double seqMs = c.nsecsElapsed() / 1e6;
    if (qEnvironmentVariableIsSet("BENCH_BROWSE_SPLIT")) {
        c.restart();
        PicturesPredecode(twenty, QSize(200, 200), 1.0);
        std::printf("   (decode on workers alone: %.0f ms)\n", c.nsecsElapsed() / 1e6);
        PicturesPredecodeClear();
    }
    c.restart();
    DragDropImageFiles(0, nullptr, 1, QPoint(40, 40), twenty);
    QApplication::processEvents();
    const double dropMs = c.nsecsElapsed() / 1e6;
    const int shown = int(base->findChildren<TImageWW*>().size());
    std::printf("3. 20 photos dropped: %.0f ms until %d pictures show; sequential decode at the scale used %.0f ms; "
                "ratio %.2f (target <= 0.3)\n",
                dropMs, shown, seqMs, dropMs / seqMs);
    strip.stopThumbnails();
    return 0;
}
