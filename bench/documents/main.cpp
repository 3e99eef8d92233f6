// How long hostile layout documents take to be refused or shown, and the memory they take
// meanwhile: each is made from a real document (tests/fixtures/labels.cp2) with what an attacker
// adds, read and built as the open command does, then printed by `layoutdump --pdf` in a process
// of its own. Targets: every case within 0.5 s and 64 MiB beyond the document's own bytes, and
// 20,000 elements side by side open in under 2 s.
//
// The large documents (20,000 elements side by side, a 50 MiB caption) are also opened as the user
// opens them: the program started in a process of its own (offscreen) with the document named on its
// command line, timed from the start to the first painting of its window with the page in it, in turns
// with a plain start of the same program in the same run. Targets: within 0.5 s and 64 MiB beyond the
// plain start's time and peak memory.
//
//   bench_documents
//   bench_documents --window [document]   (the child: starts the program, ends once its window is painted)
//   bench_documents --peak PROGRAM ARG... (the child: runs PROGRAM and prints the peak memory of that run)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "benchutil.h"
#include "hostiledocs.h"
#include "layout/page/designstate.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/startup.h"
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

// layoutdump --pdf in a process of its own: wall time, its outcome and the peak memory of that run
// alone. The run is started through this program ("--peak"), a small process that waits for it and
// prints its peak: a process started by this one directly would carry this process's memory over
// into the peak the system reports for it.
Outcome printInChild(const QString& doc, const QString& pdf)
{
    Outcome o;
    QFile::remove(pdf);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--peak"), QStringLiteral(VELMORA_BIN_DIR "/layoutdump"), doc, QStringLiteral("--pdf"), pdf});
    const bool ended = p.waitForFinished(-1);
    o.ms = double(t.nsecsElapsed()) / 1e6;
    const QByteArray said = p.readAllStandardOutput();
    const qsizetype at = said.lastIndexOf("peak ");
    const QList<QByteArray> words = at < 0 ? QList<QByteArray>() : said.mid(at).trimmed().split(' ');
    o.extraMiB = words.value(1).toDouble() / 1024.0;
    if (words.size() >= 5)  // the run alone, without the start of the process that waited for it
        o.ms = words.value(4).toDouble();
    if (!ended || p.exitStatus() != QProcess::NormalExit || at < 0 || p.exitCode() == 127)
        o.result = "not run";
    else if (p.exitCode() >= 128)
        o.result = "CRASHED";
    else if (p.exitCode() != 0)
        o.result = "refused";
    else
        o.result = QFileInfo(pdf).size() > 0 ? "printed" : "printed nothing";
    return o;
}

// The "--peak" child: runs the program with its arguments, its output dropped, waits for it and
// prints "peak <KiB> KiB in <ms> ms" (the largest resident size of that run and what it waited for,
// and its time from start to end); ends with the program's status, 128 + the signal when it was
// killed, 127 when it could not be run.
int peakChild(char** argv)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage u{};
    if (pid < 0 || ::wait4(pid, &status, 0, &u) != pid)
        return 127;
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double ms = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
    std::printf("peak %ld KiB in %.3f ms\n", u.ru_maxrss, ms);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What layoutdump must do with a document that the program reads as `read`: print what it shows,
// refuse what it refuses. Empty when it did so, else why the print figure is not measured.
std::string printJudged(const Outcome& read, const Outcome& print)
{
    const bool shown = QByteArray(read.result).startsWith("shown");
    const QByteArray result(print.result);
    if (result == "CRASHED")
        return "layoutdump crashed";
    if (result == "not run")
        return "layoutdump could not be run";
    if (shown && result != "printed")
        return "layoutdump " + result.toStdString() + " a document the program shows";
    if (!shown && result == "printed")
        return "layoutdump printed a document the program refuses";
    if (!shown && result != "refused")
        return "layoutdump " + result.toStdString();
    return {};
}

// ---- The program started with a document, in a child process ----

