// The File menu of the real window, chosen with the mouse: Save as and Open through the program's own
// picker, the question before a file is replaced, values typed into the Exif panel in every file that
// a save path writes, and pages that were only looked at (a photo shown, the preview opened) asking
// nothing when the window closes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <deque>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/filegets2.h"
#include "browse/folderview.h"
#include "common/files.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "common/settings.h"
#include "design/containers.h"
#include "design/elementdepth.h"
#include "fakeprinterbackend.h"
#include "hostiledocs.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/window/mwsettings.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every value of key in the layout document's text.
QStringList valuesIn(const QString& path, const QString& key)
{
    LoadedLayout doc;
    QString detail;
    QStringList out;
    if (LoadLayoutFile(path, &doc, &detail) != LoadError::None)
        return out;
    for (const auto& s : doc.ini.sections)
        for (const auto& kv : s.values)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                out << kv.second;
    return out;
}

int elementCount(QWidget* base)
{
    int n = 0;
    for (QObject* c : designChildren(base))
        n += designProps(c) ? 1 : 0;
    return n;
}

void clickAt(QWidget* w, QPoint local, Qt::MouseButton b = Qt::LeftButton)
{
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), b, {}, w->mapTo(top, local));
}
void clickOn(QWidget* w) { clickAt(w, w->rect().center()); }

// Types ASCII text where the keyboard focus of the widget's window is.
void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(w->window()->windowHandle(), c.toLatin1());
}

// Runs the scripted steps on the modal dialogs as they open, one step per dialog, in order; each
// step closes its dialog.
class DialogScript : public QObject {
public:
    using Step = std::function<void(QDialog&)>;
    DialogScript() { qApp->installEventFilter(this); }
    ~DialogScript() override { qApp->removeEventFilter(this); }
    void add(Step s) { m_steps.push_back(std::move(s)); }
    int ran = 0;
    bool done() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || m_steps.empty())
            return false;
        auto* d = qobject_cast<QDialog*>(o);
        if (!d || !d->isModal() || m_seen.contains(d))
            return false;
        m_seen << d;
        Step s = std::move(m_steps.front());
        m_steps.pop_front();
        QPointer<QDialog> dp(d);
        QMetaObject::invokeMethod(
            this,
            [this, dp, s] {
                ++ran;
                if (dp)
                    s(*dp);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::deque<Step> m_steps;
    QList<QPointer<QDialog>> m_seen;
};

// The picker once its start folder is reached in the tree and listed.
TFrmFileGets2* readyPicker(QDialog& d)
{
    auto* p = qobject_cast<TFrmFileGets2*>(&d);
    if (!p)
        return nullptr;
    const bool ready = QTest::qWaitForWindowExposed(p) && QTest::qWaitFor([p] {
        QTreeWidgetItem* n = p->FolderView_Frame1->FolderView->currentItem();
        return n && !p->listing() && AddTrailingBackslash(TFolderView::nodeData(n).Path) == p->PickStartFolder;
    }, 30000);
    return ready ? p : nullptr;
}

class FileWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        ASSERT_TRUE(dir.isValid());
        openWindow();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
    }

    // Chooses an entry of the File menu with the mouse.
    void chooseFile(const char* action)
    {
        auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(menu && a) << action;
        QMenuBar* bar = w->menuBar();
        clickAt(bar, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000)) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    // Picker steps: a name typed into the name edit and OK; an entry of the list clicked and OK; Cancel.
    static DialogScript::Step saveAs(const QString& name, std::function<void(TFrmFileGets2&)> check = {})
    {
        return [name, check](QDialog& d) {
            TFrmFileGets2* p = readyPicker(d);
            if (!p) {
                d.reject();
                return;
            }
            if (check)
                check(*p);
            clickOn(p->EdtFileName);
            QTest::keyClick(p->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            typeKeys(p, name);
            clickOn(p->PnlBtnOk);
        };
    }
    static DialogScript::Step openEntry(const QString& name, std::function<void(TFrmFileGets2&)> check = {})
    {
        return [name, check](QDialog& d) {
            TFrmFileGets2* p = readyPicker(d);
            const auto items = p ? p->FileListView->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem*>{};
            if (items.isEmpty()) {
                d.reject();
                return;
            }
            QListWidget* list = p->FileListView;
            clickAt(list->viewport(), list->visualItemRect(items[0]).center());
            if (check)
                check(*p);
            clickOn(p->PnlBtnOk);
        };
    }
    static DialogScript::Step cancel()
    {
        return [](QDialog& d) {
            if (TFrmFileGets2* p = readyPicker(d))
                clickOn(p->PnlCancel);
            else
                d.reject();
        };
    }

    // A photo frame holding a camera photo, at (x, y) of the paper.
    TPhoto* placePhoto(int x, int y)
    {
        const QString corpus = testenv::corpusDir();
        if (corpus.isEmpty())
            return nullptr;
        TPhoto* photo = PhotoCtlNew(w->DesignCtl, x, y, designElementHandlers());
        if (!photo || LoadPhotoImage(photo, {corpus + QStringLiteral("/exif/Canon.jpg")}, 0) < 0)
            return nullptr;
        return photo;
    }
    // Shows the photo in the Exif panel by clicking it.
    TImageWW* showPhoto(TPhoto* photo)
    {
        auto* pic = photo->findChild<TImageWW*>();
        if (!pic)
            return nullptr;
        clickOn(pic);
        return qobject_cast<TImageWW*>(w->FrmExifDisplay1->TargetControl.data());
    }
    // Clicks the value of the key's row in the Exif panel and types text into the edit below it.
    void typeIntoExif(const char* key, const QString& text)
    {
        // The keys go to the active window (a dialog closed just before may have taken that).
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        TFrmExifDisplay* panel = w->FrmExifDisplay1;
        const int row = panel->GetExifKoumokuPos(QLatin1String(key));
        ASSERT_NE(row, 999) << key;
        QTableWidget* grid = panel->SGrdExif;
        const QRect r = grid->visualItemRect(grid->item(row, 1));
        const QPoint inBox = grid->viewport()->mapTo(panel->SBoxExif->widget(), r.center());
        panel->SBoxExif->ensureVisible(inBox.x(), inBox.y(), 0, r.height());
        ASSERT_TRUE(grid->isVisible());
        clickAt(grid->viewport(), r.center());
        ASSERT_EQ(panel->EditRow, row);
        clickOn(panel->EdtExif);
        ASSERT_TRUE(panel->EdtExif->hasFocus());
        QTest::keyClick(w->windowHandle(), Qt::Key_End);
        QTest::keyClick(w->windowHandle(), Qt::Key_Home, Qt::ShiftModifier);
        typeKeys(w.get(), text);
        ASSERT_EQ(panel->valueCell(row), text);
    }
    // The page saved under name in the test folder, unmodified.
    QString saveAsFile(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        w->DesignInit();
        designState().LayoutFilePath = saved;
        return saved;
    }

    QTemporaryDir dir;
    DialogScript script;
};

} // namespace

