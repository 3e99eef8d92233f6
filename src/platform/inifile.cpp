#include "platform/inifile.h"

#include "platform/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

QString unquote(const QString& v)
{
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == u'"' || f == u'\'') && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// A value with blanks at its ends (which the reader trims) is written in quotes, so that rewriting a
// file keeps the values that were read from quotes as they were.
QString quoteIfNeeded(const QString& v)
{
    if (v.isEmpty())
        return v;
    return v.front().isSpace() || v.back().isSpace() ? u'"' + v + u'"' : v;
}
} // namespace

namespace {
// Largest text file read.
constexpr qint64 kMaxIniBytes = 64 * 1024 * 1024;

// The lines of a text that are not blank, split at CR LF, CR or LF (the lines the parser reads).
// The lines are views of text: a temporary string is refused, since it would be freed at the end of
// the statement while the lines still point into it.
QList<QStringView> contentLines(QString&&) = delete;
QList<QStringView> contentLines(QStringView text)
{
    QList<QStringView> out;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    // The next LF and the next CR at or after pos (n when there is none), each searched for once.
    const auto next = [&](char16_t c, qsizetype from) {
        const qsizetype i = text.indexOf(QChar(c), from);
        return i < 0 ? n : i;
    };
    qsizetype lf = next(u'\n', 0);
    qsizetype cr = next(u'\r', 0);
    while (pos <= n) {
        if (lf < pos)
            lf = next(u'\n', pos);
        if (cr < pos)
            cr = next(u'\r', pos);
        qsizetype end = std::min(lf, cr);
        const QStringView line = text.mid(pos, end - pos);
        if (!line.trimmed().isEmpty())
            out.append(line);
        if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            ++end;
        pos = end + 1;
    }
    return out;
}

// How far bytes are UTF-8: the characters of two to four bytes that are well formed, the bytes that
// belong to no well-formed character, and whether the bytes end inside a character; and by lines
// (split at CR and LF, which no character of several bytes holds in UTF-8 or CP932): the lines that
// hold a fault, and the lines that hold characters of several bytes and no fault.
struct Utf8Scan {
    qsizetype wellFormed = 0;
    qsizetype faults = 0;
    bool cutAtEnd = false;
    qsizetype faultLines = 0;
    qsizetype utf8Lines = 0;
};

Utf8Scan scanUtf8(const QByteArray& bytes)
{
    Utf8Scan s;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // What the current line holds so far.
    bool lineFault = false, lineWide = false;
    const auto endLine = [&] {
        if (lineFault)
            ++s.faultLines;
        else if (lineWide)
            ++s.utf8Lines;
        lineFault = lineWide = false;
    };
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            if (c == '\n' || c == '\r')
                endLine();
            ++i;
            continue;
        }
        int follow = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the byte after the first
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            ++s.faults;
            lineFault = true;
            ++i;
            continue;
        }
        int k = 1;
        bool bad = false;
        for (; k <= follow && i + k < n; ++k) {
            const unsigned char f = b[i + k];
            const bool inRange = k == 1 ? (f >= lo && f <= hi) : (f >= 0x80 && f <= 0xBF);
            if (!inRange) {
                bad = true;
                break;
            }
        }
        if (!bad && k <= follow) {
            // The bytes end inside this character.
            s.cutAtEnd = true;
            lineFault = true;
            break;
        }
        if (bad) {
            ++s.faults;
            lineFault = true;
            ++i;
            continue;
        }
        ++s.wellFormed;
        lineWide = true;
        i += follow + 1;
    }
    endLine();
    return s;
}
} // namespace

namespace {
// The CP932 decoder of this thread. Opening the converter costs far more than decoding a settings
// file, so it is opened once and used again while it has met no fault: a decoder keeps the mark of a
// fault (resetting it does not clear the mark), so one that met a fault is closed and a new one made
// in its place. Being stateless, it carries nothing from one text to the next.
QStringDecoder& cp932Decoder(bool renew = false)
{
    thread_local std::optional<QStringDecoder> decoder;
    if (renew || !decoder) {
        // Made in place: a decoder assigned over another does not mark its faults.
        decoder.reset();
        decoder.emplace("Shift_JIS", QStringDecoder::Flag::Stateless);
    }
    return *decoder;
}

// The last reading of each of a few paths: the bytes read and what they gave. Files of the program
// are read at every access (the settings at each value, a message's catalogue at each message), and
// almost always hold what they held the time before.
// A settings file may be as large as 16 MiB and is read at each of its values: a reading that large
// is remembered too, as long as all readings remembered hold no more than twice that.
constexpr qsizetype kMostRememberedBytes = 16 * 1024 * 1024;
constexpr qsizetype kMostRememberedInAll = 2 * kMostRememberedBytes;
constexpr qsizetype kMostRememberedFiles = 16;

struct Reading {
    QByteArray bytes;
    IniFile ini;
};

QMutex g_readingsMutex;
QHash<QString, Reading>& readings()
{
    static QHash<QString, Reading> r;
    return r;
}
} // namespace

