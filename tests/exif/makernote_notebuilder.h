#pragma once
// Builds maker notes for the decoder tests: a note IFD in either byte order with its offsets counted
// from any base, and a TIFF-type file whose Exif IFD carries the note.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "exif/exifcontext.h"
#include "exif/exifreader.h"
#include "exif/exiftypes.h"

namespace mnb {

inline void putNum(QByteArray& out, uint64_t v, int size, bool be)
{
    for (int i = 0; i < size; ++i)
        out.append(char(uint8_t(v >> (be ? 8 * (size - 1 - i) : 8 * i))));
}

inline QByteArray num(uint64_t v, int size, bool be)
{
    QByteArray b;
    putNum(b, v, size, be);
    return b;
}

// One IFD; every value of more than four bytes goes after the IFD.
class Ifd {
public:
    explicit Ifd(bool bigEndian) : m_be(bigEndian) {}

    Ifd& add(uint16_t tag, uint16_t type, uint32_t count, const QByteArray& fileOrderBytes)
    {
        m_entries.push_back({tag, type, count, fileOrderBytes, false, 0});
        return *this;
    }
    Ifd& ascii(uint16_t tag, const QByteArray& text)
    {
        return add(tag, kTypeAscii, uint32_t(text.size() + 1), text + QByteArray(1, '\0'));
    }
    Ifd& undefined(uint16_t tag, const QByteArray& bytes, uint16_t type = kTypeUndefined)
    {
        return add(tag, type, uint32_t(bytes.size()), bytes);
    }
    Ifd& shorts(uint16_t tag, std::initializer_list<int> vals, uint16_t type = kTypeShort)
    {
        QByteArray b;
        for (int v : vals)
            putNum(b, uint16_t(v), 2, m_be);
        return add(tag, type, uint32_t(vals.size()), b);
    }
    Ifd& longs(uint16_t tag, std::initializer_list<int64_t> vals, uint16_t type = kTypeLong)
    {
        QByteArray b;
        for (int64_t v : vals)
            putNum(b, uint32_t(v), 4, m_be);
        return add(tag, type, uint32_t(vals.size()), b);
    }
    Ifd& longsV(uint16_t tag, const std::vector<uint32_t>& vals, uint16_t type = kTypeLong)
    {
        QByteArray b;
        for (uint32_t v : vals)
            putNum(b, v, 4, m_be);
        return add(tag, type, uint32_t(vals.size()), b);
    }
    Ifd& shortsV(uint16_t tag, const std::vector<uint16_t>& vals, uint16_t type = kTypeShort)
    {
        QByteArray b;
        for (uint16_t v : vals)
            putNum(b, v, 2, m_be);
        return add(tag, type, uint32_t(vals.size()), b);
    }
    Ifd& rationals(uint16_t tag, std::initializer_list<std::pair<int64_t, int64_t>> vals,
                   uint16_t type = kTypeRational)
    {
        QByteArray b;
        for (auto [n, d] : vals) {
            putNum(b, uint32_t(n), 4, m_be);
            putNum(b, uint32_t(d), 4, m_be);
        }
        return add(tag, type, uint32_t(vals.size()), b);
    }
    // An entry whose value field is written as given (an offset anywhere, any count).
    Ifd& raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField)
    {
        m_entries.push_back({tag, type, count, QByteArray(), true, valueField});
        return *this;
    }
    // An entry count other than the number of entries (a damaged IFD).
    Ifd& claimCount(int n)
    {
        m_claimed = n;
        return *this;
    }

    // The IFD bytes, for an IFD standing ifdOffset bytes after the base its offsets count from.
    QByteArray build(qint64 ifdOffset) const
    {
        QByteArray out;
        putNum(out, uint16_t(m_claimed >= 0 ? m_claimed : int(m_entries.size())), 2, m_be);
        const qint64 dataStart = ifdOffset + 2 + 12 * qint64(m_entries.size()) + 4;
        QByteArray data;
        for (const Entry& e : m_entries) {
            putNum(out, e.tag, 2, m_be);
            putNum(out, e.type, 2, m_be);
            putNum(out, e.count, 4, m_be);
            if (e.force) {
                putNum(out, e.field, 4, m_be);
            } else if (e.bytes.size() <= 4) {
                out.append(e.bytes);
                out.append(QByteArray(4 - e.bytes.size(), '\0'));
            } else {
                putNum(out, uint32_t(dataStart + data.size()), 4, m_be);
                data.append(e.bytes);
            }
        }
        putNum(out, 0, 4, m_be);
        return out + data;
    }

private:
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        QByteArray bytes;
        bool force;
        uint32_t field;
    };
    bool m_be;
    int m_claimed = -1;
    std::vector<Entry> m_entries;
};

// A TIFF-type file: IFD0 with Make, Model and the Exif IFD, whose entries are exifEntries (tags
// below 0x927C, inline values) then the MakerNote, then exifAfter (tags above 0x927C). The note is
// made by note(offset of the note from the TIFF header).
struct NoteFile {
    QByteArray data;
    qint64 makerNoteEntryPos = 0;
};

