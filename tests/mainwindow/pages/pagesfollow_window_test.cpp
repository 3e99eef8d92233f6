// The settings pages and the status bar follow the current element: after a resize with the mouse, a
// change of the row count, the easy-design wizard's page, New and Open, the page shows the current
// element's values, no page keeps enabled controls for an element that is gone, and the status bar
// shows the current element's size or nothing. What they show agrees with the page: a photo frame at
// one size on its page and in the status bar, the status bar after Edit > Same size, a pasted element
// current without a move handle, the pages as at start after New or Open (their values
// too), and a photo frame of its photo's own shape.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "common/files.h"
#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "layout/editing/creation.h"
#include "layout/editing/moveresize.h"
#include "layout/document/layoutio.h"
#include "layout/document/layoutload.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/pages/containerpagechecks.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

class PagesFollowTest : public MainWindowTest {
protected:
    PagesFollowTest() : MainWindowTest(QSize(1500, 950)) {}
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }

    // A click on the element's own surface or on one of its parts.
    void clickOn(QWidget* el)
    {
        ASSERT_TRUE(el);
        w->ScrollBox1->ensureWidgetVisible(el, 20, 20);
        const QPoint p = el->mapTo(w.get(), el->rect().center());
        QWidget* hit = w->childAt(p);
        ASSERT_TRUE(hit == el || el->isAncestorOf(hit));
        clickInWindow(p);
        ASSERT_EQ(ds().CurrentCtl.data(), el);
    }
    void trigger(const char* action)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
    }
    bool enabled(const char* name) const
    {
        auto* c = w->comp<QWidget>(QLatin1String(name));
        return c && c->isEnabled();
    }
    QString text(const char* name) const
    {
        if (auto* e = w->comp<QLineEdit>(QLatin1String(name)))
            return e->text();
        return QStringLiteral("<no field>");
    }
    int number(const char* name) const
    {
        if (auto* n = w->comp<NumUpDownEdit>(QLatin1String(name)))
            return n->position();
        auto* s = w->comp<QSpinBox>(QLatin1String(name));
        return s ? s->value() : -1;
    }

    // The controls that stand for an element, by the page or tool they belong to.
    static const QList<std::pair<int, QStringList>>& controls()
    {
        static const QList<std::pair<int, QStringList>> c = {
            {100, {"EdtKomaSuuH", "EdtKomaSuuV", "EdtKomaHeight", "EdtKomaWidth", "CBoxKousi", "CBoxWaku", "CBoxTitle"}},
            {200, {"EdtKomaSuu", "PnlBaseColor", "EdtStartKomaNo", "CBoxInjiMode"}},
            {300, {"EdtPhotoKomaHeight", "EdtPhotoKomaWidth", "CBoxPhotoFuchi", "CBoxPhotoCaption"}},
            {3, {"RGroupType", "RGroupWeek", "CBoxTukiSuu", "EdtShiftMonth"}},
            {2, {"CBoxFontName", "CBoxFontSize", "SBtnFontBold"}},
            {4, {"PnlLineColor", "CBoxLineWidth"}},
            {6, {"PnlBackColor"}},
        };
        return c;
    }
    // The page of the current element shows its values; the controls of every other kind are
    // disabled; the status bar shows the current element's size, or nothing.
    void expectFollowing(const char* stage)
    {
        SCOPED_TRACE(stage);
        QObject* cur = ds().CurrentCtl;
        const int k = ctlNoOf(cur);
        const int own = (k == 100 || k == 200 || k == 300) ? k : -1;
        for (const auto& [kind, names] : controls()) {
            if (kind == own)
                continue;
            for (const QString& n : names)
                EXPECT_FALSE(enabled(n.toLatin1().constData())) << n.toStdString() << " stands for no current element of its kind";
        }
        if (auto* f = qobject_cast<TMlImageWW*>(cur)) {
            EXPECT_TRUE(enabled("EdtKomaSuuH"));
            EXPECT_EQ(number("EdtKomaSuuH"), f->ImageHCnt);
            EXPECT_EQ(number("EdtKomaSuuV"), f->ImageVCnt);
            EXPECT_EQ(text("EdtKomaWidth"), cpage::formatMm(f->ImageWidthMiri));
            EXPECT_EQ(text("EdtKomaHeight"), cpage::formatMm(f->ImageHeightMiri));
        } else if (auto* s = qobject_cast<TContactWW*>(cur)) {
            EXPECT_TRUE(enabled("EdtKomaSuu"));
            EXPECT_EQ(number("EdtKomaSuu"), s->KomaCnt);
        } else if (auto* p = qobject_cast<TPhoto*>(cur)) {
            EXPECT_TRUE(enabled("CBoxPhotoFuchi"));
            EXPECT_EQ(text("EdtPhotoKomaWidth"), cpage::formatMm(p->KomaWidthMiri));
            EXPECT_EQ(text("EdtPhotoKomaHeight"), cpage::formatMm(p->KomaHeightMiri));
        }
        QString status = cur ? CtlPosSizeText(5, ctlBounds(cur), k, 0, DesignDpi()) : QString();
        // A photo frame without border or caption shows the millimetres of its page (one with them,
        // as a sample the wizard builds may be, adds them: not compared here).
        if (auto* p = qobject_cast<TPhoto*>(cur); p && (p->FuchiFlg || p->CaptionFlg))
            return;
        if (qobject_cast<TPhoto*>(cur))
            status = CtlSizeText(ctlBounds(cur).size(), QSizeF(cpage::parseMm(text("EdtPhotoKomaWidth")),
                                                               cpage::parseMm(text("EdtPhotoKomaHeight"))));
        EXPECT_EQ(w->StatusPanel1->text().toStdString(), status.toStdString());
    }
    // A multi-image frame of its own counts and cell size, chosen with a click.
    TMlImageWW* clickedFrame(int columns, int rows, QPoint at)
    {
        TMlImageWW* f = MlImageCtlNew(w->DesignCtl, at.x(), at.y(), designElementHandlers());
        if (!f)
            return nullptr;
        CtlSelectOnly(f);
        MlImageSizeMiriSet(w->DesignCtl, 35, 25);
        MlImageCountSet(w->DesignCtl, columns, rows);
        SelectionClear();
        ds().CurrentCtl = nullptr;
        clickOn(f);
        return f;
    }
    // A point of the paper, scrolled into view, in the window's pixels.
    QPoint paperPoint(QPoint inDesign)
    {
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), inDesign);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        return w->DesignCtl->mapTo(w.get(), inDesign);
    }
    // A click on an element with modifiers held (Shift adds it to the selection).
    void clickElement(QWidget* el, Qt::KeyboardModifiers mods)
    {
        ASSERT_TRUE(el);
        QTest::mouseClick(win, Qt::LeftButton, mods, paperPoint(el->mapTo(w->DesignCtl, el->rect().center())));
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

TEST_F(PagesFollowTest, AResizeWithTheMouseShowsTheNewSize)
{
    TMlImageWW* f = clickedFrame(2, 2, QPoint(20, 20));
    ASSERT_TRUE(f);
    expectFollowing("the frame clicked");
    const QString widthBefore = text("EdtKomaWidth");
    dragHandle(2, QPoint(48, 0));
    EXPECT_NE(text("EdtKomaWidth"), widthBefore) << "the resize changed no cell width";
    expectFollowing("the frame's right edge dragged");

    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    const QString file = dir.filePath(QStringLiteral("p.jpg"));
    ASSERT_TRUE(img.save(file, "JPEG"));
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 420, designElementHandlers());
    ASSERT_TRUE(p);
    LoadPhotoImage(p, {file}, 0);
    SelectionClear();
    clickOn(p);
    expectFollowing("the photo frame clicked");
    const QString photoWidthBefore = text("EdtPhotoKomaWidth");
    dragHandle(4, QPoint(0, 36));
    EXPECT_NE(text("EdtPhotoKomaWidth"), photoWidthBefore);
    expectFollowing("the photo frame's lower edge dragged");
}

