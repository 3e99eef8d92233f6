// Decoding of pictures made by the tests: kinds, scaled loads, limits, damaged and cut files, Exif
// blocks and their thumbnails, the TIFF structure check.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include <jpeglib.h>

#include "common/imagekit6.h"
#include "ikfixtures.h"
#include "platform/imagekit/ikcore.h"
#include "testenv.h"

namespace {

int decodeBytes(const QByteArray& b, QImage* img, int fit = 0, ik::Probe* probe = nullptr)
{
    return ik::decode(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()), fit, img, probe);
}

// Sets the frame size of the first SOF marker of a JPEG.
QByteArray withFrameSize(QByteArray jpeg, int w, int h)
{
    // Starts at 2 to step over the SOI marker, and the bound keeps every byte up to i + 8 inside
    // the data. Only the frame markers C0, C1 and C2 are matched, and only the first one found is
    // changed.
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const uint8_t m = uint8_t(jpeg[i + 1]);
        if (uint8_t(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2)) {
            // After the marker come two length bytes and one precision byte, then height and
            // width, each big-endian: a width of 20000 (0x4E20) is written as 0x4E then 0x20.
            jpeg[i + 5] = char(h >> 8);
            jpeg[i + 6] = char(h & 0xFF);
            jpeg[i + 7] = char(w >> 8);
            jpeg[i + 8] = char(w & 0xFF);
            return jpeg;
        }
    }
    // An empty array comes back when no frame marker is found.
    return {};
}

// Fixture for tests that go through the bound module. Each test starts with fresh user folders and
// a bound module. If binding fails the test stops at once, naming the module path.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        ASSERT_TRUE(LoadImageKitLibraries()) << ImageKitModulePath().toStdString();
    }
};

