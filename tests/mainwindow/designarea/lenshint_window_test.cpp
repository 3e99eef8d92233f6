// The lens list's rows under the real pointer: on a private X server under a window manager, the
// pointer (xdotool, from outside the program) rests on a row with a lens name, on a row without one,
// and comes back from outside the list; the window's status bar shows the row's name, and nothing
// over a row without a name, and no pop-up hint stands over the rows. The case runs as a second
// process of this program on that server.
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "browse/lensdb.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

// Counts the pop-up hint requests that reach a widget.
class ToolTipCount : public QObject {
public:
    explicit ToolTipCount(QObject* watched) : m_watched(watched) { qApp->installEventFilter(this); }
    ~ToolTipCount() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_watched && e->type() == QEvent::ToolTip)
            ++count;
        return false;
    }

private:
    QObject* m_watched;
};

class LensListOnTheScreen : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of LensListUnderAWindowManager, on its X server";
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
};

TEST_F(LensListOnTheScreen, ARowsNameStandsInTheStatusBarWithoutAPopUp)
{
    TFram_LenDB* lens = w->Fram_LenDB1;
    const QString name = QStringLiteral("Macro 60mm F2.8");
    lens->setLensName(2, name);
    privatescreen::Hands hands;
    // The list opened with a click on its title.
    ASSERT_TRUE(lens->LblLens->isVisible());
    ASSERT_TRUE(hands.clickAt(lens->LblLens->mapToGlobal(lens->LblLens->rect().center())));
    QTableWidget* grid = lens->SGridLensDB;
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->isVisible() && grid->viewport()->height() > 0; }, 20000));
    auto rowPoint = [grid](int row, int dx) {
        const QRect r = grid->visualRect(grid->model()->index(row, 1));
        return grid->viewport()->mapToGlobal(r.center() + QPoint(dx, 0));
    };
    ASSERT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(5, 1)).center()));
    ToolTipCount tips(grid->viewport());

    const QPoint title = lens->LblLens->mapToGlobal(lens->LblLens->rect().center());
    const QString titleHint = lens->LblLens->statusTip();
    const struct {
        const char* where;
        QPoint at;
        QString status;
    } steps[] = {
        {"a row with a name", rowPoint(2, 0), name},
        {"a row without a name", rowPoint(4, 0), QString()},
        {"the row with the name again", rowPoint(2, 10), name},
        {"the list's title, outside the rows", title, titleHint},
        {"a row without a name, come to from outside", rowPoint(5, 0), QString()},
        {"the list's title again", title + QPoint(4, 0), titleHint},
        {"the row with the name, come to from outside", rowPoint(2, -10), name},
    };
    ASSERT_FALSE(titleHint.isEmpty());
    for (const auto& s : steps) {
        SCOPED_TRACE(s.where);
        ASSERT_TRUE(hands.moveTo(s.at)) << "the move did not reach the program";
        EXPECT_EQ(w->statusBar()->currentMessage(), s.status);
    }
    // The pointer rests on the named row until the pop-up hint is asked for: none stands.
    ASSERT_TRUE(hands.moveTo(rowPoint(2, 0)));
    EXPECT_EQ(w->statusBar()->currentMessage(), name);
    const int before = tips.count;
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips.count > before; }, 30000)) << "no pop-up hint was asked for";
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    EXPECT_EQ(w->statusBar()->currentMessage(), name);
}

// The case above on a private X server with openbox, as a second process of this program.
TEST(LensListUnderAWindowManager, ARowsNameStandsInTheStatusBarWithoutAPopUp)
{
    privatescreen::runInnerCase(QStringLiteral("LensListOnTheScreen.ARowsNameStandsInTheStatusBarWithoutAPopUp"));
}

} // namespace
