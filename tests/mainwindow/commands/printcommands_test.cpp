// Print, preview and export commands of the main window and the preview, with the test printer
// backend (its printers write PDF files) and the recording UI services.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/globals.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "layout/pictures/pictureload.h"
#include "common/messages.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "fakeprinterbackend.h"
#include "fulldisk.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/commands/jpegexport.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// Turns one PDF page into an image by running pdftoppm into a temporary folder. With -singlefile
// the output name gets only the .png suffix, which is why "page.png" is read back. A timeout after
// 60 s or a non-zero exit gives a null QImage, which every caller checks with
// ASSERT_FALSE(isNull()). The conversion to RGB32 makes pixelColor comparisons independent of the
// PNG's stored format.
QImage rasterise(const QString& pdf, int dpi)
{
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, out.filePath(QStringLiteral("page"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(out.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
}

// Compares the three channels with a tolerance of 30 each, so anti-aliased PDF pixels and JPEG
// compression still match. For example (250, 5, 3) counts as red, but (200, 0, 0) does not,
// because 255 − 200 = 55.
bool sameColor(QColor a, QColor b, int tol = 30)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// JFIF density (units, x, y) of a JPEG's APP0 segment; units -1 without one.
struct Density {
    int units = -1, x = 0, y = 0;
};
// Reads the density from a JPEG's fixed JFIF layout. Bytes 0–1 are the start-of-image marker and
// bytes 2–3 the APP0 marker. The identifier is at bytes 6–10, the units at byte 13, and the X and
// Y densities are big-endian at bytes 14–15 and 16–17. Anything shorter than 18 bytes, or without
// APP0/JFIF at that place, returns units −1.
Density jfifDensity(const QByteArray& j)
{
    Density d;
    if (j.size() < 18 || uchar(j[2]) != 0xFF || uchar(j[3]) != 0xE0 || j.mid(6, 5) != QByteArray("JFIF\0", 5))
        return d;
    d.units = uchar(j[13]);
    // For example, the bytes 0x00 0x30 give 0 << 8 | 48 = 48.
    d.x = uchar(j[14]) << 8 | uchar(j[15]);
    d.y = uchar(j[16]) << 8 | uchar(j[17]);
    return d;
}

// A file that cannot be opened reads as an empty array, so a comparison against the expected bytes
// fails instead of crashing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PrintCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the render flags as well as the user folders. A PrintToPrinter flag or other
        // state left by an earlier test would otherwise change how this test renders and what it
        // checks.
        testenv::resetUserFolders();
        ASSERT_TRUE(dir.isValid());
        renderFlags() = RenderFlags();
    }
    // Each test builds its own main window and sizes and shows it, so menu geometry and mouse
    // clicks have real coordinates.
    std::unique_ptr<TFrmVelmora> start()
    {
        auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1200, 800);
        w->show();
        return w;
    }
    // Adds a printable, visible paint-box panel with a fill colour to the design area. Its pixel
    // rectangle is also stored in millimetres on the panel.
    TPaintBoxWW* panel(QWidget* parent, QRect r, TColor color)
    {
        auto* p = new TPaintBoxWW(parent);
        p->CtlNo = 6;
        p->PrintFlg = true;
        p->TateVisible = p->YokoVisible = true;
        p->Color = color;
        p->setGeometry(r);
        // Millimetres are the truth: the paper view lays elements out again from them.
        const double mm = 25.4 / DesignDpi();
        p->LeftMiri = r.x() * mm, p->TopMiri = r.y() * mm, p->WidthMiri = r.width() * mm, p->HeightMiri = r.height() * mm;
        p->show();
        return p;
    }
    // The fake backend is declared before its scope guard, so the guard installs it for the whole
    // test and is destroyed before it.
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    QTemporaryDir dir;
};

