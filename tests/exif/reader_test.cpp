// The Exif file reader over fixtures made by the test TIFF writer.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryFile>

#include <tuple>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exiftestutil.h"

using namespace tiffw;
using exiftest::camera;
using exiftest::readJpeg;

namespace {

class ExifReader : public ::testing::Test {
protected:
    void SetUp() override { exiftest::freshDefaults(); }
    static QString unit() { return GetKubun(Kubun::X07, QStringLiteral("SEC")); }
};

// ---- the standard items, in both byte orders

struct OrderCase {
    const char* name;
    Field field;
    QString TExif::*member;
    QString expected;
};

TEST_F(ExifReader, ValueTypesReadTheSameInBothByteOrders)
{
    const QList<OrderCase> cases = {
        {"SHORT inline", shortv(0x8827, 400), &TExif::ISO, QStringLiteral("400")},
        {"LONG inline", longv(0x8827, 123456), &TExif::ISO, QStringLiteral("123456")},
        {"BYTE inline", bytes(0x8827, 1, QByteArray("\xC8", 1)), &TExif::ISO, QStringLiteral("200")},
        {"SLONG inline", longs(0xA002, {-5}, 9), nullptr, QString()},
        {"RATIONAL offset", rational(0x829D, 28, 10), &TExif::SBR, QStringLiteral("F2.8")},
        {"SRATIONAL offset", srational(0x9204, -2, 3), &TExif::RT_HSI, QStringLiteral("-0.7EV")},
        {"ASCII offset", ascii(0x9003, "2024:03:05 14:07:09"), &TExif::DATETIME, QStringLiteral("2024:03:05 14:07:09")},
    };
    for (const OrderCase& c : cases) {
        if (!c.member)
            continue;
        for (bool be : {false, true}) {
            Ifd exif;
            exif.add(c.field);
            ASSERT_EQ(readJpeg(tiff(camera("Maker", exif), be)), 1) << c.name;
            EXPECT_EQ(ExifData.*(c.member), c.expected) << c.name << (be ? " MM" : " II");
        }
    }
}

TEST_F(ExifReader, SignedLongAndPixelSizeReadAlikeInBothOrders)
{
    for (bool be : {false, true}) {
        Ifd exif;
        exif.add(longs(0xA002, {4000}, 9)).add(shortv(0xA003, 3000));
        ASSERT_EQ(readJpeg(tiff(camera("Maker", exif), be)), 1);
        EXPECT_EQ(ExifData.IMG_SZ, QStringLiteral("(4000*3000)")) << be;
    }
}

TEST_F(ExifReader, MakeChoosesMakerKeyAndGroup)
{
    struct Case {
        QByteArray make;
        QString key;
        QString group;
    };
    const QList<Case> cases = {
        {"NIKON CORPORATION", "NIKON", "OTHERS"},
        {"OM Digital Solutions", "OM Digital Solutions", "OTHERS"},
        {"FUJIFILM", "FUJIFILM", "OTHERS"},
        {"RICOH IMAGING COMPANY, LTD.", "RICOH", "OTHERS"},
        {"Apple", "Apple", "OTHERS"},
        {"Canon", "CANON", "OTHERS"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(readJpeg(tiff(camera(c.make, Ifd()))), 1);
        EXPECT_EQ(ExifData.MakerKey, c.key) << c.make.constData();
        EXPECT_EQ(ExifData.MakerGroup, c.group) << c.make.constData();
        EXPECT_EQ(ExifData.M_MAKE, QString::fromLatin1(c.make));
    }
}

TEST_F(ExifReader, WithoutModelTheGroupIsNonExifAndItsTitlesAreLoaded)
{
    Ifd ifd0;
    ifd0.add(ascii(0x010F, "Maker"));
    EXPECT_EQ(readJpeg(tiff(ifd0)), 1);
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::NonExif);
    EXPECT_EQ(ExifTitles.FILENM, ReadExifTitleText(QStringLiteral("TITLE_NOEXIF"), QStringLiteral("FILENM")));
    EXPECT_TRUE(ExifTitles.SYTR.isEmpty());
}

TEST_F(ExifReader, IsoRules)
{
    struct Case {
        QByteArray make;
        QList<Field> fields;
        QString iso;
    };
    const QList<Case> cases = {
        {"Maker", {shortv(0x8827, 65535), shortv(0x8831, 6400)}, "6400"},
        {"Maker", {shortv(0x8827, 200)}, "200"},
        {"Maker", {shortv(0x8827, 65535)}, "---"},
        {"Maker", {longv(0x8832, 800)}, "---"},
        {"SONY", {longv(0x8832, 800)}, "800"},
        {"Canon", {shortv(0x8827, 100), longv(0x8832, 800)}, "800"},
        // An index of a type without a text (SSHORT) does not wipe the ISO read before it.
        {"Canon", {shortv(0x8827, 100), raw(0x8832, 8, 1, 800)}, "100"},
    };
    for (const Case& c : cases) {
        Ifd exif;
        for (const Field& f : c.fields)
            exif.add(f);
        readJpeg(tiff(camera(c.make, exif)));
        EXPECT_EQ(ExifData.ISO, c.iso) << c.make.constData() << " " << c.fields.size();
    }
}

TEST_F(ExifReader, ColorSpaceNames)
{
    struct Case {
        int code;  // -1: no tag
        QString text;
    };
    for (const Case& c : {Case{1, "sRGB"}, Case{65535, "Adobe RGB"}, Case{2, ""}, Case{-1, ""}}) {
        Ifd exif;
        if (c.code >= 0)
            exif.add(shortv(0xA001, c.code));
        readJpeg(tiff(camera("Maker", exif)));
        EXPECT_EQ(ExifData.C_SPC, c.text) << c.code;
    }
}

TEST_F(ExifReader, FocalLengthAndItsFilmEquivalent)
{
    struct Case {
        QByteArray make;
        Field focal;
        QString text;
    };
    const QList<Case> cases = {
        {"NIKON", rational(0x920A, 50, 1), "50mm(75mm)"},
        {"Canon", rational(0x920A, 50, 1), "50mm"},
        {"FUJIFILM", rational(0x920A, 187, 10), "18.7mm(75mm)"},
        {"Maker", rational(0x920A, 20001, 2), "---"},
    };
    for (const Case& c : cases) {
        Ifd exif;
        exif.add(c.focal).add(shortv(0xA405, 75));
        readJpeg(tiff(camera(c.make, exif)));
        EXPECT_EQ(ExifData.LZ_STN, c.text) << c.make.constData();
    }
}

TEST_F(ExifReader, ApertureExposureAndBiasTexts)
{
    struct Case {
        Field field;
        QString TExif::*member;
        QString text;
    };
    const QList<Case> cases = {
        {rational(0x9205, 3, 1), &TExif::LZ_FNO, "F2.8"},
        {rational(0x9205, 100, 1), &TExif::LZ_FNO, "---"},
        {srational(0x9204, -2, 3), &TExif::RT_HSI, "-0.7EV"},
        {srational(0x9204, 0, 3), &TExif::RT_HSI, "0EV"},
        {srational(0x9204, 1, 3), &TExif::RT_HSI, "+0.3EV"},
        {srational(0x9204, 1, 0), &TExif::RT_HSI, "---"},
        {rational(0x829A, 1, 125), &TExif::SYTR, "1/125" + unit()},
        {rational(0x829A, 10, 16), &TExif::SYTR, "1/1.6" + unit()},
        {rational(0x829A, 2, 1), &TExif::SYTR, "2" + unit()},
        {rational(0x829A, 1, 0), &TExif::SYTR, "---"},
        {rational(0x829D, 56, 10), &TExif::SBR, "F5.6"},
    };
    for (const Case& c : cases) {
        Ifd exif;
        exif.add(c.field);
        readJpeg(tiff(camera("Maker", exif)));
        EXPECT_EQ(ExifData.*(c.member), c.text) << c.field.tag << " " << c.text.toStdString();
    }
}

TEST_F(ExifReader, ABadValueDoesNotEndTheExifIfd)
{
    Ifd exif;
    exif.add(rational(0x829A, 1, 0)).add(raw(0x829D, 5, 1, 0x7FFFFFF0)).add(shortv(0x8827, 320));
    readJpeg(tiff(camera("Maker", exif)));
    EXPECT_EQ(ExifData.SYTR, QStringLiteral("---"));
    EXPECT_EQ(ExifData.ISO, QStringLiteral("320"));
}

TEST_F(ExifReader, CodedValuesBecomeTextsOfTheirSection)
{
    Ifd exif;
    exif.add(shortv(0x8822, 3)).add(shortv(0x9207, 5)).add(shortv(0x9208, 10)).add(shortv(0x9209, 16));
    readJpeg(tiff(camera("Maker", exif)));
    EXPECT_EQ(ExifData.RT_MD, GetKubun(Kubun::X02, QStringLiteral("203")));
    EXPECT_EQ(ExifData.SK_MD, GetKubun(Kubun::X03, QStringLiteral("205")));
    EXPECT_EQ(ExifData.WHITE_BLC, GetKubun(Kubun::X01, QStringLiteral("10")));
    EXPECT_EQ(ExifData.FLASH_1, GetKubun(Kubun::X04, QStringLiteral("16")));
    EXPECT_FALSE(ExifData.RT_MD.isEmpty());

    // A code that the section lacks leaves the field as it was.
    Ifd odd;
    odd.add(shortv(0x8822, 77)).add(shortv(0x9209, 3));
    readJpeg(tiff(camera("Maker", odd)));
    EXPECT_EQ(ExifData.RT_MD, QStringLiteral("---"));
    EXPECT_EQ(ExifData.FLASH_1, QStringLiteral("---"));
}

TEST_F(ExifReader, UserComment)
{
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const QList<Case> cases = {
        {QByteArray("ASCII\0\0\0Hello\0\0\0", 16), "Hello"},
        {QByteArray("\0\0\0\0\0\0\0\0Hello", 13), ""},
        {QByteArray("ASCII\0\0\0False", 13), ""},
        {QByteArray("JIS\0\0\0\0\0Note\0", 13), "Note"},
        {QByteArray("UNICODE\0H\0i\0\0\0", 14), "Hi"},
        {QByteArray("Unicode\0H\0i\0\0\0", 14), "Hi"},
    };
    for (const Case& c : cases) {
        Ifd exif;
        exif.add(blob(0x9286, c.bytes));
        readJpeg(tiff(camera("Maker", exif)));
        EXPECT_EQ(ExifData.COMMENT, c.text) << c.bytes.toHex().constData();
    }
}

// Text fields and user comments follow one rule: plain ASCII as it is, UTF-8 where the bytes are
// UTF-8, CP932 where they are CP932 (a camera or tool set for Japanese), else one character per byte.
TEST_F(ExifReader, TextFieldsAndUserCommentsDecodeByOneRule)
{
    const auto cp932 = [](const char* utf8) -> QByteArray {
        QStringEncoder enc("Shift_JIS");
        return enc.encode(QString::fromUtf8(utf8));
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"ASCII", "Model X", QStringLiteral("Model X")},
        {"CP932", cp932("テスト機"), QString::fromUtf8("テスト機")},
        {"CP932, half-width katakana", cp932("ｶﾒﾗ 2"), QString::fromUtf8("ｶﾒﾗ 2")},
        {"UTF-8", QByteArray("テスト機"), QString::fromUtf8("テスト機")},
        {"bytes of neither code", QByteArray("A\xA0\xFD"), QString::fromLatin1("A\xA0\xFD")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        Ifd exif;
        exif.add(blob(0x9286, QByteArray("ASCII\0\0\0", 8) + c.bytes));
        ASSERT_EQ(readJpeg(tiff(camera("Maker", exif, c.bytes))), 1);
        EXPECT_EQ(ExifData.M_MODEL, c.text);
        EXPECT_EQ(ExifData.COMMENT, c.text);
    }
}

TEST_F(ExifReader, GpsItems)
{
    Ifd gps;
    gps.add(ascii(1, "N")).add(rationals(2, {{35, 1}, {41, 1}, {225, 10}}));
    gps.add(ascii(3, "W")).add(rationals(4, {{139, 1}, {0, 0}, {30, 1}}));
    gps.add(bytes(5, 1, QByteArray("\0", 1))).add(rational(6, 1175, 10));
    gps.add(rationals(7, {{5, 1}, {123, 1}, {9, 1}}));
    Ifd ifd0 = camera("Maker", Ifd());
    ifd0.add(subIfd(0x8825, gps));
    readJpeg(tiff(ifd0));
    const QString deg = QString(QChar(0x00B0));
    EXPECT_EQ(ExifData.GPS_NS, GetKubun(Kubun::X05, "N") + " 35" + deg + "41.375' (35" + deg + "41'22.5\")");
    EXPECT_EQ(ExifData.GPS_EW, GetKubun(Kubun::X06, "W") + " 139" + deg + "0.500' (139" + deg + "30.0\")");
    EXPECT_EQ(ExifData.GPS_ALT, QStringLiteral("117.5m"));
    EXPECT_EQ(ExifData.GPS_TIME, QStringLiteral("05:23:09"));
    EXPECT_EQ(ExifData.GpsAltitudeRef, 0);
}

TEST_F(ExifReader, GpsWithoutReferencesKeepsCoordinatesAndAltitudeHidden)
{
    Ifd gps;
    gps.add(rationals(2, {{35, 1}, {41, 1}, {225, 10}})).add(rational(6, 100, 1));
    Ifd ifd0 = camera("Maker", Ifd());
    ifd0.add(subIfd(0x8825, gps));
    readJpeg(tiff(ifd0));
    EXPECT_EQ(ExifData.GPS_NS, QStringLiteral("---"));
    EXPECT_EQ(ExifData.GPS_ALT, QStringLiteral("---"));
    EXPECT_EQ(ExifData.GpsAltitudeRef, 99);
}

TEST_F(ExifReader, PanasonicPixelSizeText)
{
    Ifd exif;
    exif.add(shortv(0xA002, 4000)).add(shortv(0xA003, 3000));
    readJpeg(tiff(camera("Panasonic", exif)));
    EXPECT_EQ(ExifData.IMG_SZ, QStringLiteral("12M 4:3(W: 4000 * H: 3000)"));
}

TEST_F(ExifReader, FileItems)
{
    const QString path = exiftest::writeFile("items.jpg", jpegWithExif(tiff(camera("Maker", Ifd()))));
    ASSERT_EQ(ReadExifFile(path), 1);
    EXPECT_EQ(ExifData.FILENM, path);
    EXPECT_EQ(ExifData.FL_SIZE, QStringLiteral("0.00MB"));
    EXPECT_EQ(ExifData.DATE, QStringLiteral("---"));
    EXPECT_TRUE(ExifData.DATETIME.isEmpty());
    EXPECT_EQ(ExifTitles.SYTR, ReadExifTitleText(QStringLiteral("TITLE"), QStringLiteral("SYTR")));
}

// ---- the JPEG container

TEST_F(ExifReader, JpegSegments)
{
    const QByteArray t = tiff(camera("Maker", Ifd().add(shortv(0x8827, 100))));
    const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
    const QByteArray jfif = segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    struct Case {
        const char* name;
        QByteArray file;
        int result;
        QString group;
    };
    const QList<Case> cases = {
        {"exif", jpeg(exifApp1(t)), 1, "OTHERS"},
        {"jfif then exif", jpeg({jfif, exifApp1(t)[0]}), 1, "OTHERS"},
        {"xmp first", jpeg({xmp, exifApp1(t)[0]}), 0, ""},
        {"exif then xmp", jpeg({exifApp1(t)[0], xmp}), 1, "OTHERS"},
        {"split over three segments", jpeg(exifApp1(t, {10, 40})), 1, "OTHERS"},
        {"no start of scan", QByteArray("\xFF\xD8", 2) + exifApp1(t)[0], 0, ""},
        {"bad TIFF header", jpeg(exifApp1(QByteArray("XX*\0\x08\0\0\0", 8))), 0, "NON_EXIF"},
        {"Exif name and nothing after it", jpeg({segment(0xE1, QByteArray("Exif\0", 5))}), 0, "NON_EXIF"},
        {"Exif name in other letter case", jpeg({segment(0xE1, QByteArray("eXiF\0\0", 6) + t)}), 1, "OTHERS"},
        {"not a picture", QByteArray("hello world, not a photo"), 0, ""},
    };
    for (const Case& c : cases) {
        const int r = ReadExifFile(exiftest::writeFile(QStringLiteral("seg.jpg"), c.file));
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(ExifData.MakerGroup, c.group) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(ExifData.ISO, QStringLiteral("100")) << c.name;
        }
    }
}

