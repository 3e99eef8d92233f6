// The page printed from the main window through the real CUPS scheduler: the printer chosen in the
// printer setup dialog (driven with real events), the print command of the File menu, and the PDF the
// queue writes rasterised and measured at the sheet's four edges.
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <array>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include "common/libprint.h"
#include "common/messages.h"
#include "cupsscheduler.h"
#include "fulldisk.h"
#include "imagingmodule.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "design/labelcontrol.h"
#include "layout/document/layoutkinds.h"
#include "layout/document/layoutload.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/paperprint.h"
#include "platform/vclmath.h"
#include "mainwindow/window/frmvelmora.h"
#include "browse/exifdisplay.h"
#include "browse/filegets2.h"
#include "browse/folderview.h"
#include "common/files.h"
#include "common/settings.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/mwsettings.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

constexpr int kDpi = 300;

// The white rows and columns at each edge of a rasterised sheet.
struct WhiteEdges {
    int top = 0, bottom = 0, left = 0, right = 0;
};

bool whitePixel(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }

WhiteEdges whiteEdges(const QImage& page)
{
    auto whiteRow = [&](int y) {
        for (int x = 0; x < page.width(); ++x)
            if (!whitePixel(page.pixel(x, y)))
                return false;
        return true;
    };
    auto whiteColumn = [&](int x) {
        for (int y = 0; y < page.height(); ++y)
            if (!whitePixel(page.pixel(x, y)))
                return false;
        return true;
    };
    WhiteEdges e;
    while (e.top < page.height() && whiteRow(e.top))
        ++e.top;
    while (e.bottom < page.height() && whiteRow(page.height() - 1 - e.bottom))
        ++e.bottom;
    while (e.left < page.width() && whiteColumn(e.left))
        ++e.left;
    while (e.right < page.width() && whiteColumn(page.width() - 1 - e.right))
        ++e.right;
    return e;
}

// How far the band of the photo's edge reaches into the sheet, in pixels, counted from a point of the
// raster's edge in the direction step.
int bandDepth(const QImage& page, QPoint from, QPoint step, QColor band)
{
    // The sheet's last pixel may be a part-pixel of rounding.
    int n = 0;
    if (whitePixel(page.pixel(from))) {
        from += step;
        ++n;
    }
    for (QPoint p = from; page.rect().contains(p); p += step, ++n) {
        const QColor c = page.pixelColor(p);
        if (std::abs(c.red() - band.red()) > 60 || std::abs(c.green() - band.green()) > 60 ||
            std::abs(c.blue() - band.blue()) > 60)
            break;
    }
    return n;
}

// Band colours of the photo's four edges.
const QColor kTopBand(230, 200, 0), kBottomBand(0, 60, 220), kLeftBand(220, 0, 0), kRightBand(0, 160, 0);
const QColor kMiddle(120, 120, 120);

class WindowPrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_cups = testScheduler(&s_error); }

    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << "the real CUPS scheduler could not be used: " << s_error.toStdString();
        testenv::resetUserFolders();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testenv::loadImagingModule()) << testenv::imagingModulePath().toStdString();
        QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath());
        ASSERT_TRUE(textvault::Write_ErrorMsg(messages::catalogPath()));
        // The window starts on the office queue, as on a system where it is the default printer.
        ASSERT_TRUE(printerBackend().printerNames().contains(officeQueue()));
        ASSERT_TRUE(printerBackend().selectPrinter(officeQueue()));
        ASSERT_TRUE(printerBackend().resetSettings());
        w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1400, 900);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_FALSE(w->StartFailed);
        win = w->windowHandle();
        testenv::ui().reset();
    }
    void TearDown() override
    {
        if (w) {
            testenv::ui().answers = {MsgResult::No};
            w->close();
        }
        w.reset();
        testenv::ui().reset();
    }

    // A photo of the sheet's proportions with a band of its own colour along each edge (a tenth of
    // the short side deep) and grey inside.
    QString bandedPhoto(int width = 5000, int height = 3536)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(kMiddle);
        const int d = height / 10;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (y < d)
                    img.setPixelColor(x, y, kTopBand);
                else if (y >= height - d)
                    img.setPixelColor(x, y, kBottomBand);
                else if (x < d)
                    img.setPixelColor(x, y, kLeftBand);
                else if (x >= width - d)
                    img.setPixelColor(x, y, kRightBand);
            }
        const QString path = dir.filePath(QStringLiteral("banded.jpg"));
        EXPECT_TRUE(img.save(path, "JPG", 92));
        return path;
    }

    // Opens the easy-design sample with one photo frame over the whole landscape A4 sheet, as a
    // document named on the command line (a copy in folder, else in dir), and drops the photo onto
    // its frame from the file manager.
    void openFullSheetPhoto(const QString& photo, const QString& folder = QString())
    {
        const QString sample = SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/Photo_04.cp2");
        const QString copy = (folder.isEmpty() ? dir.path() : folder) + QStringLiteral("/Photo_04.cp2");
        ASSERT_TRUE(QFile::copy(sample, copy)) << sample.toStdString();
        w->runCommandLine({copy});
        ASSERT_EQ(designState().LayoutFilePath.toStdString(), copy.toStdString());
        ASSERT_EQ(w->CurrentPaper.orientation, OrientationLandscape);
        const QList<TPhoto*> frames = w->DesignCtl->findChildren<TPhoto*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(frames.size(), 1);
        dropPhotoInto(frames.first(), photo);
    }

    // A photo dropped from the file manager into a photo frame.
    void dropPhotoInto(TPhoto* frame, const QString& photo)
    {
        auto* picture = qobject_cast<QWidget*>(FindPhotoCtl(frame, 351));
        ASSERT_TRUE(picture);
        w->ScrollBox1->ensureWidgetVisible(picture, 10, 10);
        const QPoint at = picture->mapTo(w.get(), QPoint(picture->width() / 3, picture->height() / 3));
        ASSERT_TRUE(picture->isAncestorOf(w->childAt(at)) || w->childAt(at) == picture);
        dropFile(at, photo);
        auto* img = qobject_cast<TImageWW*>(FindPhotoCtl(frame, 351));
        ASSERT_TRUE(img);
        ASSERT_EQ(img->FileName.toStdString(), photo.toStdString());
    }

    // A file dragged from the file manager and dropped at a point of the window.
    void dropFile(QPoint at, const QString& file)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
    }

    // What the printer setup dialog showed when it opened and after the printer was chosen.
    struct SetupSeen {
        bool shown = false;
        bool landscapeAtStart = false, landscapeAfterChoice = false;
        bool borderlessAtStart = false, borderlessAfterChoice = false;
        QString paperBeforeTick, paperAtOk;  // the paper list's choice before borderless was ticked, at OK
        QStringList papers;                  // the paper list at OK
    };
    // Steps through a closed list with the arrow keys until it shows text; false when it has no such
    // entry.
    static bool chooseWithKeys(QDialog* dlg, QComboBox* list, const QString& text)
    {
        const int target = list->findText(text);
        if (target < 0)
            return false;
        list->setFocus();
        const Qt::Key key = target > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        for (int i = 0; i < list->count() && list->currentIndex() != target; ++i)
            QTest::keyClick(dlg->windowHandle(), key);
        return list->currentIndex() == target;
    }

    // File > Printer setup: chooses the printer in the list with the keyboard, the paper named paper
    // (when given) with the keyboard and portrait orientation (when asked) with the mouse, ticks
    // borderless printing with the mouse when asked, and confirms.
    SetupSeen setUpPrinter(const QString& queue, bool tickBorderless, const QString& paper = QString(),
                           bool portrait = false)
    {
        SetupSeen seen;
        testenv::ui().onPrinterSetup = [&](QDialog& d) {
            auto* dlg = dynamic_cast<TFrmPrinterSetup*>(&d);
            if (!dlg)
                return false;
            seen.shown = true;
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                return false;
            seen.landscapeAtStart = dlg->RBtnYoko->isChecked();
            seen.borderlessAtStart = dlg->CBoxFuchi->isChecked();
            if (!chooseWithKeys(dlg, dlg->CBoxPrinter, captions::printerDisplayName(captions::CaptionFile(), queue)))
                return false;
            seen.landscapeAfterChoice = dlg->RBtnYoko->isChecked();
            seen.borderlessAfterChoice = dlg->CBoxFuchi->isChecked();
            if (!paper.isEmpty() && !chooseWithKeys(dlg, dlg->CBoxPaper, paper))
                return false;
            if (portrait)
                QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                                  dlg->RBtnTate->mapTo(dlg, QPoint(8, dlg->RBtnTate->height() / 2)));
            seen.paperBeforeTick = dlg->CBoxPaper->currentText();
            if (tickBorderless && !dlg->CBoxFuchi->isChecked())
                QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                                  dlg->CBoxFuchi->mapTo(dlg, QPoint(8, dlg->CBoxFuchi->height() / 2)));
            seen.paperAtOk = dlg->CBoxPaper->currentText();
            for (int i = 0; i < dlg->CBoxPaper->count(); ++i)
                seen.papers << dlg->CBoxPaper->itemText(i);
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, dlg->PnlOK->mapTo(dlg, dlg->PnlOK->rect().center()));
            return dlg->result() == QDialog::Accepted;
        };
        trigger("MMenu_File_Printer");
        testenv::ui().onPrinterSetup = nullptr;
        return seen;
    }

    void trigger(const char* action)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }

    // The next print dialog is the one the program shows, answered with its own OK button; what it
    // showed is kept in offered (the printer list's choice) and fileShown (the file to write). A
    // message the dialog shows after OK (a folder that does not exist, ...) is kept in dialogMessages
    // and closed, and the dialog is then cancelled.
    void answerPrintDialogWithOk() { answerPrintDialog(true); }
    // The same, answered with OK or Cancel; whileOpen runs once the dialog is shown, before the answer.
    void answerPrintDialog(bool ok, std::function<void(QPrintDialog&)> whileOpen = {})
    {
        offered.clear();
        fileShown.clear();
        dialogMessages.clear();
        testenv::ui().onPrintDialog = [this, ok, whileOpen](QPrinter* printer) {
            QTimer poll;
            bool answered = false;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    dialogMessages << box->text();
                    box->reject();
                    return;
                }
                auto* d = qobject_cast<QPrintDialog*>(modal);
                if (!d || !d->isVisible())
                    return;
                if (answered) {
                    d->reject();
                    return;
                }
                answered = true;
                if (auto* list = d->findChild<QComboBox*>(QStringLiteral("printers")))
                    offered = list->currentText();
                if (auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                    fileShown = file->text();
                if (whileOpen) {
                    poll.stop();
                    whileOpen(*d);
                    poll.start();
                }
                auto* box = d->findChild<QDialogButtonBox*>();
                QPushButton* button = box ? box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
                if (!button) {
                    d->reject();
                    return;
                }
                // Clicked from its own turn of the event loop, so that this poll goes on meanwhile.
                QTimer::singleShot(0, d, [d, button] {
                    QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, button->mapTo(d, button->rect().center()));
                });
            });
            poll.start(50);
            testenv::ui().printAnswer = execPrintDialog(printer, w.get());
        };
    }

    // File > Print, answered OK; the PDF the queue wrote, rasterised.
    QImage printFromMenu()
    {
        const QStringList before = s_cups->pdfs();
        trigger("MMenu_File_Print");
        EXPECT_TRUE(testenv::ui().boxes.isEmpty())
            << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
        const QString pdf = s_cups->waitForPdf(90000, before);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF from the queue; scheduler log: " << s_cups->log().toStdString();
        if (pdf.isEmpty())
            return {};
        QString error;
        const QImage page = rasterisePdf(pdf, kDpi, &error);
        EXPECT_FALSE(page.isNull()) << error.toStdString();
        return page;
    }

    static CupsScheduler* s_cups;
    static QString s_error;
    QTemporaryDir dir;
    QString offered, fileShown;
    QStringList dialogMessages;
    std::unique_ptr<TFrmVelmora> w;
    QWindow* win = nullptr;
};

CupsScheduler* WindowPrintingTest::s_cups = nullptr;
QString WindowPrintingTest::s_error;

} // namespace

// A landscape page whose photo covers the whole sheet, printed borderless on a queue without margins
// and on a photo printer's queue through its borderless paper: the photo reaches all four edges of
// the sheet, and no strip of it is lost beyond one edge while another stays white.
class BorderlessWindowPrintingTest : public WindowPrintingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BorderlessWindowPrintingTest, BorderlessPhotoReachesEveryEdgeOfTheSheet)
{
    const QString queue = GetParam() ? photoQueue() : fullQueue();
    openFullSheetPhoto(bandedPhoto());
    const SetupSeen seen = setUpPrinter(queue, true);
    ASSERT_TRUE(seen.shown);
    // Choosing the queue kept the page's orientation and left borderless printing to the user.
    EXPECT_TRUE(seen.landscapeAtStart);
    EXPECT_TRUE(seen.landscapeAfterChoice);
    EXPECT_FALSE(seen.borderlessAtStart);
    EXPECT_FALSE(seen.borderlessAfterChoice);
    EXPECT_EQ(printerBackend().currentPrinterName(), queue);
    EXPECT_EQ(printerBackend().printingOffset(), QPoint(0, 0));
    EXPECT_TRUE(w->CurrentPaper.borderless);
    EXPECT_EQ(w->CurrentPaper.orientation, OrientationLandscape);
    const QImage page = printFromMenu();
    ASSERT_FALSE(page.isNull());
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
        page.save(shots + QStringLiteral("/window-borderless-") + queue.section(u'-', 1) + QStringLiteral(".png"));
    // The whole A4 sheet, whichever way the queue turned it.
    const QSize sheet = page.width() < page.height() ? page.size() : page.size().transposed();
    EXPECT_NEAR(sheet.width(), 210 * kDpi / 25.4, 3);
    EXPECT_NEAR(sheet.height(), 297 * kDpi / 25.4, 3);
    const WhiteEdges e = whiteEdges(page);
    EXPECT_LE(e.top, 1);
    EXPECT_LE(e.bottom, 1);
    EXPECT_LE(e.left, 1);
    EXPECT_LE(e.right, 1);
    // Opposite bands of the photo are as deep on the sheet as each other: nothing was shifted.
    const int cx = page.width() / 2, cy = page.height() / 2;
    const int top = bandDepth(page, QPoint(cx, 0), QPoint(0, 1), page.pixelColor(cx, 2));
    const int bottom = bandDepth(page, QPoint(cx, page.height() - 1), QPoint(0, -1), page.pixelColor(cx, page.height() - 3));
    const int left = bandDepth(page, QPoint(0, cy), QPoint(1, 0), page.pixelColor(2, cy));
    const int right = bandDepth(page, QPoint(page.width() - 1, cy), QPoint(-1, 0), page.pixelColor(page.width() - 3, cy));
    const double mm = 25.4 / kDpi;
    EXPECT_NEAR(top * mm, bottom * mm, 1.0) << "top " << top << ", bottom " << bottom;
    EXPECT_NEAR(left * mm, right * mm, 1.0) << "left " << left << ", right " << right;
    // A tenth of the photo's short side: about 21 mm on the sheet.
    EXPECT_NEAR(std::min({top, bottom, left, right}) * mm, 21, 2.5);
    EXPECT_NE(page.pixelColor(cx, 2).name(), page.pixelColor(cx, page.height() - 3).name());
}

INSTANTIATE_TEST_SUITE_P(Queues, BorderlessWindowPrintingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "PhotoPrinterWithBorderlessPaper" : "QueueWithoutMargins");
                         });

// The "PDF file" printer chosen in the printer setup is the one the print goes to: the system's print
// dialog offers the PDF file beside the layout, and OK writes it there; nothing goes to a queue.
TEST_F(WindowPrintingTest, PdfFileChosenInTheSetupWritesThePdf)
{
    openFullSheetPhoto(bandedPhoto(1000, 707));
    const SetupSeen seen = setUpPrinter(pdfPrinterName(), false);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.landscapeAfterChoice);
    ASSERT_EQ(printerBackend().currentPrinterName(), pdfPrinterName());
    const QString expected = dir.filePath(QStringLiteral("Photo_04.pdf"));
    answerPrintDialogWithOk();
    const QStringList before = s_cups->pdfs();
    trigger("MMenu_File_Print");
    testenv::ui().onPrintDialog = nullptr;
    EXPECT_EQ(offered.toStdString(), QPrintDialog::tr("Print to File (PDF)").toStdString());
    EXPECT_EQ(fileShown.toStdString(), expected.toStdString());
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_EQ(printerBackend().currentPrinterName(), pdfPrinterName());
    ASSERT_TRUE(QFileInfo::exists(expected));
    QString error;
    const QImage page = rasterisePdf(expected, 100, &error);
    ASSERT_FALSE(page.isNull()) << error.toStdString();
    // The landscape sheet, the photo to its edges.
    EXPECT_NEAR(page.width(), 297 * 100 / 25.4, 2);
    EXPECT_NEAR(page.height(), 210 * 100 / 25.4, 2);
    const WhiteEdges e = whiteEdges(page);
    EXPECT_LE(std::max({e.top, e.bottom, e.left, e.right}), 1);
    // Nothing reached the scheduler.
    EXPECT_EQ(s_cups->pdfs(), before);
}

