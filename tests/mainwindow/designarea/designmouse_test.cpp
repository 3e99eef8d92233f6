/*
 * Drives the design area's mouse handling with synthesized mouse events and checks selection,
 * moving, resizing, status text and popup menus. SetUp binds the shared design mouse to the
 * fixture's backdrop, paper and base and creates the shared resize handles. It then copies the
 * mouse's element handlers into `handlers`, which `panel()` gives to every element it creates, so
 * presses on any element reach the same design mouse. QTest sends events to the backdrop's
 * QWindow, so points are worked out in element coordinates and mapped to the backdrop. A second
 * fixture builds the whole main window, with a fake printer backend, and checks the same handling
 * there.
 */
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "layout/editing/creation.h"
#include "layout/designarea_fixture.h"
#include "mainwindow/designarea/designmouse.h"

namespace {

class DesignMouseTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        DesignMouse& m = designMouse();
        // Assigning a default-constructed hooks object replaces whatever hooks the shared design
        // mouse still holds before the popup recorder is installed, so `popups` only collects menu
        // names raised from here on.
        m.hooks = DesignMouseHooks();
        // Only the menu name is recorded; the popup position is ignored, so assertions compare
        // names alone.
        m.hooks.popup = [this](const QString& menu, QPoint) { popups << menu; };
        // Binding comes before `createResizeHandles` and before `elementHandlers` is read, so the
        // handles and handlers belong to this backdrop, paper and base.
        m.bindDesignArea(backdrop.get(), paper, base);
        m.createResizeHandles();
        handlers.mouse = m.elementHandlers();
        // The backdrop must be shown and exposed before `windowHandle` is read, because a
        // top-level widget gets its QWindow only once shown; the ASSERTs stop SetUp early if
        // either step fails.
        backdrop->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(backdrop.get()));
        win = backdrop->windowHandle();
        ASSERT_NE(win, nullptr);
    }

    // Window point of an element-relative point (windowless elements through their parent).
    QPoint at(QObject* el, QPoint p) const
    {
        // A QWidget element maps its own point straight to the backdrop. A windowless element has
        // no widget, so its bounds' top-left inside the parent is added first: a line with bounds
        // at (102, 202) and p = (20, 30) becomes the parent point (122, 232) before mapping.
        if (auto* w = qobject_cast<QWidget*>(el))
            return w->mapTo(backdrop.get(), p);
        return ctlParentWidget(el)->mapTo(backdrop.get(), ctlBounds(el).topLeft() + p);
    }
    // Uses integer halves of the bounds, so a 200 x 200 panel gives the element point (100, 100).
    QPoint centre(QObject* el) const { return at(el, QPoint(ctlBounds(el).width() / 2, ctlBounds(el).height() / 2)); }

    // Press and release at the same point with no move between, so no drag or dead zone is
    // involved.
    void click(QPoint p, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(win, b, mods, p);
        QTest::mouseRelease(win, b, mods, p);
    }
    void moveTo(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mouseEvent(QTest::MouseMove, win, Qt::NoButton, mods, p); }
    // A single move carries the whole travel, so every drag arrives as one jump from `from` to
    // `to`.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(win, Qt::LeftButton, mods, from);
        moveTo(to, mods);
        QTest::mouseRelease(win, Qt::LeftButton, mods, to);
    }

    // Returns the 1-based numbers of the visible shared resize handles, skipping null slots; the
    // numbers match the `handle` values in the resize cases.
    QList<int> visibleHandles() const
    {
        QList<int> out;
        for (int i = 0; i < 8; ++i)
            if (sharedResizeHandles()[i] && sharedResizeHandles()[i]->isVisible())
                out << i + 1;
        return out;
    }

    // Positions are in design-base coordinates; the paper lies 6 px right of and 5 px below base
    // positions, so base (10, 11) is paper (16, 16).
    TPaintBoxWW* panel(QPoint pos) { return PanelCtlNew(base, pos.x(), pos.y(), handlers); }

    ElementHandlers handlers;
    QWindow* win = nullptr;
    QStringList popups;
};

} // namespace

