// `make bench` fails when a benchmark crashes, prints no figure or another number of figures than it
// named, misses a target (judged by the runner itself, also one whose measured action failed), runs
// past the time limit or leaves processes running when it ends: every process it started is then
// stopped, also one that ignores TERM or began a session of its own, and the run goes on. Its last line names each failure; a run
// where every program meets its targets passes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

struct Bench {
    const char* name;
    std::string body;  // shell commands
};

struct Case {
    const char* what;
    std::vector<Bench> benches;
    int status;
    std::vector<const char*> named;  // parts of the last line
    const char* limit = nullptr;     // VELMORA_BENCH_LIMIT, unset when null
    bool guardBeside = true;         // the guard built with the programs lies beside them
};

const char* const kMet = "echo 'bench: 2 figures to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; "
                         "echo 'memory: 12 MiB (target < 64 MiB)'";

// The processes whose environment holds the mark: those the stand-ins started and left behind.
QStringList processesMarked(const QByteArray& mark)
{
    QStringList found;
    const QByteArray entry = "VELMORA_BENCHRUN_MARK=" + mark;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit())
            continue;
        QFile env(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!env.open(QIODevice::ReadOnly) || !env.readAll().split('\0').contains(entry))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray st = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const qsizetype close = st.lastIndexOf(')');
        if (close >= 0 && st.mid(close + 2, 1) == "Z")
            continue;  // ended, waiting for its parent (not one of ours: the runner has ended)
        found << pid + QStringLiteral(" ") + QString::fromUtf8(st.left(close + 1));
    }
    return found;
}

// Runs scripts/run-benches over a folder of the case's programs: exit status and last line. Every
// process the run starts carries a mark of this run in its environment; none may be left once the
// runner has ended.
std::pair<int, QString> runBenches(const std::vector<Bench>& benches, const char* limit, bool guardBeside = true)
{
    QTemporaryDir dir;
    if (guardBeside && !QFile::link(QStringLiteral(VELMORA_BENCH_GUARD), dir.filePath(QStringLiteral("bench-guard"))))
        return {-1, QString()};
    for (const Bench& b : benches) {
        QFile f(dir.filePath(QLatin1String(b.name)));
        if (!f.open(QIODevice::WriteOnly))
            return {-1, QString()};
        f.write(QByteArray("#!/bin/sh\n") + QByteArray::fromStdString(b.body) + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELMORA_BENCH_LIMIT"));
    const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    env.insert(QStringLiteral("VELMORA_BENCHRUN_MARK"), QString::fromLatin1(mark));
    if (limit)
        env.insert(QStringLiteral("VELMORA_BENCH_LIMIT"), QLatin1String(limit));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/run-benches"), {dir.path()});
    // Well beyond every case, the stopped ones included: a runner that does not end fails here.
    const bool ended = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    const QStringList left = processesMarked(mark);
    EXPECT_TRUE(left.isEmpty()) << "left running: " << left.join(u'\n').toStdString();
    for (const QString& l : left)
        ::kill(l.section(u' ', 0, 0).toInt(), SIGKILL);
    if (!ended)
        return {-1, QString()};
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {p.exitCode(), lines.isEmpty() ? QString() : lines.last()};
}

void expectRun(const Case& c)
{
    SCOPED_TRACE(c.what);
    const auto [status, last] = runBenches(c.benches, c.limit, c.guardBeside);
    EXPECT_EQ(status, c.status) << last.toStdString();
    EXPECT_TRUE(last.startsWith(QLatin1String("make bench: "))) << last.toStdString();
    for (const char* n : c.named)
        EXPECT_TRUE(last.contains(QLatin1String(n))) << last.toStdString() << "\nlacks: " << n;
}

TEST(MakeBench, FailsWhenABenchmarkCrashesOrPrintsAnotherNumberOfFiguresThanNamed)
{
    const Case cases[] = {
        {"every target met", {{"bench_a", kMet}, {"bench_b", kMet}}, 0, {"all 2 programs met every target"}},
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
                      "12 MiB (target < 64 MiB)'"},
          {"bench_b", kMet}},
         1,
         {"[bench_a printed 2 of 3 figures]", "1 failures in 2 programs"}},
        {"more figures than named",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; echo 'memory: "
                      "12 MiB (target < 64 MiB)'"}},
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
    };
    for (const Case& c : cases)
        expectRun(c);
}