// Watches the program's events: once its main window has been painted, prints the process's peak
// memory and ends the process at once (nothing of the run is kept).
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_seen) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && qobject_cast<TFrmVelmora*>(w->window()) && w->window()->isVisible()) {
                m_seen = true;
                // After the painting of the whole window that this event is part of.
                QMetaObject::invokeMethod(
                    qApp,
                    [] {
                        // The high-water mark of this process's own memory: the peak that getrusage
                        // reports carries over the starting bench's across exec.
                        std::printf("shown, peak %ld KB\n", bench::peakKbSinceReset());
                        std::fflush(stdout);
                        _exit(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchFirstPaint() { qApp->installEventFilter(new FirstPaint); }

int windowChild(int argc, char** argv)
{
    qAddPreRoutine(watchFirstPaint);
    std::vector<char*> args{argv[0]};
    if (argc > 2)
        args.push_back(argv[2]);
    args.push_back(nullptr);
    int n = int(args.size()) - 1;
    return runVelmora(n, args.data());
}

struct WindowStart {
    double seconds = -1;
    double peakMiB = -1;
};

// A private profile for the started program: settings that skip the first-start steps and the
// wizard, its own data, documents and runtime folders.
class Profile {
public:
    Profile()
    {
        const QString h = m_home.path();
        for (const char* d : {"config/Zunaki", "data", "runtime", "Documents"})
            QDir().mkpath(h + u'/' + QLatin1String(d));
        QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(h + QStringLiteral("/config/Zunaki/Velmora.ini"));
        if (f.open(QIODevice::WriteOnly))
            f.write("[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\n");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), h);
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), h + QStringLiteral("/config"));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), h + QStringLiteral("/data"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), h + QStringLiteral("/runtime"));
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    // Starts the program (with the document when one is given) and waits until its window is painted.
    WindowStart start(const QString& document) const
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        QStringList args{QStringLiteral("--window")};
        if (!document.isEmpty())
            args << document;
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), args);
        WindowStart out;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return out;
        }
        const double s = double(t.nsecsElapsed()) / 1e9;
        const QByteArray said = p.readAllStandardOutput();
        const qsizetype at = said.indexOf("shown, peak ");
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || at < 0)
            return out;
        out.seconds = s;
        out.peakMiB = said.mid(at + 12).split(' ').value(0).toDouble() / 1024.0;
        return out;
    }

private:
    QTemporaryDir m_home{QDir::tempPath() + QStringLiteral("/bench-documents-XXXXXX")};
    QProcessEnvironment m_env;
};

