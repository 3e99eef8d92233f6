#include "exif/exifcontext.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "exif/exiftexts.h"
#include "platform/cnumber.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

int exifTypeSize(uint16_t type)
{
    switch (type) {
    case kTypeByte:
    case kTypeAscii:
    case kTypeSByte:
    case kTypeUndefined: return 1;
    case kTypeShort:
    case kTypeSShort: return 2;
    case kTypeLong:
    case kTypeSLong:
    case kTypeFloat: return 4;
    case kTypeRational:
    case kTypeSRational: return 8;
    default: return 0;
    }
}

QString exifGeneralDecimal(double v)
{
    if (!std::isfinite(v))
        return QString();
    return cnum::general(v, 15);
}

namespace {

// Bytes read from a file at a time: directories and their values lie close together.
constexpr qint64 kFileWindow = 64 * 1024;

} // namespace

ExifFileSource::ExifFileSource(int fd, qint64 size) : m_fd(fd), m_size(size) {}

const uint8_t* ExifFileSource::at(qint64 pos, qint64 n) const
{
    if (m_windowPos < 0 || pos < m_windowPos || pos + n > m_windowPos + m_window.size()) {
        const qint64 take = std::min(std::max(n, kFileWindow), m_size - pos);
        m_windowPos = -1;
        m_window.clear();
        if (take < n || pos < 0)
            throw ExifReadError("the file cannot be read");
        QByteArray w(take, Qt::Uninitialized);
        // One call to the system for the whole window.
        qint64 got = 0;
        while (got < take) {
            const ssize_t r = ::pread(m_fd, w.data() + got, size_t(take - got), off_t(pos + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                throw ExifReadError("the file cannot be read");
            got += r;
        }
        m_window = std::move(w);
        m_windowPos = pos;
    }
    return reinterpret_cast<const uint8_t*>(m_window.constData()) + (pos - m_windowPos);
}

ExifReadContext::ExifReadContext(const QByteArray& data, TExif& exifRec, TExifTitle& titleRec)
    : exif(exifRec), titles(titleRec), m_ownSource(std::make_unique<ExifMemorySource>(data)), m_source(*m_ownSource)
{
}

ExifReadContext::ExifReadContext(const ExifByteSource& source, TExif& exifRec, TExifTitle& titleRec)
    : exif(exifRec), titles(titleRec), m_source(source)
{
}

ExifReadContext::~ExifReadContext() = default;

const uint8_t* ExifReadContext::at(qint64 pos, qint64 n) const
{
    need(pos, n);
    return m_source.at(pos, n);
}

void ExifReadContext::need(qint64 pos, qint64 n) const
{
    if (!has(pos, n))
        throw ExifReadError("read outside the Exif data");
}

uint8_t ExifReadContext::u8(qint64 pos) const
{
    return *at(pos, 1);
}

uint16_t ExifReadContext::u16(qint64 pos) const
{
    const uint8_t* p = at(pos, 2);
    return bigEndian ? uint16_t((p[0] << 8) | p[1]) : uint16_t(p[0] | (p[1] << 8));
}

uint32_t ExifReadContext::u32(qint64 pos) const
{
    const uint8_t* p = at(pos, 4);
    return bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                     : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

QByteArray ExifReadContext::bytes(qint64 pos, qint64 n) const
{
    if (n == 0) {
        need(pos, 0);
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(at(pos, n)), n);
}

uint16_t ExifReadContext::swapWordIfMotorola(uint16_t v) const
{
    return bigEndian ? uint16_t((v >> 8) | (v << 8)) : v;
}

uint32_t ExifReadContext::swapLongIfMotorola(uint32_t v) const
{
    if (!bigEndian)
        return v;
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void ExifReadContext::loadEntry(qint64 pos)
{
    need(pos, 12);
    entry.tag = u16(pos);
    entry.type = u16(pos + 2);
    entry.count = u32(pos + 4);
    const uint8_t* raw = at(pos + 8, 4);
    for (int i = 0; i < 4; ++i)
        entry.raw[i] = raw[i];
    entry.pos = pos;
}

uint32_t ExifReadContext::entryValueField() const
{
    const auto& r = entry.raw;
    return bigEndian ? (uint32_t(r[0]) << 24) | (uint32_t(r[1]) << 16) | (uint32_t(r[2]) << 8) | r[3]
                     : uint32_t(r[0]) | (uint32_t(r[1]) << 8) | (uint32_t(r[2]) << 16) | (uint32_t(r[3]) << 24);
}

uint16_t ExifReadContext::entryWord(int index) const
{
    const auto& r = entry.raw;
    const int o = index == 0 ? 0 : 2;
    return bigEndian ? uint16_t((r[o] << 8) | r[o + 1]) : uint16_t(r[o] | (r[o + 1] << 8));
}

qint64 ExifReadContext::entryByteSize() const
{
    return qint64(entry.count) * exifTypeSize(entry.type);
}

qint64 ExifReadContext::entryValuesPos(qint64 base) const
{
    const qint64 n = entryByteSize();
    if (n <= 4) {
        need(entry.pos + 8, n);
        return entry.pos + 8;
    }
    const qint64 pos = base + qint64(entryValueField());
    need(pos, n);
    return pos;
}

QString exifBytesToText(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A decoder keeps the mark of a fault it met, so each text gets a new one.
    QStringDecoder cp932("Shift_JIS", QStringDecoder::Flag::Stateless);
    if (cp932.isValid()) {
        text = cp932.decode(bytes);
        if (!cp932.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

namespace {
// The bytes without the characters up to the blank at their ends, as the platform's Trim takes them.
// The view points into b: a temporary array is refused, since it would be freed at the end of the
// statement that made it while the view still points into it.
QByteArrayView trimmedBytes(const QByteArray& b)
{
    qsizetype s = 0, e = b.size();
    while (s < e && uint8_t(b[s]) <= 0x20)
        ++s;
    while (e > s && uint8_t(b[e - 1]) <= 0x20)
        --e;
    return QByteArrayView(b.constData() + s, e - s);
}
QByteArrayView trimmedBytes(QByteArray&&) = delete;

QString hex2(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return QString(QLatin1Char(digits[b >> 4])) + QLatin1Char(digits[b & 15]);
}
} // namespace

QString ExifReadContext::valueToText(qint64 base) const
{
    const uint16_t t = entry.type;
    if (t == 0 || t == kTypeSByte || t == kTypeSShort)
        return QString();
    if (t > kTypeSRational)
        return QStringLiteral("0");
    if (entry.count == 0)
        return QString();
    switch (t) {
    case kTypeByte: return QString::number(u8(entryValuesPos(base)));
    case kTypeAscii: {
        const QByteArray text = textAt(entryValuesPos(base), entryByteSize());
        return exifBytesToText(trimmedBytes(text));
    }
    case kTypeShort: return QString::number(u16(entryValuesPos(base)));
    case kTypeLong: return QString::number(u32(entryValuesPos(base)));
    case kTypeRational: {
        const qint64 pos = entryValuesPos(base);
        const uint32_t num = u32(pos), den = u32(pos + 4);
        return den == 0 ? QString() : exifGeneralDecimal(double(num) / double(den));
    }
    case kTypeUndefined: {
        if (entry.count <= 4) {
            QString s = QStringLiteral("*");
            for (uint32_t i = 0; i < entry.count; ++i) {
                if (i)
                    s += u',';
                s += hex2(entry.raw[i]);
            }
            return s + u'*';
        }
        // Longer values: the first group of four bytes at base + offset.
        const qint64 pos = base + qint64(entryValueField());
        const uint8_t* p = at(pos, 4);
        QString s = QStringLiteral("*");
        for (int i = 0; i < 4; ++i) {
            if (i)
                s += u',';
            s += hex2(p[i]);
        }
        return s + u'*';
    }
    case kTypeSLong: return QString::number(int32_t(u32(entryValuesPos(base))));
    case kTypeSRational: {
        const qint64 pos = entryValuesPos(base);
        const int32_t num = int32_t(u32(pos)), den = int32_t(u32(pos + 4));
        return den == 0 ? QString() : exifGeneralDecimal(double(num) / double(den));
    }
    default: return QString();
    }
}

QString ExifReadContext::valuesToText(qint64 base) const
{
    const uint16_t t = entry.type;
    if (t == 0 || entry.count == 0)
        return QString();
    if (t == kTypeAscii || t == kTypeRational)
        return valueToText(base);
    if (t > kTypeFloat)
        return QStringLiteral("0");
    const int sz = exifTypeSize(t);
    const qint64 pos = entryValuesPos(base);
    QString out;
    if (t == kTypeUndefined)
        out += u'*';
    for (qint64 i = 0; i < qint64(entry.count); ++i) {
        if (i)
            out += u',';
        const qint64 p = pos + i * sz;
        switch (t) {
        case kTypeByte: out += QString::number(u8(p)); break;
        case kTypeShort: out += QString::number(u16(p)); break;
        case kTypeLong: out += QString::number(u32(p)); break;
        case kTypeSByte: out += QString::number(int8_t(u8(p))); break;
        case kTypeUndefined: out += hex2(u8(p)); break;
        case kTypeSShort: out += QString::number(int16_t(u16(p))); break;
        case kTypeSLong: out += QString::number(int32_t(u32(p))); break;
        case kTypeSRational:
            out += QString::number(int32_t(u32(p))) + u'/' + QString::number(int32_t(u32(p + 4)));
            break;
        case kTypeFloat: out += QStringLiteral("%1").arg(u16(p), 4, 16, QLatin1Char('0')).toUpper(); break;
        default: break;
        }
    }
    if (t == kTypeUndefined)
        out += u'*';
    return out;
}

QString ExifReadContext::exposureBiasToText(qint64 base) const
{
    const qint64 pos = base + qint64(entryValueField());
    const int32_t num = int32_t(u32(pos)), den = int32_t(u32(pos + 4));
    if (den == 0)
        return QString();
    const double x = double(num) / double(den);
    if (x == 0)
        return QStringLiteral("0EV");
    return cnum::fixed(x, 1, true) + QStringLiteral("EV");
}

QString ExifReadContext::shortValuesToText(qint64 base) const
{
    if (entry.count == 0)
        return QString();
    const qint64 pos = entryValuesPos(base);
    QString out;
    for (qint64 i = 0; i < qint64(entry.count); ++i)
        out += QString::number(u16(pos + 2 * i)) + u',';
    return out;
}

std::array<QString, 4> ExifReadContext::readRationals4(qint64 base) const
{
    std::array<QString, 4> out;
    const qint64 n = std::min<qint64>(entry.count, 4);
    if (n == 0)
        return out;
    const qint64 pos = entry.count * 8 <= 4 ? entry.pos + 8 : base + qint64(entryValueField());
    for (qint64 i = 0; i < n; ++i) {
        const uint32_t num = u32(pos + 8 * i), den = u32(pos + 8 * i + 4);
        if (den != 0)
            out[i] = exifGeneralDecimal(double(num) / double(den));
    }
    return out;
}

std::vector<uint16_t> ExifReadContext::readWordsAt(qint64 base, int n) const
{
    const qint64 pos = base + qint64(entryValueField());
    need(pos, qint64(n) * 2);
    std::vector<uint16_t> out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        out[i] = u16(pos + 2 * i);
    return out;
}

QString ExifReadContext::leadingText(qint64 pos) const
{
    need(pos, 0);
    // Compared with the makers' ASCII marks only: each byte beyond ASCII stays one character.
    // The view points into bytes, which lives to the end of the function.
    const QByteArray bytes = textAt(pos, size() - pos);
    const QByteArrayView text = trimmedBytes(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    return (utf8.hasError() ? QString::fromLatin1(text) : decoded).toUpper();
}

QByteArray ExifReadContext::textAt(qint64 pos, qint64 maxLength) const
{
    need(pos, maxLength);
    QByteArray text;
    for (qint64 p = pos, end = pos + maxLength; p < end;) {
        const qint64 n = std::min<qint64>(256, end - p);
        const char* chunk = reinterpret_cast<const char*>(at(p, n));
        const void* nul = std::memchr(chunk, 0, size_t(n));
        if (nul) {
            text.append(chunk, static_cast<const char*>(nul) - chunk);
            break;
        }
        text.append(chunk, n);
        p += n;
    }
    return text;
}

void ExifReadContext::walkIfd(qint64 pos, const std::function<void()>& onEntry)
{
    const uint16_t count = u16(pos);
    if (m_visitedIfds.contains(pos))
        return;
    m_visitedIfds.insert(pos);
    for (int i = 0; i < count; ++i) {
        if (++m_entriesWalked > kEntryBudget)
            throw ExifReadError("entry budget of the read spent");
        loadEntry(pos + 2 + 12 * qint64(i));
        onEntry();
    }
}

void ExifReadContext::loadMakerTitles(const QString& group)
{
    titlesLoaded = true;
    if (group == ExifGroup::Nikon) {
        LoadExifTitlesNikon(titles);
        LoadNikonPictureControlTitles(titles);
    } else if (group == ExifGroup::Canon) {
        LoadExifTitlesCanon(canonPictureStyle, titles);
    } else if (group == ExifGroup::Pentax) {
        LoadExifTitlesPentax(titles);
    } else if (group == ExifGroup::Panasonic) {
        LoadExifTitlesPanasonic(titles);
    } else if (group == ExifGroup::Sony) {
        LoadExifTitlesSony(titles);
    } else if (group == ExifGroup::Olympus) {
        LoadExifTitlesOlympus(titles);
    } else if (group == ExifGroup::Fujifilm) {
        LoadExifTitlesFujifilm(titles);
    } else if (group == ExifGroup::NonExif) {
        LoadExifTitlesNoExif(titles);
    } else {
        LoadExifTitles(titles);
    }
}
