#include "exif/exifreader.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/imagekit6.h"
#include "exif/exifcontext.h"
#include "exif/exiftexts.h"
#include "exif/makernote.h"
#include "platform/cnumber.h"

namespace {

ExifKitFileKindFn& kitOverride()
{
    static ExifKitFileKindFn fn;
    return fn;
}

// The file kind of the bound imaging kit; -1 while the kit is not bound.
int kitFileKindOf(const QString& path)
{
    if (kitOverride())
        return kitOverride()(path);
    if (!ImageKitLoaded())
        return -1;
    IKFILEINFO info{};
    ImageKitProcs.IKFileType(QFile::encodeName(path).constData(), 0, &info);
    return info.fileKind;
}

QString fixedText(double v, int decimals)
{
    return cnum::fixed(v, decimals);
}

bool toInt(const QString& s, int* out)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

bool toDouble(const QString& s, double* out)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v))
        *out = v;
    return ok && std::isfinite(v);
}

void setIfNotEmpty(QString& field, const QString& text)
{
    if (!text.isEmpty())
        field = text;
}

QString focalText(double x)
{
    return (x == std::floor(x) ? fixedText(x, 0) : fixedText(x, 1)) + QStringLiteral("mm");
}

QString trimToBlank(const QString& s)
{
    qsizetype a = 0, e = s.size();
    while (a < e && s.at(a).unicode() <= 0x20)
        ++a;
    while (e > a && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(a, e - a);
}

class Reader {
public:
    Reader(ExifReadContext& c, const QString& path, qint64 fileSize) : ctx(c), m_path(path), m_fileSize(fileSize) {}

    int run();

private:
    void walkIfd0();
    void onIfd0Entry();
    void readExifIfd();
    void onExifEntry();
    void readGpsIfd();
    void onGpsEntry();
    void readUserComment();
    void pixelSizeText();

    QString v() const { return ctx.valueToText(ctx.tiffBase); }

    ExifReadContext& ctx;
    TExif& ex() { return ctx.exif; }
    QString m_path;
    qint64 m_fileSize;
    QString m_width, m_height;
};

int Reader::run()
{
    const qint64 base = ctx.tiffBase;
    if (!ctx.has(base, 8))
        return 0;
    const QByteArray h = ctx.bytes(base, 8);
    const bool ii = h[0] == 'I' && h[1] == 'I' && uint8_t(h[2]) == 42 && uint8_t(h[3]) == 0;
    const bool mm = h[0] == 'M' && h[1] == 'M' && uint8_t(h[2]) == 0 && uint8_t(h[3]) == 42;
    if (!ii && !mm)
        return 0;
    ex().FILENM = m_path;
    ex().FL_SIZE = fixedText(double(m_fileSize) / 1048576.0, 2) + QStringLiteral("MB");
    ctx.bigEndian = mm;
    try {
        walkIfd0();
    } catch (const std::exception&) {
        // A damaged IFD0 keeps the items read before the damage.
    }
    if (ctx.nikonColorMode != QLatin1String("B & W")) {
        ex().C_SPC = ColorSpaceToText(ex().C_SPC);
    } else if (ex().MakerKey == QLatin1String("NIKON")) {
        ex().C_SPC = ex().PICTSTYLE_2;
    }
    return 1;
}

void Reader::walkIfd0()
{
    const qint64 pos = ctx.tiffBase + qint64(ctx.u32(ctx.tiffBase + 4));
    ctx.walkIfd(pos, [this] {
        // A damaged value of one entry is passed over; the next entry is read.
        try {
            onIfd0Entry();
        } catch (const ExifReadError&) {
        }
    });
}

void Reader::onIfd0Entry()
{
    switch (ctx.entry.tag) {
    case 0x010F: {  // Make
        ex().M_MAKE = v();
        static const char* const makers[] = {"NIKON", "CANON",    "PENTAX", "PANASONIC", "SONY",
                                             "OLYMPUS", "CASIO", "FUJIFILM", "RICOH"};
        const QString upper = ex().M_MAKE.toUpper();
        QString key;
        for (const char* m : makers)
            if (upper.contains(QLatin1String(m))) {
                key = QLatin1String(m);
                break;
            }
        if (key.isEmpty()) {
            ex().MakerKey = ex().M_MAKE;
        } else {
            ex().MakerKey = key;
            if (key == QLatin1String("FUJIFILM"))
                ex().MakerGroup = ExifGroup::Fujifilm;
        }
        static const char* const ownLists[] = {"NIKON", "CANON", "PENTAX", "PANASONIC", "SONY", "OLYMPUS", "FUJIFILM"};
        bool own = false;
        for (const char* m : ownLists)
            own = own || ex().MakerKey == QLatin1String(m);
        if (!own)
            ex().MakerGroup = ExifGroup::Others;
        break;
    }
    case 0x0110:  // Model
        ex().M_MODEL = v();
        ++ctx.modelCount;
        break;
    case 0x8769: {  // Exif IFD
        // A further pointer to the Exif IFD already walked changes nothing: the titles and the
        // maker note's state stay as the first walk left them.
        if (ctx.ifdWalked(ctx.tiffBase + qint64(ctx.entryValueField())))
            break;
        const ExifEntry pointer = ctx.entry;
        LoadExifTitles(ctx.titles);
        ctx.titlesLoaded = true;
        readExifIfd();
        ctx.entry = pointer;
        break;
    }
    case 0x8825: {  // GPS IFD
        const ExifEntry pointer = ctx.entry;
        readGpsIfd();
        ctx.entry = pointer;
        break;
    }
    default: break;
    }
}

void Reader::readExifIfd()
{
    ctx.imageAspectText.clear();
    ctx.nikonColorMode.clear();
    ctx.panasonicRotation = 0;
    m_width.clear();
    m_height.clear();
    try {
        const qint64 pos = ctx.tiffBase + qint64(ctx.entryValueField());
        ctx.walkIfd(pos, [this] {
            // One damaged value is passed over; the walk goes on with the next entry.
            try {
                onExifEntry();
            } catch (const ExifReadError&) {
            }
        });
    } catch (const std::exception&) {
        // The IFD ends where its entries leave the data.
    }
}

void Reader::onExifEntry()
{
    TExif& e = ex();
    const QString& key = e.MakerKey;
    const qint64 base = ctx.tiffBase;
    switch (ctx.entry.tag) {
    case 0x829A: {  // ExposureTime
        const qint64 p = base + qint64(ctx.entryValueField());
        const uint32_t num = ctx.u32(p), den = ctx.u32(p + 4);
        if (den == 0)
            return;
        e.SYTR = ExposureTimeToText(num, den) + GetKubun(Kubun::X07, QStringLiteral("SEC"));
        break;
    }
    case 0x829D: e.SBR = QStringLiteral("F") + v(); break;
    case 0x8822: {  // ExposureProgram
        int n = 0;
        if (!toInt(v(), &n))
            return;
        ctx.exposureProgramCode = uint16_t(n);
        QString t;
        if (key == QLatin1String("NIKON"))
            t = GetKubun(Kubun::N08, QString::number(n + 200));
        else if (key == QLatin1String("SONY"))
            t = GetKubun(Kubun::S03, QString::number(n + 200));
        else if (key == QLatin1String("PANASONIC"))
            t = GetKubun(Kubun::PAN03, QString::number(n));
        else if (key == QLatin1String("OLYMPUS"))
            t = GetKubun(Kubun::OLY04, QString::number(n));
        else
            t = GetKubun(Kubun::X02, QString::number(n + 200));
        setIfNotEmpty(e.RT_MD, t);
        break;
    }
    case 0x8827:
    case 0x8831: {  // ISOSpeedRatings, StandardOutputSensitivity
        const QString s = v();
        if (!s.isEmpty() && s != QLatin1String("65535"))
            e.ISO = s;
        break;
    }
    case 0x8832:  // RecommendedExposureIndex
        if (key == QLatin1String("SONY") || key == QLatin1String("CANON"))
            setIfNotEmpty(e.ISO, v());
        break;
    case 0x9003: e.DATETIME = v(); break;
    case 0x9204: setIfNotEmpty(e.RT_HSI, ctx.exposureBiasToText(base)); break;
    case 0x9205: {  // MaxApertureValue
        double x = 0;
        if (toDouble(v(), &x) && x < 100)
            e.LZ_FNO = QStringLiteral("F") + fixedText(std::pow(std::sqrt(2.0), x), 1);
        break;
    }
    case 0x9207: {  // MeteringMode
        int n = 0;
        if (!toInt(v(), &n))
            return;
        QString t;
        if (key == QLatin1String("NIKON"))
            t = GetKubun(Kubun::N23, QString::number(n + 200));
        else if (key == QLatin1String("SONY"))
            t = GetKubun(Kubun::S04, QString::number(n + 200));
        else if (key == QLatin1String("PANASONIC"))
            t = GetKubun(Kubun::PAN04, QString::number(n));
        else if (key == QLatin1String("FUJIFILM"))
            t = GetKubun(Kubun::FUJ00, QString::number(n));
        else
            t = GetKubun(Kubun::X03, QString::number(n + 200));
        setIfNotEmpty(e.SK_MD, t);
        break;
    }
    case 0x9208:  // LightSource
        setIfNotEmpty(e.WHITE_BLC, GetKubun(key == QLatin1String("NIKON") ? Kubun::N01 : Kubun::X01, v()));
        break;
    case 0x9209: {  // Flash
        const QString s = v();
        if (key == QLatin1String("NIKON") || key == QLatin1String("PANASONIC"))
            ctx.flashFired = !(s == QLatin1String("0") || s == QLatin1String("16") || s == QLatin1String("24"));
        if (key == QLatin1String("NIKON")) {
            setIfNotEmpty(e.FLASH_1, GetKubun(Kubun::N03, s));
        } else if (key == QLatin1String("CANON")) {
            e.FLASH_1 = s;
            setIfNotEmpty(e.FLASH_1, GetKubun(Kubun::C05, s));
        } else if (key == QLatin1String("SONY")) {
            setIfNotEmpty(e.FLASH_1, GetKubun(Kubun::S08, s));
        } else if (key == QLatin1String("PANASONIC")) {
            setIfNotEmpty(e.FLASH_1, GetKubun(Kubun::PAN20, s));
        } else {
            setIfNotEmpty(e.FLASH_1, GetKubun(Kubun::X04, s));
        }
        break;
    }
    case 0x920A: {  // FocalLength
        double x = 0;
        if (toDouble(v(), &x) && x <= 10000)
            e.LZ_STN = focalText(x);
        break;
    }
    case 0x927C: dispatchMakerNote(ctx); break;
    case 0x9286: readUserComment(); break;
    case 0xA001: e.C_SPC = v(); break;
    case 0xA002: m_width = v(); break;
    case 0xA003:
        m_height = v();
        pixelSizeText();
        break;
    case 0xA405: {  // FocalLengthIn35mmFilm
        if (key != QLatin1String("SONY") && key != QLatin1String("NIKON") && key != QLatin1String("FUJIFILM") &&
            key != QLatin1String("PANASONIC"))
            return;
        double x = 0;
        if (toDouble(v(), &x) && x > 0 && x <= 10000)
            e.LZ_STN = e.LZ_STN + u'(' + focalText(x) + u')';
        break;
    }
    case 0xA431:
        if (key == QLatin1String("CANON"))
            e.ETC_1 = v();
        break;
    case 0xA434:
        if (key == QLatin1String("SONY")) {
            e.LZ_NM = v();
            if (e.LZ_NM == QLatin1String("----")) {
                e.SBR = e.LZ_FNO = e.LZ_STN = e.LZ_NM = QStringLiteral("---");
            }
        } else if (key == QLatin1String("FUJIFILM")) {
            e.LZ_NM = v();
        }
        break;
    default: break;
    }
}

void Reader::readUserComment()
{
    const qint64 n = qint64(ctx.entry.count);
    QByteArray raw;
    if (n > 0)
        raw = ctx.bytes(ctx.entryValuesPos(ctx.tiffBase), n);
    QString& c = ex().COMMENT;
    if (raw.contains("False")) {
        c.clear();
        return;
    }
    // The 8-byte character-code field names the encoding; the text follows it.
    for (const char* code : {"ASCII", "JIS"}) {
        const qsizetype at = raw.indexOf(code);
        if (at < 0)
            continue;
        c = trimToBlank(exifBytesToText(raw.mid(at + qsizetype(qstrlen(code)), 256)));
        return;
    }
    const qsizetype at = raw.toUpper().indexOf("UNICODE");
    if (at >= 0) {
        // UCS-2 in the byte order of the file, after the code field and its NUL.
        const QByteArray body = raw.mid(at + 8, 256);
        QString s;
        for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
            const uint8_t a = uint8_t(body[i]), b = uint8_t(body[i + 1]);
            s += QChar(ctx.bigEndian ? char16_t((a << 8) | b) : char16_t(a | (b << 8)));
        }
        c = trimToBlank(s);
        return;
    }
    c.clear();
}

