// The easy-design wizard's page is its own: with an A4 document open, its printer step sets up a
// postcard for the page it will build, Cancel leaves the open page exactly as it was, and the page
// build saves the document first as it is, on its own paper. Beside it, File > New after the paper
// was changed, and Esc in the settings dialog.
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "common/globals.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "common/settings.h"
#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/document/layoutload.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void clickOn(QWidget* c)
{
    QWidget* top = c->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, c->mapTo(top, c->rect().center()));
}

int elementCount(QWidget* base)
{
    int n = 0;
    for (QObject* c : designChildren(base))
        n += designProps(c) ? 1 : 0;
    return n;
}

// What is set on the printer now.
struct PrinterNow {
    QString name;
    int paperCode = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool borderless = false;
    bool operator==(const PrinterNow&) const = default;
};
PrinterNow printerNow()
{
    const PrinterBackend& b = printerBackend();
    return {b.currentPrinterName(), PaperCodeFromPageSize(b.pageSize()), b.orientation(), b.borderlessAsked()};
}
std::ostream& operator<<(std::ostream& os, const PrinterNow& p)
{
    return os << p.name.toStdString() << " paper " << p.paperCode << (p.orientation == QPageLayout::Landscape ? " landscape" : " portrait")
              << (p.borderless ? " borderless" : "");
}

// Runs act once on the first dialog of type T shown from now on, queued from its own event loop.
template <class T>
class WhenShown final : public QObject {
public:
    explicit WhenShown(std::function<void(T&)> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }
    ~WhenShown() override { qApp->removeEventFilter(this); }
    bool ran = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* d = e->type() == QEvent::Show && !m_queued ? qobject_cast<T*>(o) : nullptr;
        if (d) {
            m_queued = true;
            QMetaObject::invokeMethod(
                this,
                [this, p = QPointer<T>(d)] {
                    ran = true;
                    if (p)
                        m_act(*p);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(T&)> m_act;
    bool m_queued = false;
};

const int kA4 = PaperCodeFromPageSize(QPageSize(QPageSize::A4));
const int kPostcard = PaperCodeFromPageSize(QPageSize(QPageSize::Postcard));

// The printer setup as the user works it: the paper chosen with the arrow keys in its list, the
// orientation and the borderless box clicked, then OK.
bool setUpPrinter(QDialog& d, const QString& paperPrefix, bool portrait, bool borderless)
{
    auto* dlg = dynamic_cast<TFrmPrinterSetup*>(&d);
    if (!dlg)
        return false;
    // Shown as the program shows it: modal, over the window or the wizard.
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg))
        return false;
    if (dlg->CBoxFuchi->isChecked() != borderless)
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, dlg->CBoxFuchi->mapTo(dlg, QPoint(8, dlg->CBoxFuchi->height() / 2)));
    EXPECT_EQ(dlg->CBoxFuchi->isChecked(), borderless);
    dlg->CBoxPaper->setFocus();
    QTest::keyClick(dlg->windowHandle(), Qt::Key_Home);
    for (int i = 0; i < dlg->CBoxPaper->count() && !dlg->CBoxPaper->currentText().startsWith(paperPrefix); ++i)
        QTest::keyClick(dlg->windowHandle(), Qt::Key_Down);
    EXPECT_TRUE(dlg->CBoxPaper->currentText().startsWith(paperPrefix)) << dlg->CBoxPaper->currentText().toStdString();
    clickOn(portrait ? static_cast<QWidget*>(dlg->RBtnTate) : dlg->RBtnYoko);
    clickOn(dlg->PnlOK);
    return dlg->result() == QDialog::Accepted;
}

class WizardPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testenv::loadImagingModule());
        answerLayoutPicker();
        w->kantanDesignHandler = [window = w.get()] { window->KantanDesign(); };
    }

    // Chooses an entry of the File menu with the mouse.
    void chooseFile(const char* action)
    {
        auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(menu && a) << action;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QMenuBar* bar = w->menuBar();
        QTest::mouseClick(win, Qt::LeftButton, {}, bar->mapTo(w.get(), bar->actionGeometry(menu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000)) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    // An A4 document with a 3 x 2 multi-image frame, saved and opened, then changed (a panel
    // added), so that leaving it asks whether to save it.
    QString openChangedA4Document()
    {
        EXPECT_EQ(w->CurrentPaper.paperSize, kA4);
        WriteMlImageKomaH(3);
        WriteMlImageKomaV(2);
        TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 30, 30, designElementHandlers());
        EXPECT_TRUE(frame);
        if (frame) {
            EXPECT_EQ(frame->ImageHCnt, 3);
        }
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("a4.cp2")), &saved, &error)) << error.toStdString();
        EXPECT_TRUE(ControlsRead2(*w, saved));
        PanelCtlNew(w->DesignCtl, 400, 300, designElementHandlers());
        w->DesignChanged();
        return saved;
    }

    // The page as a save writes it now, without changing anything of the window.
    QByteArray pageBytes(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        return readFile(saved);
    }

    // File > かんたんデザイン: the postcard category's first design (a landscape card), Next,
    // プリンターの設定 with はがき in landscape, Next, then ページ作成 (build) or キャンセル. inWizard
    // runs once the printer step is done.
    void runWizard(bool build, const std::function<void()>& inWizard)
    {
        testenv::ui().onPrinterSetup = [](QDialog& d) { return setUpPrinter(d, QStringLiteral("はがき"), false, false); };
        bool driven = false;
        WhenShown<TFrmKantanDesign> drive([&](TFrmKantanDesign& wizard) {
            TFrmKantanDesign* d = &wizard;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->property("Tag").isValid() && b->property("Tag").toInt() == 24)
                    clickOn(b);
            clickOn(d->slot(1));
            clickOn(d->PnlNext);
            clickOn(d->PnlSetPrinter);
            EXPECT_TRUE(d->PrinterSetFlg) << "the printer setup was not confirmed";
            clickOn(d->PnlNext);
            EXPECT_EQ(d->Step, 2);
            if (inWizard)
                inWizard();
            clickOn(build ? d->PnlPageBuild : d->PnlCansel);
            driven = !d->isVisible();
            if (d->isVisible())
                d->reject();
        });
        chooseFile("MMenu_File_KantanDesign");
        testenv::ui().onPrinterSetup = nullptr;
        EXPECT_TRUE(drive.ran) << "the wizard was not shown";
        EXPECT_TRUE(driven) << "the wizard was not run to its end";
        EXPECT_EQ(testenv::ui().pageSetupDialogs, 1);
    }

    QTemporaryDir dir;
};

// Cancel: the open page is exactly as it was, on its paper, with its elements and its modified flag,
// and a save writes the same bytes as one before the wizard.
TEST_F(WizardPageTest, CancelLeavesTheOpenPageAsItWas)
{
    const QString doc = openChangedA4Document();
    const QByteArray before = pageBytes(QStringLiteral("before.cp2"));
    const PaperRecord paper = w->CurrentPaper;
    const PrinterNow printer = printerNow();
    const QRect design = w->DesignCtl->geometry();
    const QSize sheet = w->PnlPaper->size();
    const int elements = elementCount(w->DesignCtl);
    const QString title = w->windowTitle();
    ASSERT_EQ(printer.paperCode, kA4);
    ASSERT_EQ(elements, 2);

    // The question comes first (No: the page stays as it is, modified).
    testenv::ui().answers = {MsgResult::No};
    runWizard(false, [&] {
        EXPECT_EQ(testenv::ui().boxes.size(), 1) << "the save question did not come before the wizard";
        // After the wizard's printer step the open page is still on its own paper.
        EXPECT_EQ(printerNow(), printer);
        EXPECT_EQ(w->CurrentPaper, paper);
        EXPECT_EQ(w->PnlPaper->size(), sheet);
    });
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E093());

    EXPECT_EQ(printerNow(), printer);
    EXPECT_EQ(w->CurrentPaper, paper);
    EXPECT_EQ(w->DesignCtl->geometry(), design);
    EXPECT_EQ(w->PnlPaper->size(), sheet);
    EXPECT_EQ(elementCount(w->DesignCtl), elements);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(designState().LayoutFilePath, doc);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_TRUE(pageBytes(QStringLiteral("after.cp2")) == before) << "a save after the wizard differs from one before";
}

