/*
 * Turns the entries of a Sony maker note into display texts of TExif. ReadMakerNote_Sony hands
 * runMakerNoteScheme a callback that passes each entry it is given to decodeSonyEntry, together
 * with one SonyScratch made fresh for that call. Most tags map their value text through a Kubun
 * section and store it only when that gives text, while the setting tags store a signed number.
 * White balance text is built up across tags through the scratch, so it depends on tag order:
 * 0x0112 and 0xB021 count only when they come before 0x0115 and 0xB022. Of the four style tags,
 * the first that yields text sets PICTSTYLE_1 and its title.
 */
#include "exif/makernote_sony.h"

#include "exif/makernote.h"
#include "exif/makernote_walk.h"

using mnwalk::putIfText;

// Positive values get an explicit plus, so 3 gives "+3". Negative ones keep their own minus, so -2
// gives "-2". Zero alone is looked up in section S15 with "0" as its key.
QString SonySignedText(int32_t n)
{
    if (n > 0)
        return QStringLiteral("+") + QString::number(n);
    if (n < 0)
        return QString::number(n);
    return GetKubun(Kubun::S15, QStringLiteral("0"));
}

QString SonyGreenMagentaText(int32_t n)
{
    if (n > 0)
        return QStringLiteral("M") + QString::number(n);
    if (n == 0)
        return QStringLiteral("0");
    // Widening to qint64 before negating keeps INT32_MIN from overflowing: -2147483648 gives
    // "G2147483648", and -5 gives "G5".
    return QStringLiteral("G") + QString::number(-qint64(n));
}

void LoadSonyPictStyleTitles(int kind, TExifTitle& titles)
{
    static const char* const keys[] = {"PICTSTYLE_1", "PICTSTYLE_1_2", "PICTSTYLE_1_3", "PICTSTYLE_1_4"};
    // Kinds outside 1 to 4 would index past keys, so they load nothing; kind 3 picks
    // "PICTSTYLE_1_3".
    if (kind < 1 || kind > 4)
        return;
    LoadTitleIntoSlot(QStringLiteral("TITLE_SON"), QLatin1String(keys[kind - 1]), QStringLiteral("PICTSTYLE_1"), titles);
}

