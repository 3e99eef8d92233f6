// JPEG decoding over libjpeg(-turbo) under the kit's rules of a readable JPEG (ikjpegrules.h): errors
// and warnings leave through longjmp to the phase that set it up, and nothing is printed.
//
// Each phase that calls libjpeg holds only plain data between setjmp and any longjmp; the QImage
// the pixels go into is made by the caller between the phases.
#include <QtGlobal>

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/imagekit/ikcore.h"
#include "platform/imagekit/ikjpegrules.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the decoder writes QImage::Format_RGB32 as B,G,R,A bytes");

namespace ik {
namespace {

// A source of compressed data that serves the file's head (already read) and then reads on from the
// open file, a block at a time, at the offset where the head ends: the file is never copied whole.
struct FileSource {
    static constexpr size_t kBlock = 64 * 1024;
    jpeg_source_mgr pub;
    const FileHead* head = nullptr;
    int fd = -1;
    qint64 bufStart = 0;   // file offset of the bytes in the buffer the decoder reads
    size_t bufLength = 0;
    const JOCTET* bufBase = nullptr;
    qint64 next = 0;       // file offset of the next read
    std::unique_ptr<JOCTET[]> block;

    static FileSource* of(j_decompress_ptr cinfo) { return reinterpret_cast<FileSource*>(cinfo->src); }
    static void init(j_decompress_ptr) {}
    static void term(j_decompress_ptr) {}
    static boolean fill(j_decompress_ptr cinfo)
    {
        FileSource* s = of(cinfo);
        if (!s->block)
            s->block.reset(new JOCTET[kBlock]);
        ssize_t n;
        do
            n = ::pread(s->fd, s->block.get(), kBlock, off_t(s->next));
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            // The file ended early (or cannot be read): as libjpeg's own sources do, an end marker
            // after a warning, which counts as damage here.
            WARNMS(cinfo, JWRN_JPEG_EOF);
            s->block[0] = 0xFF;
            s->block[1] = JPEG_EOI;
            n = 2;
        }
        s->bufStart = s->next;
        s->bufLength = size_t(n);
        s->bufBase = s->block.get();
        s->next += n;
        s->pub.next_input_byte = s->bufBase;
        s->pub.bytes_in_buffer = size_t(n);
        return TRUE;
    }
    static void skip(j_decompress_ptr cinfo, long count)
    {
        if (count <= 0)
            return;
        FileSource* s = of(cinfo);
        if (size_t(count) <= s->pub.bytes_in_buffer) {
            s->pub.next_input_byte += count;
            s->pub.bytes_in_buffer -= size_t(count);
            return;
        }
        // Past the buffer: the next read starts where the skip ends.
        s->next = s->bufStart + qint64(s->pub.next_input_byte - s->bufBase) + count;
        s->pub.bytes_in_buffer = 0;
    }

    void attach(j_decompress_ptr cinfo)
    {
        std::memset(&pub, 0, sizeof pub);
        pub.init_source = init;
        pub.fill_input_buffer = fill;
        pub.skip_input_data = skip;
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = term;
        bufStart = 0;
        bufBase = reinterpret_cast<const JOCTET*>(head->data());
        bufLength = head->size();
        next = qint64(bufLength);
        pub.next_input_byte = bufBase;
        pub.bytes_in_buffer = bufLength;
        cinfo->src = &pub;
    }
};
static_assert(offsetof(FileSource, pub) == 0, "the source manager is found from its first member");

// Decompressor set up over a memory buffer or a file source, destroyed with the object.
struct Decoder {
    jpeg_decompress_struct cinfo;
    JpegErrors err;
    jpeg_progress_mgr progress;
    bool created = false;
    bool exifMarker = false;
    FileSource* file = nullptr;  // reads from a file instead of the bytes given
    QSize target;  // the size the caller wants (the full size unless fitted)

