/*
 * Tests the selection layer on the design area fixture: which of the eight shared resize handles
 * show for each kind of element and where they sit, where the move handle sits and its colour,
 * select all and clear, how the current element is picked, hint texts, and the command-state
 * queries. The resize handles form one global set that each selection attaches to the element it
 * shows, through Oya. Each test builds elements under base, marks a selection by calling CtlSelect
 * or by setting GetFocusFlg, and then reads the results from designState() and the handles. The
 * last test checks that SummarizeSelection agrees with each single query.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"

namespace {
// Gives the 1-based numbers of the shared handles that exist and are not hidden, in handle order,
// so they can be compared with lists such as {2, 4, 6, 8}.
QList<int> visibleResizeHandles()
{
    QList<int> out;
    auto& hs = sharedResizeHandles();
    for (int i = 0; i < 8; ++i)
        if (hs[i] && !hs[i]->isHidden())
            out << i + 1;
    return out;
}
} // namespace

TEST_F(DesignAreaTest, EachKindShowsItsResizeHandles)
{
    struct Case {
        int kind;
        bool windowed;
        QList<int> handles;
    };
    // The handle positions of the next test place handle 1 at the top right, then 2 to 8 clockwise
    // round the element. So kind 4 shows only the left and right middles (2, 6), kind 5 only the
    // top and bottom middles (4, 8), and kind 1 the four middles.
    const Case cases[] = {
        {1, true, {2, 4, 6, 8}}, {6, true, {1, 2, 3, 4, 5, 6, 7, 8}}, {2, false, {1, 2, 3, 4, 5, 6, 7, 8}},
        {4, false, {2, 6}},      {5, false, {4, 8}},                  {3, false, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        QObject* el = c.kind == 1 ? static_cast<QObject*>(element<TImageWW>(base, 1, QRect(40, 40, 60, 60)))
                      : c.windowed ? static_cast<QObject*>(element<TPaintBoxWW>(base, c.kind, QRect(40, 40, 60, 60)))
                                   : static_cast<QObject*>(element<TControlNW>(base, c.kind, QRect(40, 40, 60, 60)));
        designState().CurrentCtl = el;
        CtlSelectOnly(el);
        EXPECT_EQ(visibleResizeHandles(), c.handles) << c.kind;
        // Each visible handle is attached to the element just selected.
        for (int i : c.handles)
            EXPECT_EQ(sharedResizeHandles()[i - 1]->Oya, el);
        // Deleted in each round, so the shared handles are attached to the next case's element.
        delete el;
    }
}

TEST_F(DesignAreaTest, ResizeHandlesLieOutsideTheElementTouchingIt)
{
    auto* p = element<TPaintBoxWW>(base, 6, QRect(100, 200, 60, 40));
    CtlStatusShow(p);
    // Top-left corner in backdrop pixels: 30 + 6 + 100, 20 + 5 + 200.
    const int x = 136, y = 225;
    // The 8 × 8 handles lie just outside the element, at -8 and at +width or +height. The middles
    // sit at (60 - 8) / 2 = 26 and (40 - 8) / 2 = 16.
    const QPoint expected[8] = {{x + 60, y - 8}, {x + 60, y + 16}, {x + 60, y + 40}, {x + 26, y + 40},
                                {x - 8, y + 40}, {x - 8, y + 16},  {x - 8, y - 8},   {x + 26, y - 8}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sharedResizeHandles()[i]->geometry(), QRect(expected[i], QSize(8, 8))) << "handle " << i + 1;
    // Showing the status also sets the element's focus, move and change flags.
    EXPECT_TRUE(p->GetFocusFlg && p->MoveFlg && p->ChangeFlg);
}

TEST_F(DesignAreaTest, MoveHandleSitsOnTheCornerOrTheMiddleOfALine)
{
    auto* p = element<TPaintBoxWW>(base, 6, QRect(100, 200, 60, 40));
    auto* thin = element<TLineNW>(base, 4, QRect(10, 50, 100, 3));
    auto* thick = element<TLineNW>(base, 5, QRect(300, 10, 15, 100));
    for (QObject* o : {static_cast<QObject*>(p), static_cast<QObject*>(thin), static_cast<QObject*>(thick)})
        CtlSelect(o);
    // Elements map to backdrop pixels offset by (36, 25), as in the test above. Line handles are
    // centred across their thickness: (3 - 8) / 2 truncates to -2 and (15 - 8) / 2 to 3; along the
    // line, (100 - 8) / 2 = 46.
    EXPECT_EQ(p->moveHandle()->geometry(), QRect(136, 225, 8, 8));
    EXPECT_EQ(thin->moveHandle()->geometry(), QRect(46 + 46, 75 - 2, 8, 8));     // centred on the 3-pixel line
    EXPECT_EQ(thick->moveHandle()->geometry(), QRect(336 + 3, 35 + 46, 8, 8));   // inside the 15-pixel line
    // The move handle is drawn on the fixture's backdrop.
    EXPECT_EQ(p->moveHandle()->backdrop(), backdrop.get());
}

TEST_F(DesignAreaTest, MoveHandleColourFollowsTheSelectionModeAndHidesOnTheCurrentElement)
{
    struct Case {
        int mode;
        bool trim;
        int kind;
        TColor colour;
    };
    // Modes 0, 1 and 2 give lime, yellow and white. In trimming mode, kind 300 turns red, while
    // kind 6 keeps the lime of mode 0.
    const Case cases[] = {
        {0, false, 6, tc::Lime}, {1, false, 6, tc::Yellow}, {2, false, 6, tc::White},
        {0, true, 300, tc::Red}, {0, true, 6, tc::Lime},
    };
    for (const Case& c : cases) {
        designState().SelectMode = c.mode;
        designState().PhotoTrimMode = c.trim;
        auto* p = element<TPaintBoxWW>(base, c.kind, QRect(10, 10, 40, 40));
        // Hidden first, so the check below shows whether CtlSelect shows it again.
        p->moveHandle()->hide();
        CtlSelect(p);
        EXPECT_EQ(p->moveHandle()->style().brushColor, c.colour) << c.mode << c.trim << c.kind;
        EXPECT_EQ(p->moveHandle()->isHidden(), c.trim);  // in trimming mode it is left as it was
        delete p;
    }
    // Back to mode 0 outside trimming for the rest of this test.
    designState().SelectMode = 0;
    designState().PhotoTrimMode = false;
    auto* label = element<TControlNW>(base, 2, QRect(10, 10, 40, 20));
    designState().CurrentCtl = label;
    CtlSelect(label);
    CtlStatusShow(label);
    // On the current element the move handle hides while all eight resize handles of kind 2 show.
    EXPECT_TRUE(label->moveHandle()->isHidden());
    EXPECT_EQ(visibleResizeHandles().size(), 8);
}

TEST_F(DesignAreaTest, SelectAllStaysOutOfContainersAndClearLeavesNoHandle)
{
    auto* frame = element<TPaintBoxWW>(base, 100, QRect(10, 10, 200, 200));
    auto* cell = element<TMlKomaBaseWW>(frame, 130, QRect(5, 5, 50, 50));
    cell->CanMoveFlg = false;
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(300, 10, 100, 100));
    auto* free = element<TControlNW>(panel, 2, QRect(5, 5, 30, 20));
    auto* freeInFrame = element<TControlNW>(frame, 152, QRect(60, 60, 30, 20));
    int n = 0;
    // n is passed by reference and counts the selected elements, so it is reset before each call.
    // Without going inside, only frame and panel, the two top-level elements, are selected.
    CtlsSelectAll(base, false, n);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(frame->GetFocusFlg && panel->GetFocusFlg);
    EXPECT_FALSE(free->GetFocusFlg);
    EXPECT_TRUE(designState().MultiSelectFlag);
    n = 0;
    // Going inside reaches the label in the panel but not the elements in the frame of kind 100.
    CtlsSelectAll(base, true, n);
    EXPECT_TRUE(free->GetFocusFlg);
    EXPECT_FALSE(freeInFrame->GetFocusFlg);
    EXPECT_FALSE(cell->GetFocusFlg);
    designState().CurrentCtl = panel;
    CtlStatusShow(panel);
    // Clearing hides every handle, drops each focus flag, and resets the current element and the
    // multi-select flag.
    SelectionClear();
    EXPECT_TRUE(visibleResizeHandles().isEmpty());
    for (QObject* o : {static_cast<QObject*>(frame), static_cast<QObject*>(panel), static_cast<QObject*>(free)}) {
        EXPECT_FALSE(designProps(o)->GetFocusFlg);
        EXPECT_TRUE(designProps(o)->moveHandle()->isHidden());
    }
    EXPECT_EQ(designState().CurrentCtl, nullptr);
    EXPECT_FALSE(designState().MultiSelectFlag);
}

TEST_F(DesignAreaTest, CurrentElementIsPickedFromTheSelectionDepthFirst)
{
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(300, 10, 100, 100));
    auto* inner = element<TControlNW>(panel, 2, QRect(5, 5, 30, 20));
    auto* later = element<TPaintBoxWW>(base, 6, QRect(10, 300, 100, 100));
    inner->GetFocusFlg = later->GetFocusFlg = true;
    // inner sits under panel, which comes before later among base's children, so a depth-first
    // walk finds it first.
    CurrentCtlRefresh(base);
    EXPECT_EQ(designState().CurrentCtl, inner);
    CurrentCtlRefresh(base);  // nothing when there is one
    EXPECT_EQ(designState().CurrentCtl, inner);
}

TEST_F(DesignAreaTest, HintsShowPositionAndForAPictureInACellItsContainer)
{
    auto* frame = element<TPaintBoxWW>(base, 300, QRect(10, 10, 200, 200));
    auto* cell = element<TMlKomaBaseWW>(frame, 310, QRect(5, 5, 150, 150));
    auto* pic = element<TImageWW>(cell, 351, QRect(-1, 0, 152, 151));
    pic->MlImageOya = frame;
    pic->FileName = QStringLiteral("/photos/a.jpg");
    EXPECT_EQ(CtlHintUpdateOne(pic), QStringLiteral("/photos/a.jpg|    [ 16 ,  15 ]    左 = 4.23mm    上 = 3.97mm"));
}

TEST_F(DesignAreaTest, SelectionQueriesOfTheCommandState)
{
    auto* frame = element<TPaintBoxWW>(base, 100, QRect(10, 10, 300, 300));
    auto* outer = element<TMlKomaBaseWW>(frame, 130, QRect(5, 5, 100, 100));
    auto* inner = element<TMlKomaBaseWW>(outer, 131, QRect(2, 2, 96, 96));
    auto* pic = element<TImageWW>(inner, 151, QRect(1, 1, 94, 94));
    // Every part of the picture frame is linked to the frame through MlImageOya, and both cells
    // point at the picture through KomaImage.
    outer->MlImageOya = inner->MlImageOya = pic->MlImageOya = frame;
    outer->KomaImage = inner->KomaImage = pic;
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(400, 10, 100, 100));

    EXPECT_TRUE(DesignCtlExists(base));
    EXPECT_FALSE(SelectionIsEditable(base));
    outer->GetFocusFlg = true;  // a cell alone: not editable, not copyable
    EXPECT_FALSE(SelectionIsEditable(base));
    EXPECT_FALSE(SelectionIsCopyable(base));
    int cut = -1;
    // The answer comes back through cut: 2 for a cell alone, 0 for the picture, and 2 again once
    // outer is the lead cell.
    SelectionIsCuttable(base, cut);
    EXPECT_EQ(cut, 2);
    outer->GetFocusFlg = false;

    pic->GetFocusFlg = true;
    EXPECT_TRUE(SelectionIsCopyable(base));
    EXPECT_TRUE(SelectedInMlImage(base, 151));
    cut = -1;
    SelectionIsCuttable(base, cut);
    EXPECT_EQ(cut, 0);
    outer->LTControl = true;  // the lead cell of merged cells keeps its picture
    cut = -1;
    SelectionIsCuttable(base, cut);
    EXPECT_EQ(cut, 2);

    panel->GetFocusFlg = true;
    int n = 0;
    // Counts the picture and the panel.
    SelectedMovableCount(n, base);
    EXPECT_EQ(n, 2);
    // No selected label has the "ExifCtlNm" property that the next test gives an Exif label.
    EXPECT_FALSE(ExifLabelSelected(base));
}

TEST_F(DesignAreaTest, TheCommandStateWalksTheSelectionOnceWithTheAnswersOfTheSingleQueries)
{
    auto* frame = element<TPaintBoxWW>(base, 100, QRect(10, 10, 300, 300));
    auto* cell = element<TMlKomaBaseWW>(frame, 130, QRect(5, 5, 100, 100));
    auto* pic = element<TImageWW>(cell, 151, QRect(1, 1, 94, 94));
    auto* title = element<TLabelNW>(frame, 110, QRect(5, 200, 100, 20));
    cell->MlImageOya = pic->MlImageOya = title->MlImageOya = frame;
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(400, 10, 100, 100));
    auto* exif = element<TLabelNW>(base, 2, QRect(400, 200, 100, 20));
    exif->setProperty("ExifCtlNm", QStringLiteral("Model"));
    auto* text = element<TLabelNW>(base, 2, QRect(400, 300, 100, 20));

    const std::vector<std::vector<DesignProps*>> selections = {
        {}, {cell}, {pic}, {title}, {panel}, {exif}, {text}, {frame}, {cell, exif}, {pic, title, panel},
    };
    // Each round selects exactly the elements of one table entry and clears every other focus
    // flag.
    for (const auto& selected : selections) {
        for (DesignProps* d : {designProps(frame), designProps(cell), designProps(pic), designProps(title),
                               designProps(panel), designProps(exif), designProps(text)})
            d->GetFocusFlg = std::find(selected.begin(), selected.end(), d) != selected.end();
        const SelectionSummary s = SummarizeSelection(base);
        SCOPED_TRACE(testing::Message() << selected.size() << " selected, first kind "
                                        << (selected.empty() ? 0 : selected.front()->CtlNo));
        EXPECT_EQ(s.pictureInMlImage, SelectedInMlImage(base, 151));
        EXPECT_EQ(s.cellInMlImage, SelectedInMlImage(base, 130));
        // The summary's title-or-caption answer stands for both kinds, 110 and 120, at once.
        EXPECT_EQ(s.titleOrCaptionInMlImage, SelectedInMlImage(base, 110) || SelectedInMlImage(base, 120));
        EXPECT_EQ(s.editable, SelectionIsEditable(base));
        EXPECT_EQ(s.copyable, SelectionIsCopyable(base));
        EXPECT_EQ(s.exifLabel, ExifLabelSelected(base));
    }
    // Each answer is true for some selection of the table.
    for (DesignProps* d : {designProps(cell), designProps(pic), designProps(title), designProps(exif)})
        d->GetFocusFlg = true;
    const SelectionSummary all = SummarizeSelection(base);
    EXPECT_TRUE(all.pictureInMlImage && all.cellInMlImage && all.titleOrCaptionInMlImage && all.editable &&
                all.copyable && all.exifLabel);
}
