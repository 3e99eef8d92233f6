/*
 * Tests the file-pick dialog TFrmFileGets2 and its helpers: the layout-document header check,
 * listing of a folder in each pick mode, the picking and saving rules, the folder tree's menu
 * (add, rename, delete), and the dialog's behaviour while a listing hangs. PickTest resets user
 * folders, installs the caption and message texts and makes a temporary root. open() stores the
 * folder as the remembered start folder, gives the tree that root as its only drive and waits for
 * the tree walk and the file listing. Seams replace the file, folder and thumbnail listers so a
 * gate can hold a job, and testenv::ui() records message boxes and supplies scripted answers.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/filegets2.h"
#include "browse/filelisting.h"
#include "browse/folderview.h"
#include "browse/layoutpreview.h"
#include "browse/thumbloader.h"
#include "common/globals.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "common/settings.h"
#include "photofiles.h"
#include "seams.h"
#include "platform/specialfolders.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// The settings key every Env read and write in these tests uses.
const QString kKey = QStringLiteral("Software\\Zunaki\\Velmora\\");

// The program's caption and message files as their working copies.
void installTexts()
{
    // Copies CH and ER from the resources folder, found relative to the fixtures folder, into the
    // data folder as .tmp working copies; an earlier copy is removed first because QFile::copy
    // does not overwrite an existing file.
    const QString src = QDir::cleanPath(QStringLiteral(VELMORA_FIXTURES_DIR) + QStringLiteral("/../../resources/texts")) + u'/';
    const QString data = SpecialFolders::withSlash(SpecialFolders::dataFolder());
    QDir().mkpath(data);
    for (const char* n : {"CH", "ER"}) {
        QFile::remove(data + QLatin1String(n) + QStringLiteral(".tmp"));
        ASSERT_TRUE(QFile::copy(src + QLatin1String(n) + QStringLiteral(".txt"), data + QLatin1String(n) + QStringLiteral(".tmp")));
    }
}

// Little-endian, low byte first: put16(b, 20, 256) stores 0x00 and then 0x01.
void put16(QByteArray& b, int at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, qint32 v)
{
    // Four bytes, low first, of the value's bit pattern, so a negative size is written as two's
    // complement, which the negative-size case needs.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

// A layout document's header, a printer block and a preview JPEG.
QByteArray layoutFile(const QByteArray& preview, int nameLen = 4, int sizeDelta = 0, const char* magic = "Kavidesk",
                      quint16 version = 350, qint16 kind = 1)
{
    // Header of 256 bytes: byte 0 is 8, the magic's length, then the 8 magic bytes; version at 16,
    // kind at 18, 256 and 16 at 20 and 22 (matching the header and the 16-byte block built here),
    // preview size at 24, paper-name length at 28 and the name from 29.
    QByteArray b(256, '\0');
    b[0] = 8;
    memcpy(b.data() + 1, magic, 8);
    put16(b, 16, version);
    put16(b, 18, quint16(kind));
    put16(b, 20, 256);
    put16(b, 22, 16);
    // sizeDelta makes the stored size disagree with the preview appended: +1 points one byte past
    // the end of the file.
    put32(b, 24, qint32(preview.size()) + sizeDelta);
    b[28] = char(nameLen);
    // At most 8 name bytes are copied; a larger nameLen claims more, which the cases below expect
    // to be accepted at 50 and refused at 51.
    memcpy(b.data() + 29, "A4 Paper", std::min(nameLen, 8));
    b += QByteArray(16, 'P');
    b += preview;
    return b;
}

TEST(LayoutPreview, TheHeaderIsCheckedAgainstTheFile)
{
    QTemporaryDir d;
    const QByteArray jpg = photos::jpeg(160, 120, Qt::blue);
    const struct {
        const char* name;
        QByteArray bytes;
        LayoutPreview::Result result;
    } cases[] = {
        {"good", layoutFile(jpg), LayoutPreview::Shown},
        {"no picture", layoutFile(QByteArray()), LayoutPreview::NoPicture},
        {"size past the end", layoutFile(jpg, 4, 1), LayoutPreview::Damaged},
        {"negative size", layoutFile(jpg, 4, -int(jpg.size()) - 5), LayoutPreview::Damaged},
        {"name of 51 characters", layoutFile(jpg, 51), LayoutPreview::Damaged},
        {"name of 50 characters", layoutFile(jpg, 50), LayoutPreview::Shown},
        {"other magic", layoutFile(jpg, 4, 0, "Kavidesc"), LayoutPreview::NotALayout},
        {"version 200", layoutFile(jpg, 4, 0, "Kavidesk", 200), LayoutPreview::NotALayout},
        {"kind 0", layoutFile(jpg, 4, 0, "Kavidesk", 350, 0), LayoutPreview::NotALayout},
        {"older text layout", QByteArray("[Tavrin]\r\nx=1\r\n"), LayoutPreview::NotALayout},
        {"short", QByteArray(40, 'x'), LayoutPreview::NotALayout},
    };
    // Each case is written under its own name and read back; only a Shown result has its JPEG and
    // paper name compared.
    for (const auto& c : cases) {
        const QString p = d.filePath(QLatin1String(c.name) + QStringLiteral(".cp2"));
        ASSERT_TRUE(photos::write(p, c.bytes));
        const LayoutPreview lp = readLayoutPreview(p);
        EXPECT_EQ(lp.result, c.result) << c.name;
        if (c.result == LayoutPreview::Shown) {
            EXPECT_EQ(lp.jpeg, jpg) << c.name;
            EXPECT_TRUE(lp.paperName.startsWith(QStringLiteral("A4 "))) << c.name;
        }
    }
    // A file that does not exist is Unreadable, unlike one that exists but is not a layout.
    EXPECT_EQ(readLayoutPreview(d.filePath(QStringLiteral("none.cp2"))).result, LayoutPreview::Unreadable);
}

class PickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        installTexts();
        // The imaging module is loaded only when the test environment asks for it and it is not
        // loaded yet.
        if (testenv::useImagingModule() && !ImageKitLoaded())
            LoadImageKitLibraries();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        // Clears the message boxes and answers left by an earlier test.
        testenv::ui().reset();
    }
    // Shows the dialog in a mode, opened at folder (before runs just before it is shown); by
    // default waits until the folder's files are listed.
    std::unique_ptr<TFrmFileGets2> open(int mode, const QString& folder,
                                        const std::function<void(TFrmFileGets2&)>& before = {}, bool waitListed = true)
    {
        // The folder is stored as the remembered image, layout and snapshot folder, so the dialog
        // opens there in every mode.
        WriteEnvImageReadPath(folder, kKey);
        WriteEnvLayoutDir(folder, kKey);
        WriteEnvSnapShotDir(folder, kKey);
        auto dlg = std::make_unique<TFrmFileGets2>();
        dlg->PickMode = mode;
        // The tree sees the temporary root as its one drive and no network shares, so walks are
        // quick and do not depend on the machine.
        dlg->FolderView_Frame1->drivePlaces = [this] { return QList<DrivePlace>{{root, QStringLiteral("Disk"), false}}; };
        dlg->FolderView_Frame1->shares = [] { return QList<NetworkShare>{}; };
        if (before)
            before(*dlg);
        // The spy exists before show(), so a walkDone emitted while showing is not missed.
        QSignalSpy walked(dlg->FolderView_Frame1->FolderView, &TFolderView::walkDone);
        dlg->show();
        EXPECT_TRUE(walked.wait(20000));
        // Tests whose folder never finishes listing pass waitListed false.
        if (waitListed) {
            EXPECT_TRUE(listed(*dlg));
        }
        return dlg;
    }
    // listing() turns false once the file listing has finished; 20 s is the limit.
    static bool listed(const TFrmFileGets2& d) { return QTest::qWaitFor([&] { return !d.listing(); }, 20000); }
    static QStringList entries(const TFrmFileGets2& d)
    {
        QStringList out;
        for (int i = 0; i < d.FileListView->count(); ++i)
            out << d.FileListView->item(i)->text();
        return out;
    }
    // Shows a folder as a click on its node does.
    void clickFolder(TFrmFileGets2& d, const QString& path)
    {
        QTreeWidgetItem* n = node(d, path);
        ASSERT_NE(n, nullptr) << path.toStdString();
        d.FolderView_Frame1->FolderView->setCurrentItem(n);
        // Setting the current item alone does not list; the click handler is called as a user's
        // click calls it.
        d.FolderView_Frame1FolderViewClick();
    }
    void mk(const QString& rel) { ASSERT_TRUE(QDir().mkpath(root + rel)); }
    // Breadth-first search for the node whose stored path equals path; folder paths end in a
    // slash, so callers include it.
    QTreeWidgetItem* node(TFrmFileGets2& d, const QString& path)
    {
        QList<QTreeWidgetItem*> todo;
        for (int i = 0; i < d.FolderView_Frame1->FolderView->topLevelItemCount(); ++i)
            todo << d.FolderView_Frame1->FolderView->topLevelItem(i);
        while (!todo.isEmpty()) {
            QTreeWidgetItem* n = todo.takeFirst();
            if (TFolderView::nodeData(n).Path == path)
                return n;
            for (int i = 0; i < n->childCount(); ++i)
                todo << n->child(i);
        }
        return nullptr;
    }
    // Right-clicks the node in the folder tree and clicks the action in the menu that opens.
    void chooseInMenu(TFrmFileGets2& d, QTreeWidgetItem* n, QAction* action)
    {
        TFolderView* tv = d.FolderView_Frame1->FolderView;
        ASSERT_NE(n, nullptr);
        const QString path = TFolderView::nodeData(n).Path;
        tv->scrollToItem(n);
        const QPoint at = tv->visualItemRect(n).center();
        // A right click at the node's centre, mapped into the dialog, opens the tree's popup menu.
        QTest::mouseClick(d.windowHandle(), Qt::RightButton, {}, tv->viewport()->mapTo(&d, at));
        QMenu* menu = d.FolderView_Frame1->PopMenu_Folda;
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 20000));
        // (the node may have been made afresh meanwhile by a listing of its parent)
        ASSERT_NE(tv->currentItem(), nullptr);
        ASSERT_EQ(TFolderView::nodeData(tv->currentItem()).Path, path);
        // A click at the action's centre inside the menu's window triggers it as a user would;
        // waiting until the menu hides lets the action run.
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(action).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 20000));
    }
    QTemporaryDir dir;
    QString root;
};

TEST_F(PickTest, FolderModeWritesThePhotoFolderAndRefusesTheRoot)
{
    mk(QStringLiteral("photos"));
    photos::write(root + QStringLiteral("photos/a.jpg"), photos::jpeg(640, 480, Qt::red));
    // Mode 4 picks a folder: OK stores the shown folder, with a trailing slash, as the remembered
    // image folder and gives PickResult 0.
    auto d = open(4, root + QStringLiteral("photos"));
    EXPECT_EQ(d->LblDirectory->text(), root + QStringLiteral("photos/"));
    EXPECT_EQ(d->FileListView->count(), 1);
    d->BitBtnOkClick();
    EXPECT_EQ(d->PickResult, 0);
    EXPECT_EQ(ReadEnvImageReadPath(kKey), root + QStringLiteral("photos/"));

    auto again = open(4, root + QStringLiteral("photos"));
    // With the label set to "/", OK refuses: PickResult 1, the label emptied and a confirmation
    // box.
    again->LblDirectory->setText(QStringLiteral("/"));
    again->BitBtnOkClick();
    EXPECT_EQ(again->PickResult, 1);
    EXPECT_TRUE(again->LblDirectory->text().isEmpty());
    ASSERT_FALSE(testenv::ui().boxes.isEmpty());
    EXPECT_EQ(testenv::ui().boxes.last().kind, MsgKind::Confirmation);
    EXPECT_FALSE(testenv::ui().boxes.last().text.isEmpty());
}

TEST_F(PickTest, PhotoModeTakesTheSelectedFilesInListOrderUpToTheMaximum)
{
    mk(QStringLiteral("p"));
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        photos::write(root + QStringLiteral("p/") + QLatin1String(n), photos::jpeg(64, 48, Qt::red));
    auto d = open(0, root + QStringLiteral("p"));
    ASSERT_EQ(d->FileListView->count(), 4);
    // The label shows the current picture's size as ( w * h).
    EXPECT_EQ(d->LblFileType->text(), QStringLiteral("( 64 * 48)"));
    EXPECT_TRUE(d->previewShown());
    d->FileListView->clearSelection();
    for (int i : {1, 2, 3})
        d->FileListView->item(i)->setSelected(true);
    // d (row 3) becomes current without touching the selection; after BBtnMoveUpClick the list
    // reads a, b, d, c, and rows 1 to 3 are selected again.
    d->FileListView->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    d->BBtnMoveUpClick();  // d moves above c
    for (int i : {1, 2, 3})
        d->FileListView->item(i)->setSelected(true);
    // Selected are b, d and c; with b removed and at most 2, OK takes d.jpg then c.jpg, in list
    // order.
    d->PickMaxCount = 2;
    QFile::remove(root + QStringLiteral("p/b.jpg"));  // vanished: the others are taken
    d->BitBtnOkClick();
    EXPECT_EQ(d->PickResult, 0);
    EXPECT_EQ(d->PickedFiles, (QStringList{root + QStringLiteral("p/d.jpg"), root + QStringLiteral("p/c.jpg")}));

    auto none = open(0, root + QStringLiteral("p"));
    none->FileListView->clearSelection();
    none->BitBtnOkClick();
    // With nothing selected OK gives PickResult 2.
    EXPECT_EQ(none->PickResult, 2);
}

TEST_F(PickTest, SavingModesGiveTheNameItsExtension)
{
    mk(QStringLiteral("s"));
    photos::write(root + QStringLiteral("s/plan.CP2"), "x");
    const struct {
        int mode;
        const char* typed;
        const char* name;
        QList<MsgResult> answers;
        int result;
    } cases[] = {
        {2, "plan2", "plan2.CP2", {}, 0},
        {2, "other.cp2", "other.cp2", {}, 0},
        {2, "plan", "plan.CP2", {MsgResult::Cancel}, 1},
        {5, "shot.png", "shot.JPG", {}, 0},
        {5, "shot", "shot.JPG", {}, 0},
        {2, "", "", {}, 1},
    };
    // Mode 2 saves layouts, mode 5 snapshots: plan2 gets .CP2, other.cp2 keeps its own case, an
    // existing name asks to overwrite and Cancel gives 1, mode 5 puts .JPG in place of .png or
    // adds it, and an empty name is refused.
    for (const auto& c : cases) {
        auto d = open(c.mode, root + QStringLiteral("s"));
        // Reset after open, so the answers and boxes belong to this OK click only.
        testenv::ui().reset();
        testenv::ui().answers = c.answers;
        d->EdtFileName->setText(QLatin1String(c.typed));
        d->BitBtnOkClick();
        EXPECT_EQ(d->EdtFileName->text(), QLatin1String(c.name)) << c.typed;
        EXPECT_EQ(d->PickResult, c.result) << c.typed;
    }
}

TEST_F(PickTest, FolderMenuAddsNumberedFoldersRenamesSafelyAndDeletesTheNodesOwnFolder)
{
    // Two folders of the new-folder name already exist, plain and (1), so the menu's Add makes
    // (2).
    mk(QStringLiteral("top/新しいフォルダー"));
    mk(QStringLiteral("top/新しいフォルダー(1)"));
    mk(QStringLiteral("top/keep"));
    mk(QStringLiteral("top/keep2/full"));
    auto d = open(4, root + QStringLiteral("top"));
    TFolderView* tv = d->FolderView_Frame1->FolderView;
    QTreeWidgetItem* top = node(*d, root + QStringLiteral("top/"));
    ASSERT_NE(top, nullptr);
    tv->setCurrentItem(top);
    d->PopMenu_AddClick();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("top/新しいフォルダー(2)")).isDir());
    EXPECT_EQ(tv->currentItem()->text(0), QStringLiteral("新しいフォルダー(2)"));

    // Renaming refuses names that leave the folder or are empty, and existing names.
    QTreeWidgetItem* keep = node(*d, root + QStringLiteral("top/keep/"));
    ASSERT_NE(keep, nullptr);
    // Empty, dot and double-dot names, a slash, a parent path and the existing keep2 must each
    // leave keep untouched with exactly one message.
    for (const char* bad : {"", ".", "..", "a/b", "../out", "keep2"}) {
        testenv::ui().reset();
        tv->setCurrentItem(keep);
        d->NameChangeClick();
        d->RenameFolderTo(QLatin1String(bad));
        EXPECT_TRUE(QFileInfo(root + QStringLiteral("top/keep")).isDir()) << bad;
        EXPECT_EQ(keep->text(0), QStringLiteral("keep")) << bad;
        EXPECT_EQ(testenv::ui().boxes.size(), 1) << bad;
    }
    // No folder appeared in root through ../out.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("out")));
    tv->setCurrentItem(keep);
    d->NameChangeClick();
    d->RenameFolderTo(QStringLiteral("kept"));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("top/kept")).isDir());
    // The node stays the same item and only its stored path changes to the new name.
    EXPECT_EQ(TFolderView::nodeData(keep).Path, root + QStringLiteral("top/kept/"));

    // Delete removes the node's own folder: an empty one; a full one stays with a message.
    QTreeWidgetItem* full = node(*d, root + QStringLiteral("top/keep2/"));
    ASSERT_NE(full, nullptr);
    testenv::ui().reset();
    tv->setCurrentItem(full);
    // keep2 holds a subfolder, so the delete is refused with one message and the folder stays.
    d->PopMenu_DeleteClick();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("top/keep2")).isDir());
    EXPECT_EQ(testenv::ui().boxes.size(), 1);
    // The node is looked up again after the rename; deleting the empty kept removes the folder and
    // its node and leaves keep2.
    keep = node(*d, root + QStringLiteral("top/kept/"));
    tv->setCurrentItem(keep);
    d->PopMenu_DeleteClick();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("top/kept")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("top/keep2")).isDir());
    EXPECT_EQ(node(*d, root + QStringLiteral("top/kept/")), nullptr);
}

TEST_F(PickTest, OpenModePreviewsTheLayoutsStoredPicture)
{
    mk(QStringLiteral("l"));
    photos::write(root + QStringLiteral("l/a.cp2"), layoutFile(photos::jpeg(160, 120, Qt::blue)));
    photos::write(root + QStringLiteral("l/b.cp2"), layoutFile(QByteArray()));
    // c.cp2 claims 100 bytes more than it holds, so like the empty b.cp2 it shows no preview.
    photos::write(root + QStringLiteral("l/c.cp2"), layoutFile(photos::jpeg(160, 120, Qt::blue), 4, 100));
    auto d = open(1, root + QStringLiteral("l"));
    // Preview must be checked for a click on a layout to load its picture.
    d->CBoxPreview->setChecked(true);
    const struct {
        int row;
        bool shown;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const auto& c : cases) {
        d->FileListView->setCurrentRow(c.row);
        d->FileListViewClick();
        EXPECT_EQ(d->previewShown(), c.shown) << c.row;
    }
    d->FileListView->setCurrentRow(0);
    d->FileListViewClick();
    // In open mode OK gives the current layout file in PickSelectedFile.
    d->BitBtnOkClick();
    EXPECT_EQ(d->PickResult, 0);
    EXPECT_EQ(d->PickSelectedFile, root + QStringLiteral("l/a.cp2"));
}

TEST_F(PickTest, EveryModeListsTheSameFilesInTheSameOrderAsTheFolderShowsThem)
{
    mk(QStringLiteral("t/dir.jpg"));
    // Besides pictures the folder holds a folder named dir.jpg, a png, CP2 and CP0 files, a hidden
    // .jpg and a .txt name; none of the latter may show as pictures.
    for (const char* n : {"b.jpg", "A.JPG", "a.jpg", "c.TIFF", "d.tif", "e.jpeg", "f.png", "g.CP2", "h.cp2", "i.CP0",
                          ".hidden.jpg", "j.jpg.txt"})
        photos::write(root + QStringLiteral("t/") + QLatin1String(n), photos::jpeg(32, 24, Qt::red));
    // Pictures are the JPEG and TIFF names, ordered without case (A.JPG before a.jpg); layouts are
    // the CP2 names in any case.
    const QStringList pictures{"A.JPG", "a.jpg", "b.jpg", "c.TIFF", "d.tif", "e.jpeg"};
    const QStringList layouts{"g.CP2", "h.cp2"};
    const struct {
        int mode;
        int batch;
        const char* initial;  // PickInitialFile's name in the folder
        const QStringList* names;
        int current;  // the chosen entry, -1 for none
        const char* shownName;
    } cases[] = {
        {0, 1000, "", &pictures, 0, "A.JPG"},
        {0, 2, "", &pictures, 0, "A.JPG"},
        {0, 2, "e.jpeg", &pictures, 5, "e.jpeg"},
        {1, 1000, "", &layouts, 0, "g.CP2"},
        {1, 1, "", &layouts, 0, "g.CP2"},
        {2, 1000, "", &layouts, -1, ""},
        {4, 1000, "", &pictures, 0, "A.JPG"},
        {4, 3, "", &pictures, 0, "A.JPG"},
        {5, 1000, "", &pictures, -1, ""},
        {6, 2, "", &pictures, 0, "A.JPG"},
    };
    // batch is the listing's batch size: batches of 1 to 3 must give the same list as one of 1000,
    // with filesListed emitted once at the full count; the saving modes 2 and 5 have no current
    // entry, and PickInitialFile makes its entry current (e.jpeg is row 5).
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.mode) + "/" + std::to_string(c.batch) + "/" + c.initial;
        QList<int> listedCounts;
        auto d = open(c.mode, root + QStringLiteral("t"), [&](TFrmFileGets2& dlg) {
            dlg.setListBatchSize(c.batch);
            if (*c.initial)
                dlg.PickInitialFile = root + QStringLiteral("t/") + QLatin1String(c.initial);
            // Mode 6 also opens at PickStartFolder.
            if (c.mode == 6)
                dlg.PickStartFolder = root + QStringLiteral("t");
            QObject::connect(&dlg, &TFrmFileGets2::filesListed, [&] { listedCounts << dlg.FileListView->count(); });
        });
        EXPECT_EQ(entries(*d), *c.names) << what;
        // The tree frame's PickFolderFiles holds the same names as the list.
        EXPECT_EQ(d->FolderView_Frame1->PickFolderFiles, *c.names) << what;
        EXPECT_EQ(listedCounts, QList<int>{int(c.names->size())}) << what;
        EXPECT_EQ(d->LblDirectory->text(), root + QStringLiteral("t/")) << what;
        EXPECT_EQ(d->FileListView->currentRow(), c.current) << what;
        QList<int> selected;
        for (int i = 0; i < d->FileListView->count(); ++i)
            if (d->FileListView->item(i)->isSelected())
                selected << i;
        EXPECT_EQ(selected, c.current < 0 ? QList<int>{} : QList<int>{c.current}) << what;
        EXPECT_EQ(d->LblFileName->text(), QLatin1String(c.shownName)) << what;
    }
}

TEST_F(PickTest, BatchesOfAFolderNoLongerShownAreDropped)
{
    mk(QStringLiteral("old"));
    mk(QStringLiteral("new"));
    photos::write(root + QStringLiteral("new/n.jpg"), photos::jpeg(32, 24, Qt::red));
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(photos::write(root + QStringLiteral("old/o%1.jpg").arg(i, 2, 10, QLatin1Char('0')), "x"));
    // Batches of 4 make the 30 files of old arrive in 8 posts, leaving room for a folder change
    // between them.
    auto d = open(0, root, [](TFrmFileGets2& dlg) { dlg.setListBatchSize(4); });
    QList<int> listedCounts;
    QObject::connect(d.get(), &TFrmFileGets2::filesListed, [&] { listedCounts << d->FileListView->count(); });
    clickFolder(*d, root + QStringLiteral("old/"));
    // Every batch of the old folder is posted but none taken in when the new one is chosen.
    ASSERT_TRUE(waitJobsDone());
    EXPECT_EQ(d->FileListView->count(), 0);
    clickFolder(*d, root + QStringLiteral("new/"));
    // listing() is true right after the click: the new folder's listing has begun.
    EXPECT_TRUE(d->listing());
    ASSERT_TRUE(listed(*d));
    // A short wait lets any late batch arrive, so a stray one would show in the checks below.
    QTest::qWait(20);
    EXPECT_EQ(entries(*d), QStringList{"n.jpg"});
    EXPECT_EQ(d->FolderView_Frame1->PickFolderFiles, QStringList{"n.jpg"});
    // filesListed fired once, for new only; the batches of old were not taken in.
    EXPECT_EQ(listedCounts, QList<int>{1});
    EXPECT_EQ(d->LblDirectory->text(), root + QStringLiteral("new/"));
    EXPECT_EQ(d->LblFileName->text(), QStringLiteral("n.jpg"));
    EXPECT_TRUE(d->previewShown());

    // The same folder chosen twice at once is listed once, not twice over.
    clickFolder(*d, root + QStringLiteral("old/"));
    clickFolder(*d, root + QStringLiteral("old/"));
    ASSERT_TRUE(listed(*d));
    // No detached job left running means nothing can add entries after the checks.
    ASSERT_TRUE(QTest::qWaitFor([] { return detachedJobsInFlight() == 0; }, 20000));
    QTest::qWait(20);
    EXPECT_EQ(d->FileListView->count(), 30);
    EXPECT_EQ(d->FileListView->item(29)->text(), QStringLiteral("o29.jpg"));
}

TEST_F(PickTest, AFolderThatNeverAnswersLeavesTheDialogResponsiveAndClosable)
{
    mk(QStringLiteral("dead"));
    mk(QStringLiteral("live"));
    photos::write(root + QStringLiteral("dead/x.jpg"), photos::jpeg(32, 24, Qt::red));
    for (const char* n : {"b.jpg", "a.jpg"})
        photos::write(root + QStringLiteral("live/") + QLatin1String(n), photos::jpeg(32, 24, Qt::red));
    const QString dead = root + QStringLiteral("dead/");
    auto gate = Gate::make();
    // Every folder but dead goes to the real lister; the dead one blocks at the gate until it
    // opens and then reports late.jpg.
    ScopedSeam<FileLister> seam(setFileLister, [gate, dead](const QString& folder, const std::atomic<bool>& cancel,
                                                            QStringList* paths) {
        if (folder != dead)
            return fileSystemFileLister()(folder, cancel, paths);
        gate->pass();  // a dead mount
        *paths << dead + QStringLiteral("late.jpg");
        return true;
    });
    // The dead folder never finishes, so open() must not wait for its files.
    auto d = open(0, root + QStringLiteral("dead"), {}, false);
    ASSERT_TRUE(gate->waitEntered());
    // The dialog goes on: events run, the list is empty while the folder is being listed.
    bool ticked = false;
    // A single-shot timer firing shows the event loop still runs while the lister blocks.
    QTimer::singleShot(10, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 5000));
    EXPECT_TRUE(d->listing());
    EXPECT_EQ(d->FileListView->count(), 0);
    EXPECT_EQ(d->LblDirectory->text(), dead);

    // Another folder chosen meanwhile is listed; back at the dead one the list waits again.
    clickFolder(*d, root + QStringLiteral("live/"));
    ASSERT_TRUE(listed(*d));
    EXPECT_EQ(entries(*d), (QStringList{"a.jpg", "b.jpg"}));
    clickFolder(*d, dead);
    // The second listing of dead has reached the gate as well.
    ASSERT_TRUE(gate->waitEntered(2));
    EXPECT_TRUE(d->listing());
    EXPECT_EQ(d->FileListView->count(), 0);

    // Cancel, clicked, closes the dialog at once; the dialog goes while both listings still hang.
    QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, d->PnlCancel->mapTo(d.get(), d->PnlCancel->rect().center()));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(d->PickResult, 1);
    // The dialog is destroyed while both listings still block; entered() still at 2 shows no third
    // one started, and opening the gate afterwards lets them end with no dialog left to receive
    // their files.
    d.reset();
    EXPECT_EQ(gate->entered(), 2);
    gate->open();
    EXPECT_TRUE(QTest::qWaitFor([] { return detachedJobsInFlight() == 0; }, 20000)) << detachedJobsInFlight();
    QTest::qWait(20);
}

// Run on its own by the test below: leaves a listing and a thumbnail stamp hanging for ever and
// lets the program end.
TEST_F(PickTest, HangingJobsChild)
{
    // Skipped unless the parent test sets VELMORA_HANGING_JOBS, as this test leaves jobs blocked
    // for good.
    if (qEnvironmentVariableIsEmpty("VELMORA_HANGING_JOBS"))
        GTEST_SKIP() << "run by PickTest.TheProgramEndsWhileJobsStillHang";
    mk(QStringLiteral("dead"));
    const QString dead = root + QStringLiteral("dead/");
    photos::write(dead + QStringLiteral("x.jpg"), photos::jpeg(32, 24, Qt::red));
    auto gate = Gate::make();  // never opened
    ScopedSeam<FileLister> lister(setFileLister, [gate, dead](const QString& folder, const std::atomic<bool>& cancel,
                                                              QStringList* paths) {
        if (folder == dead)
            gate->pass();
        return fileSystemFileLister()(folder, cancel, paths);
    });
    // Both seams wait at the one gate: the listing enters first, the thumbnail stamp second.
    ScopedSeam<ThumbStamper> stamper(setThumbStamper, [gate](const QString& path) {
        gate->pass();
        return fileSystemThumbStamper()(path);
    });
    auto d = open(0, dead, {}, false);
    ASSERT_TRUE(gate->waitEntered(1));
    auto loader = std::make_unique<ThumbLoader>();
    loader->start({dead + QStringLiteral("x.jpg")}, 98, 0, 0);
    ASSERT_TRUE(gate->waitEntered(2));
    // Cancel and both objects destroyed while the gate stays shut; the parent test checks that the
    // program still ends.
    d->BitBtnCancelClick();
    d.reset();
    loader.reset();
}

TEST_F(PickTest, TheProgramEndsWhileJobsStillHang)
{
    // Runs the child test as a separate program with the variable set and expects it to pass,
    // ending although its jobs hang.
    expectChildProgramPasses(QStringLiteral("PickTest.HangingJobsChild"), QStringLiteral("VELMORA_HANGING_JOBS"));
}

} // namespace

namespace {
// A start folder inside a hidden folder (one the tree does not list) is walked to and chosen, with
// its files shown; the hidden folder shows on the way to it.
TEST_F(PickTest, OpensAtAFolderInsideAHiddenFolder)
{
    mk(QStringLiteral(".hidden/photos"));
    mk(QStringLiteral("seen"));
    const QString folder = root + QStringLiteral(".hidden/photos/");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(folder + QStringLiteral("a.jpg"), "JPEG"));
    // Opened at the hidden folder's child: the tree must walk through .hidden and make photos
    // current.
    auto d = open(4, folder);
    QTreeWidgetItem* current = d->FolderView_Frame1->FolderView->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(TFolderView::nodeData(current).Path, folder);
    EXPECT_EQ(d->LblDirectory->text(), folder);
    EXPECT_EQ(entries(*d), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(PickTest, OpensAtARealFolderOfPhotos)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the corpus folder is not here";
    const QString folder = corpus + QStringLiteral("/images/golang-image/");
    WriteEnvImageReadPath(folder, kKey);
    TFrmFileGets2 d;
    d.PickMode = 4;
    // The spy exists before show() so walkDone is not missed.
    QSignalSpy walked(d.FolderView_Frame1->FolderView, &TFolderView::walkDone);
    d.show();
    ASSERT_TRUE(walked.wait(30000));
    // Opening the walked folders lists none of them again, so the chosen folder stays chosen.
    QTest::qWait(300);
    EXPECT_EQ(d.FolderView_Frame1->FolderView->scansInFlight(), 0);
    ASSERT_NE(d.FolderView_Frame1->FolderView->currentItem(), nullptr);
    EXPECT_EQ(TFolderView::nodeData(d.FolderView_Frame1->FolderView->currentItem()).Path, folder);
    EXPECT_EQ(d.LblDirectory->text(), folder);
    EXPECT_GT(d.FileListView->count(), 10);
}
} // namespace

namespace {

// Types text into the widget that has the keyboard focus in the dialog, a key event per character
// (characters outside Latin-1 come as the text of their key event, as an input method commits them).
void typeText(QWidget* dialog, const QString& text)
{
    for (const QChar ch : text) {
        // Each character goes to whichever widget has focus at that moment, falling back to the
        // dialog when none does.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
        // Key_unknown with the character as the event's text, so the widget inserts the text
        // itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

TEST_F(PickTest, RenamedFoldersStayInTheirParentFolderWhateverTheirNames)
{
    // Names with dots, spaces and non-Latin letters must stay inside top; taken.1 already exists,
    // so the last rename is refused.
    const struct {
        const char* from;
        QString to;
        bool refused;  // a folder of that name is there already
    } cases[] = {
        {"2023.05.14", QStringLiteral("2023-05-14 京都"), false},
        {"trip", QStringLiteral("v1.2 final"), false},
        {"旅行 春", QStringLiteral("旅行.2024"), false},
        {"a.b.c", QStringLiteral("x.y"), false},
        {"old", QStringLiteral("taken.1"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const QString top = root + QStringLiteral("top/");
        // Each case rebuilds top, so no folder or node of the previous case remains.
        QDir(top).removeRecursively();
        mk(QStringLiteral("top/") + QString::fromUtf8(c.from) + QStringLiteral("/inner"));
        mk(QStringLiteral("top/taken.1"));
        testenv::ui().reset();
        auto d = open(4, top);
        TFolderView* tv = d->FolderView_Frame1->FolderView;
        const QString oldPath = top + QString::fromUtf8(c.from) + u'/';
        // With no scans in flight, the node found now is not replaced by a later listing before
        // the menu opens.
        ASSERT_TRUE(QTest::qWaitFor([tv] { return tv->scansInFlight() == 0; }, 20000));
        QTreeWidgetItem* n = node(*d, oldPath);
        ASSERT_NE(n, nullptr);
        // Right-click on the folder, "名前の変更" in its menu, the new name, Enter.
        chooseInMenu(*d, n, d->FolderView_Frame1->NameChange);
        // An ASSERT inside chooseInMenu returns only from the helper; HasFatalFailure ends the
        // test as well.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->EdtFolderName->isVisible() && d->EdtFolderName->hasFocus(); }, 20000));
        EXPECT_EQ(d->EdtFolderName->text(), QString::fromUtf8(c.from));
        // The box opens with the old name selected, so the typed text replaces it.
        typeText(d.get(), c.to);  // replaces the selected old name
        EXPECT_EQ(d->EdtFolderName->text(), c.to);
        QTest::keyClick(d->windowHandle(), Qt::Key_Return);
        EXPECT_FALSE(d->EdtFolderName->isVisible());

        const QString newPath = top + c.to;
        // The tree may have listed the folder again meanwhile: its node is looked up afresh.
        n = node(*d, c.refused ? oldPath : top + c.to + u'/');
        ASSERT_NE(n, nullptr);
        if (c.refused) {
            EXPECT_TRUE(QFileInfo(oldPath + QStringLiteral("inner")).isDir());
            ASSERT_EQ(testenv::ui().boxes.size(), 1);
            // The refusal message is E202's text followed by the new path, without a trailing
            // slash.
            EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E202() + newPath);
            EXPECT_EQ(n->text(0), QString::fromUtf8(c.from));
            EXPECT_EQ(TFolderView::nodeData(n).Path, oldPath);
            continue;
        }
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(oldPath)) << "the old folder is still there";
        EXPECT_TRUE(QFileInfo(newPath + QStringLiteral("/inner")).isDir()) << "not renamed in place";
        // Nothing went up a level.
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("top")});
        EXPECT_EQ(n->text(0), c.to);
        EXPECT_EQ(TFolderView::nodeData(n).Path, newPath + u'/');
        EXPECT_EQ(d->LblDirectory->text(), newPath + u'/');
    }
}

// A folder made, renamed or removed through the tree's menu while the tree still lists its parent
// folder (opened just before) is shown as it now is, not as that listing read it.
TEST_F(PickTest, AFolderChangedWhileItsParentIsBeingListedShowsAsItNowIs)
{
    enum Change { Rename, Add, Remove };
    const struct {
        Change change;
        QStringList children;
        const char* chosen;  // the node chosen afterwards, below the test folder
    } cases[] = {
        {Rename, {"b", "c"}, "top/c/"},
        {Add, {"a", "b", "新しいフォルダー"}, "top/新しいフォルダー/"},
        {Remove, {"b"}, "top/"},
    };
    // Rename a to c, add a folder in top, or remove a; once the held listing is released top must
    // show b and c, then a, b and the new folder, then only b, with c, the new folder and top
    // current in turn.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.change));
        const QString top = root + QStringLiteral("top/");
        QDir(top).removeRecursively();
        mk(QStringLiteral("top/a"));
        mk(QStringLiteral("top/b/inner"));
        auto d = open(4, top);
        TFolderView* tv = d->FolderView_Frame1->FolderView;
        ASSERT_TRUE(QTest::qWaitFor([tv] { return tv->scansInFlight() == 0; }, 20000));
        // From now on each listing of the test folder stops, once read, until the gate opens.
        auto gate = Gate::make();
        ScopedSeam<FolderLister> lister(setFolderLister, [gate, top](const QString& folder, const std::atomic<bool>& cancel,
                                                                     QStringList* names) {
            const bool ok = fileSystemFolderLister()(folder, cancel, names);
            if (folder == top)  // the folder's own listing, not the look for its first child
                gate->pass();
            return ok;
        });
        QTreeWidgetItem* topNode = node(*d, top);
        ASSERT_NE(topNode, nullptr);
        ASSERT_EQ(tv->currentItem(), topNode);
        // top must be closed so that Key_Right opens it and starts a fresh listing.
        ASSERT_FALSE(topNode->isExpanded());
        QTest::keyClick(tv, Qt::Key_Right);  // opens the folder: it is listed again
        ASSERT_TRUE(gate->waitEntered(1));
        switch (c.change) {
        case Rename:
            chooseInMenu(*d, node(*d, top + QStringLiteral("a/")), d->FolderView_Frame1->NameChange);
            ASSERT_TRUE(QTest::qWaitFor([&] { return d->EdtFolderName->hasFocus(); }, 20000));
            typeText(d.get(), QStringLiteral("c"));
            QTest::keyClick(d->windowHandle(), Qt::Key_Return);
            break;
        case Add:
            chooseInMenu(*d, topNode, d->FolderView_Frame1->Add1);
            break;
        case Remove:
            chooseInMenu(*d, node(*d, top + QStringLiteral("a/")), d->FolderView_Frame1->Delete1);
            break;
        }
        if (HasFatalFailure())
            return;
        // No message: each change succeeded although its parent was being listed.
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        // Released now, the held listing must not bring back the children it read before the
        // change.
        gate->open();
        ASSERT_TRUE(QTest::qWaitFor([tv] { return tv->scansInFlight() == 0; }, 20000));
        topNode = node(*d, top);
        ASSERT_NE(topNode, nullptr);
        QStringList shown;
        for (int i = 0; i < topNode->childCount(); ++i) {
            shown << topNode->child(i)->text(0);
            // Each child's stored path must equal top, its shown name and a slash.
            EXPECT_EQ(TFolderView::nodeData(topNode->child(i)).Path, top + topNode->child(i)->text(0) + u'/');
        }
        EXPECT_EQ(shown, c.children);
        ASSERT_NE(tv->currentItem(), nullptr);
        EXPECT_EQ(TFolderView::nodeData(tv->currentItem()).Path, root + QString::fromUtf8(c.chosen));
        EXPECT_EQ(d->LblDirectory->text(), root + QString::fromUtf8(c.chosen));
    }
}

namespace {

// Renders an icon at 16 by 16 as ARGB32 so icons can be compared pixel by pixel.
QImage iconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

} // namespace

// The file list shows photos with a photo icon, never a folder's, and layout documents with a
// document icon, in every mode that lists them.
TEST_F(PickTest, EntriesShowTheIconOfWhatTheyAre)
{
    mk(QStringLiteral("mixed"));
    for (const char* n : {"a.jpg", "b.JPG", "c.tif"})
        photos::write(root + QStringLiteral("mixed/") + QLatin1String(n), photos::jpeg(32, 24, Qt::green));
    photos::write(root + QStringLiteral("mixed/plan.CP2"), "x");
    const struct {
        int mode;
        bool photosListed;
    } cases[] = {{0, true}, {4, true}, {5, true}, {1, false}, {2, false}};
    // Modes 0, 4 and 5 list the photos; modes 1 and 2 list only plan.CP2, which must show the
    // style's file icon.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto d = open(c.mode, root + QStringLiteral("mixed"));
        ASSERT_GT(d->FileListView->count(), 0);
        // The style's folder and file icons, rendered the same way, serve as references.
        const QImage folder = iconImage(d->style()->standardIcon(QStyle::SP_DirIcon));
        const QImage document = iconImage(d->style()->standardIcon(QStyle::SP_FileIcon));
        for (int i = 0; i < d->FileListView->count(); ++i) {
            const QListWidgetItem* it = d->FileListView->item(i);
            SCOPED_TRACE(it->text().toStdString());
            ASSERT_FALSE(it->icon().isNull());
            const QImage shown = iconImage(it->icon());
            EXPECT_NE(shown, folder);
            if (c.photosListed)
                EXPECT_NE(shown, document);
            else
                EXPECT_EQ(shown, document);
        }
    }
}

// A folder chosen with the keys in the tree shows its files as a click does: the arrows move to it,
// Enter chooses the node the pointer's menu was opened on (and does not close the dialog); after a
// folder is renamed the list shows the files of the renamed folder.
TEST_F(PickTest, FoldersChosenByKeysOrRenamedShowTheirFiles)
{
    const struct {
        const char* folder;
        QStringList files;
    } folders[] = {
        {"a", {QStringLiteral("a1.jpg"), QStringLiteral("a2.jpg")}},
        {"b", {QStringLiteral("b1.jpg")}},
        {"c", {QStringLiteral("c1.jpg"), QStringLiteral("c2.jpg"), QStringLiteral("c3.jpg")}},
    };
    for (const auto& f : folders) {
        mk(QStringLiteral("top/") + QLatin1String(f.folder));
        for (const QString& n : f.files)
            photos::write(root + QStringLiteral("top/") + QLatin1String(f.folder) + u'/' + n, photos::jpeg(32, 24, Qt::red));
    }
    auto d = open(4, root + QStringLiteral("top/a"));
    QWindow* win = d->windowHandle();
    TFolderView* tv = d->FolderView_Frame1->FolderView;
    ASSERT_TRUE(QTest::qWaitFor([tv] { return tv->scansInFlight() == 0; }, 20000));
    ASSERT_EQ(entries(*d), folders[0].files);
    // Waits until the label, the listing state and the entries all agree, since a key changes the
    // folder asynchronously.
    auto shows = [&](const char* folder, const QStringList& files) {
        const QString path = root + QStringLiteral("top/") + QLatin1String(folder) + u'/';
        return QTest::qWaitFor([&] { return d->LblDirectory->text() == path && !d->listing() && entries(*d) == files; }, 20000);
    };
    // The node is scrolled into view first, so its rect maps to a visible point in the dialog.
    auto nodeCentre = [&](const char* folder) {
        QTreeWidgetItem* n = node(*d, root + QStringLiteral("top/") + QLatin1String(folder) + u'/');
        EXPECT_NE(n, nullptr) << folder;
        tv->scrollToItem(n);
        return tv->viewport()->mapTo(d.get(), tv->visualItemRect(n).center());
    };

    // A click on the shown folder gives the tree the keys.
    QTest::mouseClick(win, Qt::LeftButton, {}, nodeCentre("a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tv->hasFocus(); }, 5000));
    QTest::keyClick(win, Qt::Key_Down);
    EXPECT_TRUE(shows("b", folders[1].files)) << entries(*d).join(u' ').toStdString();
    QTest::keyClick(win, Qt::Key_Down);
    EXPECT_TRUE(shows("c", folders[2].files)) << entries(*d).join(u' ').toStdString();
    QTest::keyClick(win, Qt::Key_Up);
    EXPECT_TRUE(shows("b", folders[1].files)) << entries(*d).join(u' ').toStdString();

    // The pointer's menu opened on "a" makes it the tree's node; Enter shows its files.
    QMenu* menu = d->FolderView_Frame1->PopMenu_Folda;
    QTest::mouseClick(win, Qt::RightButton, {}, nodeCentre("a"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 20000));
    // Escape closes the menu without an action and leaves a as the current node.
    QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 20000));
    ASSERT_EQ(TFolderView::nodeData(tv->currentItem()).Path, root + QStringLiteral("top/a/"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tv->hasFocus(); }, 5000));
    // Return shows a's files, but the dialog stays open and PickResult stays 1.
    QTest::keyClick(win, Qt::Key_Return);
    EXPECT_TRUE(shows("a", folders[0].files)) << entries(*d).join(u' ').toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->PickResult, 1);

    // Rename "c" (not the folder shown) with its menu: the list shows the renamed folder's files.
    QTest::mouseClick(win, Qt::RightButton, {}, nodeCentre("c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 20000));
    // Renaming c, which is not the shown folder, through its own menu.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(d->FolderView_Frame1->NameChange).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->EdtFolderName->isVisible() && d->EdtFolderName->hasFocus(); }, 20000));
    typeText(d.get(), QStringLiteral("c2"));
    QTest::keyClick(win, Qt::Key_Return);
    ASSERT_TRUE(QFileInfo(root + QStringLiteral("top/c2")).isDir());
    // The list follows the renamed folder and shows c2 with c's three files.
    EXPECT_TRUE(shows("c2", folders[2].files)) << d->LblDirectory->text().toStdString() << ": "
                                                << entries(*d).join(u' ').toStdString();
}
