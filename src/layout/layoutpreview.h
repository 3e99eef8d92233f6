#pragma once
// The preview picture of the page that a layout document carries.
#include <QImage>

class QWidget;

// The page on the paper panel as a picture whose long side is longSide pixels; a null image when
// the page cannot be drawn.
QImage MakeLayoutPreview(QWidget* paperPanel, int longSide);
