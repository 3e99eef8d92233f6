// A photo frame cropped with the mouse in trimming mode takes its picture's shape again with the
// no-trimming button: the side it kept when cropped stays, the other follows the picture.
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/pages/containerpagechecks.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

class NoTrimTest : public MainWindowTest {
protected:
    NoTrimTest() : MainWindowTest(QSize(1500, 950)) {}
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ds().PhotoTrimMode = false;
    }
    void clickButton(const char* name)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b && b->isEnabled() && b->isVisibleTo(w.get())) << name;
        clickInWindow(b->mapTo(w.get(), b->rect().center()));
    }
};

TEST_F(NoTrimTest, TheNoTrimmingButtonFitsTheCroppedFrameToItsPicture)
{
    // A landscape photo, 3 : 2.
    const QString file = testenv::root() + QStringLiteral("/landscape.jpg");
    {
        QImage img(600, 400, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        ASSERT_TRUE(img.save(file, "JPEG"));
    }
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(p);
    LoadPhotoImage(p, {file}, 0);
    ASSERT_NE(GetPhotoImageHandle(p), 0u);
    const double q = GetPhotoImageRatio(p);
    ASSERT_NEAR(q, 400.0 / 600.0, 0.01);
    SelectionClear();
    ds().CurrentCtl = nullptr;

    w->ScrollBox1->ensureWidgetVisible(p, 20, 20);
    clickInWindow(p->mapTo(w.get(), p->rect().center()));
    ASSERT_EQ(ds().CurrentCtl.data(), p);
    clickButton("SBtnPhotoTrimming");
    ASSERT_TRUE(ds().PhotoTrimMode);

    // Cropped from the right to an upright shape: the frame keeps its height.
    const double heightBefore = p->KomaHeightMiri;
    dragHandle(2, QPoint(-p->width() * 6 / 10, 0));
    const double croppedW = p->KomaWidthMiri, croppedH = p->KomaHeightMiri;
    ASSERT_LT(croppedW, croppedH) << "the crop did not make the frame upright";
    ASSERT_NEAR(croppedH, heightBefore, 0.3);
    ASSERT_GE(p->KomaRatio, 1.0);

    clickButton("SBtnNoTrim");
    EXPECT_FALSE(ds().PhotoTrimMode);
    EXPECT_FALSE(w->comp<QToolButton>(QStringLiteral("SBtnPhotoTrimming"))->isChecked());
    // An upright crop keeps its height; the width follows the picture's shape.
    EXPECT_NEAR(p->KomaHeightMiri, croppedH, 0.3);
    EXPECT_NEAR(p->KomaWidthMiri, p->KomaHeightMiri / q, 0.05) << "the frame keeps the cropped shape";
    EXPECT_NEAR(p->KomaRatio, q, 0.005);
    // The page shows the fitted size.
    auto* wField = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth"));
    auto* hField = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaHeight"));
    ASSERT_TRUE(wField && hField);
    EXPECT_EQ(wField->text(), cpage::formatMm(p->KomaWidthMiri));
    EXPECT_EQ(hField->text(), cpage::formatMm(p->KomaHeightMiri));
    // The picture fills its cell again, untrimmed.
    auto* pic = qobject_cast<QWidget*>(FindPhotoCtl(p, 351));
    ASSERT_TRUE(pic && pic->parentWidget());
    EXPECT_LE(std::abs(pic->width() - pic->parentWidget()->width()), 3);
    EXPECT_LE(std::abs(pic->height() - pic->parentWidget()->height()), 3);
}

} // namespace
