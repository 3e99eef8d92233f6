/*
 * Tests how a folder's listing reaches the strip: listers are put in through the FileLister seam
 * so a listing can hang like a dead mount, arrive in small batches, or give 100,000 entries. The
 * window must stay responsive while a listing hangs, drop batches of a folder that is no longer
 * shown, and number its cells in order. Listing runs on detached background jobs that post batches
 * to the GUI thread, so helpers either run events (waitListed) or wait without running them
 * (waitJobsDone) to control when batches are taken in.
 */
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>

#include "browse/folderscan.h"
#include "browse/sboximagelist.h"
#include "browse/filelisting.h"
#include "photofiles.h"
#include "seams.h"
#include "testenv.h"

namespace {

// QTest::qWaitFor runs events while it waits, so posted batches are taken in.
bool waitListed(const TFramSBoxImageList& s, int ms = 60000)
{
    return QTest::qWaitFor([&] { return !s.listing(); }, ms);
}

QStringList cellNames(const TFramSBoxImageList& s)
{
    QStringList out;
    for (const StripCell& c : s.model().cells)
        out << QFileInfo(c.FileName).fileName();
    return out;
}

void touch(const QString& path) { ASSERT_TRUE(photos::write(path, "x")) << path.toStdString(); }

TEST(StripListing, AFolderThatNeverAnswersLeavesTheStripEmptyAndTheWindowResponsive)
{
    QTemporaryDir d;
    for (const char* n : {"b.jpg", "a.JPG", "c.png"})
        touch(d.filePath(QLatin1String(n)));
    const QString dead = QStringLiteral("/net/dead/photos");
    auto gate = Gate::make();
    // Every folder but the dead one goes to the file system; the dead one stops at the gate and
    // then returns a file that must never show.
    ScopedSeam<FileLister> seam(setFileLister, [gate, dead](const QString& folder, const std::atomic<bool>& cancel, QStringList* paths) {
        if (folder != dead)
            return fileSystemFileLister()(folder, cancel, paths);
        gate->pass();  // a dead mount
        *paths << dead + QStringLiteral("/late.jpg");
        return true;
    });
    auto strip = std::make_unique<TFramSBoxImageList>();
    strip->resize(700, 120);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
    strip->FileRead_Set_SBoxImage(dead);
    ASSERT_TRUE(gate->waitEntered());
    // The window goes on: events run, the strip shows an empty listing.
    bool ticked = false;
    QTimer::singleShot(10, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5000));
    // The dead listing has not ended, so the strip still counts as listing.
    EXPECT_TRUE(strip->listing());
    EXPECT_EQ(strip->FileCount, 0);
    EXPECT_TRUE(strip->model().cells.isEmpty());
    EXPECT_EQ(strip->LblFileCount->text(), QStringLiteral("0/0"));
    // A click on an empty strip must leave the selection count at 0.
    strip->PnlImageListClick();  // clicks on the empty strip do nothing harmful
    EXPECT_EQ(strip->SelectedCount, 0);

    // Another folder chosen meanwhile is listed.
    strip->FileRead_Set_SBoxImage(d.path());
    ASSERT_TRUE(waitListed(*strip));
    // c.png is not a picture the strip takes, and a.JPG sorts before b.jpg.
    EXPECT_EQ(cellNames(*strip), (QStringList{"a.JPG", "b.jpg"}));
    EXPECT_EQ(strip->LblFileCount->text(), QStringLiteral("0/2"));

    // The strip goes while the dead listing still hangs: nothing waits for it.
    strip.reset();
    // Opening the gate after the strip is gone lets the dead listing finish with nowhere to
    // deliver; the test then waits for its job to end.
    gate->open();
    EXPECT_TRUE(QTest::qWaitFor([] { return detachedJobsInFlight() == 0; }, 20000)) << detachedJobsInFlight();
    QTest::qWait(20);
}

