#pragma once
// Starts the silent uninstallers of the three older installed versions, when they are present.
//
// The uninstallers live under the program-files root: <root>/Zunaki/Velmora600/Tolmaris, then
// Velmora700, then Velmora701. The root is /opt unless VORK00_PROGRAM_FILES names another folder.
// Each one found is started directly (never through a shell) with the single argument "/s",
// detached, with its input and output tied to the null device; nobody waits for it.
#include <QString>
#include <QStringList>
#include <functional>

namespace uninstall {

// Name of the environment variable that moves the program-files root.
inline constexpr char RootVariable[] = "VORK00_PROGRAM_FILES";
inline constexpr char DefaultRoot[] = "/opt";

// Starts one program with its arguments; returns whether it started (callers ignore it).
using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

// The program-files root: the variable's value when set and not empty, else /opt.
QString programFilesRoot();

// The uninstaller of one older version ("Velmora600" ...) under the given root.
QString uninstallerPath(const QString& root, const QString& versionFolder);

// True when the path is a regular file (links followed) that we may execute.
bool isStartableFile(const QString& path);

// Starts the program detached, no shell, output discarded. The real starter of Vork00.
bool startDetachedQuietly(const QString& program, const QStringList& arguments);

// Starts the uninstaller of one version when present; the start's result is not looked at.
void RunUninstaller600(const QString& root, const Starter& start = startDetachedQuietly);
void RunUninstaller700(const QString& root, const Starter& start = startDetachedQuietly);
void RunUninstaller701(const QString& root, const Starter& start = startDetachedQuietly);

// The three above, in this order, under programFilesRoot() unless a root is given.
void RunOldUninstallers(const Starter& start = startDetachedQuietly);
void RunOldUninstallers(const QString& root, const Starter& start);

} // namespace uninstall
