// `make bench` fails when a benchmark crashes, prints no figure or another number of figures than it
// named, misses a target or runs past the time limit (it is then stopped with what it started), and
// its last line names each failure; a run where every program meets its targets passes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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
    const char* limit = nullptr;     // VELMORA_BENCH_LIMIT, unset when null
};

const char* const kMet = "echo 'bench: 2 figures to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; "
                         "echo 'memory: 12 MB (target < 64 MB)'";

// Runs scripts/run-benches over a folder of the case's programs: exit status and last line.
std::pair<int, QString> runBenches(const std::vector<Bench>& benches, const char* limit)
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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELMORA_BENCH_LIMIT"));
    if (limit)
        env.insert(QStringLiteral("VELMORA_BENCH_LIMIT"), QLatin1String(limit));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/run-benches"), {dir.path()});
    // Well beyond every case, the stopped ones included: a runner that does not end fails here.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return {-1, QString()};
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {p.exitCode(), lines.isEmpty() ? QString() : lines.last()};
}

void expectRun(const Case& c)
{
    SCOPED_TRACE(c.what);
    const auto [status, last] = runBenches(c.benches, c.limit);
    EXPECT_EQ(status, c.status) << last.toStdString();
    EXPECT_TRUE(last.startsWith(QLatin1String("make bench: "))) << last.toStdString();
    for (const char* n : c.named)
        EXPECT_TRUE(last.contains(QLatin1String(n))) << last.toStdString() << "\nlacks: " << n;
}

TEST(MakeBench, FailsWhenABenchmarkCrashesPrintsAnotherNumberOfFiguresThanNamedOrMissesATarget)
{
    const Case cases[] = {
        {"every target met", {{"bench_a", kMet}, {"bench_b", kMet}}, 0, {"all 2 programs met every target"}},
        {"a figure missed",
         {{"bench_a", kMet},
          {"bench_b", "echo 'bench_b: 1 figure to come'; echo 'opening the page: 0.90 s (target < 0.5 s)  TARGET "
                      "MISSED'; exit 1"}},
         1,
         {"bench_b missed: opening the page"}},
        {"a crash after its figures",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; kill -SEGV $$"},
          {"bench_b", kMet}},
         1,
         {"bench_a crashed (signal 11)"}},
        {"no figure at all",
         {{"bench_a", "echo 'bench_a: 1 figure to come'"}, {"bench_b", kMet}},
         1,
         {"bench_a printed no figure"}},
        {"fewer figures than named",
         {{"bench_a", "echo 'bench_a: 3 figures to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; echo 'memory: "
                      "12 MB (target < 64 MB)'"},
          {"bench_b", kMet}},
         1,
         {"[bench_a printed 2 of 3 figures]", "1 failures in 2 programs"}},
        {"more figures than named",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; echo 'memory: "
                      "12 MB (target < 64 MB)'"}},
         1,
         {"[bench_a printed 2 of 1 figures]"}},
        {"figures never named",
         {{"bench_a", "echo 'decode: ratio 0.90 (target <= 1.20)'"}},
         1,
         {"[bench_a named no figures]"}},
        {"a failure told only by the status",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; exit 3"}},
         1,
         {"bench_a ended with status 3"}},
        {"several at once",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'a: ratio 2.00 (target <= 1.20)  TARGET MISSED'; "
                      "echo 'b: 90 MB (target < 64 MB)  TARGET MISSED'"},
          {"bench_b", "kill -ABRT $$"},
          {"bench_c", kMet}},
         1,
         {"bench_a missed: a]", "bench_a missed: b]", "bench_b crashed (signal 6)", "bench_b printed no figure",
          "in 3 programs"}},
    };
    for (const Case& c : cases)
        expectRun(c);
}

// A program that runs past the limit is stopped with what it started (the run would otherwise wait on
// the output they hold open), and the next one still runs.
TEST(MakeBench, StopsABenchmarkThatRunsPastTheTimeLimit)
{
    const Case cases[] = {
        {"a hang past the limit",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; sleep 600 & wait"}, {"bench_b", kMet}},
         1,
         {"[bench_a stopped after the time limit of 2 s]", "[bench_a printed no figure]", "2 failures in 2 programs"},
         "2"},
        {"a hang that ignores being stopped",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; trap '' TERM; "
                      "sleep 600"},
          {"bench_b", kMet}},
         1,
         {"[bench_a stopped after the time limit of 2 s]", "1 failures in 2 programs"},
         "2"},
        {"a limit that is not a number of seconds", {{"bench_a", kMet}}, 2, {"VELMORA_BENCH_LIMIT"}, "ten"},
    };
    for (const Case& c : cases)
        expectRun(c);
}

} // namespace
