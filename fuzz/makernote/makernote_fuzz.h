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
#include "makernote_seeds.h"

namespace mnfuzz {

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

// Handles "-make_seeds=<folder>" (and "-corpus=<folder>"): writes the seeds and ends the program,
// saying on the standard error why when it wrote none.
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
    QString message;
    const int status = makeSeeds(out, corpus, makeWord, offsetsFromTiff, &message);
    std::fprintf(status == 0 ? stdout : stderr, "%s%s\n", status == 0 ? "" : "make_seeds: ",
                 message.toLocal8Bit().constData());
    std::exit(status);
}

} // namespace mnfuzz
