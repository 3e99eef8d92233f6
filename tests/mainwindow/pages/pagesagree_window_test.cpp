// What the editing window shows agrees with the page: the photo page and the status bar show a photo
// frame at one size, the status bar follows Edit > Same size, a pasted element is current with its
// resize handles and no move handle left, the settings pages keep nothing of a page emptied by New or
// Open, and a photo frame takes its shape from its photo's own sides.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/editing/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/editing/moveresize.h"
#include "layout/editing/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/pages/containerpagechecks.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

class PagesAgreeTest : public MainWindowTest {
protected:
    PagesAgreeTest() : MainWindowTest(QSize(1500, 950)) {}
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }

    // A point of the paper, scrolled into view, in the window's pixels.
    QPoint paperPoint(QPoint inDesign)
    {
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), inDesign);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        return w->DesignCtl->mapTo(w.get(), inDesign);
    }
    void clickOn(QWidget* el, Qt::KeyboardModifiers mods = {})
    {
        ASSERT_TRUE(el);
        const QPoint at = paperPoint(el->mapTo(w->DesignCtl, el->rect().center()));
        QTest::mouseClick(win, Qt::LeftButton, mods, at);
    }
    void clickControl(const char* name)
    {
        auto* c = w->comp<QWidget>(QLatin1String(name));
        ASSERT_TRUE(c && c->isEnabled() && c->isVisibleTo(w.get())) << name;
        clickInWindow(c->mapTo(w.get(), c->rect().center()));
    }
    // A number typed into a field of a page, replacing its text, then Enter.
    void typeInto(const char* field, const QString& digits)
    {
        auto* e = w->comp<QLineEdit>(QLatin1String(field));
        ASSERT_TRUE(e && e->isEnabled() && e->isVisibleTo(w.get())) << field;
        clickInWindow(e->mapTo(w.get(), QPoint(6, e->height() / 2)));
        ASSERT_TRUE(e->hasFocus()) << field;
        QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : digits)
            QTest::keyClick(win, c.toLatin1());
        QTest::keyClick(win, Qt::Key_Return);
    }
    void trigger(const char* action)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
    }
    // Files dropped from the file manager at a point of the paper.
    void dropFiles(const QStringList& files, QPoint inDesign)
    {
        QMimeData m;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        m.setUrls(urls);
        const QPoint at = paperPoint(inDesign);
        QDragEnterEvent enter(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
    }
    QString photo(const char* name, int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString file = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(file, "JPEG"));
        return file;
    }
    // What the settings pages show, control by control.
    QStringList pageValues() const
    {
        static const char* const names[] = {
            "EdtKomaSuuH", "EdtKomaSuuV", "EdtKomaHeight", "EdtKomaWidth", "CBoxKousi", "EdtKousiWidth", "CBoxWaku",
            "CBoxTitle", "EdtKomaSuu", "EdtFilmName", "CBoxInjiMode", "EdtPhotoKomaHeight", "EdtPhotoKomaWidth",
            "CBoxPhotoFuchi", "EdtPhotoFuchiTop", "CBoxPhotoCaption", "EdtPhotoCaptionH", "CBoxTukiSuu",
            "EdtShiftMonth"};
        QStringList out;
        for (const char* n : names) {
            QObject* o = w->component(QLatin1String(n));
            QString v = QStringLiteral("<none>");
            if (auto* e = qobject_cast<QLineEdit*>(o))
                v = e->text();
            else if (auto* s = qobject_cast<QSpinBox*>(o))
                v = QString::number(s->value());
            else if (auto* c = qobject_cast<QComboBox*>(o))
                v = c->currentText();
            else if (auto* b = qobject_cast<QCheckBox*>(o))
                v = b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
            out << QLatin1String(n) + u'=' + v;
        }
        return out;
    }
    QString status() const { return w->StatusPanel1->text(); }

    QTemporaryDir dir;
};

