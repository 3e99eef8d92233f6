/*
 * Tests the program's text files in the user's data folder: defaults are written as protected .dat
 * files, each read back into a .tmp working copy. The tests cover a first start, leftover working
 * copies after a crash, which .tmp names count as leftovers, damaged protected files, the
 * Shift+Ctrl rebuild and the clean-up at exit. Each test starts from freshly reset user folders,
 * and the expected folder contents are compared as exact, name-sorted lists.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "mainwindow/window/textfiles.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// Ends with a slash, so callers append a file name directly, as the leftover cases and the rebuild
// test do.
QString folder() { return testenv::root() + QStringLiteral("/data/Velmora/"); }

QStringList entries()
{
    // Files only, sorted by name, so tests can compare against an exact ordered list.
    QStringList l = QDir(folder()).entryList(QDir::Files, QDir::Name);
    return l;
}

QByteArray read(const QString& path)
{
    QFile f(path);
    // An unreadable or missing file reads as an empty array, so a comparison fails instead of the
    // helper aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A protected file holding the given text (what a user's edits leave behind).
void writeDat(const QString& name, const QByteArray& text)
{
    // The folder is made first so the write does not depend on an earlier MakeDatFiles call.
    QDir().mkpath(folder());
    ASSERT_TRUE(textvault::writeFileAtomic(textfiles::datPath(folder(), name), textvault::protectBytes(text)));
}

class TextFilesTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetUserFolders(); }
};

TEST_F(TextFilesTest, FirstStartWritesDefaultsProtectsThemAndMakesWorkingCopies)
{
    // Removing the whole folder models a first start with nothing on disk.
    QDir(folder()).removeRecursively();
    EXPECT_TRUE(textfiles::MakeDatFiles(folder()));
    for (const QString& n : textfiles::mainTextFiles()) {
        EXPECT_TRUE(QFileInfo::exists(textfiles::datPath(folder(), n))) << n.toStdString();
        EXPECT_EQ(read(textfiles::tmpPath(folder(), n)), textvault::defaultText(n)) << n.toStdString();
        // The plain source text must not stay next to its protected file.
        EXPECT_FALSE(QFileInfo::exists(folder() + n)) << "source left: " << n.toStdString();
    }
}

TEST_F(TextFilesTest, LeftoverWorkingCopiesAreMadeAgainFromTheUsersProtectedFiles)
{
    // A crash left working copies, one of them stale; the protected files hold the user's edits.
    writeDat(QStringLiteral("CH.txt"), "[Main]\r\nNONAME=mine\r\n");
    writeDat(QStringLiteral("EXE02.txt"), "[Data]\r\nVer=340\r\n");
    // A stale working copy makes TempFileExist report a leftover.
    ASSERT_TRUE(textvault::writeFileAtomic(textfiles::tmpPath(folder(), QStringLiteral("CH.txt")), "stale"));
    ASSERT_TRUE(textfiles::TempFileExist(folder()));

    // The leftover working copy is removed first; MakeDatFiles then rebuilds it from the protected
    // file, so the user's edits replace the stale text.
    textfiles::CaptionHintReSet(folder());
    EXPECT_FALSE(QFileInfo::exists(textfiles::tmpPath(folder(), QStringLiteral("CH.txt"))));
    textfiles::MakeDatFiles(folder());
    EXPECT_EQ(read(textfiles::tmpPath(folder(), QStringLiteral("CH.txt"))), QByteArray("[Main]\r\nNONAME=mine\r\n"));
    EXPECT_TRUE(QFileInfo::exists(textfiles::datPath(folder(), QStringLiteral("EXE02.txt"))));
}

TEST_F(TextFilesTest, OnlyTheProgramsOwnWorkingCopiesCountAsLeftovers)
{
    QDir().mkpath(folder());
    // Only working-copy names the program itself makes count, with the case of the extension
    // ignored; any other name or an extra suffix does not.
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {"notes.tmp", false},
        {"CH.tmp.bak", false},
        {"backup.TMP", false},
        {"CH.tmp", true},
        {"er.TMP", true},
        {"EXE99.tmp", true},
    };
    for (const auto& c : cases) {
        const QString p = folder() + QLatin1String(c.name);
        ASSERT_TRUE(textvault::writeFileAtomic(p, "x"));
        EXPECT_EQ(textfiles::TempFileExist(folder()), c.leftover) << c.name;
        // Each file is written alone and removed afterwards, so one case never changes the next
        // case's TempFileExist result.
        textfiles::CaptionHintReSet(folder());
        // Files of other programs are never removed.
        EXPECT_EQ(QFileInfo::exists(p), !c.leftover) << c.name;
        QFile::remove(p);
    }
}

TEST_F(TextFilesTest, DamagedProtectedFilesAreKeptAndTheRunReadsTheDefaults)
{
    writeDat(QStringLiteral("ER.txt"), "[COMMON]\r\nE001=kept\r\n");
    QDir().mkpath(folder());
    // Damaged: a truncated protected file of the caption file, and one that is not protected at all.
    QByteArray sealed = textvault::protectBytes("[Main]\r\nNONAME=x\r\n");
    // Cutting three bytes truncates the sealed data, so it can no longer be unprotected.
    sealed.chop(3);
    ASSERT_TRUE(textvault::writeFileAtomic(textfiles::datPath(folder(), QStringLiteral("CH.txt")), sealed));
    ASSERT_TRUE(textvault::writeFileAtomic(textfiles::datPath(folder(), QStringLiteral("EXT01.txt")), "not protected"));

    QStringList kept;
    // MakeDatFiles still succeeds, and it reports the damaged names, caption file first, through
    // the kept list.
    EXPECT_TRUE(textfiles::MakeDatFiles(folder(), &kept));
    EXPECT_EQ(kept, (QStringList{QStringLiteral("CH.txt"), QStringLiteral("EXT01.txt")}));
    EXPECT_EQ(read(textfiles::tmpPath(folder(), QStringLiteral("ER.txt"))), QByteArray("[COMMON]\r\nE001=kept\r\n"));
    EXPECT_EQ(read(textfiles::tmpPath(folder(), QStringLiteral("CH.txt"))), textvault::defaultText(QStringLiteral("CH.txt")));
    EXPECT_EQ(read(textfiles::tmpPath(folder(), QStringLiteral("EXT01.txt"))), textvault::defaultText(QStringLiteral("EXT01.txt")));
    // The damaged files are left as they were; a missing one is made.
    EXPECT_EQ(read(textfiles::datPath(folder(), QStringLiteral("CH.txt"))), sealed);
    EXPECT_EQ(read(textfiles::datPath(folder(), QStringLiteral("EXT01.txt"))), QByteArray("not protected"));
    EXPECT_TRUE(QFileInfo::exists(textfiles::datPath(folder(), QStringLiteral("EXK01.txt"))));
}

TEST_F(TextFilesTest, ShiftCtrlRebuildDeletesEveryProtectedFileButNoWorkingCopy)
{
    // Every file of the rebuild set gets a protected copy, so the deletion below is checked
    // against all of them.
    for (const QString& n : textfiles::rebuildSet())
        writeDat(n, "[X]\r\n");
    ASSERT_TRUE(textvault::writeFileAtomic(textfiles::tmpPath(folder(), QStringLiteral("CH.txt")), "copy"));
    ASSERT_TRUE(textvault::writeFileAtomic(folder() + QStringLiteral("other.dat"), "x"));
    textfiles::DeleteDatFiles(folder());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("CH.tmp"), QStringLiteral("other.dat")}));
    textfiles::MakeDatFiles(folder());
    EXPECT_EQ(read(textfiles::tmpPath(folder(), QStringLiteral("CH.txt"))), textvault::defaultText(QStringLiteral("CH.txt")));
}

TEST_F(TextFilesTest, ExitDeletesTheWorkingCopiesOnly)
{
    // After the working copies are deleted at exit, exactly the four protected files remain.
    textfiles::MakeDatFiles(folder());
    textfiles::CaptionHintDelete(folder());
    textfiles::ExifWorkingCopiesDelete(folder());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("CH.dat"), QStringLiteral("ER.dat"), QStringLiteral("EXK01.dat"),
                                      QStringLiteral("EXT01.dat")}));
}

} // namespace
