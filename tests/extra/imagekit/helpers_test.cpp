// The run-time binding and the picture-file helpers: fitting, turning, the two loaders' messages,
// error messages by code, JPEG output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QBuffer>

#include "common/imagekit6.h"
#include "common/libik5.h"
#include "common/messages.h"
#include "ikfixtures.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// The message catalogue's working copy, from the program's default texts.
void writeCatalog()
{
    // Creates the catalogue's folder, then writes the default text atomically. The test fails if
    // the write fails.
    QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath());
    ASSERT_TRUE(textvault::writeFileAtomic(messages::catalogPath(), textvault::defaultText("ER.txt")));
}

// Each test starts with fresh user folders, a catalogue, a bound module and an empty record of
// message boxes and beeps.
class Helpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        writeCatalog();
        ASSERT_TRUE(LoadImageKitLibraries());
        testenv::ui().reset();
    }
    // The size of a handle as the kit reports it. The zero-initialised record gives 0 x 0 if the
    // query fails.
    QSize sizeOf(uint32_t h)
    {
        IKIMAGEINFO info{};
        ImageKitProcs.IKGetImageType(h, &info);
        return {info.width, info.height};
    }
};

TEST_F(Helpers, FitBringsTheLongSideToTheTarget)
{
    struct Case {
        QSize picture;
        int longSide;
        QSize expected;
    };
    // The long side becomes the target, and the short side is scaled by the same ratio and
    // truncated. 300 x 7 to 100 gives 7 × 100 / 300 = 2.33, so 2. 2000 x 1 gives 0.05, raised to
    // 1.
    const Case cases[] = {
        {{3000, 2000}, 1500, {1500, 1000}},
        {{2000, 3000}, 1500, {1000, 1500}},
        {{1000, 1000}, 1500, {1500, 1500}},  // enlarged
        {{640, 480}, 4096, {4096, 3072}},
        {{300, 7}, 100, {100, 2}},            // parts truncated
        {{2000, 1}, 100, {100, 1}},           // never below one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " -> " << c.longSide);
        const QString path = fixtures::writeTemp(
            "fit.jpg", fixtures::jpeg(fixtures::pattern(c.picture.width(), c.picture.height()), 50));
        QString info;
        const uint32_t h = IkLoadImageFile(path, &info, c.longSide, 0, false, false, true);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(sizeOf(h), c.expected);
        // The info string carries the file size and the stored width and height, not the fitted
        // ones, then 4 and 0 for these JPEGs.
        EXPECT_EQ(info, QStringLiteral("%1,%2,%3,4,0")
                            .arg(QFileInfo(path).size())
                            .arg(c.picture.width())
                            .arg(c.picture.height()));
        ImageKitProcs.IKFreeMemory(h);
        // A good load shows no message.
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    }
}

