/*
 * Decodes a Panasonic maker note into the display fields of TExif. ReadMakerNote_Panasonic hands
 * runMakerNoteScheme a callback that passes each entry to decodePanasonicEntry together with one
 * PanasonicScratch. Many entries look their value text up in a Kubun section and store the result.
 * Others only park a value in the scratch for a later entry, so what a field shows depends on
 * which entries came earlier in the same note. The scratch lives for one call, so nothing carries
 * from one photo to the next, and panasonicKubunKeys lists the keys these lookups can form.
 */
#include "exif/makernote_panasonic.h"

#include "exif/makernote.h"
#include "exif/makernote_walk.h"

using mnwalk::putIfText;

namespace {

// What one note's entries hand on to later entries.
struct PanasonicScratch {
    // Set by 0x001F and read by 0x003D; the default 9999 is a key in no scene section of
    // panasonicKubunKeys, so a scene lookup made before 0x001F forms no listed key.
    qint64 shootingMode = 9999;
    // Code of 0x0001; "7" defers the quality text to 0x0043.
    QString qualityText;
    // Code of 0x0003; "13" makes 0x0044 add a kelvin value that 0x0047 closes with ")".
    QString wbText;
    // Code of 0x0007; "2" suppresses the AF area of 0x000F.
    QString focusText;
    // Texts of 0x0046 and 0x0047, joined into the pair that 0x0047 appends to WHITE_BLC.
    QString ab;
    QString mg;
    // Signed texts of 0x0039, 0x0040, 0x0041 and 0x002D, which putAdjustmentPairs joins as
    // PICTSTYLE_6 = [39, 40] and PICTSTYLE_7 = [41, 2D]; 0x00D9 and 0x00D6 replace the 41 and 2D
    // halves.
    QString text39, text40, text41, text2D;
    // Raw signed word of 0x002D, kept so 0x0089 can rebuild text2D with signedWordText in place of
    // the PAN25 text.
    int16_t word2D = 0;
};

// "+n" above 0, " 0" for 0, "-n" below.
QString signedWordText(int n)
{
    // For example, 3 gives "+3" and -2 gives "-2", because QString::number already writes the
    // minus.
    if (n > 0)
        return QStringLiteral("+") + QString::number(n);
    if (n == 0)
        return QStringLiteral(" 0");
    return QString::number(n);
}

// "+" before a text whose number is above 0, a blank before any other.
QString signedNumberText(const QString& text)
{
    // A negative text keeps its own minus after the blank: "5" gives "+5", "0" gives " 0" and "-1"
    // gives " -1".
    return mnwalk::textToNumber(text) > 0 ? QStringLiteral("+") + text : QStringLiteral(" ") + text;
}

QString pairText(const QString& a, const QString& b)
{
    // For example, "+1" and " 0" give "[ +1,  0]".
    return QStringLiteral("[ ") + a + QStringLiteral(", ") + b + QStringLiteral("]");
}

void putAdjustmentPairs(TExif& x, const PanasonicScratch& s)
{
    // Uses whatever the scratch holds at call time; the text of a tag not seen yet is empty.
    x.PICTSTYLE_6 = pairText(s.text39, s.text40);
    x.PICTSTYLE_7 = pairText(s.text41, s.text2D);
}

// The section of the scene code of tag 0x003D; the key is then the shooting mode.
bool sceneSection(const QString& text, Kubun* out)
{
    // Scene codes "1" to "12" pick sections in order: "1" gives PAN08, "6" gives PAN28 and "12"
    // gives PAN34. Any other text, such as "0" or "13", picks none and nothing is written.
    static const Kubun sections[] = {Kubun::PAN08, Kubun::PAN09, Kubun::PAN10, Kubun::PAN11,
                                     Kubun::PAN12, Kubun::PAN28, Kubun::PAN29, Kubun::PAN30,
                                     Kubun::PAN31, Kubun::PAN32, Kubun::PAN33, Kubun::PAN34};
    for (int i = 0; i < 12; ++i) {
        if (text == QString::number(i + 1)) {
            *out = sections[i];
            return true;
        }
    }
    return false;
}

void decodePanasonicEntry(ExifReadContext& ctx, PanasonicScratch& s)
{
    TExif& x = ctx.exif;
    const qint64 base = ctx.tiffBase;
    if (ctx.entry.count == 0)
        return;  // an entry without values carries nothing to show
    // text reads the value as general text with offsets from the TIFF header; word takes the first
    // 16-bit value as signed, so 65535 becomes -1.
    const auto text = [&] { return ctx.valueToText(base); };
    const auto word = [&] { return int16_t(mnwalk::firstWord(ctx, base)); };
    // The cameras store these adjustments as signed shorts, whose general value text is empty;
    // their number is then the signed word itself.
    const auto adjustmentText = [&] {
        return ctx.entry.type == kTypeSShort ? QString::number(word()) : text();
    };
    switch (ctx.entry.tag) {
    case 0x0001:
        s.qualityText = text();
        // A code of "7" is not looked up here; 0x0043 later forms the key from its own value plus
        // 70.
        if (s.qualityText != QLatin1String("7"))
            putIfText(x.QUALITY, ctx.kubun(Kubun::PAN19, s.qualityText));
        break;
    case 0x0003:
        s.wbText = text();
        putIfText(x.WHITE_BLC, ctx.kubun(Kubun::PAN01, s.wbText));
        break;
    case 0x0007:
        s.focusText = text();
        putIfText(x.AF_MD, ctx.kubun(Kubun::PAN05, s.focusText));
        break;
    case 0x000F:
        if (s.focusText != QLatin1String("2"))
            putIfText(x.AF_AREA_MD, ctx.kubun(Kubun::PAN06, text()));
        break;
    case 0x001A: putIfText(x.VR, ctx.kubun(Kubun::PAN18, text())); break;
    case 0x001F: s.shootingMode = mnwalk::textToInt(text()); break;
    case 0x0024:
        // The key is the signed word, matching PAN22's keys -6 to 6; nothing is written when the
        // flash did not fire.
        if (ctx.flashFired)
            x.FLASH_3 = ctx.kubun(Kubun::PAN22, QString::number(word()));
        break;
    case 0x002D:
        s.word2D = word();
        s.text2D = ctx.kubun(Kubun::PAN25, text());
        // Pads a zero to " 0" like signedWordText, so the pair built by putAdjustmentPairs shows
        // the same zero form.
        if (s.text2D == QLatin1String("0"))
            s.text2D = QStringLiteral(" 0");
        break;
    case 0x0030: {
        const qint64 r = mnwalk::textToInt(text());
        // textToInt yields a 64-bit value; one outside int32_t aborts the whole read with
        // ExifReadError instead of being truncated.
        if (r < INT32_MIN || r > INT32_MAX)
            throw ExifReadError("rotation out of range");
        ctx.panasonicRotation = int32_t(r);
        break;
    }
    case 0x0039: s.text39 = signedWordText(word()); break;
    case 0x003D: {
        const QString t = text();
        // Mode 45 keys PAN07 by the scene code itself. For other modes the scene code picks the
        // section and the shooting mode is the key, so scene "2" with mode 9 looks up PAN09 key
        // "9".
        if (s.shootingMode == 45) {
            putIfText(x.RT_MD, ctx.kubun(Kubun::PAN07, t));
        } else {
            Kubun section;
            if (sceneSection(t, &section))
                putIfText(x.RT_MD, ctx.kubun(section, QString::number(s.shootingMode)));
        }
        break;
    }
    case 0x0040: s.text40 = signedWordText(word()); break;
    case 0x0041: s.text41 = signedWordText(word()); break;
    case 0x0042: {
        const QString f = ctx.kubun(Kubun::PAN02, text());
        // Only a filter with a text writes style 5 and both adjustment pairs, from the 0x0039,
        // 0x0040, 0x0041 and 0x002D texts seen so far.
        if (!f.isEmpty()) {
            x.PICTSTYLE_5 = f;
            putAdjustmentPairs(x, s);
        }
        break;
    }
    case 0x0043:
        if (s.qualityText == QLatin1String("7"))
            putIfText(x.QUALITY, ctx.kubun(Kubun::PAN19, QString::number(mnwalk::textToInt(text()) + 70)));
        break;
    case 0x0044:
        if (s.wbText == QLatin1String("13"))
            x.WHITE_BLC += QStringLiteral("(") + text() + QStringLiteral("K");
        break;
    case 0x0046: {
        const int w = word();
        // A below 0 with the sign dropped, B above: -2 gives "A2", 3 gives "B3" and 0 gives "0".
        s.ab = w < 0 ? QStringLiteral("A") + QString::number(-w) : w == 0 ? QStringLiteral("0")
                                                                            : QStringLiteral("B") + QString::number(w);
        break;
    }
    case 0x0047: {
        const int w = word();
        // Here the minus is kept: -3 gives "M-3" and 1 gives "G1". With code "13", 5500 K, A2 and
        // G1, WHITE_BLC ends in "(5500K[ A2, G1])".
        s.mg = w < 0 ? QStringLiteral("M") + QString::number(w) : w == 0 ? QStringLiteral("0")
                                                                           : QStringLiteral("G") + QString::number(w);
        x.WHITE_BLC += QStringLiteral("[ ") + s.ab + QStringLiteral(", ") + s.mg +
                       (s.wbText == QLatin1String("13") ? QStringLiteral("])") : QStringLiteral("]"));
        break;
    }
    case 0x0048: putIfText(x.FLASH_2, ctx.kubun(Kubun::PAN21, text())); break;
    case 0x0049: putIfText(x.FPNR, ctx.kubun(Kubun::PAN24, text())); break;
    case 0x0051: putIfText(x.LZ_NM, text()); break;
    case 0x005A: x.PICTSTYLE_3 = mnwalk::plusSigned(word()); break;
    case 0x005B: {
        const int w = word();
        // -2 gives "A: -2", 3 gives "B: +3" and 0 gives "0".
        x.PICTSTYLE_1 = w > 0 ? QStringLiteral("B: +") + QString::number(w)
                        : w == 0 ? QStringLiteral("0")
                                 : QStringLiteral("A: ") + QString::number(w);
        break;
    }
    case 0x005C: x.PICTSTYLE_2 = mnwalk::plusSigned(word()); break;
    case 0x005D: putIfText(x.ACTIV_D, ctx.kubun(Kubun::PAN23, text())); break;
    case 0x0070: putIfText(x.PICTSTYLE_4, ctx.kubun(Kubun::PAN23, text())); break;
    case 0x0079:
        // Loads other titles into ctx.titles, then keys ACTIV_D in PAN13 instead of the PAN23 used
        // by 0x005D.
        LoadPanasonicTitleActivDiD(ctx.titles);
        putIfText(x.ACTIV_D, ctx.kubun(Kubun::PAN13, text()));
        break;
    case 0x0089: {
        LoadPanasonicTitlePictStyle5P(ctx.titles);
        const QString st = ctx.kubun(Kubun::PAN27, text());
        // Replaces the PAN25 text that 0x002D stored with the signed form of its raw word, even
        // when the style lookup below gives no text.
        s.text2D = signedWordText(s.word2D);
        if (!st.isEmpty()) {
            x.PICTSTYLE_5 = st;
            putAdjustmentPairs(x, s);
        }
        break;
    }
    case 0x00AD: {
        // Entry words 0 and 1 are read as signed, and a blank follows the colon only at 0 or
        // above, so -2 and 3 give "[H:-2,S: 3]".
        const int h = int16_t(ctx.entryWord(0)), sat = int16_t(ctx.entryWord(1));
        x.PICTSTYLE_8 = (h < 0 ? QStringLiteral("[H:") : QStringLiteral("[H: ")) + QString::number(h) +
                        (sat < 0 ? QStringLiteral(",S:") : QStringLiteral(",S: ")) + QString::number(sat) +
                        QStringLiteral("]");
        break;
    }
    case 0x00D2: putIfText(x.ETC_1, ctx.kubun(Kubun::PAN35, text())); break;
    case 0x00D6:
        // Replaces one half of style 7 and rewrites the pair at once, overriding what 0x0042 or
        // 0x0089 wrote.
        s.text2D = signedNumberText(adjustmentText());
        x.PICTSTYLE_7 = pairText(s.text41, s.text2D);
        break;
    case 0x00D9:
        s.text41 = signedNumberText(adjustmentText());
        x.PICTSTYLE_7 = pairText(s.text41, s.text2D);
        break;
    default: break;
    }
}

} // namespace