    Decoder() { jpegGuard(&cinfo, &err, &progress); }
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

bool hasExifMarker(j_decompress_ptr cinfo)
{
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return true;
    return false;
}

// The work of decoding the scans: for every scan of the file, the blocks of the components it
// holds, added up. A progressive file walks its coefficient buffer once per scan, so a small file
// with many scans over a large picture costs minutes; its scans are counted from the markers before
// any of them is decoded. Only the bytes given are looked at.
struct ScanCount {
    uint64_t work = 0;  // blocks visited over all scans
    int scans = 0;
};

ScanCount countScans(const uint8_t* data, size_t size, j_decompress_ptr cinfo)
{
    auto blocksOf = [cinfo](int id) -> uint64_t {
        for (int i = 0; i < cinfo->num_components; ++i)
            if (cinfo->comp_info[i].component_id == id)
                return uint64_t(cinfo->comp_info[i].width_in_blocks) * cinfo->comp_info[i].height_in_blocks;
        return 0;
    };
    ScanCount count;
    size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF)
            break;
        const uint8_t m = data[pos + 1];
        if (m == 0xFF) {
            ++pos;
            continue;
        }
        if (m == 0xD9)
            break;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            pos += 2;
            continue;
        }
        const size_t len = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (len < 2)
            break;
        if (m == 0xDA) {
            const unsigned ns = pos + 4 < size ? data[pos + 4] : 0;
            ++count.scans;
            for (unsigned j = 0; j < ns && pos + 5 + 2 * j < size; ++j)
                count.work += blocksOf(data[pos + 5 + 2 * j]);
            pos += 2 + len;
            // The entropy-coded data runs to the next marker that is neither a stuffed zero nor
            // a restart marker: only its FF bytes are looked at.
            for (;;) {
                const void* ff = pos < size ? std::memchr(data + pos, 0xFF, size - pos) : nullptr;
                if (!ff) {
                    pos = size;
                    break;
                }
                pos = size_t(static_cast<const uint8_t*>(ff) - data);
                if (pos + 1 >= size)
                    break;
                const uint8_t next = data[pos + 1];
                if (next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                pos += next == 0xFF ? 1 : 2;
            }
            continue;
        }
        pos += 2 + len;
    }
    return count;
}

// The most block visits a file may ask for: about twenty passes over the largest picture the kit
// takes. Real progressive files need a few passes; a file over this is refused before decoding.
constexpr uint64_t kMaxScanWork = 200000000;
// The decoder's own memory beside its coefficient buffers (tables, row buffers).
constexpr uint64_t kDecoderSlack = uint64_t(32) << 20;

// What readHeader answers for a file of several scans read through a file source: its scans must
// be counted over the whole file first.
constexpr int kNeedsWholeFile = -1;

// How far phase 1 goes: a probe stops at the first scan's header; a decode also bounds the work and
// the memory of the scans to come.
enum class HeaderUse { Probe, Decode };

