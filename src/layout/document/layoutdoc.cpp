/*
 * Reads and writes the binary layout document, laid out in this order: a header of little-endian
 * fields at fixed offsets, zero padding up to the printer block, the printer block, the preview,
 * the INI text with a byte added to each of its bytes, then one 16-byte record and its JPEG for
 * each picture. encodeDocument takes the header's lengths from the parts before writing them.
 * decodeParts walks the same order and checks each length against the bytes left before it slices.
 * The two decodeDocument overloads then take the addend off the text, either into a new buffer or
 * in the caller's own. File reading caps the size and allocates once; writing goes through
 * savefile.
 */
#include "layout/document/layoutdoc.h"

#include "platform/savefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace layoutdoc {

namespace {

// The nine bytes that every header starts with. decodeHeader compares exactly these, and
// encodeHeader leaves bytes 9 to 15 zero.
const char kMagic[9] = {8, 'K', 'a', 'v', 'i', 'd', 'e', 's', 'k'};

// Little-endian writers into an existing buffer, low byte first. at plus the field's width must
// already lie inside b.
void put8(QByteArray& b, int at, int v) { b[at] = static_cast<char>(v & 0xFF); }
void put16(QByteArray& b, int at, int v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Only the low 32 bits of v are kept, so a negative value is written in two's complement: -1
// becomes FF FF FF FF.
void put32(QByteArray& b, int at, qint64 v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Little-endian readers; callers keep at inside b. Going through uint8_t makes a byte above 0x7F
// read as 128..255, not as a negative number.
int getU8(const QByteArray& b, qint64 at) { return static_cast<std::uint8_t>(b[at]); }
int getU16(const QByteArray& b, qint64 at) { return getU8(b, at) | (getU8(b, at + 1) << 8); }
// 0xFFFF reads as -1, which is the value of KindTemplate in the header's kind field.
int getS16(const QByteArray& b, qint64 at) { return static_cast<std::int16_t>(getU16(b, at)); }
std::uint32_t getU32(const QByteArray& b, qint64 at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(getU8(b, at + i)) << (8 * i);
    return v;
}
// 0xFFFFFFFF reads as -1, so a huge stored length comes out negative, and decodeParts refuses it.
qint64 getS32(const QByteArray& b, qint64 at) { return static_cast<std::int32_t>(getU32(b, at)); }

// A length-prefixed text of at most max bytes: UTF-8 cut at a character boundary.
void putShortString(QByteArray& b, int at, const QString& s, int max)
{
    QString t = s;
    QByteArray u = t.toUtf8();
    // Drops one UTF-16 unit at a time and encodes again until the text fits, so no multi-byte
    // character is split. For example, with max 11, a 12-byte text that ends in a 2-byte character
    // loses that character and writes 10 bytes.
    while (u.size() > max) {
        t.chop(1);
        u = t.toUtf8();
    }
    // Every caller passes a max of 11 or 50, so the length always fits in this one byte.
    put8(b, at, static_cast<int>(u.size()));
    for (qsizetype i = 0; i < u.size(); ++i)
        b[at + 1 + static_cast<int>(i)] = u[i];
}

// Tries strict UTF-8 first. Any invalid sequence sends the whole text to Shift_JIS instead, or to
// Latin-1 when no Shift_JIS codec is available.
QString decodeLegacyText(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(raw);
    if (!utf8.hasError())
        return s;
    QStringDecoder sjis("Shift_JIS");
    return sjis.isValid() ? QString(sjis.decode(raw)) : QString::fromLatin1(raw);
}

QString getShortString(const QByteArray& b, int at, int max)
{
    // The stored length byte counts only up to max, so a damaged length cannot read past its
    // field. For example, 200 becomes 50 for the paper name, which then ends just before the
    // colour at offset 80.
    const int n = std::min(getU8(b, at), max);
    return decodeLegacyText(b.mid(at + 1, n));
}

// An uninitialised buffer of n bytes. A large one is asked of the kernel in huge pages where it
// gives them: a document of tens of megabytes is otherwise walked through tens of thousands of
// small pages, and faulting them in and missing them in the address cache costs several times the
// reading itself.
QByteArray largeBuffer(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
#ifdef MADV_HUGEPAGE
    // 4 MiB; smaller buffers keep the allocator's ordinary pages.
    constexpr qsizetype kHugeFrom = qsizetype(4) << 20;
    if (n >= kHugeFrom) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        // madvise needs a page-aligned range, so the start is rounded up and the end rounded down,
        // and only whole pages inside the buffer are advised. With 4096-byte pages, data at 0x1010
        // gives a start of 0x2000.
        const auto from = (reinterpret_cast<std::uintptr_t>(b.data()) + page - 1) & ~(page - 1);
        const auto to = (reinterpret_cast<std::uintptr_t>(b.data()) + std::uintptr_t(n)) & ~(page - 1);
        if (to > from)
            madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: failure changes nothing
    }
#endif
    return b;
}

// Adds the low byte of addend to every byte, modulo 256. A negative addend undoes a positive one:
// -0x5A & 0xFF is 0xA6, and 0x5A + 0xA6 wraps to 0.
void addInPlace(char* data, qsizetype n, int addend)
{
    auto* p = reinterpret_cast<std::uint8_t*>(data);
    const auto add = static_cast<std::uint8_t>(addend & 0xFF);
    for (qsizetype i = 0; i < n; ++i)
        p[i] = static_cast<std::uint8_t>(p[i] + add);
}

// The same addition, written into a new buffer so that the input stays unchanged.
QByteArray addBytes(QByteArrayView in, int addend)
{
    QByteArray out = largeBuffer(in.size());
    const auto* from = reinterpret_cast<const std::uint8_t*>(in.data());
    auto* to = reinterpret_cast<std::uint8_t*>(out.data());
    const auto add = static_cast<std::uint8_t>(addend & 0xFF);
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i)
        to[i] = static_cast<std::uint8_t>(from[i] + add);
    return out;
}

} // namespace