struct InlineEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // a SHORT or LONG value, written as the type asks
};

inline NoteFile tiffWithNote(bool be, const QByteArray& make, const std::function<QByteArray(qint64)>& note,
                             const std::vector<InlineEntry>& exifEntries = {},
                             const std::vector<InlineEntry>& exifAfter = {})
{
    QByteArray out = be ? QByteArray("MM\x00\x2A", 4) : QByteArray("II\x2A\x00", 4);
    putNum(out, 8, 4, be);
    const QByteArray model("Test Model");
    const qint64 ifd0 = 8;
    const qint64 makePos = ifd0 + 2 + 3 * 12 + 4;
    const qint64 modelPos = makePos + make.size() + 1;
    const qint64 exifPos = modelPos + model.size() + 1;
    putNum(out, 3, 2, be);
    putNum(out, 0x010F, 2, be), putNum(out, kTypeAscii, 2, be), putNum(out, make.size() + 1, 4, be);
    putNum(out, uint32_t(makePos), 4, be);
    putNum(out, 0x0110, 2, be), putNum(out, kTypeAscii, 2, be), putNum(out, model.size() + 1, 4, be);
    putNum(out, uint32_t(modelPos), 4, be);
    putNum(out, 0x8769, 2, be), putNum(out, kTypeLong, 2, be), putNum(out, 1, 4, be);
    putNum(out, uint32_t(exifPos), 4, be);
    putNum(out, 0, 4, be);
    out += make + QByteArray(1, '\0') + model + QByteArray(1, '\0');

    const size_t n = exifEntries.size() + 1 + exifAfter.size();
    const qint64 notePos = exifPos + 2 + 12 * qint64(n) + 4;
    const QByteArray noteBytes = note(notePos);
    putNum(out, uint16_t(n), 2, be);
    const auto putInline = [&](const InlineEntry& e) {
        putNum(out, e.tag, 2, be), putNum(out, e.type, 2, be), putNum(out, e.count, 4, be);
        if (e.type == kTypeShort || e.type == kTypeSShort) {
            putNum(out, uint16_t(e.value), 2, be);
            putNum(out, 0, 2, be);
        } else {
            putNum(out, e.value, 4, be);
        }
    };
    for (const InlineEntry& e : exifEntries)
        putInline(e);
    NoteFile f;
    f.makerNoteEntryPos = out.size();
    putNum(out, 0x927C, 2, be), putNum(out, kTypeUndefined, 2, be), putNum(out, noteBytes.size(), 4, be);
    putNum(out, uint32_t(notePos), 4, be);
    for (const InlineEntry& e : exifAfter)
        putInline(e);
    putNum(out, 0, 4, be);
    out += noteBytes;
    f.data = out;
    return f;
}

// Reads the file with the program's reader (TIFF kind).
inline int readNoteFile(const NoteFile& f, const QString& path = QStringLiteral("/photos/note.tif"))
{
    return ReadExifBytes(f.data, ExifFileClass::Tiff, path);
}

// Runs one decoder on the file's MakerNote entry with a fresh record (maker key given), as the Exif
// IFD walk would; returns the decoder's result.
inline bool runDecoder(const NoteFile& f, bool (*decoder)(ExifReadContext&), const QString& makerKey,
                       const std::function<void(ExifReadContext&)>& prepare = {})
{
    InitExifRecord(ExifData);
    ExifData.MakerKey = makerKey;
    ExifReadContext ctx(f.data, ExifData, ExifTitles);
    ctx.bigEndian = f.data.startsWith("MM");
    ctx.tiffBase = 0;
    ctx.loadEntry(f.makerNoteEntryPos);
    if (prepare)
        prepare(ctx);
    const bool fileOrder = ctx.bigEndian;
    const bool result = decoder(ctx);
    EXPECT_EQ(ctx.bigEndian, fileOrder) << "the decoder must give the file's byte order back";
    return result;
}

// A Nikon note: "Nikon", NUL, version, a TIFF header of the note's own order and the IFD after it.
inline QByteArray nikonNote(const Ifd& ifd, bool noteBigEndian, const QByteArray& lead = QByteArray("Nikon\0\x02\x10\0\0", 10))
{
    QByteArray n = lead;
    n += noteBigEndian ? QByteArray("MM\x00\x2A", 4) : QByteArray("II\x2A\x00", 4);
    putNum(n, 8, 4, noteBigEndian);
    return n + ifd.build(8);
}

// A Fujifilm note: "FUJIFILM", the 32-bit offset 12 and the IFD, offsets from the note's start.
inline QByteArray fujifilmNote(const Ifd& ifd, const QByteArray& lead = QByteArray("FUJIFILM"))
{
    QByteArray n = lead;
    putNum(n, 12, 4, false);
    return n + ifd.build(12);
}

} // namespace mnb
