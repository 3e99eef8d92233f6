// Speed of the Exif read as the program does it: ReadExifFile with the imaging module bound, so that
// each photo's kind is asked of the module (IKFileType) before its Exif block is read, over the
// camera files of the shared corpus, against "exiv2 -pa" reading the same files in one process, the
// two in turns (the median of 5 each). Prints the time per file of ours over that of exiv2. Every read
// of a file that holds Exif data must succeed (a reader that fails fast is not fast): when one does
// not, the figure is not measured.
//
//   bench_exif [corpus folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QSet>

#include <cstdio>
#include <vector>

#include "benchutil.h"
#include "common/imagekit6.h"
#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/textvault.h"

namespace {

// The corpus files that hold no Exif data the program reads: raw files, which are of no kind the
// program reads Exif data from, and a JPEG whose APP1 block is of the camera's own, not Exif. Every
// other file must read.
bool holdsNoExifRead(const QString& fileName)
{
    static const QSet<QString> none = {QStringLiteral("CanonRaw.cr2"), QStringLiteral("FujiFilm.raf"),
                                       QStringLiteral("Nikon.nef"), QStringLiteral("Panasonic.rw2"),
                                       QStringLiteral("CasioQVCI.jpg")};
    return none.contains(fileName);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data(QDir::tempPath() + QStringLiteral("/bench-exif-XXXXXX"));
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString corpus = args.value(1, QStringLiteral(VELMORA_CORPUS_DIR)) + QStringLiteral("/exif");
    const int rounds = args.value(2, QStringLiteral("40")).toInt();

    QStringList files;
    for (const QString& f : QDir(corpus).entryList(QDir::Files, QDir::Name))
        files << corpus + u'/' + f;
    if (files.isEmpty() || rounds <= 0) {
        std::fprintf(stderr, "bench_exif: no files in %s\n", qPrintable(corpus));
        return 2;
    }
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "bench_exif: the imaging module could not be loaded from %s\n",
                     qPrintable(ImageKitModulePath()));
        return 2;
    }
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());

    // Each turn reads the files rounds / 5 times, ours and exiv2's in turns.
    QStringList all;
    for (int r = 0; r < std::max(1, rounds / bench::kRounds); ++r)
        all << files;

    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    std::printf("files: %lld per turn (%lld camera files x %d rounds)\n", qlonglong(all.size()), qlonglong(files.size()),
                int(all.size() / files.size()));
    bench::Report report("bench_exif", 1);
    const std::string figure = "Exif read, time per file over exiv2 -pa";
    auto notMeasured = [&](const std::string& why) {
        report.notMeasured(figure, why, "<= 0.10");
        return report.finish();
    };
    // Ours, in this process, through the module as the program reads a photo's Exif data; the first
    // pass warms the file cache and the parsed text files, and names the files that do not read.
    QStringList unread;
    for (const QString& f : files)
        if (ReadExifFile(f) != 1 && !holdsNoExifRead(QFileInfo(f).fileName()))
            unread << QFileInfo(f).fileName();
    if (!unread.isEmpty())
        return notMeasured("the Exif data of " + unread.join(QStringLiteral(", ")).toStdString() + " did not read");
    std::vector<char> mustRead;
    for (const QString& f : all)
        mustRead.push_back(!holdsNoExifRead(QFileInfo(f).fileName()));
    if (exiv2.isEmpty())
        return notMeasured("exiv2 not found");
    QElapsedTimer t;
    int failedReads = 0;
    const bench::Paired read = bench::measureInTurns(
        bench::kRounds,
        [&] {
            int failed = 0;
            t.start();
            for (qsizetype i = 0; i < all.size(); ++i)
                failed += ReadExifFile(all[i]) != 1 && mustRead[size_t(i)];
            const double ms = t.nsecsElapsed() / 1e6;
            failedReads += failed;
            return failed ? -1.0 : ms;
        },
        [&] {
            // exiv2, one process over the same list.
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.setStandardOutputFile(QProcess::nullDevice());
            t.start();
            p.start(exiv2, QStringList{QStringLiteral("-q"), QStringLiteral("-pa")} + all);
            p.waitForFinished(-1);
            return t.nsecsElapsed() / 1e6;
        });
    if (read.program < 0)
        return notMeasured(std::to_string(failedReads) + " reads of a turn did not succeed");
    std::printf("ReadExifFile through the module: %10.0f files/s\n", all.size() / (read.program / 1e3));
    std::printf("exiv2 -pa:                       %10.0f files/s  (median of %d in turns)\n",
                all.size() / (read.baseline / 1e3), bench::kRounds);
    // At least ten times exiv2's rate: our time per file at most a tenth of exiv2's.
    report.ratio(figure, read.program / read.baseline, 0.10);
    return report.finish();
}
