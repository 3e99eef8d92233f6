// Every file the platform layer writes, written onto a full file system: the write is reported as
// failed and the file that was there stays whole, with no temporary file left beside it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "fulldisk.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/savefile.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A settings-like text of a few hundred bytes: well under the write buffer, the size that used to
// be lost.
QByteArray smallIni(const char* marker)
{
    QByteArray b = "[Env]\r\nToolPnlWidth=300\r\n[Kinenbi]\r\n";
    for (int i = 0; i < 20; ++i)
        b += "K" + QByteArray::number(i) + "=0101 " + marker + "\r\n";
    return b;
}

} // namespace

TEST(SaveFile, EveryWriterOnAFullDiskFailsAndKeepsTheOldFileWhole)
{
    struct Case {
        const char* what;
        const char* file;       // the file written (made beforehand with its old contents)
        const char* source;     // a file the writer reads, made beforehand (or nullptr)
        std::function<bool(const FullDisk&)> write;
    };
    const Case cases[] = {
        {"atomic write of a small file", "small.txt", nullptr,
         [](const FullDisk& d) { return savefile::writeAtomically(d.filePath("small.txt"), smallIni("new")); }},
        {"atomic write of a large file", "large.txt", nullptr,
         [](const FullDisk& d) { return savefile::writeAtomically(d.filePath("large.txt"), QByteArray(300000, 'n')); }},
        {"INI file saved", "profile.ini", nullptr,
         [](const FullDisk& d) {
             IniFile ini(d.filePath("profile.ini"));
             ini.writeString(QStringLiteral("Env"), QStringLiteral("Scale"), QStringLiteral("75"));
             return ini.updateFile();
         }},
        {"protected text sealed", "CH.dat", "CH.txt",
         [](const FullDisk& d) { return textvault::ParamFileSec(d.filePath("CH.txt")); }},
        {"working copy made", "ER.tmp", "ER.dat",
         [](const FullDisk& d) { return textvault::ParamFileDeSec(d.filePath("ER.dat")); }},
    };
    for (const Case& c : cases) {
        FullDisk disk;
        ASSERT_TRUE(disk.valid());
        const QString target = disk.filePath(QLatin1String(c.file));
        const QByteArray old = QByteArray(c.file) == "ER.tmp" ? smallIni("working copy") : smallIni("old");
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        if (c.source) {
            const QString src = disk.filePath(QLatin1String(c.source));
            QFile f(src);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(c.source).endsWith(".dat") ? textvault::protectBytes(smallIni("sealed")) : smallIni("plain"));
        }
        disk.fill();
        EXPECT_FALSE(c.write(disk)) << c.what << (disk.mounted() ? " (tmpfs)" : " (injected)");
        EXPECT_EQ(readAll(target), old) << c.what;
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral(".filler"));
        left.removeAll(QLatin1String(c.file));
        if (c.source)
            left.removeAll(QLatin1String(c.source));
        EXPECT_TRUE(left.isEmpty()) << c.what << ": " << left.join(u' ').toStdString();
    }
}

TEST(SaveFile, SettingsStoreOnAFullDiskKeepsItsValuesAndTellsOnce)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    const IniStore store(QStringLiteral("Software\\Zunaki\\Velmora\\"));
    ASSERT_TRUE(store.writeMany(QStringLiteral("Kinenbi"), {{QStringLiteral("0101"), QStringLiteral("元日")},
                                                            {QStringLiteral("0214"), QStringLiteral("記念日")}}));
    const QByteArray old = readAll(store.filePath());
    EXPECT_FALSE(IniStore::takeWriteFailure());
    disk.fill();
    EXPECT_FALSE(store.write(QStringLiteral("Env"), QStringLiteral("ToolPnlWidth"), QStringLiteral("300")));
    EXPECT_FALSE(store.deleteValue(QStringLiteral("Kinenbi"), QStringLiteral("0101")));
    EXPECT_EQ(readAll(store.filePath()), old);
    QString v;
    EXPECT_TRUE(store.read(QStringLiteral("Kinenbi"), QStringLiteral("0214"), &v));
    EXPECT_EQ(v, QStringLiteral("記念日"));
    EXPECT_TRUE(IniStore::takeWriteFailure());
    EXPECT_FALSE(IniStore::takeWriteFailure());  // told once
    qputenv("XDG_CONFIG_HOME", before);
}

TEST(SaveFile, SettingsStoreThatIsNoSmallTextFileIsNeitherWaitedOnNorOverwritten)
{
    const QString folder = testenv::root() + QStringLiteral("/stores");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    const IniStore store(QStringLiteral("Software\\Zunaki\\Velmora\\"));
    QDir().mkpath(QFileInfo(store.filePath()).path());

    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;  // makes the store file; false when it cannot
        bool readable;
        const char* value;  // what Env/Scale reads (nullptr: the default, nothing read)
    };
    auto writeBytes = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
    };
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar ch : QStringLiteral("[Env]\r\nScale=75\r\n")) {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    const Case cases[] = {
        {"a FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, false, nullptr},
        {"/dev/zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }, false, nullptr},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, false, nullptr},
        {"a 50 MB value",
         [&](const QString& p) { return writeBytes(p, "[Env]\r\nScale=75\r\nX=" + QByteArray(50 << 20, 'x') + "\r\n"); },
         false, nullptr},
        {"binary bytes", [&](const QString& p) { return writeBytes(p, QByteArray("[Env]\r\nScale=75\r\n\0\0\0", 20)); }, false,
         nullptr},
        {"UTF-16 with its mark", [&](const QString& p) { return writeBytes(p, utf16); }, true, "75"},
    };
    for (const Case& c : cases) {
        const QString path = store.filePath();
        QFile::remove(path);
        QDir(path).removeRecursively();
        ASSERT_TRUE(c.make(path)) << c.what;
        const QFileInfo made(path);
        const qint64 sizeBefore = made.isFile() ? made.size() : -1;
        EXPECT_EQ(store.readable(), c.readable) << c.what;
        QString v;
        EXPECT_EQ(store.read(QStringLiteral("Env"), QStringLiteral("Scale"), &v), c.value != nullptr) << c.what;
        if (c.value) {
            EXPECT_EQ(v, QLatin1String(c.value)) << c.what;
        }
        // A store that cannot be read without loss is never written over: what is written is held
        // for the run. UTF-16 with its mark is read and written back as UTF-8.
        EXPECT_EQ(store.writable(), c.value != nullptr) << c.what;
        EXPECT_TRUE(store.write(QStringLiteral("Env"), QStringLiteral("Scale"), QStringLiteral("50"))) << c.what;
        EXPECT_TRUE(store.read(QStringLiteral("Env"), QStringLiteral("Scale"), &v)) << c.what;
        EXPECT_EQ(v, QStringLiteral("50")) << c.what;
        if (!c.value && made.isFile() && !made.isSymLink()) {
            EXPECT_EQ(QFileInfo(path).size(), sizeBefore) << c.what;
        }
        QFile::remove(path);
        QDir(path).removeRecursively();
    }
    IniStore::takeWriteFailure();
    qputenv("XDG_CONFIG_HOME", before);
}