namespace {

// One page on a paper other than A4, printed from the window on a queue without margins or on a photo
// printer's queue with borderless forms, with or without フチなし印刷.
struct PaperCase {
    const char* name;
    QPageSize::PageSizeId paper;
    double shortMm, longMm;
    bool photoQueue;  // else the queue whose whole sheet is printable
    bool borderless;  // フチなし印刷 ticked
};

const PaperCase kPaperCases[] = {
    {"PostcardOnQueueWithoutMargins", QPageSize::Postcard, 100, 148, false, false},
    {"PostcardBorderlessOnQueueWithoutMargins", QPageSize::Postcard, 100, 148, false, true},
    {"PostcardOnPhotoPrinter", QPageSize::Postcard, 100, 148, true, false},
    {"PostcardBorderlessOnPhotoPrinter", QPageSize::Postcard, 100, 148, true, true},
    {"A5OnQueueWithoutMargins", QPageSize::A5, 148, 210, false, false},
    {"A5BorderlessOnQueueWithoutMargins", QPageSize::A5, 148, 210, false, true},
    {"A5OnPhotoPrinter", QPageSize::A5, 148, 210, true, false},
    {"A5BorderlessOnPhotoPrinter", QPageSize::A5, 148, 210, true, true},
};

} // namespace

class PaperWindowPrintingTest : public WindowPrintingTest, public ::testing::WithParamInterface<PaperCase> {};

// The page goes out on its own paper: the job's media is the page's paper (its borderless form where
// the page prints borderless on a photo printer), the PDF's sheet is that paper with the page on it
// where the printer puts its printable area, and the page in the window is as it was before printing.
TEST_P(PaperWindowPrintingTest, PagePrintsOnItsOwnPaperAndStaysAsItWas)
{
    const PaperCase& c = GetParam();
    const QString queue = c.photoQueue ? photoQueue() : fullQueue();
    const captions::CaptionFile ch;
    const QString paperName = PaperDisplayName(ch, QPageSize(c.paper), QString());
    ASSERT_FALSE(paperName.isEmpty());
    // A coloured page: the print fills the printable area and 100 printer pixels past its right and
    // bottom edges with the colour.
    testenv::ui().colorAnswer = TColor(0xC08040);
    trigger("MMenu_Edit_SetBackColor");
    ASSERT_EQ(w->DesignCtl->palette().color(QPalette::Window), TColor(0xC08040).toQColor());

    const SetupSeen seen = setUpPrinter(queue, c.borderless, paperName, true);
    ASSERT_TRUE(seen.shown);
    // A borderless form is proposed only with フチなし印刷 ticked.
    const QString borderlessMark = ch.read(QStringLiteral("PaperName"), QStringLiteral("Borderless"));
    EXPECT_EQ(seen.paperBeforeTick.toStdString(), paperName.toStdString());
    const bool formShown = c.photoQueue && c.borderless;
    EXPECT_EQ(seen.paperAtOk.toStdString(), (formShown ? paperName + borderlessMark : paperName).toStdString());
    // The printer's borderless forms are in the list only while フチなし印刷 is ticked.
    EXPECT_EQ(seen.papers.contains(paperName + borderlessMark), formShown);
    if (!c.borderless) {
        for (const QString& p : seen.papers)
            EXPECT_FALSE(p.endsWith(borderlessMark)) << p.toStdString();
    }
    ASSERT_EQ(printerBackend().currentPrinterName(), queue);
    ASSERT_EQ(w->CurrentPaper.paperSize, PaperCodeFromPageSize(QPageSize(c.paper)));
    ASSERT_EQ(w->CurrentPaper.orientation, OrientationPortrait);
    EXPECT_EQ(w->CurrentPaper.borderless, c.borderless || !c.photoQueue);

    const TPrinterRec paperBefore = w->CurrentPaper;
    const PrinterPage pageBefore = w->paperSource()->page();
    const QRect designBefore = w->DesignCtl->geometry();
    answerPrintDialogWithOk();
    const QImage page = printFromMenu();
    testenv::ui().onPrintDialog = nullptr;
    ASSERT_FALSE(page.isNull());
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
        page.save(shots + QStringLiteral("/window-paper-") + QLatin1String(c.name) + QStringLiteral(".png"));

    // The job's media in the scheduler's page log.
    const QStringList media = s_cups->jobMedia(queue);
    ASSERT_FALSE(media.isEmpty()) << "the scheduler logged no page for " << queue.toStdString();
    const QString key = QPageSize(c.paper).key();
    EXPECT_EQ(media.last().toStdString(), (formShown ? key + QStringLiteral(".Borderless") : key).toStdString());
    // The PDF's sheet is the paper, portrait.
    const double mm = 25.4 / kDpi;
    EXPECT_NEAR(page.width() * mm, c.shortMm, 1.0);
    EXPECT_NEAR(page.height() * mm, c.longMm, 1.0);
    const WhiteEdges e = whiteEdges(page);
    if (c.photoQueue && !c.borderless) {
        // The photo printer's margins at the top and left; no wider at the right and bottom.
        EXPECT_NEAR(e.top * mm, kPhotoMarginMm, 0.6);
        EXPECT_NEAR(e.left * mm, kPhotoMarginMm, 0.6);
        EXPECT_LE(e.right * mm, kPhotoMarginMm + 0.6);
        EXPECT_LE(e.bottom * mm, kPhotoMarginMm + 0.6);
    } else {
        // Within the part of a point the queue's sheet, in whole points, is larger than the paper.
        EXPECT_LE(std::max({e.top, e.bottom, e.left, e.right}) * mm, 0.3)
            << "white edges " << e.top << " " << e.bottom << " " << e.left << " " << e.right;
    }
    // Printing left the page in the window as it was.
    EXPECT_EQ(w->CurrentPaper, paperBefore);
    const PrinterPage pageAfter = w->paperSource()->page();
    EXPECT_EQ(QSize(pageAfter.physWidth, pageAfter.physHeight), QSize(pageBefore.physWidth, pageBefore.physHeight));
    EXPECT_EQ(QPoint(pageAfter.offsetX, pageAfter.offsetY), QPoint(pageBefore.offsetX, pageBefore.offsetY));
    EXPECT_EQ(QSize(pageAfter.pageWidth, pageAfter.pageHeight), QSize(pageBefore.pageWidth, pageBefore.pageHeight));
    EXPECT_EQ(w->DesignCtl->geometry(), designBefore);
    EXPECT_EQ(PaperCodeFromPageSize(printerBackend().pageSize()), PaperCodeFromPageSize(QPageSize(c.paper)));
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperWindowPrintingTest, ::testing::ValuesIn(kPaperCases),
                         [](const ::testing::TestParamInfo<PaperCase>& i) { return std::string(i.param.name); });

// On a fresh profile whose home has no documents folder, the first print of a new page to the "PDF
// file" printer writes 無題.pdf into Velmora/ of the documents folder, which it makes; each saved
// document is then offered its own PDF beside it, never the PDF of the document printed before.
TEST_F(WindowPrintingTest, FirstPdfOnAFreshProfileAndEachDocumentItsOwnPdf)
{
    const QString documents = SpecialFolders::myDocuments();
    ASSERT_TRUE(QDir(documents).removeRecursively());
    ASSERT_FALSE(QFileInfo::exists(documents));
    const SetupSeen seen = setUpPrinter(pdfPrinterName(), false);
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(printerBackend().currentPrinterName(), pdfPrinterName());
    // The paper list names the sheets as the wizard does, the photo sizes among them.
    const captions::CaptionFile ch;
    for (const char* key : {"Postcard", "L", "2L", "A4", "A5", "B5"}) {
        const QString name = ch.read(QStringLiteral("PaperName"), QLatin1String(key));
        EXPECT_FALSE(name.isEmpty()) << key;
        EXPECT_TRUE(seen.papers.contains(name)) << key << ": " << seen.papers.join(u',').toStdString();
    }
    EXPECT_TRUE(seen.papers.contains(ch.read(QStringLiteral("FrmKantanDesign"), QStringLiteral("Param_PaperSize24"))));

    auto printPdf = [&](const QString& expected) {
        answerPrintDialogWithOk();
        trigger("MMenu_File_Print");
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_EQ(fileShown.toStdString(), expected.toStdString());
        EXPECT_TRUE(dialogMessages.isEmpty()) << dialogMessages.join(u'\n').toStdString();
        EXPECT_TRUE(testenv::ui().boxes.isEmpty())
            << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
        testenv::ui().boxes.clear();
        EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
        QString error;
        EXPECT_FALSE(rasterisePdf(expected, 20, &error).isNull()) << error.toStdString();
    };
    printPdf(documents + QStringLiteral("Velmora/") + ch.read(QStringLiteral("Main"), QStringLiteral("NONAME")) +
             QStringLiteral(".pdf"));

    // Two saved documents, one after the other.
    const QString sample = SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/Hagaki_01.cp2");
    for (const char* name : {"first", "second"}) {
        const QString copy = dir.filePath(QLatin1String(name) + QStringLiteral(".cp2"));
        ASSERT_TRUE(QFile::copy(sample, copy));
        testenv::ui().answers = {MsgResult::No};
        w->runCommandLine({copy});
        ASSERT_EQ(designState().LayoutFilePath.toStdString(), copy.toStdString());
        // (The document before was changed by the printer setup: the question to save it, answered No.)
        testenv::ui().boxes.clear();
        ASSERT_TRUE(setUpPrinter(pdfPrinterName(), false).shown);
        printPdf(dir.filePath(QLatin1String(name) + QStringLiteral(".pdf")));
    }
}

// A print on a queue without margins and one on the "PDF file" printer, both without フチなし印刷,
// leave the box unticked: the setup opened again shows it unticked, and a photo printer with
// borderless forms chosen then proposes the postcard with margins, lists none of its borderless
// forms, and the job goes out on the postcard with margins. Each paper is listed once.
TEST_F(WindowPrintingTest, PrintsWithoutMarginsLeaveBorderlessUnticked)
{
    const captions::CaptionFile ch;
    const QString postcard = PaperDisplayName(ch, QPageSize(QPageSize::Postcard), QString());
    const QString borderlessMark = ch.read(QStringLiteral("PaperName"), QStringLiteral("Borderless"));
    auto listedOnce = [](const SetupSeen& seen) {
        for (const QString& p : seen.papers)
            EXPECT_EQ(seen.papers.count(p), 1) << p.toStdString();
    };
    const SetupSeen full = setUpPrinter(fullQueue(), false, postcard);
    ASSERT_TRUE(full.shown);
    EXPECT_FALSE(full.borderlessAtStart);
    listedOnce(full);
    ASSERT_FALSE(printFromMenu().isNull());

    const SetupSeen pdf = setUpPrinter(pdfPrinterName(), false, postcard);
    ASSERT_TRUE(pdf.shown);
    EXPECT_FALSE(pdf.borderlessAtStart);
    listedOnce(pdf);
    trigger("MMenu_File_Print");
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(SpecialFolders::myDocuments() + QStringLiteral("Velmora/") +
                                  ch.read(QStringLiteral("Main"), QStringLiteral("NONAME")) + QStringLiteral(".pdf")));

    const SetupSeen photo = setUpPrinter(photoQueue(), false);
    ASSERT_TRUE(photo.shown);
    EXPECT_FALSE(photo.borderlessAtStart);
    EXPECT_FALSE(photo.borderlessAfterChoice);
    EXPECT_EQ(photo.paperAtOk.toStdString(), postcard.toStdString());
    for (const QString& p : photo.papers)
        EXPECT_FALSE(p.endsWith(borderlessMark)) << p.toStdString();
    listedOnce(photo);
    EXPECT_FALSE(w->CurrentPaper.borderless);
    ASSERT_FALSE(printFromMenu().isNull());
    const QStringList media = s_cups->jobMedia(photoQueue());
    ASSERT_FALSE(media.isEmpty());
    EXPECT_EQ(media.last().toStdString(), "Postcard");
    // The office queue lists Letter and ANSI A, the same sheet under one name: once.
    const SetupSeen office = setUpPrinter(officeQueue(), false);
    ASSERT_TRUE(office.shown);
    listedOnce(office);
}

namespace {

// A queue that fails the way a user meets it: it refuses jobs (cupsreject), or it was deleted after
// it was chosen in the printer setup.
struct QueueFault {
    const char* name;
    bool deleted;  // else it refuses jobs
};
const QueueFault kQueueFaults[] = {{"QueueRefusingJobs", false}, {"QueueDeleted", true}};

} // namespace

class QueueFaultWindowPrintingTest : public WindowPrintingTest, public ::testing::WithParamInterface<QueueFault> {};

// One box tells the user, and the page goes nowhere: not to that queue, not to another queue, not
// into a file. A deleted queue is found out before the print dialog could offer another printer; a
// refusing one is named as a printer that does not accept jobs now.
TEST_P(QueueFaultWindowPrintingTest, PrintSaysSoOnceAndGoesNowhereElse)
{
    const QueueFault& c = GetParam();
    const QString queue = officeQueue() + (c.deleted ? QStringLiteral("-gone") : QStringLiteral("-reject"));
    ASSERT_TRUE(s_cups->addQueue(queue, 0, 0, 0, 0)) << s_cups->error().toStdString();
    ASSERT_TRUE(setUpPrinter(queue, false).shown);
    ASSERT_EQ(printerBackend().currentPrinterName(), queue);
    ASSERT_TRUE(c.deleted ? s_cups->removeQueue(queue) : s_cups->rejectJobs(queue)) << s_cups->error().toStdString();
    const QStringList jobsBefore = s_cups->jobs();
    const QStringList pdfsBefore = s_cups->pdfs();
    const QString homePdf = QDir::home().filePath(QStringLiteral("print.pdf"));
    testenv::ui().boxes.clear();
    testenv::ui().printDialogs = 0;
    trigger("MMenu_File_Print");
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    const QString expected =
        GetErrMsg_E094() + messages::Break +
        (c.deleted ? GetErrMsg_E017() : ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E136")));
    EXPECT_EQ(testenv::ui().boxes.first().text.toStdString(), expected.toStdString());
    EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Error);
    EXPECT_EQ(testenv::ui().printDialogs, c.deleted ? 0 : 1);
    EXPECT_EQ(printerBackend().currentPrinterName(), queue);
    EXPECT_EQ(s_cups->jobs(), jobsBefore);
    EXPECT_EQ(s_cups->pdfs(), pdfsBefore);
    EXPECT_FALSE(QFileInfo::exists(homePdf));
}

INSTANTIATE_TEST_SUITE_P(Faults, QueueFaultWindowPrintingTest, ::testing::ValuesIn(kQueueFaults),
                         [](const ::testing::TestParamInfo<QueueFault>& i) { return std::string(i.param.name); });

