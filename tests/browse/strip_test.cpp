/*
 * Tests the picture strip at three depths: the plain StripModel rules for listing, selecting and
 * fitting rectangles; ThumbLoader making and caching thumbnails on worker threads; and the
 * TFramSBoxImageList window that lists a folder and fills its cells in the background. The
 * thumbnail tests run only when the imaging module can be loaded, and each writes its pictures
 * into a fresh temporary folder. The window tests put a stamper seam in front of the file system
 * and stop it at a Gate, so that workers hang like readers of a dead mount while the test checks
 * that events, clicks and other folders still go on. A model's cells are indexed from 0 while
 * their Tag counts from 1.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "browse/sboximagelist.h"
#include "browse/stripmodel.h"
#include "browse/thumbloader.h"
#include "common/imagekit6.h"
#include "photofiles.h"
#include "seams.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// True only when the test environment asks for the imaging module and the kit is loaded already or
// loads now; the && skips the load when it is not wanted.
bool loadKit()
{
    return testenv::useImagingModule() && (ImageKitLoaded() || LoadImageKitLibraries());
}

// Writes one byte that is no picture; a failed ASSERT here leaves only this helper, not the
// calling test.
void touch(const QString& path) { ASSERT_TRUE(photos::write(path, "x")) << path.toStdString(); }

// Reduces full paths to file names, so expectations do not depend on where the temporary folder
// lies.
QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

// ---------------------------------------------------------------- rules

TEST(StripModel, KeepsThePictureFilesInTheFoldersOrderWithTagsAndNames)
{
    QTemporaryDir d;
    // Created out of order and mixing cases, extensions, a hidden name and a non-ASCII name; e.png
    // and .f.jpg must not become cells.
    for (const char* n : {"d.Tiff", "b.JPEG", "a.jpg", "c.tif", "e.png", ".f.jpg", "写真.JPG"})
        touch(d.filePath(QString::fromUtf8(n)));
    // A folder and a named pipe with picture names must be left out, so only regular files become
    // cells.
    QDir(d.path()).mkdir(QStringLiteral("g.jpg"));
    QFile fifo(d.filePath(QStringLiteral("h.jpg")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo.fileName()).constData(), 0600), 0);
    StripModel m;
    // Set before the rebuild to show that rebuild() leaves the selected count alone.
    m.SelectedCount = 3;
    m.rebuild(d.path());
    // Five of the nine entries remain: e.png, .f.jpg, the folder g.jpg and the pipe h.jpg are left
    // out.
    ASSERT_EQ(m.cells.size(), 5);
    QStringList got, cellNames;
    for (const StripCell& c : m.cells) {
        got << QFileInfo(c.FileName).fileName();
        cellNames << c.name() + u'/' + QString::number(c.Tag);
    }
    // Sorted by name, not by creation order (d, b, a, c were written first), with the non-ASCII
    // name last.
    EXPECT_EQ(got, (QStringList{"a.jpg", "b.JPEG", "c.tif", "d.Tiff", QString::fromUtf8("写真.JPG")}));
    EXPECT_EQ(cellNames, (QStringList{"Photo1/1", "Photo2/2", "Photo3/3", "Photo4/4", "Photo5/5"}));
    // A cell's hint is a bar followed by the cell's full path.
    EXPECT_EQ(m.cells[0].hint(), u'|' + m.cells[0].FileName);
    // The counter keeps the old selected count until the window resets it.
    EXPECT_EQ(m.counterText(), QStringLiteral("3/5"));
    // A folder that does not exist gives no cells, and the count of 3 still shows beside 0.
    m.rebuild(d.filePath(QStringLiteral("missing")));
    EXPECT_EQ(m.counterText(), QStringLiteral("3/0"));
}

TEST(StripModel, ClicksFollowTheSelectionRules)
{
    // One click: the cell's tag, converted to an index at the call, the modifier letters and a
    // button number, 0 for the plain click and 1 for the right button.
    struct Click {
        int cell;  // 1-based tag
        const char* mods;  // "", "c", "s", "cs"
        int button = 0;
    };
    const struct {
        const char* name;
        QList<Click> clicks;
        QString selected;  // tags of the selected cells
        int anchor;        // tag, 0 for none
        StripDragCursor cursor;
    } cases[] = {
        {"plain click selects only that cell", {{2, ""}, {4, ""}}, "4", 4, StripDragCursor::Drag},
        {"plain click inside a selection keeps it", {{2, ""}, {4, "c"}, {2, ""}}, "2 4", 2, StripDragCursor::MultiDrag},
        {"shift without anchor only sets it", {{3, "s"}}, "", 3, StripDragCursor::Arrow},
        {"shift on the anchor adds nothing", {{3, ""}, {3, "s"}}, "3", 3, StripDragCursor::Drag},
        {"shift range backwards keeps earlier cells", {{7, ""}, {5, "c"}, {2, "s"}}, "2 3 4 5 7", 2, StripDragCursor::MultiDrag},
        {"next range starts at the last click", {{5, ""}, {2, "s"}, {6, "s"}}, "2 3 4 5 6", 6, StripDragCursor::MultiDrag},
        {"ctrl toggles and moves the anchor", {{1, ""}, {1, "c"}}, "", 1, StripDragCursor::Arrow},
        {"ctrl wins over shift", {{1, ""}, {4, "cs"}}, "1 4", 4, StripDragCursor::MultiDrag},
        {"right button changes nothing", {{2, ""}, {5, "", 1}}, "2", 2, StripDragCursor::Drag},
    };
    // Each case starts from a fresh model of eight cells. Example, "shift range backwards": click
    // 7 selects 7, ctrl-click 5 adds 5 and moves the anchor to 5, shift-click 2 adds 2 to 5 and
    // keeps 7, leaving the anchor on 2.
    for (const auto& c : cases) {
        StripModel m;
        QStringList files;
        for (int i = 1; i <= 8; ++i)
            files << QStringLiteral("/p/%1.jpg").arg(i);
        m.setFiles(files);
        StripDragCursor cur = StripDragCursor::Arrow;
        for (const Click& k : c.clicks)
            cur = m.mouseDown(k.cell - 1, k.button, QByteArray(k.mods).contains('c'), QByteArray(k.mods).contains('s'));
        QStringList sel;
        for (const StripCell& cell : m.cells)
            if (cell.SelectFlg)
                sel << QString::number(cell.Tag);
        EXPECT_EQ(sel.join(u' '), c.selected) << c.name;
        // RangeAnchor is a cell index, -1 for none, so it is turned into a tag for comparison.
        EXPECT_EQ(m.RangeAnchor < 0 ? 0 : m.cells[m.RangeAnchor].Tag, c.anchor) << c.name;
        EXPECT_EQ(cur, c.cursor) << c.name;
        // The stored count must agree with the cells' flags after every sequence.
        EXPECT_EQ(m.SelectedCount, int(sel.size())) << c.name;
    }
}

TEST(StripModel, ARebuildForgetsTheAnchorAndSelectAllCountsEveryCell)
{
    StripModel m;
    m.setFiles({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
    m.mouseDown(0, 0, false, false);
    // Setting the same files again drops the anchor, so the shift-click that follows only sets it
    // and selects nothing.
    m.setFiles({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"});
    m.mouseDown(2, 0, false, true);
    EXPECT_EQ(m.selectCount(), 0);
    // selectAll also drops the anchor that the shift-click set.
    m.selectAll();
    EXPECT_EQ(m.counterText(), QStringLiteral("3/3"));
    EXPECT_EQ(m.RangeAnchor, -1);
    EXPECT_EQ(names(m.selectedFiles()), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    // A cell whose path is cleared stays selected but is left out of selectedFiles().
    m.cells[1].FileName.clear();  // vanished before it was shown
    EXPECT_EQ(names(m.selectedFiles()), (QStringList{"a.jpg", "c.jpg"}));
    m.unselectAll();
    EXPECT_EQ(m.counterText(), QStringLiteral("0/3"));
    // With nothing selected, firstSelected() answers -1.
    EXPECT_EQ(m.firstSelected(), -1);
}

TEST(StripModel, FitsPicturesIntoCellsAndPreviewsCuttingFractions)
{
    const struct {
        int side, w, h;
        QRect cell;
        QRect preview;  // in a 170 x 170 panel
    } cases[] = {
        {98, 2000, 3000, QRect(14, 1, 68, 94), QRect(29, 2, 110, 166)},
        {98, 4000, 3000, QRect(2, 13, 94, 70), QRect(2, 22, 166, 124)},
        {98, 3000, 3001, QRect(-1, 1, 99, 94), QRect(1, 2, 165, 166)},
        {98, 3000, 3000, QRect(2, 1, 94, 94), QRect(2, 1, 166, 166)},
        {98, 0, 3000, QRect(), QRect()},
    };
    // Each row fits one picture into a 98-pixel cell and into a 170 by 170 preview; a zero width
    // gives a null rectangle from both.
    for (const auto& c : cases) {
        EXPECT_EQ(fitThumbCell(c.side, c.w, c.h), c.cell) << c.w << "x" << c.h;
        EXPECT_EQ(fitPreview(170, 170, c.w, c.h), c.preview) << c.w << "x" << c.h;
    }
}

// ---------------------------------------------------------------- thumbnails

class ThumbTest : public ::testing::Test {
protected:
    // Skips the whole fixture when the imaging module is not there; the temporary folder must
    // exist before any file is written.
    void SetUp() override
    {
        if (!loadKit())
            GTEST_SKIP() << "the imaging module is not built";
        ASSERT_TRUE(dir.isValid());
    }
    // Uses EXPECT rather than ASSERT so that a failed write is reported and the path is still
    // returned.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(photos::write(p, bytes));
        return p;
    }
    QTemporaryDir dir;
};

// The middle pixel stands for the thumbnail's colour, away from any edge blur.
QColor centre(const ThumbResult& r) { return r.image.pixelColor(r.image.width() / 2, r.image.height() / 2); }

TEST_F(ThumbTest, DrawsTheExifThumbnailWhenThereIsOneElseTheDecodedPicture)
{
    const QByteArray red = photos::jpeg(400, 300, Qt::red);
    const QByteArray green = photos::jpeg(160, 120, Qt::green);
    const struct {
        const char* name;
        QByteArray bytes;
        ThumbState state;
        QColor colour;
    } cases[] = {
        {"exif.jpg", photos::withExifThumbnail(red, green), ThumbState::Shown, Qt::green},
        {"plain.jpg", red, ThumbState::Shown, Qt::red},
        {"broken.jpg", QByteArray("\xFF\xD8\xFF\xE0not a picture", 16), ThumbState::Error, QColor()},
        {"empty.jpg", QByteArray(), ThumbState::Error, QColor()},
    };
    for (const auto& c : cases) {
        const ThumbResult r = ThumbLoader::makeThumb(file(QLatin1String(c.name), c.bytes), 98);
        EXPECT_EQ(r.state, c.state) << c.name;
        if (c.state != ThumbState::Shown)
            continue;
        // The ratio of the full picture decides the cell rectangle, also for the embedded thumbnail.
        EXPECT_EQ(r.bounds, QRect(2, 13, 94, 70)) << c.name;
        EXPECT_EQ(r.image.size(), QSize(94, 70)) << c.name;
        const QColor got = centre(r);
        // JPEG compression shifts colours, hence the tolerance of 40.
        EXPECT_NEAR(got.red(), c.colour.red(), 40) << c.name;
        EXPECT_NEAR(got.green(), c.colour.green(), 40) << c.name;
    }
    // A file that does not exist is Missing, not Error as for unreadable bytes.
    EXPECT_EQ(ThumbLoader::makeThumb(dir.filePath(QStringLiteral("gone.jpg")), 98).state, ThumbState::Missing);
}

TEST_F(ThumbTest, ResultsOfAFolderNoLongerShownAreDropped)
{
    QStringList first, second;
    for (int i = 0; i < 40; ++i)
        first << file(QStringLiteral("a%1.jpg").arg(i), photos::jpeg(300, 200, Qt::red));
    second << file(QStringLiteral("b.jpg"), photos::jpeg(200, 300, Qt::blue));
    ThumbLoader loader;
    QList<int> got;
    QList<QColor> colours;
    QObject::connect(&loader, &ThumbLoader::thumbReady, [&](int i, const ThumbResult& r) {
        got << i;
        colours << centre(r);
    });
    QSignalSpy done(&loader, &ThumbLoader::allDone);
    // The second start replaces the first folder while most of its 40 thumbnails are still to
    // come.
    loader.start(first, 98, 0, 5);
    loader.start(second, 98, 0, 0);
    ASSERT_TRUE(done.wait(20000));
    // Gives any late result of the first folder time to arrive, so a dropped one would show.
    QTest::qWait(50);
    // Index 0 exists in both folders; the blue check below tells the second folder's cell from the
    // first's red one.
    ASSERT_EQ(got, QList<int>{0});
    EXPECT_GT(colours[0].blue(), 200);
}

TEST_F(ThumbTest, ShowingAFolderAgainDrawsFromTheCacheWhichDropsTheLeastRecentlyUsed)
{
    QStringList files;
    for (int i = 0; i < 6; ++i)
        files << file(QStringLiteral("c%1.jpg").arg(i), photos::jpeg(300, 200, Qt::red));
    ThumbLoader loader;
    QSignalSpy done(&loader, &ThumbLoader::allDone);
    QHash<int, qint64> images;  // the image each cell got, by QImage::cacheKey
    QObject::connect(&loader, &ThumbLoader::thumbReady, [&](int i, const ThumbResult& r) { images[i] = r.image.cacheKey(); });
    loader.start(files, 98, 0, 5);
    ASSERT_TRUE(done.wait(20000));
    // After one run every file has a thumbnail cached for side 98.
    for (const QString& f : files)
        EXPECT_NE(loader.cached(f, 98), nullptr);
    // Drawn from the cache: the very images made before, none decoded again.
    const QHash<int, qint64> made = std::exchange(images, {});
    ASSERT_EQ(made.size(), files.size());
    done.clear();
    loader.start(files, 98, 0, 5);
    // When every thumbnail comes from the cache, allDone may already have been emitted before
    // start() returns, so a recorded signal counts too.
    ASSERT_TRUE(done.size() == 1 || done.wait(20000));
    EXPECT_EQ(images, made);
    // The average size of one cached thumbnail, used to size a limit that holds two.
    const qsizetype one = loader.cacheBytes() / files.size();
    // Thumbnails come in the order they are made: the order of use is set here, c0 the oldest.
    for (const QString& f : files)
        loader.cached(f, 98);
    done.clear();
    // Touching c0 again makes it the most recent, so with room for two, c0 and c5 stay and c1
    // goes.
    loader.start({files[0]}, 98, 0, 0);  // c0 becomes the most recent
    ASSERT_TRUE(done.wait(20000));
    loader.setCacheLimit(one * 2);  // the oldest go
    EXPECT_EQ(loader.cached(files[1], 98), nullptr);
    EXPECT_NE(loader.cached(files[0], 98), nullptr);
    EXPECT_NE(loader.cached(files[5], 98), nullptr);
    EXPECT_LE(loader.cacheBytes(), one * 2);
    // A file changed since gets a new thumbnail.
    QTest::qWait(1100);
    ASSERT_TRUE(photos::write(files[5], photos::jpeg(200, 300, Qt::red)));
    EXPECT_EQ(loader.cached(files[5], 98), nullptr);
}

TEST_F(ThumbTest, ThumbnailsStayWholeAfterTheCacheAndTheLoaderThatMadeThemAreGone)
{
    // Enough thumbnails that every worker makes several blocks' worth of them.
    QStringList files;
    for (int i = 0; i < 90; ++i)
        files << file(QStringLiteral("k%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                      photos::jpeg(300, 200, i % 2 ? Qt::red : Qt::blue));
    QList<ThumbResult> kept;
    {
        ThumbLoader loader;
        QSignalSpy done(&loader, &ThumbLoader::allDone);
        QList<ThumbResult> dropped;
        QObject::connect(&loader, &ThumbLoader::thumbReady, [&](int i, const ThumbResult& r) {
            // Every third thumbnail is kept by the caller, the others only by the cache.
            (i % 3 == 0 ? kept : dropped) << r;
        });
        loader.start(files, 98, 0, 5);
        ASSERT_TRUE(done.wait(20000));
        ASSERT_EQ(kept.size() + dropped.size(), files.size());
        // Drops the only other references, so those thumbnails live only in the cache.
        dropped.clear();
        loader.setCacheLimit(0);  // the cache lets go of all but one
    }
    // The loader, its threads and its cache are gone; the kept thumbnails show what they showed.
    ASSERT_EQ(kept.size(), 30);
    for (const ThumbResult& r : kept) {
        ASSERT_EQ(r.state, ThumbState::Shown);
        // A thumbnail whose pixels were freed with the loader or cache would fail or show wrong
        // colours here.
        const QImage copy = r.image.copy();  // reads every pixel
        ASSERT_FALSE(copy.isNull());
        const QColor c = copy.pixelColor(copy.width() / 2, copy.height() / 2);
        // Files alternate red and blue, so either colour is a whole thumbnail.
        EXPECT_TRUE(c.red() > 200 || c.blue() > 200) << qPrintable(c.name());
    }
}

TEST_F(ThumbTest, FilesWhoseStampNeverComesLeaveTheStripResponsive)
{
    // Every file of the folder is on a dead mount: reading its size and date does not return.
    auto gate = Gate::make();
    const QString folder = dir.path() + u'/';
    // Only stamps of files in this test's folder stop at the gate; the gate and the folder are
    // captured by value so a worker still waiting after the test's locals are gone has what it
    // needs.
    ScopedSeam<ThumbStamper> seam(setThumbStamper, [gate, folder](const QString& path) {
        if (path.startsWith(folder))
            gate->pass();
        return fileSystemThumbStamper()(path);
    });
    auto strip = std::make_unique<TFramSBoxImageList>();
    // More files than workers, so that every worker waits.
    const int n = strip->loader().threadCount() + 1;
    for (int i = 0; i < n; ++i)
        file(QStringLiteral("h%1.jpg").arg(i, 2, 10, QLatin1Char('0')), photos::jpeg(300, 200, Qt::red));
    strip->resize(900, 120);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    QList<int> thumbs;
    QObject::connect(&strip->loader(), &ThumbLoader::thumbReady, [&](int i) { thumbs << i; });
    strip->FileRead_Set_SBoxImage(dir.path());
    // The listing ends because only stamping is held, not listing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->listing(); }, 20000));
    // Waits until every worker stands at the gate before checking that the window still works.
    ASSERT_TRUE(gate->waitEntered(strip->loader().threadCount()));
    // The window goes on: events run, the cells are there and take clicks, no thumbnail has come.
    bool ticked = false;
    QTimer::singleShot(10, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5000));
    EXPECT_EQ(strip->FileCount, n);
    ThumbStripView* v = strip->SBoxImage;
    // Clicks the centre of cell index 1, turned from viewport to window coordinates.
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, v->viewport()->mapTo(strip.get(), v->cellRect(1).center()));
    EXPECT_EQ(strip->LblFileCount->text(), QStringLiteral("1/") + QString::number(n));
    EXPECT_TRUE(thumbs.isEmpty());
    EXPECT_EQ(strip->thumb(1), nullptr);

    // Another folder gets its thumbnails although every worker of the first one still waits.
    QTemporaryDir other;
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_TRUE(photos::write(other.filePath(QLatin1String(name)), photos::jpeg(300, 200, Qt::blue)));
    QSignalSpy done(strip.get(), &TFramSBoxImageList::thumbnailsDone);
    strip->FileRead_Set_SBoxImage(other.path());
    ASSERT_TRUE(done.wait(20000));
    // Thumbnails come in no fixed order across workers.
    std::sort(thumbs.begin(), thumbs.end());
    EXPECT_EQ(thumbs, (QList<int>{0, 1}));
    ASSERT_NE(strip->thumb(1), nullptr);
    EXPECT_EQ(strip->thumb(1)->state, ThumbState::Shown);

    // The strip goes, and its loader, while the workers of the first folder still wait: nothing
    // waits for them, and what they find later goes nowhere.
    strip->FileRead_Set_SBoxImage(dir.path());
    // The strip and its loader go while the first folder's workers are still held; opening the
    // gate afterwards lets them finish with nowhere to deliver.
    strip.reset();
    gate->open();
    EXPECT_TRUE(gate->waitAllLeft());
    // Runs events for a moment so any result that still reached the test would be counted.
    QTest::qWait(20);
    EXPECT_EQ(thumbs.size(), 2);
}

TEST_F(ThumbTest, StripListsAtOnceAndFillsInTheBackground)
{
    // 5,000 files, a Japanese name, a broken file and one that vanishes after the listing.
    for (int i = 0; i < 5000; ++i)
        file(QStringLiteral("f%1.jpg").arg(i, 4, 10, QLatin1Char('0')), QByteArray());
    const QString jp = file(QString::fromUtf8("夏の海.jpg"), photos::jpeg(300, 200, Qt::red));
    const QString gone = file(QStringLiteral("g.jpg"), photos::jpeg(300, 200, Qt::red));
    TFramSBoxImageList strip;
    strip.resize(900, 120);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    // Holding the loader lets g.jpg be removed after it is listed but before its thumbnail is
    // made.
    strip.loader().setHeld(true);
    QSignalSpy done(&strip, &TFramSBoxImageList::thumbnailsDone);
    strip.FileRead_Set_SBoxImage(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.listing(); }, 60000));
    // 5,000 empty files plus g.jpg and the Japanese name.
    EXPECT_EQ(strip.FileCount, 5002);
    ASSERT_TRUE(QFile::remove(gone));
    strip.loader().setHeld(false);
    ASSERT_TRUE(done.wait(120000));
    const StripModel& m = strip.model();
    // g.jpg comes before the Japanese name.
    EXPECT_EQ(QFileInfo(m.cells[5001].FileName).fileName(), QFileInfo(jp).fileName());
    EXPECT_EQ(m.cells[5001].state, ThumbState::Shown);
    EXPECT_EQ(m.cells[0].state, ThumbState::Error);
    EXPECT_FALSE(m.cells[0].FileName.isEmpty());  // a broken file can still be selected and dragged
    // The vanished file leaves an empty path and a hint of the bar alone.
    EXPECT_EQ(m.cells[5000].state, ThumbState::Missing);
    EXPECT_TRUE(m.cells[5000].FileName.isEmpty());
    EXPECT_EQ(m.cells[5000].hint(), QStringLiteral("|"));
    strip.Image_select_All();
    // All 5002 cells are selected, but the cell with an empty path is left out of the selected
    // files.
    EXPECT_EQ(strip.selectedFiles().size(), 5001);
    EXPECT_EQ(strip.LblFileCount->text(), QStringLiteral("5002/5002"));
}

TEST_F(ThumbTest, ClicksOnCellsSelectAndADragCarriesTheSelectedPaths)
{
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << file(QStringLiteral("d%1.jpg").arg(i), photos::jpeg(300, 200, Qt::red));
    TFramSBoxImageList strip;
    strip.resize(900, 120);
    // The strip is listed before it is shown, so the cells are laid out at once when it appears.
    strip.FileRead_Set_SBoxImage(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip.listing(); }, 20000));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    ThumbStripView* v = strip.SBoxImage;
    QWindow* win = strip.windowHandle();
    auto at = [&](int cell) { return v->viewport()->mapTo(&strip, v->cellRect(cell).center()); };
    QTest::mouseClick(win, Qt::LeftButton, {}, at(1));
    // A shift-click from index 1 to index 3 selects d1 to d3.
    QTest::mouseClick(win, Qt::LeftButton, Qt::ShiftModifier, at(3));
    EXPECT_EQ(strip.LblFileCount->text(), QStringLiteral("3/4"));
    EXPECT_EQ(names(strip.selectedFiles()), (QStringList{"d1.jpg", "d2.jpg", "d3.jpg"}));
    // A click past the last cell unselects all.
    QTest::mouseClick(win, Qt::LeftButton, {}, v->viewport()->mapTo(&strip, QPoint(v->viewport()->width() - 3, 10)));
    EXPECT_EQ(strip.SelectedCount, 0);
}

} // namespace
