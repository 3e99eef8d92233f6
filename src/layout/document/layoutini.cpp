// The layout INI text: parsing, the section writer and reader, and element names. Apart from the
// registry of kinds and the reading context (layoutkinds.cpp), so that reading a document's text needs
// nothing but Qt Core.
#include "layout/document/layoutkinds.h"
#include "platform/heapreserve.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

namespace layoutkinds {

namespace {

// The elements and the two sections that are no element ("Head", and "Tavrin" of an older text).
constexpr int kMaxSections = kMaxLayoutElements + 2;
constexpr int kMaxKeysPerSection = 400;
// Longest section or key name read (an element name has 11 characters).
constexpr qsizetype kMaxNameBytes = 256;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

} // namespace

// ---------------------------------------------------------------- INI text

const QString* IniSection::find(const QString& key) const
{
    // Names equal without case have the same length, and (for ASCII) the same first letter once
    // folded: most keys are passed over on these. The key as written is tried before any folding.
    const qsizetype n = key.size();
    const char16_t first = n ? key.front().unicode() : 0;
    for (const auto& kv : values) {
        if (kv.first.size() != n)
            continue;
        if (n) {
            const char16_t c = kv.first.front().unicode();
            if (c < 0x80 && first < 0x80 && (c | 0x20) != (first | 0x20))
                continue;
        }
        if (kv.first == key || kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return &kv.second;
    }
    return nullptr;
}

const IniSection* IniText::section(const QString& name) const
{
    for (const IniSection& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

namespace {

// UTF-8 checked byte by byte as the decoder reads it: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
struct Utf8Check {
    int need = 0;            // continuation bytes still to come
    std::uint8_t lo = 0x80;  // range of the next continuation byte
    std::uint8_t hi = 0xBF;
    bool ok = true;
    bool wide = false;       // a byte above 0x7F was seen

    void feed(std::uint8_t b)
    {
        if (need > 0) {
            if (b < lo || b > hi) {
                ok = false;
                return;
            }
            --need;
            lo = 0x80;
            hi = 0xBF;
            return;
        }
        if (b < 0x80)
            return;
        wide = true;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            ok = false;
        }
    }
};

enum class TextCode { Ours, Utf8, Cp932 };

// The number of bytes of raw that hold its first `chars` characters (all of raw when it holds no
// more): UTF-8 characters, where our own escapes ("\\n" and the like) count as one; in CP932 a lead
// byte takes the byte after it.
qsizetype bytesOfChars(QByteArrayView raw, qsizetype chars, TextCode code)
{
    const qsizetype n = raw.size();
    qsizetype i = 0;
    for (qsizetype c = 0; i < n && c < chars; ++c) {
        const auto b = static_cast<std::uint8_t>(raw[i]);
        if (code == TextCode::Cp932) {
            i += (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
        } else if (code == TextCode::Ours && b == '\\') {
            i += 2;
        } else {
            ++i;
            while (i < n && (static_cast<std::uint8_t>(raw[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return std::min(i, n);
}

// Where the line that starts at a position ends (at the next CR or LF, or at n), found by memchr: the
// next CR and the next LF are each looked for once and kept until the reading has passed them, so
// the text is walked once however its lines end.
class LineEnds {
public:
    LineEnds(const char* p, qsizetype n) : m_p(p), m_n(n) {}
    qsizetype from(qsizetype pos)
    {
        if (m_cr < pos)
            m_cr = find('\r', pos);
        if (m_lf < pos)
            m_lf = find('\n', pos);
        return std::min(m_cr, m_lf);
    }

private:
    qsizetype find(char c, qsizetype pos) const
    {
        const void* at = std::memchr(m_p + pos, c, size_t(m_n - pos));
        return at ? static_cast<const char*>(at) - m_p : m_n;
    }
    const char* m_p;
    qsizetype m_n;
    qsizetype m_cr = -1, m_lf = -1;
};

// One reading of the text. A foreign text is read as UTF-8 while its bytes are UTF-8, checked on
// the way; at the first byte that is not, the reading goes on in CP932 when every byte before that
// line was ASCII (read alike in both), and otherwise stops with *again set: the text must then be
// read again from its start in CP932.
bool parseText(const QByteArray& bytes, TextCode code, IniText* out, QString* error, bool* again)
{
    const bool ours = code == TextCode::Ours;
    const char* const p = bytes.constData();
    const qsizetype n = bytes.size();
    Utf8Check check;
    bool checking = code == TextCode::Utf8;
    QStringDecoder sjis;
    // Key names repeat in every section: each is decoded once and its text shared.
    QHash<QByteArrayView, QString> keys;
    auto toCp932 = [&] {
        keys.clear();
        code = TextCode::Cp932;
        checking = false;
        sjis = QStringDecoder("Shift_JIS");
    };
    if (code == TextCode::Cp932)
        toCp932();
    auto decode = [&](QByteArrayView raw) -> QString {
        if (code != TextCode::Cp932)
            return QString::fromUtf8(raw);
        if (!sjis.isValid())
            return QString::fromLatin1(raw);
        sjis.resetState();
        return sjis.decode(raw);
    };
    auto trimmed = [](QByteArrayView b) {
        qsizetype st = 0, e = b.size();
        while (st < e && isSpace(b[st]))
            ++st;
        while (e > st && isSpace(b[e - 1]))
            --e;
        return b.sliced(st, e - st);
    };

    auto keyOf = [&](QByteArrayView raw) {
        auto it = keys.constFind(raw);
        if (it != keys.constEnd())
            return *it;
        const QString k = decode(raw);
        if (keys.size() < 4096)
            keys.insert(raw, k);
        return k;
    };
    // A section's list of values starts with room for as many as the section before it held (the
    // sections of one kind hold alike) and gives back what it did not use once it is complete.
    qsizetype lastKeys = 0;
    auto sectionDone = [&] {
        if (out->sections.empty())
            return;
        auto& values = out->sections.back().values;
        if (values.capacity() > values.size())
            values.squeeze();
        lastKeys = values.size();
    };

    LineEnds lineEnd(p, n);
    bool first = true;
    qsizetype pos = 0;
    while (pos < n) {
        // The line: CR LF, CR or LF ends it. This is the one walk over the text's bytes.
        qsizetype end = pos;
        if (checking) {
            const bool wideBefore = check.wide;
            while (end < n && p[end] != '\r' && p[end] != '\n')
                check.feed(static_cast<std::uint8_t>(p[end++]));
            if (end < n && check.need > 0)
                check.ok = false;  // a character cut short by the line's end
            if (!check.ok) {
                if (wideBefore) {
                    *again = true;
                    return false;
                }
                toCp932();
            }
        } else {
            end = lineEnd.from(pos);
        }
        QByteArrayView line(p + pos, end - pos);
        pos = end < n && p[end] == '\r' && end + 1 < n && p[end + 1] == '\n' ? end + 2 : end + 1;

        if (!ours) {
            line = trimmed(line);
            const qsizetype nul = line.indexOf('\0');
            if (nul >= 0)
                line.truncate(nul);
        }
        if (line.isEmpty())
            continue;
        if (!ours && line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            if (close < 0) {
                *error = QStringLiteral("section line without \"]\"");
                return false;
            }
            if (out->sections.size() >= static_cast<size_t>(kMaxSections)) {
                // The rest is only counted, for the user to be told how many elements it holds.
                qsizetype count = qsizetype(out->sections.size()) + 1;
                for (qsizetype at = pos; at < n;) {
                    qsizetype e = at;
                    while (e < n && p[e] != '\r' && p[e] != '\n')
                        ++e;
                    qsizetype b = at;
                    while (!ours && b < e && isSpace(p[b]))
                        ++b;
                    if (b < e && p[b] == '[')
                        ++count;
                    at = e + 1;
                }
                out->sectionLines = count;
                *error = QStringLiteral("too many sections");
                return false;
            }
            sectionDone();
            IniSection s;
            s.name = decode(line.sliced(1, close - 1).first(std::min<qsizetype>(close - 1, kMaxNameBytes))).trimmed();
            s.values.reserve(lastKeys);
            out->sections.push_back(std::move(s));
            first = false;
            continue;
        }
        if (first) {
            *error = QStringLiteral("the text does not begin with a section");
            return false;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;  // not a key line
        IniSection& s = out->sections.back();
        if (s.values.size() >= kMaxKeysPerSection) {
            *error = QStringLiteral("too many keys in section [%1]").arg(s.name);
            return false;
        }
        QByteArrayView keyRaw = trimmed(line.first(eq));
        if (keyRaw.size() > kMaxNameBytes) {
            out->cut << QStringLiteral("[%1] a key name of %2 bytes skipped").arg(s.name).arg(keyRaw.size());
            continue;
        }
        const QString key = keyOf(keyRaw);
        QByteArrayView raw = line.sliced(eq + 1);
        if (!ours) {
            raw = trimmed(raw);
            if (raw.size() >= 2 && ((raw.front() == '"' && raw.back() == '"') || (raw.front() == '\'' && raw.back() == '\'')))
                raw = raw.sliced(1, raw.size() - 2);
        }
        // No value of the program holds more characters; a longer one is cut where it is met, before
        // decoding, so that nothing after this costs more than the limit.
        if (raw.size() > kMaxLabelTextChars) {
            const qsizetype cutAt = bytesOfChars(raw, kMaxLabelTextChars, code);
            if (cutAt < raw.size()) {
                out->cut << QStringLiteral("[%1] %2: a value of %3 bytes cut to %4 characters")
                                .arg(s.name, key)
                                .arg(raw.size())
                                .arg(kMaxLabelTextChars);
                raw = raw.first(cutAt);
            }
        }
        const QString value = ours ? SectionWriter::unescape(raw) : decode(raw);
        // Bytes that are no UTF-8 in a text that says it is: read as U+FFFD, and said so.
        if (code != TextCode::Cp932 && value.contains(QChar::ReplacementCharacter) &&
            !raw.contains(QByteArrayView("\xEF\xBF\xBD")))
            out->cut << QStringLiteral("[%1] %2: bytes that are not UTF-8 replaced").arg(s.name, key);
        s.values.append({key, value});
    }
    sectionDone();
    if (checking && check.need > 0) {
        *again = true;  // the text's last character is cut short
        return false;
    }
    if (first) {
        *error = QStringLiteral("the text holds no section");
        return false;
    }
    return true;
}

// Whether the line at pos is exactly want; *next is where the line after it begins.
bool lineIs(const QByteArray& bytes, qsizetype pos, QByteArrayView want, qsizetype* next)
{
    const qsizetype n = bytes.size();
    if (pos >= n || !QByteArrayView(bytes).sliced(pos).startsWith(want))
        return false;
    const qsizetype e = pos + want.size();
    if (e < n && bytes[e] != '\r' && bytes[e] != '\n')
        return false;
    *next = e < n && bytes[e] == '\r' && e + 1 < n && bytes[e + 1] == '\n' ? e + 2 : e + 1;
    return true;
}

} // namespace

bool IniText::parse(const QByteArray& bytes, IniText* out, QString* error)
{
    *out = IniText();
    // The sections, names and values of a text take about nine times its bytes on the heap.
    HeapReserve room(std::size_t(bytes.size()) * 9);
    // Ours: "[Head]" and the marker as the first two lines.
    qsizetype second = 0, third = 0;
    out->ours = lineIs(bytes, 0, "[Head]", &second) && lineIs(bytes, second, kOurTextMarker, &third);
    if (out->ours)
        return parseText(bytes, TextCode::Ours, out, error, nullptr);
    bool again = false;
    const bool ok = parseText(bytes, TextCode::Utf8, out, error, &again);
    if (ok || !again)
        return ok;
    // UTF-8 characters first and bytes that are not UTF-8 later: CP932 from the start.
    *out = IniText();
    out->ours = false;
    return parseText(bytes, TextCode::Cp932, out, error, &again);
}

QString IniText::decodeForDisplay(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder sjis("Shift_JIS");
    return sjis.isValid() ? QString(sjis.decode(bytes)) : QString::fromLatin1(bytes);
}

// ---------------------------------------------------------------- writer

QByteArray SectionWriter::escape(const QString& value)
{
    const QByteArray u = value.toUtf8();
    QByteArray out;
    out.reserve(u.size());
    for (char c : u) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out;
}

QString SectionWriter::unescape(QByteArrayView value)
{
    qsizetype at = value.indexOf('\\');
    if (at < 0)
        return QString::fromUtf8(value);
    QByteArray out;
    out.reserve(value.size());
    qsizetype from = 0;
    while (at >= 0) {
        out.append(value.sliced(from, at - from));
        if (at + 1 >= value.size()) {
            out += '\\';  // a lone "\" at the end stays
            from = value.size();
            break;
        }
        const char n = value[at + 1];
        switch (n) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += n;
        }
        from = at + 2;
        at = value.indexOf('\\', from);
    }
    if (from < value.size())
        out.append(value.sliced(from));
    return QString::fromUtf8(out);
}

QByteArray SectionWriter::formatFloat(double value)
{
    if (!std::isfinite(value))
        return "0";
    if (value == 0)
        return "0";  // also for -0
    char buf[400];
    // The shortest text that reads back as the very same number, so that a page read and written
    // again gives the same text; no exponent.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general);
    QByteArray s(buf, r.ptr - buf);
    if (s.contains('e')) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        s = QByteArray(buf, r.ptr - buf);
    }
    return s;
}

void SectionWriter::line(const char* key, const QByteArray& value)
{
    m_out->append(key);
    m_out->append('=');
    m_out->append(value);
    m_out->append("\r\n");
}

void SectionWriter::writeInt(const char* key, long long value) { line(key, QByteArray::number(value)); }
void SectionWriter::writeBool(const char* key, bool value) { line(key, value ? "1" : "0"); }
void SectionWriter::writeFloat(const char* key, double value) { line(key, formatFloat(value)); }
void SectionWriter::writeString(const char* key, const QString& value) { line(key, escape(value)); }

// ---------------------------------------------------------------- reader

void SectionReader::note(const QString& key, const QString& what)
{
    // The user is told once whatever the count; the first notes are kept for the logs.
    if (m_ctx.messages.size() < kMaxNotes)
        m_ctx.messages << QStringLiteral("[%1] %2: %3").arg(m_s.name, key, what);
}

namespace {
// A value trimmed of white space in Latin-1, a character beyond it read as '?' (as toLatin1 gives
// it). The short texts that numbers are stay in the object: a page reads a dozen numbers for each
// of its elements.
class Latin1Value {
public:
    explicit Latin1Value(const QString& text)
    {
        const QStringView v = QStringView(text).trimmed();
        if (v.size() <= qsizetype(sizeof(m_buf))) {
            for (qsizetype i = 0; i < v.size(); ++i) {
                const char16_t c = v[i].unicode();
                m_buf[i] = c > 0xFF ? '?' : char(c);
            }
            m_begin = m_buf;
            m_size = v.size();
        } else {
            m_long = v.toLatin1();
            m_begin = m_long.constData();
            m_size = m_long.size();
        }
    }
    Latin1Value(const Latin1Value&) = delete;
    Latin1Value& operator=(const Latin1Value&) = delete;
    const char* begin() const { return m_begin; }
    const char* end() const { return m_begin + m_size; }
    qsizetype size() const { return m_size; }

private:
    char m_buf[64];
    QByteArray m_long;
    const char* m_begin = m_buf;
    qsizetype m_size = 0;
};

bool parseLong(const QString& text, long long* out)
{
    const Latin1Value t(text);
    if (t.size() == 0)
        return false;
    const char* b = t.begin();
    const char* e = t.end();
    int base = 10;
    if (*b == '$') {
        ++b;
        base = 16;
    } else if (t.size() > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        b += 2;
        base = 16;
    }
    if (b < e && *b == '+')
        ++b;
    long long v = 0;
    const auto r = std::from_chars(b, e, v, base);
    if (r.ec != std::errc() || r.ptr != e)
        return false;
    *out = v;
    return true;
}
} // namespace

int SectionReader::readInt(const QString& key, int def, int lo, int hi)
{
    const QString* v = m_s.find(key);
    if (!v)
        return def;
    long long n = 0;
    if (!parseLong(*v, &n)) {
        note(key, QStringLiteral("not a number, default used"));
        return def;
    }
    if (n < lo || n > hi) {
        note(key, QStringLiteral("out of range, clamped"));
        n = std::clamp<long long>(n, lo, hi);
    }
    return static_cast<int>(n);
}

int SectionReader::readCode(const QString& key, int def, int lo, int hi)
{
    const QString* v = m_s.find(key);
    if (!v)
        return def;
    long long n = 0;
    if (!parseLong(*v, &n) || n < lo || n > hi) {
        note(key, QStringLiteral("unknown value, default used"));
        return def;
    }
    return static_cast<int>(n);
}

bool SectionReader::readBool(const QString& key, bool def)
{
    const QString* v = m_s.find(key);
    if (!v)
        return def;
    long long n = 0;
    if (!parseLong(*v, &n)) {
        note(key, QStringLiteral("not a number, default used"));
        return def;
    }
    return n != 0;
}

double SectionReader::readFloat(const QString& key, double def, double lo, double hi)
{
    const QString* v = m_s.find(key);
    if (!v)
        return def;
    const Latin1Value t(*v);
    double d = 0;
    const char* b = t.begin();
    const char* e = t.end();
    if (b < e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, d);
    if (t.size() == 0 || r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) {
        note(key, QStringLiteral("not a number, default used"));
        return def;
    }
    if (d < lo || d > hi) {
        note(key, QStringLiteral("out of range, clamped"));
        d = std::clamp(d, lo, hi);
    }
    return d;
}

TColor SectionReader::readColor(const QString& key, TColor def)
{
    const QString* v = m_s.find(key);
    if (!v)
        return def;
    long long n = 0;
    if (!parseLong(*v, &n) || n < std::numeric_limits<int>::min() || n > 0xFFFFFFFFLL) {
        note(key, QStringLiteral("not a colour, default used"));
        return def;
    }
    return TColor(static_cast<std::uint32_t>(n));
}

QString SectionReader::readString(const QString& key, const QString& def)
{
    const QString* v = m_s.find(key);
    return v ? *v : def;
}

QString SectionReader::readPath(const QString& key)
{
    QString p = readString(key);
    // No file system takes a longer path: such a value names no file.
    if (p.size() > kMaxPathBytes || p.toUtf8().size() > kMaxPathBytes) {
        note(key, QStringLiteral("a path of %1 characters ignored").arg(p.size()));
        return QString();
    }
    if (m_ctx.foreign)
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// ---------------------------------------------------------------- names

bool isElementName(const QString& name)
{
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (name.size() == 11) {
        if (!upper(name[0]) || !upper(name[1]))
            return false;
        for (int i = 2; i < 11; ++i)
            if (!digit(name[i]))
                return false;
        return true;
    }
    if (name.size() == 9) {
        // Older layouts: two letters, five digits and two further characters.
        if (!name[0].isLetter() || !name[1].isLetter() || name[0].unicode() > 127 || name[1].unicode() > 127)
            return false;
        for (int i = 2; i < 7; ++i)
            if (!digit(name[i]))
                return false;
        return name[7].unicode() > 32 && name[7].unicode() < 127 && name[8].unicode() > 32 && name[8].unicode() < 127;
    }
    return false;
}

QString widenElementName(const QString& name)
{
    if (name.size() == 9)
        return name.left(2) + QStringLiteral("0000") + name.mid(2, 5);
    return name;
}

int elementNumber(const QString& name)
{
    const QString w = widenElementName(name);
    if (w.size() != 11)
        return 0;
    bool ok = false;
    const int n = w.mid(2).toInt(&ok);
    return ok ? n : 0;
}

} // namespace layoutkinds
