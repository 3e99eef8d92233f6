#pragma once
// Text labels in the editor: turning them between horizontal and vertical writing, copying text
// attributes from one label to others, and the overhangs of a text's first and last characters. A
// new label and its box fitted to its text are the page's (page/labelbox.h).
#include <QString>
#include <functional>

#include "design/labelcontrol.h"
#include "layout/page/labelbox.h"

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

// The box of a label turned about its centre.
QRect labelTurnedRect(const QRect& r);
