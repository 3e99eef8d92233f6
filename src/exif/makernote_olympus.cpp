/*
 * Decodes Olympus and OM System maker notes into the TExif fields of the read context.
 * ReadMakerNote_Olympus tells the note's form by its leading text, accepts the note into a group,
 * and walks the main IFD in the note's own byte order. Each main entry from 0x2010 to 0x2050
 * points at a sub-IFD, which walkSubIfd walks for one decoder. One OlympusNoteState is shared by
 * all of these walks: the note start, one entry budget, the set of sub-IFDs already walked, and
 * the values one sub-IFD leaves for another. Because of that, 0x2020 must be walked before 0x2040
 * and 0x2050 for its flag and flash compensation to count.
 */
#include "exif/makernote_olympus.h"

#include <QSet>

#include <cstdio>

#include "exif/makernote.h"
#include "exif/makernote_walk.h"
#include "platform/cnumber.h"

using mnwalk::dataWord;
using mnwalk::putIfText;

// Only the codes "0" and "1" have a name; any other text, the empty one included, gives an empty
// string.
QString OlympusColorSpaceText(const QString& code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("sRGB");
    if (code == QLatin1String("1"))
        return QStringLiteral("Adobe RGB");
    return QString();
}

namespace {

// What one note hands on from one sub-IFD to another.
struct OlympusNoteState {
    qint64 note = 0;                // the note's first byte; every offset of the note counts from it
    bool artOrScene = false;        // 0x2020 stored a scene or an art-filter effect text
    QString flashCompensation;      // set by 0x2020 tag 0x0401, read by 0x2050 tag 0x1209
    QSet<qint64> walkedSubIfds;     // each sub-IFD is walked once
    // One budget for the whole note, spent by every entry that any sub-IFD walk reads; once it
    // runs out, walkSubIfd throws ExifReadError, which ends only the current sub-IFD.
    int entriesLeft = ExifReadContext::kEntryBudget;
};

// "+n" above 0, else the plain decimal form.
QString signedText(int n) { return mnwalk::plusSigned(n); }

// The code is written in decimal to form the section key, so code 5 looks up "5" and code -1 looks
// up "-1".
QString lookup(const ExifReadContext& ctx, Kubun section, qint64 n)
{
    return ctx.kubun(section, QString::number(n));
}

// Walks the sub-IFD of the current main-IFD entry: from just after its entry count until an entry
// whose tag and type are both 0, calling onEntry for every other entry with a non-zero tag.
void walkSubIfd(ExifReadContext& ctx, OlympusNoteState& st, const std::function<void()>& onEntry)
{
    // The entry's value field is an offset from the note start, and 2 skips the entry count; a
    // note at 1000 with value 0x100 gives a first entry at 1258.
    qint64 pos = st.note + qint64(ctx.entryValueField()) + 2;
    // Two main entries pointing at the same offset are decoded only once, so texts are not
    // appended twice and a loop of offsets cannot recur.
    if (st.walkedSubIfds.contains(pos))
        return;
    st.walkedSubIfds.insert(pos);
    // The entry count is not read; the walk ends only at the tag-0, type-0 terminator, on the
    // budget, or on an error thrown by loadEntry.
    for (;; pos += 12) {
        if (--st.entriesLeft < 0)
            throw ExifReadError("entry budget of the note spent");
        ctx.loadEntry(pos);
        if (ctx.entry.tag == 0) {
            if (ctx.entry.type == 0)
                return;
            // A tag of 0 with a non-zero type is skipped without ending the walk.
            continue;
        }
        if (ctx.entry.count == 0)
            continue;  // an entry without values carries nothing to show
        onEntry();
    }
}

// Lens names: 0x0203 sets the name, and 0x0403, when it has text, is appended after it with " + ".
void decode2010(ExifReadContext& ctx, OlympusNoteState& st)
{
    walkSubIfd(ctx, st, [&] {
        TExif& x = ctx.exif;
        if (ctx.entry.tag == 0x0203) {
            putIfText(x.LZ_NM, ctx.valuesToText(st.note));
        } else if (ctx.entry.tag == 0x0403) {
            const QString t = ctx.valuesToText(st.note);
            if (!t.isEmpty())
                x.LZ_NM = x.LZ_NM + QStringLiteral(" + ") + t;
        }
    });
}

// Flash compensation of 0x2020 tag 0x0401 (an SRATIONAL shown with one decimal).
void flashCompensation(ExifReadContext& ctx, OlympusNoteState& st, const QString& flashModeCode)
{
    // The values text is split at its first slash into numerator and denominator; "-7/10" gives
    // -0.7, shown as "-0.7".
    const QString values = ctx.valuesToText(st.note);
    const qsizetype slash = values.indexOf(u'/');
    const QString n = slash < 0 ? values : values.left(slash);
    const QString d = slash < 0 ? QString() : values.mid(slash + 1, 99);
    // A zero numerator means no compensation, so the stored text is cleared and 0x2050 may then
    // write its manual flash strength.
    if (n == QLatin1String("0")) {
        st.flashCompensation.clear();
        return;
    }
    const double num = mnwalk::textToNumber(n);
    const double den = mnwalk::textToNumber(d);
    if (den == 0) {
        // No value to show: the flash text stays as it is.
        st.flashCompensation.clear();
        return;
    }
    // The plus sign depends on the rounded text, so 0.04 becomes "0.0" with no sign, while 0.3
    // becomes "+0.3".
    QString t = cnum::fixed(num / den, 1);
    if (t.toDouble() > 0)
        t.prepend(u'+');
    // The value is stored even when the flash mode is off, and a stored value makes 0x2050 leave
    // FLASH_1 alone.
    st.flashCompensation = t;
    // flashModeCode is set only when 0x0400 came earlier in this sub-IFD and had a name, so " EV"
    // is appended only after a named, non-zero flash mode.
    if (!flashModeCode.isEmpty() && flashModeCode != QLatin1String("0"))
        ctx.exif.FLASH_1 += QStringLiteral(" ") + t + QStringLiteral(" EV");
}

// Camera settings. The locals carry codes between entries of this sub-IFD and depend on entry
// order: flashModeCode goes from 0x0400 to 0x0401, wbCode from 0x0500 to 0x0501, and
// pictureModeCode from 0x0520 to 0x052D.
void decode2020(ExifReadContext& ctx, OlympusNoteState& st)
{
    // Reset for each walk, so only an art or scene text set by this sub-IFD holds back the picture
    // style of 0x2040.
    st.artOrScene = false;
    QString flashModeCode, wbCode, sceneCode;
    int pictureModeCode = -1;
    const qint64 ns = st.note;
    walkSubIfd(ctx, st, [&] {
        TExif& x = ctx.exif;
        switch (ctx.entry.tag) {
        case 0x0202: putIfText(x.SK_MD, lookup(ctx, Kubun::OLY11, ctx.entryWord(0))); break;
        case 0x0301: {
            QString key;
            // A single value is its own key. Otherwise the second comma-separated value is the
            // key, unless it is "0", in which case the first is used: "1,0" gives "1" and "0,16"
            // gives "16". With no comma, the whole text is the key.
            if (ctx.entry.count == 1) {
                key = QString::number(ctx.entryWord(0));
            } else {
                const QString values = ctx.valuesToText(ns);
                const qsizetype comma = values.indexOf(u',');
                const QString before = comma < 0 ? QString() : values.left(comma);
                const QString after = comma < 0 ? values : values.mid(comma + 1, 999);
                key = after == QLatin1String("0") ? before : after;
            }
            putIfText(x.AF_MD, ctx.kubun(Kubun::OLY05, key));
            break;
        }
        case 0x0309: putIfText(x.AF_AREA_MD, lookup(ctx, Kubun::OLY20, ctx.entryWord(0))); break;
        case 0x0400: {
            const uint16_t code = ctx.entryWord(0);
            const QString t = lookup(ctx, Kubun::OLY07, code);
            // The code is kept only when OLY07 names it, so an unknown flash mode later adds no
            // compensation.
            flashModeCode = t.isEmpty() ? QString() : QString::number(code);
            putIfText(x.FLASH_1, t);
            break;
        }
        case 0x0401: flashCompensation(ctx, st, flashModeCode); break;
        case 0x0500:
            wbCode = QString::number(ctx.entryWord(0));
            putIfText(x.WHITE_BLC, ctx.kubun(Kubun::OLY12, wbCode));
            break;
        case 0x0501: {
            const uint16_t t = ctx.entryWord(0);
            // Colour temperature of 0x0501: white balance 512 gets "(nK)" appended, codes 0 and 67
            // keep their text, and any other code, or none at all, is replaced by "nK" when the
            // temperature is non-zero.
            if (wbCode == QLatin1String("512"))
                x.WHITE_BLC += QStringLiteral("(") + QString::number(t) + QStringLiteral("K)");
            else if (wbCode == QLatin1String("0") || wbCode == QLatin1String("67"))
                ;
            else if (t != 0)
                x.WHITE_BLC = QString::number(t) + QStringLiteral("K");
            break;
        }
        case 0x0503:
            // dataWord yields nothing when the word is missing, and the field is then left as it
            // was; the word is read as signed, so 0xFFFF shows as -1.
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_5 = signedText(int16_t(*w));
            break;
        case 0x0506:
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_6 = signedText(int16_t(*w));
            break;
        case 0x0509: {
            // The scene text also switches the titles to their scene form; PICTSTYLE_3 is "ON"
            // only for scene code 66 and "OFF" for any other.
            sceneCode = QString::number(ctx.entryWord(0));
            const QString t = ctx.kubun(Kubun::OLY02, sceneCode);
            if (!t.isEmpty()) {
                x.PICTSTYLE_1 = t;
                LoadOlympusTitlePictStyleScn(ctx.titles);
                st.artOrScene = true;
            }
            x.PICTSTYLE_3 = sceneCode == QLatin1String("66") ? QStringLiteral("ON") : QStringLiteral("OFF");
            break;
        }
        case 0x050A: putIfText(x.FPNR, ctx.kubun(Kubun::OLY14, ctx.valueToText(ns))); break;
        case 0x050F: {
            // Words 0 and 3 joined; a record of three values has no word 3 and gives word 0 alone.
            const auto w0 = dataWord(ctx, ns, 0);
            if (!w0)
                break;
            // With words 0 and 3 equal to -1 and 2, the key is "-12".
            QString key = QString::number(int16_t(*w0));
            if (const auto w3 = dataWord(ctx, ns, 3))
                key += QString::number(int16_t(*w3));
            putIfText(x.PICTSTYLE_7, ctx.kubun(Kubun::OLY10, key));
            break;
        }
        case 0x0520:
            pictureModeCode = ctx.entryWord(0);
            putIfText(x.PICTSTYLE_2, lookup(ctx, Kubun::OLY08, pictureModeCode));
            break;
        case 0x0523:
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_4 = signedText(int16_t(*w));
            break;
        case 0x0525: putIfText(x.PICTSTYLE_8, ctx.kubun(Kubun::OLY15, ctx.valuesToText(ns))); break;
        case 0x0526: putIfText(x.ETC_1, ctx.kubun(Kubun::OLY16, ctx.valuesToText(ns))); break;
        case 0x0527:
            if (const auto w = dataWord(ctx, ns, 0))
                putIfText(x.HEIGH_NR, lookup(ctx, Kubun::OLY13, int16_t(*w)));
            break;
        case 0x0529: {
            const auto w = dataWord(ctx, ns, 0);
            if (!w || *w == 0)
                break;
            putIfText(x.PICTSTYLE_1, lookup(ctx, Kubun::OLY01, *w));
            LoadOlympusTitlePictStyleArt(ctx.titles);
            break;
        }
        case 0x052D:
            // The picture mode 5 sub-setting is appended only when 0x0520 came first and gave code
            // 5.
            if (pictureModeCode == 5) {
                if (const auto w = dataWord(ctx, ns, 0))
                    x.PICTSTYLE_2 += QStringLiteral(" : ") + lookup(ctx, Kubun::OLY09, int16_t(*w));
            }
            break;
        case 0x052F: {
            const auto w0 = dataWord(ctx, ns, 0);
            if (!w0 || *w0 == 0)
                break;
            // Word 0 is the first art filter and word 4 an optional second one; the art titles are
            // loaded and the flag set even when no text is found.
            putIfText(x.PICTSTYLE_1, lookup(ctx, Kubun::OLY01, *w0));
            LoadOlympusTitlePictStyleArt(ctx.titles);
            const auto w4 = dataWord(ctx, ns, 4);
            if (w4 && *w4 != 0) {
                const QString t = lookup(ctx, Kubun::OLY01, *w4);
                if (!t.isEmpty())
                    x.PICTSTYLE_1 += QStringLiteral(" + ") + t;
            }
            st.artOrScene = true;
            break;
        }
        case 0x0600: {
            // The shutter mode is word 5 of a six-word record; bodies that write five words (the
            // current ones among them) keep it in their last word, word 4.
            const auto w1 = dataWord(ctx, ns, 1);
            // An entry byte size of 10 means five 16-bit words, so word 4 is the last one.
            const auto w5 = ctx.entryByteSize() == 10 ? dataWord(ctx, ns, 4) : dataWord(ctx, ns, 5);
            if (!w1 || !w5)
                break;
            const QString t = lookup(ctx, Kubun::OLY03, *w5);
            if (!t.isEmpty())
                x.DRIVE_MD = t + QStringLiteral("(") + QString::number(*w1) +
                             ctx.kubun(Kubun::OLY03, QStringLiteral("KOMA")) + QStringLiteral(")");
            break;
        }
        case 0x0604: putIfText(x.VR, ctx.kubun(Kubun::OLY06, ctx.valueToText(ns))); break;
        default: break;
        }
    });
}

// A number cut to an integer; numbers beyond any code give -1.
qint64 boundedInt(double v)
{
    // The fraction is truncated toward zero, so 2.7 gives 2 and -2.7 gives -2; 1e10 gives -1,
    // which no section key matches.
    return (v > -1e9 && v < 1e9) ? qint64(v) : -1;
}

// A RAW-development adjustment appended to a picture setting: " (+s TEXT)" or " (s TEXT)".
void appendAdjustment(const ExifReadContext& ctx, QString& field, int s)
{
    // Zero adds nothing; 3 appends " (+3 TEXT)" and -2 appends " (-2 TEXT)", TEXT being the OLY19
    // text for "1".
    if (s == 0)
        return;
    field += (s > 0 ? QStringLiteral(" (+") : QStringLiteral(" (")) + QString::number(s) + QStringLiteral(" ") +
             ctx.kubun(Kubun::OLY19, QStringLiteral("1")) + QStringLiteral(")");
}

// Image processing. Values pass between its entries in order: wbMode from 0x0101 is used by 0x0103
// and 0x0123, fineText flows from 0x0103 into 0x0123, firstGradation from 0x0112 into 0x0119, and
// pictureModeCode from 0x010C into 0x0122.
void decode2031(ExifReadContext& ctx, OlympusNoteState& st)
{
    qint64 wbMode = 0;
    int pictureModeCode = 0;
    QString fineText, firstGradation;
    const qint64 ns = st.note;
    walkSubIfd(ctx, st, [&] {
        TExif& x = ctx.exif;
        switch (ctx.entry.tag) {
        case 0x0100: putIfText(x.RT_HSI, ctx.exposureBiasToText(ns)); break;
        case 0x0101:
            // The -1 of boundedInt for an out-of-range number matches neither 1 nor 2, so both
            // later checks fall through.
            wbMode = boundedInt(mnwalk::textToNumber(ctx.valuesToText(ns)));
            if (wbMode == 2)
                putIfText(x.WHITE_BLC, ctx.kubun(Kubun::OLY18, QStringLiteral("2")));
            break;
        case 0x0102: {
            const QString t = ctx.valuesToText(ns);
            if (!t.isEmpty() && t != QLatin1String("0"))
                x.WHITE_BLC = t + QStringLiteral("K");
            break;
        }
        case 0x0103: {
            // With wbMode 0, a = 2 and b = -1 give " +2STEP(R) -1STEP(G)"; with wbMode 1 both
            // parts are labelled "STEP".
            const int a = int16_t(ctx.entryWord(0)), b = int16_t(ctx.entryWord(1));
            const QString la = wbMode == 1 ? QStringLiteral("STEP") : QStringLiteral("STEP(R)");
            const QString lb = wbMode == 1 ? QStringLiteral("STEP") : QStringLiteral("STEP(G)");
            fineText.clear();
            if (a != 0)
                fineText += (a > 0 ? QStringLiteral(" +") : QStringLiteral(" ")) + QString::number(a) + la;
            if (b != 0)
                fineText += (b > 0 ? QStringLiteral(" +") : QStringLiteral(" ")) + QString::number(b) + lb;
            break;
        }
        case 0x0105:
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_4 = signedText(int16_t(*w));
            break;
        case 0x0106:
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_6 = signedText(int16_t(*w));
            break;
        case 0x0107:
            if (const auto w = dataWord(ctx, ns, 0))
                x.PICTSTYLE_5 = signedText(int16_t(*w));
            break;
        case 0x0109: putIfText(x.C_SPC, OlympusColorSpaceText(ctx.valueToText(ns))); break;
        case 0x010C:
            // The cast to uint16_t turns a -1 from boundedInt into 65535, which does not match 5
            // in 0x0122.
            pictureModeCode = uint16_t(boundedInt(mnwalk::textToNumber(ctx.valueToText(ns))));
            putIfText(x.PICTSTYLE_2, lookup(ctx, Kubun::OLY08, pictureModeCode));
            break;
        case 0x010D:
            if (const auto w = dataWord(ctx, ns, 0))
                appendAdjustment(ctx, x.PICTSTYLE_5, int16_t(*w));
            break;
        case 0x010E:
            if (const auto w = dataWord(ctx, ns, 0))
                appendAdjustment(ctx, x.PICTSTYLE_4, int16_t(*w));
            break;
        case 0x010F:
            if (const auto w = dataWord(ctx, ns, 0))
                appendAdjustment(ctx, x.PICTSTYLE_6, int16_t(*w));
            break;
        case 0x0110: putIfText(x.PICTSTYLE_8, ctx.kubun(Kubun::OLY15, ctx.valuesToText(ns))); break;
        case 0x0111: putIfText(x.ETC_1, ctx.kubun(Kubun::OLY16, ctx.valuesToText(ns))); break;
        case 0x0112: firstGradation = ctx.valuesToText(ns); break;
        case 0x0119:
            // The two parts joined make the key, as the camera-settings gradation does.
            x.PICTSTYLE_7 = ctx.kubun(Kubun::OLY10, firstGradation + ctx.valuesToText(ns));
            break;
        case 0x0120:
            if (const auto w = dataWord(ctx, ns, 1))
                putIfText(x.HEIGH_NR, lookup(ctx, Kubun::OLY13, int16_t(*w)));
            break;
        case 0x0121: {
            const auto w = dataWord(ctx, ns, 0);
            if (!w || *w == 0)
                break;
            putIfText(x.PICTSTYLE_1, lookup(ctx, Kubun::OLY01, *w));
            LoadOlympusTitlePictStyleArt(ctx.titles);
            break;
        }
        case 0x0122:
            if (pictureModeCode == 5) {
                if (const auto w = dataWord(ctx, ns, 0)) {
                    const QString t = lookup(ctx, Kubun::OLY09, int16_t(*w));
                    if (!t.isEmpty())
                        x.PICTSTYLE_2 += QStringLiteral(" : ") + t;
                }
            }
            break;
        case 0x0123: {
            // Under white balance mode 2, the OLY18 text set by 0x0101 stays without fine
            // adjustments.
            if (wbMode == 2)
                break;
            // Code 67 replaces the white balance text with its own name plus the adjustments; any
            // other code appends the adjustments to whatever text is there.
            if (ctx.valuesToText(ns) == QLatin1String("67"))
                x.WHITE_BLC = ctx.kubun(Kubun::OLY12, QStringLiteral("67")) + fineText;
            else
                x.WHITE_BLC += fineText;
            break;
        }
        case 0x0124: {
            const uint32_t count = ctx.entry.count;
            // 4, 8, 12 or 16 words form one to four groups of four; the first word of each group
            // is an art filter code.
            if (count != 4 && count != 8 && count != 12 && count != 16)
                break;
            for (uint32_t g = 0; g < count / 4; ++g) {
                const auto w = dataWord(ctx, ns, int(g * 4));
                if (!w)
                    break;
                const uint16_t code = *w;
                const QString t = code == 0 ? QString() : lookup(ctx, Kubun::OLY01, code);
                if (t.isEmpty())
                    continue;
                // A code up to 100 is a base filter and is used only from the first group,
                // replacing the text; a code above 100 is appended from any group; lower codes in
                // later groups are dropped.
                if (g == 0 && code <= 100)
                    x.PICTSTYLE_1 = t;
                else if (code > 100)
                    x.PICTSTYLE_1 += QStringLiteral(" + ") + t;
            }
            break;
        }
        default: break;
        }
    });
}

void decode2040(ExifReadContext& ctx, OlympusNoteState& st)
{
    walkSubIfd(ctx, st, [&] {
        TExif& x = ctx.exif;
        if (ctx.entry.tag == 0x1112) {
            // The first byte of the value is the image size code.
            x.IMG_SZ = lookup(ctx, Kubun::OLY17, mnwalk::leadByte(ctx, st.note, 0));
        } else if (ctx.entry.tag == 0x1306 && !st.artOrScene) {
            const QString t = ctx.kubun(Kubun::OLY20, ctx.valueToText(st.note));
            if (!t.isEmpty()) {
                x.PICTSTYLE_1 = t;
                LoadOlympusTitlePictStylePic(ctx.titles);
            }
        }
    });
}

void decode2050(ExifReadContext& ctx, OlympusNoteState& st)
{
    walkSubIfd(ctx, st, [&] {
        // Manual flash strength is used only when 0x2020 left no compensation text; a zero
        // numerator shows nothing.
        if (ctx.entry.tag != 0x1209 || !st.flashCompensation.isEmpty())
            return;
        const uint16_t a = ctx.entryWord(0), b = ctx.entryWord(1);
        if (a == 0)
            return;
        QString strength = QString::number(a) + u'/' + QString::number(b);
        // 1/1 shows as "FULL", and 1/4 as the MANUAL text followed by "(1/4)".
        if (strength == QLatin1String("1/1"))
            strength = QStringLiteral("FULL");
        const QString manual = ctx.kubun(Kubun::OLY07, QStringLiteral("MANUAL"));
        if (!manual.isEmpty())
            ctx.exif.FLASH_1 = manual + QStringLiteral("(") + strength + QStringLiteral(")");
    });
}

// Runs one sub-IFD decoder; its failure ends only that sub-IFD.
void decodeSubIfd(ExifReadContext& ctx, OlympusNoteState& st, void (*decoder)(ExifReadContext&, OlympusNoteState&))
{
    // A sub-IFD that fails keeps whatever fields it already set, and the main walk goes on; the
    // budget and the walked set keep their state.
    try {
        decoder(ctx, st);
    } catch (const ExifReadError&) {
    }
}

void decodeMainEntry(ExifReadContext& ctx, OlympusNoteState& st)
{
    switch (ctx.entry.tag) {
    case 0x2010: decodeSubIfd(ctx, st, &decode2010); break;
    case 0x2020: decodeSubIfd(ctx, st, &decode2020); break;
    // 0x2030 is walked without decoding, which still spends budget and marks its offset as walked.
    case 0x2030: decodeSubIfd(ctx, st, [](ExifReadContext& c, OlympusNoteState& s) { walkSubIfd(c, s, [] {}); }); break;
    case 0x2031: decodeSubIfd(ctx, st, &decode2031); break;
    case 0x2040: decodeSubIfd(ctx, st, &decode2040); break;
    case 0x2050: decodeSubIfd(ctx, st, &decode2050); break;
    default: break;
    }
}

// The current forms: a byte-order mark and a version at headerOffset, the entry count after them.
bool walkCurrentForm(ExifReadContext& ctx, OlympusNoteState& st, qint64 headerOffset, uint16_t version)
{
    // The header holds "II" or "MM", then a 16-bit version in that byte order; little-endian bytes
    // 03 00 give version 3.
    const qint64 h = st.note + headerOffset;
    const QByteArray head = ctx.bytes(h, 6);
    const uint8_t v0 = uint8_t(head[2]), v1 = uint8_t(head[3]);
    bool big;
    if (head.startsWith("II") && uint16_t(v0 | (v1 << 8)) == version)
        big = false;
    else if (head.startsWith("MM") && uint16_t((v0 << 8) | v1) == version)
        big = true;
    else
        return true;
    // Set before the walk so that every entry of the note, sub-IFDs included, is read in the
    // note's own order.
    ctx.bigEndian = big;
    try {
        // The entry count follows the four header bytes.
        ctx.walkIfd(h + 4, [&] { decodeMainEntry(ctx, st); });
    } catch (const ExifReadError&) {
        return false;
    }
    return true;
}

// The old form: entries are walked, nothing is taken from them.
bool walkOldForm(ExifReadContext& ctx, OlympusNoteState& st)
{
    try {
        // The main IFD of this form starts 8 bytes into the note.
        ctx.walkIfd(st.note + 8, [] {});
    } catch (const ExifReadError&) {
        return false;
    }
    return true;
}

} // namespace

