/*
 * Converts the program's text files between plain and sealed form. protectBytes writes a 16-byte
 * header with magic, version, length and CRC-32 of the plain bytes, then XORs the body with a
 * length-seeded key stream. unprotectBytes checks the header, undoes the XOR and accepts the data
 * only if the CRC matches. File helpers read whole regular files under a size cap and write
 * through savefile's atomic writer. When a working copy is gone, they fall back to its sealed file
 * or to texts in the ":/texts/" resources.
 */
#include "platform/textvault.h"

#include "platform/savefile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cstring>

namespace textvault {
namespace {

constexpr char kMagic[4] = {'V', 'M', 'T', 'V'};
constexpr quint16 kVersion = 1;
constexpr int kHeaderSize = 16;
constexpr qint64 kMaxTextBytes = 64 * 1024 * 1024;

quint32 crc32(const QByteArray& data)
{
    // The table is built on the first call only; a function-local static is initialised exactly
    // once, even with concurrent callers.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ static_cast<quint8>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A xorshift key stream seeded from the length; applying it twice gives the input back.
void scramble(char* p, qsizetype n, quint32 length)
{
    // The seed depends only on the length, so running this again with the same length undoes the
    // XOR.
    quint32 s = 0x9E3779B9u ^ length;
    // A zero xorshift state would stay zero and give an all-zero key, so it is forced nonzero.
    if (s == 0) s = 1;
    for (qsizetype i = 0; i < n; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Bits 11 to 18 of the state form each key byte.
        p[i] = static_cast<char>(static_cast<quint8>(p[i]) ^ static_cast<quint8>(s >> 11));
    }
}

bool readWhole(const QString& path, QByteArray* out)
{
    // Regular files only: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    // The same 64 MiB cap plus the header size applies to plain and sealed files; a larger file is
    // refused unread.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxTextBytes + kHeaderSize)
        return false;
    *out = f.readAll();
    // readAll reports failure through error(), not through its result, so an empty array alone
    // cannot tell failure from an empty file.
    return f.error() == QFileDevice::NoError;
}

} // namespace

QByteArray protectBytes(const QByteArray& plain)
{
    // The buffer starts zeroed, so bytes 6 and 7 of the header stay zero.
    QByteArray out(kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic, 4);
    qToLittleEndian<quint16>(kVersion, out.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(plain.size()), out.data() + 8);
    qToLittleEndian<quint32>(crc32(plain), out.data() + 12);
    QByteArray body = plain;
    // The seed is the plain size, which is also written at offset 8; unprotectBytes seeds with
    // that stored length.
    scramble(body.data(), body.size(), static_cast<quint32>(plain.size()));
    out += body;
    return out;
}

bool unprotectBytes(const QByteArray& sealed, QByteArray* plain)
{
    if (sealed.size() < kHeaderSize || !sealed.startsWith(QByteArrayView(kMagic, 4)))
        return false;
    if (qFromLittleEndian<quint16>(sealed.constData() + 4) != kVersion)
        return false;
    const quint32 length = qFromLittleEndian<quint32>(sealed.constData() + 8);
    const quint32 crc = qFromLittleEndian<quint32>(sealed.constData() + 12);
    // The stored length must equal the body size exactly, so a truncated or padded file fails
    // before any unscrambling.
    if (static_cast<qint64>(length) != sealed.size() - kHeaderSize)
        return false;
    QByteArray body = sealed.mid(kHeaderSize);
    scramble(body.data(), body.size(), length);
    if (crc32(body) != crc)
        return false;
    *plain = body;
    return true;
}

QString withExtension(const QString& path, const QString& ext)
{
    const QFileInfo fi(path);
    // With no dot in the name, ext is simply appended ("/d/ER" gives "/d/ER.tmp"); otherwise only
    // the last suffix goes ("a.tar.gz" gives "a.tar" + ext).
    const QString base = fi.completeSuffix().isEmpty() ? path : path.left(path.size() - fi.suffix().size() - 1);
    return base + ext;
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes)
{
    return savefile::writeAtomically(path, bytes);
}

bool ParamFileSec(const QString& txtPath)
{
    QByteArray plain;
    if (!readWhole(txtPath, &plain))
        return false;
    return writeFileAtomic(withExtension(txtPath, QStringLiteral(".dat")), protectBytes(plain));
}

bool ParamFileDeSec(const QString& datPath)
{
    QByteArray sealed, plain;
    if (!readWhole(datPath, &sealed) || !unprotectBytes(sealed, &plain))
        return false;
    return writeFileAtomic(withExtension(datPath, QStringLiteral(".tmp")), plain);
}

QByteArray defaultText(const QString& fileName)
{
    QFile f(QStringLiteral(":/texts/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString textInPlaceOfWorkingCopy(const QString& tmpPath, const QByteArray& builtIn)
{
    QByteArray sealed, plain;
    // The sealed text is used only when decodeText reports that the whole of it decoded.
    if (readWhole(withExtension(tmpPath, QStringLiteral(".dat")), &sealed) && unprotectBytes(sealed, &plain)) {
        bool whole = false;
        const QString text = IniFile::decodeText(plain, nullptr, &whole);
        if (whole)
            return text;
    }
    const QByteArray text =
        builtIn.isNull() ? defaultText(QFileInfo(withExtension(tmpPath, QStringLiteral(".txt"))).fileName()) : builtIn;
    return IniFile::decodeText(text);
}

IniFile readWorkingCopy(const QString& tmpPath, const QByteArray& builtIn)
{
    IniFile copy(tmpPath);
    // Any status other than Missing, a read error included, returns the file as it is.
    if (copy.status() != IniFile::Status::Missing)
        return copy;
    return IniFile::fromText(textInPlaceOfWorkingCopy(tmpPath, builtIn));
}

bool writeDefault(const QString& path) { return writeDefaultAs(QFileInfo(path).fileName(), path); }

bool writeDefaultAs(const QString& fileName, const QString& path)
{
    const QByteArray text = defaultText(fileName);
    // An unknown name and an empty resource both give an empty array, so an empty file is never
    // written.
    if (text.isEmpty())
        return false;
    return writeFileAtomic(path, text);
}

bool Write_ErrorMsg(const QString& path) { return writeDefaultAs(QStringLiteral("ER.txt"), path); }
bool Write_Caption_Hin(const QString& path) { return writeDefaultAs(QStringLiteral("CH.txt"), path); }
bool Write_Title(const QString& path) { return writeDefaultAs(QStringLiteral("EXT01.txt"), path); }
bool Write_Kubun(const QString& path) { return writeDefaultAs(QStringLiteral("EXK01.txt"), path); }

} // namespace textvault