// The photo page shows the cell's millimetres as typed; the status bar shows the frame at the same
// millimetres (the frame's whole pixels only approach them), with its border around the cell.
TEST_F(PagesAgreeTest, ThePhotoPageAndTheStatusBarShowOneSize)
{
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    ASSERT_TRUE(p);
    SelectionClear();
    clickOn(p);
    ASSERT_EQ(ds().CurrentCtl.data(), p);
    const struct {
        const char* width;
        const char* height;
        bool border;
        const char* frameWidth;
        const char* frameHeight;
    } cases[] = {
        {"120", "80", false, "120.00", "80.00"},
        {"100.5", "66.7", false, "100.50", "66.70"},
        {"90", "60", true, "92.00", "62.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto* border = w->comp<QCheckBox>(QStringLiteral("CBoxPhotoFuchi"));
        ASSERT_TRUE(border);
        if (border->isChecked() != c.border)  // a click on the box itself
            clickInWindow(border->mapTo(w.get(), QPoint(8, border->height() / 2)));
        ASSERT_EQ(p->FuchiFlg, c.border);
        typeInto("EdtPhotoKomaWidth", QLatin1String(c.width));
        typeInto("EdtPhotoKomaHeight", QLatin1String(c.height));
        ASSERT_EQ(ds().CurrentCtl.data(), p);
        const QString pageW = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaWidth"))->text();
        const QString pageH = w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaHeight"))->text();
        EXPECT_EQ(pageW, cpage::formatMm(QString::fromLatin1(c.width).toDouble()));
        EXPECT_EQ(pageH, cpage::formatMm(QString::fromLatin1(c.height).toDouble()));
        const QString want = QStringLiteral("幅 = %1mm    高さ = %2mm").arg(QLatin1String(c.frameWidth), QLatin1String(c.frameHeight));
        EXPECT_TRUE(status().contains(want)) << status().toStdString() << " / " << want.toStdString();
        // The pixels stay the frame's own.
        EXPECT_TRUE(status().contains(QStringLiteral("[ %1 ,  %2 ]").arg(p->width()).arg(p->height())))
            << status().toStdString();
    }
}

// Edit > Same size: the current element takes the smallest width and height of the selection, and
// the status bar shows its new size.
TEST_F(PagesAgreeTest, TheStatusBarFollowsSameSize)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 30, 30, designElementHandlers());
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 260, 30, designElementHandlers());
    ASSERT_TRUE(a && b);
    a->resize(40, 30);
    b->resize(90, 70);
    CtlMiriUpdate(a, DesignDpi());
    CtlMiriUpdate(b, DesignDpi());
    SelectionClear();
    clickOn(a);
    clickOn(b, Qt::ShiftModifier);
    ASSERT_EQ(ds().CurrentCtl.data(), b);
    ASSERT_TRUE(designProps(a)->GetFocusFlg);
    ASSERT_TRUE(status().contains(QStringLiteral("[ 90 ,  70 ]"))) << status().toStdString();
    ds().DocModified = false;
    bool answered = false;
    QTimer::singleShot(0, w.get(), [&] {
        auto* d = qobject_cast<TFrmSetCtlSize*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "the same-size dialog is not shown";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        for (const char* n : {"RBtnWMin", "RBtnHMin"}) {
            QRadioButton* r = d->button(QLatin1String(n));
            QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, r->mapTo(d, r->rect().center()));
            EXPECT_TRUE(r->isChecked()) << n;
        }
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("PnlOK"));
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, ok->mapTo(d, ok->rect().center()));
        answered = true;
        if (d->isVisible())
            d->reject();
    });
    trigger("MMenu_Edit_Size");
    ASSERT_TRUE(answered);
    ASSERT_EQ(b->size(), QSize(40, 30));
    EXPECT_EQ(ds().CurrentCtl.data(), b);
    EXPECT_TRUE(status().contains(QStringLiteral("[ 40 ,  30 ]"))) << status().toStdString();
    EXPECT_TRUE(ds().DocModified) << "the new sizes would be lost unasked at closing";
}

