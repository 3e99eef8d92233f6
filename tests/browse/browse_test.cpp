/*
 * Tests the browse widgets: the thumbnail strip's folder listing, its selection and clicks on its
 * background, the lens list's storage, and how the Exif panel starts up when one of its item-set
 * files is damaged. Each test builds its files in a temporary folder or in user folders reset by
 * testenv, then drives the widget's public methods and checks counts, labels and the files left on
 * disk. The strip lists in the background, so every listing call is followed by a wait until
 * listing() turns false before anything is counted.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "browse/sboximagelist.h"
#include "exif/exifitemsets.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// Reads a whole file; a missing or unopenable file gives an empty array, so a comparison with
// expected bytes fails instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ThumbnailStrip, ListsThePictureFilesOfAFolderOnly)
{
    QTemporaryDir d;
    // Of these seven names, the JPEG and TIFF ones in any case count (a, b, c, d, g), while .png
    // and a name ending in .bak do not; sub.jpg is made a folder, so it must be left out despite
    // its extension.
    for (const char* n : {"a.JPG", "b.jpeg", "c.Tif", "d.TIFF", "e.png", "f.jpg.bak", "g.jpg"})
        textvault::writeFileAtomic(d.filePath(QLatin1String(n)), "x");
    QDir(d.path()).mkdir(QStringLiteral("sub.jpg"));
    QStringList names;
    for (const QString& f : TFramSBoxImageList::pictureFiles(d.path()))
        names << QFileInfo(f).fileName();
    EXPECT_EQ(names, (QStringList{"a.JPG", "b.jpeg", "c.Tif", "d.TIFF", "g.jpg"}));

    TFramSBoxImageList strip;
    strip.FileRead_Set_SBoxImage(d.path());
    // FileRead_Set_SBoxImage lists in the background; the wait, up to 20 s, lets all five files
    // arrive before the counts are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.listing(); }, 20000));
    EXPECT_EQ(strip.FileCount, 5);
    strip.Image_select_All();
    EXPECT_EQ(strip.SelectedCount, 5);
    // The label shows selected/total, here 5/5; a click on the panel then clears the selection to
    // 0.
    EXPECT_EQ(strip.LblFileCount->text(), QStringLiteral("5/5"));
    strip.PnlImageListClick();
    EXPECT_EQ(strip.SelectedCount, 0);
    // A folder that does not exist leaves the strip with no files rather than keeping the previous
    // five.
    strip.FileRead_Set_SBoxImage(d.filePath(QStringLiteral("missing")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.listing(); }, 20000));
    EXPECT_EQ(strip.FileCount, 0);
}

TEST(ThumbnailStrip, ListsInTheOrderTheFolderListsIgnoringCase)
{
    QTemporaryDir d;
    for (const char* n : {"b.JPG", "C.jpg", "a.jpg", "D.tif"})
        textvault::writeFileAtomic(d.filePath(QLatin1String(n)), "x");
    QStringList names;
    for (const QString& f : TFramSBoxImageList::pictureFiles(d.path()))
        names << QFileInfo(f).fileName();
    // The files were written b, C, a, D, yet the listing is sorted by name without regard to case:
    // a, b, C, D.
    EXPECT_EQ(names, (QStringList{"a.jpg", "b.JPG", "C.jpg", "D.tif"}));
}

TEST(ThumbnailStrip, AClickOnTheStripBackgroundUnselectsEveryPicture)
{
    QTemporaryDir d;
    for (const char* n : {"a.jpg", "b.jpg"})
        textvault::writeFileAtomic(d.filePath(QLatin1String(n)), "x");
    TFramSBoxImageList strip;
    // The strip is sized and shown because the clicks below need real widget geometry and an
    // exposed window.
    strip.resize(700, 120);
    strip.FileRead_Set_SBoxImage(d.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.listing(); }, 20000));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    QWidget* vp = strip.SBoxImage->viewport();
    const struct {
        const char* name;
        QWidget* widget;
        QPoint at;
    } cases[] = {
        {"panel", strip.PnlImageList, QPoint(3, strip.PnlImageList->height() - 3)},
        {"scroll box", vp, QPoint(vp->width() - 5, vp->height() / 2)},
    };
    // Each case selects both pictures again, so every click starts from 2 selected; the points lie
    // near an edge (bottom-left of the panel, right edge of the viewport), away from the
    // thumbnails.
    for (const auto& c : cases) {
        strip.Image_select_All();
        ASSERT_EQ(strip.SelectedCount, 2) << c.name;
        // mapTo turns the point from the child widget's coordinates into the strip's, which the
        // window-level click expects.
        QTest::mouseClick(strip.windowHandle(), Qt::LeftButton, {}, c.widget->mapTo(&strip, c.at));
        EXPECT_EQ(strip.SelectedCount, 0) << c.name;
        EXPECT_EQ(strip.LblFileCount->text(), QStringLiteral("0/2")) << c.name;
    }
}

TEST(LensList, NamesAreKeptInTheFamilyKey)
{
    // The user folders are reset so the lens list starts from its defaults, with no names left by
    // another test.
    testenv::resetUserFolders();
    {
        TFram_LenDB l;
        ASSERT_TRUE(l.Init());
        // Row numbers are shown 1-based: row 0 shows 1 and row 19 shows 20.
        EXPECT_EQ(l.SGridLensDB->item(0, 0)->text(), QStringLiteral("1"));
        EXPECT_EQ(l.SGridLensDB->item(19, 0)->text(), QStringLiteral("20"));
        l.setLensName(3, QStringLiteral("50mm F1.4"));
        l.setLensName(19, QStringLiteral("last"));
        ASSERT_TRUE(l.WriteLensDB());
    }
    // A second instance reads back what the first wrote inside the scope, so the names must have
    // reached storage through WriteLensDB; row 0, never named, reads empty.
    TFram_LenDB again;
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.lensName(3), QStringLiteral("50mm F1.4"));
    EXPECT_EQ(again.lensName(19), QStringLiteral("last"));
    EXPECT_EQ(again.lensName(0), QString());
}

TEST(ExifPanel, ItemSetCycleKeepsSoundSetsAndReadsDefaultsForBrokenOnes)
{
    QTemporaryDir d;
    const QString f = d.path() + u'/';
    // A sound set is stored protected as EXE04.dat, while EXE03.dat holds plain unprotected bytes
    // and so must read as damaged.
    const QByteArray mine = "[Data]\r\nVer=340\r\n[Group_0]\r\n0=ISO/1\r\n";
    textvault::writeFileAtomic(f + QStringLiteral("EXE04.dat"), textvault::protectBytes(mine));
    textvault::writeFileAtomic(f + QStringLiteral("EXE03.dat"), "damaged");
    TFrmExifDisplay panel;
    panel.Init(f);
    // KeptDamagedFiles reports that a set file could not be read and was left in place.
    EXPECT_TRUE(panel.KeptDamagedFiles);
    const QList<ExifItemSet>& sets = exifDefaultItemSets();
    for (const ExifItemSet& s : sets) {
        // Init turns every set into a .tmp working copy: the sound EXE04 keeps its own text, every
        // other set, the damaged one included, gets the default text, and no source file of the
        // set's own name remains.
        const QString tmp = textvault::withExtension(f + s.fileName, QStringLiteral(".tmp"));
        const QByteArray expected = s.fileName == QLatin1String("EXE04.txt") ? mine : exifItemSetText(s);
        EXPECT_EQ(readFile(tmp), expected) << s.fileName.toStdString();
        EXPECT_FALSE(QFileInfo::exists(f + s.fileName)) << "source left: " << s.fileName.toStdString();
    }
    // A stray .tmp that Init did not make shows that Close leaves no .tmp at all behind, not only
    // its own.
    textvault::writeFileAtomic(f + QStringLiteral("EXT01.tmp"), "x");
    panel.Close(f);
    for (const QString& e : QDir(f).entryList(QDir::Files))
        EXPECT_TRUE(e.endsWith(QStringLiteral(".dat"))) << e.toStdString();
    EXPECT_EQ(QDir(f).entryList(QDir::Files).size(), 9);
    // The broken set is left as it was for the user to see.
    EXPECT_EQ(readFile(f + QStringLiteral("EXE03.dat")), QByteArray("damaged"));
}

} // namespace
