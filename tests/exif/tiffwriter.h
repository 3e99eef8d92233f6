#pragma once
// A small writer of TIFF/Exif structures for tests: IFDs with fields of every type, sub-IFDs,
// forced (bad) offsets and counts, in either byte order, and JPEG files that carry them in APP1.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tiffw {

struct Ifd;

struct Field {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> bytesLE;   // values encoded little-endian element by element (swapped for MM)
    int elementSize = 1;
    std::shared_ptr<Ifd> sub;       // LONG pointer to a sub-IFD written after this IFD
    bool forceValue = false;        // write valueField as is (bad offsets, loops)
    uint32_t valueField = 0;
    QByteArray blob;                // out-of-line bytes written as they are (maker notes)
};

struct Ifd {
    std::vector<Field> fields;
    uint32_t nextIfd = 0;

    Ifd& add(Field f)
    {
        fields.push_back(std::move(f));
        return *this;
    }
};

inline Field make(uint16_t tag, uint16_t type, uint32_t count)
{
    Field f;
    f.tag = tag;
    f.type = type;
    f.count = count;
    return f;
}

inline void putLE(std::vector<uint8_t>& v, uint64_t x, int size)
{
    for (int i = 0; i < size; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}

inline Field ascii(uint16_t tag, const QByteArray& text)
{
    Field f = make(tag, 2, uint32_t(text.size() + 1));
    for (char c : text)
        f.bytesLE.push_back(uint8_t(c));
    f.bytesLE.push_back(0);
    return f;
}
inline Field bytes(uint16_t tag, uint16_t type, const QByteArray& raw)  // BYTE, SBYTE, UNDEFINED
{
    Field f = make(tag, type, uint32_t(raw.size()));
    for (char c : raw)
        f.bytesLE.push_back(uint8_t(c));
    return f;
}
inline Field shorts(uint16_t tag, std::initializer_list<int> vals, uint16_t type = 3)
{
    Field f = make(tag, type, uint32_t(vals.size()));
    f.elementSize = 2;
    for (int v : vals)
        putLE(f.bytesLE, uint16_t(v), 2);
    return f;
}
inline Field shortv(uint16_t tag, int v) { return shorts(tag, {v}); }
inline Field longs(uint16_t tag, std::initializer_list<int64_t> vals, uint16_t type = 4)
{
    Field f = make(tag, type, uint32_t(vals.size()));
    f.elementSize = 4;
    for (int64_t v : vals)
        putLE(f.bytesLE, uint32_t(v), 4);
    return f;
}
inline Field longv(uint16_t tag, int64_t v) { return longs(tag, {v}); }
// RATIONAL (type 5) or SRATIONAL (type 10): pairs of numerator, denominator.
inline Field rationals(uint16_t tag, std::initializer_list<std::pair<int64_t, int64_t>> vals, uint16_t type = 5)
{
    Field f = make(tag, type, uint32_t(vals.size()));
    f.elementSize = 4;
    for (auto [n, d] : vals) {
        putLE(f.bytesLE, uint32_t(n), 4);
        putLE(f.bytesLE, uint32_t(d), 4);
    }
    return f;
}
inline Field rational(uint16_t tag, int64_t n, int64_t d) { return rationals(tag, {{n, d}}); }
inline Field srational(uint16_t tag, int64_t n, int64_t d) { return rationals(tag, {{n, d}}, 10); }
inline Field subIfd(uint16_t tag, Ifd ifd)
{
    Field f = make(tag, 4, 1);
    f.sub = std::make_shared<Ifd>(std::move(ifd));
    return f;
}
// A field whose value field is written as given (an offset anywhere, a count of any size).
inline Field raw(uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField)
{
    Field f = make(tag, type, count);
    f.forceValue = true;
    f.valueField = valueField;
    return f;
}
// UNDEFINED bytes always written out of line (a maker note, a user comment).
inline Field blob(uint16_t tag, const QByteArray& data, uint16_t type = 7)
{
    Field f = make(tag, type, uint32_t(data.size()));
    f.blob = data;
    return f;
}

class Writer {
public:
    explicit Writer(bool bigEndian) : m_be(bigEndian) {}

    // The TIFF structure: header, IFD0 at offset 8 and everything it points to.
    QByteArray build(const Ifd& ifd0)
    {
        m_out.clear();
        m_out.append(m_be ? "MM" : "II");
        put(42, 2);
        put(8, 4);
        writeIfd(ifd0);
        return m_out;
    }

private:
    void put(uint64_t v, int size) { putAt(m_out.size(), v, size, true); }
    void putAt(qsizetype pos, uint64_t v, int size, bool append = false)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = m_be ? 8 * (size - 1 - i) : 8 * i;
            const char c = char(uint8_t(v >> shift));
            if (append)
                m_out.append(c);
            else
                m_out[pos + i] = c;
        }
    }
    // Element bytes in file order.
    QByteArray encode(const Field& f) const
    {
        QByteArray b;
        const int es = f.elementSize;
        for (size_t i = 0; i + es <= f.bytesLE.size(); i += es)
            for (int k = 0; k < es; ++k)
                b.append(char(f.bytesLE[i + (m_be ? es - 1 - k : k)]));
        return b;
    }
    void align()
    {
        if (m_out.size() % 2)
            m_out.append('\0');
    }
    void writeIfd(const Ifd& ifd)
    {
        align();
        const qsizetype start = m_out.size();
        put(ifd.fields.size(), 2);
        for (const Field& f : ifd.fields) {
            put(f.tag, 2);
            put(f.type, 2);
            put(f.count, 4);
            put(0, 4);
        }
        put(ifd.nextIfd, 4);
        for (size_t i = 0; i < ifd.fields.size(); ++i) {
            const Field& f = ifd.fields[i];
            const qsizetype valuePos = start + 2 + 12 * qsizetype(i) + 8;
            if (f.forceValue) {
                putAt(valuePos, f.valueField, 4);
            } else if (f.sub) {
                align();
                putAt(valuePos, uint32_t(m_out.size()), 4);
                writeIfd(*f.sub);
            } else if (!f.blob.isNull()) {
                align();
                putAt(valuePos, uint32_t(m_out.size()), 4);
                m_out.append(f.blob);
            } else {
                const QByteArray data = encode(f);
                if (data.size() <= 4) {
                    for (int k = 0; k < data.size(); ++k)
                        m_out[valuePos + k] = data[k];
                } else {
                    align();
                    putAt(valuePos, uint32_t(m_out.size()), 4);
                    m_out.append(data);
                }
            }
        }
    }

    bool m_be;
    QByteArray m_out;
};

