#include "platform/textvault.h"
#include "platform/specialfolders.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString workDir()
{
    const QString d = testenv::root() + QStringLiteral("/vault");
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    return d;
}

} // namespace

TEST(TextVault, ProtectAndWorkingCopyRoundTrip)
{
    const QByteArray binary = [] {
        QByteArray b;
        for (int i = 0; i < 512; ++i) b.append(static_cast<char>(i & 0xFF));
        return b;
    }();
    const struct { const char* name; QByteArray text; } cases[] = {
        {"empty", QByteArray()},
        {"crlf", QByteArray("[Main]\r\nNONAME=NONAME\r\n\r\n")},
        {"japanese", QStringLiteral("[ALL]\r\nE001=ファイルを読み込めません。\r\n").toUtf8()},
        {"binary", binary},
    };
    const QString dir = workDir();
    for (const auto& c : cases) {
        const QString txt = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".txt");
        ASSERT_TRUE(writeAll(txt, c.text));
        ASSERT_TRUE(textvault::ParamFileSec(txt)) << c.name;
        const QString dat = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".dat");
        const QByteArray sealed = readAll(dat);
        if (c.text.size() > 8) {
            EXPECT_FALSE(sealed.contains(c.text.left(8))) << "protected text is not plain: " << c.name;
        }
        ASSERT_TRUE(textvault::ParamFileDeSec(dat)) << c.name;
        EXPECT_EQ(readAll(dir + u'/' + QLatin1String(c.name) + QStringLiteral(".tmp")), c.text) << c.name;
    }
}

TEST(TextVault, DamagedProtectedFileGivesNoWorkingCopy)
{
    const QString dir = workDir();
    const QByteArray good = textvault::protectBytes("[A]\r\nk=v\r\n");
    QByteArray flipped = good;
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"flipped", flipped},
        {"truncated", good.left(good.size() - 2)},
        {"header_only", good.left(10)},
        {"plain_text", QByteArray("[A]\r\nk=v\r\n")},
        {"longer", good + "x"},
    };
    for (const auto& c : cases) {
        const QString dat = dir + u'/' + QLatin1String(c.name) + QStringLiteral(".dat");
        ASSERT_TRUE(writeAll(dat, c.bytes));
        EXPECT_FALSE(textvault::ParamFileDeSec(dat)) << c.name;
        EXPECT_FALSE(QFile::exists(dir + u'/' + QLatin1String(c.name) + QStringLiteral(".tmp"))) << c.name;
    }
    EXPECT_FALSE(textvault::ParamFileDeSec(dir + QStringLiteral("/missing.dat")));
    EXPECT_FALSE(textvault::ParamFileSec(dir + QStringLiteral("/missing.txt")));
}

TEST(TextVault, WorkingCopyReplacesAnOldOne)
{
    const QString dir = workDir();
    ASSERT_TRUE(writeAll(dir + QStringLiteral("/X.txt"), "new"));
    ASSERT_TRUE(writeAll(dir + QStringLiteral("/X.tmp"), "old and longer"));
    ASSERT_TRUE(textvault::ParamFileSec(dir + QStringLiteral("/X.txt")));
    ASSERT_TRUE(textvault::ParamFileDeSec(dir + QStringLiteral("/X.dat")));
    EXPECT_EQ(readAll(dir + QStringLiteral("/X.tmp")), QByteArray("new"));
}

TEST(TextVault, ExtensionReplacement)
{
    EXPECT_EQ(textvault::withExtension(QStringLiteral("/d/ER.txt"), QStringLiteral(".tmp")), QStringLiteral("/d/ER.tmp"));
    EXPECT_EQ(textvault::withExtension(QStringLiteral("/d.x/ER"), QStringLiteral(".dat")), QStringLiteral("/d.x/ER.dat"));
    EXPECT_EQ(textvault::withExtension(QStringLiteral("/d/EXE01.txt"), QStringLiteral(".dat")), QStringLiteral("/d/EXE01.dat"));
}

TEST(TextVault, UnknownDefaultWritesNothing)
{
    const QString dir = workDir();
    EXPECT_FALSE(textvault::writeDefault(dir + QStringLiteral("/NOSUCH.txt")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/NOSUCH.txt")));
}

TEST(SpecialFolders, PerUserFoldersFollowTheEnvironment)
{
    EXPECT_EQ(SpecialFolders::dataFolder(), testenv::root() + QStringLiteral("/data/Velmora/"));
    EXPECT_TRUE(SpecialFolders::myDocuments().startsWith(testenv::root() + QStringLiteral("/home/")));
    const QString tmp = SpecialFolders::tempFolder();
    EXPECT_TRUE(tmp.endsWith(u'/'));
    EXPECT_NE(QDir(tmp).canonicalPath(), QDir(QDir::tempPath()).canonicalPath()) << "must be a private folder";
    EXPECT_EQ(QFile(tmp).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(SpecialFolders::withSlash(QString()), QString());
    EXPECT_EQ(SpecialFolders::withSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
}
