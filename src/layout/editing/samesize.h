#pragma once
// Giving the selected elements one width and/or height: the sizes as a pure function of the
// elements' kinds and sizes, and the operation that walks the page and applies them.
#include <QList>
#include <QSize>

namespace samesize {

// Modes of an axis.
enum Mode { Unchanged = 0, Smallest = 1, Largest = 2, Value = 3 };

// What an element is for sizing. Pictures are Other: they never take part.
enum Kind { Other = 0, Panel, Label, HorizontalLine, VerticalLine, Calendar, FrameBox };

struct Item {
    Kind kind = Other;
    QSize size;
};

struct Targets {
    bool apply = false;  // false: nothing changes (nothing asked, a value of 0, nothing measured)
    bool beep = false;   // a value mode with a value of 0
    int width = 0;       // meaningful when the width mode is not Unchanged
    int height = 0;
};

// Whether an element of this kind takes part for these modes. A horizontal line counts only across,
// a vertical line only down.
bool takesPart(Kind kind, int widthMode, int heightMode);

// The target width and height for the selected items.
Targets measure(int widthMode, int heightMode, int width, int height, const QList<Item>& items);

// The smallest size an element of this kind may get at the zoom (percent).
QSize minimumSize(Kind kind, int zoom);

// The new size of a simple element (not a multi-image frame, contact sheet or photo frame).
QSize newSize(const Item& item, int widthMode, int heightMode, const Targets& t, int zoom);

} // namespace samesize

// Sizes every selected element below the design base (modes as in samesize::Mode; width and
// height are the dots of the value modes). Beeps for a value mode with 0.
void ControlsSameSize(int widthMode, int heightMode, int width, int height);
