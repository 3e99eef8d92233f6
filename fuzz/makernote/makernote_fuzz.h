#pragma once
// Shared part of the maker-note fuzz targets: the input is one maker note, placed in a minimal TIFF
// file (IFD0 with Make, Model and the Exif IFD; the Exif IFD with a fired Flash and the MakerNote)
// and read with the program's Exif reader.
//
// Input: byte 0 chooses the file's byte order (bit 0 set: "MM"), the rest is the note. The note
// stands at kNotePos of the TIFF data, so offsets counted from the TIFF header stay meaningful.
//
// Seeds come from the camera files of the shared corpus:
//   fuzz_makernote_<maker> -make_seeds=<folder> [-corpus=<corpus>/exif]
// writes the notes of that maker's photos into <folder>, each moved to kNotePos.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"
#include "../common/silentui.h"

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

// The minimal TIFF file around a note.
inline QByteArray wrap(const QByteArray& make, bool be, const QByteArray& note)
{
    QByteArray out = be ? QByteArray("MM\x00\x2A", 4) : QByteArray("II\x2A\x00", 4);
    put(out, 8, 4, be);
    const QByteArray mk = make.left(19);
    put(out, 3, 2, be);
    put(out, 0x010F, 2, be), put(out, 2, 2, be), put(out, uint32_t(mk.size() + 1), 4, be), put(out, 50, 4, be);
    put(out, 0x0110, 2, be), put(out, 2, 2, be), put(out, 5, 4, be), put(out, 70, 4, be);
    put(out, 0x8769, 2, be), put(out, 4, 2, be), put(out, 1, 4, be), put(out, 80, 4, be);
    put(out, 0, 4, be);
    out += mk;
    out.append(QByteArray(70 - out.size(), '\0'));
    out += QByteArray("Fuzz\0", 5);
    out.append(QByteArray(80 - out.size(), '\0'));
    put(out, 2, 2, be);
    put(out, 0x9209, 2, be), put(out, 3, 2, be), put(out, 1, 4, be), put(out, 1, 2, be), put(out, 0, 2, be);
    put(out, 0x927C, 2, be), put(out, 7, 2, be), put(out, uint32_t(note.size()), 4, be), put(out, kNotePos, 4, be);
    put(out, 0, 4, be);
    out.append(QByteArray(kNotePos - out.size(), '\0'));
    return out + note;
}

inline void setUp(const char* name)
{
    static QTemporaryDir* data = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-makernote-XXXXXX"));
    qputenv("XDG_DATA_HOME", data->path().toUtf8());
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    new QCoreApplication(argc, argv);
    static SilentUi silent;
    setUiServices(&silent);
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
}

inline void runOne(const QByteArray& make, const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const bool be = data[0] & 1;
    const QByteArray note(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ReadExifBytes(wrap(make, be, note), ExifFileClass::Tiff, QStringLiteral("fuzz.tif"));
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

// Handles "-make_seeds=<folder>" (and "-corpus=<folder>"): writes the seeds and ends the program.
inline void makeSeedsIfAsked(int argc, char** argv, const QByteArray& makeWord, bool offsetsFromTiff)
{
    QString out, corpus = QStringLiteral(VELMORA_CORPUS_DIR "/exif");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-make_seeds=", 12) == 0)
            out = QString::fromLocal8Bit(argv[i] + 12);
        else if (std::strncmp(argv[i], "-corpus=", 8) == 0)
            corpus = QString::fromLocal8Bit(argv[i] + 8);
    }
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    int written = 0;
    for (const QString& name : QDir(corpus).entryList(QDir::Files, QDir::Name)) {
        QFile f(corpus + u'/' + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray seed = extractNote(tiffData(f.readAll()), makeWord, offsetsFromTiff);
        if (seed.isEmpty())
            continue;
        QFile s(out + u'/' + name + QStringLiteral(".note"));
        if (s.open(QIODevice::WriteOnly | QIODevice::Truncate) && s.write(seed) == seed.size())
            ++written;
    }
    std::printf("%d seed(s) written to %s\n", written, qPrintable(out));
    std::exit(written > 0 ? 0 : 1);
}

} // namespace mnfuzz
