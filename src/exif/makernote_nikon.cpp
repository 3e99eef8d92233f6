// Nikon maker notes: "Nikon" + NUL, a TIFF header of the note's own at byte 10 whose byte order
// holds for the whole note, the IFD after that header; offsets count from the note's TIFF header.
#include "exif/makernote_nikon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "exif/makernote.h"
#include "platform/vclmath.h"
#include "platform/cnumber.h"

namespace {

// The leading text that makes this decoder accept the note.
const QString kNikon = QStringLiteral("NIKON");
const QString kDash = QStringLiteral("---");

// Sets field to text when text is not empty.
void setIfText(QString& field, const QString& text)
{
    if (!text.isEmpty())
        field = text;
}

// Up to maxLen bytes of the current entry's values (never more than the entry holds).
QByteArray entryRecord(const ExifReadContext& ctx, qint64 base, qint64 maxLen)
{
    // The length is the smaller of maxLen and the entry's byte size, so a short entry gives a
    // short record; the size checks of the callers guard every index.
    const qint64 pos = ctx.entryValuesPos(base);
    return ctx.bytes(pos, std::min(ctx.entryByteSize(), maxLen));
}

uint8_t byteAt(const QByteArray& rec, int i) { return uint8_t(rec.at(i)); }

// 2 gives "+2", 0 gives "0" and -1 gives "-1".
QString signedText(int n)
{
    return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n);
}

// ---- Picture Control record (tag 0x0023)
//
// The record's layout depends on its version: "01xx" holds one byte per setting in whole steps,
// "02xx" and "03xx" hold every second byte in quarter steps and "03xx" moves everything by a few
// bytes. A step byte stores 0x80 for 0, 0x00 for automatic and 0xFF for "not set".
struct PictureControlLayout {
    // Each field is a byte offset in the record.
    int name;
    int quick;
    int sharpening;
    int contrast;
    int brightness;
    int saturation;
    int hue;
    int filter;  // the toning byte follows it, then the toning strength
    bool quarters;
};

// Version 1 uses consecutive bytes and version 2 every second byte from 49. Version 3 is the
// version 2 layout moved 4 bytes for the name and 6 for the settings.
constexpr PictureControlLayout kPcV1{4, 49, 50, 51, 52, 53, 54, 55, false};
constexpr PictureControlLayout kPcV2{4, 49, 51, 55, 57, 59, 61, 63, true};
constexpr PictureControlLayout kPcV3{8, 55, 57, 63, 65, 67, 69, 71, true};
// This is enough to reach the version 3 toning strength at byte 73.
constexpr int kPictureControlMaxBytes = 80;

// A step setting as text: whole steps signed ("+1", "0", "-2") or unsigned, quarter steps with two
// decimals; empty when the byte lies outside [lo, hi] steps.
QString stepText(uint8_t b, int lo, int hi, bool quarters, bool withSign)
{
    // 0x80 is the zero step, so byte 0x82 gives n = 2. Bytes 0x00 and 0xFF give -128 and 127,
    // which lie outside every range used here, so they give empty text.
    const int n = int(b) - 0x80;
    if (!quarters) {
        if (n < lo || n > hi)
            return QString();
        return withSign ? signedText(n) : QString::number(n);
    }
    // In quarter steps the limits are scaled by 4. Byte 0x88 gives n = 8, a whole 2; byte 0x86
    // gives n = 6, passed on as 1.5 with two decimals.
    if (n < lo * 4 || n > hi * 4)
        return QString();
    if (n % 4 == 0)
        return withSign ? signedText(n / 4) : QString::number(n / 4);
    return cnum::fixed(n / 4.0, 2, withSign);
}

// A setting whose byte 0 means "automatic" (the N25 text).
void setStepOrAuto(ExifReadContext& ctx, QString& field, uint8_t b, int lo, int hi, bool quarters, bool withSign)
{
    // Byte 0 is shown as the N25 text of key "0" and not as a step.
    if (b == 0) {
        setIfText(field, ctx.kubun(Kubun::N25, QStringLiteral("0")));
        return;
    }
    setIfText(field, stepText(b, lo, hi, quarters, withSign));
}

