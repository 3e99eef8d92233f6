// The default Exif item sets and their files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "exif/exifitemsets.h"
#include "exif/exiftexts.h"
#include "exiftestutil.h"
#include "fulldisk.h"
#include "platform/inifile.h"

namespace {

class ExifItemSets : public ::testing::Test {
protected:
    void SetUp() override { exiftest::freshDefaults(); }
};

TEST_F(ExifItemSets, RowCountsAndGroups)
{
    // Sets are compared by index, so both the order of the maker groups and each group's row count
    // are fixed.
    const QList<QPair<QString, int>> rows = {{"OTHERS", 26}, {"NON_EXIF", 6}, {"NIKON", 44},   {"CANON", 41},
                                             {"PENTAX", 43}, {"SONY", 42},    {"PANASONIC", 43}, {"OLYMPUS", 41},
                                             {"FUJIFILM", 45}};
    int total = 0;
    ASSERT_EQ(exifDefaultItemSets().size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const ExifItemSet& set = exifDefaultItemSets()[i];
        EXPECT_EQ(set.makerGroup, rows[i].first);
        // The sorted keys of group 0 are the reference: every group must hold the same keys,
        // though possibly in another order.
        QStringList first = set.groups[0].keys;
        first.sort();
        for (const ExifItemSetGroup& g : set.groups) {
            EXPECT_EQ(g.keys.size(), rows[i].second) << set.makerGroup.toStdString();
            EXPECT_EQ(g.selected.size(), g.keys.size());
            QStringList unique = g.keys;
            // removeDuplicates returns how many entries it removed, so zero means no key repeats
            // within a group.
            EXPECT_EQ(unique.removeDuplicates(), 0);
            QStringList sorted = g.keys;
            sorted.sort();
            EXPECT_EQ(sorted, first) << set.makerGroup.toStdString();
            total += int(g.keys.size());
        }
        // Every group lists the same item keys; in Group_2 the GPS rows are selected.
        const ExifItemSetGroup& g2 = set.groups[2];
        for (int r = 0; r < g2.keys.size(); ++r)
            if (g2.keys[r].startsWith(QLatin1String("GPS_"))) {
                EXPECT_TRUE(g2.selected[r]) << set.makerGroup.toStdString();
            }
    }
    // The row counts add up to 331, and 331 × 3 = 993, which holds only if every set has exactly
    // three groups.
    EXPECT_EQ(total, 993);
    const ExifItemSet* nonExif = exifDefaultItemSet("NON_EXIF");
    ASSERT_TRUE(nonExif);
    // In the NON_EXIF set, all six rows of group 2 are selected, not only the GPS ones.
    EXPECT_EQ(nonExif->groups[2].selected, QList<bool>(6, true));
    EXPECT_EQ(exifDefaultItemSet("OLYMPUS")->groups[1].keys.last(), QStringLiteral("COMMENT"));
}

TEST_F(ExifItemSets, FileText)
{
    // The text uses CRLF lines: a [Data] section with Ver=340, then one "index=KEY/flag" line per
    // row, where flag 1 marks a selected row and 0 an unselected one.
    const QByteArray text = exifItemSetText(*exifDefaultItemSet("OTHERS"));
    EXPECT_TRUE(text.startsWith("[Data]\r\nVer=340\r\n[Group_0]\r\n0=SYTR/1\r\n1=SBR/1\r\n2=RT_HSI/1\r\n3=RT_MD/0\r\n"));
    EXPECT_TRUE(text.contains("\r\n10=LZ_STN/0\r\n"));
    EXPECT_TRUE(text.contains("[Group_2]\r\n0=PLACE/1\r\n"));
}

TEST_F(ExifItemSets, WritersReplaceTheFileInTheDataFolder)
{
    // The stale EXE99.txt has an extra row 99. After the NON_EXIF writer runs, that row is gone,
    // so the file is replaced whole and not merged.
    const QString path = exifDataFolder() + QStringLiteral("EXE99.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Group_0]\r\n0=OLD/1\r\n99=EXTRA/1\r\n");
    }
    WriteExifSetDefault_NonExif();
    const IniFile ini(path);
    ASSERT_TRUE(ini.ok());
    EXPECT_EQ(ini.readString("Data", "Ver"), QStringLiteral("340"));
    EXPECT_EQ(ini.readString("Group_0", "0"), QStringLiteral("FILENM/1"));
    EXPECT_TRUE(ini.readString("Group_0", "99").isEmpty());
    EXPECT_EQ(ini.readString("Group_2", "5"), QStringLiteral("COMMENT/1"));
    // A successful write shows no message box.
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());

    const QList<QPair<void (*)(), QString>> writers = {
        {&WriteExifSetDefault_Others, "EXE01.txt"},  {&WriteExifSetDefault_Nikon, "EXE02.txt"},
        {&WriteExifSetDefault_Canon, "EXE03.txt"},   {&WriteExifSetDefault_Pentax, "EXE04.txt"},
        {&WriteExifSetDefault_Sony, "EXE05.txt"},    {&WriteExifSetDefault_Panasonic, "EXE06.txt"},
        {&WriteExifSetDefault_Olympus, "EXE07.txt"}, {&WriteExifSetDefault_Fujifilm, "EXE08.txt"},
    };
    for (const auto& [writer, file] : writers) {
        writer();
        EXPECT_TRUE(QFile::exists(exifDataFolder() + file)) << file.toStdString();
    }
}

TEST_F(ExifItemSets, ARefusedWriteShowsOneBox)
{
    // The data folder is a file: nothing can be written below it.
    QDir(exifDataFolder()).removeRecursively();
    // A plain file is placed at the data folder's path without its trailing separator, so no file
    // can be created below it.
    QFile f(exifDataFolder().chopped(1));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    WriteExifSetDefault_Canon();
    // The refused write shows exactly one box, with " WriteError " as its text and "Error" as its
    // caption.
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, QStringLiteral(" WriteError "));
    EXPECT_EQ(testenv::ui().boxes[0].caption, QStringLiteral("Error"));
    // The blocking file is removed so that the data folder path is free again.
    QFile::remove(exifDataFolder().chopped(1));
}

TEST_F(ExifItemSets, AWriteOntoAFullDiskKeepsTheOldSetAndShowsOneBox)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    const QString folder = disk.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("EXE03.txt");
    const QByteArray old = "[Group_0]\r\n0=MY_OWN/1\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Once the disk is filled, the Canon default cannot be written. The earlier EXE03.txt must
    // survive byte for byte, so the writer must not destroy the old file before the new text is
    // fully written.
    disk.fill();
    EXPECT_FALSE(writeExifItemSetDefault(ExifGroup::Canon, folder));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, QStringLiteral(" WriteError "));
}

} // namespace
