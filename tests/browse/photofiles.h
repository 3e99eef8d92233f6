#pragma once
// Small photos made by the browsing tests: plain JPEGs and JPEGs whose Exif block carries an
// embedded thumbnail of another colour, so that a test sees which of the two was drawn.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace photos {

inline QByteArray jpeg(int w, int h, QColor colour, int quality = 85)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", quality);
    return out;
}

inline void put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
inline void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// The JPEG with an APP1 Exif block (little-endian TIFF: IFD0 with an orientation, IFD1 pointing at
// the thumbnail) inserted after SOI.
inline QByteArray withExifThumbnail(const QByteArray& main, const QByteArray& thumb)
{
    QByteArray tiff("II*\0", 4);
    put32(tiff, 8);
    // IFD0 at 8: one entry, then the offset of IFD1.
    put16(tiff, 1);
    put16(tiff, 0x0112);
    put16(tiff, 3);
    put32(tiff, 1);
    put32(tiff, 1);
    const quint32 ifd1 = 8 + 2 + 12 + 4;
    put32(tiff, ifd1);
    // IFD1: thumbnail offset and length.
    put16(tiff, 2);
    const quint32 thumbAt = ifd1 + 2 + 24 + 4;
    put16(tiff, 0x0201);
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, thumbAt);
    put16(tiff, 0x0202);
    put16(tiff, 4);
    put32(tiff, 1);
    put32(tiff, quint32(thumb.size()));
    put32(tiff, 0);
    tiff += thumb;
    QByteArray app1("Exif\0\0", 6);
    app1 += tiff;
    QByteArray seg;
    seg.append(char(0xFF)).append(char(0xE1));
    const int len = int(app1.size()) + 2;
    seg.append(char(len >> 8)).append(char(len & 0xFF));
    seg += app1;
    return main.left(2) + seg + main.mid(2);
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace photos