void decodeNikonPictureControl(ExifReadContext& ctx, const QByteArray& rec)
{
    TExif& x = ctx.exif;
    // The first four bytes hold the version text; only its first two characters choose the layout.
    const QByteArray version = rec.left(4);
    const PictureControlLayout* layout = nullptr;
    if (version.startsWith("01"))
        layout = &kPcV1;
    else if (version.startsWith("02"))
        layout = &kPcV2;
    else if (version.startsWith("03"))
        layout = &kPcV3;

    // The titles are loaded before the layout check, so a record of unknown version still changes
    // them. Version 3 uses PIC_CONTROL2.
    LoadNikonTitleByKey(version.startsWith("03") ? QStringLiteral("PIC_CONTROL2") : QStringLiteral("PIC_CONTROL"), ctx.titles);
    if (!layout)
        return;  // a version whose layout is unknown: nothing is read from it
    const PictureControlLayout& L = *layout;
    // The record can be shorter than 80 bytes, so each byte is read only when present.
    const auto has = [&](int i) { return i < rec.size(); };

    if (has(L.name)) {
        // The name is at most 20 bytes, cut at its first NUL and trimmed, then used as an N24 key
        // such as "STANDARD".
        const QByteArray raw = rec.mid(L.name, 20);
        const qsizetype nul = raw.indexOf('\0');
        const QString name = QString::fromLatin1(nul >= 0 ? raw.left(nul) : raw).trimmed();
        setIfText(x.PICTSTYLE_1, ctx.kubun(Kubun::N24, name));
    }
    if (has(L.quick))
        setIfText(x.PICTSTYLE_2, stepText(byteAt(rec, L.quick), -2, 2, false, true));
    if (has(L.sharpening))
        setStepOrAuto(ctx, x.PICTSTYLE_6, byteAt(rec, L.sharpening), 0, 9, L.quarters, false);
    if (has(L.contrast))
        setStepOrAuto(ctx, x.PICTSTYLE_3, byteAt(rec, L.contrast), -3, 3, L.quarters, true);
    if (has(L.brightness))
        setIfText(x.PICTSTYLE_7, stepText(byteAt(rec, L.brightness), -1, 1, L.quarters, true));
    if (has(L.saturation))
        setStepOrAuto(ctx, x.PICTSTYLE_5, byteAt(rec, L.saturation), -3, 3, L.quarters, true);
    if (has(L.hue))
        setIfText(x.PICTSTYLE_4, stepText(byteAt(rec, L.hue), -3, 3, L.quarters, true));

    static const std::array<const char*, 5> kFilters = {"OFF", "Yellow", "Orange", "Red", "Green"};
    bool monochrome = false;
    if (has(L.filter)) {
        const uint8_t f = byteAt(rec, L.filter);
        // Bytes 0x80 to 0x84 index kFilters, so 0x80 stores "OFF" and still marks the control as
        // monochrome.
        if (f >= 0x80 && f <= 0x84) {
            x.PICTSTYLE_8 = QString::fromLatin1(kFilters[f - 0x80]);
            monochrome = true;  // only a monochrome control records a filter
        }
    }
    QString suffix;
    if (has(L.filter + 2)) {
        // The toning strength, two bytes after the filter byte and 1 to 7 steps, becomes a suffix
        // such as "(3)".
        const QString strength = stepText(byteAt(rec, L.filter + 2), 1, 7, L.quarters, false);
        if (!strength.isEmpty())
            suffix = u'(' + strength + u')';
    }
    // "B&W" is stored first, so a toning byte from 0x81 to 0x89 replaces it with the toning name
    // and strength. For example, 0x81 with a version 1 strength byte of 0x83 gives "Sepia(3)". The
    // toning byte is read even when no filter was found.
    if (monochrome)
        x.ETC_1 = QStringLiteral("B&W");
    static const std::array<const char*, 9> kToning = {"Sepia",      "Cyanotype",   "Red",
                                                       "Yellow",     "Green",       "Blue Green",
                                                       "Blue",       "Purple Blue", "Red Purple"};
    if (has(L.filter + 1)) {
        const uint8_t t = byteAt(rec, L.filter + 1);
        if (t >= 0x81 && t <= 0x89)
            x.ETC_1 = QString::fromLatin1(kToning[t - 0x81]) + suffix;
    }
}