TEST(StripListing, BatchesOfAFolderNoLongerShownAreDropped)
{
    QTemporaryDir first, second;
    for (int i = 0; i < 30; ++i)
        touch(first.filePath(QStringLiteral("old%1.jpg").arg(i)));
    touch(second.filePath(QStringLiteral("new.jpg")));
    TFramSBoxImageList strip;
    // With batches of 4, the first folder's 30 files come in eight batches.
    strip.setListBatchSize(4);
    strip.FileRead_Set_SBoxImage(first.path());
    // The first folder's batches are all posted but not yet taken in when the second is chosen.
    ASSERT_TRUE(waitJobsDone());
    strip.FileRead_Set_SBoxImage(second.path());
    // Choosing a folder restarts the listing at once, whatever the first folder's posted batches
    // are.
    EXPECT_TRUE(strip.listing());
    ASSERT_TRUE(waitListed(strip));
    // Runs events so the first folder's posted batches are taken in now; they must be dropped.
    QTest::qWait(20);
    EXPECT_EQ(cellNames(strip), QStringList{"new.jpg"});
    EXPECT_EQ(strip.FileCount, 1);
    // Tag 1 shows the numbering started again with the new folder.
    EXPECT_EQ(strip.model().cells[0].Tag, 1);

    // Choosing the same folder again lists it anew rather than adding to it.
    strip.FileRead_Set_SBoxImage(second.path());
    strip.FileRead_Set_SBoxImage(second.path());
    ASSERT_TRUE(waitListed(strip));
    ASSERT_TRUE(QTest::qWaitFor([] { return detachedJobsInFlight() == 0; }, 20000));
    QTest::qWait(20);
    EXPECT_EQ(cellNames(strip), QStringList{"new.jpg"});
}

// Large folders, one row each: a real folder of 5,000 photos, and a folder of 100,000 entries from a
// lister, in the reverse of the strip's order.
struct LargeFolderRow {
    const char* name;
    bool listed;  // the entries come from a lister, not the file system
    // How many entries the strip takes in per batch.
    int batch;
};

class LargeFolderListing : public ::testing::TestWithParam<LargeFolderRow> {};

TEST_P(LargeFolderListing, ArrivesInBatchesInTheStripsOrder)
{
    const LargeFolderRow& row = GetParam();
    QTemporaryDir d;
    QString folder;
    QStringList names;
    // Set only for the lister row, and kept until the test ends so the listing stays served by it.
    std::unique_ptr<ScopedSeam<FileLister>> seam;
    if (!row.listed) {
        folder = d.path();
        // Files are created from F4999 down, so the folder's own order cannot pass for the
        // strip's.
        for (int i = 4999; i >= 0; --i)
            touch(d.filePath(QStringLiteral("F%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        for (int i = 0; i < 5000; ++i)
            names << QStringLiteral("F%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        touch(d.filePath(QStringLiteral("e.jpg")));
        touch(d.filePath(QStringLiteral("notes.txt")));
        // e.jpg is expected before F0000 although 'F' precedes 'e' in character codes, so the
        // strip's order ignores case; notes.txt is not a picture and is left out.
        names.prepend(QStringLiteral("e.jpg"));
    } else {
        folder = QStringLiteral("/big/folder");
        for (int i = 0; i < 100000; ++i)
            names << QStringLiteral("p%1.JPG").arg(i, 6, 10, QLatin1Char('0'));
        seam = std::make_unique<ScopedSeam<FileLister>>(
            setFileLister, [&](const QString& f, const std::atomic<bool>& cancel, QStringList* paths) {
                if (f != folder)
                    return fileSystemFileLister()(f, cancel, paths);
                // Entries are handed over from the last to the first, so the strip must sort
                // 100,000 names itself.
                for (qsizetype i = names.size() - 1; i >= 0; --i)
                    *paths << folder + u'/' + names[i];
                return true;
            });
    }

    TFramSBoxImageList strip;
    strip.setListBatchSize(row.batch);
    QList<int> counts;  // FileCount each time a listing ends
    // filesListed must come once for the whole listing, not once per batch, with the full count.
    QObject::connect(&strip, &TFramSBoxImageList::filesListed, [&] { counts << strip.FileCount; });
    strip.FileRead_Set_SBoxImage(folder);
    ASSERT_TRUE(waitListed(strip, 120000));
    EXPECT_EQ(counts, QList<int>{int(names.size())});
    EXPECT_EQ(cellNames(strip), names);
    const auto& cells = strip.model().cells;
    bool tagsInOrder = true;
    for (qsizetype i = 0; i < cells.size(); ++i)
        tagsInOrder = tagsInOrder && cells[i].Tag == int(i) + 1;
    EXPECT_TRUE(tagsInOrder);
    // Nothing is selected after a listing, so the label shows 0 before the count.
    EXPECT_EQ(strip.LblFileCount->text(), QStringLiteral("0/") + QString::number(names.size()));
}

INSTANTIATE_TEST_SUITE_P(StripListing, LargeFolderListing,
                         ::testing::Values(LargeFolderRow{"FolderOf5000Photos", false, 700},
                                           LargeFolderRow{"ListerOf100000Entries", true, 1000}),
                         [](const ::testing::TestParamInfo<LargeFolderRow>& info) { return std::string(info.param.name); });

} // namespace
