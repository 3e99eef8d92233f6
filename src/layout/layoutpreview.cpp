#include "layout/layoutpreview.h"

#include <QWidget>

QImage MakeLayoutPreview(QWidget* paperPanel, int longSide)
{
    if (!paperPanel || longSide <= 0 || paperPanel->width() <= 0 || paperPanel->height() <= 0)
        return QImage();
    // A plain sheet of the paper's proportions until the page renderer draws the page itself.
    const int w = paperPanel->width(), h = paperPanel->height();
    const QSize size = w >= h ? QSize(longSide, std::max(1, longSide * h / w)) : QSize(std::max(1, longSide * w / h), longSide);
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
