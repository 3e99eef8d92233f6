// TIFF: a structure check of our own over the raw bytes, then libtiff's RGBA decode from memory.
// libtiff's error and warning handlers are our silent ones; nothing is printed.
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include <tiffio.h>

#include "platform/imagekit/ikcore.h"

namespace ik {
namespace {

// ---- structure check ---------------------------------------------------------------------------

struct Reader {
    const uint8_t* data;
    size_t size;
    bool big;  // "MM"

    uint16_t u16(size_t off) const
    {
        return big ? uint16_t(data[off] << 8 | data[off + 1]) : uint16_t(data[off + 1] << 8 | data[off]);
    }
    uint32_t u32(size_t off) const
    {
        return big ? uint32_t(data[off]) << 24 | uint32_t(data[off + 1]) << 16 | uint32_t(data[off + 2]) << 8 | data[off + 3]
                   : uint32_t(data[off + 3]) << 24 | uint32_t(data[off + 2]) << 16 | uint32_t(data[off + 1]) << 8 | data[off];
    }
};

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    size_t valueOffset;  // where the value bytes are (in the entry when they fit in 4 bytes)
    uint64_t length;
};

int typeSize(uint16_t type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE ASCII SBYTE UNDEFINED
    case 3: case 8: return 2;                   // SHORT SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG SLONG FLOAT IFD
    case 5: case 10: case 12: return 8;         // RATIONAL SRATIONAL DOUBLE
    default: return 0;
    }
}

struct Region {
    uint64_t start, end;
};

bool overlapping(std::vector<Region> regions)
{
    std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.start < b.start; });
    for (size_t i = 1; i < regions.size(); ++i)
        if (regions[i].start < regions[i - 1].end)
            return true;
    return false;
}

// Tags the picture is decoded from. A bad entry of one of these refuses the file; a bad entry of
// any other tag is left out, as libtiff leaves it out.
bool pictureNeeds(uint16_t tag)
{
    switch (tag) {
    case 256: case 257: case 258: case 259: case 262: case 266: case 273: case 277: case 278:
    case 279: case 284: case 292: case 293: case 317: case 320: case 322: case 323: case 324:
    case 325: case 338: case 339: case 347: case 529: case 530: case 531: case 532:
        return true;
    default:
        return tag >= 512 && tag <= 521;  // the old-style JPEG fields
    }
}

// Reads one directory: bounds, doubled tags, value bounds, overlaps. Entries of an unknown type or
// whose value lies outside the file are dropped unless the picture needs them. Values and
// directories at odd offsets are read, as libtiff reads them. 0 or an error code.
int readDirectory(const Reader& r, size_t off, std::vector<Entry>* entries, uint32_t* next)
{
    if (off < 8 || off + 2 > r.size)
        return IK_ERR_DAMAGED;
    const unsigned n = r.u16(off);
    if (n == 0 || off + 2 + 12ull * n + 4 > r.size)
        return IK_ERR_DAMAGED;
    std::vector<Region> regions{{off, off + 2 + 12ull * n + 4}};
    entries->clear();
    std::set<uint16_t> tagsSeen;
    for (unsigned i = 0; i < n; ++i) {
        const size_t e = off + 2 + 12 * size_t(i);
        Entry en{r.u16(e), r.u16(e + 2), r.u32(e + 4), e + 8, 0};
        const int ts = typeSize(en.type);
        if (ts == 0) {  // dropped whole, wherever it stands
            if (pictureNeeds(en.tag))
                return IK_ERR_DAMAGED;
            continue;
        }
        // Tags out of order are read, as libtiff reads them; a tag written twice is refused.
        if (!tagsSeen.insert(en.tag).second)
            return IK_ERR_DAMAGED;
        en.length = uint64_t(en.count) * ts;
        if (en.length > 4) {
            const uint64_t v = r.u32(e + 8);
            if (v < 8 || v + en.length > r.size) {
                if (pictureNeeds(en.tag))
                    return IK_ERR_DAMAGED;
                continue;
            }
            en.valueOffset = size_t(v);
            regions.push_back({v, v + en.length});
        }
        entries->push_back(en);
    }
    if (overlapping(regions))
        return IK_ERR_DAMAGED;
    *next = r.u32(off + 2 + 12 * size_t(n));
    return IK_OK;
}

