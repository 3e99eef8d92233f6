#pragma once
// Small helpers that the maker-note decoders share on top of ExifReadContext.
#include <QString>

#include <cstdint>
#include <optional>

#include "exif/exifcontext.h"

namespace mnwalk {

// Stores text into field only when it is not empty (a code without a value text keeps what the
// field held before).
inline void putIfText(QString& field, const QString& text)
{
    if (!text.isEmpty())
        field = text;
}

// Element k (0-based) of the current entry's data read as 16-bit numbers, byte-order corrected.
// The data are read where they stand: in the value field when they fit in four bytes, else at
// base + offset. nullopt when the entry's data are shorter than k + 1 words.
inline std::optional<uint16_t> dataWord(const ExifReadContext& ctx, qint64 base, int k)
{
    const qint64 size = ctx.entryByteSize();
    if (k < 0 || qint64(k + 1) * 2 > size)
        return std::nullopt;
    return ctx.u16(ctx.entryValuesPos(base) + 2 * qint64(k));
}

// Byte k of the current entry's data (in the value field or at base + offset); nullopt when the
// data are shorter.
inline std::optional<uint8_t> dataByte(const ExifReadContext& ctx, qint64 base, int k)
{
    const qint64 size = ctx.entryByteSize();
    if (k < 0 || qint64(k) >= size)
        return std::nullopt;
    return ctx.u8(ctx.entryValuesPos(base) + k);
}

// The text of a signed number with "+" before a positive one.
inline QString plusSigned(qint64 n)
{
    return n > 0 ? QStringLiteral("+") + QString::number(n) : QString::number(n);
}

// The first SHORT of the current entry as the decoders take it: from the value field (in file order,
// byte-order corrected) when the data fit there, else the first word of the data at base + offset
// (the value field then holds an offset, not a value).
inline uint16_t firstWord(const ExifReadContext& ctx, qint64 base)
{
    if (ctx.entryByteSize() > 4)
        return ctx.u16(ctx.entryValuesPos(base));
    return ctx.entryWord(0);
}

// Byte k (0 to 3) of the current entry as the decoders take it: from the value field when the data
// fit there, else from the data at base + offset.
inline uint8_t leadByte(const ExifReadContext& ctx, qint64 base, int k)
{
    if (ctx.entryByteSize() > 4)
        return ctx.u8(ctx.entryValuesPos(base) + k);
    return ctx.entry.raw[size_t(k & 3)];
}

// A whole decimal integer text ("12", "-3"); throws ExifReadError for anything else.
inline qint64 textToInt(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ExifReadError("value is not an integer");
    return n;
}

// A decimal number text; throws ExifReadError for anything else.
inline double textToNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw ExifReadError("value is not a number");
    return v;
}

} // namespace mnwalk