// Every kind other than -1 and 0 gets the .cp2 extension.
QString extensionOfKind(int kind)
{
    switch (kind) {
    case KindTemplate: return QStringLiteral(".cp0");
    case KindPlain: return QStringLiteral(".cp1");
    default: return QStringLiteral(".cp2");
    }
}

// Replaces only the suffix after the last dot of the file name, never of the folder. A dot at
// position 0 counts as no extension, so "a/.cfg" becomes "a/.cfg.cp2" and "a/b.c/x" becomes
// "a/b.c/x.cp2".
QString withKindExtension(const QString& path, int kind)
{
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + base + extensionOfKind(kind);
}

QByteArray encodeHeader(const Header& h)
{
    // Starts from 108 zero bytes, so every gap between fields (9..15, 90..91, 101) is written as
    // zero.
    QByteArray b(kHeaderSize, '\0');
    for (int i = 0; i < 9; ++i)
        b[i] = kMagic[i];
    put16(b, 16, h.version);
    put16(b, 18, h.kind);
    put16(b, 20, h.printerOffset);
    put16(b, 22, h.printerLength);
    put32(b, 24, h.previewLength);
    putShortString(b, 28, h.paperName, kPaperNameMax);
    put32(b, 80, static_cast<qint64>(h.designColor));
    put16(b, 84, h.zoom);
    put16(b, 86, h.orientation);
    put16(b, 88, h.paperSize);
    put32(b, 92, h.paperWidth);
    put32(b, 96, h.paperLength);
    put8(b, 100, h.contactRotate ? 0xFF : 0);
    // Always written as 1; decodeHeader never reads this field back.
    put16(b, 102, 1);
    put32(b, 104, h.iniLength);
    return b;
}

