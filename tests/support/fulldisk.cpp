/*
 * Turns a temporary folder into a full disk: the constructor tries to mount a 256 KiB tmpfs on it,
 * and fill either writes a filler file until that tmpfs refuses more or, when the mount failed,
 * makes savefile fail each write under the folder.
 */
#include "fulldisk.h"

#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

#include "platform/savefile.h"

FullDisk::FullDisk()
{
    if (!m_dir.isValid())
        return;
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=256k,mode=0700") == 0;
}

FullDisk::~FullDisk()
{
    // Cleared whether or not a mount was made, so a fault set by fill never outlives this object.
    savefile::setWriteFaultForTesting({});
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

void FullDisk::fill()
{
    if (!m_mounted) {
        const QString prefix = m_dir.path() + QLatin1Char('/');
        // The trailing slash keeps a sibling folder whose name merely starts with this one's from
        // matching.
        savefile::setWriteFaultForTesting([prefix](const QString& p) { return QFileInfo(p).absoluteFilePath().startsWith(prefix); });
        return;
    }
    QFile filler(m_dir.filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray chunk(4096, 'f');
    while (filler.write(chunk) == chunk.size()) {
    }
    // The last blocks: byte by byte is too slow, so halve the piece until nothing more fits.
    for (qsizetype n = chunk.size() / 2; n > 0; n /= 2)
        while (filler.write(chunk.constData(), n) == n) {
        }
}
