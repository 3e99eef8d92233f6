// The command state applied to the main window's components.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

#include "design/containers.h"
#include "fakeprinterbackend.h"
#include "design/labelcontrol.h"
#include "layout/containerops.h"
#include "layout/creation.h"
#include "layout/labeledit.h"
#include "layout/designstate.h"
#include "layout/selection.h"
#include "mainwindow/commandstate.h"
#include "mainwindow/frmvelmora.h"
#include "testenv.h"

namespace {

class CommandStateWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1200, 800);
        w->show();
        ASSERT_FALSE(w->StartFailed);
        testenv::ui().reset();
    }
    void TearDown() override
    {
        designState().DocModified = false;
        w.reset();
    }
    void makeCurrent(QObject* el)
    {
        CtlsDeselectAll(designState().DesignCtl);
        designState().CurrentCtl = el;
        CtlSelect(el);
        w->MenuSet();
    }
    // Every name the rules decide about, over one snapshot of each element kind.
    static QSet<QString> decidedNames()
    {
        QSet<QString> out;
        for (int k : {0, 1, 2, 3, 4, 6, 100, 110, 130, 151, 153, 200, 210, 251, 300, 320, 351}) {
            for (bool on : {false, true}) {
                CommandSnapshot s;
                s.hasCurrent = k != 0;
                s.k = k;
                s.currentSelected = on;
                s.isMlImage = k == 100;
                s.isContact = k == 200;
                s.isPhoto = k == 300;
                s.isPicture = k == 1 || k == 151 || k == 251 || k == 351;
                s.isLabel = k == 2;
                s.isLine = k == 4;
                s.isPanel = k == 6;
                s.swappable = on;
                s.selectedCellInMlImage = on;
                s.selectedPictureInMlImage = on;
                const CommandState st = CommandStateOf(s);
                for (auto it = st.enabled.cbegin(); it != st.enabled.cend(); ++it)
                    out.insert(it.key());
                for (auto it = st.checked.cbegin(); it != st.checked.cend(); ++it)
                    out.insert(it.key());
            }
        }
        return out;
    }
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
    ElementHandlers handlers;
};

} // namespace

// A misspelt name in the rules would silently decide nothing.
TEST_F(CommandStateWindow, EveryNameTheRulesDecideIsAComponentOfTheWindow)
{
    // Names that stand for a group of this window's controls, resolved when the state is applied.
    const QSet<QString> groups{QStringLiteral("ShpKoma"), QStringLiteral("GBoxFont")};
    QStringList missing;
    for (const QString& n : decidedNames())
        if (!w->component(n) && !groups.contains(n))
            missing << n;
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}

// Every command the rules enable has its work: nothing they decide is still held back.
TEST_F(CommandStateWindow, NoCommandTheRulesDecideIsHeldBack)
{
    const QSet<QString> decided = decidedNames();
    QStringList held;
    for (const QString& n : w->heldForLater())
        if (decided.contains(n))
            held << n;
    EXPECT_TRUE(held.isEmpty()) << held.join(u' ').toStdString();
}

TEST_F(CommandStateWindow, AContactCellShowsItsFilmTypeWithoutApplyingIt)
{
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 20, 20, handlers);
    ASSERT_TRUE(sheet);
    TMlKomaBaseWW* cell = nullptr;
    for (TMlKomaBaseWW* c : sheet->findChildren<TMlKomaBaseWW*>())
        if (c->CtlNo == 210 && !cell)
            cell = c;
    ASSERT_TRUE(cell);
    cell->Aspect = 15;
    const float aspect = cell->Aspect2;
    designState().DropTargetCtl = cell;
    designState().DocModified = false;
    makeCurrent(cell);
    EXPECT_EQ(w->comp<QComboBox>(QStringLiteral("CBoxAspect"))->currentIndex(), 6);
    EXPECT_TRUE(w->comp<QAction>(QStringLiteral("PopMenuContact_SizeChange_169"))->isChecked());
    EXPECT_FALSE(w->comp<QAction>(QStringLiteral("PopMenuContact_SizeChange_Auto"))->isChecked());
    EXPECT_EQ(cell->Aspect, 15);
    EXPECT_EQ(cell->Aspect2, aspect);
    EXPECT_FALSE(designState().DocModified);
    // The sheet's own controls are off for a cell, the cell's on.
    EXPECT_FALSE(w->comp<QWidget>(QStringLiteral("EdtKomaSuu"))->isEnabled());
    EXPECT_TRUE(w->comp<QWidget>(QStringLiteral("CBoxAspect"))->isEnabled());
}

TEST_F(CommandStateWindow, TextToolsFollowTheCurrentLabel)
{
    int x = 40, y = 40;
    TLabelNW* label = LabelCtlNew(w->DesignCtl, x, y, {}, 1, 255, true);
    ASSERT_TRUE(label);
    label->UnderLine = true;
    makeCurrent(label);
    for (const char* n : {"CBoxFontName", "SBtnFontBold", "EdtGyoukan", "SBtnTransparent"})
        EXPECT_TRUE(w->comp<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(w->comp<QAbstractButton>(QStringLiteral("SBtnFontUnderLine"))->isChecked());
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 200, 200, handlers);
    ASSERT_TRUE(panel);
    makeCurrent(panel);
    for (const char* n : {"CBoxFontName", "SBtnFontBold", "EdtGyoukan"})
        EXPECT_FALSE(w->comp<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_TRUE(w->comp<QWidget>(QStringLiteral("PnlBackColor"))->isEnabled());
    EXPECT_TRUE(w->comp<QAction>(QStringLiteral("MMenu_Edit_Zenmen"))->isEnabled());
}
