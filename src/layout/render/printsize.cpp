#include "layout/render/printsize.h"

#include <algorithm>
#include <cmath>

#include "platform/vclmath.h"

namespace {

// Device pixels at dpi to pixels at the print resolution of pictures.
int atPrintDpi(int px, int dpi)
{
    return std::max(1, vcl::roundInt(static_cast<double>(px) * kPrintPictureDpi / dpi));
}

} // namespace

QSize PrintPictureLoadSize(const QSize& photo, const QSize& printed, int dpi, int rotate)
{
    if (photo.width() <= 0 || photo.height() <= 0 || printed.width() <= 0 || printed.height() <= 0 || dpi <= 0)
        return {};
    const int needW = atPrintDpi(printed.width(), dpi);
    const int needH = atPrintDpi(printed.height(), dpi);
    const int turn = ((rotate % 36000) + 36000) % 36000;
    if (turn % 9000 == 0) {
        // A quarter turn lays the file's width along the printed height.
        const bool quarter = turn % 18000 != 0;
        const int w = quarter ? needH : needW;
        const int h = quarter ? needW : needH;
        return QSize(std::min(w, photo.width()), std::min(h, photo.height()));
    }
    // Any other angle: the turned picture's bounding box covers the printed rectangle; one scale.
    const double a = turn * M_PI / 18000.0;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    const double boxW = photo.width() * c + photo.height() * s;
    const double boxH = photo.width() * s + photo.height() * c;
    const double scale = std::min(1.0, std::max(needW / boxW, needH / boxH));
    return QSize(std::max(1, static_cast<int>(std::ceil(photo.width() * scale))),
                 std::max(1, static_cast<int>(std::ceil(photo.height() * scale))));
}

int PrintPictureDecodeLongSide(const QSize& photo, const QSize& load)
{
    if (photo.width() <= 0 || photo.height() <= 0 || load.isEmpty())
        return 0;
    const double scale = std::max(static_cast<double>(load.width()) / photo.width(),
                                  static_cast<double>(load.height()) / photo.height());
    const int photoLong = std::max(photo.width(), photo.height());
    // One pixel more keeps the decoder's whole-pixel fit from falling short of load on the short side.
    const int longSide = static_cast<int>(std::ceil(photoLong * scale)) + 1;
    return longSide >= photoLong ? 0 : longSide;
}