TEST_F(ExifReader, TiffFilesAreReadWhole)
{
    for (bool be : {false, true}) {
        const QString path = exiftest::writeFile("photo.tif", tiff(camera("Maker", Ifd().add(shortv(0x8827, 50))), be));
        EXPECT_EQ(exifFileClass(path), ExifFileClass::Tiff);
        ASSERT_EQ(ReadExifFile(path), 1);
        EXPECT_EQ(ExifData.ISO, QStringLiteral("50"));
    }
}

// A TIFF-type file is read where its directories are, however large it is: here they sit past
// the first 1.5 GiB of a sparse file that holds nothing else.
TEST_F(ExifReader, TiffFilesAreReadByOffsetWhereverTheirDirectoriesLie)
{
    constexpr quint32 kAt = 0x60000000u;
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto entry = [&](QByteArray& b, int tag, int type, quint32 count, quint32 value) {
        le16(b, tag);
        le16(b, type);
        le32(b, count);
        le32(b, value);
    };
    QByteArray head("II*\0", 4);
    le32(head, kAt);
    QByteArray far;
    le16(far, 3);
    entry(far, 0x010F, 2, 6, kAt + 42);                 // Make, "Maker" after the directory
    entry(far, 0x0110, 2, 3, quint32('M' | '1' << 8));  // Model "M1" in the entry
    entry(far, 0x8769, 4, 1, kAt + 48);                 // the Exif directory after the Make
    le32(far, 0);
    far.append("Maker", 6);
    le16(far, 1);
    entry(far, 0x8827, 3, 1, 50);                       // ISO 50
    le32(far, 0);

    const QString path = exiftest::writeFile("far.tif", head);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(kAt));
        ASSERT_EQ(f.write(far), far.size());
    }
    const int result = ReadExifFile(path);
    QFile::remove(path);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("Maker"));
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("M1"));
    EXPECT_EQ(ExifData.ISO, QStringLiteral("50"));
}

