// What a picture file may cost before the kit refuses it, and the TIFF structures that libtiff reads
// although a strict checker would not: files made here, each showing one case.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "hostilejpeg.h"
#include "ikfixtures.h"
#include "platform/imagekit/ikcore.h"

namespace {

// A refused file costs no more than this.
constexpr size_t kRefusalBudget = size_t(64) << 20;

int decodeBytes(const QByteArray& b, QImage* img, int fit = 0)
{
    return ik::decode(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()), fit, img);
}

// A little-endian TIFF laid out in the order it is written: header, then whatever data() adds,
// then the one directory.
class TiffBuilder {
public:
    TiffBuilder() : m_b("II*\0\0\0\0\0", 8) {}

    // Appends bytes and returns where they start.
    uint32_t data(const QByteArray& bytes)
    {
        const uint32_t at = uint32_t(m_b.size());
        m_b += bytes;
        return at;
    }
    uint32_t size() const { return uint32_t(m_b.size()); }
    TiffBuilder& entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t valueField)
    {
        m_entries.push_back({tag, type, count, valueField});
        return *this;
    }
    TiffBuilder& shortv(uint16_t tag, uint16_t v) { return entry(tag, 3, 1, v); }
    TiffBuilder& longv(uint16_t tag, uint32_t v) { return entry(tag, 4, 1, v); }
    TiffBuilder& remove(uint16_t tag)
    {
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [tag](const E& e) { return e.tag == tag; }),
                        m_entries.end());
        return *this;
    }
    // sorted false keeps the order of entry(); loop points the chain back at this directory.
    QByteArray finish(bool sorted = true, bool loop = false)
    {
        std::vector<E> entries = m_entries;
        if (sorted)
            std::stable_sort(entries.begin(), entries.end(), [](const E& a, const E& b) { return a.tag < b.tag; });
        QByteArray out = m_b;
        if (out.size() % 2)
            out.append('\0');
        const uint32_t ifd = uint32_t(out.size());
        for (int i = 0; i < 4; ++i)
            out[4 + i] = char((ifd >> (8 * i)) & 0xFF);
        put(out, uint16_t(entries.size()), 2);
        for (const E& e : entries) {
            put(out, e.tag, 2);
            put(out, e.type, 2);
            put(out, e.count, 4);
            put(out, e.value, 4);
        }
        put(out, loop ? ifd : 0, 4);
        return out;
    }

private:
    struct E {
        uint16_t tag, type;
        uint32_t count, value;
    };
    static void put(QByteArray& b, uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    }
    QByteArray m_b;
    std::vector<E> m_entries;
};

QByteArray le16s(std::initializer_list<uint16_t> v)
{
    QByteArray b;
    for (uint16_t x : v)
        b.append(char(x & 0xFF)).append(char(x >> 8));
    return b;
}

// ---- small files that claim large pictures

// A 14000 x 14000 TIFF of one strip of `stored` bytes under a compression.
QByteArray claimingTiff(uint16_t compression, int stored, int samples = 3, int bits = 8)
{
    TiffBuilder t;
    const uint32_t strip = t.data(QByteArray(stored, '\x5A'));
    const uint32_t bps = samples > 1 ? t.data(le16s({uint16_t(bits), uint16_t(bits), uint16_t(bits)})) : bits;
    t.longv(256, 14000).longv(257, 14000).entry(258, 3, uint32_t(samples), bps).shortv(259, compression);
    t.shortv(262, samples > 1 ? 2 : 1).longv(273, strip).shortv(277, uint16_t(samples)).longv(278, 14000);
    t.longv(279, uint32_t(stored));
    return t.finish();
}

// The same claim in 256 x 256 tiles of 20 bytes each.
QByteArray claimingTiledTiff()
{
    TiffBuilder t;
    const int across = 14000 / 256 + 1, tiles = across * across;
    QByteArray offsets, counts;
    const uint32_t first = t.data(QByteArray(tiles * 20, '\x5A'));
    for (int i = 0; i < tiles; ++i) {
        const uint32_t o = first + uint32_t(20 * i), c = 20;
        for (int k = 0; k < 4; ++k) {
            offsets.append(char((o >> (8 * k)) & 0xFF));
            counts.append(char((c >> (8 * k)) & 0xFF));
        }
    }
    const uint32_t offsAt = t.data(offsets);
    const uint32_t countsAt = t.data(counts);
    const uint32_t bps = t.data(le16s({8, 8, 8}));
    t.longv(256, 14000).longv(257, 14000).entry(258, 3, 3, bps).shortv(259, 8).shortv(262, 2).shortv(277, 3);
    t.longv(322, 256).longv(323, 256).entry(324, 4, uint32_t(tiles), offsAt).entry(325, 4, uint32_t(tiles), countsAt);
    return t.finish();
}