const Entry* find(const std::vector<Entry>& entries, uint16_t tag)
{
    for (const Entry& e : entries)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

uint32_t valueAt(const Reader& r, const Entry& e, uint32_t i)
{
    return e.type == 3 ? r.u16(e.valueOffset + 2 * size_t(i)) : r.u32(e.valueOffset + 4 * size_t(i));
}

bool typeIs(const Entry* e, std::initializer_list<uint16_t> types)
{
    return !e || std::find(types.begin(), types.end(), e->type) != types.end();
}

bool digits(const uint8_t* s, int n, int lo, int hi)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    return v >= lo && v <= hi;
}

// "YYYY:MM:DD HH:MM:SS" (or all blanks / colons for an unknown date).
bool validDateTime(const Reader& r, const Entry& e)
{
    if (e.count != 20)
        return false;
    const uint8_t* s = r.data + e.valueOffset;
    bool blank = true;
    for (int i = 0; i < 19; ++i)
        if (s[i] != ' ' && s[i] != ':')
            blank = false;
    if (blank)
        return true;
    return digits(s, 4, 0, 9999) && s[4] == ':' && digits(s + 5, 2, 1, 12) && s[7] == ':' && digits(s + 8, 2, 1, 31) &&
           s[10] == ' ' && digits(s + 11, 2, 0, 23) && s[13] == ':' && digits(s + 14, 2, 0, 59) && s[16] == ':' &&
           digits(s + 17, 2, 0, 59);
}

// The most bytes a strip or tile of `stored` bytes can expand to under a compression, for a
// picture whose rows take rowBytes each. Bounds a file's claim before any of it is decoded.
uint64_t largestExpansion(uint32_t compression, uint64_t stored, uint64_t rowBytes, uint64_t bitsPerSample)
{
    switch (compression) {
    case 1: return stored;                               // none
    case 32773: return stored * 64;                      // PackBits: 2 bytes give at most 128
    case 5: return stored * 3410 + 4096;                 // LZW: a 9-bit code or longer gives at most 3836 bytes
    case 8: case 32946: return stored * 1032 + 64;       // Deflate: zlib's largest ratio
    case 2: case 3: case 4: case 32771:                  // CCITT: every row takes a bit or more
        return stored * 8 * rowBytes;
    case 7:                                              // JPEG: every 8 x 8 block of a sample takes a bit or more
        return stored * 8 * 64 * std::max<uint64_t>(1, (bitsPerSample + 7) / 8);
    default: return stored * 65536;                      // other codecs: a loose bound
    }
}