TEST(Decode, KindsAndSizesOfGoodPictures)
{
    const QImage src = fixtures::pattern(37, 21);
    struct Case {
        const char* name;
        QByteArray bytes;
        int kind;
    };
    // Each kind the probe tells apart. Probe and full decode must both report 37 x 21, and the
    // grey picture still counts as a plain JPEG.
    const Case cases[] = {
        {"baseline", fixtures::jpeg(src), IK_KIND_JPEG},
        {"progressive", fixtures::jpeg(src, 90, true), IK_KIND_JPEG_PROGRESSIVE},
        {"exif", fixtures::withExif(fixtures::jpeg(src)), IK_KIND_JPEG_EXIF},
        {"grey", fixtures::jpeg(src.convertToFormat(QImage::Format_Grayscale8)), IK_KIND_JPEG},
        {"tiff", fixtures::tiff(37, 21), IK_KIND_TIFF_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ik::Probe probe;
        // The probe alone reads kind and size. Decoding is a second, separate call over the same
        // bytes.
        ASSERT_EQ(ik::probe(reinterpret_cast<const uint8_t*>(c.bytes.constData()), size_t(c.bytes.size()), &probe), 0);
        EXPECT_EQ(probe.kind, c.kind);
        EXPECT_EQ(probe.width, 37);
        EXPECT_EQ(probe.height, 21);
        QImage img;
        ASSERT_EQ(decodeBytes(c.bytes, &img), 0);
        EXPECT_EQ(img.size(), QSize(37, 21));
    }
}

// A flat 16 x 16 four-colour JPEG as Adobe writes it (inverted CMYK values), stored as CMYK or YCCK.
QByteArray fourColourJpeg(J_COLOR_SPACE stored, const uint8_t cmyk[4])
{
    // Standard libjpeg compression into memory with its default error manager.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // jpeg_mem_dest allocates the output buffer and sets its size when compression finishes. The
    // bytes are copied into a QByteArray and the buffer is then released with free.
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    // Set after jpeg_set_defaults, which resets the colour space. This call is what stores the
    // data as CMYK or YCCK.
    jpeg_set_colorspace(&c, stored);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    uint8_t row[16 * 4];
    // Every pixel gets the same four values, so the centre pixel read back stands for the whole
    // picture.
    for (int x = 0; x < 16; ++x)
        std::memcpy(row + 4 * x, cmyk, 4);
    for (int y = 0; y < 16; ++y) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    free(out);
    return bytes;
}

TEST(Decode, FourColourJpegsBecomeRgb)
{
    struct Case {
        const char* name;
        J_COLOR_SPACE stored;
        uint8_t cmyk[4];  // inverted: 255 is no ink
        QRgb expected;
    };
    // With inverted values {255, 0, 255, 255} is magenta ink alone, giving RGB 255, 0, 255. A
    // black value of 128 with no other ink gives 128 on all three channels.
    const Case cases[] = {
        {"magenta as CMYK", JCS_CMYK, {255, 0, 255, 255}, qRgb(255, 0, 255)},
        {"magenta as YCCK", JCS_YCCK, {255, 0, 255, 255}, qRgb(255, 0, 255)},
        {"half black as CMYK", JCS_CMYK, {255, 255, 255, 128}, qRgb(128, 128, 128)},
        {"cyan as YCCK", JCS_YCCK, {0, 255, 255, 255}, qRgb(0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img;
        ik::Probe probe;
        ASSERT_EQ(decodeBytes(fourColourJpeg(c.stored, c.cmyk), &img, 0, &probe), 0);
        EXPECT_EQ(probe.kind, IK_KIND_JPEG);
        const QRgb got = img.pixel(8, 8);
        // A tolerance of 3 per channel allows for lossy compression at quality 95.
        EXPECT_NEAR(qRed(got), qRed(c.expected), 3);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 3);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 3);
        // Fitted loads take the same colour path.
        ASSERT_EQ(decodeBytes(fourColourJpeg(c.stored, c.cmyk), &img, 5), 0);
        EXPECT_EQ(img.size(), QSize(5, 5));
        EXPECT_NEAR(qRed(img.pixel(2, 2)), qRed(c.expected), 3);
    }
}

TEST(Decode, UncompressedTiffKeepsEveryPixel)
{
    QImage img;
    // The file is uncompressed, so every pixel must match the pattern exactly, compared one by
    // one.
    ASSERT_EQ(decodeBytes(fixtures::tiff(5, 4), &img), 0);
    const QImage want = fixtures::pattern(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.pixel(x, y), want.pixel(x, y)) << x << "," << y;
}

TEST(Decode, FittedJpegLoadGivesTheFittedSize)
{
    const QByteArray bytes = fixtures::jpeg(fixtures::pattern(800, 600));
    struct Case {
        int fit;
        QSize expected;
        QSize dctScaled;  // the reduced decode the fitted picture is resampled from
    };
    // Scales are n/8 with the smallest n whose long side still reaches the fit. For 401, 4/8 gives
    // 400, too small, so 5/8 gives 500 x 375, resampled to 401 x 300 (600 × 401 / 800 = 300.75,
    // truncated). For 150, 2/8 gives 200 x 150, then 150 x 112. For 50, 1/8 gives 100 x 75, then
    // 50 x 37.
    const Case cases[] = {
        {0, {800, 600}, {800, 600}},     // full size
        {4096, {800, 600}, {800, 600}},  // a larger target is never decoded above full size
        {800, {800, 600}, {800, 600}},
        {700, {700, 525}, {700, 525}},   // 7/8, nothing left to resample
        {401, {401, 300}, {500, 375}},   // 5/8: 4/8 would give 400
        {400, {400, 300}, {400, 300}},   // 4/8
        {150, {150, 112}, {200, 150}},   // 2/8
        {50, {50, 37}, {100, 75}},       // 1/8 is the smallest scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fit);
        QImage fitted, scaled;
        ASSERT_EQ(decodeBytes(bytes, &fitted, c.fit), 0);
        EXPECT_EQ(fitted.size(), c.expected);
        // With its last argument false, jpegDecode stops at the reduced DCT decode that the cases
        // list as dctScaled.
        ASSERT_EQ(ik::jpegDecode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), c.fit,
                                 &scaled, nullptr, false),
                  0);
        EXPECT_EQ(scaled.size(), c.dctScaled);
        // Resampling while decoding gives the same pixels as resizing the reduced decode.
        EXPECT_EQ(fitted, ik::resized(scaled, c.expected.width(), c.expected.height()));
    }
    // Tall pictures fit on their height.
    QImage tall;
    // 300 x 1000 fitted to 200: the height is the long side and becomes 200, and the width becomes
    // 300 × 200 / 1000 = 60.
    ASSERT_EQ(decodeBytes(fixtures::jpeg(fixtures::pattern(300, 1000)), &tall, 200), 0);
    EXPECT_EQ(tall.size(), QSize(60, 200));
}