// Phase 1: header, limits, scale. Returns 0 or an error code. The markers are read up to the first
// scan's header; only for a decode of a file of several scans are the scans counted, over the
// bytes given (a file source answers kNeedsWholeFile instead).
int readHeader(Decoder& d, const uint8_t* data, size_t size, int fitLongSide, Probe* p, size_t fileSize = 0,
               HeaderUse use = HeaderUse::Decode)
{
    if (setjmp(d.err.jump))
        return d.err.code ? d.err.code : IK_ERR_DAMAGED;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.progress = &d.progress;
    if (d.file)
        d.file->attach(&d.cinfo);
    else
        jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 16);
    jpeg_read_header(&d.cinfo, TRUE);

    const uint64_t pixels = uint64_t(d.cinfo.image_width) * d.cinfo.image_height;
    if (pixels == 0)
        return IK_ERR_DAMAGED;
    if (pixels > uint64_t(IK_MAX_PIXELS))
        return IK_ERR_TOO_LARGE;
    if (!jpegSizeFitsData(&d.cinfo, std::max(size, fileSize)))
        return IK_ERR_TOO_LARGE;
    if (d.cinfo.num_components != 1 && d.cinfo.num_components != 3 && d.cinfo.num_components != 4)
        return IK_ERR_JPEG_VARIANT;
    // A picture of several scans (progressive, or sequential with one scan per component) keeps
    // every coefficient until its last scan: the decoder may take that buffer and a little more,
    // never more. Its scans are counted before any is decoded: a small file with many scans over a
    // large picture would take minutes. A picture of one scan holds a fixed amount of work.
    const bool severalScans = jpeg_has_multiple_scans(&d.cinfo) != 0;
    if (use == HeaderUse::Decode && severalScans) {
        if (d.file)
            return kNeedsWholeFile;
        const ScanCount scans = countScans(data, size, &d.cinfo);
        if (scans.work > kMaxScanWork)
            return IK_ERR_TOO_LARGE;
    }
    uint64_t coefficientBytes = 0;
    if (severalScans)
        for (int i = 0; i < d.cinfo.num_components; ++i)
            coefficientBytes += uint64_t(d.cinfo.comp_info[i].width_in_blocks) *
                                d.cinfo.comp_info[i].height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
    if (coefficientBytes && !admitBuffer(coefficientBytes))
        return IK_ERR_NO_MEMORY;
    d.cinfo.mem->max_memory_to_use = long(coefficientBytes + kDecoderSlack);

    d.exifMarker = hasExifMarker(&d.cinfo);
    p->kind = d.exifMarker ? IK_KIND_JPEG_EXIF
              : d.cinfo.progressive_mode ? IK_KIND_JPEG_PROGRESSIVE
                                         : IK_KIND_JPEG;
    p->width = int(d.cinfo.image_width);
    p->height = int(d.cinfo.image_height);
    p->grey = d.cinfo.jpeg_color_space == JCS_GRAYSCALE;
    p->bitsPerPixel = p->grey ? 8 : 24;

    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    d.cinfo.dct_method = JDCT_ISLOW;
    d.cinfo.scale_num = 8;
    d.cinfo.scale_denom = 8;
    d.target = QSize(p->width, p->height);
    if (fitLongSide > 0 && std::max(p->width, p->height) > fitLongSide) {
        d.target = fitSize(p->width, p->height, fitLongSide);
        for (unsigned n = 1; n <= 8; ++n) {
            d.cinfo.scale_num = n;
            jpeg_calc_output_dimensions(&d.cinfo);
            if (d.cinfo.output_width >= unsigned(d.target.width()) && d.cinfo.output_height >= unsigned(d.target.height()))
                break;
        }
        // The rows are resampled anyway: the plain upsampler is enough.
        if (d.cinfo.scale_num < 8)
            d.cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_calc_output_dimensions(&d.cinfo);
    return IK_OK;
}

// Phase 2: decode. Without a resampler the rows go straight into bits (stride bytes apart, 4 bytes
// per pixel, B G R A); with one, they are decoded into a small buffer and fed to it.
int readPixels(Decoder& d, uint8_t* bits, size_t stride, RowResampler* resampler)
{
    if (setjmp(d.err.jump))
        return d.err.code ? d.err.code : IK_ERR_DAMAGED;
    jpeg_start_decompress(&d.cinfo);
    const bool cmyk = d.cinfo.out_color_space == JCS_CMYK;
    const JDIMENSION width = d.cinfo.output_width;
    constexpr JDIMENSION kChunk = 16;
    JSAMPARRAY cmykRow = nullptr;
    JSAMPARRAY chunk = nullptr;
    auto* common = reinterpret_cast<j_common_ptr>(&d.cinfo);
    if (cmyk)
        cmykRow = (*d.cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, width * 4, 1);
    if (resampler)
        chunk = (*d.cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, width * 4, kChunk);

    JSAMPROW rows[kChunk];
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const JDIMENSION y = d.cinfo.output_scanline;
        const JDIMENSION n = cmyk ? 1 : std::min<JDIMENSION>(kChunk, d.cinfo.output_height - y);
        for (JDIMENSION i = 0; i < n; ++i)
            rows[i] = resampler ? chunk[i] : bits + size_t(y + i) * stride;
        if (cmyk) {
            if (jpeg_read_scanlines(&d.cinfo, cmykRow, 1) != 1)
                return IK_ERR_DAMAGED;
            // Adobe writes inverted CMYK; with it R = C*K/255 (rounded), likewise G and B.
            const uint8_t* s = cmykRow[0];
            uint8_t* o = rows[0];
            for (JDIMENSION x = 0; x < width; ++x, s += 4, o += 4) {
                const unsigned k = s[3];
                o[2] = uint8_t((2u * s[0] * k + 255u) / 510u);
                o[1] = uint8_t((2u * s[1] * k + 255u) / 510u);
                o[0] = uint8_t((2u * s[2] * k + 255u) / 510u);
                o[3] = 0xFF;
            }
        } else {
            JDIMENSION got = 0;
            while (got < n) {
                const JDIMENSION r = jpeg_read_scanlines(&d.cinfo, rows + got, n - got);
                if (r == 0)
                    return IK_ERR_DAMAGED;
                got += r;
            }
        }
        if (resampler)
            for (JDIMENSION i = 0; i < n; ++i)
                resampler->push(rows[i]);
    }
    jpeg_finish_decompress(&d.cinfo);
    return IK_OK;
}

} // namespace

