#pragma once
// A text label's box on the page: a new label made where it is dropped, its colour against what
// stands behind it, and its box grown to its text (also when the page is laid out again at another
// zoom).
#include <QRect>
#include <QSize>

#include "design/labelcontrol.h"
#include "layout/page/newelement.h"

// Makes a text label at (x, y) inside parent (snapped to the paper grid when snap is 1) and makes it
// the current element; x and y receive the point used.
TLabelNW* LabelCtlNew(QWidget* parent, int& x, int& y, const ElementHandlers& h, int snap, int maxLength, bool editKbn);
// The height LabelCtlNew gives a new label, in the current zoom's pixels.
int labelNewHeight();

// A label colour on parent: white on a white design base or panel becomes black, black on black white.
TColor LabelColorAgainstParent(TColor c, const QWidget* parent);

// Grows the label so that its text fits (never shrinks it). everyZoom: the text is measured as it
// is drawn at every zoom of the window, its widest and tallest taken, and fitted in the pixels of
// 100 % (a text or font the user has just given the label gets the same millimetres at whatever
// zoom it is given); otherwise at the current zoom.
void LabelFitText(TLabelNW* label, bool everyZoom = false);
// The size LabelFitText gives the label (its own size when the text fits).
QSize labelFittedSize(const TLabelNW* label);
// The size a box of `current` pixels takes to hold the label's text drawn at `dpi` (everyZoom: as
// LabelFitText).
QSize labelFittedSizeAt(const TLabelNW* label, int dpi, QSize current, bool everyZoom = false);
// The size a label grows to for a text measuring cx x cy (never smaller than its current size).
QSize labelFitSize(bool across, QSize current, int cx, int cy);

// The part of an element that shows on the page, in its own pixels: its rectangle cut by every
// element it lies in (a cell clips its picture, a frame its cells). An empty rectangle for the
// design base, which clips nothing of the page.
QRect labelClipBox(const QWidget* parent);
// An Exif label on a picture or in a caption that fits what that element shows on the screen (the
// picture cut by its cell, the caption) fits it on the paper too: where the box's millimetres were
// taken at another zoom than the one shown and differ from its pixels by a fraction of one, the
// label's millimetres are moved (or, wider than the box, narrowed) by that fraction into the box,
// in a photo frame always, elsewhere as long as that changes none of the pixels they give at dpi.
void exifLabelMiriInBox(QObject* label, int dpi);
// Less room than this, in pixels, is too little to fit a label into: it keeps the width it has.
inline constexpr int kLabelMinRoom = 8;
// The room from x to the right edge of parent's clip box; 0 where parent clips nothing.
int labelRoomRightOf(const QWidget* parent, int x);

// An Exif label written across inside an element grows across no further than the room to the
// right edge of what its element shows (labelClipBox): its text wraps at its width there, and it
// grows down to hold every line. labelFittedSizeAt and LabelFitText follow this rule for it.
bool labelWrapsInParent(const TLabelNW* label);
// An Exif label in a caption base (of a multi-image cell or a photo frame) or on a cell's picture
// (of a multi-image frame, a contact sheet or a photo frame) was placed inside what its element shows
// in whole pixels of one zoom. Laid out from its millimetres at another zoom, its edges and the
// element's round apart and it may run out of it by a pixel or two: r, the box its millimetres give
// it there, comes back inside, moved left as far as it ran out at the right (its width kept, so that
// its text wraps as before). On a picture it keeps its height too: it moves back up as far as it ran
// out at the bottom, and back right or down where it ran out at the left or the top; in a caption the
// rows below the caption are cut. Only what is still larger than the box is cut. A label inside keeps
// r exactly, and so does one that runs out further (a pair below a caption too low for it); labels on
// cells keep the boxes of their millimetres. On a picture "a pixel or two" are those of 50 % in the
// current resolution's pixels.
QRect exifLabelBoxHeld(const TLabelNW* label, const QRect& r);
inline constexpr int kExifRoundingSlack = 2;  // pixels the roundings of a relayout can add
// exifLabelBoxHeld for every Exif label below root, each at the box it stands at now.
void ExifLabelsHoldInBoxes(QObject* root);
// The width of text on the label at the current zoom that holds it at every zoom of the window: its
// widest measure at 50, 75, 100 and 125 %, in the current zoom's pixels.
double labelTextWidthAtEveryZoom(const TLabelNW* label, const QString& text);
// Grows a label written across down (never across, never smaller) so that its text, wrapped at its
// width, shows every line at every zoom of the window; its millimetres follow.
void LabelHoldWrappedText(TLabelNW* label);
// The least height, in the current zoom's pixels, at which a label written across still shows every
// line of its text wrapped at its width, with its underline below the last, at every zoom of the
// window; its own height when it is written down. LabelHoldWrappedText gives a wrapped label room to
// spare below its lines, as a label grown to its text has; a block of Exif labels that would run out
// of its element by that spare room alone is given this height instead.
int labelLeastHeightShowingLines(const TLabelNW* label);
