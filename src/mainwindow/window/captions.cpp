#include "mainwindow/window/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QWidget>

#include <sys/stat.h>

#include "common/globals.h"
#include "common/hinttext.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"

namespace captions {
QString dataFolder()
{
    return DataFolderPath.isEmpty() ? SpecialFolders::dataFolder() : SpecialFolders::withSlash(DataFolderPath);
}

QString captionFilePath() { return dataFolder() + QStringLiteral("CH.tmp"); }

namespace {
// What tells one state of a file from another: every writer of the working copies writes a new file
// and renames it over the old one (a new inode), and any other change moves the change time.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    FileStamp f;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return f;
    f.exists = true;
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.size = st.st_size;
    f.mtime = st.st_mtim;
    f.ctime = st.st_ctim;
    return f;
}

std::shared_ptr<const IniFile> openCaptionFile(const QString& path)
{
    struct Kept {
        QString path;
        FileStamp stamp;
        std::shared_ptr<const IniFile> ini;
    };
    static QMutex mutex;
    static Kept kept;
    const FileStamp stamp = stampOf(path);
    const QMutexLocker lock(&mutex);
    if (kept.ini && kept.path == path && kept.stamp == stamp)
        return kept.ini;
    auto ini = std::make_shared<const IniFile>(path);
    if (ini->status() == IniFile::Status::ReadError)
        kept = Kept();
    else
        kept = Kept{path, stamp, ini};
    return ini;
}
} // namespace

CaptionFile::CaptionFile() : m_ini(openCaptionFile(captionFilePath())) {}
CaptionFile::CaptionFile(const QString& path) : m_ini(openCaptionFile(path)) {}

QString CaptionFile::read(const QString& section, const QString& key, const QString& fallback) const
{
    captionKeysRead().insert({section, key});
    return m_ini->readString(section, key, fallback);
}

int CaptionFile::readInt(const QString& section, const QString& key, int fallback) const
{
    captionKeysRead().insert({section, key});
    return m_ini->readInteger(section, key, fallback);
}

QSet<QPair<QString, QString>>& captionKeysRead()
{
    static QSet<QPair<QString, QString>> s;
    return s;
}

QString shortHint(const QString& hint) { return hinttext::shortPart(hint); }

QString longHint(const QString& hint) { return hinttext::longPart(hint); }

void applyHint(QObject* target, const QString& hint)
{
    if (!target)
        return;
    const QString s = shortHint(hint).trimmed().isEmpty() ? QString() : shortHint(hint);
    const QString l = longHint(hint);
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setToolTip(s);
        a->setStatusTip(l);
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setToolTip(s);
        w->setStatusTip(l);
    }
}

void applyDialogHint(QObject* target, const QString& hint)
{
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setToolTip(hinttext::withLongPart(hint));
        a->setStatusTip(longHint(hint));
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setToolTip(hinttext::withLongPart(hint));
        w->setStatusTip(longHint(hint));
    }
}

void applyCaption(QObject* target, const QString& caption)
{
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setText(caption);
    } else if (auto* m = qobject_cast<QMenu*>(target)) {
        m->setTitle(caption);
    } else if (auto* l = qobject_cast<QLabel*>(target)) {
        l->setText(caption);
    } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        b->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(target)) {
        g->setTitle(caption);
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        if (w->isWindow())
            w->setWindowTitle(caption);
    }
}

} // namespace captions