namespace {

// The state that one note's entries hand on to later entries.
struct SonyScratch {
    // Written by 0x0115 and read by 0x0115, 0x202B and 0xB022.
    uint32_t wbMode = 0;
    // Written by 0x0112 and shown in brackets by 0x0115 when that does not show the kelvin text.
    int32_t adjustment = 0;
    // Low 16 bits of 0xB021; while it is 0, 0x0115 shows the adjustment instead.
    uint16_t kelvin = 0;
    // Low 16 bits of 0xB022 read as signed, so 0xFFFE becomes -2.
    int16_t colorFilter = 0;
};

// Setting tags: an integer value shown with its sign.
void putSignedSetting(ExifReadContext& ctx, QString& field)
{
    const QString text = ctx.valueToText(ctx.tiffBase);
    if (text.isEmpty())
        return;
    const qint64 n = mnwalk::textToInt(text);
    // Checked before the narrowing cast, so a value such as 4294967295 throws instead of wrapping
    // to -1.
    if (n < INT32_MIN || n > INT32_MAX)
        throw ExifReadError("setting out of range");
    field = SonySignedText(int32_t(n));
}

// The first of the four style tags that has a text owns PICTSTYLE_1 and its title.
void styleRule(ExifReadContext& ctx, const QString& text, int kind)
{
    // PICTSTYLE_1 is taken only while it reads "---". Once a style tag has stored its text, later
    // style tags of the note change nothing, and an empty text leaves the slot free for them.
    if (text.isEmpty() || ctx.exif.PICTSTYLE_1 != QLatin1String("---"))
        return;
    ctx.exif.PICTSTYLE_1 = text;
    LoadSonyPictStyleTitles(kind, ctx.titles);
}

void decodeSonyEntry(ExifReadContext& ctx, SonyScratch& s)
{
    TExif& x = ctx.exif;
    const qint64 base = ctx.tiffBase;
    if (ctx.entry.count == 0)
        return;  // an entry without values carries nothing to show
    switch (ctx.entry.tag) {
    case 0x0102: putIfText(x.QUALITY, ctx.kubun(Kubun::S09, ctx.valueToText(base))); break;
    case 0x0104: x.FLASH_3 = ctx.exposureBiasToText(base); break;
    // Only used by 0x0115, and only when this tag comes first.
    case 0x0112: s.adjustment = int32_t(ctx.entryValueField()); break;
    case 0x0115: {
        s.wbMode = ctx.entryValueField();
        putIfText(x.WHITE_BLC, ctx.kubun(Kubun::S01, ctx.valueToText(base)));
        // Mode 1 with kelvin 5500 appends "(5500K)"; otherwise the adjustment is appended, 2 as
        // "(+2)" and 0 as "(0)". The bracket is appended even when putIfText kept an earlier text.
        if ((s.wbMode == 1 || s.wbMode == 0x70) && s.kelvin != 0)
            x.WHITE_BLC += QStringLiteral("(") + QString::number(s.kelvin) + QStringLiteral("K)");
        else
            x.WHITE_BLC += QStringLiteral("(") + mnwalk::plusSigned(s.adjustment) + QStringLiteral(")");
        break;
    }
    case 0x2004: putSignedSetting(ctx, x.PICTSTYLE_3); break;
    case 0x2005: putSignedSetting(ctx, x.PICTSTYLE_2); break;
    case 0x2006: putSignedSetting(ctx, x.PICTSTYLE_4); break;
    case 0x2008: putIfText(x.FPNR, ctx.kubun(Kubun::S12, ctx.valueToText(base))); break;
    case 0x2009: putIfText(x.HEIGH_NR, ctx.kubun(Kubun::S11, ctx.valueToText(base))); break;
    case 0x200A: putIfText(x.ETC_2, ctx.kubun(Kubun::S06, ctx.valueToText(base))); break;
    case 0x200E: styleRule(ctx, ctx.kubun(Kubun::S13, ctx.valueToText(base)), 1); break;
    case 0x202B:
        // Mode 0 is also what s holds before 0x0115 has been read, so an early 0x202B appends too.
        if (s.wbMode == 0) {
            const QString d = ctx.kubun(Kubun::S16, ctx.valueToText(base));
            if (!d.isEmpty())
                x.WHITE_BLC += QStringLiteral(" ") + d;
        }
        break;
    case 0x2032: putSignedSetting(ctx, x.PICTSTYLE_8); break;
    case 0x2033: putSignedSetting(ctx, x.PICTSTYLE_7); break;
    case 0x2034: putSignedSetting(ctx, x.PICTSTYLE_6); break;
    case 0x2035: putSignedSetting(ctx, x.PICTSTYLE_5); break;
    case 0x2036: putSignedSetting(ctx, x.ETC_1); break;
    // Unlike the other style tags, the raw value text is used without a Kubun section.
    case 0xB020: styleRule(ctx, ctx.valueToText(base), 4); break;
    case 0xB021: s.kelvin = uint16_t(ctx.entryValueField() & 0xFFFFu); break;
    case 0xB022: {
        s.colorFilter = int16_t(uint16_t(ctx.entryValueField() & 0xFFFFu));
        const QString t = QString::number(s.kelvin) + QStringLiteral("K");
        // The kelvin text uses whatever 0xB021 stored so far, so 0 gives "0K". Mode 1 appends
        // "(5500K)" for filter 0 and "(5500K,M3)" for filter 3. Mode 0x70 always shows the filter,
        // for example "(5500K,0)" or "(5500K,G2)". Other modes append nothing, and this comes on
        // top of any bracket from 0x0115.
        if (s.wbMode == 1) {
            if (s.colorFilter == 0)
                x.WHITE_BLC += QStringLiteral("(") + t + QStringLiteral(")");
            else
                x.WHITE_BLC += QStringLiteral("(") + t + QStringLiteral(",") + SonyGreenMagentaText(s.colorFilter) +
                               QStringLiteral(")");
        } else if (s.wbMode == 0x70) {
            if (s.colorFilter != 0)
                x.WHITE_BLC += QStringLiteral("(") + t + QStringLiteral(",") + SonyGreenMagentaText(s.colorFilter) +
                               QStringLiteral(")");
            else
                x.WHITE_BLC += QStringLiteral("(") + t + QStringLiteral(",0)");
        }
        break;
    }
    case 0xB023: styleRule(ctx, ctx.kubun(Kubun::S02, ctx.valueToText(base)), 2); break;
    case 0xB025: putIfText(x.ACTIV_D, ctx.kubun(Kubun::S05, ctx.valueToText(base))); break;
    case 0xB026: putIfText(x.VR, ctx.kubun(Kubun::S10, ctx.valueToText(base))); break;
    case 0xB029: styleRule(ctx, ctx.kubun(Kubun::S07, ctx.valueToText(base)), 3); break;
    default: break;
    }
}

} // namespace

bool ReadMakerNote_Sony(ExifReadContext& ctx)
{
    SonyScratch s;
    // s is captured by reference, so all entries of this one note share it and the next note
    // starts from zeros.
    return runMakerNoteScheme(ctx, {QStringLiteral("SONY DSC")}, ExifGroup::Sony, 12,
                              [&](ExifReadContext& c) { decodeSonyEntry(c, s); });
}

std::vector<std::pair<Kubun, QStringList>> sonyKubunKeys()
{
    // Keys are the decimal texts of codes, grouped by section; S15 holds only "0", the one code
    // SonySignedText looks up there.
    return {
        {Kubun::S01, {"0", "1", "16", "32", "48", "64", "80", "96", "112", "128"}},
        {Kubun::S02, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "16", "17", "18", "19", "20", "21",
                     "22", "23", "24", "25", "26", "27", "28", "33", "65535"}},
        {Kubun::S05, {"0", "1", "2", "3", "8", "9", "10", "11", "12", "16", "17", "18", "19", "20"}},
        {Kubun::S06, {"0", "1", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26"}},
        {Kubun::S07, {"0", "1", "2", "3", "4", "5", "6", "7", "12", "13", "14", "15", "16", "17", "100",
                     "101", "102", "103", "104", "105", "4294967295"}},
        {Kubun::S09, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "4294967295"}},
        {Kubun::S10, {"0", "1", "4294967295"}},
        {Kubun::S11, {"0", "1", "2", "3", "256", "65535"}},
        {Kubun::S12, {"0", "1", "65537", "4294901760", "4294901761", "4294967295"}},
        {Kubun::S13, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "13", "16", "17", "18", "19",
                     "20", "32", "33", "34", "48", "49", "50", "51", "52", "53", "54", "64", "65", "66",
                     "80", "97", "98", "112", "113", "114"}},
        {Kubun::S15, {"0"}},
        {Kubun::S16, {"0", "1", "2"}},
    };
}
