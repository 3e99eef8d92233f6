// Start-up cost: the CPU time the program spends from its process start until its main window is
// mapped and exposed on the display, median of several starts on one profile (the first start,
// which writes the protected text files, only prepares the profile and is not counted). Each start
// is ended as a user ends it: the window is asked to close, so that the next start finds the data
// folder as a normal exit leaves it.
//
//   bench_startup [program] [starts]     (default: the Velmora of this build, 7 starts)
//
// Without a display a private Xvfb is started for the run. When the program cannot be started or
// does not show its window, the figure is printed as not measured, with the reason.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Before the X11 headers, whose macros clash with names in the Qt headers it includes.
#include "benchutil.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTargetSec = 0.3;
// The main window is at least this wide; the splash is narrower.
constexpr int kMainMinWidth = 1000;

// CPU time (user + system, every thread) the process has used so far, in seconds; -1 when unknown.
double cpuSeconds(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    const qsizetype close = s.lastIndexOf(')');
    if (close < 0)
        return -1;
    // Fields after the command name: state is field 3; utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = s.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Start {
    double cpu = -1;
    double wall = -1;
    std::string failed;  // why there is no figure, when cpu < 0
};

bool waitExit(pid_t pid, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        int st = 0;
        const pid_t r = waitpid(pid, &st, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        usleep(10000);
    }
    return false;
}

// Starts the program, waits until its main window is mapped and exposed, samples its CPU time,
// then asks the window to close and waits for the program to end.
Start runOnce(Display* dpy, const QByteArray& program, const std::vector<QByteArray>& env)
{
    Start result;
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True);

    std::vector<char*> envp;
    for (const QByteArray& e : env)
        envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = 0;
    QElapsedTimer wall;
    wall.start();
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data()) != 0) {
        result.failed = "the program could not be started";
        return result;
    }

    Window main = 0;
    bool mapped = false;
    const int fd = ConnectionNumber(dpy);
    QElapsedTimer guard;
    guard.start();
    while (result.cpu < 0 && guard.elapsed() < 60000) {
        if (!XPending(dpy)) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                result.failed = "the program ended before its window showed";
                return result;
            }
            continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            // Watch every new top-level window for its first exposure.
            XSelectInput(dpy, e.xcreatewindow.window, ExposureMask | StructureNotifyMask);
        } else if (e.type == MapNotify && e.xmap.event == root) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, e.xmap.window, &a) && a.width >= kMainMinWidth) {
                main = e.xmap.window;
                mapped = true;
            }
        } else if (e.type == Expose && mapped && e.xexpose.window == main) {
            result.cpu = cpuSeconds(pid);
            result.wall = wall.nsecsElapsed() / 1e9;
        }
    }
    XSelectInput(dpy, root, NoEventMask);
    if (result.cpu < 0)
        result.failed = main ? "the window was not exposed within 60 s" : "no main window showed within 60 s";
    if (main) {
        // Closed as the window manager's close button closes it.
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = main;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, main, False, NoEventMask, &ev);
        XFlush(dpy);
    }
    if (!waitExit(pid, 30000)) {
        std::fprintf(stderr, "bench_startup: the program did not end when asked; killed\n");
        kill(pid, SIGKILL);
        waitExit(pid, 10000);
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray program = argc > 1 ? QByteArray(argv[1]) : QByteArray(VELMORA_BIN_DIR "/Velmora");
    const int starts = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    bench::Report report("bench_startup", 1);
    const std::string figure = "start-up CPU until the main window is exposed";
    // Printed in the figure's place when there is none.
    auto notMeasured = [&](const std::string& why) {
        report.notMeasured(figure, why, "< " + QByteArray::number(kTargetSec).toStdString() + " s");
        return report.finish();
    };
    if (access(program.constData(), X_OK) != 0)
        return notMeasured(program.toStdString() + " is not there");

    // A display: the one given, or a private virtual one.
    QProcess xvfb;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return notMeasured("no display and no Xvfb");
        xvfb.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        if (!xvfb.waitForStarted(10000) || !xvfb.waitForReadyRead(20000))
            return notMeasured("Xvfb did not start");
        display = ':' + xvfb.readAllStandardOutput().trimmed();
    }
    Display* dpy = XOpenDisplay(display.constData());
    if (!dpy)
        return notMeasured("the display " + display.toStdString() + " cannot be opened");

    // A private profile: settings, data folder, documents, the single-instance lock.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-startup-XXXXXX"));
    const QString h = home.path();
    for (const char* d : {"config", "data", "runtime", "Documents"})
        QDir().mkpath(h + u'/' + QLatin1String(d));
    QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray kv(*e);
        for (const char* drop : {"DISPLAY=", "HOME=", "XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=",
                                 "QT_QPA_PLATFORM="})
            if (kv.startsWith(drop))
                goto skip;
        env.push_back(kv);
    skip:;
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("HOME=" + h.toUtf8());
    env.push_back("XDG_CONFIG_HOME=" + h.toUtf8() + "/config");
    env.push_back("XDG_DATA_HOME=" + h.toUtf8() + "/data");
    env.push_back("XDG_RUNTIME_DIR=" + h.toUtf8() + "/runtime");
    env.push_back("QT_QPA_PLATFORM=xcb");

    // The first start makes the profile (first-start step, protected text files).
    if (const Start first = runOnce(dpy, program, env); first.cpu < 0)
        return notMeasured(first.failed + ", at the start that makes the profile");
    std::vector<double> cpu, wall;
    for (int i = 0; i < starts; ++i) {
        const Start s = runOnce(dpy, program, env);
        if (s.cpu < 0)
            return notMeasured(s.failed + ", at start " + std::to_string(i + 1));
        cpu.push_back(s.cpu);
        wall.push_back(s.wall);
    }
    XCloseDisplay(dpy);
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(10000);
    }
    std::printf("starts: %d (after one that made the profile), wall time until the window shows: median %.3f s\n",
                starts, bench::median(wall));
    report.seconds(figure, bench::median(cpu), kTargetSec);
    return report.finish();
}
