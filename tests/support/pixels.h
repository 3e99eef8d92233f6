#pragma once
// Pixel helpers of the drawing tests: a white page, the box of its dark pixels, a PDF's first page
// rasterised.
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QRect>
#include <algorithm>
#include <climits>

namespace pixels {

// The first page of a PDF file at dpi, through pdftoppm (a PNG named base + ".png" is left behind);
// a null image when it cannot be rasterised.
inline QImage rasterisedPdf(const QString& pdf, int dpi, const QString& base)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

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