TEST_F(DesignMouseTest, ClickSelectsOnlyThePressedElementAndShowsItsHandles)
{
    // Two panels far enough apart that the centre of one never falls on the other.
    TPaintBoxWW* a = panel({10, 11});
    TPaintBoxWW* b = panel({300, 11});
    SelectionClear();
    click(centre(a));
    EXPECT_EQ(designState().CurrentCtl, a);
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_EQ(visibleHandles(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(a->moveHandle()->isVisible());  // the current element shows resize handles instead
    click(centre(b));
    EXPECT_EQ(designState().CurrentCtl, b);
    EXPECT_FALSE(a->GetFocusFlg);
    EXPECT_TRUE(b->GetFocusFlg);
    EXPECT_EQ(sharedResizeHandles()[0]->Oya, b);
    EXPECT_FALSE(designState().DocModified);  // a click without a move changes nothing
}

// Shift adds to the selection at once, but a Ctrl press on an element that is already selected
// removes it only at release, which leaves the press free to start a drag.
TEST_F(DesignMouseTest, ShiftAddsAndCtrlDeselectsOnlyAtRelease)
{
    TPaintBoxWW* a = panel({10, 11});
    TPaintBoxWW* b = panel({300, 11});
    SelectionClear();
    click(centre(a));
    click(centre(b), Qt::ShiftModifier);
    EXPECT_TRUE(a->GetFocusFlg && b->GetFocusFlg);
    EXPECT_TRUE(designState().MultiSelectFlag);
    EXPECT_EQ(designState().CurrentCtl, b);
    EXPECT_TRUE(a->moveHandle()->isVisible());  // a selected element beside the current one

    QTest::mousePress(win, Qt::LeftButton, Qt::ControlModifier, centre(a));
    EXPECT_TRUE(a->GetFocusFlg);  // still selected while the button is down
    QTest::mouseRelease(win, Qt::LeftButton, Qt::ControlModifier, centre(a));
    EXPECT_FALSE(a->GetFocusFlg);
    EXPECT_TRUE(b->GetFocusFlg);

    click(centre(a), Qt::ControlModifier);  // Ctrl on an unselected element adds it
    EXPECT_TRUE(a->GetFocusFlg);
}

TEST_F(DesignMouseTest, CtrlPressedElementStillMovesWhenDragged)
{
    // Base x 12 is paper x 18, which is off the 4 px grid; the 20 px drag therefore checks
    // snapping as well as the move.
    TPaintBoxWW* a = panel({12, 11});
    TPaintBoxWW* b = panel({300, 11});
    SelectionClear();
    click(centre(a));
    click(centre(b), Qt::ShiftModifier);
    const QPoint from = centre(a);
    QTest::mousePress(win, Qt::LeftButton, Qt::ControlModifier, from);
    moveTo(from + QPoint(20, 0), Qt::ControlModifier);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::ControlModifier, from + QPoint(20, 0));
    EXPECT_EQ(a->x(), 30);  // paper 18 + 20 = 38 snapped to 36
    // b moves by 18, the same shift that a got, so the whole selection keeps its spacing.
    EXPECT_EQ(b->x(), 318);
    EXPECT_FALSE(a->GetFocusFlg);
}

TEST_F(DesignMouseTest, DragMovesOnTheGridAfterTheDeadZone)
{
    TPaintBoxWW* a = panel({10, 11});  // paper (16, 16)
    SelectionClear();
    // Cleared so that the check after the first small move shows that the move itself set the
    // flag.
    designState().DocModified = false;
    const QPoint p = centre(a);
    QTest::mousePress(win, Qt::LeftButton, {}, p);
    moveTo(p + QPoint(3, -3));
    // Even though nothing moved, the press and move already mark the document modified and leave
    // the handles showing.
    EXPECT_EQ(a->pos(), QPoint(10, 11));  // inside the dead zone on both axes
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(visibleHandles().size() == 8);
    moveTo(p + QPoint(6, 0));
    EXPECT_EQ(a->pos(), QPoint(14, 11));  // paper 22 snapped to 20
    EXPECT_TRUE(visibleHandles().isEmpty());  // the first step hides the resize handles
    // In paper terms x goes 16 + 13 = 29, snapped to 28 (base 22), and y goes 16 + 9 = 25, snapped
    // to 24 (base 19).
    moveTo(p + QPoint(13, 9));               // past both dead zones: a horizontal then a vertical step
    EXPECT_EQ(a->pos(), QPoint(22, 19));
    QTest::mouseRelease(win, Qt::LeftButton, {}, p + QPoint(13, 9));
    EXPECT_EQ(visibleHandles().size(), 8);
    EXPECT_FALSE(designState().DragBegun);
    // LeftMiri holds the paper x 28 converted at 96 px per inch into millimetres, about 7.408.
    EXPECT_NEAR(a->LeftMiri, 28 / 96.0 * 25.4, 1e-9);
}

TEST_F(DesignMouseTest, AltOrSuperMovesPixelByPixel)
{
    // With Alt or Meta held there is neither snapping nor a dead zone: moves of (6, 1) and then
    // (7, 3) land exactly at (10 + 7, 11 + 3).
    for (Qt::KeyboardModifier mod : {Qt::AltModifier, Qt::MetaModifier}) {
        TPaintBoxWW* a = panel({10, 11});
        SelectionClear();
        const QPoint p = centre(a);
        QTest::mousePress(win, Qt::LeftButton, mod, p);
        moveTo(p + QPoint(6, 1), mod);
        moveTo(p + QPoint(7, 3), mod);
        QTest::mouseRelease(win, Qt::LeftButton, mod, p + QPoint(7, 3));
        EXPECT_EQ(a->pos(), QPoint(17, 14)) << mod;
        // Deleting the panel lets the next iteration's new panel at the same spot take the
        // presses.
        delete a;
    }
}

TEST_F(DesignMouseTest, EachResizeHandleMovesItsEdgesOnly)
{
    struct Case {
        int handle;
        QPoint travel;
        QRect expected;
    };
    // The handles run clockwise from the top-right corner: 1 top-right, 2 right, 3 bottom-right, 4
    // bottom, 5 bottom-left, 6 left, 7 top-left, 8 top. In the last case the top-left handle is
    // dragged past the far corner; the opposite edges stay at 202 and 183, so the 25 x 25 minimum
    // starts at (177, 158).
    const Case cases[] = {
        {1, {10, -6}, {102, 97, 110, 86}}, {2, {10, -6}, {102, 103, 110, 80}}, {3, {10, 6}, {102, 103, 110, 86}},
        {4, {10, 6}, {102, 103, 100, 86}}, {5, {-10, 6}, {92, 103, 110, 86}},  {6, {-10, 6}, {92, 103, 110, 80}},
        {7, {-10, -6}, {92, 97, 110, 86}}, {8, {10, -6}, {102, 97, 100, 86}},
        {7, {200, 200}, {177, 158, 25, 25}},  // past the far corner: the minimum, bottom-right kept
    };
    for (const Case& c : cases) {
        TPaintBoxWW* a = panel({102, 103});  // paper (108, 108): on the grid
        a->resize(100, 80);
        SelectionClear();
        click(centre(a));
        THandleWOya* h = sharedResizeHandles()[c.handle - 1];
        ASSERT_TRUE(h->isVisible()) << c.handle;
        // Grabs each handle 4 px inside its own top-left corner.
        const QPoint from = h->mapTo(backdrop.get(), QPoint(4, 4));
        drag(from, from + c.travel);
        EXPECT_EQ(a->geometry(), c.expected) << "handle " << c.handle;
        EXPECT_EQ(visibleHandles().size(), 8) << c.handle;  // shown again around the new bounds
        // Handle 1 sits with its top-left at the element's top-right corner, 8 px above it.
        EXPECT_EQ(sharedResizeHandles()[0]->geometry().topLeft(), at(a, QPoint(a->width(), -8)));
        delete a;
    }
}

TEST_F(DesignMouseTest, LinesAreHitThroughTheirParentAndShowTheirEndHandles)
{
    // A line, unlike a panel, shows only its two end handles, 2 and 6.
    TLineNW* line = LineCtlNew(base, 102, 203, handlers, 1, nullptr);  // paper (108, 208)
    TPaintBoxWW* p = panel({400, 400});
    SelectionClear();
    click(centre(line));
    EXPECT_EQ(designState().CurrentCtl, line);
    EXPECT_EQ(visibleHandles(), (QList<int>{2, 6}));
    // Dragging its right handle lengthens it and keeps its thickness.
    THandleWOya* h2 = sharedResizeHandles()[1];
    const QPoint from = h2->mapTo(backdrop.get(), QPoint(4, 4));
    // The 9 px of vertical travel leaves the thickness at 3; only the 40 px of horizontal travel
    // lengthens the line from 200 to 240.
    drag(from, from + QPoint(40, 9));
    EXPECT_EQ(line->geometry(), QRect(102, 202, 240, 3));
    // A press beside the line reaches the design base: the selection goes.
    click(at(line, QPoint(20, 30)));
    EXPECT_EQ(designState().CurrentCtl, nullptr);
    EXPECT_FALSE(line->GetFocusFlg);
    EXPECT_FALSE(p->GetFocusFlg);
    EXPECT_TRUE(visibleHandles().isEmpty());
}

TEST_F(DesignMouseTest, StatusBarShowsTheSizeWithALinesWidthSettingInPlaceOfItsThickness)
{
    QStringList status;
    designMouse().hooks.status = [&](const QString& t) { status << t; };
    // The expected sizes show that the argument 1 makes the horizontal line `across` and 0 makes
    // the vertical line `down`.
    TLineNW* across = LineCtlNew(base, 102, 203, handlers, 1, nullptr);
    across->LineWidth = 5;
    TLineNW* down = LineCtlNew(base, 502, 103, handlers, 0, nullptr);
    down->LineWidth = 9;
    TPaintBoxWW* p = panel({202, 403});
    // The width setting, not the thickness the line's control has.
    ASSERT_NE(ctlBounds(across).height(), across->LineWidth);
    struct Case {
        QObject* element;
        const char* size;  // "[ W ,  H ]" of the text
    };
    const Case cases[] = {{across, "[ 200 ,  5 ]"}, {down, "[ 9 ,  200 ]"}, {p, "[ 200 ,  200 ]"}};
    for (const Case& c : cases) {
        status.clear();
        click(centre(c.element));
        ASSERT_FALSE(status.isEmpty()) << c.size;
        EXPECT_TRUE(status.last().contains(QLatin1String(c.size))) << status.last().toStdString();
    }
    // While a resize handle is dragged the text follows the new length, still with the width setting.
    click(centre(across));
    // Handle 2 is the right end of the horizontal line.
    const QPoint from = sharedResizeHandles()[1]->mapTo(backdrop.get(), QPoint(4, 4));
    status.clear();
    QTest::mousePress(win, Qt::LeftButton, {}, from);
    moveTo(from + QPoint(40, 0));
    ASSERT_FALSE(status.isEmpty());
    // The length follows the button-down move (200 + 40) before release, while the second figure
    // stays at LineWidth 5.
    EXPECT_TRUE(status.last().contains(QLatin1String("[ 240 ,  5 ]"))) << status.last().toStdString();
    QTest::mouseRelease(win, Qt::LeftButton, {}, from + QPoint(40, 0));
}

TEST_F(DesignMouseTest, RightPressOpensTheMenuOfTheCurrentKindAndKeepsTheSelection)
{
    TPaintBoxWW* a = panel({10, 11});
    TLineNW* line = LineCtlNew(base, 100, 300, handlers, 1, nullptr);
    SelectionClear();
    click(centre(a));
    // A right press on the current panel opens the panel menu. A right press on an unselected line
    // also opens the menu of the current element's kind, here the panel, and does not select the
    // line.
    click(centre(a), {}, Qt::RightButton);
    click(centre(line), {}, Qt::RightButton);
    EXPECT_EQ(popups, (QStringList{"PopMenuPanel", "PopMenuPanel"}));
    EXPECT_EQ(designState().CurrentCtl, a);
    EXPECT_FALSE(line->GetFocusFlg);
    click(centre(line));
    click(centre(line), {}, Qt::RightButton);
    EXPECT_EQ(popups.last(), QStringLiteral("PopMenuLine"));
    // a is 200 x 200, so (250, 250) from its corner is free base away from every element.
    click(at(a, QPoint(250, 250)), {}, Qt::RightButton);  // the design base's own menu
    EXPECT_EQ(popups.last(), QStringLiteral("PopupMenuSet"));
    EXPECT_EQ(designState().CurrentCtl, line);
}

TEST_F(DesignMouseTest, DraggingAMoveHandleMovesTheWholeSelection)
{
    TPaintBoxWW* a = panel({10, 11});
    TPaintBoxWW* b = panel({300, 11});
    SelectionClear();
    click(centre(a));
    click(centre(b), Qt::ShiftModifier);
    ASSERT_TRUE(a->moveHandle()->isVisible());
    const QPoint from = a->moveHandle()->mapTo(backdrop.get(), QPoint(4, 4));
    drag(from, from + QPoint(0, 40));
    EXPECT_EQ(a->pos(), QPoint(10, 51));
    // b's paper x of 306 after the move is off the grid and snaps to 304, that is base 298; a
    // needs no snapping at paper 16 and 56.
    EXPECT_EQ(b->pos(), QPoint(298, 51));  // placed at paper 304
    // The element whose move handle was dragged becomes the current one.
    EXPECT_EQ(designState().CurrentCtl, a);
}

TEST_F(DesignMouseTest, PressOnTheBackdropClearsTheSelectionAndReturnsToElementMode)
{
    TPaintBoxWW* a = panel({10, 11});
    click(centre(a));
    designState().SelectMode = 2;
    int resets = 0;
    designMouse().hooks.backdropReset = [&] { ++resets; };
    // (5, 5) lies above and left of the paper, whose origin is at backdrop (30, 20).
    click(QPoint(5, 5));  // the backdrop outside the paper
    EXPECT_EQ(designState().SelectMode, 0);
    EXPECT_EQ(designState().CurrentCtl, nullptr);
    EXPECT_FALSE(a->GetFocusFlg);
    EXPECT_EQ(resets, 1);
    click(centre(a) + QPoint(300, 300));  // the design base: handled once, not again by paper and backdrop
    EXPECT_EQ(resets, 2);
    click(QPoint(5, 5));
    // The paste point is the press taken to the design base and snapped to the paper grid.
    EXPECT_EQ(designState().PastePoint, QPoint(5 - 36, 5 - 25) - QPoint((5 - 30) % 4, (5 - 20) % 4));
}

TEST_F(DesignMouseTest, ShiftClickSelectsEverythingBetweenTheAnchorAndTheTarget)
{
    TPaintBoxWW* a = panel({10, 11});
    // between lies inside the rectangle spanned by a and c; outside lies to the right of it, with
    // the same top as a.
    TPaintBoxWW* between = panel({250, 251});
    TPaintBoxWW* c = panel({500, 491});
    TPaintBoxWW* outside = panel({720, 11});  // right of the span
    SelectionClear();
    click(centre(a));
    click(centre(c), Qt::ShiftModifier);
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_TRUE(between->GetFocusFlg);
    EXPECT_TRUE(c->GetFocusFlg);
    EXPECT_FALSE(outside->GetFocusFlg);
    EXPECT_EQ(designState().CurrentCtl, c);
    // The anchor stays at the first plain-clicked element while the target becomes current.
    EXPECT_EQ(designState().SelectAnchor, a);
}

TEST_F(DesignMouseTest, RightPressOnAContactCellOpensTheContactMenuWhenNoContainerIsCurrent)
{
    // The sheet and the cell are built directly rather than through panel(), so the mouse handlers
    // are set on both by hand.
    auto* sheet = element<TPaintBoxWW>(base, 200, QRect(20, 20, 400, 150), "SHEET");
    auto* cell = element<TMlKomaBaseWW>(sheet, 210, QRect(10, 10, 100, 100), "CELL");
    cell->MlImageOya = sheet;
    // The cell is marked as not movable and as belonging to the sheet; a left press then selects
    // the sheet rather than the cell.
    cell->CanMoveFlg = false;
    cell->Mouse = sheet->Mouse = handlers.mouse;
    sheet->show();
    cell->show();
    SelectionClear();
    click(centre(cell), {}, Qt::RightButton);
    EXPECT_EQ(popups, QStringList{"PopMenu_Contact"});
    EXPECT_FALSE(cell->GetFocusFlg);
    EXPECT_FALSE(sheet->GetFocusFlg);
    // A left press in element mode takes the whole sheet.
    click(centre(cell));
    EXPECT_EQ(designState().CurrentCtl, sheet);
    EXPECT_TRUE(sheet->GetFocusFlg);
}

TEST_F(DesignMouseTest, ModeButtonsClearTheSelectionUnlessAlreadyDown)
{
    TPaintBoxWW* a = panel({10, 11});
    click(centre(a));
    int buttons = 0;
    designMouse().hooks.setSelectModeButton = [&](int) { ++buttons; };
    // When the button is already down the call returns without clearing the selection, changing
    // the mode or calling the hook.
    designMouse().SelectModeButtonUp(1, true);  // already down: nothing
    EXPECT_TRUE(a->GetFocusFlg);
    EXPECT_EQ(designState().SelectMode, 0);
    designMouse().SelectModeButtonUp(2, false);
    EXPECT_FALSE(a->GetFocusFlg);
    EXPECT_EQ(designState().SelectMode, 2);
    EXPECT_EQ(designState().CurrentCtl, nullptr);
    EXPECT_EQ(buttons, 1);
    // In picture mode a free element is not taken by a press.
    click(centre(a));
    EXPECT_FALSE(a->GetFocusFlg);
    // Puts back element mode in the shared design state.
    designState().SelectMode = 0;
}

// ---------------------------------------------------------------- in the main window

#include <QComboBox>
#include <QMenu>

#include "fakeprinterbackend.h"
#include "mainwindow/window/frmvelmora.h"
#include "testenv.h"

namespace {
// The fake printer backend is installed for each test's lifetime, and user folders are reset
// first. `printer` is declared before `scoped`, so the backend is destroyed only after the scoped
// installer.
class DesignMouseInWindowTest : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetUserFolders(); }
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
};
} // namespace

