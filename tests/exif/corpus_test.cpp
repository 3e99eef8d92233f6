// The standard items of real camera files against the raw values of a reference reader.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "decimalcomma.h"
#include "exiftestutil.h"

namespace {

// One file's reference tags, keyed as "GROUP:Tag", each holding an object with a display "val" and
// sometimes a raw "num".
struct Ref {
    QJsonObject tags;
    bool has(const char* key) const { return tags.contains(QLatin1String(key)); }
    QString text(const char* key) const { return tags.value(QLatin1String(key)).toObject().value("val").toVariant().toString(); }
    // The raw number: "num" when the reference gives one, else its display value ("1/125", 5.6).
    double number(const char* key) const
    {
        const QJsonObject o = tags.value(QLatin1String(key)).toObject();
        const QJsonValue v = o.contains("num") ? o.value("num") : o.value("val");
        if (v.isDouble())
            return v.toDouble();
        // Display values such as "1/125" are strings and go through fraction.
        return fraction(v.toVariant().toString());
    }
    static double fraction(QString s)
    {
        s = s.trimmed();
        const qsizetype slash = s.indexOf(u'/');
        // slash > 0 makes a text with no slash, or one starting with a slash, parse as a plain
        // number; "1/125" gives 1 / 125 = 0.008.
        if (slash > 0)
            return s.left(slash).toDouble() / s.mid(slash + 1).toDouble();
        return s.toDouble();
    }
};

// The leading number of a text such as "F5.6", "50mm(75mm)", "117.5m".
double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("[-+]?[0-9]+(\\.[0-9]+)?"));
    const auto m = re.match(text);
    // "F5.6" gives 5.6 and "50mm(75mm)" gives 50; with no digits the NaN makes the later
    // EXPECT_NEAR fail.
    return m.hasMatch() ? m.captured(0).toDouble() : qQNaN();
}

// Degrees and minutes of "<ref> 35°41.375' (...)".
double coordinate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("([0-9.]+)\u00B0([0-9.]+)'"));
    const auto m = re.match(text);
    // "35°41.375'" gives 35 + 41.375 / 60 = 35.6895833 degrees.
    return m.hasMatch() ? m.captured(1).toDouble() + m.captured(2).toDouble() / 60.0 : qQNaN();
}

void expectNear(double ours, double ref, double relTolerance, const QString& what)
{
    // The tolerance is relative to the reference, with a floor of 1e-9 so a reference of 0 still
    // compares; for 0.008 at 1 % it is 0.00008.
    EXPECT_NEAR(ours, ref, std::max(1e-9, std::abs(ref) * relTolerance)) << what.toStdString();
}

bool corpusPresent()
{
    const QString corpus = testenv::corpusDir();
    // An empty corpus setting or a corpus without an exif folder makes the corpus tests skip.
    return !corpus.isEmpty() && QDir(corpus + "/exif").exists();
}