namespace {

// The two prints that write a PDF: the page and the Exif list of the shown photo.
struct PdfPrint {
    const char* action;
    bool exifList;
};
const PdfPrint kPagePrint{"MMenu_File_Print", false};
const PdfPrint kExifListPrint{"MMenu_Fille_Exif_Print", true};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The page print and the Exif list print each offer their own PDF: the page's beside the layout
// under its name, the list's under the photo's name, and each the file the user chose for it last,
// never the one chosen for the other.
TEST_F(WindowPrintingTest, PagePrintAndExifListPrintEachOfferTheirOwnPdf)
{
    const QString photo = bandedPhoto(1000, 707);
    openFullSheetPhoto(photo);
    auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(w->DesignCtl->findChild<TPhoto*>(), 351));
    ASSERT_TRUE(picture);
    if (w->FrmExifDisplay1->TargetControl.data() != picture)
        QTest::mouseClick(win, Qt::LeftButton, {}, picture->mapTo(w.get(), picture->rect().center()));
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), picture);
    ASSERT_TRUE(setUpPrinter(pdfPrinterName(), false).shown);
    struct Step {
        PdfPrint print;
        QString offered;  // the file the print dialog offers
        QString chosen;   // the file the user writes instead; empty: the offered one
    };
    const Step steps[] = {
        {kPagePrint, dir.filePath(QStringLiteral("Photo_04.pdf")), dir.filePath(QStringLiteral("page-choice.pdf"))},
        {kExifListPrint, dir.filePath(QStringLiteral("banded.pdf")), dir.filePath(QStringLiteral("list-choice.pdf"))},
        {kPagePrint, dir.filePath(QStringLiteral("page-choice.pdf")), QString()},
        {kExifListPrint, dir.filePath(QStringLiteral("list-choice.pdf")), QString()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.print.action + std::string(" ") + step.offered.toStdString());
        QString offeredNow;
        testenv::ui().onPrintDialog = [&](QPrinter* p) {
            offeredNow = p->outputFileName();
            if (!step.chosen.isEmpty())
                p->setOutputFileName(step.chosen);
        };
        trigger(step.print.action);
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_EQ(offeredNow.toStdString(), step.offered.toStdString());
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        testenv::ui().boxes.clear();
        EXPECT_TRUE(QFileInfo::exists(step.chosen.isEmpty() ? step.offered : step.chosen));
    }
}

// A PDF printed over an existing PDF on a full disk: one box says the file could not be written, the
// old PDF is byte for byte as it was, and nothing else is left in the folder; for the page and for
// the Exif list alike.
TEST_F(WindowPrintingTest, PdfOverAnExistingPdfOnAFullDiskLeavesTheOldPdfWhole)
{
    FullDisk disk;
    ASSERT_TRUE(disk.valid());
    openFullSheetPhoto(bandedPhoto(1000, 707), disk.path());
    auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(w->DesignCtl->findChild<TPhoto*>(), 351));
    ASSERT_TRUE(picture);
    if (w->FrmExifDisplay1->TargetControl.data() != picture)
        QTest::mouseClick(win, Qt::LeftButton, {}, picture->mapTo(w.get(), picture->rect().center()));
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), picture);
    ASSERT_TRUE(setUpPrinter(pdfPrinterName(), false).shown);
    // The PDFs printed there before: small one-page PDFs.
    QStringList names = {QStringLiteral("Photo_04.cp2")};
    for (const char* name : {"Photo_04.pdf", "banded.pdf"}) {
        QPdfWriter old(disk.filePath(QLatin1String(name)));
        QPainter p(&old);
        p.drawText(100, 100, QLatin1String(name));
        ASSERT_TRUE(p.end());
        names << QLatin1String(name);
    }
    names.sort();
    const QByteArray oldPage = fileBytes(disk.filePath(QStringLiteral("Photo_04.pdf")));
    const QByteArray oldList = fileBytes(disk.filePath(QStringLiteral("banded.pdf")));
    ASSERT_FALSE(oldPage.isEmpty());
    ASSERT_FALSE(oldList.isEmpty());
    disk.fill();

    for (const PdfPrint& print : {kPagePrint, kExifListPrint}) {
        SCOPED_TRACE(print.action);
        testenv::ui().boxes.clear();
        testenv::ui().printDialogs = 0;
        trigger(print.action);
        EXPECT_EQ(testenv::ui().printDialogs, 1);
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().boxes.first().text.toStdString(),
                  (GetErrMsg_E094() + messages::Break + GetErrMsg_E070()).toStdString());
        EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Error);
        EXPECT_EQ(fileBytes(disk.filePath(QStringLiteral("Photo_04.pdf"))), oldPage);
        EXPECT_EQ(fileBytes(disk.filePath(QStringLiteral("banded.pdf"))), oldList);
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        left.removeAll(QStringLiteral(".filler"));
        EXPECT_EQ(left, names);
    }
}

namespace {

// Whether a file lies outside the program's own folder, links resolved.
bool outsideProgramFolder(const QString& file)
{
    const QString program = QFileInfo(SpecialFolders::programFolder()).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
    return !program.isEmpty() && !folder.isEmpty() && folder != program && !folder.startsWith(program + u'/');
}

QTreeWidgetItem* treeNode(QTreeWidget* tree, const QString& folder)
{
    QList<QTreeWidgetItem*> todo;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        todo << tree->topLevelItem(i);
    while (!todo.isEmpty()) {
        QTreeWidgetItem* n = todo.takeFirst();
        if (AddTrailingBackslash(TFolderView::nodeData(n).Path) == folder)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            todo << n->child(i);
    }
    return nullptr;
}

// The picker of File > Open driven with the mouse: the folder is clicked in its tree (a folder the
// tree shows from where it starts), then the layout in its list, then OK. Empty, or what went wrong.
QString openInPicker(TFrmFileGets2& p, const QString& folder, const QString& file)
{
    if (!QTest::qWaitForWindowExposed(&p))
        return QStringLiteral("the picker is not shown");
    TFolderView* tv = p.FolderView_Frame1->FolderView;
    if (!QTest::qWaitFor([&] {
            QTreeWidgetItem* n = tv->currentItem();
            return n && !p.listing() && AddTrailingBackslash(TFolderView::nodeData(n).Path) == p.PickStartFolder;
        }, 30000))
        return QStringLiteral("the picker did not reach its start folder ") + p.PickStartFolder;
    QTreeWidgetItem* node = nullptr;
    (void)QTest::qWaitFor([&] { return (node = treeNode(tv, AddTrailingBackslash(folder))) != nullptr; }, 20000);
    if (!node)
        return QStringLiteral("the tree does not show ") + folder;
    tv->scrollToItem(node);
    QTest::mouseClick(p.windowHandle(), Qt::LeftButton, {}, tv->viewport()->mapTo(&p, tv->visualItemRect(node).center()));
    QListWidget* list = p.FileListView;
    QList<QListWidgetItem*> items;
    (void)QTest::qWaitFor([&] {
        items = p.listing() ? QList<QListWidgetItem*>{} : list->findItems(file, Qt::MatchExactly);
        return !items.isEmpty();
    }, 20000);
    if (items.isEmpty())
        return QStringLiteral("the list of ") + folder + QStringLiteral(" does not show ") + file;
    list->scrollToItem(items[0]);
    QTest::mouseClick(p.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&p, list->visualItemRect(items[0]).center()));
    QTest::mouseClick(p.windowHandle(), Qt::LeftButton, {}, p.PnlBtnOk->mapTo(&p, p.PnlBtnOk->rect().center()));
    return QString();
}

// How a layout comes onto the page in a row of the table below.
enum class Opened {
    OpenThroughLink,  // File > Open of the sample through a link to the program's sample folder
    OpenCopy,         // File > Open of a copy of the sample in a folder of the user's
    Dropped,          // the sample itself dropped on the window from the program's sample folder
};

} // namespace

class SamplePdfWindowPrintingTest : public WindowPrintingTest {
protected:
    void openThroughPicker(const QString& folder, const QString& file)
    {
        bool shown = false;
        QString failure;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* p = qobject_cast<TFrmFileGets2*>(QApplication::activeModalWidget());
            if (!p || shown)
                return;
            shown = true;
            poll.stop();
            failure = openInPicker(*p, folder, file);
            if (!failure.isEmpty())
                p->reject();
        });
        poll.start(50);
        trigger("MMenu_File_ControlsRead");
        EXPECT_TRUE(shown) << "File > Open showed no picker";
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    }

    // A picture of the page clicked into the Exif panel: its file.
    QString showAPicture()
    {
        for (TImageWW* pic : w->DesignCtl->findChildren<TImageWW*>()) {
            if (pic->FileName.isEmpty() || !pic->isVisible())
                continue;
            w->ScrollBox1->ensureWidgetVisible(pic, 10, 10);
            const QPoint at = pic->mapTo(w.get(), pic->rect().center());
            QWidget* hit = w->childAt(at);
            if (hit != pic && !pic->isAncestorOf(hit))
                continue;
            QTest::mouseClick(win, Qt::LeftButton, {}, at);
            if (w->FrmExifDisplay1->TargetControl.data() == pic)
                return pic->FileName;
        }
        return QString();
    }

    // File > Print and File > Exif 情報の印刷 to the "PDF file" printer through the system's print
    // dialog, answered OK (written) or Cancel: the files each offered.
    QStringList offeredPdfs(bool write)
    {
        QStringList files;
        for (const char* action : {"MMenu_File_Print", "MMenu_Fille_Exif_Print"}) {
            answerPrintDialog(write);
            trigger(action);
            testenv::ui().onPrintDialog = nullptr;
            EXPECT_TRUE(dialogMessages.isEmpty()) << action << ": " << dialogMessages.join(u' ').toStdString();
            EXPECT_TRUE(testenv::ui().boxes.isEmpty())
                << action << ": " << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
            testenv::ui().boxes.clear();
            files << fileShown;
        }
        return files;
    }
};

// A shipped sample opened from the program's folder (through File > Open, also through a link to it,
// or dropped from there) prints to the "PDF file" printer under its own name in the folder of the
// last layout saved, before any save in Velmora/Layout/ of the documents folder, and so does its
// Exif list under the photo's name: never in the program's folder. A copy saved in a folder of the
// user's keeps that folder. Opening a sample records no folder for the next Open; opening the copy
// does. Each row opens the layout anew; the rows run in order in one window.
TEST_F(SamplePdfWindowPrintingTest, SampleFromTheProgramsFolderIsOfferedItsPdfsOutsideIt)
{
    const QString sampleName = QStringLiteral("Hagaki_03.cp2");
    const QString sampleFolder = SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/");
    ASSERT_TRUE(QFileInfo(sampleFolder + sampleName).isFile());
    // The documents folder of the user: Velmora/Layout/ (the default layout folder, where Open starts
    // first), beside it a link to the program's samples, a folder with a copy of the sample, and the
    // folder a layout gets saved in.
    const QString velmora = SpecialFolders::myDocuments() + QStringLiteral("Velmora/");
    const QString layoutFolder = GetLayoutFolder();
    const QString link = velmora + QStringLiteral("samples/"), mine = velmora + QStringLiteral("mine/"),
                  saved = velmora + QStringLiteral("saved/");
    ASSERT_TRUE(QDir().mkpath(layoutFolder) && QDir().mkpath(mine) && QDir().mkpath(saved));
    ASSERT_TRUE(QFile::link(QDir::cleanPath(sampleFolder), QDir::cleanPath(link)));
    ASSERT_TRUE(QFile::copy(sampleFolder + sampleName, mine + sampleName));
    ASSERT_TRUE(setUpPrinter(pdfPrinterName(), false).shown);
    ASSERT_EQ(printerBackend().currentPrinterName(), pdfPrinterName());

    struct Row {
        const char* what;
        Opened how;
        bool saveFirst;      // a layout is saved in saved/ before
        QString pdfFolder;   // where both PDFs are offered
        QString openFolder;  // where the next Open starts afterwards
        bool write;          // the PDFs are written (else the dialogs are cancelled)
    };
    const Row rows[] = {
        {"a copy in a folder of the user's", Opened::OpenCopy, false, mine, mine, false},
        {"the sample through a link, nothing saved yet", Opened::OpenThroughLink, false, layoutFolder, mine, false},
        {"the sample through a link after a save", Opened::OpenThroughLink, true, saved, saved, true},
        {"the sample dropped from the program's folder", Opened::Dropped, false, saved, saved, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.saveFirst) {
            // Save as of the page under a name the picker gives.
            const LayoutFilePicker before = layoutFilePicker();
            layoutFilePicker() = [&](QWidget*, bool save, const QString&, const QString&) {
                return save ? saved + QStringLiteral("trip.cp2") : QString();
            };
            trigger("MMenu_File_ControlsNameUpDate");
            layoutFilePicker() = before;
            ASSERT_EQ(designState().LayoutFilePath, saved + QStringLiteral("trip.cp2"));
        }
        designState().DocModified = false;
        QString expectedPath;
        switch (row.how) {
        case Opened::OpenThroughLink:
            openThroughPicker(link, sampleName);
            expectedPath = link + sampleName;
            break;
        case Opened::OpenCopy:
            openThroughPicker(mine, sampleName);
            expectedPath = mine + sampleName;
            break;
        case Opened::Dropped: {
            dropFile(w->DesignCtl->mapTo(w.get(), QPoint(10, 10)), sampleFolder + sampleName);
            expectedPath = sampleFolder + sampleName;
            (void)QTest::qWaitFor([&] { return designState().LayoutFilePath == expectedPath; }, 30000);
            break;
        }
        }
        ASSERT_EQ(designState().LayoutFilePath.toStdString(), expectedPath.toStdString());
        EXPECT_EQ(AddTrailingBackslash(ReadEnvLayoutDir(mwenv::kProductKey)).toStdString(), row.openFolder.toStdString())
            << "the folder the next Open starts in";
        const QString photo = showAPicture();
        ASSERT_FALSE(photo.isEmpty()) << "no picture of the sample could be shown in the Exif panel";
        const QStringList files = offeredPdfs(row.write);
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[0].toStdString(), (row.pdfFolder + QStringLiteral("Hagaki_03.pdf")).toStdString()) << "the page";
        EXPECT_EQ(files[1].toStdString(), (row.pdfFolder + QFileInfo(photo).completeBaseName() + QStringLiteral(".pdf")).toStdString())
            << "the Exif list";
        for (const QString& f : files) {
            EXPECT_TRUE(outsideProgramFolder(f)) << f.toStdString();
            if (row.write) {
                EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
            }
        }
    }
}

// A photo printer's borderless form whose name the program does not know is listed once, with one
// borderless mark in place of the printer's own word for it.
TEST_F(WindowPrintingTest, UnknownBorderlessFormIsListedOnceWithOneMark)
{
    const QString borderlessMark = captions::CaptionFile().read(QStringLiteral("PaperName"), QStringLiteral("Borderless"));
    ASSERT_FALSE(borderlessMark.isEmpty());
    const SetupSeen seen = setUpPrinter(photoQueue(), true);
    ASSERT_TRUE(seen.shown);
    QStringList c5;
    for (const QString& p : seen.papers) {
        EXPECT_FALSE(p.contains(QStringLiteral("Borderless"), Qt::CaseInsensitive)) << p.toStdString();
        EXPECT_LE(p.count(borderlessMark), 1) << p.toStdString();
        if (p.startsWith(QStringLiteral("C5")))
            c5 << p;
    }
    EXPECT_EQ(c5, QStringList({QStringLiteral("C5"), QStringLiteral("C5") + borderlessMark}));
}

// While the print dialog of the Exif list stands, the window behind it still shows the page: the
// design area drawn then is the one drawn before the dialog opened.
TEST_F(WindowPrintingTest, DesignAreaShowsThePageWhileTheExifListPrintDialogIsOpen)
{
    openFullSheetPhoto(bandedPhoto(1000, 707));
    auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(w->DesignCtl->findChild<TPhoto*>(), 351));
    ASSERT_TRUE(picture);
    if (w->FrmExifDisplay1->TargetControl.data() != picture)
        QTest::mouseClick(win, Qt::LeftButton, {}, picture->mapTo(w.get(), picture->rect().center()));
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), picture);
    ASSERT_TRUE(setUpPrinter(pdfPrinterName(), false).shown);
    QWidget* area = w->ScrollBox1->viewport();
    QTest::qWait(0);
    const QImage before = area->grab().toImage();
    QImage during;
    bool pageShown = false;
    answerPrintDialog(false, [&](QPrintDialog& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        // The window behind the dialog paints what it shows now.
        area->repaint();
        during = area->grab().toImage();
        pageShown = picture->isVisible() && w->DesignCtl->isVisible();
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
            w->grab().save(shots + QStringLiteral("/window-during-exif-print-dialog.png"));
    });
    trigger("MMenu_Fille_Exif_Print");
    testenv::ui().onPrintDialog = nullptr;
    ASSERT_FALSE(during.isNull()) << "the print dialog was not shown";
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(during.size(), before.size());
    EXPECT_TRUE(during == before) << "the design area changed while the dialog stood";
}