TEST_F(Helpers, LoadTurnsAndMirrorsAfterFitting)
{
    const QString path = fixtures::writeTemp("turn.tif", fixtures::tiff(40, 20));
    struct Case {
        int angle;
        bool lr, tb, fit;
        QSize expected;
    };
    // Fitting to 20 comes before the turn: 40 x 20 becomes 20 x 10, and angle 27000 then gives 10
    // x 20. Angle 9000 without fitting gives 20 x 40, and mirroring keeps the size.
    const Case cases[] = {
        {0, false, false, false, {40, 20}},
        {9000, false, false, false, {20, 40}},
        {27000, true, false, true, {10, 20}},
        {0, false, true, true, {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const uint32_t h = IkLoadImageFile(path, nullptr, 20, c.angle, c.lr, c.tb, c.fit);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(sizeOf(h), c.expected);
        ImageKitProcs.IKFreeMemory(h);
    }
}

TEST_F(Helpers, MissingFileIsSilentInOneLoaderAndReportedInTheOther)
{
    // A folder of that name is no picture file either.
    const QString folder = SpecialFolders::dataFolder() + "folder.jpg";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Tried with a path that does not exist and with a folder named like a photo.
    for (const QString& missing : {SpecialFolders::dataFolder() + "no-such-photo.jpg", folder}) {
        SCOPED_TRACE(missing.toStdString());
        testenv::ui().reset();
        EXPECT_EQ(IkLoadImageFile(missing, nullptr, 100, 0, false, false, true), 0u);
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        EXPECT_EQ(testenv::ui().beeps, 0);

        bool exif = true;
        // The Exif check clears the flag and shows one error box with one beep. Its text is E059,
        // a blank line, E060, then the path in brackets with no spaces.
        EXPECT_EQ(IkLoadImageExifCheck(missing, &exif), 0u);
        EXPECT_FALSE(exif);
        ASSERT_EQ(testenv::ui().boxes.size(), 1);
        EXPECT_EQ(testenv::ui().beeps, 1);
        const auto& box = testenv::ui().boxes.first();
        EXPECT_EQ(box.kind, MsgKind::Error);
        EXPECT_EQ(box.text, GetErrMsg_E059() + "\r\n\r\n" + GetErrMsg_E060() + "[" + missing + "]");
    }
    // Makes sure the catalogue texts are not empty, since empty texts would let the comparisons
    // above pass without meaning.
    EXPECT_FALSE(GetErrMsg_E059().isEmpty());
}

TEST_F(Helpers, DamagedFileShowsTheFileErrorWithTheName)
{
    // The first 200 bytes of a JPEG: a file that exists but is cut.
    const QString path = fixtures::writeTemp("cut.jpg", fixtures::jpeg(fixtures::pattern(64, 64)).left(200));
    EXPECT_EQ(IkLoadImageFile(path, nullptr, 0, 0, false, false, false), 0u);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    // Here the path sits between spaces inside the brackets, unlike in the missing-file message.
    EXPECT_EQ(testenv::ui().boxes.first().text, GetErrMsg_E059() + "\r\n\r\n" + GetErrMsg_E060() + "[ " + path + " ]");
    EXPECT_EQ(testenv::ui().beeps, 1);
}

TEST_F(Helpers, ExifCheckLoadsForTheDisplayCopyAndReportsExif)
{
    const QByteArray plain = fixtures::jpeg(fixtures::pattern(300, 200));
    fixtures::ExifOptions withThumb;
    withThumb.thumbnail = fixtures::jpeg(fixtures::pattern(16, 12));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool exif;
        int kind;
    };
    const Case cases[] = {
        {"plain", plain, false, IK_KIND_JPEG},
        {"exif", fixtures::withExif(plain), true, IK_KIND_JPEG_EXIF},
        {"exif with thumbnail", fixtures::withExif(plain, withThumb), true, IK_KIND_JPEG_EXIF},
        {"tiff", fixtures::tiff(30, 20), false, IK_KIND_TIFF_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixtures::writeTemp("exifcheck.jpg", c.bytes);
        // Starts as the opposite of the expected value, so the call must write the flag.
        bool exif = !c.exif;
        const uint32_t h = IkLoadImageExifCheck(path, &exif);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(exif, c.exif);
        // The loader leaves the type, Exif and image records in globals. The thumbnail field there
        // is zero afterwards, and the image record matches the handle's size.
        EXPECT_EQ(IkFileInfo.fileKind, c.kind);
        EXPECT_EQ(IkJpegExifInfoRec.thumbnail, 0u) << "the thumbnail is released by the loader";
        EXPECT_EQ(QSize(IkImageInfo.width, IkImageInfo.height), sizeOf(h));
        ImageKitProcs.IKFreeMemory(h);
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    }
}

TEST_F(Helpers, ErrorMessagesByCode)
{
    struct Case {
        int code;
        int boxes;
        MsgKind kind;
        QString text;
    };
    // Codes 0 and -3 show nothing. Every other code here shows one box with one beep and an OK
    // button. Code 1 is an information box, and codes 12, 13 and 18 give an error box with empty
    // text.
    const Case cases[] = {
        {0, 0, MsgKind::Error, {}},
        {-3, 0, MsgKind::Error, {}},
        {1, 1, MsgKind::Information, GetErrMsg_E062()},
        {2, 1, MsgKind::Error, GetErrMsg_E063()},
        {11, 1, MsgKind::Error, GetErrMsg_E072()},
        {12, 1, MsgKind::Error, QString()},
        {13, 1, MsgKind::Error, QString()},
        {14, 1, MsgKind::Error, GetErrMsg_E073()},
        {17, 1, MsgKind::Error, GetErrMsg_E076()},
        {18, 1, MsgKind::Error, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        testenv::ui().reset();
        ShowIkError(c.code);
        ASSERT_EQ(testenv::ui().boxes.size(), c.boxes);
        EXPECT_EQ(testenv::ui().beeps, c.boxes);
        if (c.boxes) {
            EXPECT_EQ(testenv::ui().boxes.first().kind, c.kind);
            EXPECT_EQ(testenv::ui().boxes.first().text, c.text);
            EXPECT_EQ(testenv::ui().boxes.first().buttons, MsgButtons::Ok);
        }
    }
    EXPECT_FALSE(GetErrMsg_E062().isEmpty());
}

TEST_F(Helpers, ImageToJpeg)
{
    QByteArray jpeg("untouched");
    // Handle 0 and a handle the kit never gave out both return false and leave the output as it
    // was.
    EXPECT_FALSE(IkImageToJpeg(0, &jpeg));
    EXPECT_EQ(jpeg, QByteArray("untouched"));
    EXPECT_FALSE(IkImageToJpeg(987654, &jpeg));
    EXPECT_EQ(jpeg, QByteArray("untouched"));

    const QString path = fixtures::writeTemp("tojpeg.tif", fixtures::tiff(33, 17));
    // Loaded at full size with no turn, so it stays 33 x 17.
    const uint32_t h = IkLoadImageFile(path, nullptr, 0, 0, false, false, false);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(IkImageToJpeg(h, &jpeg));
    ImageKitProcs.IKFreeMemory(h);
    QBuffer buf(&jpeg);
    QImageReader reader(&buf, "jpeg");
    const QImage back = reader.read();
    EXPECT_EQ(back.size(), QSize(33, 17));
    // The same bytes as the picture itself compressed at quality 80.
    EXPECT_EQ(jpeg, fixtures::jpeg(fixtures::pattern(33, 17), 80));
    EXPECT_NE(jpeg, fixtures::jpeg(fixtures::pattern(33, 17), 90));
}

TEST(Binding, MissingModuleGivesOneMessageAndStandIns)
{
    // Starts unbound, with a fresh catalogue and an empty message record, and keeps the variable's
    // value to restore later.
    testenv::resetUserFolders();
    writeCatalog();
    FreeImageKitLibraries();
    testenv::ui().reset();
    const QByteArray saved = qgetenv("VELMORA_IMAGEKIT");
    // Points the module variable at a path that does not exist. The single message must name that
    // path.
    qputenv("VELMORA_IMAGEKIT", QFile::encodeName(testenv::root() + "/nowhere/libvelmora_imagekit.so"));
    EXPECT_FALSE(LoadImageKitLibraries());
    EXPECT_FALSE(ImageKitLoaded());
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_TRUE(testenv::ui().boxes.first().text.contains("nowhere"));
    // The stand-ins fail quietly; nothing calls through a null pointer.
    IKFILEINFO info{};
    EXPECT_EQ(ImageKitProcs.IKFileType("x", 0, &info), 0);
    EXPECT_EQ(ImageKitProcs.IKFileLoad("x", 0, 0, 0, 0, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_CANCELLED);
    const QString path = fixtures::writeTemp("standin.tif", fixtures::tiff(4, 4));
    EXPECT_EQ(IkLoadImageFile(path, nullptr, 0, 0, false, false, false), 0u);

    // A library without the entry points is refused the same way.
    testenv::ui().reset();
    // A real library that lacks the kit's entry points. The message names one that is missing.
    qputenv("VELMORA_IMAGEKIT", QByteArray("libz.so.1"));
    EXPECT_FALSE(LoadImageKitLibraries());
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_TRUE(testenv::ui().boxes.first().text.contains("IKFreeMemory"));

    qputenv("VELMORA_IMAGEKIT", saved);
    ASSERT_TRUE(LoadImageKitLibraries());
    EXPECT_TRUE(ImageKitLoaded());
    EXPECT_TRUE(LoadImageKitLibraries()) << "binding twice keeps the first binding";
    FreeImageKitLibraries();
    EXPECT_FALSE(ImageKitLoaded());
    EXPECT_EQ(ImageKitProcs.IKFileLoad("x", 0, 0, 0, 0, nullptr, nullptr, nullptr), 0u);
}

} // namespace
