#pragma once
// Shared body of the maker-note fuzz targets: the input is one maker note inside a minimal TIFF
// structure, and the target runs one maker's decoder on it through the maker-note dispatch.
//
// Input layout: byte 0 bit 0 = byte order of the TIFF data around the note (1 = "MM"); bytes 1-2
// (little-endian) = the note's offset from the TIFF header, so that notes whose values count from
// the header keep their offsets; the rest = the note itself. The TIFF data are the header, IFD0
// holding only the MakerNote entry, zero bytes up to the offset, then the note.
//
// Seeds: make_seeds.py (beside this file) cuts the notes out of the corpus camera files.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "exif/exifcontext.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exif/makernote.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"

namespace mnfuzz {

// Nothing modal while fuzzing.
class SilentUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString&, const QString&, MsgButtons, QWidget*) override { return MsgResult::Ok; }
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return Qt::NoModifier; }
};

inline void setUp(const char* name)
{
    static QTemporaryDir* data = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-note-XXXXXX"));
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

inline void put16(QByteArray& b, bool be, uint32_t v)
{
    b += char(be ? v >> 8 : v);
    b += char(be ? v : v >> 8);
}
inline void put32(QByteArray& b, bool be, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += char(v >> (be ? 8 * (3 - i) : 8 * i));
}

inline int runOne(const uint8_t* data, size_t size, const char* makerKey)
{
    if (size < 3)
        return 0;
    const bool be = data[0] & 1;
    const uint32_t offset = std::max<uint32_t>(26, uint32_t(data[1] | (data[2] << 8)));
    const QByteArray note(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    QByteArray tiff = be ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    put32(tiff, be, 8);
    put16(tiff, be, 1);
    put16(tiff, be, 0x927C);
    put16(tiff, be, 7);
    put32(tiff, be, uint32_t(note.size()));
    put32(tiff, be, offset);
    put32(tiff, be, 0);
    tiff.resize(offset, '\0');
    tiff += note;

    TExif exif;
    InitExifRecord(exif);
    exif.MakerKey = QString::fromLatin1(makerKey);
    ExifReadContext ctx(tiff, exif, ExifTitles);
    ctx.bigEndian = be;
    ctx.tiffBase = 0;
    ctx.flashFired = data[0] & 2;
    ctx.loadEntry(10);
    dispatchMakerNote(ctx);
    if (ctx.bigEndian != be)
        std::abort();  // the byte order of the data around a note must come back
    return 0;
}

} // namespace mnfuzz

#define VELMORA_MAKERNOTE_FUZZ_TARGET(makerKey)                                    \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)        \
    {                                                                              \
        static const bool ready = (mnfuzz::setUp("fuzz_makernote"), true);        \
        (void)ready;                                                               \
        return mnfuzz::runOne(data, size, makerKey);                               \
    }