// The strips or tiles must be able to hold the picture the size fields describe: uncompressed
// ones byte for byte (libtiff would otherwise make up the counts and read whatever follows), and
// compressed ones as far as their codec can expand them. 0, or IK_ERR_TOO_LARGE for a small file
// that claims a large picture.
int dataCanHoldPicture(const Reader& r, const std::vector<Entry>& dir, bool strips, const Entry& counts)
{
    const Entry* width = find(dir, 256);
    const Entry* height = find(dir, 257);
    const Entry* bps = find(dir, 258);
    const Entry* compressionEntry = find(dir, 259);
    const Entry* sppEntry = find(dir, 277);
    const Entry* planar = find(dir, 284);
    const uint64_t w = valueAt(r, *width, 0), h = valueAt(r, *height, 0);
    if (w == 0 || h == 0)
        return IK_OK;  // no picture: refused when its size is read
    const uint32_t compression = compressionEntry ? valueAt(r, *compressionEntry, 0) : 1;
    const bool separate = planar && valueAt(r, *planar, 0) == 2;
    const uint32_t spp = std::max<uint32_t>(1, sppEntry ? valueAt(r, *sppEntry, 0) : (bps ? bps->count : 1));
    auto bitsOf = [&](uint32_t sample) -> uint64_t {
        if (!bps || bps->count == 0)
            return 1;
        return bps->type == 3 ? valueAt(r, *bps, std::min(sample, bps->count - 1)) : 0;
    };
    uint64_t bitsPerPixel = 0, maxBits = 0;
    for (uint32_t i = 0; i < spp; ++i) {
        bitsPerPixel += bitsOf(i);
        maxBits = std::max(maxBits, bitsOf(i));
    }
    // Old-style JPEG keeps its stream where its own fields say: the whole file bounds it.
    const bool wholeFile = compression == 6;
    uint64_t storedTotal = 0;
    for (uint32_t i = 0; i < counts.count; ++i)
        storedTotal += valueAt(r, counts, i);

    if (compression == 1) {
        uint64_t need = 0;
        if (strips) {
            if (separate)
                for (uint32_t i = 0; i < spp; ++i)
                    need += (w * bitsOf(i) + 7) / 8 * h;
            else
                need = (w * bitsPerPixel + 7) / 8 * h;
            if (storedTotal < need)
                return IK_ERR_TOO_LARGE;
        }
        return IK_OK;
    }

    // Each piece (strip or tile) against the bytes of picture it must deliver.
    uint64_t pieceW = w, pieceH = h;
    if (strips) {
        const Entry* rps = find(dir, 278);
        const uint64_t rows = rps ? valueAt(r, *rps, 0) : h;
        pieceH = rows == 0 ? h : std::min<uint64_t>(rows, h);
    } else {
        const Entry* tw = find(dir, 322);
        const Entry* th = find(dir, 323);
        if (!tw || !th)
            return IK_OK;  // libtiff refuses tiles without a size itself
        pieceW = valueAt(r, *tw, 0);
        pieceH = valueAt(r, *th, 0);
        if (pieceW == 0 || pieceH == 0)
            return IK_OK;
    }
    const uint64_t across = strips ? 1 : (w + pieceW - 1) / pieceW;
    const uint64_t down = (h + pieceH - 1) / pieceH;
    const uint64_t perPlane = across * down;
    const uint64_t planes = separate ? spp : 1;
    if (wholeFile) {
        const uint64_t rowBytes = (w * bitsPerPixel + 7) / 8;
        return largestExpansion(7, r.size, rowBytes, maxBits) < rowBytes * h ? IK_ERR_TOO_LARGE : IK_OK;
    }
    if (uint64_t(counts.count) < perPlane * planes)
        return IK_ERR_TOO_LARGE;  // pieces of the picture are missing
    for (uint64_t i = 0; i < perPlane * planes; ++i) {
        const uint64_t plane = i / perPlane;
        const uint64_t bits = separate ? bitsOf(uint32_t(plane)) : bitsPerPixel;
        const uint64_t rowBytes = (pieceW * bits + 7) / 8;
        const uint64_t rows = strips ? std::min(pieceH, h - (i % perPlane) * pieceH) : pieceH;
        const uint64_t stored = valueAt(r, counts, uint32_t(i));
        if (largestExpansion(compression, stored, rowBytes, maxBits) < rowBytes * rows)
            return IK_ERR_TOO_LARGE;
    }
    return IK_OK;
}