bool isJpeg(const uint8_t* data, size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

int jpegProbe(const uint8_t* data, size_t size, Probe* out, size_t fileSize)
{
    Decoder d;
    return readHeader(d, data, size, 0, out, fileSize, HeaderUse::Probe);
}

namespace {

// Phase 2 of a decoder whose header is read: the pixels, at the target size or the DCT-scaled one.
int decodePixels(Decoder& d, QImage* out, bool exactFit)
{
    const QSize decoded(int(d.cinfo.output_width), int(d.cinfo.output_height));
    const bool resample = exactFit && decoded != d.target;
    QImage image;
    try {
        const QSize size = resample ? d.target : decoded;
        image = newImage(size.width(), size.height(), QImage::Format_RGB32);
        if (image.isNull())
            return IK_ERR_NO_MEMORY;
        if (resample) {
            RowResampler resampler(decoded.width(), decoded.height(), &image);
            if (int rc = readPixels(d, nullptr, 0, &resampler))
                return rc;
        } else if (int rc = readPixels(d, image.bits(), size_t(image.bytesPerLine()), nullptr)) {
            return rc;
        }
    } catch (const std::bad_alloc&) {
        return IK_ERR_NO_MEMORY;
    }
    *out = std::move(image);
    return IK_OK;
}

} // namespace

int jpegDecodeFile(const FileHead& head, int fd, int fitLongSide, QImage* out, Probe* probeOut)
{
    *out = QImage();
    Probe local;
    {
        FileSource src;
        src.head = &head;
        src.fd = fd;
        Decoder d;
        d.file = &src;
        const int rc = readHeader(d, head.data(), head.size(), fitLongSide, probeOut ? probeOut : &local,
                                  size_t(head.fileSize));
        if (rc != kNeedsWholeFile)
            return rc ? rc : decodePixels(d, out, true);
    }
    // Several scans: counted over the whole file before any is decoded.
    QByteArray bytes;
    try {
        bytes.resize(qsizetype(head.fileSize));
    } catch (const std::bad_alloc&) {
        return IK_ERR_NO_MEMORY;
    }
    qint64 at = 0;
    while (at < head.fileSize) {
        const ssize_t n = ::pread(fd, bytes.data() + at, size_t(head.fileSize - at), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return IK_ERR_FILE_READ;
        at += n;
    }
    return jpegDecode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), fitLongSide, out,
                      probeOut);
}

int jpegDecode(const uint8_t* data, size_t size, int fitLongSide, QImage* out, Probe* probeOut, bool exactFit)
{
    *out = QImage();
    Probe local;
    Decoder d;
    if (int rc = readHeader(d, data, size, fitLongSide, probeOut ? probeOut : &local))
        return rc;
    return decodePixels(d, out, exactFit);
}

} // namespace ik