void Reader::pixelSizeText()
{
    const QString& key = ex().MakerKey;
    if (m_width.isEmpty() || m_height.isEmpty())
        return;
    if (key == QLatin1String("PANASONIC")) {
        int w = 0, h = 0;
        if (!toInt(m_width, &w) || !toInt(m_height, &h))
            return;
        if (h != 0) {
            const QString r = fixedText(double(w) / double(h), 2);
            if (r == QLatin1String("1.33"))
                ctx.imageAspectText = QStringLiteral("4:3");
            else if (r == QLatin1String("1.50"))
                ctx.imageAspectText = QStringLiteral("3:2");
            else if (r == QLatin1String("1.78"))
                ctx.imageAspectText = QStringLiteral("16:9");
            else if (r == QLatin1String("1.00"))
                ctx.imageAspectText = QStringLiteral("1:1");
        }
        QString W = m_width, H = m_height;
        if (ctx.panasonicRotation == 6)
            std::swap(W, H);
        ex().IMG_SZ = fixedText(double(w) * double(h) / 1000000.0, 0) + QStringLiteral("M ") + ctx.imageAspectText +
                      QStringLiteral("(W: ") + W + QStringLiteral(" * H: ") + H + u')';
    } else if (key == QLatin1String("OLYMPUS") || key == QLatin1String("OM Digital Solutions")) {
        const QString wh = u'(' + m_width + u'*' + m_height + u')';
        ex().IMG_SZ = ex().IMG_SZ.isEmpty() ? wh : ex().IMG_SZ + u' ' + wh;
    } else {
        ex().IMG_SZ = u'(' + m_width + u'*' + m_height + u')';
    }
}