// Values that run across the windows in which a file is read, and a file cut inside a value.
TEST_F(ExifReader, TiffValuesAcrossReadWindowsAndCutFiles)
{
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto le32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    // IFD0 at 8 with Make and Model; the Make text starts 6 bytes before the 64 KiB mark.
    constexpr quint32 kMakeAt = 65536 - 6;
    const QByteArray make("A long maker name\0", 18);
    QByteArray b("II*\0", 4);
    le32(b, 8);
    le16(b, 2);
    for (auto [tag, count, value] : {std::tuple<int, quint32, quint32>{0x010F, quint32(make.size()), kMakeAt},
                                     {0x0110, 3, quint32('M' | '2' << 8)}}) {
        le16(b, tag);
        le16(b, 2);
        le32(b, count);
        le32(b, value);
    }
    le32(b, 0);
    b.append(QByteArray(int(kMakeAt) - b.size(), '\0'));
    b.append(make);
    ASSERT_EQ(ReadExifFile(exiftest::writeFile("window.tif", b)), 1);
    EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("A long maker name"));
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("M2"));
    // Cut inside the Make text: the Make is lost, the Model stays.
    ReadExifFile(exiftest::writeFile("cut.tif", b.left(int(kMakeAt) + 4)));
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("M2"));
    EXPECT_NE(ExifData.M_MAKE, QStringLiteral("A long maker name"));
}

