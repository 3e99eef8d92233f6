// The File menu's layout commands in the main window: Save as, Save, Open, New, opening from the
// command line, the question before a modified page is given up, and the help page.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "fakeprinterbackend.h"
#include "fulldisk.h"
#include "hostiledocs.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "design/elementdepth.h"
#include "design/labelcontrol.h"
#include "layout/document/layoutdoc.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/commands/layoutcommands.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// Returns an empty array when the file cannot be opened, so a comparison against expected contents
// fails instead of the test stopping.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Counts only the design children that have design properties, so children of the design base that
// are not layout elements are left out of the totals the tests compare.
int elementCount(QWidget* base)
{
    int n = 0;
    for (QObject* c : designChildren(base))
        n += designProps(c) ? 1 : 0;
    return n;
}

class LayoutCommandsTest : public ::testing::Test {
protected:
    // Each test starts with fresh user folders, a stubbed file picker and a new, shown main
    // window, and the recorded UI is cleared last so that anything shown while the window was
    // built is not counted.
    void SetUp() override
    {
        testenv::resetUserFolders();
        ASSERT_TRUE(dir.isValid());
        // The global picker is kept here so TearDown can put it back, because the stub installed
        // next captures this fixture and must not outlive it.
        savedPicker = layoutFilePicker();
        // The stub counts its calls, records whether a save was asked for, and returns
        // pickerAnswer without showing a dialog; an empty answer stands for a cancelled picker.
        layoutFilePicker() = [this](QWidget*, bool save, const QString&, const QString&) {
            ++pickerCalls;
            lastPickWasSave = save;
            return pickerAnswer;
        };
        TFrmVelmora::Options o;
        w = std::make_unique<TFrmVelmora>(std::move(o));
        w->resize(1200, 800);
        w->show();
        testenv::ui().reset();
    }
    void TearDown() override
    {
        // The window goes first, while the stub and the printer backend it may use still exist.
        w.reset();
        layoutFilePicker() = savedPicker;
    }

    // A page with a panel and a line, modified.
    void makePage()
    {
        // The panel and the line give elementCount a total of 2 on a page that started empty.
        PanelCtlNew(w->DesignCtl, 40, 40, ElementHandlers{});
        LineCtlNew(w->DesignCtl, 80, 300, ElementHandlers{}, 1, nullptr);
        // Setting the flag by hand makes the page count as unsaved, so New, Open and Close ask
        // before giving it up.
        designState().DocModified = true;
    }

    QTemporaryDir dir;
    LayoutFilePicker savedPicker;
    QString pickerAnswer;
    int pickerCalls = 0;
    bool lastPickWasSave = false;
    FakePrinterBackend printer;
    // Members are built in declaration order and destroyed in reverse: the scope is set up after
    // the fake printer and removed before it, and the window, declared last, is destroyed first.
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
};

} // namespace

TEST_F(LayoutCommandsTest, SaveAsMakesTheNameALayoutNameAndLeavesTheTypedFileAlone)
{
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a photo, not a layout");
    }
    makePage();
    // The picker answers with the existing photo's name, so the save has to change the name rather
    // than overwrite that file.
    pickerAnswer = photo;
    ASSERT_TRUE(ControlsNameUpDate(*w));
    EXPECT_TRUE(lastPickWasSave);
    EXPECT_EQ(readFile(photo), QByteArray("a photo, not a layout"));
    const QString saved = dir.filePath(QStringLiteral("photo.cp2"));
    int kind = 0;
    // The file written is photo.cp2 beside photo.jpg, in the 350 format with kind 1.
    EXPECT_EQ(layoutdoc::layoutFileKind(saved, &kind), layoutdoc::Format350);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(designState().LayoutFilePath, saved);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (photo)")));
    // Nothing else beside it: no backup, no temporary copy.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());

    // The overwrite save writes the same file again without asking.
    designState().DocModified = true;
    // With LayoutFilePath now set, the overwrite save goes to the same file, so the picker count
    // stays at the 1 from Save as.
    ASSERT_TRUE(ControlsUpdate(*w));
    EXPECT_EQ(pickerCalls, 1);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LayoutCommandsTest, FailedSavesAreReportedAndKeepThePageAsItWas)
{
    makePage();
    // The subfolder does not exist, so the write fails; the page keeps its modified flag and still
    // has no file.
    pickerAnswer = dir.filePath(QStringLiteral("no such folder/page.cp2"));
    EXPECT_FALSE(ControlsNameUpDate(*w));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E001());
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(designState().LayoutFilePath.isEmpty());

    // The overwrite save of a page whose folder went away says the same.
    testenv::ui().reset();
    // Setting the path directly makes the overwrite save target the missing folder without going
    // through the picker.
    designState().LayoutFilePath = pickerAnswer;
    EXPECT_FALSE(ControlsUpdate(*w));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E001());
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
}

