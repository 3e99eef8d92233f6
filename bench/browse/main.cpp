// Photo browsing speed, printed as ratios in one run; each measured baseline runs in turns with what
// it is compared with, the median of 5 each:
//  1. a folder of 300 different 24-megapixel JPEGs that carry an Exif block as cameras write it
//     (the main directories, a maker note of some 40 KiB in the Exif directory, and a 160 x 120
//     thumbnail after the second directory, at the end of the block; each file has a thumbnail and
//     Exif fields of its own, the picture is the same): the time until every cell of the thumbnail
//     strip shows its thumbnail, against its floor, the 300 embedded thumbnails read (the 64 KiB at
//     the file's start) and decoded whole by libjpeg-turbo on all cores in this process (target at
//     most 1.2; the strip also lists the folder and fits each thumbnail to its cell); `exiv2 -et`
//     extracting the same 300 thumbnails in one process is timed beside them and printed. Also the
//     first screen (from the folder asked for until the first listed cells on screen show their
//     thumbnails) for 300 and for 3,000 such photos, against 0.2 s (target at most 1.0);
//  2. a folder of 300 names of one photo without Exif thumbnails, against libjpeg-turbo decoding
//     the 300 files at 1/8 scale on one thread (target at most 1/4, using all cores);
//  3. 20 such photos dropped on the paper at once, until every picture shows, against decoding the
//     20 at the scale used on all cores at once (target at most 1.2);
//  4. the folder tree: a folder of 1,000 sub-folders opened until its nodes show, against 50 ms, and
//     the tree at start walked down to that folder until it is idle, against 0.3 s (targets at most
//     1.0).
// A figure whose measured action failed (cells without their thumbnail, pictures not shown, exiv2
// writing fewer thumbnails) is printed as missed with the reason.
//
//   bench_browse            (the photos are written into a temporary folder first)
#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QTreeWidgetItem>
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
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "browse/folderview.h"
#include "browse/sboximagelist.h"
#include "common/imagekit6.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "benchdesign.h"
#include "benchutil.h"
#include "platform/uiservices.h"