TEST_F(FileWindowTest, SaveAsAndOpenGoThroughTheProgramsPickerAndNeverReplaceAFileUnasked)
{
    const QString layouts = GetLayoutFolder();
    QDir(layouts).removeRecursively();
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    designState().DocModified = true;

    // Save as: the picker's save mode opens in Velmora/Layout of the documents folder, made then.
    QString title;
    bool nameEdit = false, preview = true;
    script.add(saveAs(QStringLiteral("plan"), [&](TFrmFileGets2& p) {
        title = p.windowTitle();
        nameEdit = p.EdtFileName->isVisible();
        preview = p.PnlPreview->isVisible();
        EXPECT_EQ(p.LblDirectory->text(), layouts);
    }));
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(title, QStringLiteral("名前を付けて保存"));
    EXPECT_TRUE(nameEdit);
    EXPECT_FALSE(preview);
    const QString plan = layouts + QStringLiteral("plan.cp2");
    ASSERT_TRUE(QFileInfo(plan).isFile());
    EXPECT_EQ(designState().LayoutFilePath, plan);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());

    // Save as onto that name again: the picker asks first; "Cancel" keeps the old file and the page
    // stays modified, OK replaces it.
    const struct {
        MsgResult answer;
        bool replaced;
    } answers[] = {{MsgResult::Cancel, false}, {MsgResult::Ok, true}};
    for (const auto& c : answers) {
        SCOPED_TRACE(c.replaced ? "OK" : "Cancel");
        PanelCtlNew(w->DesignCtl, 200, 100, designElementHandlers());
        designState().DocModified = true;
        const QByteArray before = readFile(plan);
        testenv::ui().reset();
        testenv::ui().answers = {c.answer};
        script.add(saveAs(QStringLiteral("plan")));
        chooseFile("MMenu_File_ControlsNameUpDate");
        ASSERT_TRUE(script.done());
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().boxes[0].text, layouts + QStringLiteral("plan.CP2") + GetErrMsg_E115());
        EXPECT_EQ(readFile(plan) != before, c.replaced);
        EXPECT_EQ(designState().DocModified, !c.replaced);
        EXPECT_EQ(QDir(layouts).entryList(QDir::Files), QStringList{QStringLiteral("plan.cp2")});
    }
    const int onPage = elementCount(w->DesignCtl);

    // Open: the picker's open mode with the layout's preview; the preview box is kept for the
    // following pickers.
    chooseFile("MMenu_File_ControlsAddNew");
    EXPECT_EQ(elementCount(w->DesignCtl), 0);
    WriteEnvThumbDisp(true);
    bool previewShown = false, boxTicked = false;
    script.add(openEntry(QStringLiteral("plan.cp2"), [&](TFrmFileGets2& p) {
        title = p.windowTitle();
        boxTicked = p.CBoxPreview->isChecked();
        previewShown = QTest::qWaitFor([&p] { return p.previewShown(); }, 20000);
        clickOn(p.CBoxPreview);
    }));
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(title, QStringLiteral("レイアウトを開く"));
    EXPECT_TRUE(boxTicked);
    EXPECT_TRUE(previewShown);
    EXPECT_FALSE(ReadEnvThumbDisp());
    EXPECT_EQ(designState().LayoutFilePath, plan);
    EXPECT_EQ(elementCount(w->DesignCtl), onPage);
    EXPECT_FALSE(designState().DocModified);

    // Cancelled, the page stays as it is.
    script.add(cancel());
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(designState().LayoutFilePath, plan);
    EXPECT_EQ(elementCount(w->DesignCtl), onPage);
}