// Only a regular file of at most kMaxIniBytes is read: a FIFO, a device or a larger file is a
// ReadError and is never waited on, and so is a file of binary bytes (NUL) that is not UTF-16 with
// its byte-order mark.
IniFile::IniFile(const QString& path) : m_path(path)
{
    const qint64 maxBytes = kMaxIniBytes;
    const QFileInfo fi(path);
    if (!fi.exists()) {
        m_status = Status::Missing;
        return;
    }
    // Opening a FIFO would wait for a writer, and a device may never end: regular files only.
    if (!fi.isFile() || fi.size() > maxBytes) {
        m_status = Status::ReadError;
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_status = Status::ReadError;
        return;
    }
    // At most one byte more than the size seen: a file that grows meanwhile is noticed, and no
    // more than the file holds is set aside.
    const QByteArray bytes = f.read(fi.size() + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > maxBytes) {
        m_status = Status::ReadError;
        return;
    }
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0')) {
        m_status = Status::ReadError;
        return;
    }
    *this = fromFileBytes(path, bytes);
}

IniFile IniFile::fromFileBytes(const QString& path, const QByteArray& bytes)
{
    {
        const QMutexLocker lock(&g_readingsMutex);
        if (const auto it = readings().constFind(path); it != readings().cend() && it->bytes == bytes)
            return it->ini;
    }
    IniFile ini;
    ini.m_path = path;
    bool withoutLoss = false;
    ini.parse(decodeText(bytes, nullptr, &withoutLoss));
    ini.m_status = Status::Ok;
    ini.m_withoutLoss = withoutLoss;
    if (bytes.size() <= kMostRememberedBytes) {
        const QMutexLocker lock(&g_readingsMutex);
        QHash<QString, Reading>& r = readings();
        r.remove(path);
        qsizetype inAll = bytes.size();
        for (const Reading& kept : std::as_const(r))
            inAll += kept.bytes.size();
        while (!r.isEmpty() && (r.size() >= kMostRememberedFiles || inAll > kMostRememberedInAll)) {
            inAll -= r.begin()->bytes.size();
            r.erase(r.begin());
        }
        r.insert(path, Reading{bytes, ini});
    }
    return ini;
}

void IniFile::forgetReadings()
{
    const QMutexLocker lock(&g_readingsMutex);
    readings().clear();
}

IniFile IniFile::fromText(const QString& text)
{
    IniFile ini;
    ini.parse(text);
    ini.m_status = Status::Ok;
    return ini;
}

QString IniFile::decodeText(const QByteArray& bytes, bool* wasUtf8, bool* withoutLoss)
{
    bool utf8Read = false;
    bool whole = false;
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 by its byte-order mark (a text saved by a Windows editor). Text of single bytes
        // behind the mark holds no NUL byte, so it never gives a character below 0x80, which every
        // line of INI text has.
        const QByteArray data = bytes.mid(2);
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(data);
        const bool ascii = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        whole = data.size() % 2 == 0 && !utf16.hasError() && text.isValidUtf16() && !text.contains(QChar(0)) &&
                (text.isEmpty() || ascii);
    } else {
        const bool marked = bytes.startsWith("\xEF\xBB\xBF");
        const QByteArray data = marked ? bytes.mid(3) : bytes;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(data);
        if (!utf8.hasError()) {
            utf8Read = true;
            whole = true;
        } else {
            // Not UTF-8: text written on Windows (CP932), unless the bytes are UTF-8 with faults (a
            // mark that says so, a text cut short inside a character, more well-formed characters of
            // several bytes than stray bytes, or at least as many lines of sound UTF-8 text beyond
            // ASCII as lines with faults). CP932 text gives none of these: its characters of two
            // bytes do not form UTF-8 characters of a whole line, so a file of UTF-8 text with one
            // damaged line and a single line of Japanese is still UTF-8. Damaged UTF-8 is read as
            // UTF-8, each fault a replacement character.
            const Utf8Scan scan = scanUtf8(data);
            const bool damagedUtf8 = marked || (scan.cutAtEnd && scan.faults == 0) ||
                                     scan.wellFormed > scan.faults ||
                                     (scan.utf8Lines > 0 && scan.utf8Lines >= scan.faultLines);
            QStringDecoder& sjis = cp932Decoder();
            if (!damagedUtf8 && sjis.isValid()) {
                text = sjis.decode(data);
                whole = !sjis.hasError();
                if (!whole)
                    cp932Decoder(true);
            } else if (!sjis.isValid() && !damagedUtf8) {
                text = QString::fromLatin1(data);
            }
        }
    }
    if (wasUtf8) *wasUtf8 = utf8Read;
    if (withoutLoss) *withoutLoss = whole;
    return text;
}

