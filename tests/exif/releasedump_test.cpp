// The Exif reader as users run it: exifdump of the release build (build/, made as `make build` makes
// it) over every camera file of the shared corpus, in one run as the program reads photo after photo.
// Its readings must be those of the tested build and agree with the reference reader: the release
// build has no sanitizer whose quarantine keeps freed bytes, so a read after a free shows here as
// wrong readings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "exif/exiftypes.h"
#include "makernote_reference.h"
#include "testenv.h"

namespace {

struct Dump {
    bool ran = false;
    QByteArray out, err;
};

Dump runDump(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Dump d;
    d.ran = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    d.out = p.readAllStandardOutput();
    d.err = p.readAllStandardError();
    return d;
}

// The readings of a dump, by file: the fields it prints, every other one empty.
QList<std::pair<QString, TExif>> readings(const QByteArray& out)
{
    QList<std::pair<QString, TExif>> files;
    for (const QByteArray& line : out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "FILE") {
            files.append({QFileInfo(value).fileName(), TExif()});
            continue;
        }
        if (files.isEmpty())
            continue;
        TExif& x = files.last().second;
        if (key == "GROUP") {
            x.MakerGroup = value;
            continue;
        }
        for (const ExifFieldDef& f : kExifFields)
            if (key == f.key)
                x.*(f.member) = value;
    }
    return files;
}

class ReleaseExifDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        corpus = testenv::corpusDir();
        if (corpus.isEmpty() || !QDir(corpus + QStringLiteral("/exif")).exists())
            GTEST_SKIP() << "the shared corpus (../shared/corpus) is not present";
        if (!QFileInfo(release).isExecutable())
            GTEST_SKIP() << "the release build's exifdump is not built (" << release.toStdString()
                         << "): make test builds it before the tests run";
        for (const QString& name : QDir(corpus + QStringLiteral("/exif")).entryList(QDir::Files, QDir::Name))
            files << corpus + QStringLiteral("/exif/") + name;
        ASSERT_FALSE(files.isEmpty());
    }

    const QString release = QStringLiteral(VELMORA_RELEASE_EXIFDUMP);
    const QString tested = QStringLiteral(VELMORA_BIN_DIR "/exifdump");
    QString corpus;
    QStringList files;
};

// Both the display texts and the codes behind them, every file read one after the other.
TEST_F(ReleaseExifDump, ReadsEveryCorpusFileAsTheTestedBuild)
{
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--codes")}}) {
        SCOPED_TRACE(options.isEmpty() ? "display texts" : "codes");
        const Dump ours = runDump(release, options + files);
        const Dump theirs = runDump(tested, options + files);
        ASSERT_TRUE(ours.ran) << ours.err.constData();
        ASSERT_TRUE(theirs.ran) << theirs.err.constData();
        const QList<QByteArray> a = ours.out.split('\n'), b = theirs.out.split('\n');
        for (qsizetype i = 0, file = -1; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray la = a.value(i), lb = b.value(i);
            if (lb.startsWith("FILE="))
                ++file;
            ASSERT_EQ(la, lb) << "line " << i + 1 << " (" << files.value(file).toStdString()
                              << "): the release build reads otherwise than the tested build";
        }
    }
}

TEST_F(ReleaseExifDump, CodesAgreeWithTheReferenceReading)
{
    const Dump d = runDump(release, QStringList{QStringLiteral("--codes")} + files);
    ASSERT_TRUE(d.ran) << d.err.constData();
    const auto read = readings(d.out);
    ASSERT_EQ(read.size(), files.size());
    for (const auto& [name, x] : read)
        makernoteref::expectLikeTheReference(corpus, name, x);
}

} // namespace
