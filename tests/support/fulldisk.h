#pragma once
// A folder whose file system is full, for the tests of every writer: a small tmpfs mounted by the
// test where it may mount one (the tests run as root in CI), otherwise an ordinary folder whose
// writes fail as on a full disk through the one injection point of the program's file writing.
#include <QString>
#include <QTemporaryDir>

class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool valid() const { return m_dir.isValid(); }
    // True when a real file system was mounted (false: writes fail by injection).
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Takes every free block; from now on every write into the folder fails.
    void fill();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