TEST_F(PrintCommandsTest, JobTitleNamesTheLayoutOrTheUnsavedPage)
{
    auto w = start();
    // The job title uses only the layout file's base name, so this path yields "夏の旅" in the
    // parentheses and the folders and the .cp2 suffix are dropped.
    designState().LayoutFilePath = QStringLiteral("/home/u/レイアウト/夏の旅.cp2");
    EXPECT_EQ(PrintJobTitle(), AppTitleText + QStringLiteral("(夏の旅)"));
    // With no layout path the page counts as unsaved and the title falls back to NoNameText.
    designState().LayoutFilePath.clear();
    EXPECT_EQ(PrintJobTitle(), AppTitleText + QStringLiteral("(") + NoNameText + QStringLiteral(")"));
}

TEST_F(PrintCommandsTest, PrintCommandPrintsThePageOntoThePrintersPrintableArea)
{
    auto w = start();
    // As the expectations show, TColor keeps red in its low byte. So 0xFF0000 paints blue here,
    // and 0x0000FF paints red in the export test.
    panel(w->DesignCtl, QRect(0, 0, 60, 40), TColor(0xFF0000));
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // In the dialog the user keeps 10 mm free on every edge.
    testenv::ui().onPrintDialog = [&](QPrinter* p) {
        p->setOutputFileName(pdf);
        p->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    };
    auto* print = w->comp<QAction>(QStringLiteral("MMenu_File_Print"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    // Triggering the action goes through the same path as the menu. The recorded print dialog
    // counts the call and applies the margins above.
    print->trigger();
    EXPECT_EQ(testenv::ui().printDialogs, 1);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    // PrintToPrinter is expected to be false again once the print command has returned.
    EXPECT_FALSE(renderFlags().PrintToPrinter);
    const QImage page = rasterise(pdf, 150);
    ASSERT_FALSE(page.isNull());
    // The page starts at the printable area.
    const double margin = 10 / 25.4 * 150;
    EXPECT_TRUE(sameColor(page.pixelColor(int(margin + 5), int(margin + 5)), Qt::blue));
    EXPECT_TRUE(sameColor(page.pixelColor(int(margin - 5), int(margin - 5)), Qt::white));
}

TEST_F(PrintCommandsTest, CancelledDialogsDoNothing)
{
    auto w = start();
    // Both recording dialogs answer Cancel. Each dialog must still be shown exactly once, with no
    // message box and no print flag left set.
    testenv::ui().printAnswer = false;
    testenv::ui().pageSetupAnswer = false;
    w->SBtnPrintClick();
    EXPECT_FALSE(w->SBtnPrinterSet());
    EXPECT_EQ(testenv::ui().printDialogs, 1);
    EXPECT_EQ(testenv::ui().pageSetupDialogs, 1);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_FALSE(renderFlags().PrintToPrinter);
}

TEST_F(PrintCommandsTest, BorderlessPrinterPrintsTheFullSheet)
{
    FakePrinterBackend::Printer p;
    p.name = QStringLiteral("Borderless");
    // Zero margins make the printable area the whole sheet, so the panel at (0, 0) must reach the
    // sheet's corner pixel.
    p.marginsPx = QMargins(0, 0, 0, 0);
    printer.setPrinters({p}, p.name);
    auto w = start();
    panel(w->DesignCtl, QRect(0, 0, 60, 40), TColor(0x00FF00));
    const QString pdf = dir.filePath(QStringLiteral("full.pdf"));
    testenv::ui().onPrintDialog = [&](QPrinter* q) { q->setOutputFileName(pdf); };
    w->SBtnPrintClick();
    const QImage page = rasterise(pdf, 150);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(sameColor(page.pixelColor(1, 1), Qt::green));
}

TEST_F(PrintCommandsTest, ExifTablePrintWithoutAShownPictureOnlyExplains)
{
    auto w = start();
    // Creates the message catalog's folder before the command looks up its information text.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath()));
    // Without a shown picture there is nothing to print: the command only beeps once and shows
    // E122 as information, and it never opens the print dialog.
    w->SBtnPrintExifClick();
    EXPECT_EQ(testenv::ui().beeps, 1);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes.first().text, GetErrMsg_E122());
    EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Information);
    EXPECT_EQ(testenv::ui().printDialogs, 0);
}

