// Speed of the Exif read as the program does it: ReadExifFile with the imaging module bound, so that
// each photo's kind is asked of the module (IKFileType) before its Exif block is read, over the
// camera files of the shared corpus, against "exiv2 -pa" reading the same files in one process, the
// two in turns (the median of 5 each). Prints the time per file of ours over that of exiv2.
//
//   bench_exif [corpus folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "common/imagekit6.h"
#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/textvault.h"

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

    // Ours, in this process, through the module as the program reads a photo's Exif data.
    for (const QString& f : files)  // warm the file cache and the parsed text files
        ReadExifFile(f);
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    std::printf("files: %lld per turn (%lld camera files x %d rounds)\n", qlonglong(all.size()), qlonglong(files.size()),
                int(all.size() / files.size()));
    bench::Report report("bench_exif", 1);
    if (exiv2.isEmpty()) {
        report.failed("exiv2 not found: no ratio");
        return report.finish();
    }
    QElapsedTimer t;
    const bench::Paired read = bench::measureInTurns(
        bench::kRounds,
        [&] {
            t.start();
            for (const QString& f : all)
                ReadExifFile(f);
            return t.nsecsElapsed() / 1e6;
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
    std::printf("ReadExifFile through the module: %10.0f files/s\n", all.size() / (read.program / 1e3));
    std::printf("exiv2 -pa:                       %10.0f files/s  (median of %d in turns)\n",
                all.size() / (read.baseline / 1e3), bench::kRounds);
    // At least ten times exiv2's rate: our time per file at most a tenth of exiv2's.
    report.ratio("Exif read, time per file over exiv2 -pa", read.program / read.baseline, 0.10);
    return report.finish();
}