// ---- ISO

void nikonIsoWithExpansion(ExifReadContext& ctx, int code, int kind, int step)
{
    const double e = NikonIsoExpansionEv(kind, step);
    // These codes lie 2 above a multiple of 4. Raising them by 2 reaches the multiples of 4, the
    // only codes NikonIsoFromCode accepts.
    static const std::array<int, 6> kRaised = {134, 146, 158, 162, 170, 182};
    if (std::find(kRaised.begin(), kRaised.end(), code) != kRaised.end())
        code += 2;
    // The expansion moves the code. Kind 2 with step 4 adds 12, so code 60 becomes 72, which is
    // ISO 200, shown with an expansion of -1.0.
    code += NikonIsoExpansionCodeOffset(kind, step);
    const int iso = NikonIsoFromCode(code, 0);
    // A code outside the table leaves ISO as it was.
    if (iso > 0)
        ctx.exif.ISO = NikonIsoText(unsigned(iso), e);
}

// The ISO information record (tag 0x0025): byte 0 the ISO code, the 16-bit word at byte 4 the
// expansion (high byte the kind, low byte the step), byte 13 the automatic-ISO flag.
void decodeNikonIsoInfo(ExifReadContext& ctx, const QByteArray& rec, bool bigEndian)
{
    // A record shorter than 14 bytes lacks the automatic flag at byte 13, so nothing is read.
    if (rec.size() < 14)
        return;
    const uint8_t b4 = byteAt(rec, 4), b5 = byteAt(rec, 5);
    // The word at byte 4 follows the note's byte order. Its high byte, the kind, is byte 4 in
    // big-endian notes and byte 5 in little-endian ones.
    const int kind = bigEndian ? b4 : b5;
    const int step = bigEndian ? b5 : b4;
    if (kind != 0) {
        nikonIsoWithExpansion(ctx, byteAt(rec, 0), kind, step);
    } else if (ctx.exif.ISO == kDash) {
        const int iso = NikonIsoFromCode(byteAt(rec, 0), 0);
        if (iso > 0)
            ctx.exif.ISO = QString::number(iso);
    }
    // For example, ISO "400" becomes the AUTO text followed by "(400)".
    if (byteAt(rec, 13) != 0)
        ctx.exif.ISO = ctx.kubun(Kubun::N22, QStringLiteral("AUTO")) + u'(' + ctx.exif.ISO + u')';
}

// ---- lens

QString apertureText(const QString& general)
{
    if (general.isEmpty())
        return QString();
    // A numeric text is printed with one decimal; a text that is not a number is used as it is.
    bool ok = false;
    const double v = general.toDouble(&ok);
    return ok ? cnum::fixed(v, 1) : general;
}

void nikonLensText(ExifReadContext& ctx, qint64 noteBase, uint32_t lensType)
{
    // The four texts are the two focal lengths and the two apertures; "18", "55", "3.5" and "5.6"
    // give "18-55mm F3.5-5.6".
    const std::array<QString, 4> r = ctx.readRationals4(noteBase);
    const QString& f1 = r[0];
    const QString& f2 = r[1];
    // A missing or zero first focal length leaves LZ_NM alone.
    if (f1.isEmpty() || f1 == QLatin1String("0"))
        return;
    // A missing, zero or equal second focal length gives a single number.
    QString text = (f2 == f1 || f2.isEmpty() || f2 == QLatin1String("0")) ? f1 + QStringLiteral("mm")
                                                                         : f1 + u'-' + f2 + QStringLiteral("mm");
    const QString a1 = apertureText(r[2]);
    const QString a2 = apertureText(r[3]);
    if (!a1.isEmpty()) {
        text += QStringLiteral(" F") + a1;
        // The second aperture is added only when it differs from the first.
        if (!a2.isEmpty() && a2 != a1)
            text += u'-' + a2;
    }
    QString& lens = ctx.exif.LZ_NM;
    // lensType comes from tag 0x0083 earlier in the same walk, and is 0 when none was seen. With
    // type 6, the example above becomes "18-55mm F3.5-5.6G".
    switch (lensType) {
    case 2: case 12: case 18: lens = text + u'D'; return;
    case 4: case 6: case 20: case 22: lens = text + u'G'; return;
    case 8: case 24: lens = QStringLiteral("VR ") + text; return;
    case 10: case 26: lens = QStringLiteral("VR ") + text + u'D'; return;
    case 14: case 28: case 30: lens = QStringLiteral("VR ") + text + u'G'; return;
    default:
        // Types 0 and 16, and odd types up to 31, give the bare text; any other type leaves LZ_NM
        // unchanged.
        if (lensType == 0 || lensType == 16 || (lensType <= 31 && (lensType & 1)))
            lens = text;
        return;  // any other type leaves the lens text alone
    }
}

