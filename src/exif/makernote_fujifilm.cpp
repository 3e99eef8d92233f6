// Fujifilm maker notes: "FUJIFILM", a 32-bit offset, the IFD 12 bytes after the note's first byte;
// offsets count from the note's first byte. The note is always little-endian, whatever the byte
// order of the Exif data around it (the cameras write it so, also inside big-endian files).
#include "exif/makernote_fujifilm.h"

#include "exif/makernote.h"

namespace {

// The note's leading text must equal this for the note to be accepted.
const QString kFujifilm = QStringLiteral("FUJIFILM");
const QString kDash = QStringLiteral("---");

void setIfText(QString& field, const QString& text)
{
    if (!text.isEmpty())
        field = text;
}

// The value text of each entry is formed with offsets from the note start, and most tags look it
// up in a FUJ section. afModeText carries the 0x1021 value to tag 0x1022 within one walk.
void decodeEntry(ExifReadContext& ctx, qint64 noteBase, QString& afModeText)
{
    TExif& x = ctx.exif;
    const QString v = ctx.valueToText(noteBase);
    const auto look = [&](Kubun section) { return ctx.kubun(section, v); };
    switch (ctx.entry.tag) {
    case 0x1000: x.QUALITY = v; break;
    case 0x1001: setIfText(x.PICTSTYLE_5, look(Kubun::FUJ06)); break;
    case 0x1002: setIfText(x.WHITE_BLC, look(Kubun::FUJ11)); break;
    case 0x1003: {
        // The first word decides. A nonzero word forms the key "M" + value, so 768 gives "M768".
        // The words 0, 128, 256, 384 and 1024 are also looked up in FUJ05 for PICTSTYLE_4.
        const uint16_t w = ctx.entryWord(0);
        if (w != 0)
            setIfText(x.PICTSTYLE_1, ctx.kubun(Kubun::FUJ01, u'M' + v));
        if (w == 0 || w == 128 || w == 256 || w == 384 || w == 1024)
            setIfText(x.PICTSTYLE_4, look(Kubun::FUJ05));
        break;
    }
    // This overwrites any earlier white-balance text with the value followed by K.
    case 0x1005: x.WHITE_BLC = v + u'K'; break;
    case 0x100A: {
        // Two signed 32-bit numbers sit at the value offset and are divided by 20, truncating; -40
        // and 60 append " R-2,B3".
        const qint64 pos = noteBase + qint64(ctx.entryValueField());
        const int32_t r = int32_t(ctx.u32(pos));
        const int32_t b = int32_t(ctx.u32(pos + 4));
        x.WHITE_BLC += QStringLiteral(" R") + QString::number(r / 20) + QStringLiteral(",B") + QString::number(b / 20);
        break;
    }
    case 0x100E: setIfText(x.HEIGH_NR, look(Kubun::FUJ04)); break;
    case 0x100F: setIfText(x.EFFECT_5, look(Kubun::FUJ16)); break;
    case 0x1010: setIfText(x.FLASH_1, look(Kubun::FUJ12)); break;
    case 0x1011: x.FLASH_2 = ctx.exposureBiasToText(noteBase); break;
    case 0x1020: x.ETC_1 = v == QLatin1String("0") ? QStringLiteral("OFF") : QStringLiteral("ON"); break;
    case 0x1021:
        afModeText = v;
        setIfText(x.AF_MD, look(Kubun::FUJ09));
        break;
    case 0x1022:
        // Only an AF-mode value "0" from an earlier 0x1021 entry gives an area text. Any other
        // value, or none, stores "---".
        if (afModeText == QLatin1String("0"))
            setIfText(x.AF_AREA_MD, look(Kubun::FUJ10));
        else
            x.AF_AREA_MD = kDash;
        break;
    case 0x1030:
        if (v == QLatin1String("1"))
            setIfText(x.FLASH_1, look(Kubun::FUJ13));
        break;
    case 0x1032: setIfText(x.PICTSTYLE_2, look(Kubun::FUJ03)); break;
    case 0x1040: setIfText(x.PICTSTYLE_7, look(Kubun::FUJ07)); break;
    case 0x1041: setIfText(x.PICTSTYLE_6, look(Kubun::FUJ07)); break;
    case 0x1045: x.PICTSTYLE_8 = v == QLatin1String("0") ? QStringLiteral("OFF") : QStringLiteral("ON"); break;
    case 0x1047: setIfText(x.EFFECT_2, look(Kubun::FUJ14)); break;
    case 0x1048: setIfText(x.EFFECT_1, look(Kubun::FUJ14)); break;
    case 0x1049: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // A value that is not a number throws and ends the walk; ReadMakerNote_Fujifilm then
        // returns false.
        if (!ok)
            throw ExifReadError("monochrome adjustment is not a number");
        // The low byte is read as signed, so 254 appends " (-2)".
        x.PICTSTYLE_1 += QStringLiteral(" (") + QString::number(int8_t(uint8_t(n & 0xFF))) + u')';
        break;
    }
    case 0x104A: setIfText(x.EFFECT_4, look(Kubun::FUJ14)); break;
    case 0x104C: {
        // The size is added to EFFECT_2 only when its lookup gives text.
        const QString size = look(Kubun::FUJ15);
        if (!size.isEmpty())
            x.EFFECT_2 += u'(' + size + u')';
        break;
    }
    case 0x104E: setIfText(x.EFFECT_3, look(Kubun::FUJ14)); break;
    case 0x1201:
        // This tag also switches the PICTSTYLE_1 titles and marks the noise-reduction item as not
        // given, replacing any text tag 0x100E stored.
        setIfText(x.PICTSTYLE_1, look(Kubun::FUJ02));
        LoadFujifilmTitlePictStyle1Adb(ctx.titles);
        x.HEIGH_NR = kDash;
        break;
    case 0x1401: setIfText(x.PICTSTYLE_1, look(Kubun::FUJ01)); break;
    case 0x1403: x.PICTSTYLE_3 = v + u'%'; break;
    case 0x140A:
        // Values other than 0, 19 and 4 leave ETC_2 as it was.
        if (v == QLatin1String("0"))
            x.ETC_2 = QStringLiteral("OFF");
        else if (v == QLatin1String("19"))
            x.ETC_2 = QStringLiteral("ON");
        else if (v == QLatin1String("4"))
            x.ETC_2 = ctx.kubun(Kubun::FUJ13, QStringLiteral("4"));
        break;
    case 0x140B: x.PICTSTYLE_3 = v + QStringLiteral("% (AUTO)"); break;
    default: break;
    }
}

} // namespace

