// Speed of the Exif reader: photos per second of ReadExifFile over the camera files of the corpus,
// against "exiv2 -pa" reading the same files in one process. Prints both rates and their ratio.
//
//   bench_exif [corpus folder] [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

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
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());

    QStringList all;
    for (int r = 0; r < rounds; ++r)
        all << files;

    // Ours, in this process.
    for (const QString& f : files)  // warm the file cache and the parsed text files
        ReadExifFile(f);
    QElapsedTimer t;
    t.start();
    for (const QString& f : all)
        ReadExifFile(f);
    const double oursSec = t.nsecsElapsed() / 1e9;
    const double oursRate = all.size() / oursSec;

    // exiv2, one process over the same list.
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    if (exiv2.isEmpty()) {
        std::printf("ours: %.0f files/s (%lld files in %.3f s); exiv2 not found\n", oursRate, qlonglong(all.size()),
                    oursSec);
        return 0;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(QProcess::nullDevice());
    t.restart();
    p.start(exiv2, QStringList{QStringLiteral("-q"), QStringLiteral("-pa")} + all);
    p.waitForFinished(-1);
    const double exivSec = t.nsecsElapsed() / 1e9;
    const double exivRate = all.size() / exivSec;

    std::printf("files: %lld (%lld x %d rounds)\n", qlonglong(all.size()), qlonglong(files.size()), rounds);
    std::printf("ReadExifFile: %10.0f files/s\n", oursRate);
    std::printf("exiv2 -pa:    %10.0f files/s\n", exivRate);
    std::printf("ratio: %.1fx (target at least 2x)\n", oursRate / exivRate);
    return 0;
}