// A name typed with its folder into the save picker saves into that folder, whether the path is full
// or below the folder shown; a folder that does not exist is named in the refusal, and the picker
// stays open.
TEST_F(FileWindowTest, ANameTypedWithItsFolderSavesThere)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub/deeper")));
    const struct {
        const char* name;
        QString typed;
        QString saved;  // empty: refused
        QString missing;
    } cases[] = {
        {"a full path", dir.filePath(QStringLiteral("sub/full")), dir.filePath(QStringLiteral("sub/full.cp2")), {}},
        {"a path below the folder shown", QStringLiteral("sub/deeper/below"),
         dir.filePath(QStringLiteral("sub/deeper/below.cp2")), {}},
        {"a folder that does not exist", dir.filePath(QStringLiteral("nowhere/lost")), {},
         dir.filePath(QStringLiteral("nowhere"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The picker shows the test folder, as the folder of the last layout saved.
        WriteEnvLayoutSaveDir(dir.path() + u'/', mwenv::kProductKey);
        PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
        designState().DocModified = true;
        designState().LayoutFilePath.clear();
        testenv::ui().reset();
        bool stayed = false;
        script.add([&](QDialog& d) {
            TFrmFileGets2* p = readyPicker(d);
            if (!p) {
                d.reject();
                return;
            }
            clickOn(p->EdtFileName);
            QTest::keyClick(p->windowHandle(), Qt::Key_A, Qt::ControlModifier);
            typeKeys(p, c.typed);
            clickOn(p->PnlBtnOk);
            stayed = p->isVisible();
            if (stayed)
                clickOn(p->PnlCancel);
        });
        chooseFile("MMenu_File_ControlsNameUpDate");
        ASSERT_TRUE(script.done());
        if (c.saved.isEmpty()) {
            EXPECT_TRUE(stayed) << "the picker closed on a folder that does not exist";
            ASSERT_EQ(testenv::ui().boxes.size(), 1);
            EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E201() + c.missing);
            EXPECT_TRUE(designState().DocModified);
            EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(c.missing));
        } else {
            EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << testenv::ui().boxes.value(0).text.toStdString();
            EXPECT_TRUE(QFileInfo(c.saved).isFile()) << c.saved.toStdString();
            EXPECT_EQ(QFileInfo(designState().LayoutFilePath).absoluteFilePath().toStdString(),
                      QFileInfo(c.saved).absoluteFilePath().toStdString());
            EXPECT_FALSE(designState().DocModified);
        }
    }
}

// Every way the save picker opens (Save as, Save for a page without a file, Yes to saving first
// before New, Open and the wizard) opens it with the keyboard in ファイル名 and the offered name
// selected: a name typed at once replaces it, and Enter saves under it.
struct SaveOpening {
    const char* name;
    const char* action;
    bool hasFile;         // the page was saved before (its name is offered)
    bool asksFirst;       // the question to save first is answered Yes
    const char* typed;
    const char* then;     // the dialog that follows the save and is closed: "open", "wizard" or none
};

void PrintTo(const SaveOpening& c, std::ostream* os) { *os << c.name; }

class SavePickerOpeningTest : public FileWindowTest, public ::testing::WithParamInterface<SaveOpening> {};