namespace {

void put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void set32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A little-endian TIFF directory being written: entries, then the values that do not fit in four
// bytes, placed after the directory.
struct Ifd {
    struct E {
        quint16 tag, type;
        quint32 count;
        QByteArray value;
    };
    QList<E> entries;
    void add(quint16 tag, quint16 type, quint32 count, QByteArray value) { entries.append({tag, type, count, value}); }
    void ascii(quint16 tag, const QByteArray& text) { add(tag, 2, quint32(text.size() + 1), text + '\0'); }
    void shortValue(quint16 tag, quint16 v)
    {
        QByteArray b;
        put16(b, v);
        add(tag, 3, 1, b);
    }
    void longValue(quint16 tag, quint32 v)
    {
        QByteArray b;
        put32(b, v);
        add(tag, 4, 1, b);
    }
    void rational(quint16 tag, quint32 n, quint32 d)
    {
        QByteArray b;
        put32(b, n);
        put32(b, d);
        add(tag, 5, 1, b);
    }
    // Appends the directory at tiff's end; answers where each entry's value field is (by tag).
    QHash<quint16, int> write(QByteArray& tiff, quint32 next) const
    {
        QHash<quint16, int> at;
        const int start = int(tiff.size());
        int data = start + 2 + 12 * int(entries.size()) + 4;
        QByteArray extra;
        put16(tiff, quint16(entries.size()));
        for (const E& e : entries) {
            put16(tiff, e.tag);
            put16(tiff, e.type);
            put32(tiff, e.count);
            at[e.tag] = int(tiff.size());
            if (e.value.size() <= 4) {
                tiff += e.value.leftJustified(4, '\0');
            } else {
                put32(tiff, quint32(data + extra.size()));
                extra += e.value;
                if (extra.size() % 2)
                    extra += '\0';
            }
        }
        put32(tiff, next);
        tiff += extra;
        return at;
    }
};

// An APP1 Exif block laid out as cameras write it: IFD0 with the camera's fields, the Exif directory
// with the shot's fields and a maker note of some 40 KiB, then IFD1 and the JPEG thumbnail it points
// at, last in the block. serial makes the shot's own fields (its time, the maker note's bytes) differ
// from file to file.
QByteArray cameraExifSegment(const QByteArray& thumb, int serial)
{
    QByteArray tiff("II*\0", 4);
    put32(tiff, 8);
    Ifd ifd0;
    ifd0.ascii(0x010F, "BENCHCAM");
    ifd0.ascii(0x0110, "BENCHCAM X-100");
    ifd0.shortValue(0x0112, 1);
    ifd0.rational(0x011A, 300, 1);
    ifd0.rational(0x011B, 300, 1);
    ifd0.shortValue(0x0128, 2);
    ifd0.ascii(0x0131, "Firmware 1.00");
    const QByteArray shot = QStringLiteral("2026:05:01 %1:%2:%3")
                                .arg(10 + serial / 3600, 2, 10, QLatin1Char('0'))
                                .arg(serial / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(serial % 60, 2, 10, QLatin1Char('0'))
                                .toLatin1();
    ifd0.ascii(0x0132, shot);
    ifd0.shortValue(0x0213, 2);
    ifd0.longValue(0x8769, 0);  // the Exif directory, set below
    const QHash<quint16, int> at0 = ifd0.write(tiff, 0);
    set32(tiff, at0[0x8769], quint32(tiff.size()));
    Ifd exif;
    exif.rational(0x829A, 1, 250);
    exif.rational(0x829D, 56, 10);
    exif.shortValue(0x8827, 200);
    exif.add(0x9000, 7, 4, QByteArray("0231"));
    exif.ascii(0x9003, shot);
    exif.ascii(0x9004, shot);
    exif.rational(0x920A, 350, 10);
    // A maker note of a camera: its own directory of many entries and their binary blocks.
    QByteArray note("BENCHCAM\0\0", 10);
    for (int i = 0; note.size() < 40 * 1024; ++i)
        note += char((i * 131 + (i >> 7) + serial * 7) & 0xFF);
    exif.add(0x927C, 7, quint32(note.size()), note);
    exif.add(0xA000, 7, 4, QByteArray("0100"));
    exif.shortValue(0xA001, 1);
    exif.longValue(0xA002, 6000);
    exif.longValue(0xA003, 4000);
    const int exifAt = int(tiff.size());
    const QHash<quint16, int> atE = exif.write(tiff, 0);
    Q_UNUSED(atE);
    Q_UNUSED(exifAt);
    // IFD0's link to IFD1 (after the Exif directory and its values), then IFD1, then the thumbnail.
    const quint32 ifd1At = quint32(tiff.size());
    set32(tiff, 8 + 2 + 12 * int(ifd0.entries.size()), ifd1At);
    Ifd ifd1;
    ifd1.shortValue(0x0103, 6);
    ifd1.rational(0x011A, 72, 1);
    ifd1.rational(0x011B, 72, 1);
    ifd1.shortValue(0x0128, 2);
    ifd1.longValue(0x0201, 0);
    ifd1.longValue(0x0202, quint32(thumb.size()));
    const QHash<quint16, int> at1 = ifd1.write(tiff, 0);
    set32(tiff, at1[0x0201], quint32(tiff.size()));
    tiff += thumb;
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray seg;
    seg.append(char(0xFF)).append(char(0xE1));
    const int len = int(app1.size()) + 2;
    seg.append(char(len >> 8)).append(char(len & 0xFF));
    seg += app1;
    return seg;
}

// The photo with that block after its start marker.
QByteArray withCameraExif(const QByteArray& main, const QByteArray& thumb)
{
    return main.left(2) + cameraExifSegment(thumb, 0) + main.mid(2);
}

QStringList copies(const QString& source, const QString& folder, int n)
{
    return bench::linkCopies(source, folder, n);
}

QByteArray encodedJpeg(const QImage& image)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPEG", 90);
    return out;
}

// n different photos with Exif thumbnails in folder: the same picture, each with a thumbnail of its
// own (the reduced picture with a band of the file's own colour and place) and Exif fields of its
// own. Empty when one could not be written.
QStringList distinctPhotos(const QByteArray& main, const QImage& reduced, const QString& folder, int n)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        QImage t = reduced.copy();
        for (int y = (i * 7) % 100; y < (i * 7) % 100 + 20; ++y)
            for (int x = 0; x < t.width(); ++x)
                t.setPixel(x, y, qRgb((i * 37) & 255, (i * 91) & 255, (x * 255 / t.width() + i) & 255));
        const QByteArray seg = cameraExifSegment(encodedJpeg(t), i + 1);
        const QString path = folder + QStringLiteral("/d%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(main.constData(), 2) != 2 || f.write(seg) != seg.size() ||
            f.write(main.constData() + 2, main.size() - 2) != main.size() - 2)
            return {};
        out << path;
    }
    return out;
}

