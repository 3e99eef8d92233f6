#pragma once
// What tells one state of a file from another, from one stat() of its path (links followed): every
// writer of the program's working copies writes a new file and renames it over the old one (a new
// inode), and any other change moves the change time, the modification time or the size. No time is
// turned into a local time, which would cost a time-zone lookup.
#include <QFile>
#include <QString>

#include <sys/stat.h>

struct FileStamp {
    bool exists = false;
    bool regular = false;  // a plain file (not a folder, pipe or device)
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && regular == o.regular && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
               ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

inline FileStamp fileStampOf(const QString& path)
{
    FileStamp f;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return f;
    f.exists = true;
    f.regular = S_ISREG(st.st_mode);
    f.dev = st.st_dev;
    f.ino = st.st_ino;
    f.size = st.st_size;
    f.mtime = st.st_mtim;
    f.ctime = st.st_ctim;
    return f;
}
