// Canon maker notes: an IFD at the note's first byte, offsets counted from the TIFF header, in the
// byte order of the file. Most items sit in arrays of 16-bit words that are read whole while the IFD
// is walked; the texts are built from them once the walk is done.
#include "exif/makernote_canon.h"

#include <QHash>

#include <algorithm>
#include <array>

#include "exif/makernote.h"
#include "platform/cnumber.h"

namespace {

// The words of one array entry of this note. Only the words the entry really holds are present:
// an element beyond the entry's count is "not there" and builds no text.
struct WordBlock {
    // The words are a prefix of the entry, capped at the block's maximum, so has(i) also proves
    // that every lower index is present.
    std::vector<uint16_t> words;
    bool has(int i) const { return i >= 0 && size_t(i) < words.size(); }
    uint16_t at(int i) const { return words[size_t(i)]; }
    int16_t signedAt(int i) const { return int16_t(words[size_t(i)]); }
};

// Reads up to maxWords 16-bit words of the current entry's values (file byte order).
WordBlock readBlock(const ExifReadContext& ctx, int maxWords)
{
    WordBlock b;
    const qint64 pos = ctx.entryValuesPos(ctx.tiffBase);
    // Only whole words are read, up to the cap. A 98-byte entry read with maxWords 49 gives 49
    // words; a 7-byte entry gives 3, and its last byte is dropped.
    const qint64 n = std::min<qint64>(ctx.entryByteSize() / 2, maxWords);
    b.words.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i)
        b.words.push_back(ctx.u16(pos + 2 * i));
    return b;
}

// The custom-function record of tag 0x0099: 32-bit numbers in the file's byte order; the record's
// length, the number of groups, then per group its number, its length in bytes (counted from the
// length itself) and the number of its functions, each function being an id, a value count and the
// values. Returns the first value of every function.
QHash<uint32_t, uint32_t> readCustomFunctions(const ExifReadContext& ctx)
{
    QHash<uint32_t, uint32_t> out;
    const qint64 pos = ctx.entryValuesPos(ctx.tiffBase);
    const qint64 end = pos + ctx.entryByteSize();
    // Fewer than 8 bytes cannot hold the length and the group count, so no function is returned.
    if (end - pos < 8)
        return out;
    const uint32_t groups = ctx.u32(pos + 4);
    qint64 p = pos + 8;
    // Each group needs its 12-byte header inside the record, so a group count larger than the data
    // stops at the record's end.
    for (uint32_t g = 0; g < groups && p + 12 <= end; ++g) {
        const uint32_t groupBytes = ctx.u32(p + 4);
        const uint32_t functions = ctx.u32(p + 8);
        // The group length counts from its own length field at p + 4. Clamping to end keeps a
        // damaged length from leading the function loop past the record.
        const qint64 groupEnd = std::min<qint64>(end, p + 4 + qint64(groupBytes));
        qint64 f = p + 12;
        for (uint32_t k = 0; k < functions && f + 8 <= groupEnd; ++k) {
            const uint32_t id = ctx.u32(f);
            const uint32_t n = ctx.u32(f + 4);
            // A zero value count, or values that reach past the group end, stops this group; the
            // loop then goes on with the next group.
            if (n == 0 || qint64(n) > (groupEnd - f - 8) / 4)
                break;
            // When an id occurs twice, the first value seen is kept.
            if (!out.contains(id))
                out.insert(id, ctx.u32(f + 8));
            f += 8 + 4 * qint64(n);
        }
        if (groupEnd <= p)
            break;
        p = groupEnd;
    }
    return out;
}

constexpr uint32_t kCfLongExposureNr = 0x0201;
constexpr uint32_t kCfHighIsoNr = 0x0202;
constexpr uint32_t kCfAutoLightingOptimizer = 0x0204;

void setIfText(QString& field, const QString& text)
{
    if (!text.isEmpty())
        field = text;
}

// Tag 1 words are looked up as 200 + value. For example, word 3 becomes key "203", the form the
// C01 to C04 key lists use.
QString plus200(uint16_t w) { return QString::number(unsigned(w) + 200); }

QString focalText(double v)
{
    // 50.0 gives "50"; 17.5 gives "17.5".
    return cnum::fixed(v, v == double(qint64(v)) ? 0 : 1);
}

