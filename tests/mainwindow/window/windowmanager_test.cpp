// The program under a real window manager: a private X server (Xvfb) with openbox, the built program
// started in it, and the window's frame measured from outside with the X tools.
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A child process that is ended when the test ends, whatever happens.
struct Child {
    QProcess p;
    ~Child()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(10000);
        }
    }
};

QString runTool(const QProcessEnvironment& env, const QString& tool, const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(tool, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int field(const QString& text, const QString& name)
{
    const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : INT_MIN;
}

// The frame of a window as the X server sees it: its client rectangle grown by the frame extents the
// window manager has put on it; nothing until the extents are known.
std::optional<QRect> measureFrame(const QProcessEnvironment& env, const QString& window)
{
    const QString info = runTool(env, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QString ext =
        runTool(env, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(ext);
    const int x = field(info, QStringLiteral("Absolute upper-left X"));
    const int y = field(info, QStringLiteral("Absolute upper-left Y"));
    const int w = field(info, QStringLiteral("Width"));
    const int h = field(info, QStringLiteral("Height"));
    if (!m.hasMatch() || x == INT_MIN || y == INT_MIN || w <= 0 || h <= 0)
        return std::nullopt;
    const int l = m.captured(1).toInt(), r = m.captured(2).toInt(), top = m.captured(3).toInt(),
              b = m.captured(4).toInt();
    return QRect(x - l, y - top, w + l + r, h + top + b);
}

// Reports of a window's changes as the X server sends them: its structure (moves, sizes, mapping,
// reparenting, and for the root window those of every top-level window) and its properties (the
// frame extents; for the root window the window manager's lists). The test waits for these, never
// for a length of time.
class WindowReports {
public:
    // window: an id, or "-root".
    WindowReports(const QProcessEnvironment& env, const QString& window) : m_env(env), m_window(window)
    {
        m_xev.p.setProcessEnvironment(env);
        QObject::connect(&m_xev.p, &QProcess::readyReadStandardOutput, &m_loop, &QEventLoop::quit);
        QObject::connect(&m_xev.p, &QProcess::finished, &m_loop, &QEventLoop::quit);
        QStringList args = window == QLatin1String("-root") ? QStringList{window} : QStringList{QStringLiteral("-id"), window};
        args << QStringLiteral("-event") << (window == QLatin1String("-root") ? QStringLiteral("substructure")
                                                                              : QStringLiteral("structure"))
             << QStringLiteral("-event") << QStringLiteral("property");
        m_xev.p.start(QStringLiteral("xev"), args);
        m_xev.p.waitForStarted(10000);
    }
    // Waits until the watcher reports: a probe property is set on the window until its change is
    // reported, so that no change made afterwards can pass unseen (the watcher subscribes some time
    // after it started). False when that never happens before the deadline.
    bool ready(const QDeadlineTimer& deadline)
    {
        do {
            runTool(m_env, QStringLiteral("xprop"),
                    (m_window == QLatin1String("-root") ? QStringList{m_window} : QStringList{QStringLiteral("-id"), m_window})
                        << QStringLiteral("-f") << QStringLiteral("_VELMORA_TEST_PROBE") << QStringLiteral("8s")
                        << QStringLiteral("-set") << QStringLiteral("_VELMORA_TEST_PROBE") << QStringLiteral("1"));
            // A probe set before the subscription is not reported: it is set again after a while.
            if (next(std::min(deadline, QDeadlineTimer(std::chrono::seconds(2)))) ||
                m_xev.p.bytesAvailable() > 0) {
                drain();
                return true;
            }
        } while (!deadline.hasExpired() && m_xev.p.state() == QProcess::Running);
        return false;
    }
    // Forgets what was reported so far.
    void drain() { m_xev.p.readAllStandardOutput(); }
    // Waits for the next report; false when the watcher ended or the deadline passed (a guard
    // against a test that would never end, not a measure of speed).
    bool next(const QDeadlineTimer& deadline)
    {
        if (m_xev.p.state() != QProcess::Running || deadline.hasExpired())
            return false;
        if (m_xev.p.bytesAvailable() > 0)
            return true;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        guard.start(std::chrono::milliseconds(deadline.remainingTime()));
        m_loop.exec();
        return m_xev.p.bytesAvailable() > 0 || (!deadline.hasExpired() && m_xev.p.state() == QProcess::Running);
    }

private:
    QProcessEnvironment m_env;
    QString m_window;
    QEventLoop m_loop;
    Child m_xev;
};

// The frame of the program's main window once the window manager has framed it and it stands where
// expected, or the last frame seen when that never happens.
std::optional<QRect> frameOf(const QProcessEnvironment& env, const QString& window, const QRect& expected)
{
    WindowReports reports(env, window);
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    if (!reports.ready(deadline))
        return measureFrame(env, window);
    std::optional<QRect> last;
    do {
        reports.drain();
        last = measureFrame(env, window);
        if (last && *last == expected)
            break;
    } while (reports.next(deadline));
    return last;
}

// The program's main window: shown, named "Velmora" and a normal window (the splash that is shown
// while the program starts bears the same name).
QString mainWindowOf(const QProcessEnvironment& env)
{
    const QString ids = runTool(env, QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QStringLiteral("^Velmora$")});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
        const QString type =
            runTool(env, QStringLiteral("xprop"), {QStringLiteral("-id"), id.trimmed(), QStringLiteral("_NET_WM_WINDOW_TYPE")});
        if (type.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")))
            return id.trimmed();
    }
    return QString();
}

class UnderAWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " is missing: scripts/install-deps installs xvfb, openbox, xdotool and x11-utils";
        ASSERT_TRUE(QFileInfo::exists(program)) << "the program is not built: " << program.toStdString();
        ASSERT_TRUE(home.isValid());
        for (const char* sub : {"home", "config", "data", "runtime"})
            QDir().mkpath(home.filePath(QLatin1String(sub)));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The X server picks a free display itself and tells its number on standard output. It is
        // not reset when its last client goes: a client connecting during the reset is refused.
        xvfb.p.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        ASSERT_TRUE(xvfb.p.waitForStarted(10000)) << "Xvfb does not start";
        QElapsedTimer t;
        t.start();
        QByteArray number;
        while (!number.contains('\n') && t.elapsed() < 20000 && xvfb.p.state() == QProcess::Running) {
            xvfb.p.waitForReadyRead(500);
            number += xvfb.p.readAllStandardOutput();
        }
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        env.remove(QStringLiteral("XAUTHORITY"));

        // The window manager has taken the screen when it has marked the root window.
        WindowReports root(env, QStringLiteral("-root"));
        const QDeadlineTimer deadline(std::chrono::seconds(60));
        ASSERT_TRUE(root.ready(deadline)) << "the X server reports nothing";
        openbox.p.setProcessEnvironment(env);
        openbox.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openbox.p.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(openbox.p.waitForStarted(10000)) << "openbox does not start";
        bool managed = false;
        do {
            root.drain();
            managed = runTool(env, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                          .contains(QStringLiteral("window id"));
        } while (!managed && root.next(deadline));
        ASSERT_TRUE(managed) << "openbox did not take the screen";
    }

    // Starts the program and answers its main window's id. Every window that the window manager takes
    // or shows is reported on the root window; each report is a chance to find it.
    QString start(Child& velmora)
    {
        WindowReports root(env, QStringLiteral("-root"));
        const QDeadlineTimer deadline(std::chrono::seconds(120));
        if (!root.ready(deadline))
            return QString();
        velmora.p.setProcessEnvironment(env);
        velmora.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        velmora.p.start(program, {});
        if (!velmora.p.waitForStarted(30000))
            return QString();
        do {
            root.drain();
            const QString id = mainWindowOf(env);
            if (!id.isEmpty())
                return id;
        } while (velmora.p.state() == QProcess::Running && root.next(deadline));
        return QString();
    }

    // Closes the window as a user does (Alt+F4 through the window manager) and waits for the end.
    bool closeByTheUser(Child& velmora, const QString& window)
    {
        runTool(env, QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        runTool(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        return velmora.p.waitForFinished(60000) && velmora.p.exitStatus() == QProcess::NormalExit;
    }

    QString storedPlacement() const
    {
        QFile f(home.filePath(QStringLiteral("config/Zunaki/Velmora.ini")));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("(?m)^Velmora=(.*)$")).match(QString::fromUtf8(f.readAll()));
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    }
    void storePlacement(const QString& text) const
    {
        QDir().mkpath(home.filePath(QStringLiteral("config/Zunaki")));
        QFile f(home.filePath(QStringLiteral("config/Zunaki/Velmora.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Windows]\r\nVelmora=" + text + "\r\n").toUtf8());
    }

    const QString program = QStringLiteral(VELMORA_BIN_DIR "/Velmora");
    QTemporaryDir home;
    Child xvfb;      // ended last (declared first)
    Child openbox;
    QString display;
    QProcessEnvironment env;
};

TEST_F(UnderAWindowManager, TheStoredPlacementIsTheFrameSoTheTitleBarStaysOnTheScreen)
{
    // A frame at the top edge of the screen, 1100 x 700 with its title bar.
    storePlacement(QStringLiteral("0,1,-1,-1,-1,-1,40,0,1140,700"));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        Child velmora;
        const QString window = start(velmora);
        ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
        const std::optional<QRect> frame = frameOf(env, window, QRect(40, 0, 1100, 700));
        ASSERT_TRUE(frame.has_value()) << "the window's frame could not be measured";
        EXPECT_EQ(*frame, QRect(40, 0, 1100, 700)) << "frame at " << frame->x() << "," << frame->y() << " size "
                                                   << frame->width() << "x" << frame->height();
        ASSERT_TRUE(closeByTheUser(velmora, window)) << "the program did not end when its window was closed";
        // What is stored is the frame again: the window neither creeps nor grows from start to start.
        EXPECT_EQ(storedPlacement().toStdString(), "0,1,-1,-1,-1,-1,40,0,1140,700");
    }
}

} // namespace

namespace {

// A dialog's title bar shows the dialog's own title: Qt appends the program's name to every title
// when an application display name is set, which would cut the titles of small dialogs.
TEST_F(UnderAWindowManager, DialogTitlesCarryNoAppendedProgramName)
{
    Child velmora;
    const QString window = start(velmora);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    runTool(env, QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    // Help menu, then its About entry, by their accelerator letters; the box is looked for at each
    // window the window manager reports.
    WindowReports root(env, QStringLiteral("-root"));
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    ASSERT_TRUE(root.ready(deadline));
    runTool(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+h"), QStringLiteral("a")});
    QString about;
    do {
        root.drain();
        about = runTool(env, QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("バージョン情報")})
                    .trimmed()
                    .section(u'\n', 0, 0);
    } while (about.isEmpty() && velmora.p.state() == QProcess::Running && root.next(deadline));
    ASSERT_FALSE(about.isEmpty()) << "the About box did not appear";
    EXPECT_EQ(runTool(env, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), about}).trimmed().toStdString(),
              "Velmora のバージョン情報");
    runTool(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(closeByTheUser(velmora, window)) << "the program did not end when its window was closed";
}

} // namespace

namespace {

// A stored placement larger than the screen (a damaged settings file, or one from a larger desktop)
// never brings the window up larger than the screen's working area: maximised or not, with a window
// manager or without one (the window then shows its normal rectangle). The title bar stays on the
// screen.
struct LargePlacement {
    const char* name;
    const char* placement;
    bool manager;
};

class LargePlacementUnderAWindowManager : public UnderAWindowManager,
                                          public ::testing::WithParamInterface<LargePlacement> {};

TEST_P(LargePlacementUnderAWindowManager, IsBroughtDownToTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const LargePlacement& c = GetParam();
    if (!c.manager) {
        openbox.p.kill();
        openbox.p.waitForFinished(10000);
    }
    storePlacement(QLatin1String(c.placement));
    Child velmora;
    const QString window = start(velmora);
    ASSERT_FALSE(window.isEmpty()) << "the main window did not appear";
    std::optional<QRect> frame;
    if (c.manager) {
        frame = frameOf(env, window, screen);
    } else {
        const QString info = runTool(env, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        frame = QRect(field(info, QStringLiteral("Absolute upper-left X")), field(info, QStringLiteral("Absolute upper-left Y")),
                      field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
    }
    ASSERT_TRUE(frame.has_value()) << "the window's frame could not be measured";
    EXPECT_TRUE(screen.contains(*frame)) << "frame at " << frame->x() << "," << frame->y() << " size " << frame->width()
                                         << "x" << frame->height();
}

INSTANTIATE_TEST_SUITE_P(Placements, LargePlacementUnderAWindowManager,
                         ::testing::Values(LargePlacement{"NormalWithAManager", "0,1,-1,-1,-1,-1,0,0,1946,1200", true},
                                           LargePlacement{"MaximisedWithAManager", "0,3,-1,-1,-1,-1,0,0,1946,1200", true},
                                           LargePlacement{"NormalAlone", "0,1,-1,-1,-1,-1,0,0,1946,1200", false},
                                           LargePlacement{"MaximisedOffTheScreenAlone", "0,3,-1,-1,-1,-1,-20,-30,2600,1900", false}),
                         [](const ::testing::TestParamInfo<LargePlacement>& info) { return std::string(info.param.name); });

} // namespace