TEST(Decode, DamagedJpegsAreErrorsNotGreyPictures)
{
    const QByteArray good = fixtures::jpeg(fixtures::pattern(64, 48));
    QByteArray corrupt = good;
    // Forty 0xFF bytes from the middle on overwrite entropy-coded data.
    for (int i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i)
        corrupt[i] = char(0xFF);
    // Drops the last two bytes, the end-of-image marker.
    QByteArray noEoi = good.left(good.size() - 2);
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    // Each failure must come back as its code and leave the image null. 20000 x 10001 is
    // 200,020,000 pixels, over the limit. 14000 x 14000 is 196,000,000, under it, yet is refused
    // because the small file cannot hold so large a picture.
    const Case cases[] = {
        {"cut in the middle", good.left(good.size() / 2), IK_ERR_DAMAGED},
        {"cut in the header", good.left(40), IK_ERR_DAMAGED},
        {"cut progressive", fixtures::jpeg(fixtures::pattern(64, 48), 90, true).left(good.size() / 2), IK_ERR_DAMAGED},
        {"entropy data overwritten", corrupt, IK_ERR_DAMAGED},
        {"only SOI", good.left(3), IK_ERR_DAMAGED},
        {"not a picture", QByteArray("hello, this is text"), IK_ERR_UNKNOWN_FORMAT},
        {"empty", QByteArray(), IK_ERR_UNKNOWN_FORMAT},
        {"over 200 megapixels", withFrameSize(good, 20000, 10001), IK_ERR_TOO_LARGE},
        {"size the data cannot hold", withFrameSize(good, 14000, 14000), IK_ERR_TOO_LARGE},
        {"zero width", withFrameSize(good, 0, 48), IK_ERR_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img;
        EXPECT_EQ(decodeBytes(c.bytes, &img), c.code);
        EXPECT_TRUE(img.isNull());
    }
    QImage img;
    // Checked apart from the table: any non-zero code passes here, and the image is not checked.
    EXPECT_NE(decodeBytes(noEoi, &img), 0) << "a missing end marker is cut data";
}

TEST(Decode, DamagedTiffsAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        fixtures::TiffOptions options;
        int code;
    };
    // Builds a TiffOptions from its defaults and lets each case change one or two fields.
    auto opts = [](auto f) {
        fixtures::TiffOptions o;
        f(o);
        return o;
    };
    // Size and strip mismatches are refused with the too-large code, and structural faults with
    // the damaged code. The date arrays are 20 bytes: 19 characters and a terminating zero.
    const Case cases[] = {
        {"strip runs past the end", opts([](auto& o) { o.stripByteCountDelta = 1000; }), IK_ERR_TOO_LARGE},
        {"strip shorter than the picture", opts([](auto& o) { o.stripByteCountDelta = -6; }), IK_ERR_TOO_LARGE},
        {"size fields larger than the data", opts([](auto& o) { o.declaredHeight = 3000; }), IK_ERR_TOO_LARGE},
        {"over 200 megapixels", opts([](auto& o) { o.declaredWidth = 20000; o.declaredHeight = 20000; }), IK_ERR_TOO_LARGE},
        {"tag written twice", opts([](auto& o) { o.duplicateTag = true; }), IK_ERR_DAMAGED},
        {"date in another format", opts([](auto& o) { o.dateTime = QByteArray("04.03.2010 09:59:17", 20); }), IK_ERR_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray b = fixtures::tiff(c.options);
        QImage img;
        EXPECT_EQ(decodeBytes(b, &img), c.code);
        EXPECT_TRUE(img.isNull());
    }
    // Every shorter prefix of a good file fails cleanly.
    const QByteArray good = fixtures::tiff(opts([](auto& o) { o.dateTime = QByteArray("2010:03:04 09:59:17", 20); }));
    QImage img;
    ASSERT_EQ(decodeBytes(good, &img), 0);
    // Tries every seventh prefix length from 0 up, and each must give a non-zero code.
    for (int n = 0; n < good.size(); n += 7) {
        SCOPED_TRACE(n);
        EXPECT_NE(decodeBytes(good.left(n), &img), 0);
    }
}

TEST_F(KitTest, ExifBlocksAndThumbnails)
{
    const QByteArray base = fixtures::jpeg(fixtures::pattern(64, 48));
    const QByteArray thumb = fixtures::jpeg(fixtures::pattern(16, 12));
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t result;
        int code;
        QSize thumbSize;  // empty: no thumbnail handle
    };
    // Each case starts from the base picture and a 16 x 12 thumbnail, and its lambda changes the
    // Exif options before the block is added.
    auto exif = [&](auto f) {
        fixtures::ExifOptions o;
        o.thumbnail = thumb;
        f(o);
        return fixtures::withExif(base, o);
    };
    // A thumbnail length past the block only drops the thumbnail. A second directory placed inside
    // the first fails the whole call as damaged. A TIFF file has no JPEG Exif block.
    const Case cases[] = {
        {"with thumbnail", exif([](auto&) {}), 1, 0, {16, 12}},
        {"without thumbnail", fixtures::withExif(base), 1, 0, {}},
        {"thumbnail past the block", exif([](auto& o) { o.thumbLengthOverride = 100000; }), 1, 0, {}},
        // One bad entry is skipped: the thumbnail stays.
        {"value count past the block", exif([](auto& o) { o.ifd0CountOverride = 0xFFFFFFF0u; }), 1, 0, {16, 12}},
        {"entry of an unknown type", exif([](auto& o) { o.ifd0TypeOverride = 99; }), 1, 0, {16, 12}},
        {"second directory inside the first", exif([](auto& o) { o.ifd1InsideIfd0 = true; }), 0, IK_ERR_DAMAGED, {}},
        {"no Exif", base, 0, IK_ERR_NO_EXIF, {}},
        {"not a JPEG", fixtures::tiff(), 0, IK_ERR_NO_EXIF, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixtures::writeTemp(QStringLiteral("exif.jpg"), c.bytes);
        const QByteArray p = QFile::encodeName(path);
        IKEXIFINFO info;
        // The 0xAB fill shows whether the call writes the record: the thumbnail field must read 0
        // afterwards, even when the call fails.
        std::memset(&info, 0xAB, sizeof info);
        EXPECT_EQ(ImageKitProcs.IKJpegExifInfo(p.constData(), &info), c.result);
        // The status is read right after the call, so it is that call's outcome.
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.code);
        if (c.thumbSize.isEmpty()) {
            EXPECT_EQ(info.thumbnail, 0u);
            continue;
        }
        ASSERT_NE(info.thumbnail, 0u);
        IKIMAGEINFO ii{};
        ASSERT_EQ(ImageKitProcs.IKGetImageType(info.thumbnail, &ii), 1);
        EXPECT_EQ(QSize(ii.width, ii.height), c.thumbSize);
        // Each thumbnail handle must be released, and freeing it reports 1.
        EXPECT_EQ(ImageKitProcs.IKFreeMemory(info.thumbnail), 1);
    }
}

