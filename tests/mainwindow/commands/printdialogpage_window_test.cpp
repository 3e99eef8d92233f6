// The page stays in sight behind the print dialog: on a private X server under a window manager, a
// postcard page is shown at each zoom of the window and File > 印刷 chosen with the real pointer; while
// the dialog stands, the screen shows the page the design area showed before, whole, and the dialog's
// frame covers none of it. The cases run as second processes of this program on that server.
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPrintDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/files.h"
#include "layout/editing/jyougi.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "platform/uiservices.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

std::string zoomCase(const ::testing::TestParamInfo<int>& i) { return "Zoom" + std::to_string(i.param); }

class PrintDialogPageOnTheScreen : public PhotoWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of PrintDialogPageUnderAWindowManager, on its X server";
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // The part of the sheet the design area shows, in the screen's pixels.
    QRect shownPage() const
    {
        const QWidget* view = w->ScrollBox1->viewport();
        return QRect(w->PnlPaper->mapToGlobal(QPoint(0, 0)), w->PnlPaper->size()) &
               QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    }
    // What the screen shows there.
    QImage onScreen(const QRect& r) const
    {
        return w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_P(PrintDialogPageOnTheScreen, ThePageStaysInSightBehindThePrintDialog)
{
    // A postcard: at 50 % the page is smaller than the dialog, and the window's middle is the page's.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const QString doc = copy.filePath(QStringLiteral("Hagaki_02.cp2"));
    ASSERT_TRUE(QFile::copy(GetSampleLayoutFolder() + QStringLiteral("Hagaki_02.cp2"), doc));
    ASSERT_TRUE(ControlsRead2(*w, doc));
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    const QRect page = shownPage();
    ASSERT_FALSE(page.isEmpty());
    // The page as the screen shows it once the window has painted it.
    w->repaint();
    QImage before;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage now = onScreen(page);
            const bool settled = now == before;
            before = now;
            return settled;
        },
        10000));

    QImage during;
    QRect frame;
    testenv::ui().onPrintDialog = [&](QPrinter* printer) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || !QTest::qWaitForWindowExposed(d))
                return;
            poll.stop();
            // The screen once the dialog has painted itself where the window manager put it.
            d->repaint();
            QImage shown;
            (void)QTest::qWaitFor(
                [&] {
                    const QImage now = onScreen(page);
                    const bool settled = now == shown;
                    shown = now;
                    return settled;
                },
                10000);
            during = shown;
            frame = d->frameGeometry();
            d->reject();
        });
        poll.start(50);
        testenv::ui().printAnswer = execPrintDialog(printer, w.get());
    };
    privatescreen::Hands hands;
    auto* print = w->comp<QAction>(QStringLiteral("MMenu_File_Print"));
    ASSERT_TRUE(print);
    w->MenuSet();
    ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), print)) << "印刷 was not chosen";
    testenv::ui().onPrintDialog = nullptr;

    ASSERT_FALSE(during.isNull()) << "the print dialog was not shown";
    EXPECT_FALSE(frame.intersects(page)) << "the dialog (" << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << ") stands over the page (" << page.x() << "," << page.y()
                                         << " " << page.width() << "x" << page.height() << ")";
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            differing += during.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(differing, 0) << "of " << before.width() * before.height() << " pixels of the page shown before";
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty())
        w->screen()->grabWindow(0).save(shots + QStringLiteral("/print-dialog-page-%1.png").arg(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Zooms, PrintDialogPageOnTheScreen, ::testing::Values(50, 75, 100, 125), zoomCase);

// The cases above on a private X server with openbox, each as a second process of this program.
class PrintDialogPageUnderAWindowManager : public ::testing::TestWithParam<int> {};

TEST_P(PrintDialogPageUnderAWindowManager, ThePageStaysInSightBehindThePrintDialog)
{
    privatescreen::runInnerCase(QStringLiteral("Zooms/PrintDialogPageOnTheScreen.ThePageStaysInSightBehindThePrintDialog/") +
                                QString::fromStdString(zoomCase({GetParam(), 0})));
}

INSTANTIATE_TEST_SUITE_P(Zooms, PrintDialogPageUnderAWindowManager, ::testing::Values(50, 75, 100, 125), zoomCase);

} // namespace
