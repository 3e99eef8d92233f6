// The uninstaller launcher: which uninstallers it starts, in which order, with which argument, and
// that Vork00 ends without waiting for them.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

#include "uninstall_launcher/uninstall_all.h"

namespace {

const QStringList VersionFolders = {"Velmora600", "Velmora700", "Velmora701"};

// What stands at the place of one uninstaller.
enum class Entry { Absent, Program, NotExecutable, Folder, LinkToProgram, Broken };

// The record a fake uninstaller writes beside itself: its argument count, then each argument.
QString recordPath(const QString& root, int version)
{
    return root + "/Zunaki/" + VersionFolders[version] + "/record.txt";
}

QString fakePath(const QString& root, int version)
{
    return root + "/Zunaki/" + VersionFolders[version] + "/Tolmaris";
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        perms |= QFile::ExeOwner;
    return file.setPermissions(perms);
}

// A fake uninstaller: says something on both outputs (which must go nowhere), waits for a
// "release" file when asked to, then records its arguments (renamed into place, so that a record
// that exists is complete).
QByteArray fakeScript(bool waitForRelease)
{
    QByteArray script = "#!/bin/sh\n"
                        "dir=$(dirname \"$0\")\n"
                        "echo fake-out\n"
                        "echo fake-err >&2\n";
    if (waitForRelease)
        script += "while [ ! -e \"$dir/release\" ]; do sleep 0.05; done\n";
    script += "printf '%s\\n' \"$#\" \"$@\" > \"$dir/record.tmp\" && mv \"$dir/record.tmp\" \"$dir/record.txt\"\n";
    return script;
}

// Puts the entry at the place of one version's uninstaller.
void place(const QString& root, int version, Entry entry, bool waitForRelease = false)
{
    const QString dir = root + "/Zunaki/" + VersionFolders[version];
    const QString path = fakePath(root, version);
    switch (entry) {
    case Entry::Absent:
        return;
    case Entry::Program:
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(writeFile(path, fakeScript(waitForRelease), true));
        return;
    case Entry::NotExecutable:
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(writeFile(path, fakeScript(false), false));
        return;
    case Entry::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    case Entry::LinkToProgram: {
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString target = dir + "/real-uninstaller";
        ASSERT_TRUE(writeFile(target, fakeScript(false), true));
        ASSERT_TRUE(QFile::link(target, path));
        return;
    }
    case Entry::Broken:
        // Executable, but nothing the system can run: the start fails.
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(writeFile(path, QByteArray("\x7f" "ELF not really", 14), true));
        return;
    }
}

struct Layout {
    const char* name;
    Entry entries[3];
    std::vector<int> started; // versions expected to be started, in order
};

const Layout Layouts[] = {
    {"all three present", {Entry::Program, Entry::Program, Entry::Program}, {0, 1, 2}},
    {"only the second present", {Entry::Absent, Entry::Program, Entry::Absent}, {1}},
    {"none present", {Entry::Absent, Entry::Absent, Entry::Absent}, {}},
    {"first not executable", {Entry::NotExecutable, Entry::Program, Entry::Program}, {1, 2}},
    {"last is a folder", {Entry::Program, Entry::Program, Entry::Folder}, {0, 1}},
    {"only folders", {Entry::Folder, Entry::Folder, Entry::Folder}, {}},
    {"link to a program", {Entry::Absent, Entry::Absent, Entry::LinkToProgram}, {2}},
    {"first cannot start", {Entry::Broken, Entry::Program, Entry::Absent}, {0, 1}},
};

// Restores an environment variable when the test ends.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// In process: the starter records instead of starting, so the order is exact.

TEST(UninstallLauncherRoutines, StartsPresentUninstallersInOrderWithSilentArgument)
{
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (int v = 0; v < 3; ++v)
            place(root.path(), v, layout.entries[v]);

        QStringList programs;
        QList<QStringList> arguments;
        uninstall::RunOldUninstallers(root.path(), [&](const QString& program, const QStringList& args) {
            programs << program;
            arguments << args;
            return false; // a failed start must not stop the others
        });

        QStringList expected;
        for (int v : layout.started)
            expected << fakePath(root.path(), v);
        EXPECT_EQ(programs, expected);
        for (const QStringList& args : arguments)
            EXPECT_EQ(args, QStringList{"/s"});
    }
}

TEST(UninstallLauncherRoutines, EachRoutineStartsOnlyItsOwnVersion)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (int v = 0; v < 3; ++v)
        place(root.path(), v, Entry::Program);

    using Routine = void (*)(const QString&, const uninstall::Starter&);
    const Routine routines[] = {uninstall::RunUninstaller600, uninstall::RunUninstaller700,
                                uninstall::RunUninstaller701};
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(VersionFolders[v].toStdString());
        QStringList programs;
        routines[v](root.path(), [&](const QString& program, const QStringList&) {
            programs << program;
            return true;
        });
        EXPECT_EQ(programs, QStringList{fakePath(root.path(), v)});
    }
}

TEST(UninstallLauncherRoutines, UninstallerPaths)
{
    const QString cwd = QDir::currentPath();
    const struct {
        QString root;
        QString folder;
        QString expected;
    } cases[] = {
        {"/opt", "Velmora600", "/opt/Zunaki/Velmora600/Tolmaris"},
        {"/opt", "Velmora701", "/opt/Zunaki/Velmora701/Tolmaris"},
        {"/srv/apps/", "Velmora700", "/srv/apps/Zunaki/Velmora700/Tolmaris"},
        {"/srv//apps", "Velmora700", "/srv/apps/Zunaki/Velmora700/Tolmaris"},
        // A relative root is taken from the working folder, never looked up in PATH.
        {"apps", "Velmora600", QDir::cleanPath(cwd + "/apps/Zunaki/Velmora600/Tolmaris")},
        {"-x", "Velmora600", QDir::cleanPath(cwd + "/-x/Zunaki/Velmora600/Tolmaris")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.root + " " + c.folder).toStdString());
        EXPECT_EQ(uninstall::uninstallerPath(c.root, c.folder), c.expected);
    }
}