TEST_P(SavePickerOpeningTest, ANameTypedAtOnceReplacesTheOfferedOneAndEnterSaves)
{
    const SaveOpening& c = GetParam();
    WriteEnvLayoutSaveDir(dir.path() + u'/', mwenv::kProductKey);
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    const QString page = c.hasFile ? saveAsFile(QStringLiteral("page.cp2")) : QString();
    const QByteArray pageBytes = c.hasFile ? readFile(page) : QByteArray();
    PanelCtlNew(w->DesignCtl, 200, 100, designElementHandlers());
    designState().DocModified = true;
    TFrmVelmora* window = w.get();
    w->kantanDesignHandler = [window] { window->KantanDesign(); };
    testenv::ui().reset();
    if (c.asksFirst)
        testenv::ui().answers = {MsgResult::Yes};

    QString focused, offered, selected;
    script.add([&](QDialog& d) {
        TFrmFileGets2* p = readyPicker(d);
        if (!p) {
            d.reject();
            return;
        }
        QWidget* f = p->focusWidget();
        focused = f ? f->objectName() : QString();
        offered = p->EdtFileName->text();
        selected = p->EdtFileName->selectedText();
        typeKeys(p, QLatin1String(c.typed));
        QTest::keyClick(p->windowHandle(), Qt::Key_Return);
        if (p->isVisible())
            p->reject();
    });
    if (c.then)
        script.add([](QDialog& d) { d.reject(); });
    chooseFile(c.action);
    ASSERT_TRUE(script.done());

    EXPECT_EQ(focused, QStringLiteral("EdtFileName"));
    EXPECT_EQ(offered, c.hasFile ? QStringLiteral("page.cp2") : QString());
    EXPECT_EQ(selected, offered);
    const QString saved = dir.filePath(QLatin1String(c.typed) + QStringLiteral(".cp2"));
    EXPECT_TRUE(QFileInfo(saved).isFile()) << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
    if (c.hasFile) {
        EXPECT_EQ(readFile(page), pageBytes) << "the page's own file was written";
    }
    // A page saved under a name is then the page of that file (New and the others go on to another).
    if (!c.asksFirst) {
        EXPECT_EQ(designState().LayoutFilePath, saved);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Openings, SavePickerOpeningTest,
    ::testing::Values(SaveOpening{"SaveAs", "MMenu_File_ControlsNameUpDate", true, false, "zz", nullptr},
                      SaveOpening{"SaveWithoutAFile", "MMenu_File_ControlsUpdate", false, false, "wiz", nullptr},
                      SaveOpening{"NewYes", "MMenu_File_ControlsAddNew", true, true, "fromnew", nullptr},
                      SaveOpening{"OpenYes", "MMenu_File_ControlsRead", false, true, "fromopen", "open"},
                      SaveOpening{"WizardYes", "MMenu_File_KantanDesign", true, true, "fromwizard", "wizard"}),
    [](const ::testing::TestParamInfo<SaveOpening>& info) { return std::string(info.param.name); });

// A value typed into the Exif panel is in the file written by each way the page is saved, with the
// question before a page is left answered Yes; a row a way.
enum class SavePath { Overwrite, SaveAs, Close, New, Open, DropLayout, HandOver };
struct SavePathRow {
    const char* name;
    SavePath how;
    bool hasFile;      // the page was saved before the value was typed
    const char* file;  // the file written
};

class ExifSavePathTest : public FileWindowTest, public ::testing::WithParamInterface<SavePathRow> {};

TEST_P(ExifSavePathTest, ValuesTypedIntoTheExifPanelAreInTheFileWritten)
{
    if (testenv::corpusDir().isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    const SavePathRow& c = GetParam();
    WriteEnvLayoutDir(dir.path() + u'/', mwenv::kProductKey);
    const QString other = dir.filePath(QStringLiteral("other.cp2"));
    {
        PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
        QString saved, error;
        ASSERT_TRUE(SaveLayoutTo(*w, other, &saved, &error));
    }
    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::No};
    chooseFile("MMenu_File_ControlsAddNew");
    TPhoto* photo = placePhoto(60, 60);
    ASSERT_NE(photo, nullptr);
    if (c.hasFile)
        saveAsFile(QStringLiteral("page.cp2"));
    ASSERT_NE(showPhoto(photo), nullptr);
    const QString typed = QStringLiteral("Typed model ") + QLatin1String(c.name);
    typeIntoExif("M_MODEL", typed);
    EXPECT_TRUE(designState().DocModified);

    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::Yes};
    switch (c.how) {
    case SavePath::Overwrite: chooseFile("MMenu_File_ControlsUpdate"); break;
    case SavePath::SaveAs:
        script.add(saveAs(QStringLiteral("named")));
        chooseFile("MMenu_File_ControlsNameUpDate");
        break;
    case SavePath::Close:
        chooseFile("MMenu_File_End");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->isVisible(); }, 20000));
        EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E019());
        w.reset();
        break;
    case SavePath::New:
        script.add(saveAs(QStringLiteral("fromnew")));
        chooseFile("MMenu_File_ControlsAddNew");
        EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E093());
        break;
    case SavePath::Open:
        script.add(saveAs(QStringLiteral("fromopen")));
        script.add(cancel());
        chooseFile("MMenu_File_ControlsRead");
        EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E093());
        break;
    case SavePath::DropLayout: {
        // Yes saves under a name chosen in the picker, as every other question before a page is left.
        script.add(saveAs(QStringLiteral("fromdrop")));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(other)});
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->DesignCtl, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->DesignCtl, &drop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
        EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E093());
        EXPECT_EQ(designState().LayoutFilePath, other);
        break;
    }
    case SavePath::HandOver:
        // A later start hands the other layout over: its own question, and Yes asks for a name too.
        script.add(saveAs(QStringLiteral("fromhandover")));
        w->handOver({other});
        ASSERT_TRUE(QTest::qWaitFor([this, &other] { return designState().LayoutFilePath == other; }, 30000));
        EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E093());
        break;
    }
    ASSERT_TRUE(script.done());
    EXPECT_EQ(valuesIn(dir.filePath(QLatin1String(c.file)), QStringLiteral("M_MODEL")), QStringList{typed});
}