TEST_F(ExifReader, KitFileKindDecidesWhenBound)
{
    const QString path = exiftest::writeFile("k.jpg", jpegWithExif(tiff(camera("Maker", Ifd()))));
    struct Case {
        int kind;
        ExifFileClass cls;
    };
    for (const Case& c : {Case{4, ExifFileClass::Jpeg}, Case{23, ExifFileClass::Jpeg}, Case{8, ExifFileClass::Tiff},
                          Case{14, ExifFileClass::Tiff}, Case{15, ExifFileClass::Other}, Case{-1, ExifFileClass::Jpeg}}) {
        setExifKitFileKind([&](const QString&) { return c.kind; });
        EXPECT_EQ(exifFileClass(path), c.cls) << c.kind;
    }
    setExifKitFileKind([](const QString&) { return 1; });
    EXPECT_EQ(ReadExifFile(path), 0);
    EXPECT_TRUE(ExifData.MakerGroup.isEmpty());
    setExifKitFileKind(nullptr);
    EXPECT_EQ(ReadExifFile(path), 1);
}

// ---- damaged data

TEST_F(ExifReader, DamagedStructuresGiveWhatCouldBeRead)
{
    struct Case {
        const char* name;
        Ifd ifd0;
    };
    Ifd loopToIfd0 = camera("Maker", Ifd());
    loopToIfd0.fields.back() = raw(0x8769, 4, 1, 8);  // the Exif IFD is IFD0 itself
    Ifd gpsLoop = camera("Maker", Ifd().add(shortv(0x8827, 100)));
    gpsLoop.add(raw(0x8825, 4, 1, 8));
    Ifd hugeCount = camera("Maker", Ifd().add(raw(0x9003, 2, 0xFFFFFFFFu, 16)).add(shortv(0x8827, 100)));
    Ifd pastEnd = camera("Maker", Ifd().add(raw(0x829D, 5, 1, 0xFFFFFFF0u)).add(shortv(0x8827, 100)));
    Ifd exifPastEnd = camera("Maker", Ifd());
    exifPastEnd.fields.back() = raw(0x8769, 4, 1, 0x7FFFFFFF);
    Ifd commentHuge = camera("Maker", Ifd().add(raw(0x9286, 7, 0xFFFFFFF0u, 8)).add(shortv(0x8827, 100)));
    Ifd makerNote = camera("NIKON", Ifd().add(raw(0x927C, 7, 0xFFFFFFFFu, 0xFFFFFFF0u)).add(shortv(0x8827, 100)));
    const QList<Case> cases = {
        {"Exif IFD pointing to IFD0", loopToIfd0},
        {"GPS IFD pointing to IFD0", gpsLoop},
        {"ASCII of 4 GB", hugeCount},
        {"value offset past the end", pastEnd},
        {"Exif IFD past the end", exifPastEnd},
        {"user comment of 4 GB", commentHuge},
        {"maker note past the end", makerNote},
    };
    for (const Case& c : cases) {
        for (bool be : {false, true}) {
            EXPECT_EQ(readJpeg(tiff(c.ifd0, be)), 1) << c.name;
            EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("Model X")) << c.name;
            if (QByteArray(c.name) != "Exif IFD past the end" && QByteArray(c.name) != "Exif IFD pointing to IFD0") {
                EXPECT_EQ(ExifData.ISO, QStringLiteral("100")) << c.name;
            }
        }
    }
}