TEST_F(LayoutCommandsTest, SavedPageOpensAgain)
{
    makePage();
    // The answer has no suffix; the saved file is expected as page.cp2.
    pickerAnswer = dir.filePath(QStringLiteral("page"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    const QString saved = dir.filePath(QStringLiteral("page.cp2"));
    // The save cleared the modified flag, so New empties the page without asking.
    ControlsAddNew(*w);
    EXPECT_EQ(elementCount(w->DesignCtl), 0);
    EXPECT_TRUE(designState().LayoutFilePath.isEmpty());

    ASSERT_TRUE(ControlsRead2(*w, saved));
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_EQ(designState().LayoutFilePath, saved);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (page)")));
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    // A new element is named past every name read.
    const int before = designState().CtlNameCounter;
    EXPECT_GE(before, 2);
}

TEST_F(LayoutCommandsTest, FilesThatAreNoLayoutsAreRefusedWithTheirMessage)
{
    const QString text = dir.filePath(QStringLiteral("note.cp2"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some text");
    }
    EXPECT_FALSE(ControlsRead2(*w, text));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E092());

    // A damaged document: the page that was open stays, never half built, with its file and title.
    makePage();
    pickerAnswer = dir.filePath(QStringLiteral("page.cp2"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    const QString damaged = dir.filePath(QStringLiteral("damaged.cp2"));
    QByteArray bytes = readFile(pickerAnswer);
    // Cutting the last 10 bytes leaves a document whose start reads correctly but whose end is
    // missing.
    bytes.chop(10);
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    testenv::ui().reset();
    EXPECT_FALSE(ControlsRead2(*w, damaged));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E002());
    // After the failed read, the earlier page is still there with both elements, its file path and
    // its title.
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
    EXPECT_EQ(designState().LayoutFilePath, pickerAnswer);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (page)")));

    // A FIFO named like a layout is not read (and does not hang).
    const QString fifo = dir.filePath(QStringLiteral("pipe.cp2"));
    // Opening a FIFO for reading blocks until a writer appears, so this case expects the read to
    // refuse the path and show one message instead of waiting.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    testenv::ui().reset();
    EXPECT_FALSE(ControlsRead2(*w, fifo));
    EXPECT_EQ(testenv::ui().boxes.size(), 1);
}

TEST_F(LayoutCommandsTest, ModifiedPageIsGivenUpOnlyOnNoOrAfterASuccessfulSave)
{
    struct Case {
        const char* what;
        MsgResult answer;
        QString pick;       // the save picker's answer (empty: cancelled)
        bool cleared;
    };
    // Only No and a save that succeeds give up the page; Cancel, a cancelled picker and a failed
    // save all keep it.
    const Case cases[] = {
        {"No", MsgResult::No, {}, true},
        {"Cancel", MsgResult::Cancel, {}, false},
        {"Yes, save cancelled", MsgResult::Yes, {}, false},
        {"Yes, save failed", MsgResult::Yes, QStringLiteral("/nonexistent folder/x.cp2"), false},
        {"Yes, saved", MsgResult::Yes, QStringLiteral("saved"), true},
    };
    for (const Case& c : cases) {
        // With the flag cleared, this first New empties the page without asking, so every case
        // starts from the same two-element page.
        designState().DocModified = false;
        ControlsAddNew(*w);
        makePage();
        testenv::ui().reset();
        // The queued answer is what the fake UI gives to the Yes/No/Cancel question that the
        // second New asks.
        testenv::ui().answers = {c.answer};
        // The "saved" marker is turned into a real path in the temporary folder; every other case
        // passes its pick as it is, empty or in a folder that does not exist.
        pickerAnswer = c.pick == QLatin1String("saved") ? dir.filePath(QStringLiteral("kept.cp2")) : c.pick;
        ControlsAddNew(*w);
        EXPECT_EQ(elementCount(w->DesignCtl) == 0, c.cleared) << c.what;
        ASSERT_FALSE(testenv::ui().boxes.isEmpty()) << c.what;
        // Whatever the answer, the first box is the question about the modified page, with three
        // buttons.
        EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E093()) << c.what;
        EXPECT_EQ(testenv::ui().boxes[0].buttons, MsgButtons::YesNoCancel) << c.what;
    }
    // Only the "Yes, saved" case writes kept.cp2.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("kept.cp2"))).isFile());
}

TEST_F(LayoutCommandsTest, LayoutNamedOnTheCommandLineOpens)
{
    makePage();
    pickerAnswer = dir.filePath(QStringLiteral("start.cp2"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    // The first window is destroyed before the second is built, so only one main window exists,
    // and the second one gets the saved file as its command line argument.
    w.reset();
    TFrmVelmora::Options o;
    o.commandLine = {pickerAnswer};
    w = std::make_unique<TFrmVelmora>(std::move(o));
    w->resize(1200, 800);
    w->show();
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
    EXPECT_EQ(designState().LayoutFilePath, pickerAnswer);
}

TEST_F(LayoutCommandsTest, HelpOpensTheInstalledPageAndTheVideoEntryIsGone)
{
    ASSERT_TRUE(QFileInfo(helpPagePath()).isFile()) << helpPagePath().toStdString();
    // The help actions are looked up by object name.
    auto* hp = w->comp<QAction>(QStringLiteral("MMenu_Help_HP"));
    ASSERT_TRUE(hp);
    EXPECT_TRUE(hp->isEnabled());
    hp->trigger();
    ASSERT_EQ(testenv::ui().openedUrls.size(), 1);
    // The fake UI records the URL instead of opening a browser; it must be the local help page.
    EXPECT_EQ(testenv::ui().openedUrls[0], QUrl::fromLocalFile(helpPagePath()));
    auto* yt = w->comp<QAction>(QStringLiteral("MMenu_Help_YouTube"));
    ASSERT_TRUE(yt);
    EXPECT_FALSE(yt->isVisible());
}

TEST_F(LayoutCommandsTest, SampleLayoutsOpenAsTemplatesAndRefuseVersion400)
{
    makePage();
    pickerAnswer = dir.filePath(QStringLiteral("sample.cp2"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    // The save cleared the modified flag, so this New empties the page without a question.
    ControlsAddNew(*w);

    testenv::ui().reset();
    SampleLayOutRead(*w, true, pickerAnswer);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
    // Read with true, the sample fills the page but leaves no file path and marks the page
    // modified, so a later save goes through Save as.
    EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
    EXPECT_TRUE(designState().DocModified);

    // The same document as version 400 opens through File > Open, but not as a sample.
    QByteArray bytes = readFile(pickerAnswer);
    // The version is written as a 16-bit number at offsets 16 and 17, low byte first: 400 becomes
    // 0x90, 0x01.
    bytes[16] = char(400 & 0xFF);
    bytes[17] = char(400 >> 8);
    const QString v400 = dir.filePath(QStringLiteral("v400.cp2"));
    {
        QFile f(v400);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Clearing the flag keeps a save question out of the box count.
    designState().DocModified = false;
    testenv::ui().reset();
    SampleLayOutRead(*w, false, v400);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E092());
    // The refused read adds nothing to the empty page.
    EXPECT_EQ(elementCount(w->DesignCtl), 0);
    testenv::ui().reset();
    EXPECT_TRUE(ControlsRead2(*w, v400));
    EXPECT_EQ(elementCount(w->DesignCtl), 2);
}

// The wizard's shipped samples, each read as the wizard's page build reads it: the page fills without
// a message, every picture found in the sample folder. One case per sample.
class ShippedSampleTest : public LayoutCommandsTest, public ::testing::WithParamInterface<QString> {};

TEST_P(ShippedSampleTest, BuildsAPageWithItsPictures)
{
    // Samples can hold pictures, and the imaging module has to be loaded for them to be read.
    ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    const QString name = GetParam();
    testenv::ui().reset();
    designState().DocModified = false;
    SampleLayOutRead(*w, true, GetSampleLayoutFolder() + name);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_GT(elementCount(w->DesignCtl), 0);
    EXPECT_TRUE(designState().DocModified);
    // Only pictures with a file name are checked: the file must exist and its picture must have
    // loaded.
    for (const TImageWW* p : w->DesignCtl->findChildren<TImageWW*>()) {
        if (p->FileName.isEmpty())
            continue;
        EXPECT_TRUE(QFileInfo(p->FileName).isFile()) << p->FileName.toStdString();
        EXPECT_FALSE(p->Picture.isNull()) << p->FileName.toStdString();
    }
}

QStringList shippedSampleNames()
{
    // Sorted by name, so the cases have a fixed order.
    return QDir(GetSampleLayoutFolder()).entryList({QStringLiteral("*.cp2")}, QDir::Files, QDir::Name);
}

INSTANTIATE_TEST_SUITE_P(Wizard, ShippedSampleTest, ::testing::ValuesIn(shippedSampleNames()),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             // Each case is named after its sample without the final suffix, so
                             // home.cp2 becomes home.
                             return QFileInfo(i.param).completeBaseName().toStdString();
                         });

TEST(ShippedSamples, AreThere)
{
    // If the folder were empty, the parameterised suite would have no cases and nothing would
    // fail; this test makes that case fail.
    EXPECT_FALSE(shippedSampleNames().isEmpty());
}

TEST_F(LayoutCommandsTest, SavesOntoAFullDiskAreReportedAndKeepTheDocumentAndThePage)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    makePage();
    pickerAnswer = disk.filePath(QStringLiteral("page.cp2"));
    // The first save onto the disk, still with free space, gives the file whose contents must
    // survive the failing saves below.
    ASSERT_TRUE(ControlsNameUpDate(*w));
    const QString saved = designState().LayoutFilePath;
    const QByteArray old = readFile(saved);
    ASSERT_FALSE(old.isEmpty());
    ASSERT_LT(old.size(), 16 * 1024);  // the size that used to be lost whole

    PanelCtlNew(w->DesignCtl, 200, 200, ElementHandlers{});
    designState().DocModified = true;
    // From here on no write on the disk can succeed.
    disk.fill();
    testenv::ui().reset();
    EXPECT_FALSE(ControlsUpdate(*w));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E001());
    // The failed overwrite leaves the earlier file byte for byte as it was.
    EXPECT_EQ(readFile(saved), old);
    EXPECT_TRUE(designState().DocModified);
    // Two elements from makePage plus the panel added after the save.
    EXPECT_EQ(elementCount(w->DesignCtl), 3);

    // Save as onto the same full disk: E001, no new file, the page still counts as modified.
    testenv::ui().reset();
    pickerAnswer = disk.filePath(QStringLiteral("other.cp2"));
    EXPECT_FALSE(ControlsNameUpDate(*w));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E001());
    EXPECT_FALSE(QFile::exists(pickerAnswer));
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(designState().LayoutFilePath, saved);

    // Closing asks, the save fails again: the window stays open with its page.
    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::Yes};
    // Close asks about the modified page, Yes starts the save, the save fails, and the close is
    // refused.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(readFile(saved), old);
}

TEST_F(LayoutCommandsTest, HostileDocumentsAreRefusedBeforeAnythingIsAppliedOrOpenWithOneMessage)
{
    QFile fixture(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture's bytes are changed at fixed offsets to the values named above, so a refused
    // read can be seen not to have applied them.
    QByteArray real = fixture.readAll();
    // Zoom 50, a green design base and A5 paper: none may reach the page of a refused document.
    real[88] = char(11);
    real[89] = 0;
    real[84] = char(50);
    real[85] = 0;
    real[80] = 0;
    real[81] = char(0xFF);
    real[82] = 0;
    // Finds the label with that object name, or returns null when the page has none.
    auto findLabel = [this] {
        for (QObject* c : designChildren(w->DesignCtl))
            if (auto* l = qobject_cast<TLabelNW*>(c); l && l->objectName() == QLatin1String("CT000001000"))
                return l;
        return static_cast<TLabelNW*>(nullptr);
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        bool opens;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"panels 10000 deep", hostile::deepNesting(real, 10000), false, {}},
        {"panels one level too deep", hostile::deepNesting(real, kMaxElementDepth + 1), false, {}},
        {"an 8 MB caption", hostile::hugeCaption(real, 8 << 20), true,
         [&] {
             TLabelNW* l = findLabel();
             ASSERT_NE(l, nullptr);
             // The 8 MB caption arrives cut to 100000 characters.
             EXPECT_EQ(l->caption().size(), 100000);
         }},
        {"a picture path of 100000 characters", hostile::longPath(real, 100000), true, {}},
        {"an embedded JPEG of thousands of scans", hostile::embeddedScanBomb(real), true, {}},
    };
    const QString file = dir.filePath(QStringLiteral("hostile.cp2"));
    // The elements of the real document itself.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(real);
    }
    // The unmodified document opens first, which gives the element count the opened cases are
    // measured against.
    ASSERT_TRUE(ControlsRead2(*w, file));
    const int realElements = elementCount(w->DesignCtl);
    ASSERT_GT(realElements, 0);
    for (const Case& c : cases) {
        // Every case is written to the same path, so the read always targets one file name.
        QFile::remove(file);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        ControlsAddNew(*w);
        // Zoom, background colour and paper are set or recorded before each read, so a refused
        // document can be shown to have changed none of them.
        designState().DesignZoom = 100;
        const QColor colourBefore = w->DesignCtl->palette().color(QPalette::Window);
        const int paperBefore = w->CurrentPaper.paperSize;
        testenv::ui().reset();
        EXPECT_EQ(ControlsRead2(*w, file), c.opens) << c.what;
        // Whether the document is refused or opened, the read shows exactly one box.
        ASSERT_EQ(testenv::ui().boxes.size(), 1) << c.what;
        if (!c.opens) {
            EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E002()) << c.what;
            EXPECT_EQ(elementCount(w->DesignCtl), 0) << c.what;
            EXPECT_EQ(designState().DesignZoom, 100) << c.what;
            EXPECT_EQ(w->DesignCtl->palette().color(QPalette::Window), colourBefore) << c.what;
            EXPECT_EQ(w->CurrentPaper.paperSize, paperBefore) << c.what;
        } else {
            // An opened hostile document shows the E108 message read for FrmVelmora rather than
            // E002.
            EXPECT_EQ(testenv::ui().boxes[0].text, ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E108")))
                << c.what;
            // An opened case is expected to hold one element more than the real document.
            EXPECT_EQ(elementCount(w->DesignCtl), realElements + 1) << c.what;
            if (c.check)
                c.check();
        }
    }
    // Closing with such a page open ends at once: nothing modified, nothing asked.
    testenv::ui().reset();
    // After a read, the page counts as unmodified, so closing neither asks nor shows a box.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}
