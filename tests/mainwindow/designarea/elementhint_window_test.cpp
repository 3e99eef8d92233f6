// The hint of an element on a page that was opened (from a file, from the wizard) is made when the
// mouse first rests on the element: it shows where the element stands then, as the hint of an element
// made with a tool does.
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

#include "common/files.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/windowfixture.h"

namespace {

class ElementHintTest : public MainWindowTest {
protected:
    // The position part of an element's hint: its top-left corner in paper pixels.
    static QString positionText(QObject* el)
    {
        const QPoint p = ctlMapTo(el, designState().PaperPanel);
        return QStringLiteral("[ %1 ,  %2 ]").arg(p.x()).arg(p.y());
    }
    // The tooltip shown once the mouse rests on a point of an element (empty when none shows).
    QString restOn(QWidget* in, QPoint at)
    {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000))
            return QStringLiteral("<the last tooltip stays>");
        const QPoint p = paperPoint(in, at);
        // From elsewhere first, so that the rest is a move onto the element.
        QTest::mouseMove(win, p + QPoint(0, 300));
        QTest::mouseMove(win, p);
        if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000))
            return QString();
        return QToolTip::text();
    }
    // The first element of a kind that the mouse can rest on, with the point of its parent widget
    // where it is the one under the mouse.
    template <class T>
    T* firstUnderMouse(QPoint* inParent)
    {
        for (T* el : w->DesignCtl->findChildren<T*>()) {
            const QRect r = ctlBounds(el);
            if (!ctlVisible(el) || r.width() < 6 || r.height() < 6)
                continue;
            QWidget* parent = ctlParentWidget(el);
            const QPoint at = r.center();
            QWidget* under = w->childAt(paperPoint(parent, at));
            const bool ok = el->isWidgetType() ? under == static_cast<QObject*>(el)
                                               : under == parent && windowlessAt(parent, at) == static_cast<QObject*>(el);
            if (ok) {
                *inParent = at;
                return el;
            }
        }
        return nullptr;
    }
};

TEST_F(ElementHintTest, AnOpenedPageShowsWhereEachElementStandsWhenTheMouseRestsOnIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    answerLayoutPicker();
    const struct {
        const char* what;
        std::function<void()> open;
        bool hasLabel;
    } rows[] = {
        {"a page read from a file",
         [&] {
             dropTool("BBtnPanel", w->DesignCtl, QPoint(60, 60));
             dropTool("BBtnLabel", w->DesignCtl, QPoint(60, 260));
             QString saved, error;
             ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("hint.cp2")), &saved, &error)) << error.toStdString();
             testenv::ui().answers = {MsgResult::No};
             w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->trigger();
             pickerAnswer = saved;
             w->MenuSet();
             w->comp<QAction>(QStringLiteral("MMenu_File_ControlsRead"))->trigger();
             ASSERT_EQ(designState().LayoutFilePath, saved);
         },
         true},
        {"the wizard's page",
         [&] { SampleLayOutRead(*w, true, GetSampleLayoutFolder() + QStringLiteral("/Hagaki_06.cp2")); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::ui().answers = {MsgResult::No};
        w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->trigger();
        row.open();
        if (::testing::Test::HasFatalFailure())
            return;
        QPoint at;
        auto* el = firstUnderMouse<TControlWW>(&at);
        ASSERT_TRUE(el) << "no windowed element to point at";
        const QString shown = restOn(ctlParentWidget(el), at);
        EXPECT_FALSE(shown.isEmpty()) << "no hint shown";
        // The hint shown is the one made for the element where it stands now.
        CtlHintUpdate(el);
        EXPECT_EQ(shown, el->toolTip());
        if (el->CtlNo == 6) {
            EXPECT_TRUE(shown.contains(positionText(el))) << shown.toStdString() << " / " << positionText(el).toStdString();
        }
        if (!row.hasLabel)
            continue;
        auto* label = firstUnderMouse<TLabelNW>(&at);
        ASSERT_TRUE(label) << "no text label to point at";
        const QString labelShown = restOn(ctlParentWidget(label), at);
        EXPECT_TRUE(labelShown.contains(positionText(label)))
            << labelShown.toStdString() << " / " << positionText(label).toStdString();
    }
}