// A paste leaves the pasted element current with its resize handles, as a click on it would; neither
// it nor the element copied shows a move handle.
TEST_F(PagesAgreeTest, APasteLeavesNoMoveHandle)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 30, 30, designElementHandlers());
    ASSERT_TRUE(a);
    SelectionClear();
    clickOn(a);
    ASSERT_EQ(ds().CurrentCtl.data(), a);
    ASSERT_FALSE(designProps(a)->OyaHandle && designProps(a)->OyaHandle->isVisible()) << "a click shows no move handle";
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        clickControl("SBtnCopy");
        clickControl("SBtnPast");
        QObject* cur = ds().CurrentCtl;
        ASSERT_TRUE(cur && cur != a) << "the paste made no element current";
        const DesignProps* d = designProps(cur);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->OyaHandle && d->OyaHandle->isVisible()) << "the pasted element shows its move handle";
        EXPECT_FALSE(designProps(a)->OyaHandle && designProps(a)->OyaHandle->isVisible());
        int shown = 0;
        for (const auto& h : sharedResizeHandles())
            shown += h && h->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, 8) << "the pasted element shows no resize handles";
        clickOn(a);
    }
}

// New and Open empty the page: the settings pages show the stored defaults again, as at start, and
// nothing of the elements that are gone.
TEST_F(PagesAgreeTest, NewAndOpenLeaveTheSettingsPagesAsAtStart)
{
    const QStringList atStart = pageValues();
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("empty.cp2")), &written, &error)) << error.toStdString();
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"File > New", [&] { trigger("MMenu_File_ControlsAddNew"); }},
        {"File > Open",
         [&] {
             pickerAnswer = written;
             trigger("MMenu_File_ControlsRead");
             ASSERT_EQ(ds().LayoutFilePath.toStdString(), written.toStdString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A frame of its own counts and cell size and a photo frame of its own size, each clicked so
        // that its page shows it.
        TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
        ASSERT_TRUE(f);
        CtlSelectOnly(f);
        MlImageSizeMiriSet(w->DesignCtl, 35, 25);
        MlImageCountSet(w->DesignCtl, 4, 3);
        SelectionClear();
        clickOn(f);
        ASSERT_EQ(ds().CurrentCtl.data(), f);
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 40, 420, designElementHandlers());
        ASSERT_TRUE(p);
        SelectionClear();
        clickOn(p);
        ASSERT_EQ(ds().CurrentCtl.data(), p);
        typeInto("EdtPhotoKomaWidth", QStringLiteral("70"));
        ASSERT_NE(pageValues(), atStart);
        ds().DocModified = false;
        c.act();
        EXPECT_FALSE(ds().CurrentCtl);
        EXPECT_EQ(pageValues().join(u'\n').toStdString(), atStart.join(u'\n').toStdString());
    }
}

// A photo dropped on the paper becomes a photo frame of the photo's own shape: 800 x 1200 gives a
// cell exactly half as high again as wide, not the shape of its display copy.
TEST_F(PagesAgreeTest, APhotoFrameTakesThePhotosOwnShape)
{
    const struct {
        const char* name;
        int width, height;
    } cases[] = {{"upright.jpg", 800, 1200}, {"wide.jpg", 1200, 700}, {"odd.jpg", 997, 1451}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = photo(c.name, c.width, c.height);
        const QList<TPhoto*> before = w->DesignCtl->findChildren<TPhoto*>();
        dropFiles({file}, QPoint(30, 30));
        TPhoto* made = nullptr;
        for (TPhoto* p : w->DesignCtl->findChildren<TPhoto*>())
            if (!before.contains(p))
                made = p;
        ASSERT_TRUE(made) << "the drop made no photo frame";
        ASSERT_NE(GetPhotoImageHandle(made), 0u);
        const double want = static_cast<double>(c.height) / c.width;
        EXPECT_NEAR(made->KomaHeightMiri / made->KomaWidthMiri, want, 1e-9);
        EXPECT_NEAR(made->KomaRatio, want, 1e-9);
        clickOn(made);
        ASSERT_EQ(ds().CurrentCtl.data(), made);
        EXPECT_EQ(w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaHeight"))->text(), cpage::formatMm(made->KomaHeightMiri));
        // The next photo is dropped on empty paper again.
        SelectionClear();
        delete made;
    }
}

} // namespace