// Names in folder for the files, one each (hard links where the file system has them, else copies):
// a turn of its own over the same different files.
QStringList linksTo(const QStringList& files, const QString& folder, int n)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString& source = files[i % files.size()];
        const QString p = folder + QStringLiteral("/p%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(p).constData()) != 0 &&
            !QFile::copy(source, p))
            return {};
        out << p;
    }
    return out;
}

// Camera files are old when they are looked at: the copies get a time of last change well past.
void ageFiles(const QStringList& files)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-30);
    for (const QString& f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(past, QFileDevice::FileModificationTime);
    }
}

// The embedded JPEG thumbnail of a camera JPEG whose start is head: the bytes IFD1 of its Exif block
// points at, or empty when head holds none.
QByteArray embeddedThumbnail(const QByteArray& head)
{
    const auto* d = reinterpret_cast<const uchar*>(head.constData());
    const qsizetype n = head.size();
    qsizetype pos = 2;
    while (pos + 4 <= n && d[pos] == 0xFF && d[pos + 1] != 0xDA) {
        const qsizetype len = qsizetype(d[pos + 2]) << 8 | d[pos + 3];
        if (d[pos + 1] == 0xE1 && pos + 2 + len <= n && len > 16 && std::memcmp(d + pos + 4, "Exif\0\0", 6) == 0) {
            const uchar* t = d + pos + 10;
            const qsizetype size = len - 8;
            const bool big = t[0] == 'M';
            auto u16 = [&](qsizetype o) { return o + 2 > size ? 0u : big ? unsigned(t[o] << 8 | t[o + 1]) : unsigned(t[o + 1] << 8 | t[o]); };
            auto u32 = [&](qsizetype o) {
                return o + 4 > size ? 0u : big ? unsigned(t[o] << 24 | t[o + 1] << 16 | t[o + 2] << 8 | t[o + 3])
                                                : unsigned(t[o + 3] << 24 | t[o + 2] << 16 | t[o + 1] << 8 | t[o]);
            };
            const unsigned ifd0 = u32(4);
            const unsigned ifd1 = u32(ifd0 + 2 + 12 * u16(ifd0));
            unsigned at = 0, length = 0;
            for (unsigned i = 0, count = ifd1 ? u16(ifd1) : 0; i < count; ++i) {
                const qsizetype e = ifd1 + 2 + 12 * i;
                if (u16(e) == 0x0201)
                    at = u32(e + 8);
                else if (u16(e) == 0x0202)
                    length = u32(e + 8);
            }
            if (!at || !length || qsizetype(at) + length > size)
                return {};
            return QByteArray(reinterpret_cast<const char*>(t + at), length);
        }
        pos += 2 + len;
    }
    return {};
}