INSTANTIATE_TEST_SUITE_P(SavePaths, ExifSavePathTest,
                         ::testing::Values(SavePathRow{"Overwrite", SavePath::Overwrite, true, "page.cp2"},
                                           SavePathRow{"SaveAs", SavePath::SaveAs, true, "named.cp2"},
                                           SavePathRow{"CloseYes", SavePath::Close, true, "page.cp2"},
                                           SavePathRow{"NewYes", SavePath::New, false, "fromnew.cp2"},
                                           SavePathRow{"OpenYes", SavePath::Open, false, "fromopen.cp2"},
                                           SavePathRow{"LayoutDroppedYes", SavePath::DropLayout, true, "fromdrop.cp2"},
                                           SavePathRow{"LayoutHandedOverYes", SavePath::HandOver, true, "fromhandover.cp2"}),
                         [](const ::testing::TestParamInfo<SavePathRow>& info) { return std::string(info.param.name); });

TEST_F(FileWindowTest, ThePreviewOfAnOpenedPageChangesNothing)
{
    const QString module = QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so");
    qputenv("VELMORA_IMAGEKIT", QFile::encodeName(module));
    ASSERT_TRUE(LoadImageKitLibraries());
    // Pages with pictures in multi-image cells, photo frames and contact cells, and a calendar.
    for (const char* sample : {"MlImage_04.cp2", "Photo_03.cp2", "Contact32_02.cp2", "Hagaki_03.cp2"}) {
        ASSERT_TRUE(ControlsRead2(*w, GetSampleLayoutFolder() + QLatin1String(sample))) << sample;
        const QString saved = saveAsFile(QLatin1String(sample));
        ASSERT_TRUE(ControlsRead2(*w, saved)) << sample;
        ASSERT_FALSE(designState().DocModified) << sample;
        bool previewOpened = false;
        script.add([&](QDialog& d) {
            previewOpened = qobject_cast<TFrmPreview*>(&d) != nullptr;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
        });
        chooseFile("MMenu_File_Preview");
        ASSERT_TRUE(QTest::qWaitFor([this] { return script.done(); }, 20000)) << sample;
        EXPECT_TRUE(previewOpened) << sample;
        EXPECT_FALSE(designState().DocModified) << sample << ": looking at the preview changed the page";
    }
    // A real change still counts: another zoom, chosen with the keys on the zoom box.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->CBoxZoom->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return w->CBoxZoom->hasFocus(); }, 5000));
    QTest::keyClick(win, Qt::Key_Down);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(FileWindowTest, LookingAtAPageIsNoChangeOfIt)
{
    if (testenv::corpusDir().isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    WriteEnvLayoutDir(dir.path() + u'/', mwenv::kProductKey);
    TPhoto* photo = placePhoto(60, 60);
    ASSERT_NE(photo, nullptr);
    // A multi-image frame whose picture was moved inside its cell.
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 420, 60, designElementHandlers());
    ASSERT_NE(frame, nullptr);
    LoadMlImageImages(frame, {testenv::corpusDir() + QStringLiteral("/exif/Canon.jpg")}, 0, 0);
    TMlKomaBaseWW* cell = nullptr;
    for (TMlKomaBaseWW* k : frame->findChildren<TMlKomaBaseWW*>())
        if (k->KomaImage && k->KomaImage->hImage)
            cell = k;
    ASSERT_NE(cell, nullptr);
    cell->ImgLeft = -0.05;
    cell->ImgTop = -0.05;
    PictureFitToCell(cell);
    saveAsFile(QStringLiteral("look.cp2"));
    ASSERT_FALSE(designState().DocModified);

    // A photo shown in the Exif panel, its date shown in the chosen format.
    TImageWW* pic = showPhoto(photo);
    ASSERT_NE(pic, nullptr);
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    const int date = panel->GetExifKoumokuPos(QStringLiteral("DATE"));
    ASSERT_NE(date, 999);
    EXPECT_FALSE(pic->ImageExif.DATETIME.isEmpty());
    const QString shownDate = panel->valueCell(date);
    EXPECT_FALSE(shownDate.isEmpty());
    EXPECT_NE(shownDate, pic->ImageExif.DATE);
    EXPECT_FALSE(designState().DocModified);
    const TExif before = pic->ImageExif;

    // Another element chosen, the photo again, the preview opened and closed.
    TPaintBoxWW* panelEl = PanelCtlNew(w->DesignCtl, 400, 300, designElementHandlers());
    saveAsFile(QStringLiteral("look.cp2"));
    clickOn(panelEl);
    EXPECT_FALSE(designState().DocModified);
    showPhoto(photo);
    bool previewOpened = false;
    script.add([&](QDialog& d) {
        previewOpened = qobject_cast<TFrmPreview*>(&d) != nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
    });
    chooseFile("MMenu_File_Preview");
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(previewOpened);
    EXPECT_FALSE(designState().DocModified);

    // Save as with the photo shown: saved, and still unmodified afterwards.
    script.add(saveAs(QStringLiteral("seen")));
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(designState().LayoutFilePath, dir.filePath(QStringLiteral("seen.cp2")));
    EXPECT_FALSE(designState().DocModified);
    EXPECT_EQ(pic->ImageExif.DATE, before.DATE);
    EXPECT_EQ(pic->ImageExif.TIME, before.TIME);
    const QStringList dates = valuesIn(dir.filePath(QStringLiteral("seen.cp2")), QStringLiteral("DATE"));
    EXPECT_FALSE(dates.isEmpty());
    for (const QString& d : dates)
        EXPECT_NE(d, shownDate);

    // Closing asks nothing.
    showPhoto(photo);
    testenv::ui().reset();
    chooseFile("MMenu_File_End");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->isVisible(); }, 20000));
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    w.reset();
}