QString flashDetailHighBitsText(const ExifReadContext& ctx, uint16_t w)
{
    // Bit 0x4000 is tested first, so a word with both bits set gives the "64" key.
    if (w & 0x4000)
        return ctx.kubun(Kubun::C06, QStringLiteral("64"));
    if (w & 0x2000)
        return ctx.kubun(Kubun::C06, QStringLiteral("32"));
    return QString();
}

QString flashDetailBit7Text(const ExifReadContext& ctx, uint16_t w)
{
    return ctx.kubun(Kubun::C07, (w & 0x80) ? QStringLiteral("128") : QStringLiteral("0"));
}

struct CanonNote {
    WordBlock tag1, tag4, tag26, tag93, tagA0;
    QHash<uint32_t, uint32_t> customFunctions;
    QString pictureStyleName;
};

void canonBlocksToTexts(ExifReadContext& ctx, const CanonNote& n)
{
    TExif& x = ctx.exif;
    const WordBlock& t1 = n.tag1;

    // 1. Lens from the focal lengths, when the lens tag gave an empty text.
    if (x.LZ_NM.isEmpty() && t1.has(25) && t1.at(25) != 0) {
        const double units = t1.at(25);
        const double longest = t1.at(23) / units, shortest = t1.at(24) / units;
        x.LZ_NM = t1.at(23) == t1.at(24) ? focalText(longest) + QStringLiteral("mm")
                                         : focalText(shortest) + QStringLiteral(" - ") + focalText(longest) +
                                               QStringLiteral("mm");
    }
    if (t1.has(7))
        setIfText(x.AF_MD, ctx.kubun(Kubun::C04, plus200(t1.at(7))));
    if (n.tag26.has(1))
        setIfText(x.AF_AREA_MD, ctx.kubun(Kubun::C18, QString::number(n.tag26.at(1))));
    // A nonzero word 20 gives its own C01 text. Otherwise word 11 is looked up in C02, but only
    // when the block reaches word 20.
    if (t1.has(20) && t1.at(20) != 0)
        setIfText(x.RT_MD, ctx.kubun(Kubun::C01, plus200(t1.at(20))));
    else if (t1.has(20) && t1.has(11))
        setIfText(x.RT_MD, ctx.kubun(Kubun::C02, plus200(t1.at(11))));
    if (t1.has(17))
        setIfText(x.SK_MD, ctx.kubun(Kubun::C03, plus200(t1.at(17))));

    // Flash details only for a picture taken with a flash (flash bits set).
    if (t1.has(29) && t1.at(29) != 0) {
        setIfText(x.FLASH_2, flashDetailHighBitsText(ctx, t1.at(29)));
        if (n.tag4.has(15))
            setIfText(x.FLASH_3, EvFractionText(n.tag4.signedAt(15)));
        setIfText(x.FLASH_4, flashDetailBit7Text(ctx, t1.at(29)));
    }
    if (t1.has(3))
        setIfText(x.QUALITY, ctx.kubun(Kubun::C08, QString::number(t1.at(3))));
    if (n.customFunctions.contains(kCfAutoLightingOptimizer))
        setIfText(x.ACTIV_D,
                  ctx.kubun(Kubun::C17, QString::number(n.customFunctions.value(kCfAutoLightingOptimizer))));
    if (n.tag4.has(7))
        setIfText(x.WHITE_BLC, ctx.kubun(Kubun::C09, QString::number(n.tag4.at(7))));

    // White-balance shift (amber-blue, green-magenta) or the colour temperature.
    const WordBlock& a0 = n.tagA0;
    // has(13) implies that word 12 is present too. A shift of zero on both axes falls through to
    // the colour-temperature case.
    const bool hasShift = a0.has(13) && (a0.at(12) != 0 || a0.at(13) != 0);
    if (hasShift) {
        QString a, g;
        WbShiftText(QStringLiteral("AB"), uint8_t(a0.at(12) & 0xFF), a);
        WbShiftText(QStringLiteral("GM"), uint8_t(a0.at(13) & 0xFF), g);
        // An axis whose byte lies outside the WbShiftText table stays empty and is replaced by a
        // space, so both separators remain. Words 12 = 2 and 13 = 254 append ". A2. M2".
        if (a.isEmpty())
            a = QStringLiteral(" ");
        if (g.isEmpty())
            g = QStringLiteral(" ");
        x.WHITE_BLC += QStringLiteral(". ") + a + QStringLiteral(". ") + g;
    } else if (n.tag4.has(7) && n.tag4.at(7) == 9 && a0.has(9)) {
        // This applies only to white-balance word 9. For example, word 9 of tag 0xA0 = 5200 gives
        // the IROONDO text followed by "(5200K)".
        x.WHITE_BLC = ctx.kubun(Kubun::C09, QStringLiteral("IROONDO")) + u'(' + QString::number(a0.at(9)) +
                      QStringLiteral("K)");
    }

    const bool hasStyle = a0.has(10);
    const int style = hasStyle ? a0.at(10) : 0;
    if (hasStyle)
        setIfText(x.PICTSTYLE_1,
                  ctx.kubun(Kubun::C10, QStringLiteral("%1").arg(style, 2, 16, QLatin1Char('0')).toUpper()));
    if (a0.has(2))
        x.PICTSTYLE_2 = QString::number(a0.at(2));
    // Words 13, 14 and 42 of tag 1 are read as signed, so 0xFFFF gives "-1".
    if (t1.has(13))
        x.PICTSTYLE_3 = QString::number(t1.signedAt(13));
    if (t1.has(14))
        x.PICTSTYLE_4 = QString::number(t1.signedAt(14));
    if (t1.has(42))
        x.PICTSTYLE_5 = QString::number(t1.signedAt(42));

    if (hasStyle) {
        // The style number stays in ctx for the rest of this photo's read.
        ctx.canonPictureStyle = style;
        // Styles 0x21 to 0x23 get the name from tag 0x4010 in parentheses. Style 0x86 replaces
        // PICTSTYLE_4 and PICTSTYLE_5 with tag 0x93 texts when these are found, then loads its own
        // titles. Any other style loads the style-0 titles.
        if (style >= 0x21 && style <= 0x23) {
            if (!n.pictureStyleName.isEmpty())
                x.PICTSTYLE_1 += u'(' + n.pictureStyleName + u')';
        } else if (style == 0x86) {
            if (n.tag93.has(14))
                setIfText(x.PICTSTYLE_4, ctx.kubun(Kubun::C13, QString::number(n.tag93.at(14))));
            if (n.tag93.has(15))
                setIfText(x.PICTSTYLE_5, ctx.kubun(Kubun::C14, QString::number(n.tag93.at(15))));
            LoadCanonPictStyleTitles86(ctx.titles);
        } else {
            LoadCanonPictStyleTitles0(ctx.titles);
        }
    }
    if (n.customFunctions.contains(kCfHighIsoNr))
        setIfText(x.HEIGH_NR, ctx.kubun(Kubun::C16, QString::number(n.customFunctions.value(kCfHighIsoNr))));
    if (n.customFunctions.contains(kCfLongExposureNr))
        setIfText(x.FPNR, ctx.kubun(Kubun::C15, QString::number(n.customFunctions.value(kCfLongExposureNr))));
    // When word 2 is zero, word 5 is looked up in C11; a nonzero word 2 is itself looked up in
    // C12.
    if (t1.has(5) && t1.has(2)) {
        if (t1.at(2) == 0)
            setIfText(x.DRIVE_MD, ctx.kubun(Kubun::C11, QString::number(t1.at(5))));
        else
            setIfText(x.DRIVE_MD, ctx.kubun(Kubun::C12, QString::number(t1.at(2))));
    }
}

} // namespace