using hostile::manyScans;

TEST(KitBounds, SmallFilesClaimingLargePicturesAreRefusedBeforeTheWork)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Deflate strip", claimingTiff(8, 100)},
        {"Deflate strip, old code", claimingTiff(32946, 100)},
        {"LZW strip", claimingTiff(5, 100)},
        {"PackBits strip", claimingTiff(32773, 2000)},
        {"CCITT group 4 strip", claimingTiff(4, 100, 1, 1)},
        {"JPEG strip", claimingTiff(7, 100)},
        {"strip of another codec", claimingTiff(50000, 100)},
        {"Deflate tiles", claimingTiledTiff()},
        {"progressive JPEG of 14000 x 14000 with 900 scans", manyScans(14000, 14000, 900)},
        {"progressive JPEG of 4000 x 4000 with 2647 scans", manyScans(4000, 4000, 2647)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ik::resetLargestAdmitted();
        QImage img;
        EXPECT_EQ(decodeBytes(c.bytes, &img), IK_ERR_TOO_LARGE);
        EXPECT_TRUE(img.isNull());
        EXPECT_LT(ik::largestAdmitted(), kRefusalBudget);
        ik::resetLargestAdmitted();
        EXPECT_NE(decodeBytes(c.bytes, &img, 160), 0);
        EXPECT_LT(ik::largestAdmitted(), kRefusalBudget);
    }
}

TEST(KitBounds, ProgressiveJpegsWithTheirUsualScansStillDecode)
{
    const QImage src = fixtures::pattern(300, 200);
    QImage img;
    ASSERT_EQ(decodeBytes(fixtures::jpeg(src, 90, true), &img), 0);
    EXPECT_EQ(img.size(), src.size());
    // Repeating a few scans keeps the work far below the bound: refused only as damaged data, if at all.
    EXPECT_NE(decodeBytes(manyScans(64, 64, 40), &img), IK_ERR_TOO_LARGE);
}