// A document that is refused, by whichever way it comes, leaves the page that was open with its
// elements, its file and its title; Save then writes that file again without asking for a name.
TEST_F(FileWindowTest, ARefusedDocumentLeavesThePageItsFileAndItsTitle)
{
    WriteEnvLayoutDir(dir.path() + u'/', mwenv::kProductKey);
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    PanelCtlNew(w->DesignCtl, 160, 40, designElementHandlers());
    const QString base = saveAsFile(QStringLiteral("base.cp2"));
    const QString deep = dir.filePath(QStringLiteral("deep.cp2"));
    {
        QFile f(deep);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hostile::deepNesting(readFile(base), kMaxElementDepth + 1));
    }
    auto elementNames = [this] {
        QStringList names;
        for (QObject* c : designChildren(w->DesignCtl))
            if (designProps(c))
                names << c->objectName();
        return names;
    };
    const struct {
        const char* way;
        std::function<void()> open;
    } ways[] = {
        {"File > Open",
         [&] {
             script.add(openEntry(QStringLiteral("deep.cp2")));
             chooseFile("MMenu_File_ControlsRead");
             EXPECT_TRUE(script.done());
         }},
        {"a drop from the file manager",
         [&] {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(deep)});
             const QPoint at = w->DesignCtl->mapTo(w.get(), QPoint(100, 100));
             QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w.get(), &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(w.get(), &drop);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
         }},
        {"a later start's hand-over", [&] { w->handOver({deep}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        ASSERT_TRUE(ControlsRead2(*w, base));
        const QStringList names = elementNames();
        const QString title = w->windowTitle();
        ASSERT_TRUE(title.endsWith(QStringLiteral(" (base)")));
        testenv::ui().reset();
        way.open();
        ASSERT_TRUE(QTest::qWaitFor([] { return !testenv::ui().boxes.isEmpty(); }, 30000));
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E002());
        EXPECT_EQ(elementNames(), names);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(designState().LayoutFilePath, base);

        // A change, then Save: the same file, no picker (one that opened would be cancelled here).
        PanelCtlNew(w->DesignCtl, 300, 200, designElementHandlers());
        w->DesignChanged();
        const int dialogsBefore = script.ran;
        script.add(cancel());
        chooseFile("MMenu_File_ControlsUpdate");
        EXPECT_EQ(script.ran, dialogsBefore) << "Save asked for a name";
        EXPECT_FALSE(designState().DocModified);
        EXPECT_EQ(designState().LayoutFilePath, base);
        EXPECT_EQ(valuesIn(base, QStringLiteral("CtlNo")).size(), names.size() + 1);
        EXPECT_EQ(testenv::ui().boxes.size(), 1);
    }
}

namespace {

// The node of a folder in the picker's tree, once the tree shows it.
QTreeWidgetItem* folderNode(TFrmFileGets2& p, const QString& folder)
{
    QTreeWidgetItem* found = nullptr;
    (void)QTest::qWaitFor([&] {
        TFolderView* tv = p.FolderView_Frame1->FolderView;
        QList<QTreeWidgetItem*> todo;
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            todo << tv->topLevelItem(i);
        while (!todo.isEmpty() && !found) {
            QTreeWidgetItem* n = todo.takeFirst();
            if (AddTrailingBackslash(TFolderView::nodeData(n).Path) == folder)
                found = n;
            for (int i = 0; i < n->childCount(); ++i)
                todo << n->child(i);
        }
        return found != nullptr;
    }, 20000);
    return found;
}

} // namespace