namespace {

// The printer current before a print, and the one chosen in the print dialog: the office queue with
// 12 pt margins on every side, the queue whose whole sheet is printable, or the "PDF file" printer
// (in the dialog, its own print to a PDF file).
// Refusing: a queue without margins that refuses every job. Shipped: the queue made from the generic
// PDF printer's shipped description (no はがき, no L判). Paused: a queue without margins, paused. Removed:
// a queue without margins, deleted while the print dialog that chose it stands.
enum class Printer { Margins12pt, WithoutMargins, PdfFile, Refusing, Shipped, Paused, Removed };
// Where the other printer is chosen: the print dialog of File > Print, that of the print button of
// the print preview, or that of the Exif list's print of a photo dropped on the page.
enum class ChosenIn { Print, Preview, ExifList };

struct PrinterChangeCase {
    const char* name;
    int zoom;     // the zoom the document was saved at
    int shownAt;  // the zoom stepped to before the print (the window fits labels to their text there)
    Printer from, to;
    ChosenIn where;
};

void PrintTo(const PrinterChangeCase& c, std::ostream* os) { *os << c.name; }

const PrinterChangeCase kPrinterChangeCases[] = {
    {"Zoom50_MarginsToWithoutMargins", 50, 50, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Print},
    {"Zoom75_WithoutMarginsToMargins", 75, 75, Printer::WithoutMargins, Printer::Margins12pt, ChosenIn::Print},
    {"Zoom100_MarginsToPdfFile", 100, 100, Printer::Margins12pt, Printer::PdfFile, ChosenIn::Print},
    {"Zoom125_PdfFileToMargins", 125, 125, Printer::PdfFile, Printer::Margins12pt, ChosenIn::Print},
    {"Zoom125_MarginsToWithoutMargins", 125, 125, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Print},
    {"Zoom100_PreviewWithoutMarginsToMargins", 100, 100, Printer::WithoutMargins, Printer::Margins12pt, ChosenIn::Preview},
    {"Zoom75_PreviewMarginsToWithoutMargins", 75, 75, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Preview},
    {"Zoom75_ExifListMarginsToWithoutMargins", 75, 75, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::ExifList},
    {"Zoom100ShownAt75_MarginsToWithoutMargins", 100, 75, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Print},
    {"Zoom50ShownAt125_WithoutMarginsToMargins", 50, 125, Printer::WithoutMargins, Printer::Margins12pt, ChosenIn::Print},
};

// Where the header of a layout document keeps the zoom it was saved at (16 bits, low byte first).
constexpr int kZoomOffset = 84;
constexpr double kPointsPerMm = 72.0 / 25.4;

// Every element of a page with its pixel box, parents before their parts; without the pictures of
// photos inside their cells when asked.
QStringList pageBoxes(QWidget* designCtl)
{
    QStringList out;
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* c : designChildren(parent)) {
            if (!designProps(c))
                continue;
            const QRect r = ctlBounds(c);
            out << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            if (c->isWidgetType())
                walk(c);
        }
    };
    walk(designCtl);
    return out;
}

// The millimetres (left, top, width, height) of every element of a saved document, by name.
std::map<QString, std::array<double, 4>> savedMillimetres(const QString& path)
{
    std::map<QString, std::array<double, 4>> out;
    LoadedLayout doc;
    QString detail;
    EXPECT_EQ(LoadLayoutFile(path, &doc, &detail), LoadError::None) << path.toStdString() << ": " << detail.toStdString();
    for (const layoutkinds::IniSection& s : doc.ini.sections) {
        if (!s.find(QStringLiteral("CtlNo")))
            continue;
        std::array<double, 4> mm{};
        const char* keys[] = {"Left", "Top", "Width", "Height"};
        for (int i = 0; i < 4; ++i)
            if (const QString* v = s.find(QLatin1String(keys[i])))
                mm[i] = v->toDouble();
        out[s.name] = mm;
    }
    return out;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + b.width() * b.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

// The window with the queue with 12 pt margins beside the test program's queues, and the steps of a
// printer change: set up, open, print choosing another printer, save, open again.
class PrinterChangeFixture : public WindowPrintingTest {
protected:
    // The margins of the queue with margins on every side, in points.
    static constexpr double kMarginsPt = 12;
    static QString marginsQueue() { return officeQueue() + QStringLiteral("-12pt"); }
    static QString refusingQueue() { return officeQueue() + QStringLiteral("-refusing"); }
    static QString pausedQueue() { return officeQueue() + QStringLiteral("-paused"); }
    static QString removedQueue() { return officeQueue() + QStringLiteral("-removed"); }
    static QString queueOf(Printer p)
    {
        switch (p) {
        case Printer::Margins12pt: return marginsQueue();
        case Printer::WithoutMargins: return fullQueue();
        case Printer::PdfFile: return pdfPrinterName();
        case Printer::Refusing: return refusingQueue();
        case Printer::Shipped: return shippedQueue();
        case Printer::Paused: return pausedQueue();
        case Printer::Removed: return removedQueue();
        }
        return QString();
    }

    // The window closed and started again, as on a new run of the program.
    void restartWindow()
    {
        testenv::ui().answers = {MsgResult::No};
        w->close();
        w.reset();
        testenv::ui().reset();
        w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1400, 900);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_FALSE(w->StartFailed);
        win = w->windowHandle();
    }

    void openDocument(const QString& path, int zoom)
    {
        w->runCommandLine({path});
        ASSERT_EQ(designState().LayoutFilePath.toStdString(), path.toStdString());
        ASSERT_EQ(designState().DesignZoom, zoom);
        QCoreApplication::sendPostedEvents();
    }

    QString save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        return saved;
    }

    // The print dialog answered with OK after the printer was chosen in its list with the keyboard
    // (for a PDF file, the file typed into its name field).
    void answerPrintDialogChoosing(Printer to, const QString& pdf)
    {
        answerPrintDialog(true, [to, pdf](QPrintDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            auto* list = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_TRUE(list);
            const QString entry = to == Printer::PdfFile ? QPrintDialog::tr("Print to File (PDF)") : queueOf(to);
            ASSERT_TRUE(chooseWithKeys(&d, list, entry)) << entry.toStdString();
            if (to == Printer::PdfFile) {
                auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_TRUE(file);
                file->setText(pdf);
            }
        });
    }

    // A label standing on the design base that the mouse reaches at its middle, with 10 mm free on
    // its right on the design base.
    TLabelNW* labelToDrag(int travel)
    {
        for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>(Qt::FindDirectChildrenOnly)) {
            const DesignProps* d = designProps(l);
            if (!d || !d->CanMoveFlg || !l->isVisible() || !l->ExifItem.isEmpty())
                continue;
            const QRect r = ctlBounds(l);
            if (r.right() + travel >= w->DesignCtl->width() || r.width() < 8 || r.height() < 8)
                continue;
            const QPoint at = paperPoint(r.center());
            if (w->childAt(at) != w->DesignCtl)
                continue;
            bool covered = false;
            for (TLabelNW* other : w->DesignCtl->findChildren<TLabelNW*>(Qt::FindDirectChildrenOnly))
                covered = covered || (other != l && other->isVisible() && ctlBounds(other).contains(r.center()));
            if (!covered)
                return l;
        }
        return nullptr;
    }

    // The zoom box stepped with the arrow keys until it shows zoom.
    void stepZoomTo(int zoom)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QComboBox* box = w->CBoxZoom;
        for (int n = 0; n < 4 && designState().DesignZoom != zoom; ++n) {
            box->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
            QTest::keyClick(win, designState().DesignZoom > zoom ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(designState().DesignZoom, zoom);
    }

    // A photo dropped from the file manager on the free lower half of the page, and its picture
    // clicked, so that the Exif panel shows it.
    void dropPhotoAndShowIt()
    {
        const QPoint spot(w->DesignCtl->width() / 3, w->DesignCtl->height() * 3 / 4);
        dropFile(paperPoint(spot), bandedPhoto(1000, 707));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        const QList<TImageWW*> pictures = w->DesignCtl->findChildren<TImageWW*>();
        ASSERT_EQ(pictures.size(), 1);
        QWidget* cell = pictures.first()->parentWidget();
        QTest::mouseClick(win, Qt::LeftButton, {}, cell->mapTo(w.get(), cell->rect().center()));
        ASSERT_TRUE(w->FrmExifDisplay1 && w->FrmExifDisplay1->TargetControl == pictures.first());
    }

    // A point of the design base, scrolled into view, in the window's pixels.
    QPoint paperPoint(QPoint at)
    {
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), at);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 60, 60);
        return w->DesignCtl->mapTo(w.get(), at);
    }

    // The start of a case: the queue with margins added, the case's first printer set up, and the
    // labels fixture saved at the case's zoom and opened as a document named on the command line
    // (*document its path).
    void startCase(const PrinterChangeCase& c, QString* document)
    {
        const double m = kMarginsPt;
        ASSERT_TRUE(s_cups->addQueue(marginsQueue(), m, m, m, m)) << s_cups->error().toStdString();
        ASSERT_TRUE(setUpPrinter(queueOf(c.from), false).shown);
        ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.from).toStdString());
        *document = openLabelsAt(c.zoom);
        ASSERT_FALSE(document->isEmpty());
    }

    // The labels fixture saved at zoom, opened as a document named on the command line; its path.
    QString openLabelsAt(int zoom)
    {
        QFile in(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        EXPECT_GT(bytes.size(), kZoomOffset + 1);
        if (bytes.size() <= kZoomOffset + 1)
            return QString();
        bytes[kZoomOffset] = char(zoom);
        bytes[kZoomOffset + 1] = 0;
        const QString original = dir.filePath(QStringLiteral("labels.cp2"));
        QFile out(original);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(bytes), bytes.size());
        out.close();
        openDocument(original, zoom);
        return original;
    }

    // The other printer of the case chosen in the print dialog, and the job printed: the window is
    // active again afterwards.
    void printChoosingTheOtherPrinter(const PrinterChangeCase& c)
    {
        const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
        const QStringList before = s_cups->pdfs();
        answerPrintDialogChoosing(c.to, pdf);
        if (c.where == ChosenIn::Print) {
            trigger("MMenu_File_Print");
        } else if (c.where == ChosenIn::Preview) {
            bool shown = false;
            w->previewHook = [&shown](TFrmPreview* p) {
                QTimer::singleShot(0, p, [p, &shown] {
                    shown = QTest::qWaitForWindowExposed(p);
                    if (shown)
                        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, p->PnlPrint->mapTo(p, p->PnlPrint->rect().center()));
                    p->reject();
                });
            };
            trigger("MMenu_File_Preview");
            w->previewHook = nullptr;
            EXPECT_TRUE(shown) << "the preview was not shown";
        } else {
            trigger("MMenu_Fille_Exif_Print");
        }
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_TRUE(dialogMessages.isEmpty()) << dialogMessages.join(u' ').toStdString();
        EXPECT_TRUE(testenv::ui().boxes.isEmpty())
            << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
        ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.to).toStdString());
        if (c.to == Printer::PdfFile) {
            EXPECT_TRUE(QFileInfo::exists(pdf));
        } else {
            EXPECT_FALSE(s_cups->waitForPdf(90000, before).isEmpty()) << "no PDF from the queue; " << s_cups->log().toStdString();
        }
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // The document saved after the drag keeps every element's millimetres of the one saved before it,
    // but those of the dragged label: travel pixels further right (its corner snapped to the grid of 4
    // pixels), at the same height, and as large as the window showed it (box).
    static void expectMovedByTheDragAlone(const std::map<QString, std::array<double, 4>>& beforeMm,
                                          const std::map<QString, std::array<double, 4>>& draggedMm,
                                          const QString& labelName, int travel, QRect box)
    {
        const int dpi = DesignDpi();
        ASSERT_EQ(draggedMm.size(), beforeMm.size());
        ASSERT_TRUE(draggedMm.count(labelName)) << labelName.toStdString();
        // The label stood within half a pixel of its millimetres, and the move snapped by up to 3 pixels.
        const double grid = PixelsToMm(4, dpi), pixel = PixelsToMm(1, dpi) + 0.01;
        for (const auto& [name, mm] : beforeMm) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(draggedMm.count(name));
            const auto& now = draggedMm.at(name);
            if (name != labelName) {
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(now[i], mm[i], 0.005) << "value " << i;
                continue;
            }
            EXPECT_NEAR(now[0] - mm[0], PixelsToMm(travel, dpi), grid) << "left";
            EXPECT_NEAR(now[1], mm[1], grid) << "top";
            EXPECT_NEAR(now[2], PixelsToMm(box.width(), dpi), pixel) << "width";
            EXPECT_NEAR(now[3], PixelsToMm(box.height(), dpi), pixel) << "height";
        }
    }

    // A saved document and what the window showed when it was saved: the boxes of its elements and,
    // when not null, the picture of the page.
    struct ShownWhenSaved {
        QString doc;
        QStringList boxes;
        QImage page;
    };
    // A fresh window on each saved document, with the case's chosen printer current, shows the page as
    // the window did, its design base at designOnPaper. Where the window fitted labels to their text,
    // only the corners of the boxes are compared.
    void expectFreshWindowsShowTheSame(const PrinterChangeCase& c, QPoint designOnPaper,
                                       const std::vector<ShownWhenSaved>& shown)
    {
        const bool fitted = c.shownAt != c.zoom;
        auto corners = [](QStringList boxes) {
            for (QString& b : boxes)
                b = b.section(u' ', 0, 1);
            return boxes;
        };
        for (const auto& f : shown) {
            SCOPED_TRACE(f.doc.toStdString());
            ASSERT_NO_FATAL_FAILURE(restartWindow());
            ASSERT_NO_FATAL_FAILURE(openDocument(f.doc, c.shownAt));
            EXPECT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.to).toStdString());
            EXPECT_EQ(w->lastPaperLayout().design.topLeft(), designOnPaper);
            if (fitted) {
                EXPECT_EQ(corners(pageBoxes(w->DesignCtl)), corners(f.boxes));
            } else {
                EXPECT_EQ(pageBoxes(w->DesignCtl), f.boxes);
            }
            if (!f.page.isNull() && !fitted) {
                const QImage page = w->DesignCtl->grab().toImage();
                EXPECT_EQ(differingPixels(page, f.page), 0) << "the page of the fresh window differs";
                if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty()) {
                    f.page.save(shots + QStringLiteral("/printer-change-") + QLatin1String(c.name) + QStringLiteral("-window.png"));
                    page.save(shots + QStringLiteral("/printer-change-") + QLatin1String(c.name) + QStringLiteral("-fresh.png"));
                }
            }
        }
    }
};

class PrinterChangeWindowPrintingTest : public PrinterChangeFixture,
                                        public ::testing::WithParamInterface<PrinterChangeCase> {};

