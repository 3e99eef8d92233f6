#pragma once
// Creating new elements at a drop point inside the element they were dropped on. The new element
// becomes the current element. The creators of text labels, calendars and the containers come with
// those elements.
#include "design/designcontrol.h"
#include "layout/page/newelement.h"

class QObject;
class QWidget;

TImageWW* ImageCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);
TPaintBoxWW* PanelCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);
// direction 1: horizontal; a drag from the vertical-line button (BBtnLineTate) makes a vertical line.
TLineNW* LineCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h, int direction, const QObject* dragSource);