TEST_F(KitTest, FileTypeRecordAndErrors)
{
    const QString jpg = fixtures::writeTemp("t.jpg", fixtures::withExif(fixtures::jpeg(fixtures::pattern(30, 20))));
    const QString tif = fixtures::writeTemp("t.tif", fixtures::tiff(7, 9));
    const QString txt = fixtures::writeTemp("t.txt", "plain text");
    const QString cut = fixtures::writeTemp("cut.jpg", fixtures::jpeg(fixtures::pattern(30, 20)).left(30));
    // A named pipe beside the other temporary files. Any older one is removed first so that mkfifo
    // can succeed.
    const QString fifo = QFileInfo(jpg).absolutePath() + "/pipe.jpg";
    QFile::remove(fifo);
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        int32_t result;
        int status;
        int kind, width, height;
    };
    const Case cases[] = {
        {jpg, 1, 0, IK_KIND_JPEG_EXIF, 30, 20},
        {tif, 1, 0, IK_KIND_TIFF_NONE, 7, 9},
        {txt, 0, IK_ERR_UNKNOWN_FORMAT, 0, 0, 0},
        {cut, 0, IK_ERR_DAMAGED, 0, 0, 0},
        {fixtures::writeTemp("x", "") + "-missing", 0, IK_ERR_FILE_READ, 0, 0, 0},
        {QFileInfo(jpg).absolutePath(), 0, IK_ERR_FILE_READ, 0, 0, 0},  // a folder
        {fifo, 0, IK_ERR_FILE_READ, 0, 0, 0},                             // never blocks on a pipe
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray p = QFile::encodeName(c.path);
        IKFILEINFO info;
        // The 0xCD fill checks that a failing call still writes zero kind, width and height.
        std::memset(&info, 0xCD, sizeof info);
        EXPECT_EQ(ImageKitProcs.IKFileType(p.constData(), 0, &info), c.result);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.status);
        EXPECT_EQ(info.status, c.status);
        EXPECT_EQ(info.fileKind, c.kind);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        if (c.result) {
            EXPECT_EQ(qint64(info.fileSize), QFileInfo(c.path).size());
        }
        // The fields the program reads by offset.
        const auto* raw = reinterpret_cast<const uint8_t*>(&info);
        int32_t w;
        int16_t k;
        std::memcpy(&w, raw + 12, 4);
        std::memcpy(&k, raw + 28, 2);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(k, c.kind);
        // A load must succeed exactly when the type query did.
        const uint32_t h = ImageKitProcs.IKFileLoad(p.constData(), 0, 0, 0, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(h != 0, c.result != 0);
        if (h)
            ImageKitProcs.IKFreeMemory(h);
    }
}

