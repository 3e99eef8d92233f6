#pragma once
// Seeds of the maker-note fuzz targets, cut from the camera files of a photo corpus: each seed is
// one note, moved to kNotePos of a minimal TIFF file (see makernote_fuzz.h), after a byte that
// gives the file's byte order.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>

#include "exif/exifreader.h"

namespace mnfuzz {

constexpr int kNotePos = 112;

inline void put(QByteArray& out, uint32_t v, int size, bool be)
{
    for (int i = 0; i < size; ++i)
        out.append(char(uint8_t(v >> (be ? 8 * (size - 1 - i) : 8 * i))));
}

inline uint32_t get(const QByteArray& d, qint64 pos, int size, bool be)
{
    if (pos < 0 || pos + size > d.size())
        return 0;
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        const uint32_t b = uint8_t(d[pos + i]);
        v |= be ? b << (8 * (size - 1 - i)) : b << (8 * i);
    }
    return v;
}

// ---- seeds from the corpus

// The TIFF data of a corpus file: a JPEG's Exif APP1 body from its TIFF header on, or the file.
inline QByteArray tiffData(const QByteArray& file)
{
    if (file.startsWith("\xFF\xD8")) {
        QByteArray app1;
        if (!CopyJpegSegments(file, &app1) || !app1.startsWith(QByteArray("Exif\0\0", 6)))
            return QByteArray();
        return app1.mid(6);
    }
    return file;
}

// The note of a TIFF structure whose Make contains makeWord, moved to kNotePos. When offsetsFromTiff
// is set, the note's IFD sits at its first byte and its offsets count from the TIFF header; they
// are moved with the note.
inline QByteArray extractNote(const QByteArray& t, const QByteArray& makeWord, bool offsetsFromTiff)
{
    if (t.size() < 8 || (!t.startsWith("II") && !t.startsWith("MM")))
        return QByteArray();
    const bool be = t.startsWith("MM");
    const uint32_t ifd0 = get(t, 4, 4, be);
    const int n0 = int(get(t, ifd0, 2, be));
    QByteArray make;
    uint32_t exif = 0;
    for (int i = 0; i < n0 && i < 500; ++i) {
        const qint64 e = ifd0 + 2 + 12 * qint64(i);
        const uint32_t tag = get(t, e, 2, be), count = get(t, e + 4, 4, be), field = get(t, e + 8, 4, be);
        if (tag == 0x010F)
            make = count <= 4 ? t.mid(e + 8, count) : t.mid(field, count);
        if (tag == 0x8769)
            exif = field;
    }
    if (!make.toUpper().contains(makeWord) || exif == 0)
        return QByteArray();
    const int n = int(get(t, exif, 2, be));
    for (int i = 0; i < n && i < 500; ++i) {
        const qint64 e = exif + 2 + 12 * qint64(i);
        if (get(t, e, 2, be) != 0x927C)
            continue;
        const uint32_t count = get(t, e + 4, 4, be), at = get(t, e + 8, 4, be);
        if (qint64(at) + count > t.size())
            return QByteArray();
        QByteArray note = t.mid(at, count);
        if (offsetsFromTiff) {
            const int m = int(get(note, 0, 2, be));
            for (int k = 0; k < m && 2 + 12 * (k + 1) <= note.size(); ++k) {
                const qint64 ne = 2 + 12 * qint64(k);
                static const int kSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
                const uint32_t type = get(note, ne + 2, 2, be), cnt = get(note, ne + 4, 4, be);
                const qint64 bytes = type < 13 ? qint64(cnt) * kSize[type] : 0;
                if (bytes <= 4)
                    continue;
                const uint32_t field = get(note, ne + 8, 4, be);
                QByteArray moved;
                put(moved, field - at + kNotePos, 4, be);
                note.replace(ne + 8, 4, moved);
            }
        }
        return QByteArray(1, be ? '\x01' : '\x00') + note;
    }
    return QByteArray();
}

// Writes the seeds of the photos in corpus whose Make contains makeWord into out, one
// "<photo>.note" each. Answers the program's exit status: 0 when one seed or more was written, else 1
// with *message saying why (no corpus folder, no photo of the maker in it, a seed that could not be
// written); on success *message says how many were written where.
inline int makeSeeds(const QString& out, const QString& corpus, const QByteArray& makeWord, bool offsetsFromTiff,
                     QString* message)
{
    if (corpus.isEmpty() || !QFileInfo(corpus).isDir()) {
        *message = QStringLiteral("no photo corpus at %1, so no seed was written; name the folder of camera files "
                                  "with -corpus=<folder>")
                       .arg(corpus.isEmpty() ? QStringLiteral("(none given)") : corpus);
        return 1;
    }
    if (!QDir().mkpath(out)) {
        *message = QStringLiteral("cannot make the seed folder %1").arg(out);
        return 1;
    }
    int written = 0;
    for (const QString& name : QDir(corpus).entryList(QDir::Files, QDir::Name)) {
        QFile f(corpus + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray seed = extractNote(tiffData(f.readAll()), makeWord, offsetsFromTiff);
        if (seed.isEmpty())
            continue;
        QFile s(out + u'/' + name + QStringLiteral(".note"));
        if (!s.open(QIODevice::WriteOnly | QIODevice::Truncate) || s.write(seed) != seed.size()) {
            *message = QStringLiteral("cannot write the seed %1: %2").arg(s.fileName(), s.errorString());
            return 1;
        }
        ++written;
    }
    if (written == 0) {
        *message = QStringLiteral("no photo in %1 has a maker note of %2, so no seed was written")
                       .arg(corpus, QString::fromLatin1(makeWord));
        return 1;
    }
    *message = QStringLiteral("%1 seed(s) written to %2").arg(written).arg(out);
    return 0;
}

} // namespace mnfuzz