// Chooses a command of the menu bar with the mouse, as a user would.
void chooseFromMenu(TFrmVelmora& w, const char* menuName, const char* actionName)
{
    // A failed ASSERT here returns only from this helper. The caller then stops at its own check
    // of what the menu command did.
    auto* menu = w.comp<QMenu>(QLatin1String(menuName));
    auto* act = w.comp<QAction>(QLatin1String(actionName));
    ASSERT_TRUE(menu && act);
    QMenuBar* bar = w.menuBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Clicks the centre of the menu's title in the menu bar, mapped into window coordinates, so
    // the press goes through the real menu bar.
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {},
                      bar->mapTo(&w, bar->actionGeometry(menu->menuAction()).center()));
    // The popup must be visible and own a native window before it can receive the second click on
    // the action's centre.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && menu->windowHandle(); }));
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(act).center());
}

// Clicks a button of a shown dialog where its indicator or text is.
void clickIn(QDialog& d, QWidget* target, bool indicator = false)
{
    // With indicator set, it clicks 8 px in from the left at half height, where a check box's or
    // radio button's indicator is drawn. Otherwise it clicks the widget's centre, as for the OK
    // and Cancel panels.
    const QPoint at = indicator ? QPoint(8, target->height() / 2) : target->rect().center();
    QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, target->mapTo(&d, at));
}