void Reader::readGpsIfd()
{
    try {
        const qint64 pos = ctx.tiffBase + qint64(ctx.entryValueField());
        ctx.walkIfd(pos, [this] {
            try {
                onGpsEntry();
            } catch (const ExifReadError&) {
            }
        });
    } catch (const std::exception&) {
    }
}

void Reader::onGpsEntry()
{
    TExif& e = ex();
    const qint64 base = ctx.tiffBase;
    auto rationals3 = [&](uint32_t nums[3], uint32_t dens[3]) {
        const qint64 p = base + qint64(ctx.entryValueField());
        ctx.need(p, 24);
        for (int i = 0; i < 3; ++i) {
            nums[i] = ctx.u32(p + 8 * i);
            dens[i] = ctx.u32(p + 8 * i + 4);
        }
    };
    switch (ctx.entry.tag) {
    case 1:
    case 3: {
        const uint8_t c = ctx.entry.raw[0];
        if (c == 0)
            break;
        QString& f = ctx.entry.tag == 1 ? e.GPS_NS : e.GPS_EW;
        f = GetKubun(ctx.entry.tag == 1 ? Kubun::X05 : Kubun::X06, QString(QChar(c)));
        break;
    }
    case 2:
    case 4: {
        QString& f = ctx.entry.tag == 2 ? e.GPS_NS : e.GPS_EW;
        if (f == QLatin1String("---"))
            break;
        uint32_t nums[3], dens[3];
        rationals3(nums, dens);
        f = f + u' ' + GpsCoordToText(nums, dens);
        break;
    }
    case 5: {
        int n = 0;
        if (toInt(v(), &n))
            e.GpsAltitudeRef = int16_t(n);
        break;
    }
    case 6:
        if (e.GpsAltitudeRef == 0) {
            const QString s = v();
            if (!s.isEmpty())
                e.GPS_ALT = s + u'm';
        }
        break;
    case 7: {
        uint32_t nums[3], dens[3];
        rationals3(nums, dens);
        e.GPS_TIME = GpsTimeToText(nums, dens);
        break;
    }
    default: break;
    }
}