// Where the layout pickers start: Save as and every question to save start in the folder of the page's
// own file, a page without a file in the folder of the last layout saved; Open starts in the folder
// the last Open opened from (or the last save saved in), which the save pickers do not take; a page
// opened from the program's own folder (its samples) is never offered that folder.
TEST_F(FileWindowTest, PickersStartInThePagesFolderOrTheLastOneSavedNeverInTheProgramsFolder)
{
    const QString sample = GetSampleLayoutFolder() + QStringLiteral("Hagaki_02.cp2");
    ASSERT_TRUE(QFileInfo(sample).isFile()) << sample.toStdString();
    const QString a = dir.filePath(QStringLiteral("a")) + u'/', b = dir.filePath(QStringLiteral("b")) + u'/';
    ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
    // A layout saved in b by an earlier run.
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    {
        QString saved, error;
        ASSERT_TRUE(SaveLayoutTo(*w, b + QStringLiteral("trip.cp2"), &saved, &error));
    }
    auto startedIn = [](QString* folder) {
        return [folder](TFrmFileGets2& p) { *folder = AddTrailingBackslash(p.LblDirectory->text()); };
    };
    QString shown;

    // A page saved in a under a name typed with its folder: a becomes the last folder saved in.
    designState().DocModified = true;
    script.add(saveAs(a + QStringLiteral("first")));
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    ASSERT_EQ(designState().LayoutFilePath, a + QStringLiteral("first.cp2"));
    ASSERT_EQ(AddTrailingBackslash(ReadEnvLayoutDir(mwenv::kProductKey)), a);

    // A sample dropped on the window opens from the program's folder; its Save as and the question
    // before New start in a, not beside the program.
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(sample)});
        dropOnWindow(paperPoint(w->DesignCtl, QPoint(20, 20)), &mime);
        ASSERT_TRUE(QTest::qWaitFor([&] { return designState().LayoutFilePath == sample; }, 30000));
    }
    // A picker step that notes the folder shown and cancels.
    auto lookAndCancel = [&shown](QDialog& d) {
        if (TFrmFileGets2* p = readyPicker(d)) {
            shown = AddTrailingBackslash(p->LblDirectory->text());
            clickOn(p->PnlCancel);
        } else {
            d.reject();
        }
    };
    script.add(lookAndCancel);
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), a.toStdString()) << "Save as of a sample";
    EXPECT_EQ(designState().LayoutFilePath, sample) << "the sample page lost its file";
    designState().DocModified = true;
    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::Yes};
    shown.clear();
    script.add(lookAndCancel);
    chooseFile("MMenu_File_ControlsAddNew");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(testenv::ui().boxes.value(0).text, BuildErrMsg_E093());
    EXPECT_EQ(shown.toStdString(), a.toStdString()) << "the question before New on a sample";
    EXPECT_EQ(designState().LayoutFilePath, sample) << "a cancelled save gave the page up";

    // File > Open starts in a; the layout in b is chosen in the tree and opened. Opening records b
    // for the next Open.
    designState().DocModified = false;
    testenv::ui().reset();
    shown.clear();
    script.add([&](QDialog& d) {
        TFrmFileGets2* p = readyPicker(d);
        if (!p) {
            d.reject();
            return;
        }
        shown = AddTrailingBackslash(p->LblDirectory->text());
        TFolderView* tv = p->FolderView_Frame1->FolderView;
        QTreeWidgetItem* n = folderNode(*p, b);
        if (!n) {
            clickOn(p->PnlCancel);
            return;
        }
        tv->scrollToItem(n);
        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, tv->viewport()->mapTo(p, tv->visualItemRect(n).center()));
        QListWidget* list = p->FileListView;
        QList<QListWidgetItem*> items;
        (void)QTest::qWaitFor([&] {
            items = p->listing() ? QList<QListWidgetItem*>{} : list->findItems(QStringLiteral("trip.cp2"), Qt::MatchExactly);
            return !items.isEmpty();
        }, 20000);
        if (items.isEmpty()) {
            clickOn(p->PnlCancel);
            return;
        }
        list->scrollToItem(items[0]);
        clickAt(list->viewport(), list->visualItemRect(items[0]).center());
        clickOn(p->PnlBtnOk);
    });
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), a.toStdString()) << "Open";
    ASSERT_EQ(designState().LayoutFilePath, b + QStringLiteral("trip.cp2"));
    EXPECT_EQ(AddTrailingBackslash(ReadEnvLayoutDir(mwenv::kProductKey)).toStdString(), b.toStdString())
        << "Open did not record the folder it opened from";

    // The second Open starts in b, where the first one opened from (cancelled here); a new page's
    // Save as still starts in a, the folder of the last layout saved.
    shown.clear();
    script.add(lookAndCancel);
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), b.toStdString()) << "the second Open";
    EXPECT_EQ(designState().LayoutFilePath, b + QStringLiteral("trip.cp2")) << "a cancelled Open gave the page up";
    chooseFile("MMenu_File_ControlsAddNew");
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    designState().DocModified = true;
    shown.clear();
    script.add(lookAndCancel);
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), a.toStdString()) << "Save as of a new page after an Open";

    // trip.cp2 opened again from the list the next Open shows in b.
    designState().DocModified = false;
    script.add(openEntry(QStringLiteral("trip.cp2")));
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    ASSERT_EQ(designState().LayoutFilePath, b + QStringLiteral("trip.cp2"));

    // Save as of the page opened from b starts in b and saves there; b is then the last folder.
    shown.clear();
    script.add(saveAs(QStringLiteral("again"), startedIn(&shown)));
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), b.toStdString()) << "Save as of a page saved elsewhere";
    EXPECT_EQ(designState().LayoutFilePath, b + QStringLiteral("again.cp2"));
    EXPECT_EQ(AddTrailingBackslash(ReadEnvLayoutDir(mwenv::kProductKey)).toStdString(), b.toStdString());

    // A new page without a file: its Save as starts in b, the folder of the last layout saved.
    chooseFile("MMenu_File_ControlsAddNew");
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    designState().DocModified = true;
    shown.clear();
    script.add(lookAndCancel);
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(shown.toStdString(), b.toStdString()) << "Save as of a page without a file";
}