// The printer setup of the File menu: the printer, its paper, the orientation and borderless printing
// are chosen in the dialog; Cancel leaves the printer as it was; a printer without borderless paper
// says so once and keeps its margins.
TEST_F(PrintCommandsTest, PrinterSetupFromTheMenuChoosesPrinterPaperOrientationAndBorderless)
{
    // Each case drives the dialog by key and mouse, then checks the backend's printer, paper code,
    // orientation, printing offset and messages.
    struct Case {
        const char* what;
        int printerDowns;  // Down presses in the printer list (Office, Photo)
        int paperDowns;    // Down presses in the paper list (A4, A3, ...)
        bool portrait;     // click Portrait (else the orientation stays as the window started)
        bool borderless;   // tick borderless printing
        bool ok;
        QString printer;
        int paperCode;
        QPoint offset;
        int messages;
    };
    // One Down press in each list moves from Office to Photo and from A4 (code 9) to A3 (code 8).
    // Borderless leaves a zero offset, and the Office printer keeps its 100 × 100 offset and
    // reports E078 once. Cancel keeps Office, A4 and the offset, and shows no message even though
    // borderless was ticked in the dialog.
    const Case cases[] = {
        {"photo printer, A3 portrait, borderless", 1, 1, true, true, true, QStringLiteral("Photo"), 8, QPoint(0, 0), 0},
        {"office printer cannot print borderless", 0, 0, false, true, true, QStringLiteral("Office"), 9,
         QPoint(100, 100), 1},
        {"cancelled", 1, 1, true, true, false, QStringLiteral("Office"), 9, QPoint(100, 100), 0},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath()));
    // Writes the error message catalog, so that ReadErrorMessage can compare the shown E078 text
    // with the catalog's.
    ASSERT_TRUE(textvault::Write_ErrorMsg(messages::catalogPath()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinterBackend::Printer office, photo;
        office.name = QStringLiteral("Office");
        photo.name = QStringLiteral("Photo");
        photo.borderlessForms = true;
        // The printer list is set again for every case, so each case starts with Office current
        // and Photo as the only one with borderless paper.
        printer.setPrinters({office, photo}, office.name);
        testenv::ui().reset();
        auto w = start();
        ASSERT_EQ(printerBackend().currentPrinterName(), QStringLiteral("Office"));
        const QPageLayout::Orientation started = printerBackend().orientation();
        // The orientation changes only if Portrait was clicked and the dialog was accepted. In
        // every other case it stays as the window started.
        const QPageLayout::Orientation orientation = c.portrait && c.ok ? QPageLayout::Portrait : started;
        bool shown = false;
        // The hook shows the real dialog and operates it. It returns whether the dialog ended as
        // Accepted, and returns false at once for any other dialog or one that never becomes
        // exposed.
        testenv::ui().onPrinterSetup = [&](QDialog& d) {
            auto* dlg = dynamic_cast<TFrmPrinterSetup*>(&d);
            if (!dlg)
                return false;
            shown = true;
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return false;
            EXPECT_EQ(dlg->CBoxPrinter->currentText(), QStringLiteral("Office"));
            EXPECT_FALSE(dlg->CBoxFuchi->isChecked());
            // Key presses go to the dialog's window and reach whichever combo box holds focus.
            // That is why focus is set before each run of Down presses.
            dlg->CBoxPrinter->setFocus();
            for (int i = 0; i < c.printerDowns; ++i)
                QTest::keyClick(dlg->windowHandle(), Qt::Key_Down);
            dlg->CBoxPaper->setFocus();
            for (int i = 0; i < c.paperDowns; ++i)
                QTest::keyClick(dlg->windowHandle(), Qt::Key_Down);
            if (c.portrait)
                clickIn(*dlg, dlg->RBtnTate, true);
            if (c.borderless)
                clickIn(*dlg, dlg->CBoxFuchi, true);
            // A dynamic_cast failure or an exposure failure leaves shown false, and the ASSERT
            // after the menu command catches that.
            if (c.portrait) {
                EXPECT_TRUE(dlg->RBtnTate->isChecked());
            }
            EXPECT_EQ(dlg->CBoxFuchi->isChecked(), c.borderless);
            clickIn(*dlg, c.ok ? dlg->PnlOK : dlg->PnlCancel);
            return dlg->result() == QDialog::Accepted;
        };
        chooseFromMenu(*w, "MMenu_File", "MMenu_File_Printer");
        ASSERT_TRUE(shown);
        PrinterBackend& b = printerBackend();
        EXPECT_EQ(b.currentPrinterName(), c.printer);
        EXPECT_EQ(PaperCodeFromPageSize(b.pageSize()), c.paperCode);
        EXPECT_EQ(b.orientation(), orientation);
        EXPECT_EQ(b.printingOffset(), c.offset);
        ASSERT_EQ(testenv::ui().boxes.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(testenv::ui().boxes.first().text, ReadErrorMessage(QStringLiteral("LibPrint"), QStringLiteral("E078")));
        }
        if (c.ok) {
            // The window's paper follows: a borderless page is printable to the sheet's edges.
            EXPECT_EQ(w->CurrentPaper.borderless, c.offset.isNull());
            EXPECT_EQ(w->CurrentPaper.paperSize, c.paperCode);
            // CurrentPaper stores orientation as 2 for landscape and 1 for portrait.
            EXPECT_EQ(w->CurrentPaper.orientation, orientation == QPageLayout::Landscape ? 2 : 1);
            EXPECT_EQ(w->DesignCtl->pos().isNull(), c.offset.isNull());
        }
        // The hook captures this iteration's locals by reference, so it is cleared before they go
        // out of scope.
        testenv::ui().onPrinterSetup = nullptr;
    }
}