// The checks on the picture's own directory beyond its layout.
int checkImageDirectory(const Reader& r, const std::vector<Entry>& dir)
{
    for (const Entry& e : dir) {
        if (e.type == 2) {  // ASCII: one terminating NUL, not padded with more
            if (e.count == 0)
                return IK_ERR_DAMAGED;
            const uint8_t* s = r.data + e.valueOffset;
            if (s[e.count - 1] != 0 || (e.count >= 2 && s[e.count - 2] == 0))
                return IK_ERR_DAMAGED;
        }
    }
    const Entry* subfile = find(dir, 254);
    const Entry* width = find(dir, 256);
    const Entry* height = find(dir, 257);
    const Entry* photometric = find(dir, 262);
    const Entry* stripOffsets = find(dir, 273);
    const Entry* stripCounts = find(dir, 279);
    const Entry* tileOffsets = find(dir, 324);
    const Entry* tileCounts = find(dir, 325);
    if (!width || !height || !typeIs(width, {3, 4}) || !typeIs(height, {3, 4}) || width->count != 1 || height->count != 1)
        return IK_ERR_DAMAGED;
    if (!typeIs(subfile, {4}) || !typeIs(find(dir, 258), {3}) || !typeIs(find(dir, 259), {3}) ||
        !typeIs(photometric, {3}) || !typeIs(find(dir, 274), {3}) || !typeIs(find(dir, 277), {3}) ||
        !typeIs(find(dir, 278), {3, 4}) || !typeIs(find(dir, 282), {5}) || !typeIs(find(dir, 283), {5}) ||
        !typeIs(find(dir, 284), {3}) || !typeIs(find(dir, 296), {3}) || !typeIs(find(dir, 320), {3}) ||
        !typeIs(stripOffsets, {3, 4}) || !typeIs(stripCounts, {3, 4}) || !typeIs(tileOffsets, {4}) ||
        !typeIs(tileCounts, {3, 4}))
        return IK_ERR_DAMAGED;
    if (const Entry* dt = find(dir, 306); dt && (dt->type != 2 || !validDateTime(r, *dt)))
        return IK_ERR_DAMAGED;
    // A colour map belongs to palette pictures only.
    const bool palette = photometric && valueAt(r, *photometric, 0) == 3;
    if (find(dir, 320) && !palette)
        return IK_ERR_DAMAGED;
    // Sub-directories of Exif and GPS: LONG offsets to a directory inside the file.
    for (uint16_t tag : {uint16_t(34665), uint16_t(34853)}) {
        if (const Entry* sub = find(dir, tag)) {
            if ((sub->type != 4 && sub->type != 13) || sub->count != 1)  // LONG or IFD
                return IK_ERR_DAMAGED;
            const uint32_t off = r.u32(sub->valueOffset);
            if (off < 8 || uint64_t(off) + 2 > r.size || r.u16(off) == 0 || off + 2 + 12ull * r.u16(off) + 4 > r.size)
                return IK_ERR_DAMAGED;
        }
    }
    // Picture data: every strip or tile inside the file and none overlapping another.
    const Entry* offs = stripOffsets ? stripOffsets : tileOffsets;
    const Entry* counts = stripOffsets ? stripCounts : tileCounts;
    if (offs && counts) {
        if (offs->count != counts->count)
            return IK_ERR_TOO_LARGE;
        std::vector<Region> data;
        data.reserve(offs->count);
        for (uint32_t i = 0; i < offs->count; ++i) {
            const uint64_t o = valueAt(r, *offs, i);
            const uint64_t c = valueAt(r, *counts, i);
            if (o + c > r.size)
                return IK_ERR_TOO_LARGE;
            if (c)
                data.push_back({o, o + c});
        }
        if (overlapping(std::move(data)))
            return IK_ERR_DAMAGED;
        if (int rc = dataCanHoldPicture(r, dir, stripOffsets != nullptr, *counts))
            return rc;
    }
    return IK_OK;
}

// ---- libtiff over memory -----------------------------------------------------------------------

struct MemFile {
    const uint8_t* data;
    toff_t size;
    toff_t pos;
};

tmsize_t memRead(thandle_t h, void* buf, tmsize_t n)
{
    auto* f = static_cast<MemFile*>(h);
    if (n <= 0 || f->pos >= f->size)
        return 0;
    const toff_t take = std::min<toff_t>(toff_t(n), f->size - f->pos);
    std::memcpy(buf, f->data + f->pos, take);
    f->pos += take;
    return tmsize_t(take);
}
tmsize_t memWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<MemFile*>(h);
    toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
    f->pos = base + off;
    return f->pos;
}
int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemFile*>(h)->size; }
int memMap(thandle_t h, void** base, toff_t* size)
{
    auto* f = static_cast<MemFile*>(h);
    *base = const_cast<uint8_t*>(f->data);
    *size = f->size;
    return 1;
}
void memUnmap(thandle_t, void*, toff_t) {}

struct Diagnostics {
    int errors = 0;
};

int onTiffError(TIFF*, void* user, const char*, const char*, va_list)
{
    if (user)
        ++static_cast<Diagnostics*>(user)->errors;
    return 1;  // handled: nothing reaches the global handlers
}
int onTiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void quietHandler(const char*, const char*, va_list) {}

