#pragma once
// What every new element is given, whichever room makes it: the main window's handlers it calls, and
// its kind code inside the element it is made in.
#include "design/designcontrol.h"

class QObject;
class QWidget;

// The main window's handlers that every new element and its move handle call.
struct ElementHandlers {
    MouseHandlers mouse;
    DragHandlers drag;
};

// The kind code an element of top-level kind `kind` (1..7) takes inside parent.
int kindCodeInParent(const QWidget* parent, int kind, QWidget** container = nullptr);
// Gives a new element of top-level kind `kind` its kind code inside parent, the container it belongs
// to (with the cell's number when it is made in a cell's base) and a new name.
void NewElementPlace(QObject* el, DesignProps* d, QWidget* parent, int kind);
