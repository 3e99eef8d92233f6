#pragma once
// Where the Exif labels of each picture go when the Exif tools are dropped: the element that takes
// them (named by its role, so that the rules stay free of the element tree) and the start point, by
// the kind of the drop target and the place of the picture in its container.
#include <QPoint>
#include <functional>

class QObject;
class QWidget;
class TImageWW;

// The element that takes a picture's labels.
enum class ExifDropParent {
    None,                // the picture gets no labels
    Target,              // the element dropped on
    TargetSheetPicture,  // the picture with the picture's cell number in the target's contact sheet
    TargetFrameCaption,  // the caption base with the picture's cell number in the target's multi-image frame
    TargetFramePicture,  // the picture with the picture's cell number in the target's multi-image frame
    OwnPicture,          // the picture itself (the labelled picture, or the cell's picture of the
                         // container being labelled)
    OwnCaption,          // the caption base of the picture's photo frame, or of its multi-image cell
    OwnTitle,            // the title base of the labelled multi-image frame
};

// The start of the labels in the parent's pixels: at, snapped to the paper's 4-pixel grid when
// snap is set, then moved by shift.
struct ExifDropPlace {
    ExifDropPlace() = default;
    ExifDropPlace(ExifDropParent p, QPoint a, bool s = false, QPoint sh = {}) : parent(p), at(a), snap(s), shift(sh) {}
    ExifDropParent parent = ExifDropParent::None;
    QPoint at;
    bool snap = false;
    QPoint shift;
    bool operator==(const ExifDropPlace&) const = default;
};

// The element dropped on.
struct ExifDropTarget {
    int kind = 0;            // its kind code (0: the design base)
    bool picture = false;    // a picture
    bool cell = false;       // a cell base of a container (cell, caption base, title base ...)
    QPoint drop;             // the drop point in its pixels
    QPoint pictureInCell;    // a picture: its top-left corner in its cell (negative where the cell
                             // crops it)
};

// One picture whose labels are made.
struct ExifDropPicture {
    int container = 0;       // kind of the picture's container: 0 none, 100, 200 or 300
    int column = 0, row = 0; // a multi-image cell's place in the grid
    int cellLeft = 0;        // Left of the picture's cell in its container
    QPoint pictureInCell;    // the picture's top-left corner in its cell
    QPoint pitch;            // the multi-image frame's cell pitch across and down
    QPoint photoAt;          // a photo frame's picture: the frame's position plus the kept offset,
                             // in the target's pixels
};

// The placements of one drop. The contact-sheet and multi-image references are set by the first
// picture placed by them and kept for the whole drop, so one planner serves one drop.
class ExifDropPlanner {
public:
    explicit ExifDropPlanner(const ExifDropTarget& target) : m_t(target) {}

    // The start of an element being labelled: the drop point; for a container dropped beside it
    // (the target neither a picture nor a cell base) its own position plus the kept offset.
    QPoint elementStart(bool elementIsPicture, QPoint elementAt) const;

    // A selected picture.
    ExifDropPlace picture(const ExifDropPicture& p);
    // A photo frame with its picture p; elementAt: its position plus the kept offset, in the
    // target's pixels.
    ExifDropPlace photo(const ExifDropPicture& p, QPoint elementAt) const;
    // One cell with a picture of a contact sheet; targetInSheet: the target is a cell of this sheet.
    ExifDropPlace contactCell(const ExifDropPicture& p, QPoint elementAt, bool targetInSheet) const;
    // One visible cell with a picture of a multi-image frame; targetInFrame: the target is a part
    // of this frame.
    ExifDropPlace frameCell(const ExifDropPicture& p, QPoint elementAt, bool targetInFrame) const;

private:
    QPoint stepped(const ExifDropPicture& p);
    // The drop point on a picture taken to picture p: the same place in p's cell, whatever part of
    // each photo its cell crops away (pictures are placed in their cells by their own shapes).
    QPoint inPictureOf(const ExifDropPicture& p) const;
    ExifDropTarget m_t;
    bool m_contactRef = false;
    int m_refLeft = 0;
    bool m_frameRef = false;
    int m_refColumn = 0, m_refRow = 0;
};

// One drop on the page: finds for every element being labelled its pictures that hold a photo (an
// empty cell or photo frame gets no labels), the element that takes
// each picture's labels and the start point there, and hands them to create. An element of a
// container that does not exist (a caption base of a frame without captions, a cell number the
// target's sheet lacks) leaves the labels with the target.
class ExifDropRun {
public:
    using Create = std::function<void(QWidget* parent, const TImageWW* picture, QPoint at)>;
    // target: the windowed element or the design base dropped on; drop: the point in its pixels;
    // current: the current element at the start (the kept offset is taken from it, or from its photo
    // frame when it is a photo frame's picture).
    ExifDropRun(QWidget* target, QPoint drop, QObject* current);
    void label(QObject* element, const Create& create);

private:
    QPoint elementAt(const QObject* element) const;
    ExifDropPicture pictureInfo(const TImageWW* picture) const;
    void make(const ExifDropPlace& place, QObject* own, const TImageWW* picture, const Create& create);
    QWidget* m_target;
    QObject* m_targetContainer = nullptr;
    ExifDropPlanner m_planner;
    ExifDropTarget m_t;
    bool m_anchored = false;
    QPoint m_offset;  // design-base pixels from the current element to the drop point
};