TEST_F(ExifReader, ASecondPointerToTheExifIfdKeepsTheMakerTitles)
{
    Ifd exif;
    exif.add(shortv(0x8827, 100));
    exif.add(blob(0x927C, QByteArray("Nikon\0\2\0\0\0II*\0\x08\0\0\0\1\0\2\0\3\0\2\0\0\0\0\0d\0", 32)));
    Ifd ifd0 = camera("NIKON", exif);
    ifd0.add(raw(0x8769, 4, 1, 0));
    QByteArray t = tiff(ifd0);
    // Point the second Exif IFD pointer of IFD0 at the Exif IFD of the first.
    const int count = uint8_t(t[8]) | (uint8_t(t[9]) << 8);
    int first = -1, second = -1;
    for (int i = 0; i < count; ++i) {
        const int at = 10 + 12 * i;
        if (uint8_t(t[at]) == 0x69 && uint8_t(t[at + 1]) == 0x87)
            (first < 0 ? first : second) = at;
    }
    ASSERT_GE(second, 0);
    t.replace(second + 8, 4, t.mid(first + 8, 4));
    ASSERT_EQ(readJpeg(t), 1);
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Nikon);
    EXPECT_EQ(ExifData.ISO, QStringLiteral("100"));
    EXPECT_FALSE(ExifTitles.AF_MD.isEmpty());
    EXPECT_EQ(ExifTitles.AF_MD, ReadExifTitleText(QStringLiteral("TITLE_NIC"), QStringLiteral("AF_MD")));
}

