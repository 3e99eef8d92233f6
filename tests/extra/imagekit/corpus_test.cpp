// The decoders against the shared corpus: JPEGs decoded with the accurate integer DCT give the same
// pixels as the reference decoder (md5 of its PPM/PGM output), TIFFs the same pixels as libtiff's
// RGBA decode; damaged and unsupported files give an error code and nothing else.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>

#include "common/imagekit6.h"
#include "platform/imagekit/ikcore.h"
#include "testenv.h"

namespace {

// One row of images/VERDICTS.tsv: the corpus-relative file name and the reference outcomes of the
// JPEG decoder and of libtiff's RGBA decode, as written in the table.
struct Verdict {
    QString file;
    QString djpeg;  // "rc=0 WxH md5=..." or "rc=1 ..." or empty
    QString rgba;   // same for libtiff's RGBA decode
};

// Returns an empty list when the table cannot be opened; the first line is skipped as the header,
// and rows with fewer than seven tab-separated columns are dropped, because columns 0, 4 and 6 are
// read.
std::vector<Verdict> readVerdicts(const QString& corpus)
{
    std::vector<Verdict> out;
    QFile f(corpus + "/images/VERDICTS.tsv");
    if (!f.open(QIODevice::ReadOnly))
        return out;
    f.readLine();  // header
    while (!f.atEnd()) {
        // chopped(1) drops the line's trailing newline before the split into columns.
        const QStringList cols = QString::fromUtf8(f.readLine()).chopped(1).split('\t');
        if (cols.size() >= 7)
            out.push_back({cols[0], cols[4], cols[6]});
    }
    return out;
}

struct Reference {
    bool ok = false;
    int width = 0, height = 0;
    QByteArray md5;
};

// Only a successful reference run parses, so "rc=1 ..." and an empty cell both give ok false; for
// example "rc=0 640x480 md5=<32 hex>" gives width 640, height 480 and that digest.
Reference parseReference(const QString& text)
{
    static const QRegularExpression re(R"(^rc=0 (\d+)x(\d+) md5=([0-9a-f]{32}))");
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return {true, m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toLatin1()};
}

// toHex gives lowercase hex, the form the reference pattern accepts, so the digests compare byte
// for byte.
QByteArray md5(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex(); }

// The reference decoder's output file: PGM for one grey channel, PPM otherwise.
QByteArray netpbm(const QImage& img, bool grey)
{
    // The Netpbm header for an 800 x 600 colour picture reads "P6\n800 600\n255\n", followed by
    // the raw 8-bit samples.
    QByteArray out = QStringLiteral("%1\n%2 %3\n255\n").arg(grey ? "P5" : "P6").arg(img.width()).arg(img.height()).toLatin1();
    const QByteArray rgb = ik::rgbBytes(img);
    if (!grey)
        return out + rgb;
    // The loop steps over the three bytes of each pixel and keeps only the first, so a grey
    // picture is hashed as one byte per pixel.
    for (qsizetype i = 0; i < rgb.size(); i += 3)
        out.append(rgb[i]);
    return out;
}

QByteArray rgbaBytes(const QImage& img)
{
    // A picture with alpha is compared premultiplied; one without is widened to RGBA with opaque
    // alpha.
    const QImage c = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                               : QImage::Format_RGBA8888);
    QByteArray out;
    // Copies exactly width * 4 bytes per row, so any padding at the end of a scanline stays out of
    // the hash.
    for (int y = 0; y < c.height(); ++y)
        out.append(reinterpret_cast<const char*>(c.constScanLine(y)), c.width() * 4);
    return out;
}

// A read failure returns readFile's nonzero code without decoding; otherwise the whole file is
// decoded at fit 0 and the probe is filled.
int decodeFile(const QString& path, QImage* img, ik::Probe* probe)
{
    QByteArray bytes;
    if (int rc = ik::readFile(path, &bytes))
        return rc;
    return ik::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), 0, img, probe);
}

