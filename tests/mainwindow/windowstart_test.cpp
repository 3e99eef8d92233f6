// The main window as a user meets it at start: the keyboard focus, Qt's own texts in Japanese, and
// the room the side panels give to the paper view when they are collapsed.
#include <QComboBox>
#include <QCoreApplication>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "fakeprinterbackend.h"
#include "layout/designstate.h"
#include "mainwindow/frmvelmora.h"
#include "mainwindow/startup.h"
#include "testenv.h"

namespace {

class WindowStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1400, 800);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_FALSE(w->StartFailed);
    }
    void TearDown() override
    {
        testenv::ui().answers = {MsgResult::No};
        w->close();
        w.reset();
    }

    QSplitter* splitter() const { return w->PnlCenter->parentWidget()->findChild<QSplitter*>(); }
    // Room of the three columns and the handles together: the splitter's whole width is used.
    int unusedWidth() const
    {
        QSplitter* s = qobject_cast<QSplitter*>(w->PnlCenter->parentWidget());
        if (!s)
            s = splitter();
        int used = 0;
        for (int i = 0; i < s->count(); ++i)
            used += s->widget(i)->width() + (i > 0 ? s->handleWidth() : 0);
        return s->width() - used;
    }

    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
};

TEST_F(WindowStartTest, TheFocusStartsOnTheDesignAreaSoThatTypingLeavesTheZoomAlone)
{
    EXPECT_EQ(w->focusWidget(), w->DesignCtl);
    const int zoom = designState().DesignZoom;
    QTest::keyClick(w.get(), Qt::Key_5);
    QTest::keyClick(w.get(), Qt::Key_Down);
    EXPECT_EQ(designState().DesignZoom, zoom);
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(WindowStartTest, CollapsedSidePanelsGiveTheirRoomToThePaperView)
{
    QCoreApplication::processEvents();
    const int centre = w->PnlCenter->width();
    const int control = w->PnlSetControl->width();
    const int exif = w->PnlSetExif->width();
    w->SBtnSetControlMainusClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PnlSetControl->width(), 17);
    EXPECT_EQ(w->PnlCenter->width(), centre + control - 17);
    EXPECT_EQ(unusedWidth(), 0);
    w->FrmExifDisplay1PnlDispExifMainusClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PnlSetExif->width(), 17);
    EXPECT_EQ(w->PnlCenter->width(), centre + control - 17 + exif - 17);
    EXPECT_EQ(unusedWidth(), 0);
    // Opening them again takes the room back.
    w->SBtnSetControlPlasClick();
    w->PnlDispExifPulasClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PnlCenter->width(), centre);
    EXPECT_EQ(unusedWidth(), 0);
}

TEST(QtTexts, StandardButtonsAndQtDialogsSpeakJapanese)
{
    ASSERT_TRUE(installQtJapanese(*QCoreApplication::instance()))
        << "Qt's Japanese translations are missing: scripts/install-deps installs qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

} // namespace
