// The layout INI text: parsing, the section writer and reader, and element names. Apart from the
// registry of kinds and the reading context (layoutkinds.cpp), so that reading a document's text needs
// nothing but Qt Core.
#include "layout/document/layoutkinds.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>

namespace layoutkinds {

namespace {

constexpr int kMaxSections = 20000;
constexpr int kMaxKeysPerSection = 400;
// Longest section or key name read (an element name has 11 characters).
constexpr qsizetype kMaxNameBytes = 256;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

} // namespace

// ---------------------------------------------------------------- INI text

const QString* IniSection::find(const QString& key) const
{
    for (const auto& kv : values)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return &kv.second;
    return nullptr;
}

const IniSection* IniText::section(const QString& name) const
{
    for (const IniSection& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool IniText::parse(const QByteArray& bytes, IniText* out, QString* error)
{
    *out = IniText();
    // Split into lines on the raw bytes (CR LF, CR or LF end a line); views, never copies.
    std::vector<QByteArrayView> lines;
    {
        const QByteArrayView all(bytes);
        qsizetype start = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const char c = all[i];
            if (c == '\r' || c == '\n') {
                lines.push_back(all.sliced(start, i - start));
                if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
        if (start < all.size())
            lines.push_back(all.sliced(start));
    }
    const bool ours = lines.size() >= 2 && lines[0] == "[Head]" && lines[1] == kOurTextMarker;
    out->ours = ours;
    bool utf8Whole = true;
    if (!ours) {
        // Piece by piece, so that the test never holds a second copy of a large text.
        // Pieces end before a character's first byte (a run of more continuation bytes than a
        // character has is an error wherever the piece ends).
        QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        constexpr qsizetype kPiece = 64 * 1024;
        for (qsizetype at = 0; at < bytes.size() && !probe.hasError();) {
            qsizetype end = std::min(at + kPiece, bytes.size());
            for (int back = 0; back < 3 && end < bytes.size() && end > at + 1 &&
                               (static_cast<std::uint8_t>(bytes[end]) & 0xC0) == 0x80;
                 ++back)
                --end;
            const QString piece = probe.decode(QByteArrayView(bytes).sliced(at, end - at));
            Q_UNUSED(piece);
            at = end;
        }
        utf8Whole = !probe.hasError();
    }
    auto decode = [&](QByteArrayView raw) -> QString {
        if (ours || utf8Whole)
            return QString::fromUtf8(raw);
        QStringDecoder sjis("Shift_JIS");
        if (!sjis.isValid())
            return QString::fromLatin1(raw);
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

    bool first = true;
    for (QByteArrayView line : lines) {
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
                *error = QStringLiteral("too many sections");
                return false;
            }
            IniSection s;
            s.name = decode(line.sliced(1, close - 1).first(std::min<qsizetype>(close - 1, kMaxNameBytes))).trimmed();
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
        const QString key = decode(keyRaw);
        QByteArrayView raw = line.sliced(eq + 1);
        if (!ours) {
            raw = trimmed(raw);
            if (raw.size() >= 2 && ((raw.front() == '"' && raw.back() == '"') || (raw.front() == '\'' && raw.back() == '\'')))
                raw = raw.sliced(1, raw.size() - 2);
        }
        // No value of the program is longer; a longer one is cut where it is met, before decoding,
        // so that nothing after this costs more than the limit.
        if (raw.size() > kMaxValueBytes) {
            out->cut << QStringLiteral("[%1] %2: a value of %3 bytes cut").arg(s.name, key).arg(raw.size());
            qsizetype n = kMaxValueBytes;
            // Not inside a UTF-8 sequence.
            while (n > 0 && (static_cast<std::uint8_t>(raw[n]) & 0xC0) == 0x80)
                --n;
            raw = raw.first(n);
        }
        const QString value = ours ? SectionWriter::unescape(raw.toByteArray()) : decode(raw);
        s.values.append({key, value});
    }
    if (first) {
        *error = QStringLiteral("the text holds no section");
        return false;
    }
    return true;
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

QString SectionWriter::unescape(const QByteArray& value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const char n = value[++i];
        switch (n) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += n;
        }
    }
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
bool parseLong(const QString& text, long long* out)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return false;
    const char* b = t.constData();
    const char* e = b + t.size();
    int base = 10;
    if (*b == '$') {
        ++b;
        base = 16;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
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
    const QByteArray t = v->trimmed().toLatin1();
    double d = 0;
    const char* b = t.constData();
    const char* e = b + t.size();
    if (b < e && *b == '+')
        ++b;
    const auto r = std::from_chars(b, e, d);
    if (t.isEmpty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(d)) {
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