// Files that a strict structure checker calls damaged but whose picture libtiff reads: they are read
// as libtiff reads them, with the reason.
const std::map<QString, QString> kReadAsLibtiffDoes = {
    {"checkit-tiff/tiffs_should_fail/minimal_IFD_with_endless_loop.tif", "the chain ends where it loops"},
    {"checkit-tiff/tiffs_should_fail/minimal_offsets_are_zero.tiff", "an entry the picture does not need is dropped"},
    {"checkit-tiff/tiffs_should_fail/minimal_offsets_not_word_aligned.tif", "values at odd offsets"},
    {"checkit-tiff/tiffs_should_fail/minimal_tag_points_outside_filesize.tif", "a value past the end that the picture does not need"},
    {"checkit-tiff/tiffs_should_fail/minimal_tag_with_count_2M.tif", "a count past the end that the picture does not need"},
    {"checkit-tiff/tiffs_should_fail/minimal_wrong_exififd_type.tif", "the Exif directory typed otherwise than LONG"},
    {"checkit-tiff/tiffs_should_fail/wrong_subfile_type__wrong_xresolution_alignment.tif", "a value at an odd offset"},
};

// Exif blocks with one bad entry: the entry is skipped and the block is read.
const std::map<QString, QString> kExifWithOneBadEntry = {
    {"malformed-goexif/huge_tag_exif.jpg", "a value count past the block"},
    {"malformed-goexif/max_uint32_exif.jpg", "a value offset past the block"},
};

// Each test skips when no corpus directory is configured or its verdict table is absent, so the
// corpus tests never run on a partial setup.
class Corpus : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::corpusDir();
        if (dir.isEmpty() || !QFile::exists(dir + "/images/VERDICTS.tsv"))
            GTEST_SKIP() << "the shared corpus (images/VERDICTS.tsv) is not present";
    }
    QString dir;
};

// The branches are tried in order: a JPEG reference comes first, so a file with both references is
// compared as a JPEG.
TEST_F(Corpus, PicturesDecodeAsTheReferenceDecodersDo)
{
    int jpegs = 0, tiffs = 0;
    for (const Verdict& v : readVerdicts(dir)) {
        SCOPED_TRACE(v.file.toStdString());
        const QString path = dir + "/images/" + v.file;
        const Reference jr = parseReference(v.djpeg);
        const Reference tr = parseReference(v.rgba);
        QImage img;
        ik::Probe probe;
        const int rc = decodeFile(path, &img, &probe);
        if (jr.ok) {
            ++jpegs;
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(img.width(), jr.width);
            EXPECT_EQ(img.height(), jr.height);
            EXPECT_EQ(md5(netpbm(img, probe.grey)), jr.md5);
        } else if (v.djpeg.startsWith("rc=")) {
            EXPECT_NE(rc, 0);
            EXPECT_TRUE(img.isNull());
        } else if (tr.ok && v.file.contains("tiffs_should_fail") && !kReadAsLibtiffDoes.count(v.file)) {
            EXPECT_NE(rc, 0);  // libtiff reads it, but its structure is damaged
        } else if (tr.ok) {
            ++tiffs;
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(img.width(), tr.width);
            EXPECT_EQ(img.height(), tr.height);
            EXPECT_EQ(md5(rgbaBytes(img)), tr.md5);
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_TRUE(img.isNull());
        }
    }
    // Guards against an empty or misparsed table letting the test pass with nothing compared.
    EXPECT_GT(jpegs, 0);
    EXPECT_GT(tiffs, 0);
}