TEST_F(PagesFollowTest, ARowCountChangeShowsTheFramesNewHeight)
{
    TMlImageWW* f = clickedFrame(2, 2, QPoint(20, 20));
    ASSERT_TRUE(f);
    const QString sizeBefore = w->StatusPanel1->text();
    auto* rows = w->comp<NumUpDownEdit>(QStringLiteral("EdtKomaSuuV"));
    ASSERT_TRUE(rows && rows->isEnabled() && rows->isVisibleTo(w.get()));
    // A click into the row field and the up arrow key.
    clickInWindow(rows->mapTo(w.get(), QPoint(6, rows->height() / 2)));
    ASSERT_TRUE(rows->hasFocus());
    QTest::keyClick(win, Qt::Key_Up);
    ASSERT_EQ(f->ImageVCnt, 3);
    EXPECT_NE(w->StatusPanel1->text(), sizeBefore);
    expectFollowing("a row added");
    QTest::keyClick(win, Qt::Key_Down);
    QTest::keyClick(win, Qt::Key_Down);
    ASSERT_EQ(f->ImageVCnt, 1);
    expectFollowing("two rows taken away");
}

TEST_F(PagesFollowTest, NewAndOpenLeaveNoPageForAnElementThatIsGone)
{
    // What the pages show at start: the stored defaults, which they show again after New and Open.
    const QStringList atStart = pageValues();
    // A saved page with a photo frame.
    TPhoto* saved = PhotoCtlNew(w->DesignCtl, 30, 30, designElementHandlers());
    ASSERT_TRUE(saved);
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("follow.cp2")), &written, &error)) << error.toStdString();
    delete saved;

    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"File > New", [&] { trigger("MMenu_File_ControlsAddNew"); }},
        {"a layout dropped on the window",
         [&] {
             dropFiles({written}, QPoint(8, 8));
             ASSERT_EQ(ds().LayoutFilePath.toStdString(), written.toStdString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clickedFrame(4, 3, QPoint(300, 300)));
        expectFollowing("a frame clicked");
        ASSERT_FALSE(w->StatusPanel1->text().isEmpty());
        ASSERT_NE(pageValues(), atStart);
        ds().DocModified = false;
        testenv::ui().answers = {MsgResult::No};
        w->ScrollBox1->ensureVisible(0, 0);
        c.act();
        expectFollowing(c.name);
        EXPECT_EQ(pageValues().join(u'\n').toStdString(), atStart.join(u'\n').toStdString());
    }
}