TEST_F(ExifReader, ADamagedMakeDoesNotHideTheModel)
{
    Ifd ifd0;
    ifd0.add(raw(0x010F, 2, 0xFFFFFFFFu, 8)).add(ascii(0x0110, "Model X"));
    EXPECT_EQ(readJpeg(tiff(ifd0)), 1);
    EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("---"));
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("Model X"));
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::Others);
}

TEST_F(ExifReader, EntryCountsBeyondTheDataStopTheWalk)
{
    QByteArray t = tiff(camera("Maker", Ifd().add(shortv(0x8827, 100))));
    // Claim 65535 entries in IFD0: the three real ones are read, then the walk stops at the end.
    t[8] = char(0xFF);
    t[9] = char(0xFF);
    EXPECT_EQ(readJpeg(t), 1);
    EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("Maker"));
    EXPECT_EQ(ExifData.ISO, QStringLiteral("100"));
}

TEST_F(ExifReader, IfdZeroOutsideTheData)
{
    QByteArray t("II*\0\xF0\xFF\xFF\x7F", 8);
    EXPECT_EQ(readJpeg(t), 1);
    EXPECT_EQ(ExifData.MakerGroup, ExifGroup::NonExif);
    EXPECT_FALSE(ExifData.FILENM.isEmpty());
}