// After a print or a preview whose dialog chose another printer, the window shows the page on the
// paper of that printer: the window equals a fresh window opened on the document saved then (every
// element's pixel box, and the picture of the page), a save keeps every element's millimetres, and a
// label dragged 10 mm to the right is saved that far to the right and at the same height. Labels the
// window fitted to their text at a zoom change keep the size they were fitted to (a fresh window shows
// them in the boxes of their millimetres: there, only where each element stands is compared).
TEST_P(PrinterChangeWindowPrintingTest, WindowIsThePageOnTheChosenPrintersPaper)
{
    const PrinterChangeCase& c = GetParam();
    QString document;
    ASSERT_NO_FATAL_FAILURE(startCase(c, &document));
    ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.from).toStdString());
    if (c.shownAt != c.zoom) {
        std::map<QString, QSizeF> opened;
        for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
            if (const DesignProps* d = designProps(l))
                opened[l->objectName()] = QSizeF(d->WidthMiri, d->HeightMiri);
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(c.shownAt));
        // The case needs a label the window fitted to its text: larger than the box of the millimetres
        // it was opened with.
        bool anyFitted = false;
        for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>()) {
            const QSizeF mm = opened[l->objectName()];
            anyFitted = anyFitted ||
                        ctlBounds(l).size() != QSize(MmToPixels(DesignDpi(), mm.width()), MmToPixels(DesignDpi(), mm.height()));
        }
        ASSERT_TRUE(anyFitted);
    }
    if (c.where == ChosenIn::ExifList) {
        ASSERT_NO_FATAL_FAILURE(dropPhotoAndShowIt());
    }
    const QPoint designOnPaperBefore = w->lastPaperLayout().design.topLeft();
    std::map<QString, QSize> labelSizesBefore;
    for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
        labelSizesBefore[l->objectName()] = ctlBounds(l).size();
    // What a save keeps of the page before the print.
    const QString beforePrint = save(QStringLiteral("before.cp2"));
    ASSERT_FALSE(beforePrint.isEmpty());

    // The other printer chosen in the dialog, and the job printed.
    ASSERT_NO_FATAL_FAILURE(printChoosingTheOtherPrinter(c));
    ASSERT_EQ(designState().DesignZoom, c.shownAt);
    // The page stands on the other paper: the printers' margins differ by 12 pt.
    const int dpi = DesignDpi();
    const QPoint designOnPaper = w->lastPaperLayout().design.topLeft();
    const int shift = MmToPixels(dpi, kMarginsPt / kPointsPerMm);
    const int expectedShift = c.from == Printer::Margins12pt ? -shift : shift;
    if (c.from != Printer::PdfFile && c.to != Printer::PdfFile) {
        EXPECT_NEAR(designOnPaper.x() - designOnPaperBefore.x(), expectedShift, 1);
        EXPECT_NEAR(designOnPaper.y() - designOnPaperBefore.y(), expectedShift, 1);
    }

    // What the window shows now, and what a save of it keeps.
    // A photo dropped in the run stands in its frame where a fresh window reading the document puts
    // it: the document keeps a copy of the photo whose shape the picture is fitted by.
    const QStringList boxesAfterPrint = pageBoxes(w->DesignCtl);
    const QImage pageAfterPrint = w->DesignCtl->grab().toImage();
    for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
        EXPECT_EQ(ctlBounds(l).size(), labelSizesBefore[l->objectName()]) << l->objectName().toStdString();
    const QString printed = save(QStringLiteral("printed.cp2"));
    ASSERT_FALSE(printed.isEmpty());
    const auto beforeMm = savedMillimetres(beforePrint);
    const auto printedMm = savedMillimetres(printed);
    ASSERT_FALSE(beforeMm.empty());
    ASSERT_EQ(printedMm.size(), beforeMm.size());
    for (const auto& [name, mm] : beforeMm) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(printedMm.count(name));
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(printedMm.at(name)[i], mm[i], 0.005) << "value " << i;
    }

    // A label dragged 10 mm to the right with the mouse.
    const int travel = MmToPixels(dpi, 10);
    TLabelNW* label = labelToDrag(travel);
    ASSERT_TRUE(label) << "no label to drag";
    const QString labelName = label->objectName();
    const QRect boxBefore = ctlBounds(label);
    const QPoint from = paperPoint(boxBefore.center());
    QTest::mousePress(win, Qt::LeftButton, {}, from);
    QTest::mouseMove(win, from + QPoint(travel / 3, 0));
    QTest::mouseMove(win, from + QPoint(2 * travel / 3, 0));
    QTest::mouseMove(win, from + QPoint(travel, 0));
    QTest::mouseRelease(win, Qt::LeftButton, {}, from + QPoint(travel, 0));
    const QRect boxAfter = ctlBounds(label);
    // The move snaps the label's corner to the paper's grid of 4 pixels.
    EXPECT_NEAR(boxAfter.x() - boxBefore.x(), travel, 3);
    EXPECT_NEAR(boxAfter.y(), boxBefore.y(), 3);
    EXPECT_EQ(boxAfter.size(), boxBefore.size());
    const QStringList boxesAfterDrag = pageBoxes(w->DesignCtl);
    const QString dragged = save(QStringLiteral("dragged.cp2"));
    ASSERT_FALSE(dragged.isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectMovedByTheDragAlone(beforeMm, savedMillimetres(dragged), labelName, travel, boxBefore));

    // A fresh window on each saved document, with that printer current, shows the page as the window
    // did.
    // The picture of the page is compared where no photo was dropped: a fresh window draws the photo
    // from the JPEG copy the document keeps, the window from the photo's file.
    const QImage shownAfterPrint = c.where == ChosenIn::ExifList ? QImage() : pageAfterPrint;
    expectFreshWindowsShowTheSame(c, designOnPaper,
                                  {{printed, boxesAfterPrint, shownAfterPrint}, {dragged, boxesAfterDrag, QImage()}});
}

INSTANTIATE_TEST_SUITE_P(Printers, PrinterChangeWindowPrintingTest, ::testing::ValuesIn(kPrinterChangeCases),
                         [](const ::testing::TestParamInfo<PrinterChangeCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- with the real pointer

namespace {

// The printer changed in the print dialog from the queue with 12 pt margins to the one without and
// back, at two zooms.
const PrinterChangeCase kOnScreenCases[] = {
    {"Zoom75_MarginsToWithoutMargins", 75, 75, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Print},
    {"Zoom75_WithoutMarginsToMargins", 75, 75, Printer::WithoutMargins, Printer::Margins12pt, ChosenIn::Print},
    {"Zoom125_MarginsToWithoutMargins", 125, 125, Printer::Margins12pt, Printer::WithoutMargins, ChosenIn::Print},
    {"Zoom125_WithoutMarginsToMargins", 125, 125, Printer::WithoutMargins, Printer::Margins12pt, ChosenIn::Print},
};

std::string onScreenCaseName(const ::testing::TestParamInfo<PrinterChangeCase>& i) { return std::string(i.param.name); }

} // namespace

// The printer changed in the print dialog, then a label dragged with the real pointer and the page
// saved through File > 上書き保存 clicked with it: the saved document has the label moved by the drag
// alone, and a fresh window on the page saved after the print shows the same picture.
// A printing case run by the outer case of a window manager's private screen (skipped elsewhere), its
// window active, with the hands that drive the real pointer.
template <class Base>
class OnTheScreen : public Base {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of its UnderAWindowManager case, on its X server";
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this->w.get()));
    }

    privatescreen::Hands hands;
};

class PrinterChangeOnTheScreen : public OnTheScreen<PrinterChangeWindowPrintingTest> {};

TEST_P(PrinterChangeOnTheScreen, LabelDraggedWithTheRealPointerAfterThePrint)
{
    const PrinterChangeCase& c = GetParam();
    QString document;
    ASSERT_NO_FATAL_FAILURE(startCase(c, &document));
    const QString beforePrint = save(QStringLiteral("before.cp2"));
    ASSERT_FALSE(beforePrint.isEmpty());
    const auto beforeMm = savedMillimetres(beforePrint);
    ASSERT_FALSE(beforeMm.empty());

    ASSERT_NO_FATAL_FAILURE(printChoosingTheOtherPrinter(c));
    ASSERT_EQ(designState().DesignZoom, c.zoom);
    const QPoint designOnPaper = w->lastPaperLayout().design.topLeft();
    const QStringList boxesAfterPrint = pageBoxes(w->DesignCtl);
    const QImage pageAfterPrint = w->DesignCtl->grab().toImage();
    const QString printed = save(QStringLiteral("printed.cp2"));
    ASSERT_FALSE(printed.isEmpty());

    // A label pressed in its middle with the real pointer, dragged 10 mm to the right in three steps
    // and let go; each step is made once the program has taken the one before it.
    const int travel = MmToPixels(DesignDpi(), 10);
    TLabelNW* label = labelToDrag(travel);
    ASSERT_TRUE(label) << "no label to drag";
    const QString labelName = label->objectName();
    const QRect boxBefore = ctlBounds(label);
    paperPoint(boxBefore.center() + QPoint(travel, 0));
    const QPoint from = w->mapToGlobal(paperPoint(boxBefore.center()));
    const QPoint to = from + QPoint(travel, 0);
    QWidget* view = w->ScrollBox1->viewport();
    ASSERT_TRUE(view->rect().contains(view->mapFromGlobal(from)) && view->rect().contains(view->mapFromGlobal(to)))
        << "the view does not show the whole way of the drag";
    ASSERT_TRUE(hands.moveTo(from)) << "the pointer did not reach the label";
    ASSERT_TRUE(hands.press()) << "the press did not reach the program";
    ASSERT_EQ(hands.pressedOn.value(0).data(), w->DesignCtl) << "the press did not reach the page";
    for (const QPoint step : {QPoint(travel / 3, 0), QPoint(2 * travel / 3, 0), QPoint(travel, 0)})
        ASSERT_TRUE(hands.moveTo(from + step)) << "the drag's step " << step.x() << " did not reach the program";
    ASSERT_TRUE(hands.releaseAt(to)) << "the release did not reach the program";
    const QRect boxAfter = ctlBounds(label);
    // The move snaps the label's corner to the paper's grid of 4 pixels.
    EXPECT_NEAR(boxAfter.x() - boxBefore.x(), travel, 3);
    EXPECT_NEAR(boxAfter.y(), boxBefore.y(), 3);
    EXPECT_EQ(boxAfter.size(), boxBefore.size());
    const QStringList boxesAfterDrag = pageBoxes(w->DesignCtl);

    // File > 上書き保存, clicked with the real pointer in the menu bar's File menu.
    w->MenuSet();
    auto* saveAction = w->comp<QAction>(QStringLiteral("MMenu_File_ControlsUpdate"));
    ASSERT_TRUE(saveAction && saveAction->isEnabled());
    ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), saveAction)) << "上書き保存 was not chosen";
    EXPECT_TRUE(testenv::ui().boxes.isEmpty())
        << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
    ASSERT_EQ(designState().LayoutFilePath.toStdString(), document.toStdString());
    ASSERT_NO_FATAL_FAILURE(expectMovedByTheDragAlone(beforeMm, savedMillimetres(document), labelName, travel, boxBefore));

    expectFreshWindowsShowTheSame(c, designOnPaper,
                                  {{printed, boxesAfterPrint, pageAfterPrint}, {document, boxesAfterDrag, QImage()}});
}

INSTANTIATE_TEST_SUITE_P(OnScreen, PrinterChangeOnTheScreen, ::testing::ValuesIn(kOnScreenCases), onScreenCaseName);

// The case above on a private X server with openbox, as a second process of this program, which starts
// its own scheduler there.
class PrinterChangeUnderAWindowManager : public ::testing::TestWithParam<PrinterChangeCase> {};

TEST_P(PrinterChangeUnderAWindowManager, LabelDraggedWithTheRealPointerAfterThePrint)
{
    privatescreen::runInnerCase(QStringLiteral("OnScreen/PrinterChangeOnTheScreen.LabelDraggedWithTheRealPointerAfterThePrint/") +
                                QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(OnScreen, PrinterChangeUnderAWindowManager, ::testing::ValuesIn(kOnScreenCases), onScreenCaseName);

// ---------------------------------------------------------------- a paper or printer chosen in the print dialog

namespace {

// A print dialog's choice: where the dialog is opened from, the printer chosen in its list (PdfFile: its
// PDF output), and the zoom of the window.
struct DialogChoiceCase {
    const char* name;
    ChosenIn where;
    Printer to;
    int zoom;
    // The printer is set up in プリンターの設定 before the page is opened: the dialog keeps it.
    bool setUpFirst = false;
};

void PrintTo(const DialogChoiceCase& c, std::ostream* os) { *os << c.name; }

std::string dialogChoiceName(const ::testing::TestParamInfo<DialogChoiceCase>& i) { return std::string(i.param.name); }

// The short and long side of a sheet, in millimetres.
QSizeF sidesMm(QSizeF mm) { return QSizeF(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height())); }

} // namespace

// The window on the office queue with the queue with 12 pt margins beside it; the entry points of the
// print dialog driven as in the printer change cases.
class DialogChoiceFixture : public PrinterChangeFixture {
protected:
    // A copy of a sample of the program's folder opened as a document named on the command line, at
    // zoom (saved at it); its path.
    QString openSampleAt(const QString& name, int zoom)
    {
        const QString copy = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/") + name, copy));
        w->runCommandLine({copy});
        EXPECT_EQ(designState().LayoutFilePath.toStdString(), copy.toStdString());
        QCoreApplication::sendPostedEvents();
        if (designState().DesignZoom != zoom) {
            stepZoomTo(zoom);
            // Saved at that zoom with File > 上書き保存: nothing is left to save.
            trigger("MMenu_File_ControlsUpdate");
        }
        return copy;
    }

    // The print dialog opened from the case's entry, answered as answerPrintDialog was set up; for the
    // preview, what its sheet shows after the print is kept in previewSheet (in its pixels) at
    // previewZoom.
    void openPrintDialogFrom(ChosenIn where)
    {
        previewSheet = QSize();
        if (where == ChosenIn::Print) {
            trigger("MMenu_File_Print");
        } else if (where == ChosenIn::Preview) {
            bool shown = false;
            w->previewHook = [this, &shown](TFrmPreview* p) {
                QTimer::singleShot(0, p, [this, p, &shown] {
                    shown = QTest::qWaitForWindowExposed(p);
                    if (shown) {
                        QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, p->PnlPrint->mapTo(p, p->PnlPrint->rect().center()));
                        previewSheet = p->PnlPaper->size();
                        previewZoom = p->zoom();
                    }
                    p->reject();
                });
            };
            trigger("MMenu_File_Preview");
            w->previewHook = nullptr;
            EXPECT_TRUE(shown) << "the preview was not shown";
        } else {
            trigger("MMenu_Fille_Exif_Print");
        }
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_TRUE(dialogMessages.isEmpty()) << dialogMessages.join(u' ').toStdString();
        EXPECT_TRUE(testenv::ui().boxes.isEmpty())
            << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
    }

    // The preview opened from the File menu and closed: its sheet in its pixels, at previewZoom.
    QSize previewSheetNow()
    {
        QSize sheet;
        w->previewHook = [this, &sheet](TFrmPreview* p) {
            QTimer::singleShot(0, p, [this, p, &sheet] {
                if (QTest::qWaitForWindowExposed(p)) {
                    sheet = p->PnlPaper->size();
                    previewZoom = p->zoom();
                }
                p->reject();
            });
        };
        trigger("MMenu_File_Preview");
        w->previewHook = nullptr;
        return sheet;
    }

    // The sheet a job wrote (the dialog's PDF file, or the queue's PDF), in millimetres; the job's
    // media in the scheduler's page log is checked to be media for a queue.
    QSizeF printedSheetMm(Printer to, const QString& pdf, const QStringList& queuePdfsBefore, const QString& media)
    {
        QString out = pdf;
        if (to != Printer::PdfFile) {
            out = s_cups->waitForPdf(90000, queuePdfsBefore);
            EXPECT_FALSE(out.isEmpty()) << "no PDF from the queue; " << s_cups->log().toStdString();
            const QStringList logged = s_cups->jobMedia(queueOf(to));
            EXPECT_EQ(logged.value(logged.size() - 1).toStdString(), media.toStdString());
        }
        if (out.isEmpty() || !QFileInfo::exists(out)) {
            ADD_FAILURE() << "no PDF at " << out.toStdString();
            return {};
        }
        QString error;
        const QImage page = rasterisePdf(out, 72, &error);
        EXPECT_FALSE(page.isNull()) << error.toStdString();
        return QSizeF(page.width() * 25.4 / 72, page.height() * 25.4 / 72);
    }

    // The window shows the page on paper (short and long side in millimetres, landscape or not) at
    // its zoom, CurrentPaper and the printer say so, and a save keeps it.
    void expectPageOnPaper(QPageSize::PageSizeId paper, bool landscape, QSizeF sides)
    {
        const int code = PaperCodeFromPageSize(QPageSize(paper));
        EXPECT_EQ(w->CurrentPaper.paperSize, code);
        EXPECT_EQ(w->CurrentPaper.orientation, landscape ? OrientationLandscape : OrientationPortrait);
        EXPECT_EQ(PaperCodeFromPageSize(printerBackend().pageSize()), code);
        const int dpi = DesignDpi();
        const QSize sheet = w->lastPaperLayout().paper.size();
        const QSize expected = landscape ? QSize(MmToPixels(dpi, sides.height()), MmToPixels(dpi, sides.width()))
                                         : QSize(MmToPixels(dpi, sides.width()), MmToPixels(dpi, sides.height()));
        EXPECT_NEAR(sheet.width(), expected.width(), 2) << "the window's sheet";
        EXPECT_NEAR(sheet.height(), expected.height(), 2) << "the window's sheet";
        const QString saved = save(QStringLiteral("saved-after-print.cp2"));
        ASSERT_FALSE(saved.isEmpty());
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutFile(saved, &doc, &detail), LoadError::None) << detail.toStdString();
        EXPECT_EQ(doc.header.paperSize, code);
        EXPECT_EQ(doc.header.orientation, landscape ? OrientationLandscape : OrientationPortrait);
    }

    // A sheet the preview showed (in its pixels at previewZoom) is the sheet of sides, turned as asked.
    void expectPreviewSheet(QSize shown, bool landscape, QSizeF sides)
    {
        ASSERT_TRUE(shown.isValid()) << "the preview was not shown";
        const double px = designState().ScreenPpi * previewZoom / 100.0 / 25.4;
        const QSizeF mm = landscape ? QSizeF(sides.height(), sides.width()) : sides;
        EXPECT_NEAR(shown.width(), mm.width() * px, 2) << "the preview's sheet";
        EXPECT_NEAR(shown.height(), mm.height() * px, 2) << "the preview's sheet";
    }

    QSize previewSheet;
    int previewZoom = 0;
};

