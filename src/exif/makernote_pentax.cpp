/*
 * Decodes Pentax maker notes, including those that the Ricoh reader hands to walkPentaxNote.
 * ReadMakerNote_Pentax checks the note's leading text. walkPentaxNote then marks the note as
 * Pentax, asks pentaxNoteLayout where the IFD stands, which base its offsets count from and its
 * byte order, and walks it, calling DecodePentaxTag for each entry. DecodePentaxTag turns each
 * known tag into a key of a Kubun section and stores the looked-up text in a TExif field, with no
 * state kept between entries.
 */
#include "exif/makernote_pentax.h"

#include "exif/makernote.h"
#include "exif/makernote_walk.h"

using mnwalk::putIfText;

namespace {

QString num(qint64 n) { return QString::number(n); }

// Byte k of the entry's data; a byte the data do not hold counts as 0.
int byteOr0(const ExifReadContext& ctx, qint64 base, int k)
{
    // A one-byte entry asked for byte 1 gives 0, so a missing byte looks like a stored 0; 0x005C
    // calls dataByte directly to tell them apart.
    return mnwalk::dataByte(ctx, base, k).value_or(0);
}

} // namespace

void DecodePentaxTag(ExifReadContext& ctx, qint64 base)
{
    TExif& x = ctx.exif;
    if (ctx.entry.count == 0)
        return;  // an entry without values carries nothing to show
    switch (ctx.entry.tag) {
    case 0x0008: putIfText(x.QUALITY, ctx.kubun(Kubun::P15, ctx.valueToText(base))); break;
    case 0x000C: putIfText(x.FLASH_1, ctx.kubun(Kubun::P13, num(mnwalk::firstWord(ctx, base)))); break;
    case 0x000D: putIfText(x.AF_MD, ctx.kubun(Kubun::P08, ctx.valueToText(base))); break;
    case 0x000E: {
        // Every chosen point reads as one "selected point" text; only the automatic codes keep theirs.
        uint16_t w = mnwalk::firstWord(ctx, base);
        // For example, point 7 gives key "1", while 65535 and 65534 pass through, matching P09's
        // three keys.
        if (w != 65535 && w != 65534)
            w = 1;
        putIfText(x.AF_AREA_MD, ctx.kubun(Kubun::P09, num(w)));
        break;
    }
    case 0x0018: putIfText(x.ETC_1, ctx.kubun(Kubun::P07, num(mnwalk::firstWord(ctx, base)))); break;
    case 0x0019: putIfText(x.WHITE_BLC, ctx.kubun(Kubun::P01, ctx.valueToText(base))); break;
    case 0x001F: putIfText(x.PICTSTYLE_5, ctx.kubun(Kubun::P17, ctx.valueToText(base))); break;
    case 0x0020: putIfText(x.PICTSTYLE_8, ctx.kubun(Kubun::P17, ctx.valueToText(base))); break;
    case 0x0021: putIfText(x.PICTSTYLE_6, ctx.kubun(Kubun::P17, ctx.valueToText(base))); break;
    case 0x0033: {
        const int b0 = byteOr0(ctx, base, 0), b1 = byteOr0(ctx, base, 1);
        QString t;
        // Byte 0 above 1 keys P10 by itself, and 1 keys P11 by byte 1. A 0 keys P10 "0" when byte
        // 1 is also 0, and P12 by byte 1 otherwise, so {0, 5} gives P12 "5".
        if (b0 > 1)
            t = ctx.kubun(Kubun::P10, num(b0));
        else if (b0 == 1)
            t = ctx.kubun(Kubun::P11, num(b1));
        else if (b1 == 0)
            t = ctx.kubun(Kubun::P10, QStringLiteral("0"));
        else
            t = ctx.kubun(Kubun::P12, num(b1));
        putIfText(x.RT_MD, t);
        break;
    }
    case 0x0034: {
        const int b0 = byteOr0(ctx, base, 0), b1 = byteOr0(ctx, base, 1), b2 = byteOr0(ctx, base, 2);
        QString t = ctx.kubun(Kubun::P02, num(b0));
        // The P02 text for byte 0 stands unless byte 0 is 0 and a later byte is set, with byte 1
        // ahead of byte 2. So {0, 0, 2} gives P04 "2" and {0, 0, 0} stays P02 "0".
        if (b0 == 0) {
            if (b1 != 0)
                t = ctx.kubun(Kubun::P03, num(b1));
            else if (b2 != 0)
                t = ctx.kubun(Kubun::P04, num(b2));
        }
        putIfText(x.DRIVE_MD, t);
        break;
    }
    case 0x0049: putIfText(x.FPNR, ctx.kubun(Kubun::P06, ctx.valueToText(base))); break;
    case 0x004D: putIfText(x.FLASH_3, ctx.kubun(Kubun::P14, ctx.valueToText(base))); break;
    case 0x004F: putIfText(x.PICTSTYLE_1, ctx.kubun(Kubun::P16, ctx.valueToText(base))); break;
    case 0x005C:
        // Without a second byte nothing is written, instead of looking up key "0".
        if (const auto b1 = mnwalk::dataByte(ctx, base, 1))
            putIfText(x.VR, ctx.kubun(Kubun::P20, num(*b1)));
        break;
    case 0x0067: putIfText(x.PICTSTYLE_2, ctx.kubun(Kubun::P17, ctx.valueToText(base))); break;
    // The same P06 section serves several entries keyed by byte 0.
    case 0x0069: putIfText(x.ACTIV_D, ctx.kubun(Kubun::P06, num(byteOr0(ctx, base, 0)))); break;
    case 0x0070: putIfText(x.PICTSTYLE_7, ctx.kubun(Kubun::P06, num(byteOr0(ctx, base, 0)))); break;
    case 0x0071: putIfText(x.HEIGH_NR, ctx.kubun(Kubun::P05, num(byteOr0(ctx, base, 0)))); break;
    case 0x0073: putIfText(x.PICTSTYLE_4, ctx.kubun(Kubun::P18, ctx.valueToText(base))); break;
    case 0x0074: putIfText(x.PICTSTYLE_3, ctx.kubun(Kubun::P19, ctx.valueToText(base))); break;
    default: break;
    }
}