// Build with Yes to the question: the document is saved as it is (still A4, every element) under
// the name the picker proposes, and only then does the new postcard page take the window, named as a
// new page.
TEST_F(WizardPageTest, BuildSavesTheDocumentOnItsOwnPaperFirst)
{
    const QString doc = openChangedA4Document();
    const QByteArray before = pageBytes(QStringLiteral("before.cp2"));
    const QSize a4Sheet = w->PnlPaper->size();
    ASSERT_NE(w->windowTitle(), AppTitleText);
    pickerAnswer = doc;  // the picker proposes the document's own name and the user takes it
    testenv::ui().answers = {MsgResult::Yes};
    runWizard(true, [&] {
        EXPECT_EQ(testenv::ui().boxes.size(), 1) << "the save question did not come before the wizard";
        EXPECT_TRUE(readFile(doc) == before) << "the document was not saved as it was before the wizard";
        EXPECT_FALSE(designState().DocModified);
    });
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, BuildErrMsg_E093());

    // The saved document: A4 with its frame and its panel.
    EXPECT_TRUE(readFile(doc) == before);
    LoadedLayout saved;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(doc, &saved, &detail), LoadError::None);
    EXPECT_EQ(saved.header.paperSize, kA4);
    EXPECT_NE(saved.header.paperName, QStringLiteral("ポストカード"));

    // The new page: a postcard in landscape as set in the wizard, built from the sample, new work
    // without a file.
    const PrinterNow printer = printerNow();
    EXPECT_EQ(printer.paperCode, kPostcard) << printer;
    EXPECT_EQ(printer.orientation, QPageLayout::Landscape);
    EXPECT_EQ(w->CurrentPaper.paperSize, kPostcard);
    EXPECT_TRUE(w->DesignCtl->findChildren<TMlImageWW*>().isEmpty() ||
                w->DesignCtl->findChildren<TMlImageWW*>().first()->ImageHCnt != 3);
    EXPECT_GT(elementCount(w->DesignCtl), 0);
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
    EXPECT_EQ(w->windowTitle(), AppTitleText);
    // The paper view shows the card, smaller than the A4 sheet.
    EXPECT_LT(w->PnlPaper->width(), a4Sheet.width());
    EXPECT_LT(w->PnlPaper->height(), a4Sheet.height());
    EXPECT_GT(w->PnlPaper->width(), w->PnlPaper->height());
}

// File > New and the settings dialog, one row for each case: File > New after プリンターの設定
// changed the paper starts from the printer's fresh settings; Esc in 環境設定 closes it as Cancel
// does, storing nothing that was typed, ticked or chosen in it.
class LowItemsTest;
struct LowRow {
    const char* name;
    std::function<void(LowItemsTest&)> run;
};