bool ReadMakerNote_Olympus(ExifReadContext& ctx)
{
    OlympusNoteState st;
    // The leading text of the note chooses the form: an ISL note, one of three Olympus forms, or
    // none.
    st.note = makerNotePos(ctx);
    const QString lead = ctx.leadingText(st.note);
    // This note is marked decoded and grouped as Others without reading any entry.
    if (lead == kIslMakerNote) {
        ctx.makerNoteUndecoded = false;
        ctx.exif.MakerGroup = ExifGroup::Others;
        return true;
    }
    // A note of any other form stays undecoded, so that the reader gives the photo the group
    // OTHERS rather than none.
    if (lead != QLatin1String("OLYMPUS") && lead != QLatin1String("OM SYSTEM") && lead != QLatin1String("OLYMP"))
        return false;
    // Saved because walkCurrentForm switches the byte order to the note's own; it is restored
    // after the walk, also after a thrown error.
    const bool savedOrder = ctx.bigEndian;
    // Accepted before the walk, so the group stays even when the walk fails.
    acceptMakerNote(ctx, ExifGroup::Olympus);
    try {
        // "OLYMPUS" has version 3 at offset 8, "OM SYSTEM" has version 4 at offset 12, and "OLYMP"
        // uses the old form.
        if (lead == QLatin1String("OLYMPUS"))
            walkCurrentForm(ctx, st, 8, 3);
        else if (lead == QLatin1String("OM SYSTEM"))
            walkCurrentForm(ctx, st, 12, 4);
        else
            walkOldForm(ctx, st);
    } catch (const ExifReadError&) {
        // A header cut off by the end of the data: the group and the titles stay.
    }
    ctx.bigEndian = savedOrder;
    return true;
}