void compareStandardItems()
{
    const QString corpus = testenv::corpusDir();
    exiftest::freshDefaults();
    // The unit text that ends SYTR; it is cut off before the exposure time is parsed as a
    // fraction.
    const QString unit = GetKubun(Kubun::X07, QStringLiteral("SEC"));

    const QStringList files = QDir(corpus + "/exif").entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int compared = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = corpus + "/exif/" + name;
        // Each photo has a reference file of the same name plus ".exiftool.json" in exif-ref; its
        // top level is an array whose first element holds the tags.
        QFile jf(corpus + "/exif-ref/" + name + ".exiftool.json");
        ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
        const Ref ref{QJsonDocument::fromJson(jf.readAll()).array().at(0).toObject()};

        const ExifFileClass cls = exifFileClass(path);
        const int result = ReadExifFile(path);
        // Files of the Other class must return 0 and leave the make at "---".
        if (cls == ExifFileClass::Other) {
            // Neither a JPEG nor a TIFF-type file (RAF, RW2): no Exif read.
            EXPECT_EQ(result, 0);
            EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("---"));
            continue;
        }
        // When the reference has no Make, the file is not counted and must also show "---".
        if (!ref.has("IFD0:Make")) {
            EXPECT_EQ(ExifData.M_MAKE, QStringLiteral("---"));
            continue;
        }
        ++compared;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(ExifData.M_MAKE, ref.text("IFD0:Make").trimmed());
        EXPECT_EQ(ExifData.M_MODEL, ref.text("IFD0:Model").trimmed());
        if (ref.has("ExifIFD:DateTimeOriginal")) {
            EXPECT_EQ(ExifData.DATETIME, ref.text("ExifIFD:DateTimeOriginal"));
        }
        if (ref.has("ExifIFD:ExposureTime")) {
            // This ASSERT returns from compareStandardItems, so a missing unit ends the checks of
            // every remaining file.
            ASSERT_TRUE(ExifData.SYTR.endsWith(unit));
            expectNear(Ref::fraction(ExifData.SYTR.chopped(unit.size())), ref.number("ExifIFD:ExposureTime"), 0.01,
                       "exposure time " + ExifData.SYTR);
        }
        if (ref.has("ExifIFD:FNumber"))
            expectNear(leadingNumber(ExifData.SBR), ref.number("ExifIFD:FNumber"), 0.01, "f-number " + ExifData.SBR);
        if (ref.has("ExifIFD:FocalLength")) {
            // Focal length uses an absolute tolerance of 0.051, not a relative one.
            EXPECT_NEAR(leadingNumber(ExifData.LZ_STN), ref.number("ExifIFD:FocalLength"), 0.051)
                << ExifData.LZ_STN.toStdString();
        }
        // ISO: the last of ISOSpeedRatings and StandardOutputSensitivity that is set (65535 is none).
        QString iso;
        // The later key overwrites the earlier one, and a value of 65535 is passed over.
        for (const char* key : {"ExifIFD:ISO", "ExifIFD:StandardOutputSensitivity"})
            if (ref.has(key) && ref.text(key) != QLatin1String("65535"))
                iso = QString::number(qint64(ref.number(key)));
        const bool sonyCanon = ExifData.MakerKey == QLatin1String("SONY") || ExifData.MakerKey == QLatin1String("CANON");
        // For SONY and CANON, RecommendedExposureIndex takes the place of both keys above.
        if (sonyCanon && ref.has("ExifIFD:RecommendedExposureIndex"))
            iso = QString::number(qint64(ref.number("ExifIFD:RecommendedExposureIndex")));
        if (!iso.isEmpty()) {
            EXPECT_EQ(ExifData.ISO, iso);
        }
        if (ref.has("GPS:GPSLatitude") && ref.has("GPS:GPSLatitudeRef")) {
            // Minutes are shown with three decimals: a thousandth of a minute is about 2e-5 degrees.
            EXPECT_NEAR(coordinate(ExifData.GPS_NS), ref.number("GPS:GPSLatitude"), 2e-5) << ExifData.GPS_NS.toStdString();
            // The latitude text must start with the X05 label looked up by the reference's raw ref
            // value.
            EXPECT_TRUE(ExifData.GPS_NS.startsWith(
                GetKubun(Kubun::X05, ref.tags.value("GPS:GPSLatitudeRef").toObject().value("num").toString())));
        }
        if (ref.has("GPS:GPSLongitude") && ref.has("GPS:GPSLongitudeRef")) {
            EXPECT_NEAR(coordinate(ExifData.GPS_EW), ref.number("GPS:GPSLongitude"), 2e-5) << ExifData.GPS_EW.toStdString();
        }
        // Altitude is compared only when GpsAltitudeRef is 0.
        if (ref.has("GPS:GPSAltitude") && ExifData.GpsAltitudeRef == 0) {
            EXPECT_NEAR(leadingNumber(ExifData.GPS_ALT), ref.number("GPS:GPSAltitude"), 0.01);
        }
    }
    // More than 20 files must reach the comparison, so a corpus that is mostly skipped still
    // fails.
    EXPECT_GT(compared, 20);
}

// Every item of every corpus file, one "key=value" line each.
QStringList everyItem()
{
    const QString corpus = testenv::corpusDir();
    QStringList lines;
    for (const QString& name : QDir(corpus + "/exif").entryList(QDir::Files, QDir::Name)) {
        ReadExifFile(corpus + "/exif/" + name);
        // Each item is read through its member pointer and prefixed with the file name, so two
        // runs give lines that match one to one.
        for (const ExifFieldDef& f : kExifFields)
            lines << name + u':' + QLatin1String(f.key) + u'=' + ExifData.*(f.member);
    }
    return lines;
}

