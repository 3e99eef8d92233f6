#pragma once
// Hostile inputs made from sound ones, for the tests and the benchmarks that check that they are
// refused or bounded: progressive JPEGs whose scans walk a large picture thousands of times, and
// layout documents taken from a real one with what an attacker adds to its text or its pictures.
// Header-only; the document helpers need the layout library of the program that uses them.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>

#include <cstdint>

#include "layout/layoutdoc.h"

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

// The real document with `sections` added to its text and `pictures` to its records ("ThumbCnt"
// raised to match). Empty when the real document cannot be read.
inline QByteArray extendDocument(const QByteArray& real, const QByteArray& sections,
                                 const QList<layoutdoc::Picture>& pictures = {})
{
    layoutdoc::Document doc;
    QString error;
    if (!layoutdoc::decodeDocument(real, &doc, &error))
        return QByteArray();
    const qsizetype at = doc.iniText.indexOf("ThumbCnt=");
    if (at >= 0) {
        qsizetype end = at + 9;
        while (end < doc.iniText.size() && doc.iniText[end] >= '0' && doc.iniText[end] <= '9')
            ++end;
        const int count = doc.iniText.mid(at + 9, end - at - 9).toInt() + int(pictures.size());
        doc.iniText.replace(at + 9, end - at - 9, QByteArray::number(count));
    }
    doc.iniText += sections;
    doc.pictures += pictures;
    return layoutdoc::encodeDocument(doc);
}

// A section of our text for an element named by its number.
inline QByteArray elementSection(int number, int ctlNo, const QByteArray& parent, const QByteArray& more = {})
{
    return "[CT" + QByteArray::number(number).rightJustified(9, '0') + "]\r\nCtlNo=" + QByteArray::number(ctlNo) +
           "\r\nLeft=1\r\nTop=1\r\nWidth=5\r\nHeight=5\r\nParent=" + parent + "\r\n" + more;
}

// Panels each inside the one before, `levels` deep, below the real document's elements.
inline QByteArray deepNesting(const QByteArray& real, int levels)
{
    QByteArray s;
    for (int i = 0; i < levels; ++i)
        s += elementSection(1000 + i, 6,
                            i == 0 ? QByteArray("DesignCtl") : "CT" + QByteArray::number(1000 + i - 1).rightJustified(9, '0'));
    return extendDocument(real, s);
}

// `count` panels side by side on the design base.
inline QByteArray flatElements(const QByteArray& real, int count)
{
    QByteArray s;
    s.reserve(count * 100);
    for (int i = 0; i < count; ++i)
        s += elementSection(1000 + i, 6, "DesignCtl");
    return extendDocument(real, s);
}

// A text label whose caption is `bytes` long.
inline QByteArray hugeCaption(const QByteArray& real, qsizetype bytes)
{
    return extendDocument(real, elementSection(1000, 2, "DesignCtl", "Caption=" + QByteArray(bytes, 'W') + "\r\n"));
}

// A picture whose file name is `chars` characters long.
inline QByteArray longPath(const QByteArray& real, qsizetype chars)
{
    return extendDocument(real, elementSection(1000, 1, "DesignCtl", "FileName=" + QByteArray(chars, 'p') + ".jpg\r\n"));
}

// A picture that carries a progressive JPEG of thousands of scans as its embedded copy.
inline QByteArray embeddedScanBomb(const QByteArray& real)
{
    return extendDocument(real, elementSection(1000, 1, "DesignCtl"),
                          {layoutdoc::Picture{QStringLiteral("CT000001000"), manyScans(4000, 4000, 2647)}});
}

} // namespace hostile