// ---- white balance fine tune and flash compensation

QString fineTuneText(int a, int b)
{
    QString s;
    // A negative first value gives A and a positive one B; the second value gives M when negative
    // and G when positive. Values -2 and 1 give ", A2. G1"; two zeros give ". 0. 0".
    if (a < 0)
        s += QStringLiteral(", A") + QString::number(-a);
    else if (a == 0)
        s += QStringLiteral(". 0");
    else
        s += QStringLiteral(". B") + QString::number(a);
    if (b < 0)
        s += QStringLiteral(". M") + QString::number(-b);
    else if (b == 0)
        s += QStringLiteral(". 0");
    else
        s += QStringLiteral(". G") + QString::number(b);
    return s;
}

// Flash compensation: byte 0 / byte 2 of the value field (signed), to one decimal. A zero divisor
// is a damaged note and ends the walk.
QString flashCompText(const std::array<uint8_t, 4>& raw)
{
    const int num = int8_t(raw[0]);
    const int den = int8_t(raw[2]);
    if (den == 0)
        throw ExifReadError("flash compensation with a zero divisor");
    // The quotient is rounded at tenths, with halves going to even. 1/4 is 2.5 tenths, which
    // rounds to 2, giving 0.2; -6/6 gives -1.0.
    const double v = double(vcl::roundHalfEven(double(num) / double(den) * 10.0)) / 10.0;
    // A result that rounds to zero, such as -0.04, gives "0EV" without a sign.
    if (v == 0)
        return QStringLiteral("0EV");
    return cnum::fixed(v, 1, true) + QStringLiteral("EV");
}

