#pragma once
// The layout document container (".cp2"): a 108-byte little-endian header, the printer settings
// block at offset 256, a preview JPEG, the layout INI text stored with a one-byte addend, and one
// JPEG per picture element. Every field is read and written by explicit byte arithmetic; every
// length, count and record is checked against the bytes actually there before anything is allocated.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace layoutdoc {

inline constexpr int kHeaderSize = 108;
inline constexpr int kPrinterBlockOffset = 256;
inline constexpr int kWrittenVersion = 350;
inline constexpr int kEntrySize = 16;
inline constexpr int kEntryNameMax = 11;
inline constexpr int kPaperNameMax = 50;
// Our addend of the INI block.
inline constexpr std::uint8_t kIniAddend = 0x5A;
// Largest document read (bytes); larger files are refused before reading.
inline constexpr qint64 kMaxDocumentSize = qint64(1) << 30;
// Largest number of embedded pictures read.
inline constexpr int kMaxPictures = 10000;

// Document kinds (header offset 18).
inline constexpr int KindTemplate = -1;
inline constexpr int KindPlain = 0;
inline constexpr int KindLayout = 1;
// The extension the writer gives a kind (".cp2" for a layout).
QString extensionOfKind(int kind);
// path with its extension replaced by the kind's (a name without extension gets it appended).
QString withKindExtension(const QString& path, int kind);

// Format codes of layoutFileKind.
inline constexpr int FormatNone = 0;
inline constexpr int FormatText = 20;   // older plain-text layout ("[Tavrin")
inline constexpr int Format300 = 30;
inline constexpr int Format350 = 350;
inline constexpr int Format400 = 400;

struct Header {
    int version = kWrittenVersion;
    int kind = KindLayout;
    int printerOffset = kPrinterBlockOffset;
    int printerLength = 0;
    qint64 previewLength = 0;
    QString paperName;
    std::uint32_t designColor = 0xFFFFFF;
    int zoom = 100;
    int orientation = 1;
    int paperSize = 9;
    qint64 paperWidth = 0;
    qint64 paperLength = 0;
    bool contactRotate = false;
    qint64 iniLength = 0;
};

// The 108 header bytes.
QByteArray encodeHeader(const Header& h);
// Reads the header fields; false when fewer than 108 bytes or the magic does not match.
bool decodeHeader(const QByteArray& bytes, Header* h);
// The format code of a file's first bytes; *kind is set only for the binary codes.
int formatOf(const QByteArray& firstBytes, int* kind);
// The format code of a file (reads at most its first 108 bytes; a file that cannot be read, or
// that is not a regular file, gives FormatNone).
int layoutFileKind(const QString& path, int* kind);

struct Picture {
    QString name;
    QByteArray jpeg;
};

struct Document {
    Header header;
    QByteArray printerBlock;
    QByteArray preview;     // JPEG
    QByteArray iniText;     // plain text (the addend is applied by encode/decode)
    QList<Picture> pictures;
};

// The whole file. Header lengths are taken from the parts; names are cut to 11 bytes.
QByteArray encodeDocument(const Document& doc);
// A digest of every byte encodeDocument writes but the preview's: two documents with the same
// digest differ at most in their previews.
QByteArray fingerprintWithoutPreview(const Document& doc);
// The INI block's addend as a reader infers it: ours when it gives "[" as the first byte,
// otherwise the difference of the first byte to "["; -1 when the first line is then no section line.
int inferAddend(const QByteArray& stored);
// Parses the whole file held in memory: header, printer block, preview, INI text (its addend
// inferred) and every picture record present after it. False with *error when the bytes are not a
// document that can be read safely.
bool decodeDocument(const QByteArray& bytes, Document* doc, QString* error);
// The same from bytes the caller gives up: the INI text is made in their buffer, so that a large
// document is not held twice. On failure bytes are left as they were.
bool decodeDocument(QByteArray&& bytes, Document* doc, QString* error);

// Reads a whole document file (regular files only, size capped). False with *error otherwise.
bool readFileBytes(const QString& path, QByteArray* bytes, QString* error);
// Writes bytes to path through a temporary file in the same folder that replaces the target only
// when complete. False with *error on any failure; the old file is then untouched. After a save,
// the temporary files that saves of path killed before their rename left beside it are removed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

} // namespace layoutdoc