PentaxNoteLayout pentaxNoteLayout(const ExifReadContext& ctx, qint64 note, qint64 defaultDistance)
{
    PentaxNoteLayout l;
    // By default the IFD stands a fixed distance past the note, with offsets from the TIFF header
    // and the file's byte order.
    l.ifdPos = note + defaultDistance;
    l.valueBase = ctx.tiffBase;
    l.bigEndian = ctx.bigEndian;
    // The 12 bytes cover the eight-byte signature, the two-byte mark and the two-byte entry count
    // at +10.
    if (ctx.has(note, 12) && ctx.bytes(note, 8) == QByteArray("PENTAX \0", 8)) {
        // This form carries a TIFF-like header of its own: byte-order mark at +8, IFD at +10,
        // offsets from the note's first byte.
        l.ifdPos = note + 10;
        l.valueBase = note;
        const QByteArray mark = ctx.bytes(note + 8, 2);
        // A mark other than "MM" or "II" keeps the file's byte order.
        if (mark == "MM")
            l.bigEndian = true;
        else if (mark == "II")
            l.bigEndian = false;
    }
    return l;
}

bool walkPentaxNote(ExifReadContext& ctx, qint64 note, qint64 defaultDistance)
{
    acceptMakerNote(ctx, ExifGroup::Pentax);
    const PentaxNoteLayout l = pentaxNoteLayout(ctx, note, defaultDistance);
    // ctx.bigEndian is shared with the rest of the read, so the note's order holds only for this
    // walk and the saved order is put back on both exits, including when walkIfd throws.
    const bool savedOrder = ctx.bigEndian;
    ctx.bigEndian = l.bigEndian;
    try {
        ctx.walkIfd(l.ifdPos, [&] { DecodePentaxTag(ctx, l.valueBase); });
    } catch (...) {
        ctx.bigEndian = savedOrder;
        throw;
    }
    ctx.bigEndian = savedOrder;
    return true;
}

bool ReadMakerNote_Pentax(ExifReadContext& ctx)
{
    const qint64 note = makerNotePos(ctx);
    const QString lead = ctx.leadingText(note);
    // An ISL note is accepted as group Others without walking any entry.
    if (lead == kIslMakerNote) {
        ctx.exif.MakerGroup = ExifGroup::Others;
        return true;
    }
    // Any other leading text leaves the note to other readers; accepted notes here use a default
    // distance of 6, while the Ricoh reader passes 10.
    if (lead != QLatin1String("AOC") && lead != QLatin1String("PENTAX"))
        return false;
    return walkPentaxNote(ctx, note, 6);
}

std::vector<std::pair<Kubun, QStringList>> pentaxKubunKeys()
{
    // P09 holds only the three keys 0x000E can form, and P14 holds signed keys taken from the
    // general value text.
    return {
        {Kubun::P01, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "14", "15", "17",
                     "65534", "65535"}},
        {Kubun::P02, {"0", "1", "2", "3", "4", "5", "255"}},
        {Kubun::P03, {"1", "2", "15", "16", "255"}},
        {Kubun::P04, {"1", "2", "4"}},
        {Kubun::P05, {"0", "1", "2", "3", "4", "255"}},
        {Kubun::P06, {"0", "1"}},
        {Kubun::P07, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}},
        {Kubun::P08, {"0", "1", "2", "3", "4", "5", "16", "17", "18", "32", "33", "272", "273", "274", "288"}},
        {Kubun::P09, {"1", "65534", "65535"}},
        {Kubun::P10, {"0", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "15", "16", "18",
                     "19", "20", "21", "22", "23", "254", "255"}},
        {Kubun::P11, {"0", "4", "5", "6", "7", "8"}},
        {Kubun::P12, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
                     "17", "18", "19", "20", "21", "23", "24", "26", "27", "28", "29", "30"}},
        {Kubun::P13, {"0", "1", "2", "3", "5", "256", "258", "259", "260", "261", "262", "264", "265", "266",
                     "267"}},
        {Kubun::P14, {"-768", "-683", "-640", "-597", "-512", "-427", "-384", "-341", "-256", "-171", "-128",
                     "-85", "0", "85", "128", "171", "256"}},
        {Kubun::P15, {"0", "1", "2", "3", "4", "5", "7", "8", "65535"}},
        {Kubun::P16, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "256", "257"}},
        {Kubun::P17, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "65535"}},
        {Kubun::P18, {"1", "2", "3", "4", "5", "6", "7", "8", "65535"}},
        {Kubun::P19, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "65535"}},
        {Kubun::P20, {"0", "1", "4", "5", "6", "7", "15", "39", "135", "167"}},
    };
}
