#pragma once
// The state of one Exif read and the checked byte, entry and value operations that the reader and
// every maker-note decoder share.
//
// Every read goes through ExifReadContext: positions are absolute offsets into the TIFF data of the
// photo (for a JPEG the joined APP1 bodies, for a TIFF-type file the file, read by offset), lengths and
// offsets are computed in 64 bits and checked against the data before use, and a read outside the
// data throws ExifReadError. A walker catches it and keeps what it had decoded so far.
#include <QByteArray>
#include <QIODevice>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "exif/exiftexts.h"
#include "exif/exiftypes.h"

// Raised by every checked read that would leave the data, and by a walk that exceeds its budget.
class ExifReadError : public std::exception {
public:
    explicit ExifReadError(const char* what) : m_what(what) {}
    const char* what() const noexcept override { return m_what; }

private:
    const char* m_what;
};

// TIFF field types.
enum ExifType : uint16_t {
    kTypeByte = 1,
    kTypeAscii = 2,
    kTypeShort = 3,
    kTypeLong = 4,
    kTypeRational = 5,
    kTypeSByte = 6,
    kTypeUndefined = 7,
    kTypeSShort = 8,
    kTypeSLong = 9,
    kTypeSRational = 10,
    kTypeFloat = 11,
};
// Size in bytes of one element of a type; 0 for unknown types.
int exifTypeSize(uint16_t type);

// One 12-byte IFD entry as it stands in the file; tag, type and count already byte-order corrected.
struct ExifEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::array<uint8_t, 4> raw{};  // the value field in file order
    qint64 pos = -1;               // absolute position of the entry in the data
};

// Where the TIFF data of one read comes from: bytes in memory, or a file read by offset.
class ExifByteSource {
public:
    virtual ~ExifByteSource() = default;
    virtual qint64 size() const = 0;
    // n bytes at pos, which the caller has checked to lie inside [0, size()); valid until the next
    // call. Throws ExifReadError when they cannot be read.
    virtual const uint8_t* at(qint64 pos, qint64 n) const = 0;
};

// Bytes in memory; data must outlive the source.
class ExifMemorySource final : public ExifByteSource {
public:
    explicit ExifMemorySource(const QByteArray& data) : m_data(data) {}
    // A temporary array would be freed while the source still reads it.
    explicit ExifMemorySource(QByteArray&&) = delete;
    qint64 size() const override { return m_data.size(); }
    const uint8_t* at(qint64 pos, qint64) const override
    {
        return reinterpret_cast<const uint8_t*>(m_data.constData()) + pos;
    }

private:
    const QByteArray& m_data;
};

// A file read by offset: only the parts the reader asks for are read, a window at a time, so a
// large TIFF-type file is never held in memory whole.
class ExifFileSource final : public ExifByteSource {
public:
    // fd: a file open for reading, of size bytes, that stays open while the source is used.
    ExifFileSource(int fd, qint64 size);
    qint64 size() const override { return m_size; }
    const uint8_t* at(qint64 pos, qint64 n) const override;

private:
    int m_fd;
    qint64 m_size;
    mutable QByteArray m_window;
    mutable qint64 m_windowPos = -1;
};

class ExifReadContext {
public:
    // data must outlive the context. exif and titles are the records this read fills.
    ExifReadContext(const QByteArray& data, TExif& exif, TExifTitle& titles);
    ExifReadContext(const ExifByteSource& source, TExif& exif, TExifTitle& titles);
    // The context keeps what it reads from: a temporary array or source would be gone before the
    // context's first read.
    ExifReadContext(QByteArray&&, TExif&, TExifTitle&) = delete;
    ExifReadContext(const ExifByteSource&&, TExif&, TExifTitle&) = delete;
    ~ExifReadContext();
    ExifReadContext(const ExifReadContext&) = delete;
    ExifReadContext& operator=(const ExifReadContext&) = delete;

    // ---- the data
    qint64 size() const { return m_source.size(); }
    // Throws unless [pos, pos + n) lies inside the data.
    void need(qint64 pos, qint64 n) const;
    bool has(qint64 pos, qint64 n) const { return pos >= 0 && n >= 0 && pos <= size() && n <= size() - pos; }
    uint8_t u8(qint64 pos) const;
    uint16_t u16(qint64 pos) const;  // in the current byte order
    uint32_t u32(qint64 pos) const;
    QByteArray bytes(qint64 pos, qint64 n) const;

