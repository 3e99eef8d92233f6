#include "common/files.h"
#include "common/globals.h"
#include "platform/specialfolders.h"
#include "testenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Files, FolderNamesOfPaths)
{
    struct Case { QString path; QString last; QString upper; } cases[] = {
        {"/a/b", "b", "/a/"},
        {"/a/b/", "b", "/a/"},
        {"/a/b/x.jpg", "b", "/a/"},
        {"/home/user/Pictures/2024.05/IMG_1.JPG", "Pictures", "/home/user/"},  // folders with dots count as files
        {"/", "", ""},
        {"", "", ""},
        {"a", "", ""},
        {"/a", "a", "/"},
        {"abc", "abc", "abc"},
        {"C:\\", "", "C:\\"},           // a Windows drive root has no folder name
        {"/data/a:b", "a:b", "/data/"}, // a colon inside a name is a plain character here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLastFolderName(c.path), c.last) << c.path.toStdString();
        EXPECT_EQ(GetUpperFolderPath(c.path), c.upper) << c.path.toStdString();
    }
}

TEST(Files, NumberedAndUniqueFolderNames)
{
    struct Case { QString in; QString out; } cases[] = {
        {"Photo", "Photo(1)/"},
        {"Photo(2)", "Photo(3)/"},
        {"A(9)/", "A(10)/"},
        {"A(b)", "A(b)(1)/"},
        {"A)x(", "A)x((1)/"},
        {"A()", "A()(1)/"},
        {"/x/New(1)", "/x/New(2)/"},
        // The counter never wraps: past the largest number a new "(1)" is added.
        {"A(2147483647)", "A(2147483648)/"},
        {"A(9223372036854775806)", "A(9223372036854775807)/"},
        {"A(9223372036854775807)", "A(9223372036854775807)(1)/"},
        {"A(99999999999999999999)", "A(99999999999999999999)(1)/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeNumberedName(c.in), c.out) << c.in.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + "/New";
    EXPECT_EQ(MakeUniqueFolderName(base), base + "/");
    QDir().mkpath(base);
    QDir().mkpath(base + "(1)");
    EXPECT_EQ(MakeUniqueFolderName(base), base + "(2)/");
    EXPECT_EQ(MakeUniqueFolderName(base + "/"), base + "(2)/");
    // A plain file holding the name takes it too: no folder could be made there.
    QFile file(base + "(2)");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(MakeUniqueFolderName(base), base + "(3)/");
}

TEST(Files, TextHelpers)
{
    struct Pad { int n, width; QString out; } pads[] = {
        {7, 3, "007"}, {1234, 3, "234"}, {12345, 3, "345"}, {0, 3, "000"}, {5, 1, "5"}, {5, 0, ""},
    };
    for (const Pad& p : pads)
        EXPECT_EQ(ZeroPadNumber(p.n, p.width), p.out) << p.n << "/" << p.width;
    EXPECT_EQ("L" + ZeroPadNumber(0, 3), "L000");

    EXPECT_EQ(GetMonthNameEn(1), "January");
    EXPECT_EQ(GetMonthNameEn(12), "December");
    EXPECT_EQ(GetMonthNameEn(13), "");
    EXPECT_EQ(GetMonthNameEn(0), "");
    const char* abbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(GetMonthAbbrEn(m), abbr[m - 1]);
    EXPECT_EQ(GetMonthAbbrEn(-1), "");
    EXPECT_EQ(GetWeekdayName(1, true), "SUN");
    EXPECT_EQ(GetWeekdayName(7, true), "SAT");
    EXPECT_EQ(GetWeekdayName(0, true), "");
    EXPECT_EQ(GetWeekdayName(8, false), "");
    EXPECT_EQ(GetWeekdayName(1, false), QString(QChar(0x65E5)));
    EXPECT_EQ(GetWeekdayName(7, false), QString(QChar(0x571F)));

    struct Up { QString in, out; } ups[] = {
        {"c:\\", "C:\\"},
        {"abc.jpg", "ABC.JPG"},
        {QString::fromUtf8("写真ａｂｃ.tif"), QString::fromUtf8("写真ＡＢＣ.TIF")},
        {QString::fromUtf8("straße"), QString::fromUtf8("STRAßE")},  // one character stays one
        {QString::fromUtf8("𐐨x"), QString::fromUtf8("𐐀X")},        // outside the basic plane
    };
    for (const Up& u : ups)
        EXPECT_EQ(UpperCaseMbcs(u.in), u.out) << u.in.toStdString();
}

TEST(Files, ExtensionsAndSlashes)
{
    struct Ext { QString name; bool picture; bool tmp; } exts[] = {
        {"a.jpg", true, false}, {"A.JpG", true, false}, {"b.jpeg", true, false}, {"c.TIF", true, false},
        {"a.tiff", false, false}, {"a.png", false, false}, {"/x.jpg/readme", false, false},
        {"ER.tmp", false, true}, {"ER.TMP", false, true}, {"ER.tmp.txt", false, false}, {"noext", false, false},
    };
    for (const Ext& e : exts) {
        EXPECT_EQ(IsJpegOrTiffFile(e.name), e.picture) << e.name.toStdString();
        EXPECT_EQ(IsTmpFileExt(e.name), e.tmp) << e.name.toStdString();
    }
    EXPECT_EQ(AddTrailingBackslash(""), "");
    EXPECT_EQ(AddTrailingBackslash("/a"), "/a/");
    EXPECT_EQ(AddTrailingBackslash("/a/"), "/a/");
}

TEST(Files, TemporaryNamesLieInThePrivateFolder)
{
    const QString t = MakeTempFileName("/home/u/Layout/My.Page.cp2");
    EXPECT_EQ(QFileInfo(t).fileName(), "My.Page.tmp");
    EXPECT_EQ(QFileInfo(t).path() + "/", SpecialFolders::tempFolder());
    EXPECT_NE(QFileInfo(t).absolutePath(), QDir(QDir::tempPath()).absolutePath())
        << "never directly in the shared temporary folder";
    const QFileInfo folder(QFileInfo(t).path());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(MakeTempFileName("plain")).fileName(), "plain.tmp");
}

TEST(Files, SpecialFoldersArePerUser)
{
    testenv::resetUserFolders();
    const QString docs = QDir(testenv::root() + "/home/Documents").absolutePath();
    EXPECT_EQ(GetSnapShotFolder(), docs + "/Velmora/SnapShot/");
    EXPECT_EQ(GetLayoutFolder(), docs + "/Velmora/Layout/");
    EXPECT_EQ(GetImageFolder(), docs + "/Velmora/Image/");
    EXPECT_FALSE(QDir(GetLayoutFolder()).exists()) << "the getters create nothing";
    EXPECT_EQ(GetCommonDataFolder(), SpecialFolders::dataFolder());
    EXPECT_TRUE(GetCommonDataFolder().startsWith(testenv::root() + "/data/"));
    EXPECT_EQ(GetSampleLayoutFolder(), SpecialFolders::programFolder() + "SampleLayOut/");
    EXPECT_EQ(GetSampleImageFolder(), SpecialFolders::programFolder() + "SampleImage/");
    EXPECT_EQ(GetPaperFolder(), SpecialFolders::programFolder() + "Paper/");

    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL, false), docs);
    EXPECT_EQ(GetSpecialFolderPath(0x1234, true), "");
    QDir(docs).removeRecursively();
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE, false), docs);
    EXPECT_TRUE(QDir(docs).exists());
    testenv::resetUserFolders();
}