QString EvFractionText(int16_t v)
{
    static const std::array<std::pair<int, const char*>, 8> kSteps = {{
        {12, "1/3"}, {16, "1/2"}, {20, "2/3"}, {32, "1"}, {44, "1 1/3"}, {48, "1 1/2"}, {52, "1 2/3"}, {64, "2"},
    }};
    // Values count 1/32 EV: 12 is "1/3" and 48 is "1 1/2". The sign comes from v, so -16 gives
    // "-1/2". A value off the table, such as 10, gives an empty text.
    if (v == 0)
        return QStringLiteral("0");
    const int a = v < 0 ? -int(v) : int(v);
    for (const auto& [steps, text] : kSteps)
        if (steps == a)
            return (v < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QLatin1String(text);
    return QString();
}

void WbShiftText(const QString& axis, uint8_t b, QString& text)
{
    const bool gm = axis == QLatin1String("GM");
    // Zero means no shift: GM gets two spaces, and AB leaves text as it was.
    if (b == 0) {
        if (gm)
            text = QStringLiteral("  ");
        return;
    }
    // 1 to 9 shift towards A or G. 247 to 255 are negative bytes that shift towards B or M, so 250
    // on AB gives "B6". Values 10 to 246 leave text unchanged.
    if (b >= 1 && b <= 9)
        text = QLatin1Char(gm ? 'G' : 'A') + QString::number(b);
    else if (b >= 247)
        text = QLatin1Char(gm ? 'M' : 'B') + QString::number(256 - b);
}

bool ReadMakerNote_Canon(ExifReadContext& ctx)
{
    // No leading text is checked. The note is accepted at once, so the group is Canon even when
    // the walk below fails.
    acceptMakerNote(ctx, ExifGroup::Canon);
    CanonNote n;
    try {
        // The IFD starts at the note's first byte, and value offsets count from ctx.tiffBase.
        ctx.walkIfd(makerNotePos(ctx), [&] {
            switch (ctx.entry.tag) {
            case 0x0001: n.tag1 = readBlock(ctx, 49); break;
            case 0x0004: n.tag4 = readBlock(ctx, 34); break;
            case 0x000C: ctx.exif.ETC_1 = ctx.valueToText(ctx.tiffBase); break;
            case 0x0026: n.tag26 = readBlock(ctx, 40); break;
            case 0x0093: n.tag93 = readBlock(ctx, 24); break;
            // The focal-length fallback in canonBlocksToTexts runs only when LZ_NM is empty at
            // that point, so a text from this tag takes precedence.
            case 0x0095: ctx.exif.LZ_NM = ctx.valueToText(ctx.tiffBase); break;
            case 0x0099: n.customFunctions = readCustomFunctions(ctx); break;
            case 0x00A0: n.tagA0 = readBlock(ctx, 14); break;
            case 0x4010: n.pictureStyleName = ctx.valueToText(ctx.tiffBase); break;
            default: break;
            }
        });
    } catch (const ExifReadError&) {
        // A read error returns before the blocks are turned into texts; ETC_1 and LZ_NM, if
        // already written during the walk, remain.
        return false;
    }
    canonBlocksToTexts(ctx, n);
    return true;
}

std::vector<std::pair<Kubun, QStringList>> canonKubunKeys()
{
    // Ranges are inclusive, with an amount added; range(1, 8, 200) gives "201" to "208", the keys
    // plus200 forms for C01.
    auto range = [](int from, int to, int add = 0) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QString::number(i + add);
        return l;
    };
    return {
        {Kubun::C01, range(1, 8, 200)},
        {Kubun::C02, range(0, 62, 200) + QStringList{"268", "284", "285", "293", "457", "458", "459", "460", "461",
                                                      "463", "464", "465"}},
        {Kubun::C03, range(0, 5, 200)},
        {Kubun::C04, range(0, 6, 200) + QStringList{"216", "456", "712", "719"}},
        {Kubun::C06, {"64", "32"}},
        {Kubun::C07, {"128", "0"}},
        {Kubun::C08, {"1", "2", "3", "4", "5", "7", "130", "131", "65535"}},
        {Kubun::C09, range(0, 12) + range(14, 21) + QStringList{"23", "IROONDO"}},
        {Kubun::C10, {"00", "01", "02", "03", "04", "05", "06", "07", "21", "22", "23", "41", "42", "43", "81",
                      "82", "83", "84", "85", "86", "87", "88"}},
        {Kubun::C11, range(0, 6) + range(8, 10)},
        {Kubun::C12, {"20", "100"}},
        {Kubun::C13, range(0, 4) + QStringList{"65535"}},
        {Kubun::C14, range(0, 4) + QStringList{"65535"}},
        {Kubun::C15, range(0, 2)},
        {Kubun::C16, range(0, 3)},
        {Kubun::C17, range(0, 3)},
        {Kubun::C18, range(0, 2) + range(4, 14) + range(16, 17) + range(19, 22)},
    };
}
