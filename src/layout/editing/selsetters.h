#pragma once
// Setters of the format tools: each changes one property on every selected element of its kind
// below start (the design base), marks what it changed and the document as modified.
#include <QString>

#include "platform/tcolor.h"

class QObject;

void SelFontNameSet(QObject* start, const QString& name);
void SelFontSizeSet(QObject* start, int points);
void SelFontColorSet(QObject* start, TColor color);
void SelUnderLineColorSet(QObject* start, TColor color);
// kind 0 bold, 1 italic, 2 the label's own underline.
void SelFontStyleSet(QObject* start, int kind, bool on);
void SelLayoutSet(QObject* start, int layout);
void SelAlignmentSet(QObject* start, int alignment);
// across: the new TateYokoKbn (true horizontal, false vertical).
void SelTateYokoSet(QObject* start, bool across);
void SelTransparentSet(QObject* start, bool transparent);
void SelLabelBackColorSet(QObject* start, TColor color);
void SelGyoukanSet(QObject* start, int gyoukan);
// Panels (kinds 6, 156, 256, 356).
void SelBackColorSet(QObject* start, TColor color);
// Parts of frame containers: part 110 title base, 120 caption base, 130 outer cell, 131 inner cell;
// contact cells (210) and photo caption bases (320) whatever the part.
void SelFrameColorSet(QObject* start, TColor color, int part);
