/*
 * Checks a reader's TExif fields, read in the code mode, against a reference reading stored as
 * JSON. The reference file must hold an array whose first object maps "Group:Name" keys to tag
 * objects. expectLikeTheReference is the entry point. It first checks the expected maker group and
 * the fixed per-file cases, then loads the reference and runs compareFile. compareFile finds every
 * "SECTION[key]" token in the fields, picks the reference tags that the section's rule names, and
 * tests the key with keyMatches. It then checks the plain copied texts through fieldRules. Every
 * check increments one Comparison, whose mismatches become test failures.
 */
#pragma once
// The maker-note readings of real camera files against a reference reader: the rules that tell
// whether a reading in the code mode (every value-text lookup answers "SECTION[key]", as exifdump
// --codes prints it) agrees with the reference reading in corpus/exif-ref.
//
// A key is the raw value a decoder took from a tag, so each key is compared with the raw value
// ("num", else "val") that the reference reading holds for that tag. Sections without a rule here
// (fixed words, keys built from several values) are passed over, and so are tags the decoders do
// not read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <optional>

#include "exif/exiftypes.h"

namespace makernoteref {

// One tag of the reference reading.
struct RefTag {
    QString group;  // family-1 group: "Nikon", "Canon", "ExifIFD", ...
    QString name;
    // Stays -1 when the reference tag has no numeric id, so it never equals a listed rule id.
    double id = -1;
    QString raw;    // "num" when present, else "val"
};

// Turns a JSON scalar into comparable text. Numbers use %.15g, so 200 prints as "200" and 0.5 as
// "0.5". Booleans become "1" or "0". Arrays, objects and null give an empty string.
inline QString jsonText(const QJsonValue& v)
{
    if (v.isDouble())
        return QString::asprintf("%.15g", v.toDouble());
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

// Returns an empty list when the file cannot be opened or parsed, and expectLikeTheReference then
// skips the tag comparison. Only the first array element is read, so one file holds one photo's
// reading.
inline QList<RefTag> loadReference(const QString& path)
{
    QList<RefTag> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // Invalid JSON gives a null document, whose array() is empty, so it falls into the next early
    // return.
    const QJsonArray arr = QJsonDocument::fromJson(f.readAll()).array();
    if (arr.isEmpty())
        return out;
    const QJsonObject obj = arr.first().toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // Non-object members, such as plain strings, carry no tag data and are skipped.
        if (!it.value().isObject())
            continue;
        const QJsonObject t = it.value().toObject();
        // A key without a colon gives -1 here; left(-1) and mid(0) then both return the whole key
        // as group and name.
        const qsizetype colon = it.key().indexOf(u':');
        RefTag r;
        r.group = it.key().left(colon);
        r.name = it.key().mid(colon + 1);
        r.id = t.value(QLatin1String("id")).isDouble() ? t.value(QLatin1String("id")).toDouble() : -1;
        // Prefers "num" over "val", so keys compare against the raw number rather than the printed
        // text.
        r.raw = jsonText(t.contains(QLatin1String("num")) ? t.value(QLatin1String("num")) : t.value(QLatin1String("val")));
        out << r;
    }
    return out;
}

// Collapses and trims whitespace and upper-cases, so "fine  normal" equals "FINE NORMAL".
inline QString norm(const QString& s) { return s.simplified().toUpper(); }

// The whole trimmed text must parse. "3 4" or "5000K" gives nullopt rather than a partial number.
inline std::optional<double> number(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The first of several numbers separated by blanks or commas.
inline std::optional<double> firstNumber(const QString& s)
{
    // The separator pattern is compiled once and reused on every call. Runs of blanks and commas
    // count as one separator, so "0, 1" yields 0.
    static const QRegularExpression sep(QStringLiteral("[ ,]+"));
    const QStringList parts = s.simplified().split(sep, Qt::SkipEmptyParts);
    return parts.isEmpty() ? std::nullopt : number(parts.first());
}

// Compares numerically when both sides parse, so "2" equals "2.0". Otherwise it compares case- and
// space-insensitive text.
inline bool sameText(const QString& ours, const QString& ref)
{
    const auto a = number(ours), b = number(ref);
    if (a && b)
        return *a == *b;
    return norm(ours) == norm(ref);
}

// How a key formed by a decoder relates to the reference's raw value.
enum class Key {
    Same,         // the value itself (text or number)
    Minus200,     // the value plus 200
    Hex,          // the value in hexadecimal
    FirstNumber,  // the first of several numbers
    CommaPart,    // one of the comma-separated parts, upper-cased
    MonoPrefix,   // "M" + the value
};

// Each mode turns the decoder key and the reference raw text into comparable values. Minus200: key
// "203" against "3 1" matches, since 203 - 200 = 3. Hex: key "81" parses to 129 and must equal the
// first reference number. CommaPart: key "auto" matches ref "Single,AUTO". MonoPrefix: "M2"
// matches "2".
inline bool keyMatches(Key how, const QString& key, const QString& ref)
{
    switch (how) {
    case Key::Same: return sameText(key, ref);
    case Key::Minus200: {
        const auto k = number(key), r = firstNumber(ref);
        return k && r && *k - 200 == *r;
    }
    case Key::Hex: {
        bool ok = false;
        // Base-16 parse of the whole key. A key with a non-hex character sets ok false, and the
        // mode fails.
        const qlonglong k = key.toLongLong(&ok, 16);
        const auto r = firstNumber(ref);
        return ok && r && double(k) == *r;
    }
    case Key::FirstNumber: {
        const auto k = firstNumber(key), r = firstNumber(ref);
        return k && r && *k == *r;
    }
    case Key::CommaPart: {
        for (const QString& part : ref.split(u','))
            if (norm(part) == norm(key))
                return true;
        return false;
    }
    case Key::MonoPrefix: return key.startsWith(u'M') && sameText(key.mid(1), ref);
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

// Where the reference keeps the value behind a section's keys: tags named by group and id (tags
// of an IFD) or by group and name (fields of a record inside a tag).
struct SectionRule {
    // Matched literally against the letters and digits before the bracket of a token.
    const char* section;
    // A reference tag is taken only when its group is in this list.
    QStringList groups;
    // Either an id in this list or a name in the names list selects a tag. When several tags are
    // selected, one match is enough.
    QList<int> ids;
    QStringList names;
    // How keys of this section are compared with each selected tag's raw value.
    Key how;
};

// Built once on first call and shared by every compareFile call. The table includes Exif IFD tags
// as well as maker-note tags, because some sections are looked up from the Exif IFD.
inline const QList<SectionRule>& sectionRules()
{
    static const QStringList exif = {"ExifIFD"};
    static const QStringList nikon = {"Nikon"};
    static const QStringList canon = {"Canon"};
    static const QStringList canonCustom = {"CanonCustom"};
    static const QStringList fuji = {"FujiFilm"};
    static const QStringList pentax = {"Pentax"};
    static const QStringList sony = {"Sony"};
    static const QStringList pana = {"Panasonic"};
    static const QStringList oly = {"Olympus"};
    static const QList<SectionRule> rules = {
        // the reader's own lookups in the Exif IFD
        {"X01", exif, {0x9208}, {}, Key::Same},        {"X02", exif, {0x8822}, {}, Key::Minus200},
        {"X03", exif, {0x9207}, {}, Key::Minus200},    {"X04", exif, {0x9209}, {}, Key::Same},
        {"N01", exif, {0x9208}, {}, Key::Same},        {"N03", exif, {0x9209}, {}, Key::Same},
        {"N08", exif, {0x8822}, {}, Key::Minus200},    {"N23", exif, {0x9207}, {}, Key::Minus200},
        {"C05", exif, {0x9209}, {}, Key::Same},        {"S03", exif, {0x8822}, {}, Key::Minus200},
        {"S04", exif, {0x9207}, {}, Key::Minus200},    {"S08", exif, {0x9209}, {}, Key::Same},
        {"PAN03", exif, {0x8822}, {}, Key::Same},      {"PAN04", exif, {0x9207}, {}, Key::Same},
        {"PAN20", exif, {0x9209}, {}, Key::Same},      {"OLY04", exif, {0x8822}, {}, Key::Same},
        {"FUJ00", exif, {0x9207}, {}, Key::Same},
        // Nikon
        {"N02", nikon, {0x0005}, {}, Key::Same},       {"N04", nikon, {0x0008}, {}, Key::Same},
        {"N05", nikon, {0x0009}, {}, Key::CommaPart},  {"N06", nikon, {}, {"AFAreaMode"}, Key::Same},
        {"N10", nikon, {0x00AB}, {}, Key::Same},       {"N12", nikon, {0x008F}, {}, Key::Same},
        {"N13", nikon, {0x0022}, {}, Key::Hex},        {"N14", nikon, {0x00A9}, {}, Key::Same},
        {"N15", nikon, {0x008D}, {}, Key::Same},       {"N16", nikon, {0x0006}, {}, Key::Same},
        {"N17", nikon, {0x0081}, {}, Key::Same},       {"N18", nikon, {0x00AA}, {}, Key::Same},
        {"N19", nikon, {0x00B1}, {}, Key::Same},       {"N20", nikon, {0x0095}, {}, Key::Same},
        {"N21", nikon, {}, {"VibrationReduction"}, Key::Same},
        {"N24", nikon, {}, {"PictureControlName"}, Key::Same},
        // Canon
        {"C01", canon, {}, {"CanonExposureMode"}, Key::Minus200},
        {"C02", canon, {}, {"EasyMode"}, Key::Minus200},
        {"C03", canon, {}, {"MeteringMode"}, Key::Minus200},
        {"C04", canon, {}, {"FocusMode"}, Key::Minus200},
        {"C08", canon, {}, {"Quality"}, Key::Same},
        {"C09", canon, {}, {"WhiteBalance"}, Key::Same},
        {"C10", canon, {}, {"PictureStyle"}, Key::Hex},
        {"C11", canon, {}, {"ContinuousDrive"}, Key::Same},
        {"C12", canon, {}, {"SelfTimer"}, Key::Same},
        {"C13", canon, {}, {"FilterEffect"}, Key::Same},
        {"C14", canon, {}, {"ToningEffect"}, Key::Same},
        {"C15", canonCustom, {}, {"LongExposureNoiseReduction"}, Key::Same},
        {"C16", canonCustom, {}, {"HighISONoiseReduction"}, Key::Same},
        {"C17", canonCustom, {}, {"AutoLightingOptimizer"}, Key::Same},
        {"C18", canon, {}, {"AFAreaMode"}, Key::Same},
        // Fujifilm
        {"FUJ02", fuji, {0x1201}, {}, Key::Same},      {"FUJ03", fuji, {0x1032}, {}, Key::Same},
        {"FUJ04", fuji, {0x100E}, {}, Key::Same},      {"FUJ05", fuji, {0x1003}, {}, Key::Same},
        {"FUJ06", fuji, {0x1001}, {}, Key::Same},      {"FUJ07", fuji, {0x1040, 0x1041}, {}, Key::Same},
        {"FUJ09", fuji, {0x1021}, {}, Key::Same},      {"FUJ10", fuji, {0x1022}, {}, Key::Same},
        {"FUJ11", fuji, {0x1002}, {}, Key::Same},      {"FUJ12", fuji, {0x1010}, {}, Key::Same},
        {"FUJ14", fuji, {0x1047, 0x1048, 0x104A, 0x104E}, {}, Key::Same},
        {"FUJ15", fuji, {0x104C}, {}, Key::Same},      {"FUJ16", fuji, {0x100F}, {}, Key::Same},
        // Pentax (also inside Ricoh files)
        {"P01", pentax, {0x0019}, {}, Key::Same},      {"P05", pentax, {0x0071}, {}, Key::FirstNumber},
        {"P06", pentax, {0x0049, 0x0069, 0x0070}, {}, Key::FirstNumber},
        {"P07", pentax, {0x0018}, {}, Key::FirstNumber}, {"P08", pentax, {0x000D}, {}, Key::Same},
        {"P13", pentax, {0x000C}, {}, Key::FirstNumber}, {"P15", pentax, {0x0008}, {}, Key::Same},
        {"P16", pentax, {0x004F}, {}, Key::Same},
        {"P17", pentax, {0x001F, 0x0020, 0x0021, 0x0067}, {}, Key::FirstNumber},
        {"P18", pentax, {0x0073}, {}, Key::Same},      {"P19", pentax, {0x0074}, {}, Key::Same},
        // Sony
        {"S01", sony, {0x0115}, {}, Key::Same},        {"S02", sony, {0xB023}, {}, Key::Same},
        {"S05", sony, {0xB025}, {}, Key::Same},        {"S06", sony, {0x200A}, {}, Key::Same},
        {"S07", sony, {0xB029}, {}, Key::Same},        {"S09", sony, {0x0102}, {}, Key::Same},
        {"S10", sony, {0xB026}, {}, Key::Same},        {"S11", sony, {0x2009}, {}, Key::Same},
        {"S12", sony, {0x2008}, {}, Key::Same},        {"S13", sony, {0x200E}, {}, Key::Same},
        {"S16", sony, {0x202B}, {}, Key::Same},
        // Panasonic
        {"PAN01", pana, {0x0003}, {}, Key::Same},      {"PAN02", pana, {0x0042}, {}, Key::Same},
        {"PAN05", pana, {0x0007}, {}, Key::Same},      {"PAN06", pana, {0x000F}, {}, Key::FirstNumber},
        {"PAN13", pana, {0x0079}, {}, Key::Same},      {"PAN18", pana, {0x001A}, {}, Key::Same},
        {"PAN21", pana, {0x0048}, {}, Key::Same},      {"PAN23", pana, {0x005D, 0x0070}, {}, Key::Same},
        {"PAN24", pana, {0x0049}, {}, Key::Same},      {"PAN27", pana, {0x0089}, {}, Key::Same},
        {"PAN35", pana, {0x00D2}, {}, Key::Same},
        // Olympus and OM System
        {"OLY01", oly, {0x0529, 0x052F, 0x0121}, {}, Key::FirstNumber},
        {"OLY02", oly, {0x0509}, {}, Key::Same},       {"OLY06", oly, {0x0604}, {}, Key::FirstNumber},
        {"OLY07", oly, {0x0400}, {}, Key::FirstNumber}, {"OLY08", oly, {0x0520, 0x010C}, {}, Key::FirstNumber},
        {"OLY11", oly, {0x0202}, {}, Key::FirstNumber}, {"OLY12", oly, {0x0500}, {}, Key::FirstNumber},
        {"OLY13", oly, {0x0527, 0x0120}, {}, Key::FirstNumber},
        {"OLY15", oly, {0x0525, 0x0110}, {}, Key::FirstNumber},
        {"OLY16", oly, {0x0526, 0x0111}, {}, Key::FirstNumber},
    };
    return rules;
}

// Plain texts a decoder copies from a tag (no lookup), compared with that tag for one maker group.
struct FieldRule {
    QString makerGroup;
    // Pointer to the TExif member holding the copied text.
    QString TExif::*field;
    QString refGroup;
    // Group, id and name must all equal the reference tag's for the rule to apply.
    int id;
    QString name;
    // Receives our field text first and the reference raw value second.
    std::function<bool(const QString& ours, const QString& ref)> matches;
};

// Example: "-1.7EV" becomes -1.7, and ref "-1.66666666666667" gives a difference of 0.033 < 0.051,
// so it passes. The tolerance covers a one-decimal rounding.
inline bool evText(const QString& ours, const QString& ref)
{
    // "-1.7EV", "+0.7EV", "0EV" against the value in EV.
    QString t = ours;
    t.remove(QLatin1String("EV"));
    const auto a = number(t), b = firstNumber(ref);
    return a && b && std::fabs(*a - *b) < 0.051;
}

inline bool onOff(const QString& ours, const QString& ref)
{
    const auto r = firstNumber(ref);
    // A reference number of 0 needs exactly "OFF", and any other number needs "ON". A non-numeric
    // reference fails.
    return r && ours == (*r == 0 ? QLatin1String("OFF") : QLatin1String("ON"));
}

// Every decimal number in our text is collected in order. For a prime lens, ref "50 50 1.8 1.8"
// expects just [50, 1.8], matching "50mm F1.8". Apertures are rounded to one decimal (4.49 becomes
// 4.5), while focal lengths are compared as given. A reference that is not exactly four words
// fails.
inline bool lensNumbers(const QString& ours, const QString& ref)
{
    // "18-70mm F3.5-4.5G" against "18 70 3.5 4.5" (equal ends written once).
    static const QRegularExpression numberRe(QStringLiteral("[0-9]+(\\.[0-9]+)?"));
    QList<double> got;
    for (auto it = numberRe.globalMatch(ours); it.hasNext();)
        got << it.next().captured().toDouble();
    QList<double> want;
    for (const QString& p : ref.simplified().split(u' ', Qt::SkipEmptyParts))
        want << p.toDouble();
    if (want.size() != 4)
        return false;
    QList<double> expected = {want[0]};
    if (want[1] != want[0])
        expected << want[1];
    expected << std::round(want[2] * 10) / 10;
    if (want[3] != want[2])
        expected << std::round(want[3] * 10) / 10;
    return got == expected;
}

// Only the leading signed integer of our text counts. "+3 (High)" gives 3, which must equal the
// reference's first number exactly.
inline bool leadingInt(const QString& ours, const QString& ref)
{
    static const QRegularExpression intRe(QStringLiteral("^[+-]?[0-9]+"));
    const auto m = intRe.match(ours);
    const auto r = firstNumber(ref);
    return m.hasMatch() && r && m.captured().toDouble() == *r;
}

inline bool isoSecondWord(const QString& ours, const QString& ref)
{
    const QStringList parts = ref.simplified().split(u' ');
    // The reference must have exactly two words. If the second is "0", anything of ours passes;
    // otherwise our leading integer must equal it. Example: ref "0 200" passes anything, while "0
    // 400" needs our text to start with 400.
    return parts.size() == 2 && (parts[1] == QLatin1String("0") || leadingInt(ours, parts[1]));
}

inline bool kelvin(const QString& ours, const QString& ref)
{
    // Text without a trailing K is not checked at all. "5000K" is compared as "5000" against the
    // reference.
    return !ours.endsWith(u'K') || sameText(ours.chopped(1), ref);
}

inline const QList<FieldRule>& fieldRules()
{
    // The lambda wraps sameText so all rules store the same std::function shape.
    const auto same = [](const QString& a, const QString& b) { return sameText(a, b); };
    static const QList<FieldRule> rules = {
        {ExifGroup::Nikon, &TExif::QUALITY, "Nikon", 0x0004, QStringLiteral("Quality"), same},
        {ExifGroup::Nikon, &TExif::AF_MD, "Nikon", 0x0007, QStringLiteral("FocusMode"), same},
        {ExifGroup::Nikon, &TExif::LZ_NM, "Nikon", 0x0084, QStringLiteral("Lens"), lensNumbers},
        {ExifGroup::Nikon, &TExif::FLASH_3, "Nikon", 0x0012, QStringLiteral("FlashExposureComp"), evText},
        {ExifGroup::Nikon, &TExif::PICTSTYLE_4, "Nikon", 0x0092, QStringLiteral("HueAdjustment"), leadingInt},
        {ExifGroup::Nikon, &TExif::ISO, "Nikon", 0x0002, QStringLiteral("ISO"), isoSecondWord},
        {ExifGroup::Canon, &TExif::ETC_1, "Canon", 0x000C, QStringLiteral("SerialNumber"), same},
        {ExifGroup::Canon, &TExif::LZ_NM, "Canon", 0x0095, QStringLiteral("LensModel"), same},
        {ExifGroup::Canon, &TExif::PICTSTYLE_2, "Canon", 2, QStringLiteral("Sharpness"), same},
        {ExifGroup::Canon, &TExif::PICTSTYLE_3, "Canon", 13, QStringLiteral("Contrast"), same},
        {ExifGroup::Canon, &TExif::PICTSTYLE_5, "Canon", 42, QStringLiteral("ColorTone"), same},
        {ExifGroup::Fujifilm, &TExif::QUALITY, "FujiFilm", 0x1000, QStringLiteral("Quality"), same},
        {ExifGroup::Fujifilm, &TExif::ETC_1, "FujiFilm", 0x1020, QStringLiteral("Macro"), onOff},
        {ExifGroup::Fujifilm, &TExif::FLASH_2, "FujiFilm", 0x1011, QStringLiteral("FlashExposureComp"), evText},
        {ExifGroup::Fujifilm, &TExif::WHITE_BLC, "FujiFilm", 0x1005, QStringLiteral("ColorTemperature"), kelvin},
    };
    return rules;
}

// The groups the reader must reach on files whose maker notes it decodes, and on files whose notes
// stay undecoded on purpose.
inline const QHash<QString, QString>& expectedGroups()
{
    // Files missing from this table get no maker-group check. Others marks a note that is present
    // but deliberately not decoded.
    static const QHash<QString, QString> g = {
        {"NikonD70.jpg", ExifGroup::Nikon},   {"NikonD2Hs.jpg", ExifGroup::Nikon},
        {"Nikon.nef", ExifGroup::Nikon},
        // The E775 writes its note without the "Nikon" header; it is not taken for a Nikon note.
        {"Nikon.jpg", ExifGroup::Others},
        {"Canon.jpg", ExifGroup::Canon},      {"Canon1DmkIII.jpg", ExifGroup::Canon},
        {"CanonRaw.cr2", ExifGroup::Canon},
        // The DNG keeps the Canon note outside the Exif IFD.
        {"DNG.dng", ExifGroup::Others},
        {"FujiFilm.jpg", ExifGroup::Fujifilm},
        {"Apple.jpg", ExifGroup::Others},     {"GE.jpg", ExifGroup::Others},
        {"Kodak.jpg", ExifGroup::Others},     {"Minolta.jpg", ExifGroup::Others},
        {"Sanyo.jpg", ExifGroup::Others},     {"Sigma.jpg", ExifGroup::Others},
    };
    return g;
}

// Fields of single photos where a plain reading of the notes went wrong, in the code mode.
struct FileCase {
    // Compared with the name passed to expectLikeTheReference by exact equality.
    const char* file;
    QString TExif::*field;
    // "---" is the text these tests read as an unset field.
    const char* expected;
    // Printed alongside a failing expectation.
    const char* why;
};

inline const FileCase kFileCases[] = {
    {"Canon1DmkIII.jpg", &TExif::WHITE_BLC, "C09[0]",
     "no white-balance shift: the reference reads 0 for both axes from the processing record"},
    {"CanonRaw.cr2", &TExif::WHITE_BLC, "C09[0]", "no white-balance shift read from the camera-info record"},
    {"Canon1DmkIII.jpg", &TExif::FPNR, "C15[0]", "long-exposure NR is custom function 0x0201, not a fixed slot"},
    {"Canon1DmkIII.jpg", &TExif::HEIGH_NR, "C16[0]", "high-ISO NR is custom function 0x0202, not a fixed slot"},
    {"Canon1DmkIII.jpg", &TExif::ACTIV_D, "---", "the camera has no auto lighting optimizer function"},
    {"Canon.jpg", &TExif::PICTSTYLE_1, "---", "the note has no processing record"},
    {"Canon.jpg", &TExif::AF_AREA_MD, "---", "the note has no AF record"},
    {"FujiFilm.jpg", &TExif::WHITE_BLC, "FUJ11[0]", "the note is read little-endian"},
};

struct Comparison {
    // Counts every token and field checked, including those that fail. A token is counted once per
    // rule that carries its section.
    int compared = 0;
    QStringList mismatches;
};

// Three passes run here: section tokens in every field, FUJ01 tokens in PICTSTYLE_1, and plain
// texts from fieldRules.
inline void compareFile(const QString& file, const QList<RefTag>& ref, const TExif& x, Comparison& c)
{
    // One to three capital letters and two digits, then a bracketed key without brackets. In
    // "S01[1](0)(5500K)" it finds S01 with key 1. In "PAN01[13](5000K[ A2, G3])" the inner bracket
    // has no section before it, so only PAN01 is taken.
    static const QRegularExpression tokenRe(QStringLiteral("([A-Z]{1,3}[0-9]{2})\\[([^\\[\\]]*)\\]"));
    for (const ExifFieldDef& f : kExifFields) {
        // The text of the field that this kExifFields entry points to.
        const QString& value = x.*(f.member);
        for (auto it = tokenRe.globalMatch(value); it.hasNext();) {
            const auto m = it.next();
            const QString section = m.captured(1), key = m.captured(2);
            for (const SectionRule& rule : sectionRules()) {
                if (section != QLatin1String(rule.section))
                    continue;
                // FUJ01 keys may refer to either of two tags, so they are left to the loop further
                // down.
                if (rule.section == QLatin1String("FUJ01"))
                    continue;
                QStringList seen;
                bool found = false, ok = false;
                for (const RefTag& t : ref) {
                    if (!rule.groups.contains(t.group))
                        continue;
                    if (!rule.ids.contains(int(t.id)) && !rule.names.contains(t.name))
                        continue;
                    // When selecting by id, a reference tag with a fractional id is not taken,
                    // since int() would otherwise truncate it onto a listed id.
                    if (!rule.ids.isEmpty() && t.id != double(int(t.id)))
                        continue;
                    found = true;
                    // Collected only for the mismatch message, to show every candidate value.
                    seen << t.name + u'=' + t.raw;
                    ok = ok || keyMatches(rule.how, key, t.raw);
                }
                // A missing reference tag still counts as a comparison, so it also reports a
                // mismatch.
                ++c.compared;
                if (!found)
                    c.mismatches << QStringLiteral("%1: %2=%3[%4]: the reference has no such tag")
                                        .arg(file, QLatin1String(f.key), section, key);
                else if (!ok)
                    c.mismatches << QStringLiteral("%1: %2=%3[%4], reference %5")
                                        .arg(file, QLatin1String(f.key), section, key, seen.join(u' '));
            }
        }
    }
    // The film mode and the monochrome colour share section FUJ01.
    for (auto it = tokenRe.globalMatch(x.PICTSTYLE_1); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) != QLatin1String("FUJ01"))
            continue;
        const QString key = m.captured(2);
        // An "M" key is the monochrome colour and is checked without its M against tag 0x1003. Any
        // other key is checked as-is against 0x1401. If the tag is missing, ok stays false and a
        // mismatch is reported.
        const bool mono = key.startsWith(u'M');
        bool ok = false;
        for (const RefTag& t : ref)
            if (t.group == QLatin1String("FujiFilm") && t.id == (mono ? 0x1003 : 0x1401))
                ok = ok || keyMatches(mono ? Key::MonoPrefix : Key::Same, key, t.raw);
        ++c.compared;
        if (!ok)
            c.mismatches << QStringLiteral("%1: PICTSTYLE_1=FUJ01[%2] does not match the reference").arg(file, key);
    }
    for (const FieldRule& rule : fieldRules()) {
        // A rule applies only to files of its own maker group.
        if (x.MakerGroup != rule.makerGroup)
            continue;
        const QString& value = x.*(rule.field);
        // Unset, empty and coded values are skipped, because coded texts are already covered by
        // the section pass.
        if (value == QLatin1String("---") || value.isEmpty() || tokenRe.match(value).hasMatch())
            continue;
        // Each reference tag matching group, id and name is compared and counted. If none matches,
        // nothing is counted.
        for (const RefTag& t : ref) {
            if (t.group != rule.refGroup || t.id != rule.id || t.name != rule.name)
                continue;
            ++c.compared;
            if (!rule.matches(value, t.raw))
                c.mismatches << QStringLiteral("%1: '%2', reference %3=%4").arg(file, value, t.name, t.raw);
        }
    }
}

// Every check of one photo's reading x (in the code mode) against its reference reading in
// <corpus>/exif-ref: the maker group, the fields of single photos, and each decoded code.
inline void expectLikeTheReference(const QString& corpus, const QString& name, const TExif& x)
{
    // Adds the file name to every failure raised below.
    SCOPED_TRACE(name.toStdString());
    const QList<RefTag> ref =
        loadReference(corpus + QStringLiteral("/exif-ref/") + name + QStringLiteral(".exiftool.json"));
    // The group and per-file checks run before the empty-reference return, so they apply even
    // without a reference file.
    if (expectedGroups().contains(name)) {
        EXPECT_EQ(x.MakerGroup, expectedGroups().value(name));
    }
    for (const FileCase& fc : kFileCases) {
        if (name == QLatin1String(fc.file)) {
            EXPECT_EQ(x.*(fc.field), QLatin1String(fc.expected)) << fc.why;
        }
    }
    if (ref.isEmpty())
        return;
    Comparison c;
    compareFile(name, ref, x, c);
    for (const QString& m : c.mismatches)
        ADD_FAILURE() << m.toStdString();
    // Only Nikon, Canon and Fujifilm readings must yield at least four comparisons, which guards
    // against a decoder producing no codes.
    if (x.MakerGroup == ExifGroup::Nikon || x.MakerGroup == ExifGroup::Canon || x.MakerGroup == ExifGroup::Fujifilm) {
        EXPECT_GT(c.compared, 3) << "a decoded note gives codes to compare";
    }
}

} // namespace makernoteref