void IniFile::parse(const QString& text)
{
    m_d->preamble.clear();
    m_d->sections.clear();
    Section* cur = nullptr;
    for (const QStringView raw : contentLines(text)) {
        const QString rawLine = raw.toString();
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 0) {
                m_d->sections.push_back(Section{line.mid(1, close - 1).trimmed(), {}, rawLine});
                cur = &m_d->sections.back();
                continue;
            }
        }
        Line l;
        l.raw = rawLine;
        const qsizetype eq = line.indexOf(u'=');
        if (!line.startsWith(u';') && eq > 0) {
            l.isPair = true;
            l.key = line.left(eq).trimmed();
            l.value = unquote(line.mid(eq + 1).trimmed());
        }
        if (cur)
            cur->lines.push_back(std::move(l));
        else
            m_d->preamble.push_back(rawLine);
    }
}

int IniFile::findSection(const QString& name) const
{
    for (size_t i = 0; i < m_d->sections.size(); ++i)
        if (m_d->sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int IniFile::findKey(const Section& s, const QString& key)
{
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (s.lines[i].isPair && s.lines[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    const int si = findSection(section);
    if (si < 0) return nullptr;
    const int ki = findKey(m_d->sections[si], key);
    return ki < 0 ? nullptr : &m_d->sections[si].lines[ki];
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const Line* l = findLine(section, key);
    return l ? l->value : def;
}

bool IniFile::parseInteger(const QString& text, int* out)
{
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) { base = 16; t.remove(0, 1); }
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) { base = 16; t.remove(0, 2); }
    if (t.isEmpty())
        return false;
    for (QChar c : t) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hex = base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
        if (!digit && !hex) return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, base);
    if (!ok) return false;
    const qlonglong s = neg ? -v : v;
    if (base == 10 && (s > INT_MAX || s < INT_MIN)) return false;
    if (base == 16 && (v > 0xFFFFFFFFLL)) return false;
    *out = static_cast<int>(static_cast<qint32>(static_cast<quint32>(s)));
    return true;
}

bool IniFile::parseFloat(const QString& text, double* out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);  // QString::toDouble always uses "."
    if (!ok || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const Line* l = findLine(section, key);
    int v = 0;
    return (l && parseInteger(l->value, &v)) ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    const Line* l = findLine(section, key);
    double v = 0;
    return (l && parseFloat(l->value, &v)) ? v : def;
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section) >= 0; }
bool IniFile::valueExists(const QString& section, const QString& key) const { return findLine(section, key) != nullptr; }

QStringList IniFile::readSections() const
{
    QStringList out;
    for (const Section& s : m_d->sections)
        out << s.name;
    return out;
}

QStringList IniFile::readSection(const QString& section) const
{
    QStringList out;
    const int si = findSection(section);
    if (si >= 0)
        for (const Line& l : m_d->sections[si].lines)
            if (l.isPair) out << l.key;
    return out;
}

QList<QPair<QString, QString>> IniFile::readSectionValues(const QString& section) const
{
    QList<QPair<QString, QString>> out;
    const int si = findSection(section);
    if (si >= 0)
        for (const Line& l : m_d->sections[si].lines)
            if (l.isPair) out.append({l.key, l.value});
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    int si = findSection(section);
    if (si < 0) {
        m_d->sections.push_back(Section{section, {}, QString()});
        si = static_cast<int>(m_d->sections.size()) - 1;
    }
    Section& s = m_d->sections[si];
    // Values are stored on one line; line breaks would split the entry.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const int ki = findKey(s, key);
    if (ki >= 0) {
        s.lines[ki].value = v;
        s.lines[ki].raw.clear();
        return;
    }
    Line l;
    l.isPair = true;
    l.key = key;
    l.value = v;
    s.lines.push_back(std::move(l));
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    writeString(section, key, QString::number(value, 'g', 15));
}

void IniFile::eraseSection(const QString& section)
{
    for (int si = findSection(section); si >= 0; si = findSection(section))
        m_d->sections.erase(m_d->sections.begin() + si);
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const int si = findSection(section);
    if (si < 0) return;
    Section& s = m_d->sections[si];
    const int ki = findKey(s, key);
    if (ki >= 0)
        s.lines.erase(s.lines.begin() + ki);
}

QString IniFile::toText() const
{
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    for (const QString& p : m_d->preamble)
        out += p + crlf;
    for (const Section& s : m_d->sections) {
        // A section's line as it was read: text after its name stays.
        out += (s.raw.isEmpty() ? u'[' + s.name + u']' : s.raw) + crlf;
        for (const Line& l : s.lines) {
            // A line as it was read, unless its value was written since: a rewrite for other values
            // leaves every value reading as before (a value read from quotes that itself begins
            // and ends with a quote would otherwise lose that pair).
            if (!l.isPair || !l.raw.isEmpty())
                out += l.raw + crlf;
            else
                out += l.key + u'=' + quoteIfNeeded(l.value) + crlf;
        }
    }
    return out;
}

bool IniFile::updateFile() const { return saveAs(m_path); }

bool IniFile::saveAs(const QString& path) const
{
    if (path.isEmpty())
        return false;
    return savefile::writeAtomically(path, toText().toUtf8());
}