class LowItemsTest : public WizardPageTest, public ::testing::WithParamInterface<LowRow> {
public:
    // File > New after プリンターの設定 set paper, orientation and borderless printing (on a printer
    // that prints borderless, its default printer as the window starts).
    void newAfterPaper(const QString& paper, bool portrait, bool borderless)
    {
        if (borderless) {
            FakePrinterBackend::Printer photo;
            photo.name = QStringLiteral("Fake Printer");
            photo.borderlessForms = true;
            printer.setPrinters({photo}, photo.name);
            openWindow();
        }
        testenv::ui().onPrinterSetup = [&](QDialog& d) { return setUpPrinter(d, paper, portrait, borderless); };
        chooseFile("MMenu_File_Printer");
        testenv::ui().onPrinterSetup = nullptr;
        ASSERT_EQ(testenv::ui().pageSetupDialogs, 1);
        ASSERT_NE(printerNow().paperCode, kA4);
        ASSERT_EQ(printerNow().orientation, portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        ASSERT_EQ(printerNow().borderless, borderless);
        ASSERT_NE(w->CurrentPaper.paperSize, kA4);
        const QSize changedSheet = w->PnlPaper->size();
        testenv::ui().answers = {MsgResult::No};
        chooseFile("MMenu_File_ControlsAddNew");
        // The default printer as it comes (the test printer: A4), landscape as every new page starts.
        const PrinterNow now = printerNow();
        EXPECT_EQ(now, (PrinterNow{QStringLiteral("Fake Printer"), kA4, QPageLayout::Landscape, false})) << now;
        EXPECT_EQ(w->CurrentPaper.paperSize, kA4);
        EXPECT_EQ(w->CurrentPaper.orientation, OrientationLandscape);
        EXPECT_FALSE(w->CurrentPaper.borderless);
        EXPECT_NE(w->PnlPaper->size(), changedSheet);
        EXPECT_GT(w->PnlPaper->width(), w->PnlPaper->height());
        EXPECT_EQ(elementCount(w->DesignCtl), 0);
    }

    // 環境設定 from the File menu; change works in it with the keyboard focus left where it acted,
    // then Esc is pressed. The dialog closes and nothing is stored; stored() reads the value.
    void escapeAfter(const std::function<void(TFrmVelmoraConfig&)>& change, const std::function<int()>& stored)
    {
        const int was = stored();
        const QColor backdrop = w->PnlPaper->palette().color(QPalette::Window);
        bool acted = false, closed = false;
        QTimer::singleShot(0, w.get(), [&] {
            auto* d = shownDialog<TFrmVelmoraConfig>();
            if (!d) {
                ADD_FAILURE() << "the settings dialog is not shown";
                return;
            }
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            d->setColorOf(QStringLiteral("ShpPaperBackColor"), TColor(0x00FF00));
            change(*d);
            acted = true;
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
            closed = !d->isVisible();
            if (d->isVisible())
                d->reject();
        });
        auto* config = w->comp<QAction>(QStringLiteral("MMenu_File_Config"));
        ASSERT_TRUE(config && config->isEnabled());
        config->trigger();
        ASSERT_TRUE(acted);
        EXPECT_TRUE(closed) << "Esc did not close the dialog";
        EXPECT_EQ(stored(), was);
        EXPECT_EQ(w->PnlPaper->palette().color(QPalette::Window), backdrop);
    }
};

TEST_P(LowItemsTest, DoesWhatTheUserExpects)
{
    GetParam().run(*this);
}

// The keyboard focus in a control of the dialog, as a click on it leaves it.
void focusOn(QWidget* c)
{
    clickOn(c);
    EXPECT_TRUE(QTest::qWaitFor([c] { return c->hasFocus() || c->isAncestorOf(QApplication::focusWidget()); }, 5000))
        << c->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NewAndSettings, LowItemsTest,
    ::testing::Values(
        LowRow{"NewAfterA5Portrait", [](LowItemsTest& t) { t.newAfterPaper(QStringLiteral("A5"), true, false); }},
        LowRow{"NewAfterABorderlessPostcardLandscape",
               [](LowItemsTest& t) { t.newAfterPaper(QStringLiteral("はがき"), false, true); }},
        LowRow{"EscAfterANumberTyped",
               [](LowItemsTest& t) {
                   t.escapeAfter(
                       [](TFrmVelmoraConfig& d) {
                           QLineEdit* edit = d.ctl<NumUpDownEdit>(QStringLiteral("UpDwnMlImageKomaSuuV"))->edit();
                           focusOn(edit);
                           QTest::keyClick(d.windowHandle(), Qt::Key_A, Qt::ControlModifier);
                           QTest::keyClick(d.windowHandle(), '7');
                           EXPECT_EQ(edit->text(), QStringLiteral("7"));
                       },
                       [] { return ReadMlImageKomaV(); });
               }},
        LowRow{"EscAfterABoxTicked",
               [](LowItemsTest& t) {
                   t.escapeAfter(
                       [](TFrmVelmoraConfig& d) {
                           auto* box = d.ctl<QCheckBox>(QStringLiteral("CBoxMlImageKousi"));
                           const bool was = box->isChecked();
                           focusOn(box);
                           QTest::keyClick(d.windowHandle(), Qt::Key_Space);
                           EXPECT_NE(box->isChecked(), was);
                       },
                       [] { return int(ReadMlImageKousi()); });
               }},
        LowRow{"EscAfterADateFormatChosen",
               [](LowItemsTest& t) {
                   t.escapeAfter(
                       [](TFrmVelmoraConfig& d) {
                           auto* tabs = d.PageControl1;
                           tabs->setCurrentIndex(4);
                           auto* box = d.ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"));
                           const int was = box->currentIndex();
                           // A click opens the list; another entry is chosen in it with the keys.
                           clickOn(box);
                           QWidget* popup = box->view()->window();
                           ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
                           QTest::keyClick(popup->windowHandle(), was == 0 ? Qt::Key_Down : Qt::Key_Up);
                           QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
                           ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }, 5000));
                           EXPECT_NE(box->currentIndex(), was);
                           EXPECT_EQ(d.focusWidget(), box);
                       },
                       [] { return ReadExifDateFormat(); });
               }}),
    [](const ::testing::TestParamInfo<LowRow>& i) { return std::string(i.param.name); });

} // namespace
