// The settings pages and the status bar follow the current element: after a resize with the mouse, a
// change of the row count, the easy-design wizard's page, New and Open, the page shows the current
// element's values, no page keeps enabled controls for an element that is gone, and the status bar
// shows the current element's size or nothing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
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
#include "layout/editing/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/editing/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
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
        const QString status = cur ? CtlPosSizeText(5, ctlBounds(cur), k, 0, DesignDpi()) : QString();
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

    // Runs the easy-design wizard from the menu as a user does: the category, the slot, Next, the
    // printer, Next, Build. True when the page was built.
    bool buildWithWizard(int category, int slot)
    {
        TFrmVelmora* window = w.get();
        w->kantanDesignHandler = [window] { window->KantanDesign(); };
        bool built = false;
        QTimer::singleShot(0, w.get(), [&] {
            TFrmKantanDesign* d = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* k = qobject_cast<TFrmKantanDesign*>(top); k && k->isVisible())
                    d = k;
            if (!d) {
                ADD_FAILURE() << "the wizard is not shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            bool ok = true;
            auto click = [d, &ok](QWidget* c) {
                if (!ok || !c || !c->isVisibleTo(d) || !c->isEnabled()) {
                    if (ok)
                        ADD_FAILURE() << (c ? c->objectName().toStdString() : std::string("no control")) << " cannot be clicked";
                    ok = false;
                    return;
                }
                QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, c->mapTo(d, c->rect().center()));
            };
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->property("Tag").isValid() && b->property("Tag").toInt() == category && b->isVisibleTo(d))
                    click(b);
            click(d->slot(slot));
            click(d->PnlNext);
            click(d->PnlSetPrinter);
            click(d->PnlNext);
            click(d->PnlPageBuild);
            built = ok;
            if (d->isVisible())
                d->reject();
        });
        trigger("MMenu_File_KantanDesign");
        return built;
    }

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
             QMimeData m;
             m.setUrls({QUrl::fromLocalFile(written)});
             const QPoint at = w->DesignCtl->mapTo(w.get(), QPoint(8, 8));
             QDragEnterEvent enter(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(win, &enter);
             QDragMoveEvent move(at, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(win, &move);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(win, &drop);
             QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
             ASSERT_EQ(ds().LayoutFilePath.toStdString(), written.toStdString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clickedFrame(4, 3, QPoint(300, 300)));
        expectFollowing("a frame clicked");
        ASSERT_FALSE(w->StatusPanel1->text().isEmpty());
        ds().DocModified = false;
        testenv::ui().answers = {MsgResult::No};
        w->ScrollBox1->ensureVisible(0, 0);
        c.act();
        expectFollowing(c.name);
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
        if (QObject* cur = ds().CurrentCtl)
            EXPECT_TRUE(showsHandles(cur)) << "the current element shows no handles";
        w->ScrollBox1->ensureVisible(0, 0);
        const QPoint empty = emptyPaperPoint();
        ASSERT_FALSE(empty.isNull()) << "no empty paper";
        const QList<QPointer<QObject>> kept = unmarked(w->DesignCtl);
        QTest::mouseMove(win, empty);
        w->DesignCtl->setFocus();
        testenv::ui().answers = {MsgResult::Yes};
        QTest::keyClick(win, Qt::Key_Delete);
        for (const QPointer<QObject>& o : kept)
            EXPECT_FALSE(o.isNull()) << "an element without handles was deleted";
        if (ds().CurrentCtl)
            EXPECT_TRUE(showsHandles(ds().CurrentCtl)) << "after Delete";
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
    const QString sample = GetSampleLayoutFolder() + QStringLiteral("/Hagaki_06.cp2");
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
