#pragma once
// A text label's box on the page: a new label made where it is dropped, its colour against what
// stands behind it, and its box grown to its text (also when the page is laid out again at another
// zoom).
#include <QSize>

#include "design/labelcontrol.h"
#include "layout/page/newelement.h"

// Makes a text label at (x, y) inside parent (snapped to the paper grid when snap is 1) and makes it
// the current element; x and y receive the point used.
TLabelNW* LabelCtlNew(QWidget* parent, int& x, int& y, const ElementHandlers& h, int snap, int maxLength, bool editKbn);

// A label colour on parent: white on a white design base or panel becomes black, black on black white.
TColor LabelColorAgainstParent(TColor c, const QWidget* parent);

// Grows the label so that its text fits (never shrinks it).
void LabelFitText(TLabelNW* label);
// The size LabelFitText gives the label (its own size when the text fits).
QSize labelFittedSize(const TLabelNW* label);
// The size a box of `current` pixels takes to hold the label's text drawn at `dpi`.
QSize labelFittedSizeAt(const TLabelNW* label, int dpi, QSize current);
// The size a label grows to for a text measuring cx x cy (never smaller than its current size).
QSize labelFitSize(bool across, QSize current, int cx, int cy);