bool decodeHeader(const QByteArray& b, Header* h)
{
    // Checks only the size and the magic. The version and every length are left for the callers to
    // judge.
    if (b.size() < kHeaderSize || b.left(9) != QByteArray(kMagic, 9))
        return false;
    h->version = getU16(b, 16);
    h->kind = getS16(b, 18);
    h->printerOffset = getU16(b, 20);
    h->printerLength = getU16(b, 22);
    h->previewLength = getS32(b, 24);
    h->paperName = getShortString(b, 28, kPaperNameMax);
    h->designColor = getU32(b, 80);
    h->zoom = getU16(b, 84);
    h->orientation = getU16(b, 86);
    h->paperSize = getU16(b, 88);
    h->paperWidth = getS32(b, 92);
    h->paperLength = getS32(b, 96);
    h->contactRotate = getU8(b, 100) != 0;
    // Lengths are read as signed 32-bit values, so a damaged large value comes out negative.
    h->iniLength = getS32(b, 104);
    return true;
}

// A header with an unknown version falls through to the text check. That check cannot match,
// because a header starts with the magic, so version 200 gives FormatNone and leaves *kind
// untouched.
int formatOf(const QByteArray& first, int* kind)
{
    Header h;
    if (decodeHeader(first, &h)) {
        int code = FormatNone;
        if (h.version == 400)
            code = Format400;
        else if (h.version == 350)
            code = Format350;
        else if (h.version == 300)
            code = Format300;
        if (code != FormatNone) {
            if (kind)
                *kind = h.kind;
            return code;
        }
    }
    if (first.startsWith("[Tavrin"))
        return FormatText;
    return FormatNone;
}

int layoutFileKind(const QString& path, int* kind)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return FormatNone;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FormatNone;
    // A file shorter than the header still reaches formatOf, where only the text check can
    // succeed.
    return formatOf(f.read(kHeaderSize), kind);
}

QByteArray encodeDocument(const Document& doc)
{
    Header h = doc.header;
    // The printer block is kept only for a layout, and only when its length fits the header's
    // 16-bit field. Otherwise its length is written as 0 and its bytes are left out.
    const bool withPrinter = h.kind == KindLayout && !doc.printerBlock.isEmpty() && doc.printerBlock.size() <= 0xFFFF;
    h.printerOffset = kPrinterBlockOffset;
    h.printerLength = withPrinter ? static_cast<int>(doc.printerBlock.size()) : 0;
    // The lengths come from the parts themselves, so stale values in doc.header never reach the
    // file.
    h.previewLength = doc.preview.size();
    h.iniLength = doc.iniText.size();
    QByteArray out = encodeHeader(h);
    // Zero bytes from offset 108 up to 256, where the printer block begins, or the preview when
    // there is no printer block.
    out.append(QByteArray(kPrinterBlockOffset - kHeaderSize, '\0'));
    if (withPrinter)
        out.append(doc.printerBlock);
    out.append(doc.preview);
    // kIniAddend is added to every byte of the text. On reading, inferAddend recognises this
    // addend from the first byte.
    out.append(addBytes(doc.iniText, kIniAddend));
    for (const Picture& p : doc.pictures) {
        QByteArray e(kEntrySize, '\0');
        // The name is cut to 11 UTF-16 units here, then to 11 UTF-8 bytes by putShortString. Bytes
        // 1..11 of the record hold the name, zero-padded, and bytes 12..15 hold the JPEG length.
        QString name = p.name.left(kEntryNameMax);
        putShortString(e, 0, name, kEntryNameMax);
        put32(e, 12, p.jpeg.size());
        out.append(e);
        out.append(p.jpeg);
    }
    return out;
}

