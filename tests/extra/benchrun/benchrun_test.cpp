// `make bench` fails when a benchmark crashes, prints no figure or misses a target, and its last
// line names each failure; a run where every program meets its targets passes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Bench {
    const char* name;
    const char* body;  // shell commands
};

struct Case {
    const char* what;
    std::vector<Bench> benches;
    int status;
    std::vector<const char*> named;  // parts of the last line
};

const char* const kMet = "echo 'decode: ratio 0.90 (target <= 1.20)'; echo 'memory: 12 MB (target < 64 MB)'";

// Runs scripts/run-benches over a folder of the case's programs: exit status and last line.
std::pair<int, QString> runBenches(const std::vector<Bench>& benches)
{
    QTemporaryDir dir;
    for (const Bench& b : benches) {
        QFile f(dir.filePath(QLatin1String(b.name)));
        if (!f.open(QIODevice::WriteOnly))
            return {-1, QString()};
        f.write(QByteArray("#!/bin/sh\n") + b.body + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcess p;
    p.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/run-benches"), {dir.path()});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QString()};
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {p.exitCode(), lines.isEmpty() ? QString() : lines.last()};
}

TEST(MakeBench, FailsWhenABenchmarkCrashesPrintsNothingOrMissesATarget)
{
    const Case cases[] = {
        {"every target met", {{"bench_a", kMet}, {"bench_b", kMet}}, 0, {"all 2 programs met every target"}},
        {"a figure missed",
         {{"bench_a", kMet},
          {"bench_b", "echo 'opening the page: 0.90 s (target < 0.5 s)  TARGET MISSED'; exit 1"}},
         1,
         {"bench_b missed: opening the page"}},
        {"a crash after its figures",
         {{"bench_a", "echo 'decode: ratio 0.90 (target <= 1.20)'; kill -SEGV $$"}, {"bench_b", kMet}},
         1,
         {"bench_a crashed (signal 11)"}},
        {"no figure at all", {{"bench_a", "echo 'starting'"}, {"bench_b", kMet}}, 1, {"bench_a printed no figure"}},
        {"a failure told only by the status",
         {{"bench_a", "echo 'decode: ratio 0.90 (target <= 1.20)'; exit 3"}},
         1,
         {"bench_a ended with status 3"}},
        {"several at once",
         {{"bench_a", "echo 'a: ratio 2.00 (target <= 1.20)  TARGET MISSED'; echo 'b: 90 MB (target < 64 MB)  "
                      "TARGET MISSED'"},
          {"bench_b", "kill -ABRT $$"},
          {"bench_c", kMet}},
         1,
         {"bench_a missed: a]", "bench_a missed: b]", "bench_b crashed (signal 6)", "bench_b printed no figure",
          "in 3 programs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [status, last] = runBenches(c.benches);
        EXPECT_EQ(status, c.status) << last.toStdString();
        EXPECT_TRUE(last.startsWith(QLatin1String("make bench: "))) << last.toStdString();
        for (const char* n : c.named)
            EXPECT_TRUE(last.contains(QLatin1String(n))) << last.toStdString() << "\nlacks: " << n;
    }
}

} // namespace