// A page set up borderless keeps that in its document: opened again, its printer prints borderless;
// opened where the printer cannot, the user is told once and the printer keeps its margins.
TEST_F(PrintCommandsTest, ReopenedLayoutPrintsBorderlessAsItWasSetUp)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath()));
    ASSERT_TRUE(textvault::Write_ErrorMsg(messages::catalogPath()));
    FakePrinterBackend::Printer photo;
    photo.name = QStringLiteral("Photo");
    photo.borderlessForms = true;
    printer.setPrinters({photo}, photo.name);
    auto w = start();
    // Sets up the page borderless on a printer that allows it, then copies the backend's paper
    // into the window before saving. The saved document thus records borderless.
    ASSERT_TRUE(SetPrinterBorderless(true));
    ASSERT_TRUE(GetPrinterPaper(w->CurrentPaper));
    w->SetPaper(true);
    const QString path = dir.filePath(QStringLiteral("fuchinashi.cp2"));
    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, path, &saved, &error)) << error.toStdString();
    // Clears the modified flag that saving left, so the reading below starts from an unmodified
    // document.
    designState().DocModified = false;

    struct Case {
        const char* what;
        bool forms;
        QPoint offset;
        int messages;
    };
    const Case cases[] = {
        {"the printer has borderless paper", true, QPoint(0, 0), 0},
        {"the printer has none", false, QPoint(100, 100), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changing the same printer's borderlessForms and selecting it again resets its offset to
        // the 100 × 100 margin. Only reading the document may then make it borderless.
        photo.borderlessForms = c.forms;
        printer.setPrinters({photo}, photo.name);
        ASSERT_TRUE(printerBackend().selectPrinter(photo.name));
        EXPECT_EQ(printerBackend().printingOffset(), QPoint(100, 100));
        testenv::ui().reset();
        // On failure, the first message box's text is printed to explain why reading failed.
        ASSERT_TRUE(ControlsRead2(*w, saved))
            << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
        EXPECT_EQ(printerBackend().printingOffset(), c.offset);
        // The window's paper follows the printer: it is borderless exactly when the offset came
        // back as zero.
        EXPECT_EQ(w->CurrentPaper.borderless, c.offset.isNull());
        ASSERT_EQ(testenv::ui().boxes.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(testenv::ui().boxes.first().text, ReadErrorMessage(QStringLiteral("LibPrint"), QStringLiteral("E078")));
        }
        designState().DocModified = false;
    }
}

// A sample page opened while a printer with margins is current, then set up for a printer without
// margins through the printer setup: every container stays where it stood on the sheet, also after
// the page is laid out again (a zoom change), and the setup kept the page's landscape and did not
// tick borderless printing by itself.
TEST_F(PrintCommandsTest, OpenedPageKeepsItsPlaceOnTheSheetWhenAnotherPrinterIsChosen)
{
    FakePrinterBackend::Printer office, full;
    office.name = QStringLiteral("Office");
    full.name = QStringLiteral("Full");
    full.marginsPx = QMargins(0, 0, 0, 0);
    for (const char* sample : {"Photo_04", "MlImage_01", "Contact32_01"}) {
        SCOPED_TRACE(sample);
        // The printers and the window are recreated per sample, so each sample is opened while
        // Office, with its margins, is current.
        printer.setPrinters({office, full}, office.name);
        testenv::ui().reset();
        auto w = start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QString copy = dir.filePath(QLatin1String(sample) + QStringLiteral(".cp2"));
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        // The samples themselves stay untouched because the test opens the copy.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/") + QLatin1String(sample) +
                                    QStringLiteral(".cp2"),
                                copy));
        w->runCommandLine({copy});
        ASSERT_EQ(designState().LayoutFilePath, copy);
        ASSERT_FALSE(w->DesignCtl->pos().isNull());  // the office printer's margins
        const bool landscape = w->CurrentPaper.orientation == OrientationLandscape;
        // Where each container stands on the sheet, in paper pixels.
        auto places = [&] {
            QList<QPoint> out;
            for (QObject* c : designChildren(w->DesignCtl))
                if (auto* e = qobject_cast<QWidget*>(c); e && isContainerKind(GetCtlNo(c)))
                    out << e->mapTo(w->PnlPaper, QPoint(0, 0));
            return out;
        };
        const QList<QPoint> before = places();
        ASSERT_FALSE(before.isEmpty());
        bool landscapeKept = false, borderlessLeft = false;
        testenv::ui().onPrinterSetup = [&](QDialog& d) {
            auto* dlg = dynamic_cast<TFrmPrinterSetup*>(&d);
            if (!dlg)
                return false;
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return false;
            dlg->CBoxPrinter->setFocus();
            // One Down press must land on Full. Otherwise the hook refuses and the ASSERT on the
            // printer name below fails.
            QTest::keyClick(dlg->windowHandle(), Qt::Key_Down);
            if (dlg->CBoxPrinter->currentText() != full.name)
                return false;
            // The flags are read before OK is clicked, so they show what the dialog offered on its
            // own: the page's orientation, and borderless left unticked.
            landscapeKept = dlg->RBtnYoko->isChecked() == landscape && dlg->RBtnTate->isChecked() != landscape;
            borderlessLeft = !dlg->CBoxFuchi->isChecked();
            clickIn(*dlg, dlg->PnlOK);
            return dlg->result() == QDialog::Accepted;
        };
        chooseFromMenu(*w, "MMenu_File", "MMenu_File_Printer");
        testenv::ui().onPrinterSetup = nullptr;
        ASSERT_EQ(printerBackend().currentPrinterName(), full.name);
        EXPECT_TRUE(landscapeKept);
        EXPECT_TRUE(borderlessLeft);
        EXPECT_EQ(w->CurrentPaper.orientation == OrientationLandscape, landscape);
        // Full has no margins, so the design area moves to the paper's origin. Each container must
        // still keep the same sheet position, because the offset was absorbed.
        EXPECT_TRUE(w->DesignCtl->pos().isNull());
        EXPECT_EQ(places(), before);
        // Laid out again from the millimetres at another zoom and back (a pixel of rounding aside).
        for (const char* zoom : {"50%", "100%"}) {
            // Each zoom change lays the page out again from the millimetres. Going to 50 % and
            // back to 100 % can round a coordinate by one pixel, which the loop below allows.
            w->CBoxZoom->setCurrentText(QLatin1String(zoom));
            w->CBoxZoomChange();
        }
        const QList<QPoint> after = places();
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_LE(std::abs(after[i].x() - before[i].x()), 1) << i;
            EXPECT_LE(std::abs(after[i].y() - before[i].y()), 1) << i;
        }
        designState().DocModified = false;
    }
}

