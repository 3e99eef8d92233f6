#pragma once
// Progressive JPEGs whose scans walk a large picture thousands of times: small files that claim far
// more work than their bytes could honestly describe, for the tests and benchmarks of the decoder's
// bounds.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdint>

namespace hostile {

inline int jpegSegmentEnd(const QByteArray& j, int from)
{
    const int len = (uint8_t(j[from + 2]) << 8) | uint8_t(j[from + 3]);
    int pos = from + 2 + len;
    if (uint8_t(j[from + 1]) != 0xDA)
        return pos;
    while (pos + 1 < j.size() &&
           !(uint8_t(j[pos]) == 0xFF && uint8_t(j[pos + 1]) != 0 && (uint8_t(j[pos + 1]) < 0xD0 || uint8_t(j[pos + 1]) > 0xD7)))
        ++pos;
    return pos;
}

// A small progressive JPEG claiming width x height, its last scan repeated up to `scans`, padded
// so that its length fits the claim.
inline QByteArray manyScans(int width, int height, int scans)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray j;
    QBuffer buf(&j);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setProgressiveScanWrite(true);
    w.write(img);
    QByteArray lastScan;
    int count = 0, pos = 2;
    while (pos + 4 <= j.size() && uint8_t(j[pos + 1]) != 0xD9) {
        const int end = jpegSegmentEnd(j, pos);
        if (uint8_t(j[pos + 1]) == 0xDA) {
            lastScan = j.mid(pos, end - pos);
            ++count;
        }
        pos = end;
    }
    QByteArray out = j.left(pos);
    for (; count < scans; ++count)
        out += lastScan;
    out += QByteArray("\xFF\xD9", 2);
    for (int i = 2; i + 9 < out.size(); ++i)
        if (uint8_t(out[i]) == 0xFF && uint8_t(out[i + 1]) == 0xC2) {
            out[i + 5] = char(height >> 8);
            out[i + 6] = char(height & 0xFF);
            out[i + 7] = char(width >> 8);
            out[i + 8] = char(width & 0xFF);
            break;
        }
    const qint64 wanted = qint64(width / 8 + 1) * (height / 8 + 1) / 8;
    QByteArray padding;
    while (out.size() + padding.size() < wanted) {
        QByteArray seg("\xFF\xEF\xFF\xFF", 4);
        seg += QByteArray(0xFFFF - 2, '\0');
        padding += seg;
    }
    return out.left(2) + padding + out.mid(2);
}

} // namespace hostile
