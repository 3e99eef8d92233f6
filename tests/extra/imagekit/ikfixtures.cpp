#include "ikfixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <vector>

namespace fixtures {
namespace {

void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}
void put32(QByteArray& b, uint32_t v)
{
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}
void set32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

struct Tag {
    uint16_t tag, type;
    uint32_t count, value;
};

void putEntry(QByteArray& b, const Tag& t)
{
    put16(b, t.tag);
    put16(b, t.type);
    put32(b, t.count);
    if (t.type == 3 && t.count == 1) {
        put16(b, uint16_t(t.value));
        put16(b, 0);
    } else {
        put32(b, t.value);
    }
}

} // namespace

QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int r = w > 1 ? 255 * x / (w - 1) : 0;
            const int g = h > 1 ? 255 * y / (h - 1) : 0;
            const int b = ((x / 8 + y / 8) % 2) ? 220 : 30;
            img.setPixel(x, y, qRgb(r, g, b));
        }
    return img;
}

QByteArray jpeg(const QImage& image, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(quality);
    w.setProgressiveScanWrite(progressive);
    w.write(image);
    return bytes;
}

QByteArray withExif(const QByteArray& jpegBytes, const ExifOptions& o)
{
    // TIFF block: header, IFD0 (one entry), IFD1 (two entries), thumbnail.
    QByteArray t("II*\0", 4);
    put32(t, 8);
    const uint32_t ifd0 = 8, ifd0Size = 2 + 12 + 4;
    const uint32_t ifd1 = ifd0 + ifd0Size, ifd1Size = 2 + 2 * 12 + 4;
    const uint32_t thumbAt = ifd1 + ifd1Size;
    put16(t, 1);
    putEntry(t, {0x0112, o.ifd0TypeOverride ? o.ifd0TypeOverride : uint16_t(3), o.ifd0CountOverride ? o.ifd0CountOverride : 1u, 1});
    put32(t, o.thumbnail.isEmpty() ? 0 : (o.ifd1InsideIfd0 ? ifd0 + 2 : ifd1));
    if (!o.thumbnail.isEmpty()) {
        put16(t, 2);
        putEntry(t, {0x0201, 4, 1, thumbAt});
        putEntry(t, {0x0202, 4, 1, o.thumbLengthOverride ? o.thumbLengthOverride : uint32_t(o.thumbnail.size())});
        put32(t, 0);
        t += o.thumbnail;
    }
    QByteArray seg("Exif\0\0", 6);
    seg += t;
    QByteArray app1;
    app1.append(char(0xFF));
    app1.append(char(0xE1));
    const int len = seg.size() + 2;
    app1.append(char(len >> 8));
    app1.append(char(len & 0xFF));
    app1 += seg;
    QByteArray out = jpegBytes.left(2);
    out += app1;
    out += jpegBytes.mid(2);
    return out;
}

QByteArray tiff(const TiffOptions& o)
{
    const QImage img = pattern(o.width, o.height);
    QByteArray pixels;
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x) {
            const QRgb p = img.pixel(x, y);
            pixels.append(char(qRed(p)));
            pixels.append(char(qGreen(p)));
            pixels.append(char(qBlue(p)));
        }
    if (pixels.size() % 2)
        pixels.append('\0');
    QByteArray b("II*\0", 4);
    put32(b, 0);  // IFD offset, set below
    const uint32_t stripAt = uint32_t(b.size());
    b += pixels;
    const uint32_t bpsAt = uint32_t(b.size());
    put16(b, 8);
    put16(b, 8);
    put16(b, 8);
    put16(b, 0);
    uint32_t dateAt = 0;
    if (!o.dateTime.isEmpty()) {
        dateAt = uint32_t(b.size());
        b += o.dateTime;
        if (b.size() % 2)
            b.append('\0');
    }
    const uint32_t ifdAt = uint32_t(b.size());
    set32(b, 4, ifdAt);
    std::vector<Tag> tags = {
        {256, 4, 1, uint32_t(o.declaredWidth ? o.declaredWidth : o.width)},
        {257, 4, 1, uint32_t(o.declaredHeight ? o.declaredHeight : o.height)},
        {258, 3, 3, bpsAt},
        {259, 3, 1, 1},
        {262, 3, 1, 2},
        {273, 4, 1, stripAt},
        {277, 3, 1, 3},
        {278, 4, 1, uint32_t(o.height)},
        {279, 4, 1, uint32_t(int64_t(o.width) * o.height * 3 + o.stripByteCountDelta)},
    };
    if (o.duplicateTag)
        tags.insert(tags.begin() + 1, tags.front());
    if (dateAt)
        tags.push_back({306, 2, uint32_t(o.dateTime.size()), dateAt});
    put16(b, uint16_t(tags.size()));
    for (const Tag& t : tags)
        putEntry(b, t);
    const uint32_t nextAt = uint32_t(b.size());
    put32(b, o.loopToSelf ? ifdAt : 0);
    if (o.reducedWidth > 0 && o.reducedHeight > 0 && !o.loopToSelf) {
        const uint32_t smallAt = uint32_t(b.size());
        for (int i = 0; i < o.reducedWidth * o.reducedHeight; ++i) {
            b.append(char(qRed(o.reducedColour)));
            b.append(char(qGreen(o.reducedColour)));
            b.append(char(qBlue(o.reducedColour)));
        }
        if (b.size() % 2)
            b.append('\0');
        const uint32_t ifd1 = uint32_t(b.size());
        set32(b, int(nextAt), ifd1);
        const std::vector<Tag> small = {
            {254, 4, 1, 1},
            {256, 4, 1, uint32_t(o.reducedWidth)},
            {257, 4, 1, uint32_t(o.reducedHeight)},
            {258, 3, 3, bpsAt},
            {259, 3, 1, 1},
            {262, 3, 1, 2},
            {273, 4, 1, smallAt},
            {277, 3, 1, 3},
            {278, 4, 1, uint32_t(o.reducedHeight)},
            {279, 4, 1, uint32_t(o.reducedWidth * o.reducedHeight * 3)},
        };
        put16(b, uint16_t(small.size()));
        for (const Tag& t : small)
            putEntry(b, t);
        put32(b, 0);
    }
    return b;
}

QByteArray tiff(int width, int height)
{
    TiffOptions o;
    o.width = width;
    o.height = height;
    return tiff(o);
}

QString writeTemp(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace fixtures