TEST_F(ExifReader, EveryTruncationOfAPhotoIsSafe)
{
    Ifd gps;
    gps.add(ascii(1, "N")).add(rationals(2, {{35, 1}, {41, 1}, {225, 10}})).add(rationals(7, {{1, 1}, {2, 1}, {3, 1}}));
    Ifd exif;
    exif.add(rational(0x829A, 1, 60)).add(rational(0x829D, 4, 1)).add(shortv(0x8827, 100));
    exif.add(ascii(0x9003, "2020:01:02 03:04:05")).add(blob(0x9286, QByteArray("ASCII\0\0\0note", 12)));
    exif.add(blob(0x927C, QByteArray("Nikon\0\2\0\0\0II*\0\x08\0\0\0\1\0\2\0\3\0\2\0\0\0\0\0d\0", 32)));
    Ifd ifd0 = camera("NIKON", exif);
    ifd0.add(subIfd(0x8825, gps));
    for (bool be : {false, true}) {
        const QByteArray full = jpegWithExif(tiff(ifd0, be));
        for (qsizetype n = 0; n <= full.size(); ++n)
            ReadExifBytes(full.left(n), ExifFileClass::Jpeg, QStringLiteral("cut.jpg"));
        const QByteArray t = tiff(ifd0, be);
        for (qsizetype n = 0; n <= t.size(); ++n)
            ReadExifBytes(t.left(n), ExifFileClass::Tiff, QStringLiteral("cut.tif"));
    }
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("Model X"));
}

// ---- nothing is carried from one photo to the next

TEST_F(ExifReader, NothingCarriesOverToTheNextPhoto)
{
    Ifd gps;
    gps.add(ascii(1, "N")).add(rationals(2, {{35, 1}, {41, 1}, {225, 10}}));
    Ifd first = camera("Maker", Ifd().add(shortv(0x8827, 100)).add(shortv(0xA002, 10)));
    first.add(subIfd(0x8825, gps));
    readJpeg(tiff(first));
    ASSERT_NE(ExifData.GPS_NS, QStringLiteral("---"));

    // The second photo has no GPS IFD and its height comes without a width.
    readJpeg(tiff(camera("Maker", Ifd().add(shortv(0xA003, 20)))));
    EXPECT_EQ(ExifData.GPS_NS, QStringLiteral("---"));
    EXPECT_EQ(ExifData.ISO, QStringLiteral("---"));
    EXPECT_TRUE(ExifData.IMG_SZ.isEmpty());

    // A file without Exif after a photo with Exif: empty record, standard titles.
    ReadExifFile(exiftest::writeFile("plain.jpg", jpeg({})));
    EXPECT_TRUE(ExifData.MakerGroup.isEmpty());
    EXPECT_TRUE(ExifData.FILENM.isEmpty());
    EXPECT_EQ(ExifTitles.SYTR, ReadExifTitleText(QStringLiteral("TITLE"), QStringLiteral("SYTR")));
}

} // namespace