void decodeEntry(ExifReadContext& ctx, qint64 noteBase, uint32_t& lensType)
{
    TExif& x = ctx.exif;
    // The text is formed only when a case needs it, with offsets from the note's TIFF header.
    const auto text = [&] { return ctx.valueToText(noteBase); };
    switch (ctx.entry.tag) {
    case 0x0002: {
        // Word 0 is the signed expansion, passed on as an EV amount, and word 1 is the ISO. An ISO
        // of 0 leaves the field unchanged.
        const int16_t expansion = int16_t(ctx.entryWord(0));
        const uint16_t iso = ctx.entryWord(1);
        if (iso != 0)
            x.ISO = NikonIsoText(iso, expansion);
        break;
    }
    // The colour mode is kept in ctx, where tag 0x008D and the end of the walk read it.
    case 0x0003: ctx.nikonColorMode = text(); break;
    case 0x0004: setIfText(x.QUALITY, text()); break;
    case 0x0005: setIfText(x.WHITE_BLC, ctx.kubun(Kubun::N02, text())); break;
    case 0x0006: setIfText(x.PICTSTYLE_6, ctx.kubun(Kubun::N16, text())); break;
    case 0x0007: setIfText(x.AF_MD, text()); break;
    case 0x0008:
        // Flash items are taken only when ctx.flashFired is set, and the trimmed mode text is the
        // N04 key.
        if (ctx.flashFired)
            setIfText(x.FLASH_1, ctx.kubun(Kubun::N04, text().trimmed()));
        break;
    case 0x0009: setIfText(x.FLASH_2, NikonCodePairText(text())); break;
    case 0x000B:
        // The fine tune is appended only when WHITE_BLC already holds text. The signed words give
        // the two axes.
        if (!x.WHITE_BLC.isEmpty())
            x.WHITE_BLC += fineTuneText(int16_t(ctx.entryWord(0)), int16_t(ctx.entryWord(1)));
        break;
    case 0x0012:
        if (ctx.flashFired)
            setIfText(x.FLASH_3, flashCompText(ctx.entryBytes()));
        break;
    case 0x001F: {
        const QByteArray rec = entryRecord(ctx, noteBase, 5);
        // Byte 4 is the looked-up value; a record shorter than 5 bytes looks up key "0".
        const int b = rec.size() >= 5 ? byteAt(rec, 4) : 0;
        setIfText(x.VR, ctx.kubun(Kubun::N21, QString::number(b)));
        break;
    }
    case 0x0022: {
        bool ok = false;
        const int v = text().toInt(&ok);
        // A value that is not a number throws and ends the walk; ReadMakerNote_Nikon then returns
        // false.
        if (!ok)
            throw ExifReadError("Active D-Lighting is not a number");
        setIfText(x.ACTIV_D,
                  ctx.kubun(Kubun::N13, QStringLiteral("%1").arg(uint16_t(v), 4, 16, QLatin1Char('0')).toUpper()));
        break;
    }
    case 0x0023:
        decodeNikonPictureControl(ctx, entryRecord(ctx, noteBase, kPictureControlMaxBytes));
        // The kind is set even when the version was unknown and nothing was read.
        x.NikonPictureKind = QStringLiteral("PICTURECONTROL");
        break;
    // The note's byte order is passed so the expansion word is split correctly.
    case 0x0025: decodeNikonIsoInfo(ctx, entryRecord(ctx, noteBase, 14), ctx.bigEndian); break;
    case 0x004F: {
        const QString t = text();
        if (!t.isEmpty() && t != QLatin1String("0"))
            x.WHITE_BLC += QStringLiteral(" (") + t + QStringLiteral("K)");
        break;
    }
    case 0x0081: setIfText(x.PICTSTYLE_3, ctx.kubun(Kubun::N17, text())); break;
    case 0x0083: {
        const auto& r = ctx.entry.raw;
        // The four bytes of the value field are assembled with the first byte lowest, whatever the
        // note's byte order.
        lensType = uint32_t(r[0]) | (uint32_t(r[1]) << 8) | (uint32_t(r[2]) << 16) | (uint32_t(r[3]) << 24);
        break;
    }
    case 0x0084: nikonLensText(ctx, noteBase, lensType); break;
    case 0x0088:
        // This relies on an AF_MD of exactly "MANUAL" from tag 0x0007 earlier in the walk; in that
        // case the area is stored as "---".
        if (x.AF_MD == QLatin1String("MANUAL")) {
            setIfText(x.AF_MD, ctx.kubun(Kubun::N07, QStringLiteral("MANUAL")));
            x.AF_AREA_MD = kDash;
        } else {
            const QByteArray rec = entryRecord(ctx, noteBase, 1);
            // Byte 0 of the record, as a decimal, is the N06 key.
            if (!rec.isEmpty())
                setIfText(x.AF_AREA_MD, ctx.kubun(Kubun::N06, QString::number(byteAt(rec, 0))));
        }
        break;
    case 0x008D: {
        // In colour mode "B & W", that key replaces the entry's own text.
        const QString key = ctx.nikonColorMode == QLatin1String("B & W") ? QStringLiteral("B & W") : text();
        setIfText(x.PICTSTYLE_2, ctx.kubun(Kubun::N15, key));
        break;
    }
    case 0x008F:
        // An unknown text falls back to the PROGRAM AUTO text and keeps the titles; a text that is
        // found loads the RT_MD titles.
        x.RT_MD = ctx.kubun(Kubun::N12, text());
        if (x.RT_MD.isEmpty())
            x.RT_MD = ctx.kubun(Kubun::N12, QStringLiteral("PROGRAM AUTO"));
        else
            LoadNikonTitleRtMdS(ctx.titles);
        break;
    case 0x0092: {
        // The hue adjustment is a signed 16-bit number in the note's byte order.
        const int n = int16_t(ctx.entryWord(0));
        // 3 gives "+3" and -2 gives "-2", each followed by a degree sign.
        x.PICTSTYLE_4 = (n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n)) + QChar(0x00B0);
        break;
    }
    case 0x0095: setIfText(x.FPNR, ctx.kubun(Kubun::N20, text())); break;
    case 0x00A9:
        setIfText(x.PICTSTYLE_1, ctx.kubun(Kubun::N14, text()));
        x.NikonPictureKind = QStringLiteral("SIAGARI");
        LoadNikonPictStyleTitles(ctx.titles);
        break;
    case 0x00AA: setIfText(x.PICTSTYLE_5, ctx.kubun(Kubun::N18, text())); break;
    case 0x00AB:
        // This applies only when the exposure program code is 0. An empty lookup leaves RT_MD and
        // the titles unchanged.
        if (ctx.exposureProgramCode == 0) {
            const QString t = ctx.kubun(Kubun::N10, text());
            if (!t.isEmpty()) {
                x.RT_MD = t;
                LoadNikonTitleRtMdS(ctx.titles);
            }
        }
        break;
    case 0x00AC: {
        QString t = text();
        // Only the first word is kept, and "VR-ON" or "VR-OFF" loses its prefix. Any other first
        // word is stored as cut.
        const qsizetype blank = t.indexOf(u' ');
        if (blank >= 0)
            t = t.left(blank);
        if (t == QLatin1String("VR-ON"))
            t = QStringLiteral("ON");
        else if (t == QLatin1String("VR-OFF"))
            t = QStringLiteral("OFF");
        x.VR = t;
        break;
    }
    case 0x00B1: setIfText(x.HEIGH_NR, ctx.kubun(Kubun::N19, text())); break;
    case 0x00B7: {
        const QByteArray rec = entryRecord(ctx, noteBase, 30);
        // Bytes 4 and 5 are joined as decimal texts, so 0 and 192 give "0192", the form of the N26
        // keys.
        if (rec.size() >= 6)
            x.AF_AREA_MD = ctx.kubun(Kubun::N26, QString::number(byteAt(rec, 4)) + QString::number(byteAt(rec, 5)));
        break;
    }
    default: break;
    }
}

} // namespace