// The APP1 bodies of a JPEG (wanted: their marker), joined in file order, walking the markers up to
// the start of scan by the segment lengths.
bool copyJpegSegmentsFrom(const ExifByteSource& in, QByteArray* out, uint8_t wanted)
{
    const qint64 size = in.size();
    qint64 pos = 0;
    auto readByte = [&](uint8_t* b) {
        if (pos >= size)
            return false;
        *b = *in.at(pos++, 1);
        return true;
    };
    try {
        uint8_t b0 = 0, b1 = 0;
        if (!readByte(&b0) || !readByte(&b1) || b0 != 0xFF || b1 != 0xD8)
            return false;
        for (;;) {
            uint8_t b = 0;
            if (!readByte(&b) || b != 0xFF)
                return false;
            uint8_t m = 0xFF;
            while (m == 0xFF)
                if (!readByte(&m))
                    return false;
            if (m == 0xDA)
                return true;
            if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
                continue;
            uint8_t hi = 0, lo = 0;
            if (!readByte(&hi) || !readByte(&lo))
                return false;
            const qint64 len = (hi << 8) | lo;
            if (len < 2)
                return false;
            // What the file still holds of the segment: a cut one ends the walk (its part is kept).
            const qint64 body = std::min(len - 2, size - pos);
            if (m == wanted && body > 0)
                out->append(reinterpret_cast<const char*>(in.at(pos, body)), body);
            pos += body;
            if (body != len - 2)
                return false;
        }
    } catch (const ExifReadError&) {
        return false;
    }
}