QByteArray fingerprintWithoutPreview(const Document& doc)
{
    // What encodeDocument writes, the preview left out, fed to the digest part by part so that a
    // large document is not copied.
    Header h = doc.header;
    const bool withPrinter = h.kind == KindLayout && !doc.printerBlock.isEmpty() && doc.printerBlock.size() <= 0xFFFF;
    h.printerOffset = kPrinterBlockOffset;
    h.printerLength = withPrinter ? static_cast<int>(doc.printerBlock.size()) : 0;
    // The hashed header also carries a preview length of zero, so neither the preview's size nor
    // its bytes change the digest.
    h.previewLength = 0;
    h.iniLength = doc.iniText.size();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(encodeHeader(h));
    if (withPrinter)
        digest.addData(doc.printerBlock);
    // The text is hashed without its addend. Since the addend is fixed, these bytes match the
    // stored ones one for one.
    digest.addData(doc.iniText);
    for (const Picture& p : doc.pictures) {
        QByteArray e(kEntrySize, '\0');
        putShortString(e, 0, p.name.left(kEntryNameMax), kEntryNameMax);
        put32(e, 12, p.jpeg.size());
        digest.addData(e);
        digest.addData(p.jpeg);
    }
    return digest.result();
}

int inferAddend(const QByteArray& stored)
{
    if (stored.isEmpty())
        return -1;
    // The addend that turns the first byte into '['. For example, a first byte of 0xB5 gives (0xB5
    // - 0x5B) & 0xFF = 0x5A, which is kIniAddend.
    int addend = (getU8(stored, 0) - '[') & 0xFF;
    if (addend == kIniAddend)
        return addend;
    // Not ours: the first line must then read as a section line "[name]".
    const qsizetype n = std::min<qsizetype>(stored.size(), 256);
    const QByteArray head = addBytes(stored.left(n), -addend);
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    const QByteArray first = head.left(end);
    // Needs at least '[', one character and ']'. An addend of 0, meaning the text was stored
    // plain, passes when its first line is a section line.
    if (first.size() < 3 || first[0] != '[' || !first.endsWith(']'))
        return -1;
    for (qsizetype i = 1; i + 1 < first.size(); ++i) {
        const int c = static_cast<std::uint8_t>(first[i]);
        // Control bytes or brackets inside the name reject the line; for example, "[a]b]" fails.
        if (c < 0x20 || c == 0x7F || c == ']' || c == '[')
            return -1;
    }
    return addend;
}

namespace {

// Reads everything but the INI text from bytes and checks all of it: the header, the printer block,
// the preview, where the INI text lies and its addend, and every picture record after it.
bool decodeParts(const QByteArray& bytes, Document* doc, qint64* iniAt, int* iniAddend, QString* error)
{
    *doc = Document();
    const qint64 size = bytes.size();
    Header& h = doc->header;
    if (!decodeHeader(bytes, &h)) {
        *error = QStringLiteral("no layout header");
        return false;
    }
    if (h.version != 400 && h.version != 350 && h.version != 300) {
        *error = QStringLiteral("version %1 is not read").arg(h.version);
        return false;
    }
    // Each length is compared with the bytes left (size - at), never added to at, so the checks
    // cannot overflow.
    if (h.printerOffset < kHeaderSize || h.printerOffset > size) {
        *error = QStringLiteral("printer block offset outside the file");
        return false;
    }
    qint64 at = h.printerOffset;
    if (h.printerLength > size - at) {
        *error = QStringLiteral("printer block longer than the file");
        return false;
    }
    // mid copies only bytes that the checks above have shown to be present.
    doc->printerBlock = bytes.mid(at, h.printerLength);
    at += h.printerLength;
    if (h.previewLength < 0 || h.previewLength > size - at) {
        *error = QStringLiteral("preview length outside the file");
        return false;
    }
    doc->preview = bytes.mid(at, h.previewLength);
    at += h.previewLength;
    // An empty INI text is refused (a length of 0 or less), unlike an empty preview.
    if (h.iniLength <= 0 || h.iniLength > size - at) {
        *error = QStringLiteral("layout text length outside the file");
        return false;
    }
    *iniAt = at;
    // A view, not a copy; only its first 256 bytes are copied, to infer the addend.
    const QByteArrayView stored = QByteArrayView(bytes).sliced(at, h.iniLength);
    at += h.iniLength;
    *iniAddend = inferAddend(stored.first(std::min<qsizetype>(stored.size(), 256)).toByteArray());
    if (*iniAddend < 0) {
        *error = QStringLiteral("the layout text cannot be read");
        return false;
    }
    // Every byte after the text must form whole picture records: the name length at offset 0, the
    // name from offset 1, the JPEG length at offset 12, then the JPEG.
    while (at < size) {
        // The cap is checked before each record, so a 10001st record fails the whole decode.
        if (doc->pictures.size() >= kMaxPictures) {
            *error = QStringLiteral("too many embedded pictures");
            return false;
        }
        if (size - at < kEntrySize) {
            *error = QStringLiteral("truncated picture record");
            return false;
        }
        const int nameLen = getU8(bytes, at);
        const qint64 len = getS32(bytes, at + 12);
        // size - at - kEntrySize cannot go below zero, because the check just above ensured at
        // least 16 bytes are left.
        if (nameLen > kEntryNameMax || len < 0 || len > size - at - kEntrySize) {
            *error = QStringLiteral("damaged picture record");
            return false;
        }
        Picture p;
        // The name is read as Latin-1, one character per byte.
        p.name = QString::fromLatin1(bytes.mid(at + 1, nameLen));
        p.jpeg = bytes.mid(at + kEntrySize, len);
        doc->pictures.append(p);
        at += kEntrySize + len;
    }
    return true;
}

} // namespace