// File > Open lists the folder as it is when the picker opens: layouts saved since the folder was
// last listed (with Save as, and by another program) are there without the folder being chosen again.
TEST_F(FileWindowTest, OpenListsTheFolderAsItIsWhenThePickerOpens)
{
    const QString layouts = GetLayoutFolder();
    QDir(layouts).removeRecursively();
    QStringList listed;
    // The names the picker lists.
    auto namesListed = [](const TFrmFileGets2& p) {
        QStringList names;
        for (int i = 0; i < p.FileListView->count(); ++i)
            names << p.FileListView->item(i)->text();
        return names;
    };
    // A picker step that notes the files listed and cancels.
    auto listAndCancel = [&listed, namesListed](QDialog& d) {
        listed.clear();
        TFrmFileGets2* p = readyPicker(d);
        if (!p) {
            d.reject();
            return;
        }
        listed = namesListed(*p);
        clickOn(p->PnlCancel);
    };
    auto saveAsNamed = [&](const QString& name) {
        PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
        designState().DocModified = true;
        script.add(saveAs(name));
        chooseFile("MMenu_File_ControlsNameUpDate");
        ASSERT_TRUE(script.done());
        ASSERT_EQ(designState().LayoutFilePath, layouts + name + QStringLiteral(".cp2"));
    };
    auto openAndList = [&] {
        script.add(listAndCancel);
        chooseFile("MMenu_File_ControlsRead");
        ASSERT_TRUE(script.done());
    };

    saveAsNamed(QStringLiteral("first"));
    openAndList();
    EXPECT_EQ(listed, QStringList{QStringLiteral("first.cp2")});

    saveAsNamed(QStringLiteral("second"));
    ASSERT_TRUE(QFile::copy(layouts + QStringLiteral("first.cp2"), layouts + QStringLiteral("third.cp2")));
    openAndList();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("first.cp2"), QStringLiteral("second.cp2"), QStringLiteral("third.cp2")}));

    // Saved by the question before Open itself: the picker that follows lists it.
    PanelCtlNew(w->DesignCtl, 80, 80, designElementHandlers());
    designState().DocModified = true;
    designState().LayoutFilePath.clear();
    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::Yes};
    script.add(saveAs(QStringLiteral("fourth")));
    script.add(listAndCancel);
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("first.cp2"), QStringLiteral("fourth.cp2"), QStringLiteral("second.cp2"),
                                   QStringLiteral("third.cp2")}));
    ASSERT_TRUE(QFile::remove(layouts + QStringLiteral("fourth.cp2")));

    // A layout gone since is no longer offered.
    ASSERT_TRUE(QFile::remove(layouts + QStringLiteral("first.cp2")));
    openAndList();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("second.cp2"), QStringLiteral("third.cp2")}));

    // With the picker open, a layout written there by another program shows once the user clicks the
    // folder shown.
    QStringList before;
    script.add([&](QDialog& d) {
        listed.clear();
        TFrmFileGets2* p = readyPicker(d);
        if (!p) {
            d.reject();
            return;
        }
        before = namesListed(*p);
        QFile::copy(layouts + QStringLiteral("second.cp2"), layouts + QStringLiteral("fifth.cp2"));
        TFolderView* tv = p->FolderView_Frame1->FolderView;
        QTreeWidgetItem* n = folderNode(*p, layouts);
        if (n) {
            tv->scrollToItem(n);
            clickAt(tv->viewport(), tv->visualItemRect(n).center());
            (void)QTest::qWaitFor([p] { return !p->listing() && p->FileListView->count() == 3; }, 30000);
        }
        listed = namesListed(*p);
        clickOn(p->PnlCancel);
    });
    chooseFile("MMenu_File_ControlsRead");
    ASSERT_TRUE(script.done());
    EXPECT_EQ(before, (QStringList{QStringLiteral("second.cp2"), QStringLiteral("third.cp2")}));
    EXPECT_EQ(listed, (QStringList{QStringLiteral("fifth.cp2"), QStringLiteral("second.cp2"), QStringLiteral("third.cp2")}));
}