TEST_F(DesignMouseInWindowTest, ElementsOnThePaperAnswerTheMouseAndFollowTheZoom)
{
    TFrmVelmora::Options o;
    auto w = std::make_unique<TFrmVelmora>(std::move(o));
    w->resize(1200, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_FALSE(w->StartFailed);
    // Attaching must come before `elementHandlers` is read, so the panel gets handlers tied to
    // this window's paper.
    AttachDesignMouse(*w);
    ElementHandlers h;
    h.mouse = designMouse().elementHandlers();
    TPaintBoxWW* p = PanelCtlNew(w->DesignCtl, 40, 40, h);
    ASSERT_NE(p, nullptr);
    SelectionClear();
    QWindow* win = w->windowHandle();
    const QPoint c = p->mapTo(w.get(), QPoint(50, 50));
    QTest::mousePress(win, Qt::LeftButton, {}, c);
    QTest::mouseRelease(win, Qt::LeftButton, {}, c);
    EXPECT_EQ(designState().CurrentCtl, p);
    EXPECT_TRUE(sharedResizeHandles()[0]->isVisible());
    // In the main window the handles sit on the window's paper panel rather than on a test
    // backdrop.
    EXPECT_EQ(sharedResizeHandles()[0]->backdrop(), w->PnlPaperDai);

    QTest::mousePress(win, Qt::RightButton, {}, c);
    auto* menu = w->comp<QMenu>(QStringLiteral("PopMenuPanel"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // Hiding the menu before the release keeps the popup from taking the following events.
    menu->hide();
    QTest::mouseRelease(win, Qt::RightButton, {}, c);

    const int before = p->width();
    w->CBoxZoom->setCurrentText(QStringLiteral("50%"));
    w->CBoxZoomChange();
    // At 50% the width halves, within 1 px of rounding.
    EXPECT_NEAR(p->width(), before / 2, 1);
    // Answering No to the save prompt lets `close` return true without saving.
    testenv::ui().answers = {MsgResult::No};  // the changed page is not saved
    EXPECT_TRUE(w->close());
}

TEST_F(DesignMouseInWindowTest, ElementsOfBothBasesFollowThePaperOrientation)
{
    TFrmVelmora::Options o;
    auto w = std::make_unique<TFrmVelmora>(std::move(o));
    w->resize(1200, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_FALSE(w->StartFailed);
    // The handlers are left empty; orientation handling does not depend on the mouse.
    ElementHandlers h;
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 40, 40, h);
    TLineNW* line = LineCtlNew(w->DesignCtl, 100, 300, h, 1, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(line, nullptr);
    // Both elements are meant for portrait paper only; the window's paper is landscape.
    for (DesignProps* e : {static_cast<DesignProps*>(panel), static_cast<DesignProps*>(line)}) {
        e->TateVisible = true;
        e->YokoVisible = false;
    }
    w->OrientationChange();
    EXPECT_FALSE(ctlVisible(panel));
    // The line has no widget of its own, so `ctlVisible` is used in place of `isVisible`.
    EXPECT_FALSE(ctlVisible(line)) << "a windowless element must follow the orientation too";
    testenv::ui().answers = {MsgResult::No};
}