// Messages that arrive without our per-file handlers are dropped as well. The previous handlers
// come back when the module is unloaded, so that libtiff never calls into unmapped code.
struct QuietGlobals {
    TIFFErrorHandler oldError;
    TIFFErrorHandler oldWarning;
    QuietGlobals()
        : oldError(TIFFSetErrorHandler(quietHandler)), oldWarning(TIFFSetWarningHandler(quietHandler))
    {
    }
    ~QuietGlobals()
    {
        TIFFSetErrorHandler(oldError);
        TIFFSetWarningHandler(oldWarning);
    }
};
const QuietGlobals g_quiet;

class OpenTiff {
public:
    OpenTiff(const uint8_t* data, size_t size) : m_file{data, toff_t(size), 0}
    {
        TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
        if (!opts)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(opts, onTiffError, &m_diag);
        TIFFOpenOptionsSetWarningHandlerExtR(opts, onTiffWarning, &m_diag);
        const size_t limit = memoryLimit();
        TIFFOpenOptionsSetMaxSingleMemAlloc(opts, limit ? tmsize_t(limit) : tmsize_t(1) << 30);
        m_tif = TIFFClientOpenExt("picture", "rm", &m_file, memRead, memWrite, memSeek, memClose, memSize, memMap,
                                  memUnmap, opts);
        TIFFOpenOptionsFree(opts);
    }
    ~OpenTiff()
    {
        if (m_tif)
            TIFFClose(m_tif);
    }
    OpenTiff(const OpenTiff&) = delete;
    OpenTiff& operator=(const OpenTiff&) = delete;
    TIFF* get() const { return m_tif; }
    int errors() const { return m_diag.errors; }

private:
    MemFile m_file;
    Diagnostics m_diag;
    TIFF* m_tif = nullptr;
};

int kindOf(uint16_t compression)
{
    switch (compression) {
    case COMPRESSION_NONE: return IK_KIND_TIFF_NONE;
    case COMPRESSION_PACKBITS: return IK_KIND_TIFF_PACKBITS;
    case COMPRESSION_LZW: return IK_KIND_TIFF_LZW;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return IK_KIND_TIFF_DEFLATE;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return IK_KIND_TIFF_JPEG;
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_CCITTRLEW: return IK_KIND_TIFF_CCITT;
    default: return IK_KIND_TIFF_OTHER;
    }
}

// Header fields of the first directory, limits and codec. 0 or an error code.
int describe(TIFF* tif, Probe* p)
{
    uint32_t w = 0, h = 0;
    uint16_t compression = COMPRESSION_NONE, spp = 1, bps = 1, photometric = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0)
        return IK_ERR_DAMAGED;
    if (uint64_t(w) * h > uint64_t(IK_MAX_PIXELS))
        return IK_ERR_TOO_LARGE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    if (!TIFFIsCODECConfigured(compression))
        return IK_ERR_TIFF_VARIANT;
    p->kind = kindOf(compression);
    p->width = int(w);
    p->height = int(h);
    p->grey = false;
    p->bitsPerPixel = 24;
    return IK_OK;
}

} // namespace

bool isTiff(const uint8_t* data, size_t size)
{
    return size >= 4 && ((data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43)));
}

int tiffCheckStructure(const uint8_t* data, size_t size)
{
    if (size < 8)
        return IK_ERR_DAMAGED;
    const Reader r{data, size, data[0] == 'M'};
    if (r.u16(2) == 43)
        return IK_ERR_TIFF_VARIANT;  // BigTIFF: not a picture format cameras or scanners write for us
    std::set<uint32_t> seen;
    uint32_t off = r.u32(4);
    std::vector<Entry> dir;
    bool first = true;
    while (off != 0) {
        // A chain that comes back to a directory already read ends there, as libtiff ends it.
        if (!seen.insert(off).second)
            break;
        if (seen.size() > 4096)
            return IK_ERR_DAMAGED;
        uint32_t next = 0;
        if (int rc = readDirectory(r, off, &dir, &next))
            return rc;
        if (first) {
            if (int rc = checkImageDirectory(r, dir))
                return rc;
            first = false;
        }
        off = next;
    }
    return IK_OK;
}

