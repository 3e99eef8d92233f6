#pragma once
// Hostile inputs made from sound ones, for the tests and the benchmarks that check that they are
// refused or bounded: progressive JPEGs whose scans walk a large picture thousands of times, and
// layout documents taken from a real one with what an attacker adds to its text or its pictures.
// Header-only; the document helpers need the layout library of the program that uses them.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

#include "hostilejpeg.h"
#include "layout/document/layoutdoc.h"

namespace hostile {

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
