#include "platform/inifile.h"
#include "platform/inistore.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray sjis(const QString& s)
{
    QStringEncoder enc("Shift_JIS");
    return enc.encode(s);
}

// Writes bytes over the file in place (the same inode) and puts its modification time back: a
// change that only the bytes themselves tell from the file as it was.
bool rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    struct stat before {};
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || !writeBytes(path, bytes))
        return false;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

TEST(IniFile, ProfileRulesForReading)
{
    const IniFile ini = IniFile::fromText(
        "stray=before any section\n"
        "[Main]\n"
        "  Key  =  spaced value  \n"
        "dup=first\n"
        "DUP=second\n"
        "quoted=\"in quotes\"\n"
        "single='in single'\n"
        "twice=\"\"inner\"\"\n"
        "mixed=\"open'\n"
        "empty=\n"
        "onequote=\"\n"
        "eq=a=b=c\n"
        "esc=a\\nb\\\\\n"
        "; comment=not a value\n"
        "noequals\n"
        "=novalue\n"
        "[main]\n"
        "dup=from the second section\n"
        "only=in second\n"
        "[Other]\r\n"
        "crlf=yes\r\n"
        "cr=also\r"
        "last=no newline");
    struct Case { const char* section; const char* key; QString value; bool exists; } cases[] = {
        {"Main", "Key", "spaced value", true},
        {"MAIN", "key", "spaced value", true},           // names without case
        {"main", "dup", "first", true},                  // the first match wins
        {"Main", "only", "", false},                     // keys of a repeated section are not seen
        {"Main", "quoted", "in quotes", true},
        {"Main", "single", "in single", true},
        {"Main", "twice", "\"inner\"", true},            // one pair only
        {"Main", "mixed", "\"open'", true},
        {"Main", "empty", "", true},
        {"Main", "onequote", "\"", true},
        {"Main", "eq", "a=b=c", true},
        {"Main", "esc", "a\\nb\\\\", true},              // no escapes
        {"Main", "; comment", "", false},
        {"Main", "noequals", "", false},
        {"Main", "stray", "", false},
        {"Other", "crlf", "yes", true},
        {"Other", "cr", "also", true},
        {"Other", "last", "no newline", true},
        {"Missing", "x", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.valueExists(c.section, c.key), c.exists);
        EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), c.exists ? c.value : QString("<def>"));
    }
    EXPECT_EQ(ini.readSection("main"),
              (QStringList{"Key", "dup", "DUP", "quoted", "single", "twice", "mixed", "empty", "onequote", "eq", "esc"}));
    EXPECT_EQ(ini.readSections(), (QStringList{"Main", "main", "Other"}));
}