TEST(Files, GlobalTexts)
{
    EXPECT_EQ(FieldSeparatorW, "~^");
    AppTitleText = "T";
    NoNameText = "N";
    DefaultFontName = "F";
    DataFolderPath = "/d/";
    clearGlobalTexts();
    EXPECT_TRUE(AppTitleText.isEmpty() && NoNameText.isEmpty() && DefaultFontName.isEmpty() && DataFolderPath.isEmpty());
}

TEST(Files, FontAndNumberCombos)
{
    QComboBox box;
    box.addItem("zzz-kept");
    FillFontComboBox(&box, "No Such Font Anywhere");
    ASSERT_GT(box.count(), 1);
    EXPECT_EQ(box.currentIndex(), 0) << "a font that is not installed selects item 0";
    EXPECT_GE(box.findText("zzz-kept"), 0) << "the box is not cleared first";
    for (int i = 0; i < box.count(); ++i)
        EXPECT_FALSE(box.itemText(i).startsWith('@'));
    const QString installed = box.itemText(box.count() - 1);
    FillFontComboBox(&box, installed);
    EXPECT_EQ(box.currentText(), installed);

    QComboBox sizes;
    for (int s : {8, 9, 10, 11, 12, 11})
        sizes.addItem(QString::number(s));
    SelectComboItemByNumber(&sizes, 11);
    EXPECT_EQ(sizes.currentIndex(), 3) << "the first match";
    SelectComboItemByNumber(&sizes, 99);
    EXPECT_EQ(sizes.currentIndex(), 0);
    SelectComboItemByText(&sizes, "12");
    EXPECT_EQ(sizes.currentIndex(), 4);
    QComboBox empty;
    SelectComboItemByText(&empty, "x");
    EXPECT_EQ(empty.currentIndex(), -1);
}

TEST(Files, WindowsFaceNamesMapOntoInstalledFonts)
{
    InstallFontSubstitutions();
    struct Case { QString face; QString to; } cases[] = {
        {"MS PGothic", "IPAPGothic"},
        {QString::fromUtf8("ＭＳ Ｐゴシック"), "IPAPGothic"},
        {QString::fromUtf8("ＭＳ ゴシック"), "IPAGothic"},
        {QString::fromUtf8("ＭＳ 明朝"), "IPAMincho"},
        {"MS PMincho", "IPAPMincho"},
        {"MS UI Gothic", "IPAPGothic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QFont::substitute(c.face).compare(c.to, Qt::CaseInsensitive), 0) << c.face.toStdString();
}
