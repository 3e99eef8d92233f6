// The settings store as the main window meets it at start and at exit: a full disk, and stores
// that are damaged, huge, or no file at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fakeprinterbackend.h"
#include "fulldisk.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/jpegexport.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SettingsStoreWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        configBefore = qgetenv("XDG_CONFIG_HOME");
        IniStore::takeWriteFailure();
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", configBefore); }

    std::unique_ptr<TFrmVelmora> start()
    {
        auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1200, 800);
        w->show();
        return w;
    }
    static QString storePath() { return IniStore(mwenv::kProductKey).filePath(); }

    QByteArray configBefore;
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
};

} // namespace

TEST_F(SettingsStoreWindowTest, AnExitOntoAFullDiskKeepsEverySettingAndSaysSo)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    const IniStore store(mwenv::kProductKey);
    ASSERT_TRUE(store.writeMany(QStringLiteral("Kinenbi"), {{QStringLiteral("K0"), QStringLiteral("0101 元日")},
                                                            {QStringLiteral("K1"), QStringLiteral("0505 記念日")}}));
    ASSERT_TRUE(store.write(QStringLiteral("Env"), QStringLiteral("ToolPnlWidth"), QStringLiteral("300")));
    {
        auto w = start();
        disk.fill();
        const QByteArray old = readFile(storePath());
        ASSERT_FALSE(old.isEmpty());
        testenv::ui().reset();
        EXPECT_TRUE(w->close());
        w.reset();
        QStringList texts;
        for (const auto& b : testenv::ui().boxes)
            texts << b.text;
        // One box for all of the settings, the window's and the Exif panel's.
        EXPECT_EQ(texts, QStringList{captions::kWriteError});
        EXPECT_EQ(readFile(storePath()), old);
    }
    QString v;
    EXPECT_TRUE(store.read(QStringLiteral("Kinenbi"), QStringLiteral("K1"), &v));
    EXPECT_EQ(v, QStringLiteral("0505 記念日"));
}

TEST_F(SettingsStoreWindowTest, DamagedStoresAreBoundedOrRefusedAtStartAndNotWrittenBack)
{
    const QString folder = testenv::root() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    auto writeBytes = [](const QString& p, const QByteArray& b) {
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
    };
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar ch : QStringLiteral("[Env]\r\nScale=75\r\nVer7.02=1\r\nKantanDesign=1\r\n")) {
        utf16.append(char(ch.unicode() & 0xFF));
        utf16.append(char(ch.unicode() >> 8));
    }
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        bool refused;                        // told at start, the file left exactly as it was
        std::function<void(TFrmVelmora&)> check;
    };
    const Case cases[] = {
        {"a tool panel wider than any screen",
         [&](const QString& p) { return writeBytes(p, "[Env]\r\nToolPnlWidth=100000\r\nVer7.02=1\r\nKantanDesign=1\r\n"); },
         false,
         [](TFrmVelmora& w) {
             EXPECT_EQ(w.ToolPanelWidth, 236);
             EXPECT_GT(w.DesignCtl->width(), 0);
         }},
        {"a 50 MB value",
         [&](const QString& p) { return writeBytes(p, "[Env]\r\nScale=75\r\nX=" + QByteArray(50 << 20, 'x') + "\r\n"); },
         true, {}},
        {"a FIFO", [](const QString& p) {
             QDir().mkpath(QFileInfo(p).path());
             return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
         },
         true, {}},
        {"UTF-16 text", [&](const QString& p) { return writeBytes(p, utf16); }, false,
         [](TFrmVelmora&) { EXPECT_EQ(designState().DesignZoom, 75); }},
    };
    for (const Case& c : cases) {
        const QString path = storePath();
        QFile::remove(path);
        ASSERT_TRUE(c.make(path)) << c.what;
        const QFileInfo made(path);
        const qint64 size = made.isFile() ? made.size() : -1;
        testenv::ui().reset();
        {
            auto w = start();
            if (c.refused) {
                ASSERT_FALSE(testenv::ui().boxes.isEmpty()) << c.what;
                EXPECT_EQ(testenv::ui().boxes[0].text, QStringLiteral("ReadError")) << c.what;
            }
            if (c.check)
                c.check(*w);
            EXPECT_TRUE(w->close()) << c.what;
        }
        const QFileInfo after(path);
        if (c.refused) {
            EXPECT_EQ(after.isFile(), made.isFile()) << c.what;
            if (made.isFile()) {
                EXPECT_EQ(after.size(), size) << c.what;
            }
        } else {
            // A bounded value is what goes back, never the damaged one.
            EXPECT_FALSE(readFile(path).contains("100000")) << c.what;
        }
        QFile::remove(path);
    }
}

TEST_F(SettingsStoreWindowTest, JpegExportOntoAFullDiskKeepsTheFilesThatWereThere)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString target = disk.filePath(QStringLiteral("page.jpg"));
    ASSERT_TRUE(WriteExportFiles(target, QByteArray("old picture"), QByteArray("old thumb")));
    disk.fill();
    QString error;
    EXPECT_FALSE(WriteExportFiles(target, QByteArray(3000, 'p'), QByteArray(500, 't'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(target), QByteArray("old picture"));
    EXPECT_EQ(readFile(ExportThumbName(target)), QByteArray("old thumb"));
}