    // ---- byte order (true for "MM")
    bool bigEndian = false;
    uint16_t swapWordIfMotorola(uint16_t v) const;
    uint32_t swapLongIfMotorola(uint32_t v) const;

    // Position of the TIFF header in the data: 6 for a JPEG, 0 for a TIFF-type file.
    qint64 tiffBase = 0;

    // ---- the current entry
    ExifEntry entry;
    // Reads the 12-byte entry at pos into entry (throws when it does not fit).
    void loadEntry(qint64 pos);
    // The value field as a 32-bit number in the current byte order (the offset of the values).
    uint32_t entryValueField() const;
    // The value field's bytes in file order (SplitLongToBytes of the raw field).
    std::array<uint8_t, 4> entryBytes() const { return entry.raw; }
    // First and second SHORT of the value field in file order, byte-order corrected.
    uint16_t entryWord(int index) const;
    // Total byte size of the entry's values (count x element size), 64-bit.
    qint64 entryByteSize() const;
    // Absolute position of the entry's values: the value field itself when they fit in four bytes,
    // else base + offset. Throws when the values do not lie inside the data.
    qint64 entryValuesPos(qint64 base) const;

    // ---- value texts of the current entry (base: where its offsets count from)
    QString valueToText(qint64 base) const;     // the first value
    QString valuesToText(qint64 base) const;    // all values
    QString exposureBiasToText(qint64 base) const;
    QString shortValuesToText(qint64 base) const;
    // The first four RATIONALs as general decimal texts ("" for a zero denominator or a missing one).
    std::array<QString, 4> readRationals4(qint64 base) const;
    // n consecutive 16-bit values at base + the entry's offset, byte-order corrected.
    std::vector<uint16_t> readWordsAt(qint64 base, int n) const;
    // Bytes up to the first NUL at pos (inside the data), trimmed of control characters and blanks
    // at both ends and upper-cased.
    QString leadingText(qint64 pos) const;

    // ---- walking
    // Reads the 16-bit entry count at pos and loads each entry in turn into entry, calling onEntry
    // for it. An IFD already walked in this read is skipped; every entry counts against the read's
    // budget. Throws on a read outside the data or when the budget is spent.
    void walkIfd(qint64 pos, const std::function<void()>& onEntry);
    // Whether the IFD at pos was walked already in this read.
    bool ifdWalked(qint64 pos) const { return m_visitedIfds.contains(pos); }
    static constexpr int kEntryBudget = 200000;

    // ---- records and lookups
    TExif& exif;
    TExifTitle& titles;
    // The display text of a coded value (empty when the section has none); see exiftexts.h.
    QString kubun(Kubun section, const QString& key) const { return GetKubun(section, key); }
    // Fills titles with the maker list of a group (NIKON also takes its Picture Control titles).
    void loadMakerTitles(const QString& group);

    // ---- per-read flags shared with the maker-note decoders
    bool makerNoteUndecoded = true;
    int modelCount = 0;
    bool flashFired = false;
    uint16_t exposureProgramCode = 0;
    int32_t panasonicRotation = 0;
    QString imageAspectText;
    QString nikonColorMode;
    int canonPictureStyle = 0;  // word 10 of the last Canon 0x00A0 block of this read
    bool titlesLoaded = false;  // a title loader ran during this read

private:
    // n bytes at pos after the bounds check (throws outside the data).
    const uint8_t* at(qint64 pos, qint64 n) const;
    // The bytes from pos up to the first NUL, at most maxLength of them.
    QByteArray textAt(qint64 pos, qint64 maxLength) const;

    std::unique_ptr<ExifByteSource> m_ownSource;  // the memory source of the QByteArray form
    const ExifByteSource& m_source;
    QSet<qint64> m_visitedIfds;
    int m_entriesWalked = 0;
};

// The general decimal text of a number: shortest form with up to 15 significant digits.
QString exifGeneralDecimal(double v);

// The text of the bytes of a text field or a user comment, by one rule for all of them: plain ASCII
// as it is; else UTF-8 when the bytes are UTF-8; else CP932 when they are CP932 (what cameras and
// tools set for Japanese write); else one character per byte (Latin-1), so that no byte is lost.
QString exifBytesToText(QByteArrayView bytes);