// A photo file opened for reading by offset. Only plain files are read, and opening one never
// waits (a pipe or a device is no photo).
class PhotoFile {
public:
    explicit PhotoFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
    {
        struct stat st;
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
            m_size = qint64(st.st_size);
        else if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }
    ~PhotoFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PhotoFile(const PhotoFile&) = delete;
    PhotoFile& operator=(const PhotoFile&) = delete;
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }

private:
    int m_fd;
    qint64 m_size = 0;
};

int readTiffSource(const ExifByteSource& source, qint64 base, const QString& path, qint64 fileSize, TExif& exif,
                   TExifTitle& titles)
{
    ExifTextErrorScope errorScope;
    InitExifRecord(exif);
    ExifReadContext ctx(source, exif, titles);
    ctx.tiffBase = base;
    Reader reader(ctx, path, fileSize);
    const int result = reader.run();
    if (ctx.makerNoteUndecoded)
        exif.MakerGroup = ExifGroup::Others;
    if (ctx.modelCount == 0)
        exif.MakerGroup = ExifGroup::NonExif;
    // The titles always belong to this photo's group, never to the photo read before.
    if (exif.MakerGroup == ExifGroup::NonExif)
        LoadExifTitlesNoExif(titles);
    else if (!ctx.titlesLoaded)
        ctx.loadMakerTitles(exif.MakerGroup);
    NikonColorMode = ctx.nikonColorMode;
    ImageAspectText = ctx.imageAspectText;
    return result;
}

int readTiffData(const QByteArray& tiffData, qint64 base, const QString& path, qint64 fileSize, TExif& exif,
                 TExifTitle& titles)
{
    return readTiffSource(ExifMemorySource(tiffData), base, path, fileSize, exif, titles);
}

// The outcome of a file without Exif data: the empty record and the standard titles.
int noExifData(TExif& exif, TExifTitle& titles)
{
    ExifTextErrorScope errorScope;
    InitExifRecord(exif);
    LoadExifTitles(titles);
    NikonColorMode.clear();
    ImageAspectText.clear();
    return 0;
}

} // namespace

ExifFileClass exifClassOfKitKind(int kind)
{
    if (kind == 4 || kind == 5 || kind == 23)
        return ExifFileClass::Jpeg;
    if (kind >= 8 && kind <= 14)
        return ExifFileClass::Tiff;
    return ExifFileClass::Other;
}

ExifFileClass exifClassOfBytes(const QByteArray& head)
{
    if (head.size() >= 3 && uint8_t(head[0]) == 0xFF && uint8_t(head[1]) == 0xD8 && uint8_t(head[2]) == 0xFF)
        return ExifFileClass::Jpeg;
    if (head.size() >= 4 && (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4))))
        return ExifFileClass::Tiff;
    return ExifFileClass::Other;
}

void setExifKitFileKind(ExifKitFileKindFn fn) { kitOverride() = std::move(fn); }

ExifFileClass exifFileClass(const QString& path)
{
    const int kind = kitFileKindOf(path);
    if (kind >= 0)
        return exifClassOfKitKind(kind);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ExifFileClass::Other;
    return exifClassOfBytes(f.read(4));
}

bool CopyJpegSegments(const QByteArray& file, QByteArray* out, uint8_t wantedMarker)
{
    return copyJpegSegmentsFrom(ExifMemorySource(file), out, wantedMarker);
}