bool decodeDocument(const QByteArray& bytes, Document* doc, QString* error)
{
    qint64 iniAt = 0;
    int addend = 0;
    if (!decodeParts(bytes, doc, &iniAt, &addend, error))
        return false;
    // The text is made once, with the addend taken off.
    doc->iniText = addBytes(QByteArrayView(bytes).sliced(iniAt, doc->header.iniLength), -addend);
    return true;
}

bool decodeDocument(QByteArray&& bytes, Document* doc, QString* error)
{
    qint64 iniAt = 0;
    int addend = 0;
    if (!decodeParts(bytes, doc, &iniAt, &addend, error))
        return false;
    // The text is made where it lies: the addend is taken off in the caller's buffer, and what stands
    // before and after the text is let go (the buffer is not copied unless it is shared).
    QByteArray text = std::move(bytes);
    // First dropping the pictures behind the text, then taking the addend off in place, then
    // removing the front keeps the work to the text's own bytes. For example, with the text at
    // offset 300 and 1000 bytes long: truncate to 1300, fix bytes 300..1299, then drop bytes
    // 0..299. bytes is moved only after decodeParts succeeds, and decodeParts keeps only copies of
    // the other parts.
    text.truncate(iniAt + doc->header.iniLength);
    addInPlace(text.data() + iniAt, doc->header.iniLength, -addend);
    text.remove(0, iniAt);
    doc->iniText = std::move(text);
    return true;
}

bool readFileBytes(const QString& path, QByteArray* bytes, QString* error)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        *error = QStringLiteral("the file does not exist");
        return false;
    }
    if (!fi.isFile()) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    // The size is checked before opening, so a file over 1 GiB costs no allocation.
    if (fi.size() > kMaxDocumentSize) {
        *error = QStringLiteral("the file is too large");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Room for what the file holds (and one byte more, to notice a file that grows meanwhile),
    // never for the whole limit, allocated once and read into directly.
    const qint64 room = fi.size() + 1;
    QByteArray read = largeBuffer(room);
    qint64 got = 0;
    // A read of 0 bytes ends the loop at end of file; a short read just loops again.
    while (got < room) {
        const qint64 n = f.read(read.data() + got, room - got);
        if (n < 0) {
            *error = f.errorString();
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    // Shrinks the buffer to what was actually read, for example for a file that shrank after its
    // size was taken.
    read.truncate(got);
    *bytes = std::move(read);
    if (bytes->size() > kMaxDocumentSize) {
        bytes->clear();
        *error = QStringLiteral("the file is too large");
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // On failure, error is set by savefile and the cleanup below is skipped.
    if (!savefile::writeAtomically(path, bytes, error))
        return false;
    // A save of this document killed before its rename left its written file beside it.
    savefile::removeKilledSaveLeftovers(path);
    return true;
}

} // namespace layoutdoc
