/*
 * Tests the folder tree and the frame around it: TFolderView lists sub-folders on detached
 * background jobs and fills its nodes when the results come back, each node also getting its first
 * sub-folder. A FolderLister seam, put in for one test by ScopedLister, lets tests refuse folders,
 * add vanished names, give thousands of entries, or block at a gate. Helpers poll the view's scans
 * in flight while running events, since results reach the tree only through the GUI thread. Other
 * tests cover a program ending with a scan blocked, the frame's drives, network shares, walk to a
 * start folder and file filters, and the telling apart of network and pseudo file systems.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "browse/folderscan.h"
#include "browse/folderview.h"
#include "seams.h"
#include "testenv.h"

namespace {

// Puts a lister in for one test and the file system's back after it.
struct ScopedLister {
    explicit ScopedLister(FolderLister l) { setFolderLister(std::move(l)); }
    ~ScopedLister() { setFolderLister({}); }
};

// QTest::qWait runs events between checks, so finished scans are applied to the tree; false after
// the timeout.
bool waitIdle(TFolderView& v, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (v.scansInFlight() > 0 && t.elapsed() < ms)
        QTest::qWait(5);
    return v.scansInFlight() == 0;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(5);
    return done();
}

// The texts of a node's children in tree order.
QStringList childTexts(const QTreeWidgetItem* n)
{
    QStringList out;
    for (int i = 0; i < n->childCount(); ++i)
        out << n->child(i)->text(0);
    return out;
}

// The first child with that text, or nullptr.
QTreeWidgetItem* child(QTreeWidgetItem* n, const QString& text)
{
    for (int i = 0; i < n->childCount(); ++i)
        if (n->child(i)->text(0) == text)
            return n->child(i);
    return nullptr;
}

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Node paths end with a slash, so root does too.
        root = dir.path() + u'/';
    }
    void mk(const QString& rel) { ASSERT_TRUE(QDir().mkpath(root + rel)) << rel.toStdString(); }
    QTreeWidgetItem* drive(TFolderView& v) { return v.addNode(nullptr, QStringLiteral("F"), {1, root, 0}); }
    QTemporaryDir dir;
    QString root;
};

TEST_F(TreeTest, AScanListsSubFoldersByNameWithTheFirstSubFolderOfEach)
{
    // Created out of order; .hidden, lost+found and Boot are expected to be left out while
    // recovery stays.
    for (const char* f : {"b", "A/A2", "A/A1", ".hidden/x", "lost+found", "Boot", "recovery", "写真/春"})
        mk(QString::fromUtf8(f));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("pipe")).constData(), 0600), 0);
    // loop is a link back to the root, self links to itself and broken links nowhere; only loop is
    // expected as a folder.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("loop")));
    ASSERT_EQ(::symlink("self", QFile::encodeName(root + QStringLiteral("self")).constData()), 0);
    ASSERT_TRUE(QFile::link(root + QStringLiteral("nowhere"), root + QStringLiteral("broken")));
    TFolderView v;
    QTreeWidgetItem* f = drive(v);
    v.StartFolderThread(f);
    ASSERT_TRUE(waitIdle(v));
    // A comes before b, and the non-ASCII name last.
    EXPECT_EQ(childTexts(f), (QStringList{"A", "b", "loop", "recovery", QString::fromUtf8("写真")}));
    QTreeWidgetItem* a = child(f, QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    // Only the first sub-folder is read at first: A1, though A2 was made first.
    EXPECT_EQ(childTexts(a), QStringList{"A1"});
    EXPECT_EQ(TFolderView::nodeData(a).Path, root + QStringLiteral("A/"));
    EXPECT_EQ(TFolderView::nodeData(a).Level, 2);
    EXPECT_EQ(TFolderView::nodeData(a->child(0)).Level, 3);
    EXPECT_EQ(childTexts(child(f, QStringLiteral("b"))), QStringList{});
    // The link back to the folder shows one level of it and goes no deeper until expanded.
    EXPECT_EQ(childTexts(child(f, QStringLiteral("loop"))), QStringList{"A"});
    // The loop's own child A gets no children, so the link does not lead the scan round the folder
    // again.
    EXPECT_EQ(child(f, QStringLiteral("loop"))->child(0)->childCount(), 0);
    EXPECT_EQ(TFolderView::nodeData(child(f, QString::fromUtf8("写真"))->child(0)).Path, root + QString::fromUtf8("写真/春/"));

    // Expanding A lists it afresh; with the lock set nothing happens.
    v.ExpandLockFlg = true;
    a->setExpanded(true);
    EXPECT_EQ(v.scansInFlight(), 0);
    a->setExpanded(false);
    v.ExpandLockFlg = false;
    a->setExpanded(true);
    ASSERT_TRUE(waitIdle(v));
    EXPECT_EQ(childTexts(a), (QStringList{"A1", "A2"}));
    // Expanding the loop goes one level further each time, never further on its own.
    QTreeWidgetItem* loop = child(f, QStringLiteral("loop"));
    loop->setExpanded(true);
    ASSERT_TRUE(waitIdle(v));
    // The expanded loop now lists the root's five entries.
    EXPECT_EQ(childTexts(loop).size(), 5);
}

TEST_F(TreeTest, FoldersThatCannotBeReadOrVanishYieldNoChildren)
{
    mk(QStringLiteral("open/inner"));
    mk(QStringLiteral("shut/inner"));
    // Tests run as root, which reads any folder: the lister stands in for a folder without rights,
    // and names a folder that is gone by the time it is looked into.
    ScopedLister seam([fs = fileSystemFolderLister(), this](const QString& folder, const std::atomic<bool>& c, QStringList* n) {
        // Any folder at or under shut is refused, as a folder without read rights would be.
        if (folder.startsWith(root + QStringLiteral("shut")))
            return false;
        const bool ok = fs(folder, c, n);
        // The root's listing names a folder gone that does not exist.
        if (folder == root)
            n->append(QStringLiteral("gone"));
        return ok;
    });
    TFolderView v;
    QTreeWidgetItem* f = drive(v);
    v.StartFolderThread(f);
    ASSERT_TRUE(waitIdle(v));
    // Refused and vanished folders still show as nodes; only their children are missing.
    EXPECT_EQ(childTexts(f), (QStringList{"gone", "open", "shut"}));
    EXPECT_EQ(childTexts(child(f, QStringLiteral("open"))), QStringList{"inner"});
    EXPECT_EQ(child(f, QStringLiteral("shut"))->childCount(), 0);
    EXPECT_EQ(child(f, QStringLiteral("gone"))->childCount(), 0);
}

TEST_F(TreeTest, ALargeFolderArrivesInBatchesAndLateResultsOfDeletedNodesAreDropped)
{
    ScopedLister seam([](const QString& folder, const std::atomic<bool>&, QStringList* n) {
        // Every folder whose path lacks "/d" gets 3,000 names; the d folders themselves list
        // empty.
        if (!folder.contains(QStringLiteral("/d")))
            for (int i = 0; i < 3000; ++i)
                n->append(QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0')));
        return true;
    });
    TFolderView v;
    QTreeWidgetItem* f = drive(v);
    int batches = 0;
    QObject::connect(v.model(), &QAbstractItemModel::rowsInserted, [&](const QModelIndex& parent, int, int) {
        // Counts insertions whose parent is a top-level node, so only the drive's own rows count
        // as batches.
        if (!parent.parent().isValid())
            ++batches;
    });
    v.StartFolderThread(f);
    ASSERT_TRUE(waitIdle(v));
    EXPECT_EQ(f->childCount(), 3000);
    EXPECT_GT(batches, 1);
    // A node deleted while its folder is listed takes no results.
    QTreeWidgetItem* g = drive(v);
    v.StartFolderThread(g);
    // The node is deleted right after its scan starts, so the scan's results arrive for a node
    // that is gone.
    v.deleteNode(g);
    ASSERT_TRUE(waitIdle(v));
    EXPECT_EQ(v.topLevelItemCount(), 1);
}

// A listing that read a folder before one of its sub-folders was renamed starts again when told of
// the change, whether it lists that folder alone or walks through it; the tree shows the new name.
TEST_F(TreeTest, AListingThatReadAFolderBeforeItChangedStartsAgain)
{
    // Runs once by listing the photos folder directly, once by walking into it from the drive.
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "walk" : "listing");
        QDir(root + QStringLiteral("photos")).removeRecursively();
        mk(QStringLiteral("photos/a"));
        mk(QStringLiteral("photos/b"));
        const QString photos = root + QStringLiteral("photos/");
        auto gate = Gate::make();
        // Armed only once setup is done, so earlier reads of photos pass.
        auto armed = std::make_shared<std::atomic<bool>>(false);
        ScopedLister seam([fs = fileSystemFolderLister(), gate, armed, photos](const QString& folder, const std::atomic<bool>& c,
                                                                                 QStringList* n) {
            const bool ok = fs(folder, c, n);
            if (*armed && folder == photos)  // the folder's own listing, not the look for its first child
                gate->pass();  // read, not yet told
            return ok;
        });
        TFolderView v;
        QSignalSpy walked(&v, &TFolderView::walkDone);
        QTreeWidgetItem* f = drive(v);
        if (walk) {
            *armed = true;
            v.walkTo(f, {QStringLiteral("photos")});
        } else {
            v.StartFolderThread(f);
            ASSERT_TRUE(waitIdle(v));
            *armed = true;
            v.StartFolderThread(child(f, QStringLiteral("photos")));
        }
        ASSERT_TRUE(gate->waitEntered(1));
        ASSERT_TRUE(waitFor([&] { return child(f, QStringLiteral("photos")) != nullptr; }, 20000));
        // The rename happens after the listing read the folder and before the view is told, so the
        // held result is stale.
        ASSERT_TRUE(QDir().rename(photos + QStringLiteral("a"), photos + QStringLiteral("c")));
        // Told of the change while the listing is held; opening the gate lets the stale result
        // arrive, and the tree must end with the new name.
        v.relistAfterChange(child(f, QStringLiteral("photos")));
        gate->open();
        ASSERT_TRUE(waitIdle(v));
        QTreeWidgetItem* p = child(f, QStringLiteral("photos"));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(childTexts(p), (QStringList{"b", "c"}));
        if (walk) {
            EXPECT_EQ(walked.size(), 1);
            EXPECT_EQ(v.currentItem(), p);
        }
    }
}

TEST_F(TreeTest, AListerThatNeverReturnsLeavesTheWindowResponsive)
{
    // Counts how many listings stand blocked, which the seams Gate does not give here.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        int entered = 0;
    };
    auto gate = std::make_shared<Gate>();
    {
        // Every listing, for the frame and the view, blocks until the gate opens.
        ScopedLister seam([gate](const QString&, const std::atomic<bool>&, QStringList*) {
            std::unique_lock lk(gate->m);
            ++gate->entered;
            gate->cv.wait(lk, [&] { return gate->open; });
            return true;
        });
        auto v = std::make_unique<TFolderView>();
        TFolderView_Frame frame;
        frame.drivePlaces = [this] { return QList<DrivePlace>{{root, QStringLiteral("F"), false}}; };
        frame.shares = [] { return QList<NetworkShare>{}; };
        frame.StartFolder = root + QStringLiteral("x/y/");
        QElapsedTimer t;
        t.start();
        // The start folder x/y/ does not exist; neither this nor the start of the view's scan may
        // wait for a listing.
        frame.FolderTreeInit();
        v->StartFolderThread(v->addNode(nullptr, QStringLiteral("F"), {1, root, 0}));
        EXPECT_LT(t.elapsed(), 2000);
        bool ticked = false;
        QTimer::singleShot(10, [&] { ticked = true; });
        EXPECT_TRUE(waitFor([&] { return ticked; }, 5000));
        // Two or more blocked listings show that both the frame's and the view's scans reached the
        // lister.
        EXPECT_TRUE(waitFor([&] { std::lock_guard g(gate->m); return gate->entered >= 2; }, 5000)) << gate->entered << " in flight " << detachedJobsInFlight();
        // The tree goes while its scans are still held.
        v.reset();
    }
    {
        std::lock_guard g(gate->m);
        // Opened only after the frame and the view are gone, so the blocked jobs finish with
        // nowhere to deliver.
        gate->open = true;
    }
    gate->cv.notify_all();
    EXPECT_TRUE(waitFor([] { return detachedJobsInFlight() == 0; }, 10000)) << detachedJobsInFlight();
}

// Run by the test below in a process of its own: a scan blocks for ever and the program ends.
TEST(FolderTreeChild, EndsWhileAScanIsBlocked)
{
    // Runs only in the child process started by the test below.
    if (qEnvironmentVariableIsEmpty("VM_TREE_BLOCK_CHILD"))
        GTEST_SKIP() << "run by FolderTree.TheProgramEndsWhileAScanIsBlocked";
    // The mutex stays locked, so the lister's lock on its job thread waits for ever; shared_ptr
    // keeps it alive for that thread.
    auto never = std::make_shared<std::mutex>();
    never->lock();
    setFolderLister([never](const QString&, const std::atomic<bool>&, QStringList*) {
        never->lock();  // waits for ever
        return true;
    });
    auto* v = new TFolderView;
    v->StartFolderThread(v->addNode(nullptr, QStringLiteral("F"), {1, QStringLiteral("/"), 0}));
    // Exactly one job, the blocked scan, is in flight before the view is deleted.
    ASSERT_TRUE(waitFor([] { return detachedJobsInFlight() == 1; }, 5000));
    delete v;
}

TEST(FolderTree, TheProgramEndsWhileAScanIsBlocked)
{
    // The child must end normally with its one test passed, showing the program exits while the
    // scan is still blocked.
    expectChildProgramPasses(QStringLiteral("FolderTreeChild.*"), QStringLiteral("VM_TREE_BLOCK_CHILD"));
}

TEST_F(TreeTest, TheFrameShowsDrivesAndSharesAndWalksToTheStartFolder)
{
    mk(QStringLiteral("photos/2020/summer"));
    mk(QStringLiteral("photos/2021"));
    mk(QStringLiteral("other/x"));
    TFolderView_Frame frame;
    // The drive places keep the given order, Other before Disk.
    frame.drivePlaces = [this] {
        return QList<DrivePlace>{{root + QStringLiteral("other/"), QStringLiteral("Other"), false},
                                 {root, QStringLiteral("Disk"), true}};
    };
    // Shares are grouped by server, nas before srv, keeping each server's shares in the given
    // order.
    frame.shares = [this] {
        return QList<NetworkShare>{{QStringLiteral("nas"), QStringLiteral("pics"), root + QStringLiteral("photos/")},
                                   {QStringLiteral("nas"), QStringLiteral("docs"), root + QStringLiteral("other/")},
                                   {QStringLiteral("srv"), QStringLiteral("x"), root}};
    };
    // The start folder has no trailing slash, yet the walk ends on the node whose path has one.
    frame.StartFolder = root + QStringLiteral("photos/2020");
    QSignalSpy walked(frame.FolderView, &TFolderView::walkDone);
    frame.FolderTreeInit();
    ASSERT_TRUE(walked.wait(20000));
    QTreeWidgetItem* sel = frame.FolderView->currentItem();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(TFolderView::nodeData(sel).Path, root + QStringLiteral("photos/2020/"));
    EXPECT_EQ(TFolderView::nodeData(sel).Level, 3);
    EXPECT_TRUE(sel->parent()->isExpanded());
    ASSERT_TRUE(waitIdle(*frame.FolderView));
    QTreeWidgetItem* computer = frame.FolderView->topLevelItem(0);
    QTreeWidgetItem* network = frame.FolderView->topLevelItem(1);
    // Drive nodes keep the order of drivePlaces, not name order.
    EXPECT_EQ(childTexts(computer), (QStringList{"Other", "Disk"}));
    EXPECT_EQ(childTexts(computer->child(0)), QStringList{"x"});
    EXPECT_EQ(childTexts(network), (QStringList{"nas", "srv"}));
    EXPECT_EQ(childTexts(network->child(0)), (QStringList{"pics", "docs"}));
    EXPECT_EQ(childTexts(network->child(0)->child(0)), (QStringList{"2020", "2021"}));
    EXPECT_EQ(TFolderView::nodeData(network->child(0)->child(0)).Kind, 1);

    // The file list of the selected folder, by filter.
    for (const char* n : {"b.JPG", "a.jpeg", "c.tif", "d.TIFF", "plan.cp2", "PLAN2.CP2", "old.cp0", "e.png"})
        QFile(root + QStringLiteral("photos/2020/") + QLatin1String(n)).open(QIODevice::WriteOnly);
    const struct {
        int filter;
        QStringList files;
    } cases[] = {
        {0, {"a.jpeg", "b.JPG", "c.tif", "d.TIFF"}},
        {1, {"plan.cp2", "PLAN2.CP2"}},
        {2, {"old.cp0"}},
    };
    for (const auto& c : cases) {
        frame.FileFilter = c.filter;
        frame.FillFileList();
        EXPECT_EQ(frame.PickFolderFiles, c.files) << c.filter;
        EXPECT_EQ(frame.FileListFolder, root + QStringLiteral("photos/2020/"));
    }
    // The computer node is no folder, so the file list and its folder are cleared.
    frame.FolderView->setCurrentItem(computer);
    frame.FillFileList();
    EXPECT_TRUE(frame.FileListFolder.isEmpty());
    EXPECT_TRUE(frame.PickFolderFiles.isEmpty());
}

TEST(FolderPlaces, NetworkDevicesAndPseudoFileSystemsAreToldApart)
{
    const struct {
        const char* device;
        bool ok;
        const char* server;
        const char* share;
    } devices[] = {
        {"//nas/photos", true, "nas", "photos"},
        {"//nas", true, "nas", ""},
        {"srv:/export/pics", true, "srv", "/export/pics"},
        {"me@host:/home/me", true, "host", "/home/me"},
        {"/dev/sda1", false, "", ""},
    };
    for (const auto& d : devices) {
        QString server, share;
        EXPECT_EQ(splitNetworkDevice(QLatin1String(d.device), &server, &share), d.ok) << d.device;
        if (d.ok) {
            EXPECT_EQ(server, QLatin1String(d.server)) << d.device;
            EXPECT_EQ(share, QLatin1String(d.share)) << d.device;
        }
    }
    const struct {
        const char* type;
        const char* mount;
        bool pseudo;
        bool network;
    } fs[] = {
        {"ext4", "/", false, false},      {"overlay", "/", false, false},   {"proc", "/proc", true, false},
        {"tmpfs", "/run", true, false},   {"ext4", "/boot/efi", true, false}, {"vfat", "/media/me/CARD", false, false},
        {"vfat", "/run/media/me/CARD", false, false}, {"cifs", "/mnt/nas", false, true},
        {"fuse.sshfs", "/home/me/remote", false, true}, {"nfs4", "/srv/nfs", false, true},
    };
    for (const auto& f : fs) {
        EXPECT_EQ(isPseudoFileSystem(QLatin1String(f.type), QLatin1String(f.mount)), f.pseudo) << f.type << " " << f.mount;
        EXPECT_EQ(isNetworkFileSystem(QLatin1String(f.type)), f.network) << f.type;
    }
    // The places of this machine: home first; never a pseudo file system.
    const QList<DrivePlace> places = localDrivePlaces();
    ASSERT_FALSE(places.isEmpty());
    EXPECT_EQ(places.first().path, QDir::homePath() + u'/');
    for (const DrivePlace& p : places)
        EXPECT_FALSE(p.path.startsWith(QLatin1String("/proc"))) << p.path.toStdString();
}

} // namespace

namespace {
TEST(FolderTreeOfThisMachine, WalksDownToARealFolder)
{
    const QString corpus = testenv::corpusDir();
    // Skipped where the test environment names no corpus folder.
    if (corpus.isEmpty())
        GTEST_SKIP() << "the corpus folder is not here";
    TFolderView_Frame frame;
    frame.StartFolder = corpus + QStringLiteral("/images/");
    QSignalSpy walked(frame.FolderView, &TFolderView::walkDone);
    frame.FolderTreeInit();
    // A real file system can be slow, so the walk gets 30 seconds.
    ASSERT_TRUE(walked.wait(30000));
    ASSERT_NE(frame.FolderView->currentItem(), nullptr);
    EXPECT_EQ(TFolderView::nodeData(frame.FolderView->currentItem()).Path, corpus + QStringLiteral("/images/"));
}
} // namespace