TEST_F(PagesFollowTest, TheWizardsPageShowsItsOwnContainer)
{
    // The page before: a frame of five columns and four rows, current.
    ASSERT_TRUE(clickedFrame(5, 4, QPoint(20, 20)));
    ds().DocModified = false;
    ASSERT_TRUE(buildWithWizard(0, 1));
    QObject* cur = ds().CurrentCtl;
    ASSERT_TRUE(cur) << "the wizard's page has no current container";
    expectFollowing("the wizard built its page");
}

// The photo page shows the cell's millimetres as typed; the status bar shows the frame at the same
// millimetres (the frame's whole pixels only approach them), with its border around the cell.
TEST_F(PagesFollowTest, ThePhotoPageAndTheStatusBarShowOneSize)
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
TEST_F(PagesFollowTest, TheStatusBarFollowsSameSize)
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
    clickElement(b, Qt::ShiftModifier);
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
TEST_F(PagesFollowTest, APasteLeavesNoMoveHandle)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 30, 30, designElementHandlers());
    ASSERT_TRUE(a);
    SelectionClear();
    clickOn(a);
    ASSERT_EQ(ds().CurrentCtl.data(), a);
    ASSERT_FALSE(designProps(a)->OyaHandle && designProps(a)->moveHandle()->isVisible()) << "a click shows no move handle";
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        clickControl("SBtnCopy");
        clickControl("SBtnPast");
        QObject* cur = ds().CurrentCtl;
        ASSERT_TRUE(cur && cur != a) << "the paste made no element current";
        const DesignProps* d = designProps(cur);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->OyaHandle && d->OyaHandle->isVisible()) << "the pasted element shows its move handle";
        EXPECT_FALSE(designProps(a)->OyaHandle && designProps(a)->moveHandle()->isVisible());
        int shown = 0;
        for (const auto& h : sharedResizeHandles())
            shown += h && h->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, 8) << "the pasted element shows no resize handles";
        clickElement(a, {});  // the next copy is of whatever the click chose
    }
}

// A photo dropped on the paper becomes a photo frame of the photo's own shape: 800 x 1200 gives a
// cell exactly half as high again as wide, not the shape of its display copy.
TEST_F(PagesFollowTest, APhotoFrameTakesThePhotosOwnShape)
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