int NikonIsoFromCode(int code, int fallback)
{
    static const std::array<int, 46> kIso = {
        25,    32,    40,     50,     64,     80,     100,    125,    160,    200,    250,    320,
        400,   500,   640,    800,    1000,   1250,   1600,   2000,   2500,   3200,   4000,   5000,
        6400,  8000,  10000,  12800,  16000,  20000,  25600,  32000,  40000,  51200,  64000,  80000,
        102400, 128000, 160000, 204800, 256000, 320000, 409600, 512000, 640000, 820000};
    // Valid codes run from 36 to 216 in steps of 4. 36 gives 25, 72 gives 200 and 216 the last
    // entry; any other code returns fallback.
    if (code < 36 || code > 216 || code % 4 != 0)
        return fallback;
    return kIso[size_t((code - 36) / 4)];
}

double NikonIsoExpansionEv(int kind, int step)
{
    static const std::array<double, 4> kPart = {0.0, 0.3, 0.5, 0.7};
    // Kind 1 allows steps 1 to 24 and kind 2 steps 1 to 12; anything else means no expansion.
    if (step <= 0 || (kind == 1 && step > 24) || (kind == 2 && step > 12) || (kind != 1 && kind != 2))
        return 0.0;
    // There are four steps per EV, with the rest mapped to tenths. Step 5 is 1 + 0.3 = 1.3 EV,
    // made negative for kind 2.
    const double ev = step / 4 + kPart[size_t(step % 4)];
    return kind == 1 ? ev : -ev;
}

int NikonIsoExpansionCodeOffset(int kind, int step)
{
    static const std::array<int, 4> kPart = {0, 4, 6, 8};
    if (step <= 0 || (kind == 1 && step > 24) || (kind == 2 && step > 12) || (kind != 1 && kind != 2))
        return 0;
    // The same steps in code units: step 5 gives 12 + 4 = 16, subtracted for kind 1 and added for
    // kind 2.
    const int amount = 12 * (step / 4) + kPart[size_t(step % 4)];
    return kind == 1 ? -amount : amount;
}

