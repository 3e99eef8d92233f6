/*
 * Starts the uninstallers of three older versions in a fixed order, each with a silent argument
 * and without waiting for it. The root comes from an environment variable, or a built-in default
 * when that is empty. Each path is made absolute and cleaned, checked to be an executable regular
 * file, and only then passed to the Starter. A missing uninstaller is skipped without a word, and
 * the Starter's result is ignored.
 */
#include "uninstall_launcher/uninstall_all.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace uninstall {

namespace {

const QString SilentArgument = QStringLiteral("/s");

void runUninstallerOf(const QString& root, const QString& versionFolder, const Starter& start)
{
    const QString path = uninstallerPath(root, versionFolder);
    if (!isStartableFile(path))
        return; // not installed: nothing to do, nothing to say
    // A failed start is ignored: the older version simply stays.
    start(path, QStringList{SilentArgument});
}

} // namespace

QString programFilesRoot()
{
    const QString value = qEnvironmentVariable(RootVariable);
    return value.isEmpty() ? QString::fromLatin1(DefaultRoot) : value;
}

QString uninstallerPath(const QString& root, const QString& versionFolder)
{
    // Absolute, so that the program name always holds a '/' and is never looked up in PATH.
    const QString joined = root + QStringLiteral("/Zunaki/") + versionFolder + QStringLiteral("/Tolmaris");
    // A relative root resolves against the current directory: root "pf" in "/x" gives
    // "/x/pf/Zunaki/<version>/Tolmaris".
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(joined));
}

bool isStartableFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing path, a folder or a file without execute permission counts as not installed.
    return info.isFile() && info.isExecutable();
}

bool startDetachedQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // All three streams go to the null device, so the detached process reads no input and its
    // output is discarded.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // startDetached returns once the process is launched; the uninstaller keeps running after this
    // QProcess object is gone.
    return process.startDetached();
}

void RunUninstaller600(const QString& root, const Starter& start)
{
    runUninstallerOf(root, QStringLiteral("Velmora600"), start);
}

void RunUninstaller700(const QString& root, const Starter& start)
{
    runUninstallerOf(root, QStringLiteral("Velmora700"), start);
}

void RunUninstaller701(const QString& root, const Starter& start)
{
    runUninstallerOf(root, QStringLiteral("Velmora701"), start);
}

void RunOldUninstallers(const QString& root, const Starter& start)
{
    // Each version is tried even when an earlier one was missing or failed to start.
    RunUninstaller600(root, start);
    RunUninstaller700(root, start);
    RunUninstaller701(root, start);
}

void RunOldUninstallers(const Starter& start)
{
    RunOldUninstallers(programFilesRoot(), start);
}

} // namespace uninstall