bool ReadMakerNote_Panasonic(ExifReadContext& ctx)
{
    // One scratch per call, shared by every entry of this note through the callback.
    PanasonicScratch s;
    return runMakerNoteScheme(ctx, {QStringLiteral("PANASONIC")}, ExifGroup::Panasonic, 12,
                              [&](ExifReadContext& c) { decodePanasonicEntry(c, s); });
}

std::vector<std::pair<Kubun, QStringList>> panasonicKubunKeys()
{
    // PAN25 lists 65531 to 65535, which are -5 to -1 read as unsigned 16-bit words. PAN22 lists
    // signed keys because 0x0024 forms them from the signed word.
    return {
        {Kubun::PAN01, {"1", "2", "3", "4", "5", "8", "10", "11", "12", "13", "14", "15", "19", "20"}},
        {Kubun::PAN02, {"0", "1", "2", "3", "4", "5", "6", "7", "10", "11"}},
        {Kubun::PAN05, {"1", "2", "4", "5", "6", "7", "8"}},
        {Kubun::PAN06, {"0", "1", "16", "17", "32", "48", "64", "128", "240"}},
        {Kubun::PAN07, {"1", "2", "7", "8", "9", "10", "12", "13", "14"}},
        {Kubun::PAN08, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                     "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
                     "30", "31", "32", "33", "34", "35", "36", "37", "39", "41", "42", "43", "44", "45",
                     "46", "48", "51", "52", "55", "57", "59", "60", "62", "63", "64", "66", "67", "68",
                     "69", "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "80", "81", "82",
                     "83", "84", "85", "86", "87", "88", "89", "90"}},
        {Kubun::PAN09, {"2", "3", "4", "9", "21", "59", "66", "90"}},
        {Kubun::PAN10, {"2", "3", "4", "9", "59", "66", "90"}},
        {Kubun::PAN11, {"2", "3", "4", "9", "21", "59", "66", "90"}},
        {Kubun::PAN12, {"59", "90"}},
        {Kubun::PAN13, {"0", "1", "2", "3"}},
        {Kubun::PAN18, {"2", "3", "4", "5", "6", "7", "9", "10", "11", "12"}},
        {Kubun::PAN19, {"1", "2", "3", "6", "7", "9", "11", "12", "70", "72", "73", "76"}},
        {Kubun::PAN21, {"0", "1", "2"}},
        {Kubun::PAN22, {"-6", "-5", "-4", "-3", "-2", "-1", "0", "1", "2", "3", "4", "5", "6"}},
        {Kubun::PAN23, {"0", "1", "2", "3", "4"}},
        {Kubun::PAN24, {"0", "1"}},
        {Kubun::PAN25, {"0", "1", "2", "3", "4", "5", "6", "65531", "65532", "65533", "65534", "65535"}},
        {Kubun::PAN27, {"0", "1", "2", "3", "4", "5", "6", "8", "9", "11", "12", "15", "17", "18"}},
        {Kubun::PAN28, {"59", "90"}},
        {Kubun::PAN29, {"59", "90"}},
        {Kubun::PAN30, {"59", "90"}},
        {Kubun::PAN31, {"59", "90"}},
        {Kubun::PAN32, {"59", "90"}},
        {Kubun::PAN33, {"59", "90"}},
        {Kubun::PAN34, {"59", "90"}},
        {Kubun::PAN35, {"0", "1", "2", "3"}},
    };
}