std::vector<std::pair<Kubun, QStringList>> olympusKubunKeys()
{
    // Keys in the decimal form the decoders build; "KOMA" and "MANUAL" are the label keys read by
    // the drive-mode and flash code, and the OLY10 keys include the joined gradation pairs.
    return {
        {Kubun::OLY01, {"1", "2", "3", "4", "5", "6", "9", "10", "12", "13", "14", "15", "16", "17", "18",
                     "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "31", "32", "33",
                     "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44", "32784", "32800",
                     "32816", "32832", "32848", "32864", "32896", "32897"}},
        {Kubun::OLY02, {"0", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
                     "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32", "33", "34", "35",
                     "36", "37", "38", "39", "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "50",
                     "54", "57", "59", "60", "63", "64", "65", "66", "67", "142", "154", "197", "203", "204",
                     "205", "206"}},
        {Kubun::OLY03, {"0", "2", "4", "KOMA"}},
        {Kubun::OLY05, {"0", "1", "2", "3", "4", "5", "10", "16", "17", "20", "32", "33", "36", "64", "65",
                     "68", "256", "257", "260"}},
        {Kubun::OLY06, {"0", "1", "2", "3", "4"}},
        {Kubun::OLY07, {"0", "1", "3", "5", "9", "13", "17", "19", "21", "33", "41", "MANUAL"}},
        {Kubun::OLY08, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "17",
                     "18", "256", "512"}},
        {Kubun::OLY09, {"-1", "0", "1"}},
        {Kubun::OLY10, {"-1", "0", "1", "2", "-10", "00", "10", "20", "-11", "01", "11", "21", "-12", "02",
                     "12", "22"}},
        {Kubun::OLY11, {"2", "3", "5", "261", "515", "1027"}},
        {Kubun::OLY12, {"0", "1", "16", "17", "18", "20", "21", "22", "23", "33", "34", "35", "36", "48",
                     "67", "256", "257", "258", "259", "512", "513", "514", "515"}},
        {Kubun::OLY13, {"-2", "-1", "0", "1"}},
        {Kubun::OLY14, {"0", "1", "2", "3", "4", "5", "8", "9", "10", "11"}},
        {Kubun::OLY15, {"0", "1", "2", "3", "4"}},
        {Kubun::OLY16, {"0", "1", "2", "3", "4"}},
        {Kubun::OLY17, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {Kubun::OLY18, {"2"}},
        {Kubun::OLY19, {"1"}},
        {Kubun::OLY20, {"0", "256", "257", "512", "513", "768", "769", "1024", "1025", "1280", "1281",
                     "1536", "1537"}},
    };
}