TEST(IniFile, NumbersFlagsAndReals)
{
    const IniFile ini = IniFile::fromText(
        "[N]\na=12\nb= -7 \nc=$1F\nd=0x1f\ne=12abc\nf=\ng=99999999999\nh=0xFFFFFFFF\ni=+3\nj=1.5\nk=1,5\nl=-\nm=$\n");
    struct Int { const char* key; int value; } ints[] = {
        {"a", 12}, {"b", -7}, {"c", 31}, {"d", 31}, {"e", 42}, {"f", 42}, {"g", 42}, {"h", -1}, {"i", 3},
        {"j", 42}, {"l", 42}, {"m", 42}, {"missing", 42},
    };
    for (const Int& c : ints)
        EXPECT_EQ(ini.readInteger("N", c.key, 42), c.value) << c.key;
    EXPECT_TRUE(ini.readBool("N", "a", false));
    EXPECT_FALSE(ini.readBool("N", "f", false)) << "not a number: the default";
    EXPECT_TRUE(ini.readBool("N", "f", true));
    EXPECT_DOUBLE_EQ(ini.readFloat("N", "j", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat("N", "k", 9), 9) << "only '.' is a decimal point";
}

TEST(IniFile, DecodesUtf8AndFallsBackToCp932)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QString::fromUtf8("[写真]\r\n題名=夏の海\r\nソ=表示\r\n");
    struct Case { const char* what; QByteArray bytes; bool utf8; } cases[] = {
        {"utf-8", text.toUtf8(), true},
        {"utf-8 with bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), true},
        {"cp932", sjis(text), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("t.ini");
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const IniFile ini(path);
        ASSERT_EQ(ini.status(), IniFile::Status::Ok);
        EXPECT_TRUE(ini.decodedWithoutLoss());
        EXPECT_EQ(ini.readString(QString::fromUtf8("写真"), QString::fromUtf8("題名")), QString::fromUtf8("夏の海"));
        // "ソ" ends in the byte 0x5C in CP932; it must not be taken for a backslash.
        EXPECT_EQ(ini.readString(QString::fromUtf8("写真"), QString::fromUtf8("ソ")), QString::fromUtf8("表示"));
        bool wasUtf8 = !c.utf8;
        IniFile::decodeText(c.bytes, &wasUtf8);
        EXPECT_EQ(wasUtf8, c.utf8);
    }
}

// A file is read in the code it was written in, also when a line of it is damaged: a UTF-8 file with
// one damaged line and a single line of Japanese (a photo folder) keeps that line's meaning, and only
// the damaged line is lost; a file written on Windows reads as CP932. Only a file read whole is one
// that may be written over.
TEST(IniFile, EachFileIsReadInItsOwnCodeAlsoWithADamagedLine)
{
    const QString folder = QString::fromUtf8("/home/user/写真/");
    const QString sound = QString::fromUtf8("[Env]\r\nImageReadPath=") + folder + "\r\nScale=75\r\n[Kinenbi]\r\nK0=0101 day\r\n";
    const QByteArray utf8 = sound.toUtf8();
    // A line of the UTF-8 text as another program left it, among the UTF-8 lines.
    const auto damaged = [&](const QByteArray& line) { return QByteArray(utf8).replace("K0=0101 day", line); };
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar ch : sound)
        utf16.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    const QString windows = QString::fromUtf8("[Env]\r\nImageReadPath=C:/写真/\r\nScale=75\r\n[Kinenbi]\r\nK0=0101 元日\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        const char* folder;  // what ImageReadPath reads
        bool withoutLoss;
    } cases[] = {
        {"UTF-8", utf8, "/home/user/写真/", true},
        {"UTF-16 with its mark", utf16, "/home/user/写真/", true},
        {"UTF-8, a line of CP932 text", damaged("K0=" + sjis(QString::fromUtf8("0101 元日"))), "/home/user/写真/", false},
        {"UTF-8, a line whose character lost its last byte", damaged("K0=0101 \xE5\x85"), "/home/user/写真/", false},
        {"UTF-8, a line of bytes no text holds", damaged("K0=\xFF\xFE\xFD"), "/home/user/写真/", false},
        {"CP932", sjis(windows), "C:/写真/", true},
        {"CP932, one line of Japanese", sjis(QString::fromUtf8("[Env]\r\nImageReadPath=C:/写真/\r\nScale=75\r\n")),
         "C:/写真/", true},
        {"CP932 with a damaged line", sjis(windows).replace("0101 ", "\x81\x7F"), "C:/写真/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool withoutLoss = !c.withoutLoss;
        const IniFile ini = IniFile::fromText(IniFile::decodeText(c.bytes, nullptr, &withoutLoss));
        EXPECT_EQ(withoutLoss, c.withoutLoss);
        EXPECT_EQ(ini.readString("Env", "ImageReadPath"), QString::fromUtf8(c.folder));
        EXPECT_EQ(ini.readString("Env", "Scale"), "75");
    }
}

// Texts that are not UTF-8 decode alike whatever was decoded before them: a CP932 text with a fault
// is a loss, and a sound one after it decodes whole.
TEST(IniFile, Cp932TextsDecodeAloneWhateverCameBefore)
{
    const QString sound = QString::fromUtf8("[写真]\r\n題名=夏の海\r\nソ=表示\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
        bool withoutLoss;
    } texts[] = {
        {"sound", sjis(sound), true},
        {"a lead byte before a byte that cannot follow it", QByteArray("[a]\r\nk=\x81\x7F\r\n"), false},
        {"sound again", sjis(sound), true},
        {"cut after a lead byte", sjis(sound) + "\x82", false},
        {"a byte no character begins with", QByteArray("[a]\r\nk=\xA0\xFD\r\n"), false},
        {"sound once more", sjis(sound), true},
        {"other sound text", sjis(QString::fromUtf8("[レンズ]\r\n名=広角\r\n")), true},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& t : texts) {
            SCOPED_TRACE(t.what);
            bool wasUtf8 = true;
            bool withoutLoss = !t.withoutLoss;
            const QString text = IniFile::decodeText(t.bytes, &wasUtf8, &withoutLoss);
            EXPECT_FALSE(wasUtf8);
            EXPECT_EQ(withoutLoss, t.withoutLoss);
            QStringDecoder alone("Shift_JIS", QStringDecoder::Flag::Stateless);
            EXPECT_EQ(text, QString(alone.decode(t.bytes)));
        }
    }
}

// A file read again gives what it holds now, however it changed: in place with its size and
// modification time as they were, replaced, removed, or back to what it held before.
TEST(IniFile, AFileReadAgainGivesWhatItHoldsNow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("again.ini");
    const QByteArray first = "[Env]\r\nScale=100\r\n";
    enum class How { InPlace, Replaced, Removed };
    const struct {
        const char* what;
        How how;
        QByteArray bytes;
        IniFile::Status status;
        bool withoutLoss;
        const char* scale;
    } steps[] = {
        {"first read", How::Replaced, first, IniFile::Status::Ok, true, "100"},
        {"the same again", How::InPlace, first, IniFile::Status::Ok, true, "100"},
        {"in place, same size", How::InPlace, "[Env]\r\nScale=075\r\n", IniFile::Status::Ok, true, "075"},
        {"in place, other section", How::InPlace, "[Exif]\r\nScale=075\r\n", IniFile::Status::Ok, true, ""},
        {"back to the first bytes", How::InPlace, first, IniFile::Status::Ok, true, "100"},
        {"in place, cp932", How::InPlace, sjis(QString::fromUtf8("[Env]\r\nScale=百\r\n")), IniFile::Status::Ok, true,
         "百"},
        {"in place, bytes of no code", How::InPlace, "[Env]\r\nScale=\x81\x7F\r\n", IniFile::Status::Ok, false, nullptr},
        {"in place, binary", How::InPlace, QByteArray("[Env]\r\nScale=1") + QByteArray(1, '\0') + "\r\n", IniFile::Status::ReadError, false,
         ""},
        {"replaced", How::Replaced, "[Env]\r\nScale=50\r\n", IniFile::Status::Ok, true, "50"},
        {"removed", How::Removed, QByteArray(), IniFile::Status::Missing, false, ""},
        {"written anew", How::Replaced, first, IniFile::Status::Ok, true, "100"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        switch (step.how) {
        case How::InPlace:
            ASSERT_TRUE(rewriteInPlace(path, step.bytes));
            break;
        case How::Replaced:
            ASSERT_TRUE(IniFile::fromText(QString()).saveAs(path));   // a new file, then the bytes
            ASSERT_TRUE(writeBytes(path, step.bytes));
            break;
        case How::Removed:
            ASSERT_TRUE(QFile::remove(path));
            break;
        }
        const IniFile ini(path);
        EXPECT_EQ(ini.status(), step.status);
        EXPECT_EQ(ini.decodedWithoutLoss(), step.withoutLoss);
        if (step.scale) {
            EXPECT_EQ(ini.readString("Env", "Scale"), QString::fromUtf8(step.scale));
        }
    }
}

// Readings of one file are values of their own: what one of them is given or loses is not in the
// others, nor in the file's next reading.
TEST(IniFile, WritingToOneReadingLeavesTheOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("shared.ini");
    ASSERT_TRUE(writeBytes(path, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"));
    const IniFile first(path);
    const std::function<void(IniFile&)> changes[] = {
        [](IniFile& ini) { ini.writeString("A", "x", "changed"); },
        [](IniFile& ini) { ini.writeString("C", "new", "v"); },
        [](IniFile& ini) { ini.deleteKey("A", "y"); },
        [](IniFile& ini) { ini.eraseSection("B"); },
    };
    for (const auto& change : changes) {
        IniFile other(path);
        IniFile copy = first;
        change(other);
        change(copy);
        for (const IniFile& unchanged : {first, IniFile(path)}) {
            EXPECT_EQ(unchanged.readSections(), (QStringList{"A", "B"}));
            EXPECT_EQ(unchanged.readSectionValues("A"), (QList<QPair<QString, QString>>{{"x", "1"}, {"y", "2"}}));
            EXPECT_EQ(unchanged.readString("B", "z"), "3");
        }
        EXPECT_EQ(other.toText(), copy.toText());
    }
    // Written, the file is read as written; the first reading stays as it was.
    IniFile written(path);
    written.writeString("A", "x", "9");
    ASSERT_TRUE(written.updateFile());
    EXPECT_EQ(IniFile(path).readString("A", "x"), "9");
    EXPECT_EQ(first.readString("A", "x"), "1");
}

TEST(IniFile, WritesUtf8WithCrlfAndKeepsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("w.ini");
    ASSERT_TRUE(writeBytes(path, "; heading comment\n[A]\nx=1\n; inner\ny=2\n[B]\nz=3\n"));
    IniFile ini(path);
    ASSERT_TRUE(ini.ok());
    ini.writeString("a", "X", "10");                       // an existing key, other letters
    ini.writeString("A", "new", QString::fromUtf8("日本語"));
    ini.writeString("C", "multi", "line1\nline2\r\nline3"); // one value stays one line
    ini.writeInteger("C", "n", -5);
    ini.writeBool("C", "b", true);
    ini.writeFloat("C", "f", 2.5);
    ini.deleteKey("B", "z");
    ASSERT_TRUE(ini.updateFile());

    const QByteArray bytes = readBytes(path);
    EXPECT_EQ(bytes,
              QByteArray("; heading comment\r\n[A]\r\nx=10\r\n; inner\r\ny=2\r\nnew=") + QString::fromUtf8("日本語").toUtf8() +
                  "\r\n[B]\r\n[C]\r\nmulti=line1 line2  line3\r\nn=-5\r\nb=1\r\nf=2.5\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"w.ini"})
        << "no temporary file is left behind";

    ini.eraseSection("b");
    EXPECT_FALSE(ini.sectionExists("B"));
}

TEST(IniFile, MissingUnreadableAndUnwritableFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(IniFile(dir.filePath("none.ini")).status(), IniFile::Status::Missing);
    EXPECT_EQ(IniFile(dir.path()).status(), IniFile::Status::ReadError) << "a folder cannot be read as a file";

    IniFile mem = IniFile::fromText("[a]\nb=c\n");
    EXPECT_TRUE(mem.ok());
    EXPECT_FALSE(mem.updateFile()) << "no file behind it";
    EXPECT_FALSE(mem.saveAs(dir.filePath("no/such/folder/x.ini")));

    // A failed write leaves the old file as it was.
    const QString path = dir.filePath("keep.ini");
    ASSERT_TRUE(writeBytes(path, "[k]\nv=old\n"));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    IniFile ini(path);
    ini.writeString("k", "v", "new");
    const bool saved = ini.updateFile();
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!saved) {   // (the super-user may write anyway)
        EXPECT_EQ(readBytes(path), QByteArray("[k]\nv=old\n"));
    }
}

class IniStoreTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetUserFolders(); }
};

TEST_F(IniStoreTest, KeyPathsNameTheStoreFiles)
{
    const QString folder = IniStore::storeFolder();
    EXPECT_EQ(folder, testenv::root() + "/config/Zunaki");
    struct Case { QString key; QString file; } cases[] = {
        {"Software\\Zunaki\\Velmora\\", "Velmora.ini"},
        {"Software\\Zunaki\\Orvane\\", "Orvane.ini"},
        {"Software/Zunaki/Orvane", "Orvane.ini"},
        {"software\\zunaki\\Velmora\\Env", "Velmora.ini"},
        {"Software\\Zunaki\\..\\", "Velmora.ini"},        // never a path out of the folder
        {"Software\\Zunaki\\a.b\\", "ab.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniStore(c.key).filePath(), folder + "/" + c.file) << c.key.toStdString();
}

TEST_F(IniStoreTest, ValuesWithoutCaseAndAtomicWrites)
{
    const IniStore store("Software\\Zunaki\\Velmora\\");
    QString v;
    EXPECT_FALSE(store.read("Env", "x", &v)) << "no file yet";
    ASSERT_TRUE(store.write("Env", "Scale", "100"));           // the folder is made as needed
    ASSERT_TRUE(store.read("ENV", "scale", &v));
    EXPECT_EQ(v, "100");
    ASSERT_TRUE(store.write("env", "SCALE", "75"));
    EXPECT_EQ(store.valueNames("Env"), QStringList{"Scale"}) << "one value, its first spelling kept";
    ASSERT_TRUE(store.writeMany("Color", {{"ColorA", "123456"}, {"ColorB", "00FF00"}}));
    EXPECT_EQ(store.valueNames("color"), (QStringList{"ColorA", "ColorB"}));
    ASSERT_TRUE(store.deleteValue("Color", "colora"));
    EXPECT_FALSE(store.valueExists("Color", "ColorA"));
    ASSERT_TRUE(store.eraseSection("COLOR"));
    EXPECT_TRUE(store.valueNames("Color").isEmpty());
    EXPECT_TRUE(readBytes(store.filePath()).contains("\r\n"));
    EXPECT_EQ(QDir(IniStore::storeFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"Velmora.ini"});
}

TEST_F(IniStoreTest, StoreWrittenOnWindowsIsReadAndWrittenBackInUtf8)
{
    const IniStore store("Software\\Zunaki\\Velmora\\");
    QDir().mkpath(IniStore::storeFolder());
    const QString text = QString::fromUtf8("[Contact]\r\nFilmName=フィルム\r\n[Env]\r\nA=1\r\n");
    ASSERT_TRUE(writeBytes(store.filePath(), sjis(text)));
    QString v;
    ASSERT_TRUE(store.read("Contact", "FilmName", &v));
    EXPECT_EQ(v, QString::fromUtf8("フィルム"));
    EXPECT_TRUE(store.readable());
    EXPECT_TRUE(store.writable());
    ASSERT_TRUE(store.write("Env", "B", "2"));
    EXPECT_FALSE(IniStore::takeWriteFailure());
    EXPECT_EQ(readBytes(store.filePath()), (text + "B=2\r\n").toUtf8());
}

// Every form a store may come in: a text the store decodes without loss is written back in its own
// form (UTF-8 without a mark, CRLF) with every value it held; any other is left byte for byte, and
// what is written to it is held in memory and read back for the rest of the run.
TEST_F(IniStoreTest, AStoreThatDecodesIsWrittenAndAnyOtherIsHeldInMemory)
{
    const IniStore store("Software\\Zunaki\\Velmora\\");
    QDir().mkpath(IniStore::storeFolder());
    const QString text = QString::fromUtf8("[Env]\r\nA=1\r\n[Kinenbi]\r\nK0=0101 元日\r\n");
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2), bare;
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        bare.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    QByteArray cut = text.toUtf8();
    cut.chop(4);  // inside the last character
    QByteArray stray = text.toUtf8();
    stray.insert(stray.indexOf('\n') + 1, "\x80");
    const struct {
        const char* what;
        QByteArray bytes;
        bool writable;
    } cases[] = {
        {"as the store writes it", text.toUtf8(), true},
        {"line feeds and blank lines", "\n[Env]\nA=1\n\n\n[Kinenbi]\nK0=x\n", true},
        {"no line end at the end", "[Env]\r\nA=1", true},
        {"comments and lines that are no values", "; note\r\n[Env]\r\n; more\r\nnot a value\r\nA=1\r\n", true},
        {"text after a section's name", "[Env] ; the settings\r\nA=1\r\n", true},
        {"blanks inside a section's brackets", "[ Env ]\r\nA=1\r\n", true},
        {"UTF-16 with its little-endian mark", le, true},
        {"UTF-16 with its big-endian mark", be, true},
        {"a UTF-8 mark", "\xEF\xBB\xBF" + text.toUtf8(), true},
        {"CP932", sjis(text), true},
        {"UTF-16 without a mark", bare, false},
        {"UTF-16 with an odd number of bytes", le + 'x', false},
        {"a UTF-16 mark before UTF-8", QByteArray("\xFF\xFE", 2) + text.toUtf8(), false},
        {"CP932 under a UTF-8 mark", "\xEF\xBB\xBF" + sjis(text), false},
        {"a stray byte in UTF-8", stray, false},
        {"cut short inside a character", cut, false},
        {"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + text.toUtf8(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(store.filePath(), c.bytes));
        const IniFile before(store.filePath());
        EXPECT_EQ(before.decodedWithoutLoss(), c.writable);
        EXPECT_EQ(store.writable(), c.writable);
        EXPECT_TRUE(store.write("Env", "B", "2"));
        EXPECT_FALSE(IniStore::takeWriteFailure());
        QString b;
        EXPECT_TRUE(store.read("Env", "B", &b));
        EXPECT_EQ(b, "2");
        if (!c.writable) {
            EXPECT_EQ(readBytes(store.filePath()), c.bytes);
            // Held for the file as it is: another file in its place is read afresh.
            ASSERT_TRUE(writeBytes(store.filePath(), "[Env]\r\nA=5\r\n"));
            EXPECT_FALSE(store.valueExists("Env", "B"));
            continue;
        }
        const QByteArray after = readBytes(store.filePath());
        EXPECT_FALSE(after.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(after.count("\r\n"), after.count('\n'));
        EXPECT_TRUE(IniFile(store.filePath()).decodedWithoutLoss());
        // Every value that was there reads as before.
        const IniFile written(store.filePath());
        for (const QString& sec : before.readSections())
            for (const auto& [k, v] : before.readSectionValues(sec))
                EXPECT_EQ(written.readString(sec, k), v) << k.toStdString();
        EXPECT_EQ(written.readSections(), before.readSections());
    }
}

// A well-formed store is read and written whatever its size up to the bound; one byte more and it is
// neither read nor written, and it says that its size is why. A write that would take a store past
// the bound fails as a write onto a full disk does: the store could not be read back.
TEST_F(IniStoreTest, AStoreIsReadUpToItsBoundAndALargerOneIsRefusedForItsSize)
{
    const IniStore store("Software\\Zunaki\\Velmora\\");
    QDir().mkpath(IniStore::storeFolder());
    // A long value fills the file to the size asked for.
    const auto storeOf = [](qint64 size) {
        QByteArray b = QString::fromUtf8("[Env]\r\nScale=75\r\n[Kinenbi]\r\nK0=0101 記念日\r\nNote=").toUtf8();
        return b + QByteArray(size - b.size() - 2, 'x') + "\r\n";
    };
    enum Outcome { Written, Failed, Held };
    const struct {
        const char* what;
        qint64 size;
        bool read;
        Outcome grown;  // what becomes of a write that makes the file larger
    } cases[] = {
        {"300 KiB", 300 * 1024, true, Written},
        {"at the bound", IniStore::kMaxStoreBytes, true, Failed},
        {"a byte over the bound", IniStore::kMaxStoreBytes + 1, false, Held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = storeOf(c.size);
        ASSERT_EQ(bytes.size(), c.size);
        ASSERT_TRUE(writeBytes(store.filePath(), bytes));
        EXPECT_EQ(store.readable(), c.read);
        EXPECT_EQ(store.writable(), c.read);
        EXPECT_EQ(store.tooLarge(), !c.read);
        QString v;
        EXPECT_EQ(store.read("Kinenbi", "K0", &v), c.read);
        if (c.read) {
            EXPECT_EQ(v, QString::fromUtf8("0101 記念日"));
        }
        // A value of the same length: the file keeps its size.
        EXPECT_TRUE(store.write("Env", "Scale", "50"));
        EXPECT_FALSE(IniStore::takeWriteFailure());
        EXPECT_TRUE(store.read("Env", "Scale", &v));
        EXPECT_EQ(v, "50");
        EXPECT_EQ(store.write("Env", "B", "2"), c.grown != Failed);
        EXPECT_EQ(IniStore::takeWriteFailure(), c.grown == Failed);
        EXPECT_EQ(store.read("Env", "B", &v), c.grown != Failed);
        const QByteArray after = readBytes(store.filePath());
        if (c.grown != Written) {
            EXPECT_EQ(after.size(), c.size);
            EXPECT_EQ(after == bytes, c.grown == Held) << "a file too large is left as it was";
        }
        if (c.read) {
            const IniFile written(store.filePath());
            EXPECT_EQ(written.readString("Env", "Scale"), "50");
            EXPECT_EQ(written.valueExists("Env", "B"), c.grown == Written);
            EXPECT_EQ(written.readString("Kinenbi", "K0"), QString::fromUtf8("0101 記念日"));
            EXPECT_EQ(written.readString("Kinenbi", "Note").size(), c.size - bytes.indexOf("Note=") - 7);
        }
    }
    // A file too large is not taken for any other fault.
    ASSERT_TRUE(writeBytes(store.filePath(), "[Env]\r\nScale=\xFF\r\n"));
    EXPECT_FALSE(store.tooLarge());
    EXPECT_FALSE(store.writable());
}

TEST_F(IniStoreTest, AStoreThatCannotBeReadIsNeverOverwritten)
{
    const IniStore store("Software\\Zunaki\\Velmora\\");
    ASSERT_TRUE(QDir().mkpath(store.filePath()));   // something that is not a readable file
    QString v = "untouched";
    EXPECT_FALSE(store.read("Env", "A", &v));
    EXPECT_EQ(v, "untouched");
    EXPECT_FALSE(store.writable());
    // What is written is held for the rest of the run, never written over the folder.
    EXPECT_TRUE(store.write("Env", "A", "1"));
    EXPECT_TRUE(store.read("Env", "A", &v));
    EXPECT_EQ(v, "1");
    EXPECT_TRUE(store.writeMany("Env", {{"B", "2"}}));
    EXPECT_TRUE(store.deleteValue("Env", "A"));
    EXPECT_FALSE(store.valueExists("Env", "A"));
    EXPECT_EQ(store.valueNames("Env"), QStringList{"B"});
    EXPECT_TRUE(store.eraseSection("Env"));
    EXPECT_TRUE(store.valueNames("Env").isEmpty());
    EXPECT_FALSE(IniStore::takeWriteFailure());
    EXPECT_TRUE(QFileInfo(store.filePath()).isDir()) << "left as it was";
}

// Rewriting the store for one value keeps the blanks at the ends of values read from quotes.
TEST(IniStoreRewrite, QuotedValuesKeepTheirBlanksWhenOtherValuesAreWritten)
{
    testenv::resetUserFolders();
    const IniStore store(QStringLiteral("Software\\Zunaki\\Velmora\\"));
    ASSERT_TRUE(store.write(QStringLiteral("Kinenbi"), QStringLiteral("Date0"), QStringLiteral("\" 5/ 3 = Birthday\"")));
    const struct {
        const char* section;
        const char* name;
        const char* value;
    } writes[] = {{"Exif", "MAKERNAME", "NIKON"}, {"Exif", "NIKON", "2"}, {"Kinenbi", "Date1", "12/24 = Eve"}};
    for (const auto& w : writes) {
        ASSERT_TRUE(store.write(QLatin1String(w.section), QLatin1String(w.name), QLatin1String(w.value)));
        QString v;
        ASSERT_TRUE(store.read(QStringLiteral("Kinenbi"), QStringLiteral("Date0"), &v));
        EXPECT_EQ(v, QStringLiteral(" 5/ 3 = Birthday")) << w.name;
    }
    QString plain;
    ASSERT_TRUE(store.write(QStringLiteral("Exif"), QStringLiteral("Edge"), QStringLiteral(" both ")));
    ASSERT_TRUE(store.write(QStringLiteral("Exif"), QStringLiteral("Other"), QStringLiteral("x")));
    ASSERT_TRUE(store.read(QStringLiteral("Exif"), QStringLiteral("Edge"), &plain));
    EXPECT_EQ(plain, QStringLiteral(" both "));
}
