#pragma once
// Pixel helpers of the drawing tests: a white page and the box of its dark pixels.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <climits>

namespace pixels {

inline QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The bounding box of the pixels darker than the threshold inside area (the whole image when empty).
inline QRect inkBox(const QImage& img, QRect area = {}, int threshold = 160)
{
    area = area.isEmpty() ? img.rect() : area.intersected(img.rect());
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < threshold) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

} // namespace pixels
