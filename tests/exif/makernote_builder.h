#pragma once
// Builds maker notes for the decoder tests and runs one decoder on them through the reader's
// per-read context, without a whole photo around them.
//
// The data are laid out as a minimal TIFF structure: header (8 bytes), then at 8 the MakerNote
// entry alone, then the note at kNotePos. Out-of-line values of the note's IFD are placed after
// the IFD; their offsets count from the position the caller names (0 = the TIFF header, or the
// note's first byte for notes that count from there).
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "exif/exifcontext.h"
#include "exif/exiftypes.h"
#include "exif/exifreader.h"
#include "exif/makernote.h"
#include "platform/inifile.h"
#include "platform/textvault.h"

#include <gtest/gtest.h>

#include "testenv.h"

namespace mkb {

constexpr qint64 kEntryPos = 10;  // the MakerNote entry (after the header and the entry count)
constexpr qint64 kNotePos = 32;   // where the note starts in the data

// One IFD entry of a note: its values in file order (already in the note's byte order).
struct E {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray data;
    bool forceField = false;  // write field as the value field (an offset anywhere)
    uint32_t field = 0;
};

class Order {
public:
    explicit Order(bool bigEndian) : be(bigEndian) {}
    bool be;

    QByteArray u16(uint32_t v) const
    {
        QByteArray b(2, '\0');
        b[be ? 0 : 1] = char(v >> 8);
        b[be ? 1 : 0] = char(v);
        return b;
    }
    QByteArray u32(uint32_t v) const
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[be ? 3 - i : i] = char(v >> (8 * i));
        return b;
    }
    E shorts(uint16_t tag, std::initializer_list<int> vals, uint16_t type = 3) const
    {
        E e{tag, type, uint32_t(vals.size()), {}};
        for (int v : vals)
            e.data += u16(uint32_t(v));
        return e;
    }
    E sshorts(uint16_t tag, std::initializer_list<int> vals) const { return shorts(tag, vals, 8); }
    E longs(uint16_t tag, std::initializer_list<int64_t> vals, uint16_t type = 4) const
    {
        E e{tag, type, uint32_t(vals.size()), {}};
        for (int64_t v : vals)
            e.data += u32(uint32_t(v));
        return e;
    }
    E slong(uint16_t tag, int64_t v) const { return longs(tag, {v}, 9); }
    E rationals(uint16_t tag, std::initializer_list<std::pair<int64_t, int64_t>> vals, uint16_t type = 5) const
    {
        E e{tag, type, uint32_t(vals.size()), {}};
        for (auto [n, d] : vals)
            e.data += u32(uint32_t(n)) + u32(uint32_t(d));
        return e;
    }
    E srational(uint16_t tag, int64_t n, int64_t d) const { return rationals(tag, {{n, d}}, 10); }
    E bytes(uint16_t tag, std::initializer_list<int> vals, uint16_t type = 1) const
    {
        E e{tag, type, uint32_t(vals.size()), {}};
        for (int v : vals)
            e.data += char(uint8_t(v));
        return e;
    }
    E ascii(uint16_t tag, const QByteArray& text) const
    {
        E e{tag, 2, uint32_t(text.size() + 1), text};
        e.data += '\0';
        return e;
    }
    E raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t field) const
    {
        E e{tag, type, count, {}};
        e.forceField = true;
        e.field = field;
        return e;
    }

    // An IFD that will stand at absolute position ifdPos: count, entries, a zero link (when
    // withLink), then the out-of-line values, whose offsets count from offsetBase.
    QByteArray ifd(const std::vector<E>& entries, qint64 ifdPos, qint64 offsetBase, bool withLink = true) const
    {
        QByteArray head = u16(uint32_t(entries.size()));
        QByteArray tail;
        const qint64 dataStart = ifdPos + 2 + 12 * qint64(entries.size()) + (withLink ? 4 : 0);
        for (const E& e : entries) {
            head += u16(e.tag) + u16(e.type) + u32(e.count);
            if (e.forceField) {
                head += u32(e.field);
            } else if (e.data.size() <= 4) {
                QByteArray f = e.data;
                f.resize(4, '\0');
                head += f;
            } else {
                if (tail.size() % 2)
                    tail += '\0';
                head += u32(uint32_t(dataStart + tail.size() - offsetBase));
                tail += e.data;
            }
        }
        if (withLink)
            head += u32(0);
        return head + tail;
    }
};

// The data around a note: TIFF header in the given order, one MakerNote entry pointing at
// kNotePos, then the note.
inline QByteArray around(const QByteArray& note, bool bigEndian, uint32_t noteOffset = uint32_t(kNotePos))
{
    const Order o(bigEndian);
    QByteArray d = bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4);
    d += o.u32(8);
    d += o.u16(1);
    d += o.u16(0x927C) + o.u16(7) + o.u32(uint32_t(note.size())) + o.u32(noteOffset);
    d.resize(kNotePos, '\0');
    return d + note;
}