TEST(UninstallLauncherRoutines, ProgramFilesRootFromEnvironment)
{
    EnvGuard guard(uninstall::RootVariable);
    qunsetenv(uninstall::RootVariable);
    EXPECT_EQ(uninstall::programFilesRoot(), "/opt");
    qputenv(uninstall::RootVariable, "");
    EXPECT_EQ(uninstall::programFilesRoot(), "/opt");
    qputenv(uninstall::RootVariable, "/usr/local/programs");
    EXPECT_EQ(uninstall::programFilesRoot(), "/usr/local/programs");
}

TEST(UninstallLauncherRoutines, DefaultRootComesFromEnvironment)
{
    EnvGuard guard(uninstall::RootVariable);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    place(root.path(), 1, Entry::Program);
    qputenv(uninstall::RootVariable, root.path().toLocal8Bit());

    QStringList programs;
    uninstall::RunOldUninstallers([&](const QString& program, const QStringList&) {
        programs << program;
        return true;
    });
    EXPECT_EQ(programs, QStringList{fakePath(root.path(), 1)});
}

// ---------------------------------------------------------------------------------------------
// The program Vork00 against a private root with fake uninstallers.

namespace {

// Generous: only for records to appear, never a measure of speed.
constexpr int RecordWaitMs = 30000;
// After the expected records are there, how long an unexpected start is given to show itself.
constexpr int QuietWaitMs = 500;

bool waitForFile(const QString& path, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QStringList readRecord(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct LauncherRun {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray output;
};

LauncherRun runLauncher(const QString& root, const QStringList& arguments = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(uninstall::RootVariable, root);
    process.setProcessEnvironment(env);
    process.setProgram(VORK00_PROGRAM);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    LauncherRun run;
    if (!process.waitForStarted(RecordWaitMs))
        return run;
    run.finished = process.waitForFinished(RecordWaitMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.output = process.readAll();
    return run;
}

// Lets every fake that waits for its release go, so nothing outlives the test.
void releaseAll(const QString& root)
{
    for (int v = 0; v < 3; ++v) {
        const QString dir = root + "/Zunaki/" + VersionFolders[v];
        if (QFileInfo(dir).isDir())
            writeFile(dir + "/release", "", false);
    }
}

void checkRecords(const QString& root, const std::vector<int>& started)
{
    for (int v : started) {
        SCOPED_TRACE(VersionFolders[v].toStdString());
        ASSERT_TRUE(waitForFile(recordPath(root, v), RecordWaitMs)) << "the uninstaller was not started";
        EXPECT_EQ(readRecord(recordPath(root, v)), (QStringList{"1", "/s"}));
    }
    QThread::msleep(QuietWaitMs);
    for (int v = 0; v < 3; ++v) {
        if (std::find(started.begin(), started.end(), v) != started.end())
            continue;
        EXPECT_FALSE(QFileInfo::exists(recordPath(root, v))) << VersionFolders[v].toStdString() << " was started";
    }
}

} // namespace

TEST(Vork00Program, StartsThePresentUninstallersAndEndsWithZero)
{
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(layout.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (int v = 0; v < 3; ++v)
            place(root.path(), v, layout.entries[v]);

        const LauncherRun run = runLauncher(root.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();

        std::vector<int> recorded = layout.started;
        std::erase_if(recorded, [&](int v) { return layout.entries[v] == Entry::Broken; });
        checkRecords(root.path(), recorded);
    }
}

TEST(Vork00Program, IgnoresItsCommandLine)
{
    const QList<QStringList> commandLines = {{"--help"}, {"/s", "extra"}, {"-platform", "nothing"}};
    for (const QStringList& commandLine : commandLines) {
        SCOPED_TRACE(commandLine.join(' ').toStdString());
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        place(root.path(), 0, Entry::Program);
        place(root.path(), 2, Entry::Program);

        const LauncherRun run = runLauncher(root.path(), commandLine);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
        checkRecords(root.path(), {0, 2});
    }
}

TEST(Vork00Program, DoesNotWaitForTheUninstallers)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Each fake blocks until its release file exists; the launcher must end before that.
    for (int v = 0; v < 3; ++v)
        place(root.path(), v, Entry::Program, /*waitForRelease=*/true);

    const LauncherRun run = runLauncher(root.path());
    const bool recordedEarly = QFileInfo::exists(recordPath(root.path(), 0)) ||
                               QFileInfo::exists(recordPath(root.path(), 1)) ||
                               QFileInfo::exists(recordPath(root.path(), 2));
    releaseAll(root.path());
    ASSERT_TRUE(run.finished) << "Vork00 waited for an uninstaller";
    EXPECT_EQ(run.exitCode, 0);
    // The fakes' own output went to the null device, not through the launcher's channels.
    EXPECT_TRUE(run.output.isEmpty()) << run.output.toStdString();
    EXPECT_FALSE(recordedEarly);
    // Released, the uninstallers run on after the launcher has ended.
    checkRecords(root.path(), {0, 1, 2});
}