class PreviewTest : public PrintCommandsTest {
protected:
    void SetUp() override
    {
        PrintCommandsTest::SetUp();
        w = start();
        // The preview asks the window for its current page each time it needs it. Panels added by
        // a test after SetUp therefore still appear in the preview.
        preview = std::make_unique<TFrmPreview>([this] { return w->paperSource()->page(); }, w.get());
        preview->show();
    }
    void TearDown() override
    {
        // The preview is released before the window it was given and whose page its lambda reads.
        preview.reset();
        w.reset();
    }
    std::unique_ptr<TFrmVelmora> w;
    std::unique_ptr<TFrmPreview> preview;
};

TEST_F(PreviewTest, ZoomStaysBetween50And125AndSizesTheSheet)
{
    EXPECT_EQ(preview->zoom(), 100);
    // Landscape A4 at 600 dpi shown at 96 dpi: 7016 x 4961 device pixels become 1123 x 794.
    EXPECT_EQ(preview->PnlPaper->size(), QSize(1123, 794));
    // Four presses are enough to reach the 125 % ceiling, and at the ceiling the up button is
    // disabled. Six presses down hit the 50 % floor, and the extra ones are ignored.
    for (int i = 0; i < 4; ++i)
        preview->SBtnZoomUpClick();
    EXPECT_EQ(preview->zoom(), 125);
    EXPECT_FALSE(preview->SBtnZoomUp->isEnabled());
    EXPECT_TRUE(preview->SBtnZoomDown->isEnabled());
    for (int i = 0; i < 6; ++i)
        preview->SBtnZoomDownClick();
    EXPECT_EQ(preview->zoom(), 50);
    EXPECT_FALSE(preview->SBtnZoomDown->isEnabled());
    // At 50 % the sheet is 1122.56 / 2 ≈ 561 by 793.76 / 2 ≈ 397.
    EXPECT_EQ(preview->PnlPaper->size(), QSize(561, 397));
    // The printable area keeps the printer's offset at the zoom.
    EXPECT_EQ(preview->PnlPreview->pos(), QPoint(8, 8));
}