QString NikonIsoText(unsigned iso, double expansion)
{
    QString s = QString::number(iso);
    // A zero expansion gives the plain number. Otherwise the TAI text, the amount and the sign
    // text follow. The amount has no decimals when whole and one decimal otherwise, so 200 with
    // -1.0 gives "200", the TAI text, "1" and the "-" text.
    if (expansion == 0)
        return s;
    const double a = std::fabs(expansion);
    const QString num = cnum::fixed(a, a == std::floor(a) ? 0 : 1);
    s += GetKubun(Kubun::N22, QStringLiteral("TAI")) + num;
    s += GetKubun(Kubun::N22, expansion > 0 ? QStringLiteral("+") : QStringLiteral("-"));
    return s;
}

QString NikonCodePairText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    const QString t = text.trimmed();
    // The text is split at the first comma, and the second part is limited to 99 characters;
    // without a comma the whole text is the second part. Each part is uppercased as an N05 key,
    // and the first gets ". " only when found. "Built-in,TTL" gives the BUILT-IN text, ". " and
    // the TTL text.
    const qsizetype comma = t.indexOf(u',');
    QString first, second;
    if (comma >= 0) {
        first = t.left(comma);
        second = t.mid(comma + 1, 99);
    } else {
        second = t;
    }
    QString a = GetKubun(Kubun::N05, first.toUpper());
    const QString b = GetKubun(Kubun::N05, second.toUpper());
    if (!a.isEmpty())
        a += QStringLiteral(". ");
    return a + b;
}

bool ReadMakerNote_Nikon(ExifReadContext& ctx)
{
    // The colour mode is cleared first, so no earlier photo's mode is used, even when this note is
    // rejected.
    ctx.nikonColorMode.clear();
    const bool fileOrder = ctx.bigEndian;
    const qint64 note = makerNotePos(ctx);
    const QString lead = ctx.leadingText(note);
    if (lead == kIslMakerNote) {
        ctx.exif.MakerGroup = ExifGroup::Others;
        return true;
    }
    if (lead != kNikon)
        return false;
    acceptMakerNote(ctx, ExifGroup::Nikon);

    // The note's own TIFF header begins 10 bytes into the note.
    const qint64 noteBase = note + 10;
    // When the note is too short for a header, it stays accepted with nothing decoded.
    if (!ctx.has(noteBase, 8))
        return true;
    const QByteArray head = ctx.bytes(noteBase, 4);
    // The header's byte order holds for the whole note walk.
    if (head == QByteArray("II\x2A\x00", 4))
        ctx.bigEndian = false;
    else if (head == QByteArray("MM\x00\x2A", 4))
        ctx.bigEndian = true;
    else
        return true;  // no TIFF header inside the note: accepted, nothing decoded

    bool ok = true;
    try {
        // lensType belongs to this one note, so no lens type carries over to another photo.
        uint32_t lensType = 0;
        ctx.walkIfd(noteBase + 8, [&] { decodeEntry(ctx, noteBase, lensType); });
        // In colour mode "B & W", the colour space takes the N15 text that tag 0x008D stored in
        // PICTSTYLE_2.
        if (ctx.nikonColorMode == QLatin1String("B & W"))
            ctx.exif.C_SPC = ctx.exif.PICTSTYLE_2;
    } catch (const ExifReadError&) {
        ok = false;
    }
    // The order is restored whether the walk ended normally or by a read error.
    ctx.bigEndian = fileOrder;
    return ok;
}