// The wizard's multi-image page opens the multi-image settings page of its frame, not the photo page
// that was open before (whose controls stand for no current element).
TEST_F(PagesFollowTest, TheWizardsMultiImagePageOpensItsOwnSettingsPage)
{
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    ASSERT_TRUE(p);
    clickOn(p);
    ASSERT_EQ(w->OpenSettingsPage, 2);
    testenv::ui().reset();
    testenv::ui().answers = {MsgResult::No, MsgResult::No};  // the frame is not saved first
    ASSERT_TRUE(buildWithWizard(6, 1));
    auto* frame = qobject_cast<TMlImageWW*>(ds().CurrentCtl.data());
    ASSERT_TRUE(frame) << "the wizard's page has no current multi-image frame but kind "
                       << ctlNoOf(ds().CurrentCtl.data()) << ", " << w->DesignCtl->findChildren<TMlImageWW*>().size()
                       << " frames, " << w->DesignCtl->findChildren<TPhoto*>().size() << " photo frames, boxes "
                       << testenv::ui().boxes.size() << " " << testenv::ui().boxes.value(0).text.toStdString();
    EXPECT_EQ(w->OpenSettingsPage, 0) << "the settings panel shows another kind's page";
    expectFollowing("the wizard built a multi-image page");
}

// Delete takes the values of the deleted frame off the photo page: it shows the stored defaults, as
// at start, with nothing current.
TEST_F(PagesFollowTest, DeleteLeavesThePhotoPageAtItsDefaults)
{
    const QStringList atStart = pageValues();
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    ASSERT_TRUE(p);
    clickOn(p);
    typeInto("EdtPhotoKomaWidth", QStringLiteral("45"));
    ASSERT_NEAR(p->KomaWidthMiri, 45, 0.01) << "the page changed nothing";
    ASSERT_NE(pageValues(), atStart);
    // The frame clicked again (the focus leaves the page) and the Delete key.
    clickOn(p);
    QPointer<TPhoto> gone(p);
    QTest::keyClick(win, Qt::Key_Delete);
    ASSERT_TRUE(gone.isNull()) << "Delete removed nothing";
    expectFollowing("the frame deleted");
    EXPECT_EQ(pageValues().join(u'\n').toStdString(), atStart.join(u'\n').toStdString());
}

// The status bar gives a selected line's size with its width setting in place of its thickness, the
// same text as the hint of its handles, at every zoom.
TEST_F(PagesFollowTest, TheStatusBarGivesALinesWidthSettingAsItsHint)
{
    for (const int zoom : {50, 125, 100}) {
        SCOPED_TRACE(zoom);
        stepZoomTo(zoom);
        const QList<TLineNW*> before = w->DesignCtl->findChildren<TLineNW*>();
        dropTool("BBtnLineYoko", w->DesignCtl, QPoint(60, 60 + zoom));
        TLineNW* line = nullptr;
        for (TLineNW* l : w->DesignCtl->findChildren<TLineNW*>())
            if (!before.contains(l))
                line = l;
        ASSERT_TRUE(line) << "the line tool made no line";
        ASSERT_EQ(ds().CurrentCtl.data(), line);
        // The widest entry of the tool bar's width box, chosen with the keyboard.
        auto* box = w->comp<QComboBox>(QStringLiteral("CBoxLineWidth"));
        ASSERT_TRUE(box && box->isEnabled());
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
        QTest::keyClick(win, Qt::Key_End);
        ASSERT_EQ(line->LineWidth, 17);
        // The line clicked again.
        clickInWindow(paperPoint(ctlBounds(line).center()));
        ASSERT_EQ(ds().CurrentCtl.data(), line);
        const QRect b = ctlBounds(line);
        const QString size = QStringLiteral("[ %1 ,  17 ]").arg(b.width());
        const QString height = QStringLiteral("高さ = %1mm").arg(formatMm(17 * 25.4 / DesignDpi()));
        EXPECT_TRUE(status().contains(size) && status().contains(height)) << status().toStdString();
        THandleWOya* handle = sharedResizeHandles()[1];
        ASSERT_TRUE(handle && handle->isVisible());
        EXPECT_EQ(status(), handle->toolTip());
    }
}

