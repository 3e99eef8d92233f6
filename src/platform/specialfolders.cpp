/*
 * Resolves the program's working folders, each passed through withSlash so that a path returned
 * ends with '/' (an empty one stays empty). Documents and data folders fall back to places under
 * the home folder when the environment gives none. The temporary folder is made once per process
 * and reused by every later call.
 */
#include "platform/specialfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace SpecialFolders {

QString withSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString myDocuments()
{
    QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (d.isEmpty())
        d = QDir::homePath() + QStringLiteral("/Documents");
    return withSlash(d);
}

QString dataFolder()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is treated like an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base) + QStringLiteral("Velmora/");
}

QString programFolder()
{
    if (QCoreApplication::instance()) {
        // For a program in /usr/bin this is /usr/bin/../share/velmora, returned canonical as
        // /usr/share/velmora/.
        const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora");
        if (QDir(installed).exists())
            return withSlash(QDir(installed).canonicalPath());
    }
#ifdef VELMORA_SOURCE_RESOURCES
    return withSlash(QStringLiteral(VELMORA_SOURCE_RESOURCES));
#else
    return withSlash(QCoreApplication::applicationDirPath());
#endif
}

QString tempFolder()
{
    // Made on the first call and never freed. It is removed at quit only if an application object
    // existed at that first call.
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmora-XXXXXX"));
        if (QCoreApplication::instance())
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [d] { d->remove(); });
        return d;
    }();
    // Never fall back to the shared temporary folder: files there could be read or planted by others.
    return dir->isValid() ? withSlash(dir->path()) : QString();
}

} // namespace SpecialFolders