TEST_F(PreviewTest, ExportWritesThePictureAndItsThumbnailWithTheirDensity)
{
    panel(w->DesignCtl, QRect(0, 0, 80, 80), TColor(0x0000FF));
    // The export follows the preview's zoom. At 50 % the picture matches the preview box's size,
    // and its density is 48 per inch, half of 96.
    preview->PreviewZoomSet(50);
    // Files of an earlier export are replaced.
    const QString target = dir.filePath(QStringLiteral("page.JPG"));
    for (const QString& f : {target, ExportThumbName(target)}) {
        QFile old(f);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QString proposed;
    // The hook stands in for the file dialog. It records the proposed initial name and answers
    // with the temporary folder and "page.JPG".
    preview->chooseExportTarget = [&](const QString&, const QString& initial, QString* folder, QString* name) {
        proposed = initial;
        *folder = dir.path();
        *name = QStringLiteral("page.JPG");
        return true;
    };
    preview->SBtnImgFileOutClick();
    // The unsaved page's name, as the print proposes it.
    EXPECT_EQ(proposed.toStdString(), NoNameText.toStdString());
    EXPECT_EQ(proposed, QStringLiteral("無題"));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Information);
    // The information box names the written file, and exactly one box is expected.
    EXPECT_TRUE(testenv::ui().boxes.first().text.contains(target));

    const QByteArray picture = readAll(target);
    const QImage page = QImage::fromData(picture);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), preview->PBoxPreview->size());
    EXPECT_TRUE(sameColor(page.pixelColor(10, 10), Qt::red));
    const Density d = jfifDensity(picture);
    // JFIF units 1 are dots per inch.
    EXPECT_EQ(d.units, 1);
    EXPECT_EQ(d.x, 48);
    EXPECT_EQ(d.y, 48);

    const QImage thumb = QImage::fromData(readAll(ExportThumbName(target)));
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.width(), 160);  // a landscape page
    // ReducedSize is called with 160 and the page is landscape, so its wider side becomes 160 px
    // in the thumbnail.
    EXPECT_EQ(thumb.size(), ReducedSize(page.size(), 160));
}

// An export that cannot be written (the thumbnail's name taken by a folder, or a full disk) says so
// once and leaves the picture and the thumbnail of an earlier export byte for byte as they were.
TEST_F(PreviewTest, FailedExportSaysSoAndLeavesTheOldFiles)
{
    struct Case {
        const char* what;
        // Two ways to fail: a folder already at the thumbnail's path, or a disk filled after the
        // old files are written. Either way the export must not replace keep.JPG.
        bool fullDisk;  // else the thumbnail's name is taken by a folder
    };
    for (const Case c : {Case{"thumbnail name taken", false}, Case{"full disk", true}}) {
        SCOPED_TRACE(c.what);
        testenv::ui().reset();
        // The full disk is created in both cases, but its folder is used only in the full-disk
        // case.
        FullDisk disk;
        ASSERT_TRUE(disk.valid());
        const QString folder = c.fullDisk ? disk.path() : dir.path();
        const QString target = folder + QStringLiteral("/keep.JPG");
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        if (c.fullDisk) {
            QFile oldThumb(ExportThumbName(target));
            ASSERT_TRUE(oldThumb.open(QIODevice::WriteOnly));
            oldThumb.write("old thumbnail");
            oldThumb.close();
            // The disk is filled only after both old files exist, so they hold their old contents
            // while nothing new fits.
            disk.fill();
        } else {
            ASSERT_TRUE(QDir().mkpath(ExportThumbName(target)));
        }
        preview->chooseExportTarget = [&](const QString&, const QString&, QString* chosenFolder, QString* name) {
            *chosenFolder = folder;
            *name = QStringLiteral("keep.JPG");
            return true;
        };
        preview->SBtnImgFileOutClick();
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Error);
        EXPECT_EQ(testenv::ui().boxes.first().text, GetErrMsg_E100());
        EXPECT_EQ(readAll(target), QByteArray("old picture"));
        if (c.fullDisk) {
            EXPECT_EQ(readAll(ExportThumbName(target)), QByteArray("old thumbnail"));
            // Besides the filler file, only keep.JPG and keep_S.JPG (ExportThumbName's name for
            // it) may remain. No partly written or temporary file may be left behind.
            QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            left.removeAll(QStringLiteral(".filler"));
            EXPECT_EQ(left, QStringList({QStringLiteral("keep.JPG"), QStringLiteral("keep_S.JPG")}));
        }
    }
}

} // namespace