// Large documents against their targets, each opened in the window of a started program in turns
// with a plain start, five times, and the medians compared; the 50 MiB document is also printed by
// layoutdump in turns with the plain document. Prints kLargeDocumentFigures figures.
constexpr int kLargeDocumentFigures = 5;
void largeDocumentFigures(const QByteArray& real, QTemporaryDir& dir, bench::Report& report)
{
    const QString plainFile = dir.filePath(QStringLiteral("plain.cp2"));
    const QString bigFile = dir.filePath(QStringLiteral("big.cp2"));
    const QString flatFile = dir.filePath(QStringLiteral("flat.cp2"));
    for (const auto& [name, bytes] : {std::pair{plainFile, real},
                                      std::pair{bigFile, hostile::hugeCaption(real, qsizetype(50) << 20)},
                                      std::pair{flatFile, hostile::flatElements(real, 19990)}}) {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            report.failed("the large documents could not be written");
            return;
        }
    }
    const Profile profile;
    // The first start makes the profile's text files; it is not counted.
    if (profile.start(QString()).seconds < 0) {
        report.failed("the program did not show its window");
        return;
    }
    std::vector<double> plainS, plainMiB;
    auto opened = [&](const char* what, const QString& file) {
        std::vector<double> docS, docMiB;
        bool ok = true;
        for (int i = 0; i < bench::kRounds && ok; ++i) {
            const WindowStart d = profile.start(file);
            const WindowStart b = profile.start(QString());
            ok = d.seconds >= 0 && b.seconds >= 0;
            docS.push_back(d.seconds);
            docMiB.push_back(d.peakMiB);
            plainS.push_back(b.seconds);
            plainMiB.push_back(b.peakMiB);
        }
        if (!ok) {
            report.notMeasured(std::string(what) + ": opened in the window beyond the plain start",
                               "the program did not show the page", "< 0.5 s");
            report.notMeasured(std::string(what) + ": peak memory beyond the plain start's",
                               "the program did not show the page", "< 64 MiB");
            return;
        }
        const double extra = bench::median(docS) - bench::median(plainS);
        std::printf("%s, opened in the window: %.3f s, peak %.0f MiB; the plain start %.3f s, peak %.0f MiB (median of "
                    "%d in turns)\n",
                    what, bench::median(docS), bench::median(docMiB), bench::median(plainS), bench::median(plainMiB),
                    bench::kRounds);
        report.seconds(std::string(what) + ": opened in the window beyond the plain start", extra, 0.5);
        // The whole growth of the peak: the document's bytes are read before the window is built and
        // need not be held at its peak, so they are no allowance here (taken off, a document let go
        // before the peak would show less than nothing, a figure that cannot miss).
        report.megabytes(std::string(what) + ": peak memory beyond the plain start's",
                         bench::median(docMiB) - bench::median(plainMiB), 64);
    };
    opened("20000 elements side by side", flatFile);
    opened("a 50 MiB caption", bigFile);

    std::vector<double> printBase, printBig;
    std::string failed;
    for (int i = 0; i < bench::kRounds && failed.empty(); ++i) {
        const Outcome base = printInChild(plainFile, dir.filePath(QStringLiteral("large.pdf")));
        const Outcome big = printInChild(bigFile, dir.filePath(QStringLiteral("large.pdf")));
        if (QByteArray(base.result) != "printed")
            failed = std::string("the plain document: layoutdump ") + base.result;
        else if (QByteArray(big.result) != "printed")
            failed = std::string("layoutdump ") + big.result;
        printBase.push_back(base.ms / 1000.0);
        printBig.push_back(big.ms / 1000.0);
    }
    const char* what = "a 50 MiB caption printed by layoutdump --pdf";
    if (!failed.empty()) {
        report.notMeasured(what, failed, "< 1.0 s");
        return;
    }
    std::printf("a 50 MiB caption, printed by layoutdump --pdf: %.3f s; the plain document %.3f s (median of 5 in turns)\n",
                bench::median(printBig), bench::median(printBase));
    report.seconds(what, bench::median(printBig), 1.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--window")
        return windowChild(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--peak")
        return peakChild(argv + 2);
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
        {"a 50 MiB caption", hostile::hugeCaption(real, qsizetype(50) << 20), 500},
        {"a picture path of 100000 characters", hostile::longPath(real, 100000), 500},
        {"an embedded JPEG of 2647 scans", hostile::embeddedScanBomb(real), 500},
        {"20000 elements side by side", hostile::flatElements(real, 19990), 2000},
    };
    QTemporaryDir dir;
    bench::Report report("bench_documents", 3 * int(std::size(cases)) + kLargeDocumentFigures);
    for (const Case& c : cases) {
        const Outcome r = readAndBuild(c.bytes);
        const QString file = dir.filePath(QStringLiteral("doc.cp2"));
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(c.bytes);
        f.close();
        const Outcome p = printInChild(file, dir.filePath(QStringLiteral("doc.pdf")));
        const double docMiB = double(c.bytes.size()) / 1048576.0;
        std::printf("%s (%.1f MiB): read %s in %.1f ms; layoutdump --pdf %s in %.1f ms, its peak %.1f MiB\n", c.name,
                    docMiB, r.result, r.ms, p.result, p.ms, p.extraMiB);
        report.ratio(QStringLiteral("read and built, over %1 ms").arg(c.limitMs).toStdString(), r.ms / c.limitMs, 1.0);
        report.megabytes("memory beyond the document's own bytes", r.extraMiB - docMiB, 64);
        const std::string printed = QStringLiteral("printed by layoutdump, over %1 ms").arg(c.limitMs * 4).toStdString();
        if (const std::string why = printJudged(r, p); !why.empty())
            report.notMeasured(printed, why, "<= 1.00");
        else
            report.ratio(printed, p.ms / (c.limitMs * 4), 1.0);
    }
    largeDocumentFigures(real, dir, report);
    return report.finish();
}
