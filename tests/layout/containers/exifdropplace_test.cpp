// Where dropped Exif labels go: the parent role and start point for each kind of element being
// labelled, by the kind of the element dropped on.
#include <gtest/gtest.h>

#include "layout/containers/exifdropplace.h"

namespace {

using P = ExifDropParent;

enum class Of { Picture, Photo, ContactCell, FrameCell };

ExifDropTarget on(int kind, QPoint drop = QPoint(100, 50))
{
    ExifDropTarget t;
    t.kind = kind;
    t.picture = kind == 1 || kind == 151 || kind == 251 || kind == 351;
    t.cell = kind == 110 || kind == 120 || kind == 131 || kind == 210 || kind == 310 || kind == 320;
    t.drop = drop;
    if (t.picture)
        t.pictureInCell = QPoint(2, 3);
    return t;
}

ExifDropPicture pic(int container, int column = 0, int row = 0, int cellLeft = 0)
{
    ExifDropPicture p;
    p.container = container;
    p.column = column;
    p.row = row;
    p.cellLeft = cellLeft;
    p.pitch = QPoint(80, 60);
    p.photoAt = QPoint(7, 9);
    // Its cell crops 10 pixels off its top (the target picture lies at (2, 3) in its cell).
    p.pictureInCell = QPoint(0, -10);
    return p;
}

struct Case {
    const char* name;
    ExifDropTarget target;
    Of of;
    ExifDropPicture picture;
    QPoint elementAt;    // the element's position plus the kept offset
    bool inContainer;    // the target belongs to the element being labelled
    ExifDropPlace want;
};

const QPoint D(100, 50);
const QPoint E(300, 400);
// The drop point on the target picture, taken to the same place in the labelled picture's cell.
const QPoint DC = D + QPoint(2, 3) - QPoint(0, -10);

TEST(ExifDropPlace, EachTargetKindGivesItsParentAndStart)
{
    const Case cases[] = {
        // A selected picture.
        {"picture on a photo's picture", on(351), Of::Picture, pic(300), E, false, {P::OwnPicture, DC}},
        {"picture on a photo's caption base", on(320), Of::Picture, pic(300), E, false, {P::OwnCaption, D}},
        {"picture on a sheet's picture", on(251), Of::Picture, pic(200), E, false, {P::TargetSheetPicture, DC}},
        {"picture on a frame's caption base", on(120), Of::Picture, pic(100), E, false, {P::TargetFrameCaption, D}},
        {"picture on a frame's picture", on(151), Of::Picture, pic(100), E, false, {P::TargetFramePicture, DC}},
        {"picture on a contact cell", on(210), Of::Picture, pic(200, 0, 0, 40), E, false,
         {P::Target, D + QPoint(40, 0)}},
        {"picture on a title base", on(110), Of::Picture, pic(100, 1, 1), E, false, {P::Target, D}},
        {"picture of a photo frame on the paper", on(0), Of::Picture, pic(300), E, false, {P::Target, QPoint(7, 9)}},
        {"lone picture on the paper", on(0), Of::Picture, pic(0), E, false, {}},
        {"lone picture on a panel", on(6), Of::Picture, pic(0), E, false, {}},
        // A photo frame: the start snapped; into its picture, its caption base or the target.
        {"photo on its picture", on(351), Of::Photo, pic(300), E, true, {P::OwnPicture, DC, true}},
        {"photo on its caption base", on(320), Of::Photo, pic(300), E, true, {P::OwnCaption, D, true}},
        {"photo on the paper", on(0), Of::Photo, pic(300), E, false, {P::Target, E, true}},
        {"photo on a label inside it", on(352), Of::Photo, pic(300), E, true, {P::Target, E, true}},
        {"photo on a picture of its own", on(1), Of::Photo, pic(300), E, false, {P::Target, D, true}},
        // A contact sheet's cell with a picture.
        {"sheet cell on an empty cell of the sheet", on(210), Of::ContactCell, pic(200, 0, 0, 140), E, true,
         {P::Target, D, true, QPoint(140, 0)}},
        {"sheet cell on a cell of another sheet", on(210), Of::ContactCell, pic(200, 0, 0, 140), E, false,
         {P::Target, D + QPoint(140, 0), true}},
        {"sheet cell on a picture", on(251), Of::ContactCell, pic(200, 0, 0, 140), E, true, {P::OwnPicture, DC}},
        {"sheet cell on the paper", on(0), Of::ContactCell, pic(200, 0, 0, 140), E, false,
         {P::Target, E + QPoint(140, 0), true}},
        // A multi-image frame's visible cell with a picture, in column 2, row 1.
        {"frame cell on the title base", on(110), Of::FrameCell, pic(100, 2, 1), E, true,
         {P::OwnTitle, D + QPoint(160, 60)}},
        {"frame cell on a caption base", on(120), Of::FrameCell, pic(100, 2, 1), E, true, {P::OwnCaption, D}},
        {"frame cell on an empty inner cell", on(131), Of::FrameCell, pic(100, 2, 1), E, true,
         {P::Target, D + QPoint(160, 60)}},
        {"frame cell on another frame's cell", on(131), Of::FrameCell, pic(100, 2, 1), E, false,
         {P::Target, D + QPoint(160, 60), true}},
        {"frame cell on a picture", on(151), Of::FrameCell, pic(100, 2, 1), E, true, {P::OwnPicture, DC}},
        {"frame cell on the paper", on(0), Of::FrameCell, pic(100, 2, 1), E, false,
         {P::Target, E + QPoint(160, 60), true}},
        {"frame cell on a label in the frame", on(152), Of::FrameCell, pic(100, 2, 1), E, true,
         {P::Target, E + QPoint(160, 60), true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExifDropPlanner planner(c.target);
        ExifDropPlace got;
        switch (c.of) {
        case Of::Picture: got = planner.picture(c.picture); break;
        case Of::Photo: got = planner.photo(c.picture, c.elementAt); break;
        case Of::ContactCell: got = planner.contactCell(c.picture, c.elementAt, c.inContainer); break;
        case Of::FrameCell: got = planner.frameCell(c.picture, c.elementAt, c.inContainer); break;
        }
        EXPECT_EQ(int(got.parent), int(c.want.parent));
        EXPECT_EQ(got.at, c.want.at);
        EXPECT_EQ(got.snap, c.want.snap);
        EXPECT_EQ(got.shift, c.want.shift);
    }
}

// Several selected pictures of one container: the first placed is the reference, the others keep
// their distance from it.
TEST(ExifDropPlace, PicturesOfOneContainerKeepTheirDistanceFromTheFirst)
{
    {
        SCOPED_TRACE("contact sheet, by the cells' Left");
        ExifDropPlanner planner(on(0));
        EXPECT_EQ(planner.picture(pic(200, 0, 0, 130)).at, D);
        EXPECT_EQ(planner.picture(pic(200, 0, 0, 230)).at, D + QPoint(100, 0));
        EXPECT_EQ(planner.picture(pic(200, 0, 0, 30)).at, D + QPoint(-100, 0));
    }
    {
        SCOPED_TRACE("multi-image frame, by cells across and down");
        ExifDropPlanner planner(on(6));
        EXPECT_EQ(planner.picture(pic(100, 1, 0)).at, D);
        EXPECT_EQ(planner.picture(pic(100, 0, 1)).at, D + QPoint(-80, 60));
        EXPECT_EQ(planner.picture(pic(100, 1, 1)).at, D + QPoint(0, 60));
    }
    {
        SCOPED_TRACE("the title base steps the same way");
        ExifDropPlanner planner(on(110));
        EXPECT_EQ(planner.picture(pic(100, 0, 0)).at, D);
        EXPECT_EQ(planner.picture(pic(100, 2, 0)).at, D + QPoint(160, 0));
    }
    {
        SCOPED_TRACE("a second planner starts again");
        ExifDropPlanner planner(on(0));
        EXPECT_EQ(planner.picture(pic(100, 1, 1)).at, D);
    }
}

} // namespace