// What Delete, Cut and the settings page act on is what the user sees selected: after the wizard
// built each of its samples, after New, Open and a file handed over by a later start, the current
// element shows its resize handles (or there is none), and Delete with the pointer over empty paper
// removes nothing that showed no handle.
class SeenSelection : public PagesFollowTest {
protected:
    // Whether the element shows a handle: its own move handle, or the resize handles around it.
    static bool showsHandles(QObject* el)
    {
        const DesignProps* d = designProps(el);
        if (!d)
            return false;
        if (d->OyaHandle && d->OyaHandle->isVisible())
            return true;
        for (const auto& h : sharedResizeHandles())
            if (h && h->isVisible() && h->Oya == el)
                return true;
        return false;
    }
    // Every element of the page that neither shows a handle nor lies in one that does.
    static QList<QPointer<QObject>> unmarked(QObject* parent)
    {
        QList<QPointer<QObject>> out;
        for (QObject* c : designChildren(parent)) {
            if (showsHandles(c))
                continue;
            out << c;
            if (c->isWidgetType())
                out += unmarked(c);
        }
        return out;
    }
    // A point of the paper with no element under it, in window coordinates.
    QPoint emptyPaperPoint() const
    {
        QWidget* base = w->DesignCtl;
        for (int y = 4; y < base->height(); y += 6)
            for (int x = 4; x < base->width(); x += 6) {
                bool free = base->childAt(x, y) == nullptr;
                for (QObject* c : designChildren(base))
                    free = free && !ctlBounds(c).adjusted(-10, -10, 10, 10).contains(x, y);
                const QPoint inWindow = base->mapTo(w.get(), QPoint(x, y));
                if (free && w->ScrollBox1->viewport()->rect().contains(w->ScrollBox1->viewport()->mapFrom(w.get(), inWindow)))
                    return inWindow;
            }
        return QPoint();
    }
    void expectSeenSelection(const std::string& stage)
    {
        SCOPED_TRACE(stage);
        if (QObject* cur = ds().CurrentCtl) {
            EXPECT_TRUE(showsHandles(cur)) << "the current element shows no handles";
        }
        w->ScrollBox1->ensureVisible(0, 0);
        const QPoint empty = emptyPaperPoint();
        // A sample printed borderless covers its whole paper: there is no empty paper to point at.
        if (empty.isNull())
            return;
        const QList<QPointer<QObject>> kept = unmarked(w->DesignCtl);
        QTest::mouseMove(win, empty);
        w->DesignCtl->setFocus();
        testenv::ui().answers = {MsgResult::Yes};
        QTest::keyClick(win, Qt::Key_Delete);
        for (const QPointer<QObject>& o : kept)
            EXPECT_FALSE(o.isNull()) << "an element without handles was deleted";
        if (ds().CurrentCtl) {
            EXPECT_TRUE(showsHandles(ds().CurrentCtl)) << "after Delete";
        }
    }
};

class SeenSelectionTest : public SeenSelection, public ::testing::WithParamInterface<int> {};

TEST_P(SeenSelectionTest, AfterTheWizardsSamples)
{
    const int category = GetParam();
    for (int slot = 1; slot <= 6; ++slot) {
        ds().DocModified = false;
        ASSERT_TRUE(buildWithWizard(category, slot)) << "sample " << category + slot;
        expectSeenSelection("wizard sample " + std::to_string(category + slot));
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, SeenSelectionTest, ::testing::Values(0, 6, 12, 18, 24));

TEST_F(SeenSelection, AfterNewOpenAndAHandOver)
{
    const QString sample = GetSampleLayoutFolder() + QStringLiteral("/Hagaki_03.cp2");
    struct Stage {
        const char* name;
        std::function<void()> act;
    };
    const Stage stages[] = {
        {"File > New", [&] { trigger("MMenu_File_ControlsAddNew"); }},
        {"File > Open",
         [&] {
             pickerAnswer = sample;
             trigger("MMenu_File_ControlsRead");
         }},
        {"a file handed over",
         [&] {
             const QString other = GetSampleLayoutFolder() + QStringLiteral("/MlImage_01.cp2");
             w->handOver({other});
             ASSERT_TRUE(QTest::qWaitFor([] { return ds().LayoutFilePath.endsWith(QLatin1String("MlImage_01.cp2")); }, 20000));
         }},
    };
    for (const Stage& st : stages) {
        // A frame chosen with a click on an empty page.
        testenv::ui().answers = {MsgResult::No};
        trigger("MMenu_File_ControlsAddNew");
        ASSERT_TRUE(clickedFrame(2, 2, QPoint(10, 10)));
        ds().DocModified = false;
        testenv::ui().answers = {MsgResult::No};
        st.act();
        expectSeenSelection(st.name);
    }
}

} // namespace