// Each missed figure is named, also one whose measured action failed (printed in its place as not
// measured), beside every other failure of the run.
TEST(MakeBench, NamesEveryMissedFigure)
{
    const Case cases[] = {
        {"a figure missed",
         {{"bench_a", kMet},
          {"bench_b", "echo 'bench_b: 1 figure to come'; echo 'opening the page: 0.90 s (target < 0.5 s)  TARGET "
                      "MISSED'; exit 1"}},
         1,
         {"bench_b missed: opening the page"}},
        {"a figure whose measured action failed",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'every cell over exiv2 -et: not measured, only 212 of 300 "
                      "cells show a thumbnail (target <= 0.25)  TARGET MISSED'; echo 'memory: 12 MiB (target < 64 "
                      "MiB)'; exit 1"},
          {"bench_b", kMet}},
         1,
         {"[bench_a missed: every cell over exiv2 -et]", "1 failures in 2 programs"}},
        // The program's own status and mark do not decide: the runner counts the line itself, once.
        {"a figure not measured without the mark, the program ending 0",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'start-up CPU: not measured, the program did not start "
                      "(target < 0.3 s)'; echo 'memory: 12 MiB (target < 64 MiB)'"},
          {"bench_b", kMet}},
         1,
         {"[bench_a missed: start-up CPU]", "1 failures in 2 programs"}},
        {"one not measured unmarked beside one missed with the mark",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'a: not measured, one read failed: x.jpg (target <= "
                      "0.10)'; echo 'b: ratio 2.00 (target <= 1.20)  TARGET MISSED'"}},
         1,
         {"[bench_a missed: a]", "[bench_a missed: b]", "2 failures in 1 programs"}},
        {"a figure not measured whose reason holds a colon",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'Exif read: not measured, a read failed: Canon.jpg "
                      "(target <= 0.10)  TARGET MISSED'"}},
         1,
         {"[bench_a missed: Exif read]", "1 failures in 1 programs"}},
        {"the guard built by the runner when the folder has none",
         {{"bench_a", kMet}},
         0,
         {"all 1 programs met every target"},
         nullptr,
         false},
        {"several at once",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'a: ratio 2.00 (target <= 1.20)  TARGET MISSED'; "
                      "echo 'b: 90 MiB (target < 64 MiB)  TARGET MISSED'"},
          {"bench_b", "kill -ABRT $$"},
          {"bench_c", kMet}},
         1,
         {"bench_a missed: a]", "bench_a missed: b]", "bench_b crashed (signal 6)", "bench_b printed no figure",
          "in 3 programs"}},
    };
    for (const Case& c : cases)
        expectRun(c);
}

