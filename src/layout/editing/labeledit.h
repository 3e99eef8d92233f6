#pragma once
// Text labels in the editor: the creator, growing a label to its text, turning it between
// horizontal and vertical writing, copying text attributes from one label to others, the text-edit
// dialog's opener, and the overhangs of a text's first and last characters.
#include <QString>
#include <functional>

#include "design/labelcontrol.h"
#include "layout/editing/creation.h"

// Makes a text label at (x, y) inside parent (snapped to the paper grid when snap is 1) and makes it
// the current element; x and y receive the point used.
TLabelNW* LabelCtlNew(QWidget* parent, int& x, int& y, const ElementHandlers& h, int snap, int maxLength, bool editKbn);

// A label colour on parent: white on a white design base or panel becomes black, black on black white.
TColor LabelColorAgainstParent(TColor c, const QWidget* parent);

// Grows the label so that its text fits (never shrinks it).
void LabelFitText(TLabelNW* label);
// The size LabelFitText gives the label (its own size when the text fits).
QSize labelFittedSize(const TLabelNW* label);
// Turns the label's box by 90 degrees about its centre.
void LabelTurn(TLabelNW* label);
// Copies the text and every text attribute of source onto target; dpi is the pixels per inch of the
// window the edit came from.
void CopyLabelAttributes(const TLabelNW* source, TLabelNW* target, int dpi);
// CopyLabelAttributes from source to every other selected label below parent.
void LabelAttrsApplyAll(QObject* parent, const TLabelNW* source, int dpi);

// Character codes of a text's first and last characters: a double-byte character of the Japanese
// code page gives lead * 256 + trail, a single byte its value, a character outside that code page its
// code point; 0 for an empty text.
unsigned GetFirstCharCode(const QString& text);
unsigned GetLastCharCode(const QString& text);
int GetFirstCharOverhang(const GdiText& t, const QString& text);
int GetLastCharOverhang(const GdiText& t, const QString& text);

// The size a label grows to for a text measuring cx x cy (never smaller than its current size).
QSize labelFitSize(bool across, QSize current, int cx, int cy);
// The box of a label turned about its centre.
QRect labelTurnedRect(const QRect& r);