TEST(ExifCorpus, StandardItemsAgreeWithTheReference)
{
    if (!corpusPresent())
        GTEST_SKIP() << "the shared corpus (corpus/exif) is not present";
    compareStandardItems();
}

// A TIFF-type file read by offset gives what the same bytes give when read whole.
TEST(ExifCorpus, TiffFilesReadByOffsetAsWhole)
{
    if (!corpusPresent())
        GTEST_SKIP() << "the shared corpus (corpus/exif) is not present";
    exiftest::freshDefaults();
    const QString dir = testenv::corpusDir() + "/exif/";
    int tiffs = 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name)) {
        QFile f(dir + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Only files whose first four bytes classify as TIFF take part.
        if (exifClassOfBytes(bytes.left(4)) != ExifFileClass::Tiff)
            continue;
        SCOPED_TRACE(name.toStdString());
        ++tiffs;
        // The whole buffer is read first and its items kept; the file read that follows must
        // return the same result and give the same items.
        const int whole = ReadExifBytes(bytes, ExifFileClass::Tiff, dir + name);
        QStringList expected;
        for (const ExifFieldDef& fd : kExifFields)
            expected << ExifData.*(fd.member);
        EXPECT_EQ(ReadExifFile(dir + name), whole);
        QStringList got;
        for (const ExifFieldDef& fd : kExifFields)
            got << ExifData.*(fd.member);
        EXPECT_EQ(got, expected);
    }
    EXPECT_GT(tiffs, 0);
}

// Read into a picture's own records, every camera file gives what the shared records get, titles
// included, and the shared records keep the photo read before.
TEST(ExifCorpus, ReadingIntoOwnRecordsLeavesTheSharedOnes)
{
    if (!corpusPresent())
        GTEST_SKIP() << "the shared corpus (corpus/exif) is not present";
    exiftest::freshDefaults();
    const QString dir = testenv::corpusDir() + "/exif/";
    const QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    // Starting from the last file means the first photo also has a different photo in the shared
    // records, as long as there is more than one file.
    QString previous = files.last();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const int result = ReadExifFile(dir + name);
        const TExif expected = ExifData;
        const TExifTitle expectedTitles = ExifTitles;
        // The shared records hold another photo; the picture's records something of their own.
        ReadExifFile(dir + previous);
        const TExif shown = ExifData;
        const TExifTitle shownTitles = ExifTitles;
        TExif own;
        TExifTitle ownTitles;
        // The own records start with leftovers, so equality with expected shows that the read
        // replaces earlier contents.
        own.COMMENT = QStringLiteral("left over");
        ownTitles.ETC_2 = QStringLiteral("left over");
        EXPECT_EQ(ReadExifFileInto(dir + name, own, ownTitles), result);
        EXPECT_TRUE(own == expected);
        EXPECT_TRUE(ownTitles == expectedTitles);
        EXPECT_EQ(own.MakerGroup, expected.MakerGroup);
        EXPECT_EQ(ownTitles.M_MODEL, expectedTitles.M_MODEL);
        // The shared records must still hold the previous photo after the read into the own
        // records.
        EXPECT_TRUE(ExifData == shown);
        EXPECT_TRUE(ExifTitles == shownTitles);
        previous = name;
    }
}

// Under a locale with a decimal comma the reader writes and reads its numbers as before.
TEST(ExifCorpus, ReadingIsTheSameUnderADecimalCommaLocale)
{
    if (!corpusPresent())
        GTEST_SKIP() << "the shared corpus (corpus/exif) is not present";
    exiftest::freshDefaults();
    // The items are gathered under the locale in force before the decimal-comma locale is set up,
    // to compare against later.
    const QStringList plain = everyItem();
    testenv::DecimalCommaLocale german;
    // A system without such a locale fails this test with the helper's message rather than
    // skipping it.
    ASSERT_TRUE(german.active()) << testenv::DecimalCommaLocale::missingText();
    compareStandardItems();
    // The items are gathered again under the comma locale; each line must equal its earlier
    // counterpart.
    const QStringList underGerman = everyItem();
    ASSERT_EQ(plain.size(), underGerman.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
        EXPECT_EQ(underGerman[i], plain[i]);
}

} // namespace
