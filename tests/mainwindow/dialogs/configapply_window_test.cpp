// The settings dialog opened from the File menu reaches the window as soon as it is closed with OK:
// the Exif label tools show the stored choices, and the next Exif labels follow them.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/settings.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "exif/tiffwriter.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// A small JPEG with a camera model in its Exif block.
QByteArray exifJpeg()
{
    // A plain JPEG is encoded in memory first; the Exif block is spliced into these bytes
    // afterwards.
    QImage img(160, 120, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray plain;
    QBuffer b(&plain);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    tiffw::Ifd exif;
    exif.add(tiffw::ascii(0x9003, "2023:05:14 10:20:30"));
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, "Zunaki Optical")).add(tiffw::ascii(0x0110, "Settings-1")).add(tiffw::subIfd(0x8769, exif));
    const QByteArray app1 = tiffw::exifApp1(tiffw::tiff(ifd0)).first();
    // A JPEG opens with the two-byte start-of-image marker; the APP1 segment is placed straight
    // after it, ahead of the encoder's own segments.
    return plain.left(2) + app1 + plain.mid(2);
}

class ConfigApplyTest : public MainWindowTest {
protected:
    ConfigApplyTest() : MainWindowTest(QSize(1500, 950)) {}

    static void clickIn(QWidget* top, QWidget* target, QPoint at)
    {
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
    }
    // A check box is clicked on its box.
    static void clickCheckBox(QWidget* top, QCheckBox* box)
    {
        // Clicks at half the indicator width (never under 2 px) and at mid height, so the press
        // lands on the box and not on its caption; a 13 px indicator gives x = 6.
        const int ind = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        clickIn(top, box, QPoint(std::max(2, ind / 2), box->height() / 2));
    }
    bool down(const char* name) const { return w->comp<QToolButton>(QLatin1String(name))->isChecked(); }
};

TEST_F(ConfigApplyTest, ExifToolsFollowTheSettingsDialogAtOnce)
{
    // The stored settings must start with title and underline on and the tool buttons must mirror
    // them, or unticking them later would prove nothing.
    ASSERT_TRUE(ReadExifTitleOn());
    ASSERT_TRUE(ReadExifULine());
    ASSERT_TRUE(down("SBtnExifTitle"));
    ASSERT_TRUE(down("SBtnExifULine"));
    for (const char* n : {"SBtnExif1Gyou", "SBtnWidthAut"})
        w->comp<QToolButton>(QLatin1String(n))->setChecked(false);

    // The settings dialog from the menu: on its Exif page, both boxes unticked with the mouse, then OK.
    bool acted = false;
    // The zero timer fires only from the event loop that runs while trigger() shows the dialog,
    // which is why acted is checked right after trigger().
    QTimer::singleShot(0, w.get(), [&] {
        TFrmVelmoraConfig* d = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<TFrmVelmoraConfig*>(top); c && c->isVisible())
                d = c;
        if (!d) {
            ADD_FAILURE() << "the settings dialog is not shown";
            return;
        }
        acted = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        QTabBar* tabs = d->PageControl1->tabBar();
        clickIn(d, tabs, tabs->tabRect(4).center());
        EXPECT_EQ(d->PageControl1->currentIndex(), 4);
        for (const char* n : {"CBoxExifTitle", "CBoxExifULine"}) {
            auto* box = d->ctl<QCheckBox>(QLatin1String(n));
            // Controls are moved between pages as tabs change, so each box must also be visible on
            // the page now shown.
            if (!box || !box->isVisibleTo(d)) {
                ADD_FAILURE() << n << " is not on the Exif page";
                continue;
            }
            EXPECT_TRUE(box->isChecked()) << n;
            clickCheckBox(d, box);
            EXPECT_FALSE(box->isChecked()) << n << " was not unticked by the click";
        }
        auto* ok = d->ctl<QPushButton>(QStringLiteral("PnlOK"));
        if (!ok) {
            ADD_FAILURE() << "no OK button";
            // Rejecting closes the dialog, so trigger() returns instead of waiting on it.
            d->reject();
            return;
        }
        clickIn(d, ok, ok->rect().center());
    });
    auto* config = w->comp<QAction>(QStringLiteral("MMenu_File_Config"));
    ASSERT_TRUE(config && config->isEnabled());
    config->trigger();
    ASSERT_TRUE(acted);
    // Both the stored settings and the tool buttons must have changed when trigger() returns, with
    // no further step by the test.
    EXPECT_FALSE(ReadExifTitleOn());
    EXPECT_FALSE(ReadExifULine());
    EXPECT_FALSE(down("SBtnExifTitle")) << "the title tool still shows the old choice";
    EXPECT_FALSE(down("SBtnExifULine")) << "the underline tool still shows the old choice";

    // A photo with Exif data, current, and the Exif tool dropped beside it on the paper.
    const QString file = testenv::root() + QStringLiteral("/settings.jpg");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifJpeg());
    }
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(photo);
    LoadPhotoImage(photo, {file}, 0);
    ASSERT_NE(GetPhotoImageHandle(photo), 0u);
    auto* pic = qobject_cast<QWidget*>(FindPhotoCtl(photo, 351));
    ASSERT_TRUE(pic);
    SelectionClear();
    w->ScrollBox1->ensureWidgetVisible(pic, 10, 10);
    const QPoint onPicture = pic->mapTo(w.get(), pic->rect().center());
    QTest::mouseClick(win, Qt::LeftButton, {}, onPicture);
    ASSERT_EQ(designState().CurrentCtl.data(), photo);
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    ASSERT_EQ(panel->TargetControl.data(), pic);
    // The Exif tool needs at least one chosen item; if none is chosen, the camera model's button
    // is clicked.
    if (panel->GetExifKoumokuList_Form_StringGrid().isEmpty()) {
        const int row = panel->GetExifKoumokuPos(QStringLiteral("M_MODEL"));
        ASSERT_NE(row, 999);
        panel->SelButtons[row]->click();
    }
    const qsizetype items = panel->GetExifKoumokuList_Form_StringGrid().size();
    ASSERT_GT(items, 0);

    // 40 px right of the photo and 20 px below its middle, in paper coordinates; the point is
    // mapped to scroll content to bring it into view, then to the window, where the paper itself
    // must be under it.
    const QPoint besideInDesign(photo->x() + photo->width() + 40, photo->y() + photo->height() / 2 + 20);
    const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), besideInDesign);
    w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
    const QPoint beside = w->DesignCtl->mapTo(w.get(), besideInDesign);
    ASSERT_EQ(w->childAt(beside), w->DesignCtl) << (w->childAt(beside) ? w->childAt(beside)->metaObject()->className() : "");
    QMimeData m;
    m.setData(QLatin1String(kToolButtonMime), QByteArray("BBtnExif"));
    QDragEnterEvent enter(beside, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &enter);
    QDragMoveEvent move(beside, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(beside), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win, &drop);

    const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
    ASSERT_FALSE(labels.isEmpty()) << "the Exif tool made no labels";
    // With titles off, each chosen item gives at most one label, so more labels than items would
    // mean title labels were added.
    EXPECT_LE(labels.size(), items) << "title labels were made";
    for (TLabelNW* l : labels) {
        EXPECT_FALSE(l->ExifTitle) << l->ExifItem.toStdString();
        EXPECT_FALSE(l->UnderLine) << l->ExifItem.toStdString();
    }
}

} // namespace