// Photos are read on several threads at once: each thread is told the outcome of its own last call.
TEST_F(KitTest, EachThreadIsToldTheOutcomeOfItsOwnCalls)
{
    const QByteArray good = QFile::encodeName(fixtures::writeTemp("good.jpg", fixtures::jpeg(fixtures::pattern(30, 20))));
    const QByteArray text = QFile::encodeName(fixtures::writeTemp("text.jpg", "plain text"));
    IKFILEINFO info{};
    // The main thread's last call fails. join lets the worker finish its own good call before
    // either status is read. The main thread must still see its own failure.
    ASSERT_EQ(ImageKitProcs.IKFileType(text.constData(), 0, &info), 0);
    int workerStatus = -1;
    std::thread([&] {
        IKFILEINFO mine{};
        ImageKitProcs.IKFileType(good.constData(), 0, &mine);
        workerStatus = ImageKitProcs.IKGetErrorStatus();
    }).join();
    EXPECT_EQ(workerStatus, 0);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_UNKNOWN_FORMAT);
}

TEST_F(KitTest, DecodersNeverWriteToStandardError)
{
    // Everything the libraries could say about damaged files would arrive on descriptor 2.
    std::fflush(stderr);
    // Descriptor 2 is saved, then pointed at a temporary file. Flushing before and after keeps
    // buffered output on the descriptor it was written for.
    const int saved = dup(2);
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    dup2(fileno(sink), 2);
    const QByteArray jpg = fixtures::jpeg(fixtures::pattern(64, 48));
    fixtures::TiffOptions loop;
    loop.loopToSelf = true;
    // Half a JPEG, a JPEG without its end marker, a TIFF whose directory leads back to itself, a
    // TIFF cut at 150 bytes, and a ten-byte input. Each goes through a full decode, a fitted
    // decode, a type query and a file load.
    const QByteArray inputs[] = {jpg.left(jpg.size() / 2), jpg.left(jpg.size() - 2), fixtures::tiff(loop),
                                 fixtures::tiff(6, 5).left(150), QByteArray("II*\0\x08\0\0\0\0\0", 10)};
    for (const QByteArray& b : inputs) {
        QImage img;
        decodeBytes(b, &img);
        decodeBytes(b, &img, 16);
        const QByteArray p = QFile::encodeName(fixtures::writeTemp("quiet.bin", b));
        IKFILEINFO info{};
        ImageKitProcs.IKFileType(p.constData(), 0, &info);
        if (uint32_t h = ImageKitProcs.IKFileLoad(p.constData(), 0, 0, 0, 0, nullptr, nullptr, nullptr))
            ImageKitProcs.IKFreeMemory(h);
    }
    std::fflush(stderr);
    // The original descriptor is restored before the check, so a failing expectation still reaches
    // the console.
    dup2(saved, 2);
    close(saved);
    std::fseek(sink, 0, SEEK_END);
    // Any byte written while redirected leaves the temporary file non-empty.
    EXPECT_EQ(std::ftell(sink), 0L);
    std::fclose(sink);
}