// A printer chosen in the print dialog without a paper chosen there: the job goes out on the page's
// paper (a postcard, which every test queue has), the window keeps that paper, and the page is marked
// changed as the same choice in プリンターの設定 marks it: closing the window asks to save it.
class PrinterChosenInTheDialogTest : public DialogChoiceFixture, public ::testing::WithParamInterface<DialogChoiceCase> {};

TEST_P(PrinterChosenInTheDialogTest, KeepsThePagesPaperAndMarksThePageChanged)
{
    const DialogChoiceCase& c = GetParam();
    const double m = kMarginsPt;
    ASSERT_TRUE(s_cups->addQueue(marginsQueue(), m, m, m, m)) << s_cups->error().toStdString();
    const QString document = openLabelsAt(c.zoom);
    ASSERT_FALSE(document.isEmpty());
    const QString postcard = PaperDisplayName(captions::CaptionFile(), QPageSize(QPageSize::Postcard), QString());
    ASSERT_TRUE(setUpPrinter(officeQueue(), false, postcard, true).shown);
    ASSERT_EQ(w->CurrentPaper.paperSize, PaperCodeFromPageSize(QPageSize(QPageSize::Postcard)));
    // Saved with File > 上書き保存: nothing is left to save.
    trigger("MMenu_File_ControlsUpdate");
    ASSERT_TRUE(testenv::ui().boxes.isEmpty()) << testenv::ui().boxes.first().text.toStdString();
    ASSERT_FALSE(designState().DocModified);

    const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
    const QStringList queuePdfs = s_cups->pdfs();
    answerPrintDialogChoosing(c.to, pdf);
    ASSERT_NO_FATAL_FAILURE(openPrintDialogFrom(c.where));
    ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.to).toStdString());
    const QSizeF sheet = printedSheetMm(c.to, pdf, queuePdfs, QStringLiteral("Postcard"));
    EXPECT_NEAR(sheet.width(), 100, 1) << "the job's sheet";
    EXPECT_NEAR(sheet.height(), 148, 1) << "the job's sheet";
    if (c.where == ChosenIn::Preview) {
        expectPreviewSheet(previewSheet, false, QSizeF(100, 148));
    }
    EXPECT_TRUE(designState().DocModified) << "the printer chosen left the page unmarked";

    // Closing asks to save the page (answered No).
    testenv::ui().boxes.clear();
    testenv::ui().answers = {MsgResult::No};
    w->close();
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Confirmation);
    EXPECT_EQ(testenv::ui().boxes.first().text.toStdString(), BuildErrMsg_E019().toStdString());
    w.reset();
    testenv::ui().reset();
}

namespace {
const DialogChoiceCase kPrinterChosenCases[] = {
    {"PrintToQueueWithoutMargins", ChosenIn::Print, Printer::WithoutMargins, 75},
    {"PrintToPdfOutput", ChosenIn::Print, Printer::PdfFile, 100},
    {"PreviewToMarginsQueue", ChosenIn::Preview, Printer::Margins12pt, 125},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Printers, PrinterChosenInTheDialogTest, ::testing::ValuesIn(kPrinterChosenCases), dialogChoiceName);

// A5 chosen with the real pointer in the print dialog's プロパティ (its paper list lists the toolkit's
// names, "A5" where プリンターの設定 says 「A5（148×210mm）」) for the A4 landscape sample MlImage_01:
// the job goes out on A5 landscape, and the page is on A5 as after the same choice in プリンターの設定:
// the window and the preview show the A5 sheet, the page is marked changed, and a save keeps A5.
class PaperChosenOnTheScreen : public OnTheScreen<DialogChoiceFixture>, public ::testing::WithParamInterface<DialogChoiceCase> {
protected:
    // The hands in the print dialog and its properties: their clicks run inside the click that opened
    // the dialog, whose own hands wait for its release.
    privatescreen::Hands dialogHands;

    // In the print dialog, プロパティ clicked with the real pointer; in the properties dialog, paper
    // chosen in its paper list with it (the list scrolled with the wheel while the paper is out of
    // view) and OK clicked. True once the properties dialog has closed with the paper taken.
    bool choosePaperInProperties(QPrintDialog& d, const QString& paper)
    {
        auto* button = d.findChild<QPushButton*>(QStringLiteral("properties"));
        if (!button || !button->isEnabled()) {
            ADD_FAILURE() << "the print dialog has no プロパティ to click";
            return false;
        }
        bool taken = false, driven = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* props = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!props || props == &d || !props->isVisible())
                return;
            driver.stop();
            taken = pickPaper(*props, paper);
            if (props->isVisible())
                props->reject();
            driven = true;
        });
        driver.start(50);
        const QPoint at = button->mapToGlobal(button->rect().center());
        if (!dialogHands.moveTo(at)) {
            ADD_FAILURE() << "the pointer did not reach プロパティ";
            return false;
        }
        // The properties dialog runs from the click's release: it is driven from its own loop.
        dialogHands.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        if (!QTest::qWaitFor([&] { return driven; }, 30000)) {
            ADD_FAILURE() << "the properties dialog did not open";
            return false;
        }
        return taken && QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &d; }, 10000);
    }

    bool pickPaper(QDialog& props, const QString& paper)
    {
        if (!QTest::qWaitForWindowExposed(&props))
            return false;
        auto* combo = props.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        if (!combo || !combo->isVisible()) {
            ADD_FAILURE() << "the properties dialog shows no paper list";
            return false;
        }
        const int target = combo->findText(paper);
        if (target < 0) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            ADD_FAILURE() << "the paper list has no " << paper.toStdString() << ": " << items.join(u',').toStdString();
            return false;
        }
        if (!dialogHands.clickAt(combo->mapToGlobal(combo->rect().center()))) {
            ADD_FAILURE() << "the click on the paper list did not reach it";
            return false;
        }
        QAbstractItemView* view = combo->view();
        if (!QTest::qWaitFor([view] { return view->isVisible(); }, 10000) || !QTest::qWaitForWindowExposed(view->window())) {
            ADD_FAILURE() << "the paper list did not open";
            return false;
        }
        const QModelIndex index = combo->model()->index(target, combo->modelColumn(), combo->rootModelIndex());
        QWidget* port = view->viewport();
        // The middle of the entry, at least 4 pixels inside the list's shown part.
        auto shown = [&] { return port->rect().adjusted(0, 4, 0, -4).contains(view->visualRect(index).center()); };
        for (int turn = 0; turn < 40 && !shown(); ++turn) {
            if (!dialogHands.moveTo(port->mapToGlobal(port->rect().center())))
                return false;
            const int before = view->verticalScrollBar()->value();
            const bool up = view->visualRect(index).center().y() < port->height() / 2;
            dialogHands.xdotool({QStringLiteral("click"), up ? QStringLiteral("4") : QStringLiteral("5")});
            if (!QTest::qWaitFor([&] { return view->verticalScrollBar()->value() != before; }, 3000))
                break;
        }
        const QRect item = view->visualRect(index);
        if (!shown()) {
            ADD_FAILURE() << "the wheel did not bring " << paper.toStdString() << " into view: " << item.y() << " of "
                          << port->height() << ", scrolled to " << view->verticalScrollBar()->value();
            return false;
        }
        if (!dialogHands.clickAt(port->mapToGlobal(item.center())) || !QTest::qWaitFor([view] { return !view->isVisible(); }, 10000)) {
            ADD_FAILURE() << "the click on " << paper.toStdString() << " did not close the list";
            return false;
        }
        if (combo->currentIndex() != target) {
            ADD_FAILURE() << "the paper list shows " << combo->currentText().toStdString();
            return false;
        }
        auto* box = props.findChild<QDialogButtonBox*>();
        QPushButton* ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
        if (!ok || !dialogHands.clickAt(ok->mapToGlobal(ok->rect().center()))) {
            ADD_FAILURE() << "OK of the properties dialog was not clicked";
            return false;
        }
        return props.result() == QDialog::Accepted;
    }
};

TEST_P(PaperChosenOnTheScreen, JobAndPageAreOnThePaperChosenInTheDialogsProperties)
{
    const DialogChoiceCase& c = GetParam();
    if (c.to == Printer::Margins12pt) {
        const double m = kMarginsPt;
        ASSERT_TRUE(s_cups->addQueue(marginsQueue(), m, m, m, m)) << s_cups->error().toStdString();
    }
    if (c.setUpFirst) {
        ASSERT_TRUE(setUpPrinter(queueOf(c.to), false).shown);
    }
    const QString document = openSampleAt(QStringLiteral("MlImage_01.cp2"), c.zoom);
    ASSERT_FALSE(document.isEmpty());
    ASSERT_EQ(w->CurrentPaper.paperSize, PaperCodeFromPageSize(QPageSize(QPageSize::A4)));
    ASSERT_EQ(w->CurrentPaper.orientation, OrientationLandscape);
    ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), (c.setUpFirst ? queueOf(c.to) : officeQueue()).toStdString());
    ASSERT_FALSE(designState().DesignZoom != c.zoom || designState().DocModified);

    const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
    const QStringList queuePdfs = s_cups->pdfs();
    bool chosen = false;
    answerPrintDialog(true, [&](QPrintDialog& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        auto* list = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_TRUE(list);
        const QString entry = c.to == Printer::PdfFile ? QPrintDialog::tr("Print to File (PDF)") : queueOf(c.to);
        ASSERT_TRUE(chooseWithKeys(&d, list, entry)) << entry.toStdString();
        if (c.to == Printer::PdfFile) {
            auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(file);
            file->setText(pdf);
        }
        chosen = choosePaperInProperties(d, QStringLiteral("A5"));
    });
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    if (c.where == ChosenIn::Print) {
        // File > 印刷 chosen with the real pointer.
        w->MenuSet();
        auto* print = w->comp<QAction>(QStringLiteral("MMenu_File_Print"));
        ASSERT_TRUE(print);
        ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), print)) << "印刷 was not chosen";
        testenv::ui().onPrintDialog = nullptr;
    } else {
        ASSERT_NO_FATAL_FAILURE(openPrintDialogFrom(c.where));
    }
    ASSERT_TRUE(chosen) << "A5 was not chosen in the dialog's properties";
    EXPECT_TRUE(testenv::ui().boxes.isEmpty())
        << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
    ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.to).toStdString());

    // The job's sheet is A5, turned as the page is.
    const QSizeF sheet = printedSheetMm(c.to, pdf, queuePdfs, QStringLiteral("A5"));
    EXPECT_NEAR(sidesMm(sheet).width(), 148, 1) << "the job's sheet";
    EXPECT_NEAR(sidesMm(sheet).height(), 210, 1) << "the job's sheet";
    if (c.to == Printer::PdfFile) {
        EXPECT_GT(sheet.width(), sheet.height()) << "the job's sheet is not landscape";
    }
    const QSizeF a5(148, 210);
    if (c.where == ChosenIn::Preview) {
        expectPreviewSheet(previewSheet, true, a5);
    }
    EXPECT_TRUE(designState().DocModified) << "the paper chosen left the page unmarked";
    EXPECT_EQ(designState().DesignZoom, c.zoom);
    // The window, a preview opened now and a save show A5 landscape.
    ASSERT_NO_FATAL_FAILURE(expectPageOnPaper(QPageSize::A5, true, a5));
    expectPreviewSheet(previewSheetNow(), true, a5);
}

namespace {
const DialogChoiceCase kPaperChosenCases[] = {
    {"PrintToPdfOutput", ChosenIn::Print, Printer::PdfFile, 75},
    {"PreviewOnTheQueueSetUp", ChosenIn::Preview, Printer::Margins12pt, 125, true},
    {"PrintToQueueWithoutMargins", ChosenIn::Print, Printer::WithoutMargins, 50},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(OnScreen, PaperChosenOnTheScreen, ::testing::ValuesIn(kPaperChosenCases), dialogChoiceName);

// The case above on a private X server with openbox, as a second process of this program.
class PaperChosenUnderAWindowManager : public ::testing::TestWithParam<DialogChoiceCase> {};

TEST_P(PaperChosenUnderAWindowManager, JobAndPageAreOnThePaperChosenInTheDialogsProperties)
{
    privatescreen::runInnerCase(QStringLiteral("OnScreen/PaperChosenOnTheScreen.JobAndPageAreOnThePaperChosenInTheDialogsProperties/") +
                                QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(OnScreen, PaperChosenUnderAWindowManager, ::testing::ValuesIn(kPaperChosenCases), dialogChoiceName);

// ---------------------------------------------------------------- sequences of jobs

namespace {

// Where a job of a sequence starts (or the printer setup between two jobs).
enum class Entry { Print, Preview, ExifList, Setup };

// One step: the entry, and the printer chosen there. In a print dialog, PdfFile is the dialog's own PDF
// output (a file of the step's own); in the printer setup it is the program's "PDF file" printer.
struct SequenceStep {
    Entry entry;
    Printer chosen;
};

// The page printed: the labels fixture read from its file, a new page made in the run (File > 新規, then
// photos dropped from the file manager), the page the easy-design wizard built (a photo dropped into
// one of its frames), or a sample layout of the program opened as a document named on the command line.
enum class Page { Labels, New, Wizard, Sample };

struct SequenceCase {
    const char* name;
    int zoom;         // the zoom of the window (the document saved at it)
    Printer current;  // the printer set up before the first step
    std::vector<SequenceStep> steps;
    Page page = Page::Labels;
    // A new page's or the wizard's paper, chosen in its printer setup (a key of the caption file's
    // paper names; none: A4 for the wizard, the printer's own for a new page); for a sample, its paper
    // when it is to be another than the sample's own: "L" (the sample saved on L判).
    const char* paper = nullptr;
    const char* sample = nullptr;  // the sample layout of Page::Sample
    // The media of a job on the shipped queue, as the scheduler logs it.
    const char* shippedMedia = nullptr;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

const SequenceCase kSequenceCases[] = {
    {"Zoom100_PdfOutputThenMarginsQueue", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::PdfFile}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_PdfOutputThenQueueWithoutMargins", 50, Printer::WithoutMargins,
     {{Entry::Print, Printer::PdfFile}, {Entry::Print, Printer::WithoutMargins}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_PreviewPdfOutputThenPreviewQueue", 50, Printer::Margins12pt,
     {{Entry::Preview, Printer::PdfFile}, {Entry::Preview, Printer::Margins12pt}}},
    {"Zoom100_PreviewToQueueWithoutMarginsThenPrint", 100, Printer::Margins12pt,
     {{Entry::Preview, Printer::WithoutMargins}, {Entry::Print, Printer::PdfFile}, {Entry::Preview, Printer::Margins12pt}}},
    {"Zoom100_ExifListPdfOutputThenQueue", 100, Printer::Margins12pt,
     {{Entry::ExifList, Printer::PdfFile}, {Entry::ExifList, Printer::Margins12pt}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_PdfOutputSetupThenQueue", 50, Printer::Margins12pt,
     {{Entry::Print, Printer::PdfFile}, {Entry::Setup, Printer::Margins12pt}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_PdfPrinterSetUpThenQueueInTheDialog", 50, Printer::PdfFile,
     {{Entry::Print, Printer::PdfFile}, {Entry::Preview, Printer::Margins12pt}, {Entry::Print, Printer::PdfFile}}},
    {"Zoom100_RefusedJobLeavesThePrinter", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::Refusing}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_RefusedPreviewJobThenPdfOutput", 50, Printer::WithoutMargins,
     {{Entry::Preview, Printer::Refusing}, {Entry::Preview, Printer::PdfFile}}},
    {"Zoom50_NewPagePdfOutputThenQueueThenPreviewQueue", 50, Printer::Margins12pt,
     {{Entry::Print, Printer::PdfFile}, {Entry::Print, Printer::Margins12pt}, {Entry::Preview, Printer::WithoutMargins}},
     Page::New},
    {"Zoom100_NewPagePreviewQueueSetupThenPrint", 100, Printer::WithoutMargins,
     {{Entry::Preview, Printer::Margins12pt}, {Entry::Setup, Printer::WithoutMargins}, {Entry::Print, Printer::Margins12pt}},
     Page::New},
    {"Zoom75_WizardPagePreviewQueueSetupThenPdfOutputThenQueue", 75, Printer::WithoutMargins,
     {{Entry::Preview, Printer::Margins12pt},
      {Entry::Setup, Printer::WithoutMargins},
      {Entry::Print, Printer::PdfFile},
      {Entry::Print, Printer::Margins12pt}},
     Page::Wizard},
    {"Zoom100_WizardPagePdfOutputThenPreviewQueue", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::PdfFile}, {Entry::Preview, Printer::WithoutMargins}}, Page::Wizard},
    // A queue whose paper list lacks the page's paper prints the page on its own paper all the same:
    // はがき and L判 as custom sizes of their millimetres, A4 as the queue's A4.
    {"Zoom100_HagakiSampleOnTheShippedQueue", 100, Printer::Shipped,
     {{Entry::Print, Printer::Shipped}, {Entry::Preview, Printer::Shipped}}, Page::Sample, nullptr, "Hagaki_02.cp2",
     "Custom.100x148mm"},
    {"Zoom75_HagakiSampleShippedQueueChosenInTheDialog", 75, Printer::Margins12pt,
     {{Entry::Print, Printer::Shipped}, {Entry::Print, Printer::Margins12pt}}, Page::Sample, nullptr, "Hagaki_02.cp2",
     "Custom.100x148mm"},
    {"Zoom50_LSampleOnTheShippedQueue", 50, Printer::Shipped, {{Entry::Print, Printer::Shipped}}, Page::Sample, "L",
     "Hagaki_03.cp2", "Custom.89x127mm"},
    {"Zoom100_A4SampleOnTheShippedQueue", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::Shipped}, {Entry::Preview, Printer::Shipped}}, Page::Sample, nullptr, "MlImage_01.cp2",
     "A4"},
    {"Zoom100_NewHagakiPageShippedQueueChosenInTheDialog", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::Shipped}}, Page::New, "Postcard", nullptr, "Custom.100x148mm"},
    {"Zoom75_NewLPageShippedQueueChosenInThePreview", 75, Printer::PdfFile, {{Entry::Preview, Printer::Shipped}}, Page::New,
     "L", nullptr, "Custom.89x127mm"},
    {"Zoom75_WizardHagakiPageShippedQueueChosenInThePreview", 75, Printer::Margins12pt,
     {{Entry::Preview, Printer::Shipped}}, Page::Wizard, "Postcard", nullptr, "Custom.100x148mm"},
    // A queue removed while the dialog that chose it stands gets nothing, nor does any other printer.
    {"Zoom100_QueueRemovedWhileTheDialogStands", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::Removed}, {Entry::Print, Printer::Margins12pt}}},
    {"Zoom50_QueueRemovedWhileThePreviewsDialogStands", 50, Printer::WithoutMargins,
     {{Entry::Preview, Printer::Removed}}},
    // A paused queue holds the job, which prints once the queue is resumed.
    {"Zoom100_PausedQueueHoldsTheJob", 100, Printer::Margins12pt,
     {{Entry::Print, Printer::Paused}, {Entry::Print, Printer::Margins12pt}}},
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The jobs the scheduler lists for a queue (ids "<queue>-<number>").
int jobsOf(const QStringList& jobs, const QString& queue)
{
    const QRegularExpression id(QStringLiteral("^") + QRegularExpression::escape(queue) + QStringLiteral("-\\d+$"));
    int n = 0;
    for (const QString& line : jobs)
        n += id.match(line.section(u' ', 0, 0, QString::SectionSkipEmpty)).hasMatch();
    return n;
}

