// How long hostile layout documents take to be refused or shown, and the memory they take
// meanwhile: each is made from a real document (tests/fixtures/labels.cp2) with what an attacker
// adds, read and built as the open command does, then printed by `layoutdump --pdf` in a process
// of its own. Targets: every case within 0.5 s and 64 MiB beyond the document's own bytes, and
// 20,000 elements side by side open in under 2 s.
//
//   bench_documents
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchutil.h"
#include "hostiledocs.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutio.h"

namespace {

struct Outcome {
    double ms = 0;
    double extraMiB = 0;
    const char* result = "";
};

Outcome readAndBuild(const QByteArray& bytes)
{
    bench::resetPeak();
    const long before = bench::peakKbSinceReset();
    QElapsedTimer t;
    t.start();
    LoadedLayout doc;
    QString detail;
    Outcome o;
    if (LoadLayoutBytes(bytes, &doc, &detail) != LoadError::None) {
        o.result = "refused";
    } else {
        PageBuildInput in;
        in.designSize = QSize(1056, 760);
        in.paperOffset = QPoint(15, 15);
        in.programFolder = QDir::tempPath();
        std::unique_ptr<QWidget> root;
        int counter = 0;
        QStringList notes;
        const bool ok = BuildLayoutPage(doc, in, &root, &counter, &notes, &detail);
        o.result = !ok ? "refused on build" : notes.isEmpty() ? "shown" : "shown, corrected";
    }
    o.ms = double(t.nsecsElapsed()) / 1e6;
    o.extraMiB = double(bench::peakKbSinceReset() - before) / 1024.0;
    return o;
}

// layoutdump --pdf in a child process: wall time and the child's peak memory.
Outcome printInChild(const QString& doc, const QString& pdf)
{
    Outcome o;
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(VELMORA_BIN_DIR "/layoutdump"), {doc, QStringLiteral("--pdf"), pdf});
    p.waitForFinished(-1);
    o.ms = double(t.nsecsElapsed()) / 1e6;
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);  // the largest child so far
    o.extraMiB = double(u.ru_maxrss) / 1024.0;
    o.result = p.exitStatus() != QProcess::NormalExit ? "CRASHED" : p.exitCode() == 0 ? "printed" : "refused";
    return o;
}

// The median of samples.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Large documents against their targets: each case and its baseline measured in turns, five
// times, and the medians compared. Returns whether every figure met its target.
bool largeDocumentFigures(const QByteArray& real, QTemporaryDir& dir)
{
    constexpr int kRounds = 5;
    const QByteArray big = hostile::hugeCaption(real, qsizetype(50) << 20);
    const QByteArray flat = hostile::flatElements(real, 19990);
    const QString plainFile = dir.filePath(QStringLiteral("plain.cp2"));
    const QString bigFile = dir.filePath(QStringLiteral("big.cp2"));
    for (const auto& [name, bytes] : {std::pair{plainFile, real}, std::pair{bigFile, big}}) {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
    }
    auto readSeconds = [](const QString& file) {
        // As the window opens a document: the file read, checked and built into a page.
        QElapsedTimer t;
        t.start();
        QByteArray bytes;
        QString error;
        layoutdoc::readFileBytes(file, &bytes, &error);
        readAndBuild(bytes);
        return double(t.nsecsElapsed()) / 1e9;
    };
    auto printSeconds = [&](const QString& file) {
        return printInChild(file, dir.filePath(QStringLiteral("large.pdf"))).ms / 1000.0;
    };
    std::vector<double> readBase, readBig, printBase, printBig, readFlat;
    for (int i = 0; i < kRounds; ++i) {
        readBase.push_back(readSeconds(plainFile));
        readBig.push_back(readSeconds(bigFile));
        printBase.push_back(printSeconds(plainFile));
        printBig.push_back(printSeconds(bigFile));
        readFlat.push_back(readAndBuild(flat).ms / 1000.0);
    }
    bool met = true;
    auto figure = [&](const char* what, double seconds, double target) {
        const bool ok = seconds < target;
        met = met && ok;
        std::printf("%s: %.3f s (target < %.1f s)%s\n", what, seconds, target, ok ? "" : "  TARGET MISSED");
    };
    figure("a 50 MB caption, opened beyond the plain document (median of 5 in turns)",
           median(readBig) - median(readBase), 0.5);
    figure("a 50 MB caption, printed by layoutdump --pdf (median of 5)", median(printBig), 1.0);
    figure("layoutdump --pdf of the plain document, the baseline (median of 5)", median(printBase), 1.0);
    figure("20000 elements side by side, read and built (median of 5)", median(readFlat), 0.5);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::QuietUi quiet;
    setUiServices(&quiet);
    designState().ScreenPpi = 96;
    designState().DesignZoom = 100;
    const QByteArray real = bench::readFile(QStringLiteral(VELMORA_FIXTURES_DIR "/labels.cp2"));
    if (real.isEmpty()) {
        std::fprintf(stderr, "the real document tests/fixtures/labels.cp2 cannot be read\n");
        return 2;
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        double limitMs;
    };
    const Case cases[] = {
        {"panels 20000 deep", hostile::deepNesting(real, 19990), 500},
        {"a 50 MB caption", hostile::hugeCaption(real, qsizetype(50) << 20), 500},
        {"a picture path of 100000 characters", hostile::longPath(real, 100000), 500},
        {"an embedded JPEG of 2647 scans", hostile::embeddedScanBomb(real), 500},
        {"20000 elements side by side", hostile::flatElements(real, 19990), 2000},
    };
    QTemporaryDir dir;
    bench::Report report("bench_documents");
    for (const Case& c : cases) {
        const Outcome r = readAndBuild(c.bytes);
        const QString file = dir.filePath(QStringLiteral("doc.cp2"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.bytes);
        f.close();
        const Outcome p = printInChild(file, dir.filePath(QStringLiteral("doc.pdf")));
        const double docMiB = double(c.bytes.size()) / 1048576.0;
        std::printf("%s (%.1f MB): read %s in %.1f ms; layoutdump --pdf %s in %.1f ms, its peak %.1f MB\n", c.name,
                    docMiB, r.result, r.ms, p.result, p.ms, p.extraMiB);
        if (QByteArray(p.result) == "CRASHED")
            report.failed(std::string(c.name) + ": layoutdump crashed");
        report.ratio(QStringLiteral("read and built, over %1 ms").arg(c.limitMs).toStdString(), r.ms / c.limitMs, 1.0);
        report.megabytes("memory beyond the document's own bytes", r.extraMiB - docMiB, 64);
        report.ratio(QStringLiteral("printed by layoutdump, over %1 ms").arg(c.limitMs * 4).toStdString(),
                     p.ms / (c.limitMs * 4), 1.0);
    }
    if (!largeDocumentFigures(real, dir))
        report.failed("large documents: a figure missed its target");
    return report.finish();
}