// The floor of the strip with Exif thumbnails: the start of each file read (the 64 KiB where a
// camera's Exif block lies, as the imaging module reads it) and its embedded thumbnail decoded whole
// by libjpeg-turbo, on `threads` threads at once (each takes the next file). False when one has no
// thumbnail or it does not decode.
bool parallelThumbnailDecode(const QStringList& files, int threads)
{
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            QByteArray head(64 * 1024, Qt::Uninitialized);
            for (int i; (i = next++) < files.size();) {
                const int fd = ::open(QFile::encodeName(files[i]).constData(), O_RDONLY | O_CLOEXEC);
                const ssize_t got = fd < 0 ? -1 : ::pread(fd, head.data(), size_t(head.size()), 0);
                if (fd >= 0)
                    ::close(fd);
                const QByteArray thumb =
                    got > 0 ? embeddedThumbnail(QByteArray::fromRawData(head.constData(), qsizetype(got))) : QByteArray();
                if (thumb.isEmpty() || !bench::plainScaledDecode(thumb, 1 << 20))
                    ok = false;
            }
        });
    for (std::thread& t : pool)
        t.join();
    return ok;
}

struct StripTimes {
    double listedMs = -1;  // the folder listed and its thumbnails asked for
    double firstScreenMs = -1;
    double allMs = -1;
};