bool ReadMakerNote_Fujifilm(ExifReadContext& ctx)
{
    // The leading-text check is the same as in runMakerNoteScheme. It is done here directly
    // because the byte order must be switched around the walk.
    const qint64 note = makerNotePos(ctx);
    const QString lead = ctx.leadingText(note);
    if (lead == kIslMakerNote) {
        ctx.exif.MakerGroup = ExifGroup::Others;
        return true;
    }
    if (lead != kFujifilm)
        return false;
    acceptMakerNote(ctx, ExifGroup::Fujifilm);

    const bool fileOrder = ctx.bigEndian;
    // The note is read as little-endian. The file's order is restored after the walk, also after a
    // read error.
    ctx.bigEndian = false;
    bool ok = true;
    try {
        QString afModeText;
        // The IFD begins 12 bytes after the note start; afModeText lives only for this one walk.
        ctx.walkIfd(note + 12, [&] { decodeEntry(ctx, note, afModeText); });
    } catch (const ExifReadError&) {
        ok = false;
    }
    ctx.bigEndian = fileOrder;
    return ok;
}

std::vector<std::pair<Kubun, QStringList>> fujifilmKubunKeys()
{
    // These keys take the forms decodeEntry builds, including the "M"-prefixed keys of tag 0x1003.
    return {
        {Kubun::FUJ01, {"0", "256", "272", "288", "304", "512", "768", "1024", "1280", "1281", "1536", "1792",
                        "2048", "2304", "2560", "2816", "M768", "M769", "M770", "M771", "M784", "M1280", "M1281",
                        "M1282", "M1283"}},
        {Kubun::FUJ02, {"65536", "131072", "196608", "262144", "327680", "393217", "393218", "393219", "393220",
                        "393221", "393222", "458752", "589824", "1048576", "1245184", "1245185", "1245186"}},
        {Kubun::FUJ03, {"1", "2"}},
        {Kubun::FUJ04, {"0", "256", "384", "448", "480", "512", "640", "704", "736"}},
        {Kubun::FUJ05, {"0", "128", "256", "384", "1024"}},
        {Kubun::FUJ06, {"0", "1", "2", "3", "4", "5", "6", "130", "132", "32768", "65535"}},
        {Kubun::FUJ07, {"-64", "-56", "-48", "-40", "-32", "-24", "-16", "-8", "0", "8", "16", "24", "32"}},
        {Kubun::FUJ09, {"0", "1", "65535"}},
        {Kubun::FUJ10, {"0", "1", "256", "512"}},
        {Kubun::FUJ11, {"0", "1", "2", "256", "512", "768", "769", "770", "771", "772", "1024", "1280", "1536",
                        "3840", "3841", "3842", "3843", "3844", "4080"}},
        {Kubun::FUJ12, {"0", "1", "2", "3", "4", "16", "32768", "33056", "38976", "33568", "39008", "39040", "43296", "43552",
                     "43808", "44320", "44576", "44832", "51488", "51744", "52000", "52512", "52768", "53024", "59680"}},
        {Kubun::FUJ13, {"1", "4"}},
        {Kubun::FUJ14, {"0", "32", "64"}},
        {Kubun::FUJ15, {"0", "16", "32"}},
        {Kubun::FUJ16, {"-5000", "-4000", "-3000", "-2000", "-1000", "0", "1000", "2000", "3000", "4000", "5000"}},
    };
}