int ReadExifFile(const QString& path) { return ReadExifFileInto(path, ExifData, ExifTitles); }

int ReadExifFileInto(const QString& path, TExif& exif, TExifTitle& titles)
{
    const PhotoFile f(path);
    if (!f.isOpen())
        return noExifData(exif, titles);
    // Read by offset, a window at a time: a JPEG's markers and Exif block, a TIFF-type file's
    // directories and their values.
    const ExifFileSource source(f.fd(), f.size());
    const int kitKind = kitFileKindOf(path);
    ExifFileClass cls = ExifFileClass::Other;
    if (kitKind >= 0) {
        cls = exifClassOfKitKind(kitKind);
    } else {
        try {
            const qint64 n = std::min<qint64>(4, source.size());
            cls = exifClassOfBytes(n > 0 ? QByteArray(reinterpret_cast<const char*>(source.at(0, n)), n) : QByteArray());
        } catch (const ExifReadError&) {
        }
    }
    if (cls == ExifFileClass::Other)
        return noExifData(exif, titles);
    const qint64 fileSize = f.size();
    if (cls == ExifFileClass::Jpeg) {
        QByteArray app1;
        if (!copyJpegSegmentsFrom(source, &app1, 0xE1) || app1.size() < 5 ||
            QByteArray(app1.constData(), 5).toLower() != QByteArray("exif\0", 5))
            return noExifData(exif, titles);
        return readTiffData(app1, 6, path, fileSize, exif, titles);
    }
    return readTiffSource(source, 0, path, fileSize, exif, titles);
}

int ReadExifBytes(const QByteArray& fileBytes, ExifFileClass cls, const QString& path)
{
    if (cls == ExifFileClass::Jpeg) {
        QByteArray app1;
        if (!CopyJpegSegments(fileBytes, &app1) || app1.size() < 5 ||
            QByteArray(app1.constData(), 5).toLower() != QByteArray("exif\0", 5))
            return noExifData(ExifData, ExifTitles);
        return readTiffData(app1, 6, path, fileBytes.size(), ExifData, ExifTitles);
    }
    if (cls == ExifFileClass::Tiff)
        return readTiffData(fileBytes, 0, path, fileBytes.size(), ExifData, ExifTitles);
    return noExifData(ExifData, ExifTitles);
}

QString ExposureTimeToText(uint32_t num, uint32_t den)
{
    if (den == 0)
        throw ExifReadError("zero denominator");
    const double x = double(num) / double(den);
    if (x > 0 && x < 1) {
        const QString s = exifGeneralDecimal(1.0 / x);
        const qsizetype dot = s.indexOf(u'.');
        if (dot < 0)
            return QStringLiteral("1/") + s;
        if (dot + 1 < s.size() && s.at(dot + 1) == u'0')
            return QStringLiteral("1/") + s.left(dot);
        return QStringLiteral("1/") + s.left(dot + 2);
    }
    return exifGeneralDecimal(x);
}

QString ColorSpaceToText(const QString& code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("sRGB");
    if (code == QLatin1String("65535"))
        return QStringLiteral("Adobe RGB");
    return QString();
}

QString GpsCoordToText(const uint32_t nums[3], const uint32_t dens[3])
{
    QString D, M, S, DM;
    double minutes = 0;
    if (dens[0] != 0)
        D = exifGeneralDecimal(double(nums[0]) / dens[0]) + QChar(0x00B0);
    if (dens[1] != 0) {
        minutes = double(nums[1]) / dens[1];
        M = exifGeneralDecimal(minutes) + u'\'';
    }
    if (dens[2] != 0) {
        const double seconds = double(nums[2]) / dens[2];
        S = fixedText(seconds, 1) + u'"';
        DM = fixedText(minutes + seconds / 60.0, 3) + u'\'';
    }
    return D + DM + QStringLiteral(" (") + D + M + S + u')';
}

QString GpsTimeToText(const uint32_t nums[3], const uint32_t dens[3])
{
    auto two = [](uint32_t n, uint32_t d) {
        const QString s = QStringLiteral("00") + QString::number(n / d);
        return s.right(2);
    };
    QString out;
    if (dens[0] != 0)
        out += two(nums[0], dens[0]) + u':';
    if (dens[1] != 0)
        out += two(nums[1], dens[1]) + u':';
    if (dens[2] != 0)
        out += two(nums[2], dens[2]);
    return out;
}