// One decoder run: a fresh record (InitExifRecord), the maker key, then the maker-note dispatch.
struct Run {
    QByteArray data;
    TExif exif;
    bool result = false;
    bool undecoded = true;
    bool bigEndianAfter = false;
    int32_t panasonicRotation = 0;
};

struct Options {
    bool flashFired = false;
    QString presetWhiteBalance;  // WHITE_BLC before the note, as the Exif IFD may leave it
    uint32_t noteOffset = uint32_t(kNotePos);  // the MakerNote entry's offset (a bad one on purpose)
};

inline Run run(const QString& makerKey, const QByteArray& note, bool bigEndian, const Options& opt = {})
{
    Run r;
    r.data = around(note, bigEndian, opt.noteOffset);
    InitExifRecord(r.exif);
    r.exif.MakerKey = makerKey;
    if (!opt.presetWhiteBalance.isEmpty())
        r.exif.WHITE_BLC = opt.presetWhiteBalance;
    ExifReadContext ctx(r.data, r.exif, ExifTitles);
    ctx.bigEndian = bigEndian;
    ctx.tiffBase = 0;
    ctx.flashFired = opt.flashFired;
    ctx.loadEntry(kEntryPos);
    r.result = dispatchMakerNote(ctx);
    r.undecoded = ctx.makerNoteUndecoded;
    r.bigEndianAfter = ctx.bigEndian;
    r.panasonicRotation = ctx.panasonicRotation;
    return r;
}

// A note made of a leading text padded to prefixLen bytes, then an IFD written in the note's
// order (offsets from offsetBase, absolute).
inline QByteArray note(const QByteArray& prefix, const Order& o, const std::vector<E>& entries, qint64 offsetBase,
                       bool withLink = true)
{
    return prefix + o.ifd(entries, kNotePos + prefix.size(), offsetBase, withLink);
}

// One entry of a note and the text it gives one field.
struct EntryCase {
    const char* name;
    std::function<E(const Order&)> entry;
    QString TExif::*field;
    QString expected;
};

// Each case's entry alone in a note made by form, read for makerKey in both byte orders: its field
// holds what the case expects. With group given, each read also succeeds and finds that maker group.
inline void expectEntryFields(const QString& makerKey, const std::function<QByteArray(const Order&, const std::vector<E>&)>& form,
                              const std::vector<EntryCase>& cases, const QString& group = {})
{
    for (bool be : {false, true}) {
        const Order o(be);
        for (const EntryCase& c : cases) {
            const auto r = run(makerKey, form(o, {c.entry(o)}), be);
            if (!group.isEmpty()) {
                EXPECT_TRUE(r.result) << c.name;
                EXPECT_EQ(r.exif.MakerGroup, group) << c.name;
            }
            EXPECT_EQ(r.exif.*c.field, c.expected) << c.name << (be ? " (MM)" : " (II)");
        }
    }
}

// Every key of a decoder's key table has a text in the default value-text file, and the table
// names every section the decoder looks codes up in.
inline void expectEveryKeyHasText(const std::vector<std::pair<Kubun, QStringList>>& table,
                                  const std::vector<Kubun>& sectionsUsed)
{
    const IniFile ini = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("EXK01.txt"))));
    for (Kubun used : sectionsUsed) {
        bool listed = false;
        for (const auto& entry : table)
            listed = listed || entry.first == used;
        EXPECT_TRUE(listed) << kubunSectionName(used).toStdString() << " has no keys in the table";
    }
    for (const auto& [section, keys] : table) {
        EXPECT_FALSE(keys.isEmpty()) << kubunSectionName(section).toStdString();
        for (const QString& key : keys)
            EXPECT_FALSE(ini.readString(kubunSectionName(section), key).isEmpty())
                << kubunSectionName(section).toStdString() << "[" << key.toStdString() << "]";
    }
}

// One expected field of a corpus camera file read with code texts ("SECTION[key]").
struct CorpusField {
    const char* file;
    QString TExif::*field;  // nullptr: the maker group
    QString expected;
};

// Reads each named corpus file through the whole reader with code texts on and checks the fields.
// Returns false when the corpus is not present.
inline bool checkCorpusFields(const std::vector<CorpusField>& cases)
{
    if (testenv::corpusDir().isEmpty())
        return false;
    const bool codes = exifKubunCodeMode();
    setExifKubunCodeMode(true);
    for (const CorpusField& c : cases) {
        const QString path = testenv::corpusDir() + QStringLiteral("/exif/") + QLatin1String(c.file);
        EXPECT_EQ(ReadExifFile(path), 1) << c.file;
        const QString got = c.field ? ExifData.*c.field : ExifData.MakerGroup;
        EXPECT_EQ(got, c.expected) << c.file << " expected " << c.expected.toStdString();
    }
    setExifKubunCodeMode(codes);
    return true;
}

} // namespace mkb