// The runner compares each figure with its target itself, in the units both are printed in: a figure
// that misses its target fails the run whether or not the program marked it. Only lines in the form
// of a figure count as figures.
TEST(MakeBench, JudgesEachFigureAgainstItsTarget)
{
    const Case cases[] = {
        {"a figure over its target without the mark, the program ending 0",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo '   opening the page: 0.900 s (target < 0.5 s)'"},
          {"bench_b", kMet}},
         1,
         {"[bench_a missed: opening the page (over its target, not marked)]", "1 failures in 2 programs"}},
        // 0.080 and 1.20 meet theirs (0080 is no octal number, and at most takes its bound).
        {"a figure on a bound that it must stay under",
         {{"bench_a", "echo 'bench_a: 3 figures to come'; echo 'a: 0.500 s (target < 0.5 s)'; "
                      "echo 'b: ratio 1.20 (target <= 1.20)'; echo 'c: 0.080 s (target < 0.1 s)'"}},
         1,
         {"[bench_a missed: a (over its target, not marked)]", "1 failures in 1 programs"}},
        {"times in other units than their targets",
         {{"bench_a", "echo 'bench_a: 2 figures to come'; echo 'a: 400 ms (target < 0.5 s)'; "
                      "echo 'b: 0.9 s (target < 500 ms)'"}},
         1,
         {"[bench_a missed: b (over its target, not marked)]", "1 failures in 1 programs"}},
        {"memory in other units than its targets, and a growth below nothing",
         {{"bench_a", "echo 'bench_a: 3 figures to come'; echo 'a: 900 KiB (target < 1 MiB)'; "
                      "echo 'b: 2.0 MiB (target < 1024 KiB)'; echo 'c: -3.0 MiB (target < 5 MiB)'"}},
         1,
         {"[bench_a missed: b (over its target, not marked)]", "1 failures in 1 programs"}},
        {"figures that must reach a lower bound",
         {{"bench_a", "echo 'bench_a: 3 figures to come'; echo 'a: ratio 0.40 (target >= 0.50)'; "
                      "echo 'b: ratio 0.60 (target >= 0.50)'; echo 'c: 0.5 s (target > 0.5 s)'"}},
         1,
         {"[bench_a missed: a (under its target, not marked)]", "[bench_a missed: c (under its target, not marked)]",
          "2 failures in 1 programs"}},
        {"a figure whose unit cannot be compared with its target's",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'a: 0.2 MiB (target < 0.5 s)'"}},
         1,
         {"[bench_a cannot be judged: a (MiB against a target in s)]", "1 failures in 1 programs"}},
        {"a warning that mentions a target is no figure",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'the machine is busy: times may pass (target < 0.5 s) "
                      "by far'; echo 'decode: ratio 0.90 (target <= 1.20)'"}},
         0,
         {"all 1 programs met every target"}},
        {"a line with a target but no number is no figure",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio fast (target <= 1.20)'"}},
         1,
         {"[bench_a printed no figure]", "1 failures in 1 programs"}},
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
        {"a child in a session of its own",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; setsid sleep 600 & wait"}, {"bench_b", kMet}},
         1,
         {"[bench_a stopped after the time limit of 2 s]", "[bench_a printed no figure]", "2 failures in 2 programs"},
         "2"},
        {"a limit that is not a number of seconds", {{"bench_a", kMet}}, 2, {"VELMORA_BENCH_LIMIT"}, "ten"},
    };
    for (const Case& c : cases)
        expectRun(c);
}

// A child that ignores TERM is killed after the grace, also when it began a session of its own and
// its parent, the benchmark, was stopped at the limit.
TEST(MakeBench, StopsAChildThatIgnoresBeingStopped)
{
    const Case cases[] = {
        {"a child ignoring TERM in a session of its own",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; setsid sh -c \"trap '' TERM; sleep 600\" & sleep 600"},
          {"bench_b", kMet}},
         1,
         {"[bench_a stopped after the time limit of 2 s]", "[bench_a printed no figure]", "2 failures in 2 programs"},
         "2"},
        {"a child ignoring TERM under a benchmark that does not",
         {{"bench_a", "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; "
                      "(trap '' TERM; sleep 600) & wait"},
          {"bench_b", kMet}},
         1,
         {"[bench_a stopped after the time limit of 2 s]", "1 failures in 2 programs"},
         "2"},
    };
    for (const Case& c : cases)
        expectRun(c);
}

// A program that ends leaving processes running fails, and they are stopped at once: the run does
// not wait for them, however they were started.
TEST(MakeBench, StopsWhatABenchmarkLeavesRunningWhenItEnds)
{
    const char* figures = "echo 'bench_a: 1 figure to come'; echo 'decode: ratio 0.90 (target <= 1.20)'; ";
    const Case cases[] = {
        {"a child left behind", {{"bench_a", std::string(figures) + "sleep 600 & exit 0"}, {"bench_b", kMet}},
         1, {"[bench_a left a process running when it ended (stopped)]", "1 failures in 2 programs"}, "30"},
        {"a grandchild without a parent",
         {{"bench_a", std::string(figures) + "(sleep 600 &); (sleep 600 &); exit 0"}, {"bench_b", kMet}},
         1, {"[bench_a left 2 processes running when it ended (stopped)]"}, "30"},
        // The benchmark ends once its child ignores TERM (it says so through a pipe).
        {"a child in a session of its own that ignores TERM",
         {{"bench_a", std::string(figures) + "d=$(mktemp -d); mkfifo $d/ready; "
                                             "setsid sh -c \"trap '' TERM; echo > $d/ready; exec sleep 600\" & "
                                             "read x < $d/ready; rm -r $d; exit 0"},
          {"bench_b", kMet}},
         1, {"[bench_a left a process running when it ended (stopped)]", "1 failures in 2 programs"}, "30"},
    };
    for (const Case& c : cases)
        expectRun(c);
}

} // namespace