StripTimes timeStrip(TFramSBoxImageList& strip, const QString& folder)
{
    StripTimes t;
    QElapsedTimer clock;
    QEventLoop loop;
    // The first screen is done when the listing has put cells on the screen and each of those has
    // its thumbnail (an empty strip is not a first screen): checked at each thumbnail that comes.
    auto firstScreen = [&] {
        if (t.firstScreenMs >= 0 || strip.model().cells.isEmpty())
            return;
        const auto [first, last] = strip.SBoxImage->visibleRange();
        if (last < first)
            return;
        for (int i = first; i <= last; ++i)
            if (!strip.thumb(i) || strip.thumb(i)->state == ThumbState::Pending)
                return;
        t.firstScreenMs = clock.nsecsElapsed() / 1e6;
    };
    auto onThumb = QObject::connect(&strip.loader(), &ThumbLoader::thumbReady, [&] { firstScreen(); });
    auto onDone = QObject::connect(&strip, &TFramSBoxImageList::thumbnailsDone, [&] {
        firstScreen();
        t.allMs = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    auto onListed =
        QObject::connect(&strip, &TFramSBoxImageList::filesListed, [&] { t.listedMs = clock.nsecsElapsed() / 1e6; });
    clock.start();
    strip.FileRead_Set_SBoxImage(folder);
    if (t.allMs < 0)
        loop.exec();
    QObject::disconnect(onDone);
    QObject::disconnect(onThumb);
    QObject::disconnect(onListed);
    return t;
}

// Until the tree has no scan running.
double waitTreeIdle(TFolderView* tree, const QElapsedTimer& clock)
{
    if (tree->scansInFlight() > 0) {
        QEventLoop loop;
        auto c = QObject::connect(tree, &TFolderView::scansIdle, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(c);
    }
    return clock.nsecsElapsed() / 1e6;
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
    // The thumbnail as a camera makes it: the picture itself, reduced.
    QImage photo;
    photo.loadFromData(plain, "JPEG");
    const QImage reduced = photo.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    photo = QImage();
    const QByteArray thumb = encodedJpeg(reduced);
    const QByteArray exif = withCameraExif(plain, thumb);
    const QString plainFile = tmp.filePath(QStringLiteral("plain.jpg"));
    const QString exifFile = tmp.filePath(QStringLiteral("exif.jpg"));
    QFile pf(plainFile), ef(exifFile);
    if (plain.isEmpty() || thumb.isEmpty() || !pf.open(QIODevice::WriteOnly) || pf.write(plain) != plain.size() ||
        !ef.open(QIODevice::WriteOnly) || ef.write(exif) != exif.size()) {
        std::fprintf(stderr, "could not write the test photos\n");
        return 2;
    }
    pf.close();
    ef.close();
    constexpr int kFiles = 300;
    constexpr int kMany = 3000;
    constexpr int kDrop = 20;
    // The photos with Exif thumbnails: kFiles different files. Each turn lists a folder of its own
    // (names of its own for those files), so that no turn finds what an earlier one kept; the
    // photos without are links to one photo, decoded whole each time.
    const QStringList distinct = distinctPhotos(plain, reduced, tmp.filePath(QStringLiteral("distinct")), kFiles);
    if (distinct.size() != kFiles) {
        std::fprintf(stderr, "could not write the test photos\n");
        return 2;
    }
    ageFiles(distinct + QStringList{plainFile, exifFile});
    QList<QStringList> withThumbs, without;
    for (int r = 0; r < bench::kRounds; ++r) {
        withThumbs << linksTo(distinct, tmp.filePath(QStringLiteral("exif%1").arg(r)), kFiles);
        without << copies(plainFile, tmp.filePath(QStringLiteral("plain%1").arg(r)), kFiles);
        if (withThumbs.last().size() != kFiles || without.last().size() != kFiles) {
            std::fprintf(stderr, "could not name the test photos\n");
            return 2;
        }
    }
    linksTo(distinct, tmp.filePath(QStringLiteral("many")), kMany);
    const QString warmFolder = tmp.filePath(QStringLiteral("warm"));
    copies(exifFile, warmFolder, 20);
    // Photos are looked at well after they were written; the imaging module keeps what it read of a
    // file's start only once the file has not changed for two seconds (its time stamps are coarse).
    QThread::msleep(2100);
    std::printf("photo: 6000 x 4000, %.1f MiB, Exif block %.1f KiB with a %.1f KiB thumbnail; %d cores\n",
                plain.size() / 1048576.0, (exif.size() - plain.size()) / 1024.0, thumb.size() / 1024.0,
                QThread::idealThreadCount());
    bench::Report report("bench_browse", 7);

    TFramSBoxImageList strip;
    strip.resize(1400, 120);
    strip.show();
    QApplication::processEvents();
    // The code paths warmed once on a folder of their own, as the print bench does.
    timeStrip(strip, warmFolder);
    // The cells that show a thumbnail; a strip that shows fewer than all has failed its measure.
    auto shownCells = [&strip] {
        int shown = 0;
        for (const StripCell& cell : strip.model().cells)
            shown += cell.state == ThumbState::Shown;
        return shown;
    };

    // 1. With Exif thumbnails, in turns with their floor (every embedded thumbnail read and decoded
    // on all cores) and with exiv2 extracting the same thumbnails.
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    const int cores = QThread::idealThreadCount();
    std::vector<double> firstScreens, listings, exivTimes;
    int round = 0, floorTurn = 0;
    std::string failed;  // why case 1 has no figures
    const bench::Paired a = bench::measureInTurns(
        bench::kRounds,
        [&] {
            const StripTimes st = timeStrip(strip, tmp.filePath(QStringLiteral("exif%1").arg(round++)));
            firstScreens.push_back(st.firstScreenMs);
            listings.push_back(st.listedMs);
            if (const int shown = shownCells(); shown != kFiles) {
                failed = "only " + std::to_string(shown) + " of " + std::to_string(kFiles) + " cells show a thumbnail";
                return -1.0;
            }
            if (st.firstScreenMs < 0) {
                failed = "the first screen never showed its thumbnails";
                return -1.0;
            }
            return st.allMs;
        },
        [&] {
            const int turn = floorTurn++;
            QElapsedTimer c;
            c.start();
            if (!parallelThumbnailDecode(withThumbs[turn], cores)) {
                failed = "an embedded thumbnail did not decode";
                return -1.0;
            }
            const double floorMs = c.nsecsElapsed() / 1e6;
            if (exiv2.isEmpty())
                return floorMs;
            const QString out = tmp.filePath(QStringLiteral("thumbs%1").arg(turn));
            QDir().mkpath(out);
            QStringList args{QStringLiteral("-et"), QStringLiteral("-l"), out};
            args += withThumbs[turn];
            QProcess p;
            c.restart();
            p.start(exiv2, args);
            p.waitForFinished(600000);
            const double ms = c.nsecsElapsed() / 1e6;
            // exiv2 ends with a non-zero code even when every extraction worked: count what it wrote.
            const qsizetype written = QDir(out).entryList(QDir::Files).size();
            if (written != kFiles) {
                failed = "exiv2 -et wrote " + std::to_string(written) + " of " + std::to_string(kFiles) + " thumbnails";
                std::fprintf(stderr, "exiv2: %s\n", p.readAllStandardError().left(300).constData());
                return -1.0;
            }
            exivTimes.push_back(ms);
            return floorMs;
        });
    const char* const everyCell = "every cell over the thumbnails read and decoded on all cores";
    const std::string firstOf300 = QStringLiteral("first screen of %1 photos over 200 ms").arg(kFiles).toStdString();
    if (a.program < 0) {
        report.notMeasured(everyCell, failed, "<= 1.20");
        report.notMeasured(firstOf300, failed, "<= 1.00");
    } else {
        const double firstScreen = bench::median(firstScreens);
        std::printf("1. strip of %d different photos with Exif thumbnails: every cell %.1f ms (the folder listed after "
                    "%.1f ms), first screen %.1f ms\n",
                    kFiles, a.program, bench::median(listings), firstScreen);
        std::printf("   the %d embedded thumbnails read and decoded on %d cores: %.1f ms (median of %d in turns)\n",
                    kFiles, cores, a.baseline, bench::kRounds);
        if (!exivTimes.empty())
            std::printf("   exiv2 -et of the %d: %.1f ms (median of %d in turns): every cell over it, ratio %.2f\n",
                        kFiles, bench::median(exivTimes), bench::kRounds, a.program / bench::median(exivTimes));
        else
            std::printf("   exiv2 not found: no comparison with exiv2 -et\n");
        report.ratio(everyCell, a.program / a.baseline, 1.2);
        report.ratio(firstOf300, firstScreen / 200.0, 1.0);
    }
    const StripTimes m = timeStrip(strip, tmp.filePath(QStringLiteral("many")));
    const std::string firstOfMany = QStringLiteral("first screen of %1 photos over 200 ms").arg(kMany).toStdString();
    std::printf("   %d photos: first screen %.0f ms, every cell %.0f ms\n", kMany, m.firstScreenMs, m.allMs);
    if (const int shown = shownCells(); shown != kMany || m.firstScreenMs < 0)
        report.notMeasured(firstOfMany,
                           "only " + std::to_string(shown) + " of " + std::to_string(kMany) + " cells show a thumbnail",
                           "<= 1.00");
    else
        report.ratio(firstOfMany, m.firstScreenMs / 200.0, 1.0);

    // 2. Without Exif thumbnails, in turns with libjpeg-turbo decoding the same files at 1/8.
    round = 0;
    int turboRound = 0;
    std::vector<double> plainFirst;
    failed.clear();
    const bench::Paired b = bench::measureInTurns(
        bench::kRounds,
        [&] {
            const StripTimes st = timeStrip(strip, tmp.filePath(QStringLiteral("plain%1").arg(round++)));
            plainFirst.push_back(st.firstScreenMs);
            if (const int shown = shownCells(); shown != kFiles) {
                failed = "only " + std::to_string(shown) + " of " + std::to_string(kFiles) + " cells show a thumbnail";
                return -1.0;
            }
            return st.allMs;
        },
        [&] {
            QElapsedTimer c;
            c.start();
            for (const QString& f : without[turboRound])
                if (!bench::plainScaledDecode(bench::readFile(f), 1)) {
                    failed = "libjpeg-turbo did not decode a photo";
                    return -1.0;
                }
            ++turboRound;
            return c.nsecsElapsed() / 1e6;
        });
    const char* const everyPlainCell = "every cell over the one-thread 1/8 decode";
    if (b.program < 0) {
        report.notMeasured(everyPlainCell, failed, "<= 0.25");
    } else {
        std::printf("2. strip without Exif thumbnails: every cell %.0f ms, first screen %.0f ms; libjpeg-turbo 1/8 "
                    "decode of the %d on one thread %.0f ms (median of %d in turns)\n",
                    b.program, bench::median(plainFirst), kFiles, b.baseline, bench::kRounds);
        report.ratio(everyPlainCell, b.program / b.baseline, 0.25);
    }

    // 3. Twenty photos dropped on the paper, in turns with decoding the same 20 at the scale used on
    // all cores at once; each turn drops photos of its own.
    bench::DesignArea area(QSize(2290, 2290));
    QWidget* base = area.base();
    const int need = displayNeedLongSide(QSize(200, 200), 100, 1.0);
    int dropRound = 0, floorRound = 0, shown = 0;
    const bench::Paired drop = bench::measureInTurns(
        bench::kRounds,
        [&] {
            const QStringList twenty = without[dropRound++].mid(0, kDrop);
            const int before = int(base->findChildren<TImageWW*>().size());
            QElapsedTimer c;
            c.start();
            DragDropImageFiles(0, nullptr, 1, QPoint(40, 40), twenty);
            QApplication::processEvents();
            const double ms = c.nsecsElapsed() / 1e6;
            shown = int(base->findChildren<TImageWW*>().size()) - before;
            return shown == kDrop ? ms : -1.0;
        },
        [&] {
            QElapsedTimer c;
            c.start();
            return bench::parallelScaledDecode(without[floorRound++].mid(kDrop, kDrop), need, cores)
                       ? c.nsecsElapsed() / 1e6
                       : -1.0;
        });
    const char* const dropped = "drop over the decode on all cores";
    if (drop.program < 0) {
        report.notMeasured(dropped,
                           shown != kDrop ? "only " + std::to_string(shown) + " of 20 dropped photos show"
                                          : std::string("libjpeg-turbo did not decode a photo"),
                           "<= 1.20");
    } else {
        std::printf("3. 20 photos dropped: %.0f ms until %d pictures show; the 20 decoded at the scale used on %d "
                    "cores %.0f ms (median of %d in turns)\n",
                    drop.program, shown, cores, drop.baseline, bench::kRounds);
        report.ratio(dropped, drop.program / drop.baseline, 1.2);
    }
    strip.stopThumbnails();

    // 4. The folder tree.
    const QString treeRoot = tmp.filePath(QStringLiteral("tree"));
    const QString wide = treeRoot + QStringLiteral("/photos/wide");
    for (int i = 0; i < 1000; ++i)
        QDir().mkpath(wide + QStringLiteral("/folder%1/inner").arg(i, 4, 10, QLatin1Char('0')));
    TFolderView_Frame frame;
    frame.resize(300, 800);
    frame.drivePlaces = [treeRoot] { return QList<DrivePlace>{{treeRoot + u'/', QStringLiteral("bench"), false}}; };
    frame.shares = [] { return QList<NetworkShare>(); };
    frame.show();
    QApplication::processEvents();
    // At start the tree walks down to the start folder, listing each level.
    frame.StartFolder = wide;
    QElapsedTimer c;
    c.start();
    frame.FolderTreeInit();
    waitTreeIdle(frame.FolderView, c);
    QApplication::processEvents();  // painted
    const double startMs = c.nsecsElapsed() / 1e6;
    QTreeWidgetItem* node = frame.FolderView->currentItem();
    if (!node || node->childCount() != 1000) {
        const char* why = "the tree did not reach the folder of 1,000 sub-folders";
        report.notMeasured("tree at start over 300 ms", why, "<= 1.00");
        report.notMeasured("1,000 sub-folders over 50 ms", why, "<= 1.00");
        return report.finish();
    }
    std::printf("4. tree at start, walked to a folder of 1,000 sub-folders until idle: %.1f ms\n", startMs);
    report.ratio("tree at start over 300 ms", startMs / 300.0, 1.0);
    // The folder opened again: its 1,000 nodes replace the present ones.
    c.restart();
    frame.FolderView->StartFolderThread(node);
    waitTreeIdle(frame.FolderView, c);
    QApplication::processEvents();  // painted
    const double wideMs = c.nsecsElapsed() / 1e6;
    std::printf("   1,000 sub-folders listed and shown: %.1f ms\n", wideMs);
    report.ratio("1,000 sub-folders over 50 ms", wideMs / 50.0, 1.0);
    return report.finish();
}