int tiffProbe(const uint8_t* data, size_t size, Probe* out)
{
    *out = Probe();
    if (int rc = tiffCheckStructure(data, size))
        return rc;
    OpenTiff tif(data, size);
    if (!tif.get())
        return IK_ERR_DAMAGED;
    return describe(tif.get(), out);
}

namespace {

// The directory of the smallest reduced-resolution image whose long side is at least fitLongSide
// and below the full picture's, or -1. Directories that libtiff cannot read end the search.
int reducedDirectory(TIFF* tif, int fitLongSide, int fullLongSide, uint32_t* width, uint32_t* height)
{
    int best = -1;
    uint32_t bestLong = 0;
    for (int index = 1; index < 64 && TIFFReadDirectory(tif); ++index) {
        uint32_t type = 0, w = 0, h = 0;
        if (!TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type) || !(type & FILETYPE_REDUCEDIMAGE))
            continue;
        if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h) || !w || !h)
            continue;
        const uint32_t longSide = std::max(w, h);
        char why[1024] = {};
        if (longSide < uint32_t(fitLongSide) || longSide >= uint32_t(fullLongSide) || !TIFFRGBAImageOK(tif, why))
            continue;
        if (best < 0 || longSide < bestLong) {
            best = index;
            bestLong = longSide;
            *width = w;
            *height = h;
        }
    }
    return best;
}

} // namespace

int tiffDecode(const uint8_t* data, size_t size, QImage* out, Probe* probeOut, int fitLongSide)
{
    *out = QImage();
    if (int rc = tiffProbe(data, size, probeOut))
        return rc;
    OpenTiff tif(data, size);
    if (!tif.get())
        return IK_ERR_DAMAGED;
    uint32_t width = uint32_t(probeOut->width), height = uint32_t(probeOut->height);
    if (fitLongSide > 0) {
        const int errorsBefore = tif.errors();
        uint32_t rw = 0, rh = 0;
        const int reduced = reducedDirectory(tif.get(), fitLongSide, std::max(probeOut->width, probeOut->height), &rw, &rh);
        if (reduced > 0 && TIFFSetDirectory(tif.get(), tdir_t(reduced)) && tif.errors() == errorsBefore) {
            QImage small;
            const int err = tif.errors();
            try {
                small = newImage(int(rw), int(rh), QImage::Format_RGBA8888_Premultiplied);
            } catch (const std::bad_alloc&) {
            }
            if (!small.isNull() && small.bytesPerLine() == qsizetype(rw) * 4
                && TIFFReadRGBAImageOriented(tif.get(), rw, rh, reinterpret_cast<uint32_t*>(small.bits()), ORIENTATION_TOPLEFT, 0)
                && tif.errors() == err) {
                *out = small.convertToFormat(QImage::Format_RGB32);
                return out->isNull() ? IK_ERR_NO_MEMORY : IK_OK;
            }
        }
        // No usable reduced image: the full picture as always.
        if (!TIFFSetDirectory(tif.get(), 0))
            return IK_ERR_DAMAGED;
    }
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), why))
        return IK_ERR_TIFF_VARIANT;
    QImage image;
    try {
        image = newImage(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    } catch (const std::bad_alloc&) {
        return IK_ERR_NO_MEMORY;
    }
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return IK_ERR_NO_MEMORY;
    const int errorsBefore = tif.errors();
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, reinterpret_cast<uint32_t*>(image.bits()), ORIENTATION_TOPLEFT, 0) ||
        tif.errors() != errorsBefore)
        return IK_ERR_DAMAGED;
    bool opaque = true;
    const uint8_t* px = image.constBits();
    const size_t n = size_t(probeOut->width) * probeOut->height;
    for (size_t i = 0; i < n && opaque; ++i)
        opaque = px[4 * i + 3] == 0xFF;
    image = image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return IK_ERR_NO_MEMORY;
    *out = std::move(image);
    return IK_OK;
}

} // namespace ik