TEST_F(KitTest, HeadersFarIntoLargeFilesAreFound)
{
    // Nine 64 KB application segments push the Exif block and the frame header past the first
    // half megabyte that the header readers look at first.
    const QByteArray plain = fixtures::jpeg(fixtures::pattern(40, 30));
    fixtures::ExifOptions o;
    o.thumbnail = fixtures::jpeg(fixtures::pattern(8, 6));
    const QByteArray exif = fixtures::withExif(plain, o);
    QByteArray padding;
    for (int i = 0; i < 9; ++i) {
        // A marker and a length of 0xFFFF, which counts its own two bytes, followed by 0xFFFF - 2
        // filler bytes. That makes 65,537 bytes a segment and 589,833 for nine, past 524,288.
        padding += QByteArray::fromHex("FFE2FFFF");
        padding += QByteArray(0xFFFF - 2, 'x');
    }
    // The APP1 length at bytes 4 and 5 counts its own two bytes, so the segment ends at 4 +
    // length.
    const int afterApp1 = 4 + (uint8_t(exif[4]) << 8 | uint8_t(exif[5]));  // SOI, marker, segment
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // In the first case both the Exif block and the frame header lie past the padding. In the
    // second only the frame header does.
    const Case cases[] = {
        {"padding before Exif", plain.left(2) + padding + exif.mid(2)},
        {"padding after Exif", exif.left(afterApp1) + padding + exif.mid(afterApp1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 512 * 1024);
        const QByteArray p = QFile::encodeName(fixtures::writeTemp("big.jpg", c.bytes));
        IKFILEINFO info{};
        ASSERT_EQ(ImageKitProcs.IKFileType(p.constData(), 0, &info), 1);
        EXPECT_EQ(info.fileKind, IK_KIND_JPEG_EXIF);
        EXPECT_EQ(info.width, 40);
        // The reported size must be the whole file, not the part read first.
        EXPECT_EQ(qsizetype(info.fileSize), c.bytes.size());
        IKEXIFINFO ex{};
        ASSERT_EQ(ImageKitProcs.IKJpegExifInfo(p.constData(), &ex), 1);
        ASSERT_NE(ex.thumbnail, 0u);
        EXPECT_EQ(ex.thumbWidth, 8);
        ImageKitProcs.IKFreeMemory(ex.thumbnail);
    }
}

// A load through the module reads the picture from its file as it decodes it: the result is the one
// of the decoder over the whole file in memory, whatever lies where in the file.
TEST_F(KitTest, PicturesLoadedFromTheirFilesAreThoseDecodedFromMemory)
{
    const QImage big = fixtures::pattern(900, 700);
    const QByteArray baseline = fixtures::jpeg(big, 97);
    QByteArray padding;
    // Three segments of 65,537 bytes, 196,611 in all, placed right after SOI in the second case.
    for (int i = 0; i < 3; ++i) {
        padding += QByteArray::fromHex("FFE2FFFF");
        padding += QByteArray(0xFFFF - 2, 'p');
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;  // of the load
    };
    // The cut progressive file is cut at half the baseline file's size, not at half its own.
    const Case cases[] = {
        {"baseline larger than its first read", baseline, IK_OK},
        {"headers past the first read", baseline.left(2) + padding + baseline.mid(2), IK_OK},
        {"progressive (several scans)", fixtures::jpeg(big, 97, true), IK_OK},
        {"cut in its scan", baseline.left(baseline.size() * 2 / 3), IK_ERR_DAMAGED},
        {"cut progressive", fixtures::jpeg(big, 97, true).left(baseline.size() / 2), IK_ERR_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray p = QFile::encodeName(fixtures::writeTemp(QStringLiteral("load.jpg"), c.bytes));
        for (int fit : {0, 300}) {
            SCOPED_TRACE(fit);
            QImage expected;
            // The in-memory decode is the reference. On success, the load from file must match its
            // code, size and pixels, both at full size and fitted to 300.
            EXPECT_EQ(decodeBytes(c.bytes, &expected, fit), c.code);
            const uint32_t h = ImageKitProcs.IKFileLoad(p.constData(), fit, 0, 0, 0, nullptr, nullptr, nullptr);
            EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.code);
            ASSERT_EQ(h != 0, c.code == IK_OK);
            if (!h)
                continue;
            IKIMAGEINFO info{};
            ASSERT_EQ(ImageKitProcs.IKGetImageType(h, &info), 1);
            EXPECT_EQ(QSize(info.width, info.height), expected.size());
            // The same pixels: drawn out of the kit into an image of their size.
            QImage drawn(expected.size(), QImage::Format_RGB32);
            drawn.fill(Qt::black);
            {
                // The painter is scoped so that it has finished before the image is compared.
                QPainter painter(&drawn);
                ASSERT_EQ(ImageKitProcs.IKImageOut(&painter, h, 0, 0, drawn.width(), drawn.height(), 0, 0, 0), 1);
            }
            EXPECT_EQ(drawn, expected.convertToFormat(QImage::Format_RGB32));
            ImageKitProcs.IKFreeMemory(h);
        }
    }
}

// What the kit read of a file's start serves the following questions about it only while the file
// is the same: a file written again answers anew, however its time of change was set.
TEST_F(KitTest, AFileWrittenAgainIsReadAgain)
{
    const QString path = fixtures::writeTemp(QStringLiteral("again.jpg"), fixtures::jpeg(fixtures::pattern(30, 20)));
    const QByteArray p = QFile::encodeName(path);
    // One fixed time three days back, set again after each backdated rewrite, so the time of
    // change alone cannot tell the versions apart.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    auto setTime = [&](const QDateTime& when) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // Queries type, then Exif, frees any thumbnail, and returns the size the type query reported.
    auto size = [&] {
        IKFILEINFO info{};
        EXPECT_EQ(ImageKitProcs.IKFileType(p.constData(), 0, &info), 1);
        IKEXIFINFO ex{};
        ImageKitProcs.IKJpegExifInfo(p.constData(), &ex);
        if (ex.thumbnail)
            ImageKitProcs.IKFreeMemory(ex.thumbnail);
        return QSize(info.width, info.height);
    };
    setTime(past);  // an old photo: what was read of it is kept
    EXPECT_EQ(size(), QSize(30, 20));
    EXPECT_EQ(size(), QSize(30, 20));
    struct Case {
        const char* name;
        QSize picture;
        bool backdate;   // the time of last change set back to the old one after writing
        bool sameBytes;  // as many bytes as before
    };
    // Each rewrite has a new width, 32, 34 and 36, so a stale answer shows as the previous size.
    // In the last case size and time both stay as they were, and only the content differs.
    const Case cases[] = {
        {"written again", {32, 20}, false, false},
        {"written again with its old time", {34, 20}, true, false},
        {"written again, as many bytes, with its old time", {36, 20}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray before;
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        QByteArray bytes = fixtures::jpeg(fixtures::pattern(c.picture.width(), c.picture.height()));
        if (c.sameBytes) {
            // The frame's width patched in a copy of the file as it was: not one byte more or less.
            bytes = withFrameSize(before, c.picture.width(), c.picture.height());
            ASSERT_EQ(bytes.size(), before.size());
        }
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is truncated first, so no byte of the older version remains.
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
        if (c.backdate)
            setTime(past);
        EXPECT_EQ(size(), c.picture);
    }
}

} // namespace

TEST(Decode, AFittedTiffLoadTakesItsReducedImageWhenLargeEnough)
{
    // A 400 x 300 picture that also carries a 100 x 75 reduced image.
    fixtures::TiffOptions o;
    o.width = 400;
    o.height = 300;
    o.reducedWidth = 100;
    o.reducedHeight = 75;
    const QByteArray b = fixtures::tiff(o);
    const struct {
        int fit;
        QSize size;
        bool reduced;
    } cases[] = {{0, QSize(400, 300), false}, {90, QSize(100, 75), true}, {100, QSize(100, 75), true},
                 {101, QSize(400, 300), false}, {600, QSize(400, 300), false}};
    for (const auto& c : cases) {
        QImage img;
        ik::Probe p;
        ASSERT_EQ(decodeBytes(b, &img, c.fit, &p), IK_OK) << c.fit;
        EXPECT_EQ(img.size(), c.size) << c.fit;
        // The probe tells the full picture's size either way.
        EXPECT_EQ(QSize(p.width, p.height), QSize(400, 300)) << c.fit;
        // A pure green centre pixel marks the reduced image, so it must appear in the reduced
        // cases and only there.
        EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2) == qRgb(0, 255, 0), c.reduced) << c.fit;
    }
}