// The printed page (a sheet rasterised at paperprint::kLookDpi) against the page layoutdump printed of the
// same document on the whole sheet: each element keeps its place on the sheet whatever the printer's
// margins, so the printer's printable area (margin pixels in from each edge, the widest of its four
// margins) is compared with the same part of the dump's sheet. A sheet the queue turned is turned back.
int pageDifference(QImage printed, const QImage& dumped, int margin)
{
    if (printed.isNull() || dumped.isNull())
        return -1;
    if ((printed.width() > printed.height()) != (dumped.width() > dumped.height())) {
        int best = -1;
        for (int angle : {90, 270}) {
            const int d = pageDifference(printed.transformed(QTransform().rotate(angle)), dumped, margin);
            if (best < 0 || (d >= 0 && d < best))
                best = d;
        }
        return best;
    }
    const QSize area(std::min(printed.width(), dumped.width()) - 2 * margin,
                     std::min(printed.height(), dumped.height()) - 2 * margin);
    return paperprint::unmatched(printed.copy(QRect(QPoint(margin, margin), area)), dumped.copy(QRect(QPoint(margin, margin), area)));
}

// The sheet of a job's media in millimetres, portrait: a custom size ("Custom.100x148mm") or a standard
// one by its name.
QSizeF mediaMm(const QString& media)
{
    static const QRegularExpression custom(QStringLiteral(R"(^Custom\.([\d.]+)x([\d.]+)mm$)"));
    if (const QRegularExpressionMatch m = custom.match(media); m.hasMatch())
        return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    for (int id = 0; id <= QPageSize::LastPageSize; ++id)
        if (QPageSize(QPageSize::PageSizeId(id)).key() == media)
            return QPageSize(QPageSize::PageSizeId(id)).size(QPageSize::Millimeter);
    return {};
}


} // namespace

// A sequence of jobs from the entry points (File > 印刷, the preview's 印刷, the Exif list's print, the
// printer setup between them) through the real scheduler: each job goes where its dialog chose (the
// queue's job list and output, or the dialog's PDF file) and no PDF written before changes; each page
// printed is layoutdump's print of the saved document, on that printer's paper; a job the queue refuses
// leaves the page's printer as before the dialog, in the window and in the saved file; the window shows
// the page at its own zoom while a dialog stands, and on the paper of the printer current after the job.
class PrintSequenceTest : public PrinterChangeFixture, public ::testing::WithParamInterface<SequenceCase> {
protected:
    // Where a printer's printable area starts on the sheet of the case's page, in millimetres from its
    // left and top edges. The shipped description's margins are 6.35 mm at the sides and 12.7 mm at the
    // top and bottom of a paper it lists, in either orientation; it gives none for a custom size.
    static QPointF offsetMm(Printer p, const SequenceCase& c)
    {
        if (p == Printer::Margins12pt)
            return QPointF(kMarginsPt / kPointsPerMm, kMarginsPt / kPointsPerMm);
        if (p == Printer::Shipped && !QLatin1String(c.shippedMedia).startsWith(QLatin1String("Custom.")))
            return QPointF(kShippedSideMm, kShippedTopMm);
        return QPointF(0, 0);
    }
    // The widest margin of a printer's printable area, in millimetres.
    static double marginMm(Printer p, const SequenceCase& c) { return std::max(offsetMm(p, c).x(), offsetMm(p, c).y()); }
    static Printer printerNamed(const QString& name)
    {
        for (Printer p : {Printer::Margins12pt, Printer::WithoutMargins, Printer::PdfFile, Printer::Refusing,
                          Printer::Shipped, Printer::Paused, Printer::Removed})
            if (queueOf(p) == name)
                return p;
        return Printer::PdfFile;
    }

