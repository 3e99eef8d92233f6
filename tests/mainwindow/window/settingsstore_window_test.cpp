// The settings store as the main window meets it at start and at exit: a full disk, and stores
// that are damaged, huge, or no file at all.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/messages.h"
#include "fakeprinterbackend.h"
#include "fulldisk.h"
#include "layout/page/designstate.h"
#include "hostiledocs.h"
#include "mainwindow/commands/jpegexport.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/textfiles.h"
#include "platform/inistore.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The box that names the settings stores kept as they were, in the order the window gives them: what
// could be read is used, and this run's changes are not written.
QString keptFilesMessage(const QStringList& files)
{
    return ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E130")) + messages::Break +
           files.join(messages::Break) + messages::DoubleBreak +
           ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"));
}
// The box that names a settings store not read for its size, with the limit.
QString largeStoreMessage(const QStringList& files)
{
    return ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E138")).replace(QStringLiteral("%1"), QStringLiteral("16 MiB")) +
           messages::Break + files.join(messages::Break) + messages::DoubleBreak +
           ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"));
}
// The box that names a text file of the program kept as it was: the built-in texts are used in its
// place. Nothing in it speaks of settings.
QString keptTextFileMessage(const QString& file)
{
    return ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E132")) + messages::Break + file;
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
    enum Told { Nothing, Damaged, TooLarge };  // what the box at start says of the file
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        Told told;                           // told at start, the file left exactly as it was
        std::function<void(TFrmVelmora&)> check;
    };
    const Case cases[] = {
        {"a tool panel wider than any screen",
         [&](const QString& p) { return writeBytes(p, "[Env]\r\nToolPnlWidth=100000\r\nVer7.02=1\r\nKantanDesign=1\r\n"); },
         Nothing,
         [](TFrmVelmora& w) {
             EXPECT_EQ(w.ToolPanelWidth, 236);
             EXPECT_GT(w.DesignCtl->width(), 0);
         }},
        {"a 50 MB value",
         [&](const QString& p) { return writeBytes(p, "[Env]\r\nScale=75\r\nX=" + QByteArray(50 << 20, 'x') + "\r\n"); },
         TooLarge, [](TFrmVelmora&) { EXPECT_EQ(designState().DesignZoom, 100); }},
        // Well formed, and larger than most settings files ever grow: read like any other.
        {"a 1 MB value",
         [&](const QString& p) {
             return writeBytes(p, "[Env]\r\nScale=75\r\nVer7.02=1\r\nKantanDesign=1\r\nX=" + QByteArray(1 << 20, 'x') + "\r\n");
         },
         Nothing, [](TFrmVelmora&) { EXPECT_EQ(designState().DesignZoom, 75); }},
        {"a FIFO", [](const QString& p) {
             QDir().mkpath(QFileInfo(p).path());
             return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
         },
         Damaged, {}},
        // Read without loss, and written back in the store's own form.
        {"UTF-16 text", [&](const QString& p) { return writeBytes(p, utf16); }, Nothing,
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
            if (c.told != Nothing) {
                ASSERT_FALSE(testenv::ui().boxes.isEmpty()) << c.what;
                EXPECT_EQ(testenv::ui().boxes[0].text,
                          c.told == TooLarge ? largeStoreMessage({path}) : keptFilesMessage({path}))
                    << c.what;
            } else {
                EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << c.what;
            }
            if (c.check)
                c.check(*w);
            EXPECT_TRUE(w->close()) << c.what;
        }
        const QFileInfo after(path);
        if (c.told != Nothing) {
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

namespace {

// The settings stores and the program's text files in every form of text a user's editor may leave,
// and in forms that are no text of any code. A file that decodes without loss is read as it is, with
// no box; a store is written back at the close in the program's own form (UTF-8, CRLF) with every
// value it held. Any other file is left byte for byte as it was after a start and a close, and the
// user is told once, at start, which file it is.
struct KeptFile {
    const char* what;
    bool store;        // a settings store (plain INI text) or a protected text file of the data folder
    const char* name;  // store product, or the text file's name
};

class KeptFilesTest : public SettingsStoreWindowTest, public ::testing::WithParamInterface<KeptFile> {};

QByteArray utf16(const QString& text, bool bigEndian, bool mark = true)
{
    QByteArray out = !mark ? QByteArray() : bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar ch : text) {
        const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

QByteArray cp932(const QString& text)
{
    QStringEncoder enc("Shift_JIS");
    return enc.encode(text);
}

bool fitsCp932(const QString& text)
{
    QStringEncoder enc("Shift_JIS");
    const QByteArray bytes = enc.encode(text);
    return !bytes.isEmpty() && !enc.hasError();
}

// UTF-8 text with a byte no UTF-8 or CP932 text holds, after its first line.
QByteArray strayByte(const QString& text)
{
    QByteArray b = text.toUtf8();
    b.insert(b.indexOf('\n') + 1, "\xFF");
    return b;
}

} // namespace

TEST_P(KeptFilesTest, AFileThatDecodesIsReadAndAnyOtherIsKeptAndToldOnce)
{
    const KeptFile& file = GetParam();
    const QString folder = testenv::root() + QStringLiteral("/config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
    const QString storeFile = IniStore(QStringLiteral("Software\\Zunaki\\") + QLatin1String(file.name)).filePath();
    // A first start and close make every file the program keeps; the sound text of the file under test
    // is what its other forms are made from.
    QDir().mkpath(IniStore::storeFolder());
    {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\n");
    }
    {
        auto w = start();
        EXPECT_TRUE(w->close());
    }
    const QString data = captions::dataFolder();
    const QString path = file.store ? storeFile : textfiles::datPath(data, QLatin1String(file.name));
    QString sound;
    if (file.store) {
        // With Japanese text, as the anniversaries and lens names hold.
        sound = QStringLiteral("[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\nScale=75\r\n[Kinenbi]\r\nK0=0101 元日\r\n"
                               "[Lens]\r\nLens01=標準ズーム\r\n");
    } else {
        QByteArray plain;
        ASSERT_TRUE(textvault::unprotectBytes(readFile(path), &plain)) << file.what;
        sound = QString::fromUtf8(plain);
    }
    auto seal = [&](const QByteArray& plain) { return file.store ? plain : textvault::protectBytes(plain); };
    // A store cut short inside a character of three bytes; a protected file without its last bytes.
    QByteArray cut = sound.toUtf8();
    if (file.store) {
        const qsizetype wide = cut.lastIndexOf("\xE3");
        ASSERT_GT(wide, 0) << "the text has no Japanese character to cut";
        cut.truncate(wide + 1);
    } else {
        cut = textvault::protectBytes(cut).chopped(3);
    }
    struct Form {
        const char* what;
        QByteArray bytes;  // empty: made below (FIFO, folder)
        int special;       // 0: bytes, 1: FIFO, 2: folder
        bool kept;         // kept as it is and told, or read without loss
    };
    const Form forms[] = {
        {"UTF-16 with its little-endian mark", seal(utf16(sound, false)), 0, false},
        {"UTF-16 with its big-endian mark", seal(utf16(sound, true)), 0, false},
        {"a UTF-8 mark before UTF-8", seal("\xEF\xBB\xBF" + sound.toUtf8()), 0, false},
        // (A text with a character CP932 does not have is no CP932 text.)
        {"CP932", seal(cp932(sound)), 0, !fitsCp932(sound)},
        {"UTF-16 without a mark", seal(utf16(sound, false, false)), 0, true},
        {"a UTF-16 mark before UTF-8", seal(QByteArray("\xFF\xFE", 2) + sound.toUtf8()), 0, true},
        // (Text of ASCII alone is the same in both codes: UTF-8 with its mark.)
        {"CP932 under a UTF-8 mark", seal("\xEF\xBB\xBF" + cp932(sound)), 0, cp932(sound) != sound.toUtf8()},
        {"a stray byte in UTF-8", seal(strayByte(sound)), 0, true},
        {"cut short", cut, 0, true},
        {"a FIFO", {}, 1, true},
        {"a folder", {}, 2, true},
    };
    const IniFile soundValues = IniFile::fromText(sound);
    for (const Form& f : forms) {
        SCOPED_TRACE(std::string(file.what) + ": " + f.what);
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (f.special == 1)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (f.special == 2)
            ASSERT_TRUE(QDir().mkpath(path));
        else {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_EQ(out.write(f.bytes), f.bytes.size());
        }
        testenv::ui().reset();
        QStringList told;  // read from the catalogue while the run has its working copy
        {
            auto w = start();
            if (f.kept) {
                told << (file.store ? keptFilesMessage({path}) : keptTextFileMessage(path));
                if (!file.store) {
                    EXPECT_FALSE(told.last().contains(ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"))));
                    EXPECT_TRUE(told.last().contains(QStringLiteral("組み込まれている"))) << told.last().toStdString();
                }
            }
            if (QLatin1String(file.name) == QLatin1String("CH.txt")) {
                // The captions are the file's or, when it is kept, the built-in ones: never none.
                const IniFile builtIn = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("CH.txt"))));
                auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
                ASSERT_TRUE(menu);
                EXPECT_EQ(menu->title(), builtIn.readString(QStringLiteral("Main"), QStringLiteral("MMenu_File_CAPTION")));
            }
            EXPECT_TRUE(w->close());
        }
        QStringList texts;
        for (const auto& b : testenv::ui().boxes)
            texts << b.text;
        EXPECT_EQ(texts, told) << texts.join(u'|').toStdString();
        const QFileInfo after(path);
        if (f.special == 1) {
            struct stat st {};
            EXPECT_TRUE(::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        } else if (f.special == 2) {
            EXPECT_TRUE(after.isDir());
        } else if (f.kept || (!file.store && readFile(path) == f.bytes)) {
            // Kept, or a text file the program had nothing to write to.
            EXPECT_EQ(readFile(path), f.bytes);
        } else {
            // Written back in UTF-8 without a mark, with CRLF line ends and every value it held (a
            // store always, for the close writes the window's settings; an Exif item set when it is
            // the one shown).
            QByteArray written = readFile(path);
            if (!file.store) {
                ASSERT_TRUE(textvault::unprotectBytes(QByteArray(written), &written));
            }
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(written);
            EXPECT_FALSE(utf8.hasError());
            EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
            EXPECT_EQ(written.count("\r\n"), written.count('\n'));
            const IniFile back = IniFile::fromText(text);
            for (const QString& sec : soundValues.readSections())
                for (const auto& [k, v] : soundValues.readSectionValues(sec))
                    EXPECT_EQ(back.readString(sec, k), v) << sec.toStdString() << "/" << k.toStdString();
        }
    }
    QFile::remove(path);
    QDir(path).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(
    StoresAndTextFiles, KeptFilesTest,
    ::testing::Values(KeptFile{"the settings store", true, "Velmora"}, KeptFile{"the family store", true, "Orvane"},
                      KeptFile{"the message catalogue", false, "ER.txt"}, KeptFile{"the caption file", false, "CH.txt"},
                      KeptFile{"the Exif titles", false, "EXT01.txt"}, KeptFile{"the Exif value texts", false, "EXK01.txt"},
                      KeptFile{"an Exif item set", false, "EXE01.txt"}),
    [](const ::testing::TestParamInfo<KeptFile>& i) {
        return QString::fromLatin1(i.param.name).remove(u'.').toStdString();
    });

// A document named on the command line is opened while the window is being shown; the box about the
// values its reading put right comes over the window, never before it on an empty screen.
TEST_F(SettingsStoreWindowTest, TheBoxAboutADocumentNamedAtStartComesWithTheWindow)
{
    const QByteArray real = readFile(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_FALSE(real.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.cp2"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostile::hugeCaption(real, 300000));
    }
    QDir().mkpath(IniStore::storeFolder());
    {
        QFile f(storePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\n");
    }
    testenv::ui().reset();
    TFrmVelmora::Options opt;
    opt.commandLine = QStringList{file};
    auto w = std::make_unique<TFrmVelmora>(std::move(opt));
    w->resize(1200, 800);
    w->show();
    EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << "a box before the window was on the screen";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(testenv::ui().boxes.size(), 1, 30000);
    EXPECT_EQ(testenv::ui().boxes[0].text, ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E108")));
    EXPECT_TRUE(w->close());
}