namespace {

// Not a check: with VELMORA_SHOTS_DIR set, under a real X display, the preview of a small page is
// photographed at 50 % and 125 % (ImageMagick's import of the root window).
TEST_F(PreviewTest, ScreenshotsOfThePreviewWhenAsked)
{
    const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    // The offscreen platform has no root window to photograph, so the test skips there as well as
    // when no folder is given.
    if (shots.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set VELMORA_SHOTS_DIR and run under an X display to take the screenshots";
    ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    QPalette pal = w->DesignCtl->palette();
    pal.setColor(QPalette::Window, QColor(250, 240, 215));
    w->DesignCtl->setPalette(pal);
    // Writes a 1200 × 800 JPEG with a diagonal gradient from colour a to colour b. For example, t
    // = (x + y) / 2000 is 0.5 where x + y = 1000, halfway between the two colours.
    auto photo = [&](const char* name, QColor a, QColor b) {
        QImage img(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const double t = double(x + y) / (img.width() + img.height());
                img.setPixelColor(x, y, QColor(int(a.red() * (1 - t) + b.red() * t), int(a.green() * (1 - t) + b.green() * t),
                                               int(a.blue() * (1 - t) + b.blue() * t)));
            }
        const QString path = dir.filePath(QString::fromLatin1(name));
        img.save(path, "JPG", 92);
        return path;
    };
    struct Pic {
        QRect r;
        QString file;
    };
    const Pic pics[] = {{QRect(40, 40, 330, 220), photo("a.jpg", QColor(20, 90, 160), QColor(240, 200, 80))},
                        {QRect(400, 40, 330, 220), photo("b.jpg", QColor(160, 30, 60), QColor(250, 230, 240))},
                        {QRect(40, 300, 690, 460), photo("c.jpg", QColor(10, 120, 60), QColor(200, 240, 255))}};
    for (const Pic& p : pics) {
        auto* img = new TImageWW(w->DesignCtl);
        img->CtlNo = 1;
        img->PrintFlg = true;
        img->setGeometry(p.r);
        img->show();
        // Loads each generated picture into its image control, which is placed at that control's
        // rectangle on the page.
        ImageFileLoadToCtl(img, img, p.file, false);
    }
    panel(w->DesignCtl, QRect(40, 790, 690, 40), TColor(0x604020));
    auto* line = new TLineNW(w->DesignCtl);
    line->CtlNo = 4;
    line->PrintFlg = true;
    line->LineWidth = 4;
    line->LineColor = TColor(0x303030);
    line->setGeometry(40, 280, 690, 7);
    preview->resize(1500, 950);
    preview->move(20, 20);
    preview->raise();
    for (int zoom : {50, 125}) {
        preview->PreviewZoomSet(zoom);
        QElapsedTimer t;
        t.start();
        // Processes events for 800 ms, so the preview has repainted at the new zoom before the
        // screen is captured.
        while (t.elapsed() < 800)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QString file = shots + QStringLiteral("/render-preview-%1.png").arg(zoom);
        // import grabs the whole root window, so the preview is moved and raised above the main
        // window first.
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file}), 0);
    }
}

} // namespace

// The sheet and its printable area are white in the preview, as on paper.
TEST_F(PreviewTest, SheetAndPrintableAreaAreWhite)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    const QImage shot = preview->grab().toImage();
    const QPoint sheet = preview->PnlPaper->mapTo(preview.get(), QPoint(0, 0));
    const QPoint area = preview->PnlPreview->mapTo(preview.get(), QPoint(0, 0));
    // The margin must be wider than 4 px so that the midpoint between the sheet's corner and the
    // printable area lies strictly inside the margin.
    ASSERT_GT(area.x() - sheet.x(), 4);
    // In the margin between the sheet's corner and the printable area, and inside the area.
    EXPECT_EQ(shot.pixelColor((sheet + area) / 2), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(area + QPoint(preview->PnlPreview->width() / 2, preview->PnlPreview->height() / 2)),
              QColor(Qt::white));
}
