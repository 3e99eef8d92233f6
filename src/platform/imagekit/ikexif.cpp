// The Exif block of a JPEG: found among the markers before the first scan; its first two
// directories are checked against the block's bounds (a directory that does not fit is damage, a
// single bad entry in one is skipped), and the embedded JPEG thumbnail of the second directory is
// located.
#include <cstring>

#include "platform/imagekit/ikcore.h"

namespace ik {
namespace {

struct Block {
    const uint8_t* p;
    size_t size;
    bool big;

    bool has(uint64_t off, uint64_t len) const { return off <= size && len <= size - off; }
    uint16_t u16(size_t off) const
    {
        return big ? uint16_t(p[off] << 8 | p[off + 1]) : uint16_t(p[off + 1] << 8 | p[off]);
    }
    uint32_t u32(size_t off) const
    {
        return big ? uint32_t(p[off]) << 24 | uint32_t(p[off + 1]) << 16 | uint32_t(p[off + 2]) << 8 | p[off + 3]
                   : uint32_t(p[off + 3]) << 24 | uint32_t(p[off + 2]) << 16 | uint32_t(p[off + 1]) << 8 | p[off];
    }
};

int typeSize(uint16_t type)
{
    static const int sizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < 14 ? sizes[type] : 0;
}

struct Directory {
    size_t start = 0, end = 0;
    uint32_t next = 0;
    uint32_t thumbOffset = 0, thumbLength = 0;
    bool hasThumbOffset = false, hasThumbLength = false;
    uint32_t exifIfd = 0;
};

bool readDirectory(const Block& b, uint32_t off, Directory* d)
{
    if (off < 8 || !b.has(off, 2))
        return false;
    const unsigned n = b.u16(off);
    if (n == 0 || !b.has(off, 2 + 12ull * n + 4))
        return false;
    d->start = off;
    d->end = off + 2 + 12 * size_t(n) + 4;
    for (unsigned i = 0; i < n; ++i) {
        const size_t e = off + 2 + 12 * size_t(i);
        const uint16_t tag = b.u16(e), type = b.u16(e + 2);
        const uint32_t count = b.u32(e + 4);
        // An entry of an unknown type or whose value lies past the block is skipped; the
        // directory's other entries stay usable.
        const int ts = typeSize(type);
        if (ts == 0)
            continue;
        const uint64_t len = uint64_t(count) * ts;
        if (len > 4 && !b.has(b.u32(e + 8), len))
            continue;
        const uint32_t value = type == 3 ? b.u16(e + 8) : b.u32(e + 8);
        if (count == 1 && (type == 3 || type == 4)) {
            if (tag == 0x0201) {
                d->thumbOffset = value;
                d->hasThumbOffset = true;
            } else if (tag == 0x0202) {
                d->thumbLength = value;
                d->hasThumbLength = true;
            } else if (tag == 0x8769) {
                d->exifIfd = value;
            }
        }
    }
    d->next = b.u32(off + 2 + 12 * size_t(n));
    return true;
}

} // namespace

int jpegExif(const uint8_t* data, size_t size, ExifBlock* out)
{
    *out = ExifBlock();
    if (!isJpeg(data, size))
        return IK_ERR_NO_EXIF;
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            return IK_ERR_NO_EXIF;  // the marker stream ended before a scan: no Exif found
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            break;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        const size_t len = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (len < 2 || pos + 2 + len > size)
            return IK_ERR_DAMAGED;
        const uint8_t* seg = data + pos + 4;
        const size_t segLen = len - 2;
        if (marker == 0xE1 && segLen >= 6 && std::memcmp(seg, "Exif\0\0", 6) == 0) {
            const Block b{seg + 6, segLen - 6, segLen >= 8 && seg[6] == 'M'};
            if (b.size < 8 || !((b.p[0] == 'I' && b.p[1] == 'I') || (b.p[0] == 'M' && b.p[1] == 'M')) || b.u16(2) != 42)
                return IK_ERR_DAMAGED;
            out->tiffOffset = size_t(b.p - data);
            out->tiffLength = b.size;
            Directory ifd0, ifd1;
            if (!readDirectory(b, b.u32(4), &ifd0))
                return IK_ERR_DAMAGED;
            if (ifd0.exifIfd) {
                Directory exif;
                if (!b.has(ifd0.exifIfd, 2) || ifd0.exifIfd < 8 || !readDirectory(b, ifd0.exifIfd, &exif))
                    return IK_ERR_DAMAGED;
            }
            if (ifd0.next != 0) {
                if (ifd0.next < ifd0.end && ifd0.next + 2 > ifd0.start)
                    return IK_ERR_DAMAGED;  // the second directory lies inside the first: a loop
                if (!readDirectory(b, ifd0.next, &ifd1))
                    return IK_ERR_DAMAGED;
                // A thumbnail that is not all inside the block is left out; the rest stays usable.
                if (ifd1.hasThumbOffset && ifd1.hasThumbLength && ifd1.thumbLength >= 4 &&
                    b.has(ifd1.thumbOffset, ifd1.thumbLength) && b.p[ifd1.thumbOffset] == 0xFF &&
                    b.p[ifd1.thumbOffset + 1] == 0xD8) {
                    out->thumbOffset = out->tiffOffset + ifd1.thumbOffset;
                    out->thumbLength = ifd1.thumbLength;
                }
            }
            return IK_OK;
        }
        pos += 2 + len;
    }
    return IK_ERR_NO_EXIF;
}

} // namespace ik