TEST_F(Corpus, DamagedFilesGiveAnErrorCode)
{
    struct Case {
        QString folder;
        bool exifOnly;  // the pixels may decode; the Exif block is what is damaged
    };
    const Case cases[] = {
        {"images/checkit-tiff/tiffs_should_fail", false},
        {"images/malformed-goexif", true},
    };
    // These checks go through the library's exported procedures, not the ik calls, so the library
    // must load first.
    ASSERT_TRUE(LoadImageKitLibraries());
    int seen = 0;
    for (const Case& c : cases) {
        QDirIterator it(dir + "/" + c.folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            const QString name = QDir(dir + "/images").relativeFilePath(path);
            // Names are taken relative to images/ so they match the keys of the two exception
            // maps.
            if (kReadAsLibtiffDoes.count(name) || kExifWithOneBadEntry.count(name))
                continue;  // read, and compared in the tests above and below
            ++seen;
            const QByteArray p = QFile::encodeName(path);
            IKFILEINFO info{};
            const int32_t typed = ImageKitProcs.IKFileType(p.constData(), 0, &info);
            const uint32_t h = ImageKitProcs.IKFileLoad(p.constData(), 0, 0, 0, 0, nullptr, nullptr, nullptr);
            // Each status is read straight after the call it belongs to, before the next call.
            const int loadCode = ImageKitProcs.IKGetErrorStatus();
            IKEXIFINFO exif{};
            const int32_t hasExif = ImageKitProcs.IKJpegExifInfo(p.constData(), &exif);
            const int exifCode = ImageKitProcs.IKGetErrorStatus();
            // A damaged file may never hand out a thumbnail handle, whichever folder it comes
            // from.
            EXPECT_EQ(exif.thumbnail, 0u);
            if (c.exifOnly) {
                EXPECT_EQ(hasExif, 0);
                // In the Exif folder only the Exif call must fail, with a status above 1; the
                // picture may still load.
                EXPECT_GT(exifCode, 1);
            } else {
                EXPECT_EQ(typed, 0);
                EXPECT_NE(info.status, 0);
                EXPECT_EQ(h, 0u);
                EXPECT_GT(loadCode, 1);
            }
            // Frees a handle from an unexpected successful load so that a failing case does not
            // also leak.
            if (h)
                ImageKitProcs.IKFreeMemory(h);
        }
    }
    EXPECT_GT(seen, 0);
}

// The 12-bit file must be refused with the variant code, not a generic error, and must leave the
// image empty.
TEST_F(Corpus, TwelveBitJpegIsAnUnsupportedVariant)
{
    QImage img;
    ik::Probe probe;
    EXPECT_EQ(decodeFile(dir + "/images/libjpeg-turbo/testorig12.jpg", &img, &probe), IK_ERR_JPEG_VARIANT);
    EXPECT_TRUE(img.isNull());
}

TEST_F(Corpus, AnExifBlockWithOneBadEntryIsRead)
{
    ASSERT_TRUE(LoadImageKitLibraries());
    for (const auto& [file, why] : kExifWithOneBadEntry) {
        SCOPED_TRACE((file + ": " + why).toStdString());
        const QByteArray p = QFile::encodeName(dir + "/images/" + file);
        IKEXIFINFO exif{};
        // The call must return 1 and leave status 0 even though one entry is bad: the bad entry is
        // skipped.
        EXPECT_EQ(ImageKitProcs.IKJpegExifInfo(p.constData(), &exif), 1);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), 0);
        EXPECT_EQ(exif.hasExif, 1);
        if (exif.thumbnail) {
            EXPECT_EQ(ImageKitProcs.IKFreeMemory(exif.thumbnail), 1);
        }
    }
}

TEST_F(Corpus, CameraFilesHaveExifInformation)
{
    // The camera files of the corpus carry Exif blocks; their thumbnails were cut away with the
    // picture data, so a thumbnail handle, when one is given, must be a real image.
    ASSERT_TRUE(LoadImageKitLibraries());
    QDirIterator it(dir + "/exif", {"*.jpg"}, QDir::Files);
    int withExif = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const QByteArray p = QFile::encodeName(path);
        IKEXIFINFO exif{};
        // A camera file without Exif must fail with exactly IK_ERR_NO_EXIF, and it is then not
        // counted.
        if (!ImageKitProcs.IKJpegExifInfo(p.constData(), &exif)) {
            EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_NO_EXIF);
            continue;
        }
        ++withExif;
        EXPECT_EQ(exif.hasExif, 1);
        // The block must hold more than the 8 bytes of a TIFF header.
        EXPECT_GT(exif.tiffLength, 8);
        if (exif.thumbnail) {
            IKIMAGEINFO info{};
            ASSERT_TRUE(ImageKitProcs.IKGetImageType(exif.thumbnail, &info));
            // The decoded thumbnail's width must equal the width that the Exif information
            // reports.
            EXPECT_EQ(info.width, exif.thumbWidth);
            EXPECT_EQ(ImageKitProcs.IKFreeMemory(exif.thumbnail), 1);
        }
    }
    // More than ten camera files must carry Exif, so the test cannot pass vacuously on a thin
    // folder.
    EXPECT_GT(withExif, 10);
}

} // namespace