inline QByteArray tiff(const Ifd& ifd0, bool bigEndian = false) { return Writer(bigEndian).build(ifd0); }

inline QByteArray segment(uint8_t marker, const QByteArray& body)
{
    QByteArray s;
    s.append(char(0xFF)).append(char(marker));
    const int len = int(body.size()) + 2;
    s.append(char(len >> 8)).append(char(len & 0xFF));
    return s + body;
}

// A JPEG file: SOI, the given segments, then a start of scan with a little data and EOI.
inline QByteArray jpeg(const QList<QByteArray>& segments)
{
    QByteArray j("\xFF\xD8", 2);
    for (const QByteArray& s : segments)
        j += s;
    j += segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
    j += QByteArray("\x12\x34\x56\x78", 4);
    j += QByteArray("\xFF\xD9", 2);
    return j;
}

// The Exif APP1 segment(s) of a TIFF structure; splitAt cuts the body into several APP1 segments.
inline QList<QByteArray> exifApp1(const QByteArray& tiffData, QList<int> splitAt = {})
{
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiffData;
    QList<QByteArray> out;
    int from = 0;
    splitAt.append(int(body.size()));
    for (int cut : splitAt) {
        out.append(segment(0xE1, body.mid(from, cut - from)));
        from = cut;
    }
    return out;
}

inline QByteArray jpegWithExif(const QByteArray& tiffData) { return jpeg(exifApp1(tiffData)); }

} // namespace tiffw