std::vector<std::pair<Kubun, QStringList>> nikonKubunKeys()
{
    auto range = [](int from, int to, int add = 0) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QString::number(i + add);
        return l;
    };
    // The N26 keys mirror the 0x00B7 key: byte 4 as "0", "1" or "2", followed by byte 5.
    QStringList n26;
    for (int i = 0; i <= 18; ++i)
        n26 << QStringLiteral("0%1").arg(i);
    for (int i : {128, 129, 130, 131, 192, 193, 194, 195, 196, 197, 199})
        n26 << QStringLiteral("0%1").arg(i);
    for (const char* method : {"1", "2"}) {
        for (int i = 0; i <= 4; ++i)
            n26 << QLatin1String(method) + QString::number(i);
        for (int i : {128, 129, 130, 131})
            n26 << QLatin1String(method) + QString::number(i);
        for (int i = 192; i <= 208; ++i)
            n26 << QLatin1String(method) + QString::number(i);
    }
    return {
        {Kubun::N02, {"AUTO", "AUTO0", "AUTO1", "AUTO2", "SUNNY", "DIRECT SUNLIGHT", "CLOUDY", "SHADE",
                      "INCANDESCENT", "FLUORESCENT", "FLASH", "PRESET", "PRESET0", "PRESET1", "PRESET2",
                      "PRESET3", "PRESET4", "COLOR TEMP.", "NATURAL AUTO", "WHITE PRESET", "KELVIN"}},
        {Kubun::N04, {"NORMAL", "RED-EYE", "SLOW", "REAR", "REAR SLOW", "RED-EYE SLOW", "COMMANDER"}},
        {Kubun::N05, {"BUILT-IN", "OPTIONAL", "TTL", "RPT", "M", "A", "AA", "GN", "COMDR.", "NOFLASH"}},
        {Kubun::N06, range(0, 5)},
        {Kubun::N07, {"MANUAL"}},
        {Kubun::N10, {"AUTO", "PORTRAIT", "LANDSCAPE", "CHILD", "SPORT", "CLOSE UP", "NIGHT PORTRAIT",
                      "NIGHT LANDSCAPE", "PARTY/INDOOR", "BEACH/SNOW", "SUNSET", "DUSK/DAWN", "PET PORTRAIT",
                      "CANDLELIGHT", "BLOSSOM", "AUTUMN COLORS", "FOOD", "SILHOUETTE", "HIGH KEY", "LOW KEY",
                      "AUTO(FLASH OFF)"}},
        {Kubun::N12, {"PROGRAM AUTO", "PORTRAIT", "PARTY/INDOOR", "NIGHT PORTRAIT", "BEACH/SNOW", "LANDSCAPE",
                      "SUNSET", "NIGHT LANDSCAPE", "MUSEUM", "FIREWORKS SHOW", "CLOSE UP", "COPY", "BACK LIGHT",
                      "PANORAMA ASSIST", "SPORTS", "DAWN/DUSK"}},
        {Kubun::N13, {"0000", "0001", "0003", "0005", "0007", "0008", "0009", "000A", "000B", "FFFF"}},
        {Kubun::N14, {"NORMAL", "SOFTER", "VIVID", "MORE VIVID", "PORTRAIT", "LANDSCAPE", "CUSTOM",
                      "BLACK AND WHITE"}},
        {Kubun::N15, {"MODE1", "MODE1A", "MODE2", "MODE3", "MODE3A", "B & W"}},
        {Kubun::N16, {"AUTO", "NORMAL", "LOW", "MED.L", "MED.H", "HIGH", "NONE"}},
        {Kubun::N17, {"AUTO", "NORMAL", "LOW", "MED.L", "MED.H", "HIGH", "CS"}},
        {Kubun::N18, {"NORMAL", "ENHANCED", "MODERATE"}},
        {Kubun::N19, range(0, 6)},
        {Kubun::N20, {"OFF", "ON", "FPNR"}},
        {Kubun::N21, range(0, 2)},
        {Kubun::N22, {"TAI", "+", "-", "AUTO"}},
        {Kubun::N24, {"STANDARD", "NEUTRAL", "VIVID", "MONOCHROME", "PORTRAIT", "LANDSCAPE", "FLAT", "AUTO", "DREAM",
                      "MORNING", "POP", "SUNDAY", "SOMBER", "DRAMATIC", "SILENCE", "BLEACHED", "MELANCHOLIC", "PURE",
                      "DENIM", "TOY", "SEPIA", "BLUE", "RED", "PINK", "CHARCOAL", "GRAPHITE", "BINARY", "CARBON",
                      "RICH TONE PORTRAIT", "DEEP TONE MONOCHROME", "FLAT MONOCHROME"}},
        {Kubun::N25, {"0"}},
        {Kubun::N26, n26},
    };
}
