#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/settings.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

class ContainerPagesTest : public MainWindowTest {
protected:
    ContainerPagesTest() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        testenv::resetUserFolders();
        WriteMlImageKomaH(2);
        WriteMlImageKomaV(2);
        openWindow();
    }
    void TearDown() override
    {
        designState().DocModified = false;  // closing asks nothing: no save dialog can block the test
        MainWindowTest::TearDown();
    }

    // Makes the element current and selected, as a click does, and fills its page.
    void makeCurrent(QObject* el)
    {
        CtlsDeselectAll(designState().DesignCtl);
        designState().CurrentCtl = el;
        CtlSelect(el);
        designMouse().hooks.settingsPage(el);
        w->MenuSet();
    }

    void typeInto(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        emit e->editingFinished();
    }
    // A whole-number field: its text typed key by key and Enter.
    void typeNumber(const char* name, const QString& text)
    {
        auto* n = w->comp<NumUpDownEdit>(QLatin1String(name));
        ASSERT_TRUE(n) << name;
        n->edit()->setFocus();
        n->edit()->clear();
        QTest::keyClicks(n->edit(), text);
        QTest::keyClick(n->edit(), Qt::Key_Return);
    }

    ElementHandlers handlers;
};

} // namespace

TEST_F(ContainerPagesTest, MultiImagePageFillsFromTheFrameAndAppliesItsFields)
{
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, handlers);
    makeCurrent(f);
    EXPECT_EQ(w->OpenSettingsPage, 0);
    auto* height = w->comp<QLineEdit>(QStringLiteral("EdtKomaHeight"));
    auto* width = w->comp<QLineEdit>(QStringLiteral("EdtKomaWidth"));
    ASSERT_TRUE(height && width);
    EXPECT_EQ(height->text(), QStringLiteral("40.00"));
    EXPECT_EQ(width->text(), QStringLiteral("60.00"));
    EXPECT_EQ(w->comp<QLabel>(QStringLiteral("LblKomaLock"))->text(), QStringLiteral("1.50"));
    EXPECT_TRUE(height->isEnabled());
    // Typing a size applies it.
    typeInto(height, QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(f->ImageHeightMiri, 50);
    EXPECT_EQ(height->text(), QStringLiteral("50.00"));
    // A count applies through its box.
    typeNumber("EdtKomaSuuH", QStringLiteral("3"));
    EXPECT_EQ(f->ImageHCnt, 3);
    // Lattice width 60 is out of the field's range: 50 is applied.
    typeNumber("EdtKousiWidth", QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(f->KousiMiri, 50);
}

TEST_F(ContainerPagesTest, AnAreaBeyondTheLimitIsRefused)
{
    WriteMlImageKomaH(20);
    WriteMlImageKomaV(19);
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, handlers);
    CtlSelect(f);
    MlImageSizeMiriSet(w->DesignCtl, 100, 105);  // 19 x 20 x 100 x 105 = 3,990,000
    makeCurrent(f);
    testenv::ui().reset();
    typeNumber("EdtKomaSuuV", QStringLiteral("20"));  // 4,200,000
    EXPECT_EQ(f->ImageVCnt, 19);
    EXPECT_EQ(w->comp<NumUpDownEdit>(QStringLiteral("EdtKomaSuuV"))->text(), QStringLiteral("19"));
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, GetErrMsg_E023());
    // Cells of 100 x 100 at 19 x 20 are within; widening to 101 on 20 x 20 would not be.
    typeInto(w->comp<QLineEdit>(QStringLiteral("EdtKomaHeight")), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(f->ImageHeightMiri, 100);
}

TEST_F(ContainerPagesTest, ChangesWithoutACurrentFrameBeepAndChangeNothing)
{
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 20, handlers);
    makeCurrent(p);
    EXPECT_EQ(w->OpenSettingsPage, 2);
    EXPECT_EQ(w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth"))->text(), QStringLiteral("120.00"));
    testenv::ui().reset();
    // The multi-image page is disabled; its handlers still refuse the wrong element.
    auto* kousi = w->comp<QCheckBox>(QStringLiteral("CBoxKousi"));
    EXPECT_FALSE(kousi->isEnabled());
    kousi->setChecked(!kousi->isChecked());
    emit kousi->clicked(kousi->isChecked());
    EXPECT_GE(testenv::ui().beeps, 1);
    // The photo page applies to the photo frame; a size beyond 1200 mm comes back to 1200.
    typeInto(w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth")), QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(p->KomaWidthMiri, 1200);
    EXPECT_EQ(w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth"))->text(), QStringLiteral("1200.00"));
}

TEST_F(ContainerPagesTest, ContactPageSetsFramesAndNumbers)
{
    TContactWW* s = ContactCtlNew(w->DesignCtl, 20, 20, handlers);
    makeCurrent(s);
    EXPECT_EQ(w->OpenSettingsPage, 1);
    typeNumber("EdtKomaSuu", QStringLiteral("25"));
    EXPECT_EQ(s->KomaCnt, 20);
    auto* start = w->comp<QSpinBox>(QStringLiteral("EdtStartKomaNo"));
    start->setFocus();
    start->setValue(10);
    emit start->editingFinished();
    EXPECT_EQ(s->StartKomaNo, 10);
}