// The move handles of an opened page selected whole: resting on one shows the hand and the hint of
// its element where it stands, made only then.
TEST_F(ElementHintTest, AMoveHandleOfAnOpenedPageShowsTheHandAndItsElementsHint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    answerLayoutPicker();
    dropTool("BBtnPanel", w->DesignCtl, QPoint(60, 60));
    dropTool("BBtnPanel", w->DesignCtl, QPoint(260, 60));
    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("handles.cp2")), &saved, &error)) << error.toStdString();
    testenv::ui().answers = {MsgResult::No};
    w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->trigger();
    pickerAnswer = saved;
    w->MenuSet();
    w->comp<QAction>(QStringLiteral("MMenu_File_ControlsRead"))->trigger();
    ASSERT_EQ(designState().LayoutFilePath, saved);
    w->MenuSet();
    w->comp<QAction>(QStringLiteral("MMenu_Edit_SelectAll"))->trigger();
    // The element beside the current one shows its move handle.
    TControlWW* el = nullptr;
    for (auto* c : w->DesignCtl->findChildren<TControlWW*>())
        if (c->OyaHandle && c->OyaHandle->isVisible())
            el = c;
    ASSERT_TRUE(el) << "no move handle shown";
    THandleWOya* handle = el->OyaHandle;
    QWidget* layer = THandleLayer::on(handle->backdrop());
    const QPoint onLayer = handle->mapTo(layer, QPoint(4, 4));
    ASSERT_EQ(w->childAt(paperPoint(layer, onLayer)), layer);
    const QString shown = restOn(layer, onLayer);
    EXPECT_EQ(win->cursor().shape(), Qt::PointingHandCursor) << "the window's cursor over the move handle";
    EXPECT_FALSE(shown.isEmpty()) << "no hint shown";
    CtlHintUpdate(el);
    EXPECT_EQ(shown, el->toolTip());
    EXPECT_TRUE(shown.contains(positionText(el))) << shown.toStdString() << " / " << positionText(el).toStdString();
}

// Two panels made with the tool, the second clicked with Shift: over each of its eight resize handles
// the window shows that handle's size cursor and, resting there, its size hint; over the first one's
// move handle, which stands under no resize handle, the hand.
TEST_F(ElementHintTest, EachHandleShowsItsOwnCursorUnderTheMouse)
{
    dropTool("BBtnPanel", w->DesignCtl, QPoint(60, 60));
    dropTool("BBtnPanel", w->DesignCtl, QPoint(260, 60));
    QList<TControlWW*> panels;
    for (QObject* c : designChildren(w->DesignCtl))
        if (auto* p = qobject_cast<TControlWW*>(c))
            panels << p;
    ASSERT_EQ(panels.size(), 2);
    clickInWindow(paperPoint(panels[0], QPoint(10, 10)));
    QTest::mousePress(win, Qt::LeftButton, Qt::ShiftModifier, paperPoint(panels[1], QPoint(10, 10)));
    QTest::mouseRelease(win, Qt::LeftButton, Qt::ShiftModifier, paperPoint(panels[1], QPoint(10, 10)));
    ASSERT_EQ(designState().CurrentCtl, panels[1]);
    const Qt::CursorShape sizes[8] = {Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                      Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor};
    for (int i = 0; i < 8; ++i) {
        THandleWOya* h = sharedResizeHandles()[i];
        ASSERT_TRUE(h && h->isVisible()) << "resize handle " << i + 1;
        QWidget* layer = THandleLayer::on(h->backdrop());
        const QPoint onLayer = h->mapTo(layer, QPoint(4, 4));
        ASSERT_EQ(w->childAt(paperPoint(layer, onLayer)), layer) << "resize handle " << i + 1;
        const QString shown = restOn(layer, onLayer);
        EXPECT_EQ(win->cursor().shape(), sizes[i]) << "the window's cursor over resize handle " << i + 1;
        EXPECT_EQ(shown, h->toolTip()) << "resize handle " << i + 1;
        EXPECT_FALSE(shown.isEmpty()) << "resize handle " << i + 1;
    }
    THandleWOya* move = panels[0]->OyaHandle;
    ASSERT_TRUE(move && move->isVisible());
    QWidget* layer = THandleLayer::on(move->backdrop());
    restOn(layer, move->mapTo(layer, QPoint(4, 4)));
    EXPECT_EQ(win->cursor().shape(), Qt::PointingHandCursor) << "the window's cursor over the move handle";
}

} // namespace