// A sequential JPEG that codes each colour component in a scan of its own, as some scanners write
// them: size x size pixels of a smooth pattern.
QByteArray oneScanPerComponent(int size)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = JDIMENSION(size);
    c.image_height = JDIMENSION(size);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    for (int i = 0; i < 3; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    static jpeg_scan_info scans[3];
    for (int i = 0; i < 3; ++i)
        scans[i] = jpeg_scan_info{1, {i, 0, 0, 0}, 0, 63, 0, 0};
    c.scan_info = scans;
    c.num_scans = 3;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(size) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = int(c.next_scanline);
        for (int x = 0; x < size; ++x) {
            row[3 * x] = uint8_t(x * 255 / size);
            row[3 * x + 1] = uint8_t(y * 255 / size);
            row[3 * x + 2] = uint8_t((x + y) % 256);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// Such a file keeps every coefficient until its last scan, like a progressive one: its buffer,
// here over 32 MiB, is granted.
TEST(KitBounds, SequentialJpegsWithAScanPerComponentDecode)
{
    QImage img;
    ASSERT_EQ(decodeBytes(oneScanPerComponent(2400), &img), 0);
    EXPECT_EQ(img.size(), QSize(2400, 2400));
}

TEST(KitBounds, AMemoryLimitRefusesLargerBuffers)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"baseline JPEG", fixtures::jpeg(fixtures::pattern(800, 600))},
        {"progressive JPEG", fixtures::jpeg(fixtures::pattern(800, 600), 90, true)},
        {"TIFF", fixtures::tiff(800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img;
        ik::setMemoryLimit(size_t(1) << 20);
        EXPECT_EQ(decodeBytes(c.bytes, &img), IK_ERR_NO_MEMORY);
        EXPECT_TRUE(img.isNull());
        ik::setMemoryLimit(0);
        EXPECT_EQ(decodeBytes(c.bytes, &img), 0);
    }
}

// ---- structures libtiff reads: values at odd offsets, an Exif pointer typed IFD, entries the
// picture does not need that are of an unknown type or lie past the end, a chain that loops, tags
// out of order

// The 4 x 3 RGB picture of fixtures::pattern with its size fields; `odd` puts the strip and the
// bits-per-sample values at odd offsets.
TiffBuilder plainPicture(bool odd = false)
{
    const QImage img = fixtures::pattern(4, 3);
    QByteArray pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.append(char(qRed(img.pixel(x, y)))).append(char(qGreen(img.pixel(x, y)))).append(char(qBlue(img.pixel(x, y))));
    TiffBuilder t;
    if (odd)
        t.data(QByteArray(1, '\0'));
    const uint32_t strip = t.data(pixels);
    if (!odd && t.size() % 2)
        t.data(QByteArray(1, '\0'));
    const uint32_t bps = t.data(le16s({8, 8, 8}));
    t.longv(256, 4).longv(257, 3).entry(258, 3, 3, bps).shortv(259, 1).shortv(262, 2).longv(273, strip);
    t.shortv(277, 3).longv(278, 3).longv(279, uint32_t(pixels.size()));
    return t;
}

TEST(KitBounds, TiffStructuresThatLibtiffReadsAreRead)
{
    QImage expected;
    ASSERT_EQ(decodeBytes(plainPicture().finish(), &expected), 0);
    ASSERT_EQ(expected.size(), QSize(4, 3));

    auto withExifTyped = [](uint16_t type) {
        TiffBuilder t = plainPicture();
        QByteArray exif = le16s({1, 0x8827, 3, 1, 0, 100, 0, 0, 0});  // ISO 100, no next directory
        if (t.size() % 2)
            t.data(QByteArray(1, '\0'));
        const uint32_t at = t.data(exif);
        return t.entry(34665, type, 1, at).finish();
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"values at odd offsets", plainPicture(true).finish()},
        {"Exif pointer typed IFD", withExifTyped(13)},
        {"Exif pointer typed LONG", withExifTyped(4)},
        {"unneeded value past the end", [] {
             TiffBuilder t = plainPicture();
             return t.entry(270, 2, 100, t.size() + 400).finish();
         }()},
        {"unneeded count far past the end", plainPicture().entry(305, 2, 0x200000, 8).finish()},
        {"unneeded entry of an unknown type", plainPicture().entry(700, 0, 5, 8).entry(0, 0, 0, 0).finish(false)},
        {"chain loops back to its directory", plainPicture().finish(true, true)},
        {"tags out of order", plainPicture().remove(256).longv(256, 4).finish(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img;
        ASSERT_EQ(decodeBytes(c.bytes, &img), 0);
        EXPECT_EQ(img, expected);
    }
}

TEST(KitBounds, TiffStructuresThatWouldReadOutsideTheFileAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    const Case cases[] = {
        {"bits per sample past the end", [] {
             TiffBuilder t = plainPicture();
             return t.remove(258).entry(258, 3, 3, t.size() + 100).finish();
         }(), IK_ERR_DAMAGED},
        {"bits per sample of an unknown type", plainPicture().remove(258).entry(258, 0, 3, 8).finish(), IK_ERR_DAMAGED},
        {"strip past the end", [] {
             TiffBuilder t = plainPicture();
             return t.remove(273).longv(273, t.size() + 100).finish();
         }(), IK_ERR_TOO_LARGE},
        {"height 0", plainPicture().remove(257).longv(257, 0).finish(), IK_ERR_DAMAGED},
        {"height 0, Deflate", plainPicture().remove(257).longv(257, 0).remove(259).shortv(259, 8).finish(), IK_ERR_DAMAGED},
        {"Exif directory past the end", [] {
             TiffBuilder t = plainPicture();
             return t.entry(34665, 13, 1, 0x7FFFFFF0u).finish();
         }(), IK_ERR_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img;
        EXPECT_EQ(decodeBytes(c.bytes, &img), c.code);
        EXPECT_TRUE(img.isNull());
    }
}

} // namespace