    void startSequence(const SequenceCase& c)
    {
        const double m = kMarginsPt;
        ASSERT_TRUE(s_cups->addQueue(marginsQueue(), m, m, m, m)) << s_cups->error().toStdString();
        ASSERT_TRUE(s_cups->addQueue(refusingQueue(), 0, 0, 0, 0)) << s_cups->error().toStdString();
        ASSERT_TRUE(s_cups->rejectJobs(refusingQueue())) << s_cups->error().toStdString();
        ASSERT_TRUE(s_cups->addQueue(pausedQueue(), 0, 0, 0, 0)) << s_cups->error().toStdString();
        ASSERT_TRUE(s_cups->pause(pausedQueue())) << s_cups->error().toStdString();
        ASSERT_TRUE(s_cups->addQueue(removedQueue(), 0, 0, 0, 0)) << s_cups->error().toStdString();
        ASSERT_TRUE(setUpPrinter(queueOf(c.current), false).shown);
        ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.current).toStdString());
        expectHintSaysNotBorderless();
        switch (c.page) {
        case Page::Labels:
            document = openLabelsAt(c.zoom);
            ASSERT_FALSE(document.isEmpty());
            break;
        case Page::New: ASSERT_NO_FATAL_FAILURE(makeNewPage(c.current, c.zoom, paperNamed(c.paper))); break;
        case Page::Wizard:
            ASSERT_NO_FATAL_FAILURE(buildWizardPage(c.current, c.zoom, paperNamed(c.paper ? c.paper : "A4")));
            break;
        case Page::Sample: ASSERT_NO_FATAL_FAILURE(openSample(c)); break;
        }
        ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(c.current).toStdString());
        for (const SequenceStep& s : c.steps)
            if (s.entry == Entry::ExifList) {
                ASSERT_NO_FATAL_FAILURE(dropPhotoAndShowIt());
                break;
            }
        // What every job must print: the page as it stands now, neither printing nor the printer setup
        // changes it.
        reference = save(QStringLiteral("start.cp2"));
        ASSERT_FALSE(reference.isEmpty());
    }

    // The name the printer setup lists a paper under (a key of the caption file's paper names); empty
    // for none.
    static QString paperNamed(const char* key)
    {
        if (!key)
            return QString();
        return captions::CaptionFile().read(QStringLiteral("PaperName"), QLatin1String(key));
    }

    // A sample layout of the program, copied into the test's folder (saved at the case's zoom, and on
    // L判 where the case asks for it) and opened as a document named on the command line.
    void openSample(const SequenceCase& c)
    {
        QFile in(SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/") + QLatin1String(c.sample));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << c.sample;
        QByteArray bytes = in.readAll();
        ASSERT_GT(bytes.size(), 100);
        auto put = [&bytes](int at, quint32 v, int n) {
            for (int i = 0; i < n; ++i)
                bytes[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        put(kZoomOffset, quint32(c.zoom), 2);
        if (c.paper && QLatin1String(c.paper) == QLatin1String("L")) {
            // The header's paper: a size of the user's own (256), 89 x 127 mm in tenths of a millimetre.
            put(88, 256, 2);
            put(92, 890, 4);
            put(96, 1270, 4);
        }
        document = dir.filePath(QLatin1String(c.sample));
        QFile out(document);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        ASSERT_NO_FATAL_FAILURE(openDocument(document, c.zoom));
    }

    // File > 新規 (which takes the system's default printer), the printer set up for the new page (on
    // paper, when given), the zoom, and two photos dropped from the file manager on free parts of the
    // page.
    void makeNewPage(Printer printer, int zoom, const QString& paper = QString())
    {
        trigger("MMenu_File_ControlsAddNew");
        ASSERT_TRUE(designState().LayoutFilePath.isEmpty());
        ASSERT_TRUE(designChildren(w->DesignCtl).isEmpty());
        ASSERT_TRUE(setUpPrinter(queueOf(printer), false, paper).shown);
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        const QString first = bandedPhoto(1000, 707);
        const QString second = dir.filePath(QStringLiteral("second.jpg"));
        ASSERT_TRUE(QFile::copy(first, second));
        const QSize base = w->DesignCtl->size();
        dropFile(paperPoint(QPoint(base.width() / 8, base.height() / 8)), first);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        ASSERT_EQ(w->DesignCtl->findChildren<TImageWW*>().size(), 1) << first.toStdString() << " was not placed";
        // The second where the paper is free (on a small sheet the first photo covers its middle).
        for (const QPoint spot : {QPoint(base.width() * 5 / 8, base.height() * 5 / 8), QPoint(base.width() * 7 / 8, base.height() * 7 / 8),
                                  QPoint(base.width() / 8, base.height() * 7 / 8), QPoint(base.width() * 7 / 8, base.height() / 8)}) {
            const QPoint at = paperPoint(spot);
            if (w->childAt(at) != w->DesignCtl)
                continue;
            dropFile(at, second);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            ASSERT_EQ(w->DesignCtl->findChildren<TImageWW*>().size(), 2) << second.toStdString() << " was not placed";
            return;
        }
    }

    // File > かんたんデザイン with the mouse: the photo category's second design (two photo frames and a
    // title on a landscape sheet), Next, プリンターの設定 (printer, the paper listed as paper and
    // landscape), Next, ページ作成; then zoom, and a photo dropped from the file manager into the design's
    // first frame.
    void buildWizardPage(Printer printer, int zoom, const QString& paper)
    {
        w->kantanDesignHandler = [window = w.get()] { window->KantanDesign(); };
        bool setUp = false;
        testenv::ui().onPrinterSetup = [&setUp, printer, paper](QDialog& d) {
            auto* dlg = dynamic_cast<TFrmPrinterSetup*>(&d);
            if (!dlg)
                return false;
            // Shown as the program shows it: modal, over the wizard.
            dlg->setWindowModality(Qt::ApplicationModal);
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg) ||
                !chooseWithKeys(dlg, dlg->CBoxPrinter, captions::printerDisplayName(captions::CaptionFile(), queueOf(printer))))
                return false;
            dlg->CBoxPaper->setFocus();
            QTest::keyClick(dlg->windowHandle(), Qt::Key_Home);
            for (int i = 0; i < dlg->CBoxPaper->count() && dlg->CBoxPaper->currentText() != paper; ++i)
                QTest::keyClick(dlg->windowHandle(), Qt::Key_Down);
            if (dlg->CBoxPaper->currentText() != paper)
                return false;
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, dlg->RBtnYoko->mapTo(dlg, QPoint(8, dlg->RBtnYoko->height() / 2)));
            QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {}, dlg->PnlOK->mapTo(dlg, dlg->PnlOK->rect().center()));
            setUp = dlg->result() == QDialog::Accepted;
            return setUp;
        };
        bool driven = false;
        QTimer::singleShot(0, w.get(), [&driven] {
            TFrmKantanDesign* d = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* k = qobject_cast<TFrmKantanDesign*>(t); k && k->isVisible())
                    d = k;
            if (!d || !QTest::qWaitForWindowExposed(d))
                return;
            auto click = [d](QWidget* c) {
                const bool can = c && c->isVisibleTo(d) && c->isEnabled();
                if (can)
                    QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, c->mapTo(d, c->rect().center()));
                else
                    ADD_FAILURE() << (c ? c->objectName().toStdString() : std::string("a control")) << " cannot be clicked";
                return can;
            };
            driven = click(d->findChild<QWidget*>(QStringLiteral("PnlPhoto"))) && click(d->slot(2)) && click(d->PnlNext) &&
                     click(d->PnlSetPrinter) && click(d->PnlNext) && click(d->PnlPageBuild);
            if (d->isVisible())
                d->reject();
        });
        trigger("MMenu_File_KantanDesign");
        testenv::ui().onPrinterSetup = nullptr;
        ASSERT_TRUE(setUp) << "the wizard's printer setup was not confirmed";
        ASSERT_TRUE(driven) << "the wizard was not run to its end";
        ASSERT_TRUE(designState().LayoutFilePath.isEmpty());
        ASSERT_EQ(w->CurrentPaper.orientation, OrientationLandscape);
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        const QList<TPhoto*> frames = w->DesignCtl->findChildren<TPhoto*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(frames.size(), 2);
        ASSERT_NO_FATAL_FAILURE(dropPhotoInto(frames.first(), bandedPhoto(1000, 707)));
    }

    // フチなし印刷 was never ticked: the paper's hint says so, also on a printer that prints the whole
    // sheet.
    void expectHintSaysNotBorderless()
    {
        const captions::CaptionFile ch;
        const QString unticked = ch.read(QStringLiteral("PaperHint"), QStringLiteral("TitleFuchi")) +
                                 ch.read(QStringLiteral("PaperHint"), QStringLiteral("FuchiAri"));
        ASSERT_FALSE(unticked.isEmpty());
        EXPECT_TRUE(w->PnlPaper->toolTip().contains(unticked)) << w->PnlPaper->toolTip().toStdString();
    }

    // The print dialog: the printer chosen with the keyboard in its list (for the PDF output, what the
    // file field offers is kept in offeredPdf and the step's own file typed there) and OK; what the
    // window showed while it stood is kept in shownDuring.
    void answerChoosing(Printer to, const QString& pdf)
    {
        offeredPdf.clear();
        shownDuring = QImage();
        zoomShownDuring.clear();
        answerPrintDialog(true, [this, to, pdf](QPrintDialog& d) {
            (void)QTest::qWaitForWindowExposed(&d);
            shownDuring = designAreaShown();
            zoomShownDuring = w->CBoxZoom->currentText();
            auto* list = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_TRUE(list);
            const QString entry = to == Printer::PdfFile ? QPrintDialog::tr("Print to File (PDF)") : queueOf(to);
            ASSERT_TRUE(chooseWithKeys(&d, list, entry)) << entry.toStdString();
            if (to == Printer::PdfFile) {
                auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                ASSERT_TRUE(file);
                offeredPdf = file->text();
                file->setText(pdf);
            }
            // The queue chosen is deleted while the dialog stands, before OK.
            if (to == Printer::Removed) {
                ASSERT_TRUE(s_cups->removeQueue(removedQueue())) << s_cups->error().toStdString();
            }
        });
    }

    // The design area as the window shows it on the screen (the page, or what stands over it), once
    // the window has painted what it would paint on being uncovered now.
    QImage designAreaShown()
    {
        w->repaint();
        QWidget* view = w->ScrollBox1->viewport();
        const QPoint at = view->mapTo(w.get(), QPoint(0, 0));
        return w->screen()->grabWindow(w->winId(), at.x(), at.y(), view->width(), view->height()).toImage();
    }

    // The preview opened, its 印刷 clicked, and the preview closed; previewPaperAfter holds where its
    // printable area stood on its sheet after the print.
    void printFromPreview()
    {
        bool shown = false;
        w->previewHook = [this, &shown](TFrmPreview* p) {
            QTimer::singleShot(0, p, [this, p, &shown] {
                shown = QTest::qWaitForWindowExposed(p);
                if (shown) {
                    QTest::mouseClick(p->windowHandle(), Qt::LeftButton, {}, p->PnlPrint->mapTo(p, p->PnlPrint->rect().center()));
                    previewPaperAfter = p->PnlPreview->pos();
                    previewZoom = p->zoom();
                }
                p->reject();
            });
        };
        trigger("MMenu_File_Preview");
        w->previewHook = nullptr;
        EXPECT_TRUE(shown) << "the preview was not shown";
    }

    void runStep(const SequenceCase& c, int n)
    {
        const SequenceStep& step = c.steps[n];
        SCOPED_TRACE("step " + std::to_string(n + 1));
        if (step.entry == Entry::Setup) {
            ASSERT_TRUE(setUpPrinter(queueOf(step.chosen), false).shown);
            ASSERT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(step.chosen).toStdString());
            expectHintSaysNotBorderless();
            return;
        }
        const QString before = printerBackend().currentPrinterName();
        const QString pdf = dir.filePath(QStringLiteral("step%1.pdf").arg(n + 1));
        const QStringList jobsBefore = s_cups->jobs();
        const QStringList queuePdfsBefore = s_cups->pdfs();
        std::map<QString, QByteArray> kept;
        for (const QString& f : written)
            kept[f] = bytesOf(f);
        const QImage shownBefore = designAreaShown();
        const QString zoomShownBefore = w->CBoxZoom->currentText();
        const QStringList boxesBefore = pageBoxes(w->DesignCtl);
        const QPoint designBefore = w->lastPaperLayout().design.topLeft();
        const int zoomBefore = designState().DesignZoom;
        const bool toPdf = step.chosen == Printer::PdfFile;
        const bool refused = step.chosen == Printer::Refusing;
        const bool removed = step.chosen == Printer::Removed;
        const bool paused = step.chosen == Printer::Paused;
        const bool shipped = step.chosen == Printer::Shipped;
        // A page without a file is offered its unsaved name in Velmora/ of the documents folder.
        const QString unsavedOffer = SpecialFolders::myDocuments() + QStringLiteral("Velmora/") +
                                     captions::CaptionFile().read(QStringLiteral("Main"), QStringLiteral("NONAME")) + QStringLiteral(".pdf");
        const bool fromFile = c.page == Page::Labels || c.page == Page::Sample;
        const QString expectedOffer =
            !fromFile              ? unsavedOffer
            : lastPagePdf.isEmpty() ? QFileInfo(document).absolutePath() + u'/' + QFileInfo(document).completeBaseName() +
                                         QStringLiteral(".pdf")
                                   : lastPagePdf;

        answerChoosing(step.chosen, pdf);
        if (step.entry == Entry::Print)
            trigger("MMenu_File_Print");
        else if (step.entry == Entry::Preview)
            printFromPreview();
        else
            trigger("MMenu_Fille_Exif_Print");
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_TRUE(dialogMessages.isEmpty()) << dialogMessages.join(u' ').toStdString();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

        // While the print dialog stood (over the preview too), the window showed the page as before, at
        // its own zoom.
        ASSERT_FALSE(shownDuring.isNull()) << "the print dialog was not shown";
        EXPECT_EQ(designState().DesignZoom, zoomBefore);
        EXPECT_EQ(zoomShownDuring.toStdString(), zoomShownBefore.toStdString());
        EXPECT_EQ(differingPixels(shownDuring, shownBefore), 0) << "the design area changed while the dialog stood";
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty()) {
            shownBefore.save(shots + QStringLiteral("/sequence-%1-%2-window-before.png").arg(QLatin1String(c.name)).arg(n + 1));
            shownDuring.save(shots + QStringLiteral("/sequence-%1-%2-window-during.png").arg(QLatin1String(c.name)).arg(n + 1));
        }
        // Switched to its PDF output, the dialog offered the page's PDF beside the layout.
        if (toPdf && step.entry != Entry::ExifList) {
            EXPECT_EQ(offeredPdf.toStdString(), expectedOffer.toStdString());
        }

        // Where the job went.
        const Printer now = refused || removed ? printerNamed(before) : step.chosen;
        const QStringList jobsAfter = s_cups->jobs();
        QImage printed;
        if (refused || removed) {
            ASSERT_EQ(testenv::ui().boxes.size(), 1);
            if (refused) {
                EXPECT_NE(testenv::ui().boxes.first().text.indexOf(ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E136"))), -1)
                    << testenv::ui().boxes.first().text.toStdString();
            } else {
                // The failed print, the printer gone; no job anywhere, no file.
                EXPECT_EQ(testenv::ui().boxes.first().text.toStdString(),
                          (GetErrMsg_E094() + messages::Break + GetErrMsg_E017()).toStdString());
                EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Error);
                EXPECT_EQ(jobsAfter, jobsBefore) << jobsAfter.join(u'\n').toStdString();
                EXPECT_FALSE(QFileInfo::exists(pdf));
            }
            testenv::ui().boxes.clear();
            EXPECT_EQ(s_cups->pdfs(), queuePdfsBefore);
            EXPECT_EQ(printerBackend().currentPrinterName().toStdString(), before.toStdString());
        } else {
            if (paused) {
                // Told that the printer is paused, and that the page waits there.
                ASSERT_EQ(testenv::ui().boxes.size(), 1);
                const QString said = ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E137"));
                EXPECT_FALSE(said.isEmpty());
                EXPECT_EQ(testenv::ui().boxes.first().text.toStdString(), said.toStdString());
                EXPECT_EQ(testenv::ui().boxes.first().kind, MsgKind::Information);
                testenv::ui().boxes.clear();
            }
            EXPECT_TRUE(testenv::ui().boxes.isEmpty())
                << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
            EXPECT_EQ(printerBackend().currentPrinterName().toStdString(), queueOf(step.chosen).toStdString());
            QString out;
            if (toPdf) {
                out = pdf;
                EXPECT_TRUE(QFileInfo(pdf).size() > 0) << "the PDF was not written";
                EXPECT_EQ(jobsAfter.size(), jobsBefore.size()) << "a job reached the scheduler";
                EXPECT_EQ(s_cups->pdfs(), queuePdfsBefore);
                written << pdf;
                if (step.entry != Entry::ExifList)
                    lastPagePdf = pdf;
            } else {
                if (paused) {
                    // The queue holds the job: nothing printed yet, and it prints once resumed.
                    EXPECT_EQ(s_cups->waitingJobs(pausedQueue()).size(), 1) << s_cups->jobs().join(u'\n').toStdString();
                    EXPECT_EQ(s_cups->pdfs(), queuePdfsBefore);
                    ASSERT_TRUE(s_cups->resume(pausedQueue())) << s_cups->error().toStdString();
                }
                out = s_cups->waitForPdf(90000, queuePdfsBefore);
                EXPECT_FALSE(out.isEmpty()) << "no PDF from the queue; " << s_cups->log().toStdString();
                EXPECT_EQ(jobsOf(s_cups->jobs(), queueOf(step.chosen)), jobsOf(jobsBefore, queueOf(step.chosen)) + 1)
                    << s_cups->jobs().join(u'\n').toStdString();
                EXPECT_FALSE(QFileInfo::exists(pdf));
                if (shipped && !out.isEmpty()) {
                    // The queue lists no such paper: the job's media says the page's paper all the same,
                    // and the document handed to the scheduler is a sheet of that paper, turned as the
                    // page is (the queue's own output is a sheet of its default paper with that page on
                    // it). That document is what is compared below.
                    const QStringList media = s_cups->jobMedia(shippedQueue());
                    ASSERT_FALSE(media.isEmpty());
                    EXPECT_EQ(media.last().toStdString(), std::string(c.shippedMedia));
                    out = s_cups->lastDocument(shippedQueue());
                    ASSERT_FALSE(out.isEmpty()) << "the scheduler kept no document of the job";
                    QSizeF sheet = mediaMm(QLatin1String(c.shippedMedia));
                    if (w->CurrentPaper.orientation == OrientationLandscape)
                        sheet.transpose();
                    const QSizeF handed = pdfPageMm(out);
                    EXPECT_NEAR(handed.width(), sheet.width(), 0.6) << "the document handed to the scheduler";
                    EXPECT_NEAR(handed.height(), sheet.height(), 0.6) << "the document handed to the scheduler";
                }
            }
            if (!out.isEmpty())
                printed = pixels::rasterisedPdf(out, paperprint::kLookDpi, dir.filePath(QStringLiteral("printed%1").arg(n + 1)));
        }
        // No PDF written before was written again.
        for (const auto& [file, bytes] : kept)
            EXPECT_TRUE(bytesOf(file) == bytes) << file.toStdString() << " was written again";

        // What it printed: the saved page on that printer's paper.
        if (!printed.isNull() && step.entry != Entry::ExifList) {
            if (dumped.isNull())
                dumped = paperprint::dumpedPdf(reference, dir.filePath(QStringLiteral("dump.pdf")), dir.filePath(QStringLiteral("dump")));
            const int margin = vcl::roundInt(marginMm(now, c) * paperprint::kLookDpi / 25.4);
            const int d = pageDifference(printed, dumped, margin);
            EXPECT_GE(d, 0);
            // A queue's page is drawn again by the scheduler's filters, whose text edges differ from Qt's
            // by about 4,500 pixels here; a page laid out for another paper differs by tens of thousands.
            EXPECT_LE(d, toPdf ? 600 : 6000) << "the printed page differs from layoutdump's";
            if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty()) {
                printed.save(shots + QStringLiteral("/sequence-%1-%2-printed.png").arg(QLatin1String(c.name)).arg(n + 1));
                dumped.save(shots + QStringLiteral("/sequence-%1-%2-dumped.png").arg(QLatin1String(c.name)).arg(n + 1));
            }
        }

        // The window on the paper of the printer current now, at its own zoom.
        const int dpi = DesignDpi();
        const QPoint design = w->lastPaperLayout().design.topLeft();
        EXPECT_NEAR(design.x(), MmToPixels(dpi, offsetMm(now, c).x()), 1);
        EXPECT_NEAR(design.y(), MmToPixels(dpi, offsetMm(now, c).y()), 1);
        // On the same printer, every element stands where it stood before the job.
        if (queueOf(now) == before) {
            EXPECT_EQ(design, designBefore);
            EXPECT_EQ(pageBoxes(w->DesignCtl), boxesBefore);
        }
        EXPECT_EQ(w->CBoxZoom->currentText().toStdString(), zoomShownBefore.toStdString());
        expectHintSaysNotBorderless();
        if (step.entry == Entry::Preview && previewZoom > 0) {
            const int previewDpi = designState().ScreenPpi * previewZoom / 100;
            EXPECT_NEAR(previewPaperAfter.x(), MmToPixels(previewDpi, offsetMm(now, c).x()), 1)
                << "the preview does not show the printer's paper";
            EXPECT_NEAR(previewPaperAfter.y(), MmToPixels(previewDpi, offsetMm(now, c).y()), 1)
                << "the preview does not show the printer's paper";
        }
        // A save keeps the printer now current.
        const QString after = save(QStringLiteral("after%1.cp2").arg(n + 1));
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutFile(after, &doc, &detail), LoadError::None) << detail.toStdString();
        EXPECT_EQ(DevModeDeviceName(doc.printerBlock).toStdString(), queueOf(now).toStdString());
    }

    QString document, reference, offeredPdf, lastPagePdf;
    QStringList written;  // every PDF file the dialogs' PDF output wrote
    QImage shownDuring;
    QString zoomShownDuring;
    QImage dumped;  // layoutdump's print of the reference
    QPoint previewPaperAfter;
    int previewZoom = 0;
};

TEST_P(PrintSequenceTest, EachJobGoesWhereItsDialogChoseLaidOutForThatPrinter)
{
    const SequenceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSequence(c));
    for (int n = 0; n < static_cast<int>(c.steps.size()); ++n)
        ASSERT_NO_FATAL_FAILURE(runStep(c, n));
}

INSTANTIATE_TEST_SUITE_P(Sequences, PrintSequenceTest, ::testing::ValuesIn(kSequenceCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& i) { return std::string(i.param.name); });

// The print to the dialog's PDF output, then the queue chosen in the next dialog, each through File >
// 印刷 chosen with the real pointer under a window manager: the second job reaches the queue and the PDF
// stays as it was written.
class PrintSequenceOnTheScreen : public OnTheScreen<PrintSequenceTest> {};

TEST_P(PrintSequenceOnTheScreen, PdfOutputThenQueueChosenWithTheRealPointer)
{
    const SequenceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startSequence(c));
    w->MenuSet();
    auto* print = w->comp<QAction>(QStringLiteral("MMenu_File_Print"));
    ASSERT_TRUE(print);
    const QString first = dir.filePath(QStringLiteral("first.pdf"));

    answerChoosing(Printer::PdfFile, first);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), print)) << "印刷 was not chosen";
    testenv::ui().onPrintDialog = nullptr;
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    ASSERT_GT(QFileInfo(first).size(), 0) << "the PDF was not written";
    const QByteArray written = bytesOf(first);
    EXPECT_EQ(offeredPdf.toStdString(), dir.filePath(QStringLiteral("labels.pdf")).toStdString());

    const QStringList queuePdfs = s_cups->pdfs();
    const QStringList jobs = s_cups->jobs();
    answerChoosing(Printer::Margins12pt, QString());
    w->MenuSet();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), print)) << "印刷 was not chosen";
    testenv::ui().onPrintDialog = nullptr;
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_FALSE(s_cups->waitForPdf(90000, queuePdfs).isEmpty()) << "no PDF from the queue; " << s_cups->log().toStdString();
    EXPECT_EQ(jobsOf(s_cups->jobs(), marginsQueue()), jobsOf(jobs, marginsQueue()) + 1);
    EXPECT_TRUE(bytesOf(first) == written) << "the PDF was written again";
    EXPECT_EQ(printerBackend().currentPrinterName().toStdString(), marginsQueue().toStdString());
}

namespace {
const SequenceCase kOnScreenSequence[] = {
    {"Zoom50_PdfOutputThenMarginsQueue", 50, Printer::Margins12pt,
     {{Entry::Print, Printer::PdfFile}, {Entry::Print, Printer::Margins12pt}}},
};
std::string sequenceName(const ::testing::TestParamInfo<SequenceCase>& i) { return std::string(i.param.name); }
} // namespace

INSTANTIATE_TEST_SUITE_P(OnScreen, PrintSequenceOnTheScreen, ::testing::ValuesIn(kOnScreenSequence), sequenceName);

// The case above on a private X server with openbox, as a second process of this program.
class PrintSequenceUnderAWindowManager : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PrintSequenceUnderAWindowManager, PdfOutputThenQueueChosenWithTheRealPointer)
{
    privatescreen::runInnerCase(QStringLiteral("OnScreen/PrintSequenceOnTheScreen.PdfOutputThenQueueChosenWithTheRealPointer/") +
                                QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(OnScreen, PrintSequenceUnderAWindowManager, ::testing::ValuesIn(kOnScreenSequence), sequenceName);
