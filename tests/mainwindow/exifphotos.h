#pragma once
// Photos for the Exif label tests: small JPEGs of a chosen shape whose Exif block names the camera's
// maker and model, the time taken, the exposure (1/250 s, F2.8, no compensation) and, when given,
// the lens.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <utility>

#include "exif/tiffwriter.h"

struct ExifPhotoSpec {
    ExifPhotoSpec(QByteArray model_, QSize size_ = QSize(120, 80), QByteArray make_ = "Zunaki Optical", QByteArray lens_ = {})
        : model(std::move(model_)), make(std::move(make_)), lens(std::move(lens_)), size(size_)
    {
    }
    QByteArray model;
    QByteArray make;
    QByteArray lens;  // the lens model tag; empty: none
    QSize size;
};

inline QByteArray exifPhotoJpeg(const ExifPhotoSpec& s)
{
    QImage img(s.size, QImage::Format_RGB32);
    img.fill(QColor(200, 220, 240));
    QByteArray plain;
    QBuffer b(&plain);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    tiffw::Ifd exif;
    exif.add(tiffw::rational(0x829A, 1, 250)).add(tiffw::rational(0x829D, 28, 10));
    exif.add(tiffw::ascii(0x9003, "2026:05:12 10:20:30")).add(tiffw::srational(0x9204, 0, 3));
    if (!s.lens.isEmpty())
        exif.add(tiffw::ascii(0xA434, s.lens));
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, s.make)).add(tiffw::ascii(0x0110, s.model)).add(tiffw::subIfd(0x8769, exif));
    const QByteArray app1 = tiffw::exifApp1(tiffw::tiff(ifd0)).first();
    return plain.left(2) + app1 + plain.mid(2);
}
