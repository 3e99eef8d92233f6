#pragma once
// Aligning and arranging the selected elements of one container: the geometry as a pure function
// of the elements' boxes, and the operation that applies it level by level.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

class QObject;
class QWidget;

namespace alignops {

enum LineKind { NoLine = 0, HorizontalLine = 1, VerticalLine = 2 };

struct Item {
    QString name;
    QRect box;           // in the container's pixels
    int line = NoLine;   // a line counts as its centre across its thickness
};

// Where the block of modes 5 and 15 goes: the paper panel's size and the design base's place in it
// when the container is the design base; the cell's size and the picture's place in it when the
// container is a picture in a cell (the block is centred on the cell, not on the picture, which may
// overhang it); otherwise the container's size.
struct Frame {
    bool onDesignBase = false;
    QSize container;
    QSize paper;
    QPoint designPos;
    bool inPicture = false;
    QSize cell;
    QPoint picturePos;
};

// The new top-left corners of the items (same order) after one align mode (1-7, 11-17); any other
// mode leaves them where they are.
QList<QPoint> alignPositions(int mode, const QList<Item>& items, const Frame& frame);

} // namespace alignops

// Applies the mode to the selected movable children of container, then inside each windowed child.
// Mode 18 docks each selected Exif label's partner beside (across) or below (down) it.
void ControlsAlign(int mode, QWidget* container);
