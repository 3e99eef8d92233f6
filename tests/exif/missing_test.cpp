// Value-text lookups that find no text: what `exifdump --missing` lists, and that real camera files
// leave none.
#include <gtest/gtest.h>

#include <QDir>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exiftestutil.h"

using namespace tiffw;

namespace {

class MissingTexts : public ::testing::Test {
protected:
    void SetUp() override { exiftest::freshDefaults(); }
    void TearDown() override { setExifKubunMissSink(nullptr); }
};

TEST_F(MissingTexts, LookupsWithoutATextAreRecorded)
{
    struct Case {
        const char* name;
        int lightSource;
        QStringList misses;
    };
    const Case cases[] = {
        {"a light source with its text", 1, {}},
        {"a light source no table knows", 99, {QStringLiteral("X01[99]")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList misses;
        setExifKubunMissSink(&misses);
        exiftest::readJpeg(tiff(exiftest::camera("Maker", Ifd().add(shortv(0x9208, c.lightSource)))));
        setExifKubunMissSink(nullptr);
        EXPECT_EQ(misses, c.misses);
    }
}

// Codes of current bodies, with the texts that say what public maker-note tables say they mean.
TEST_F(MissingTexts, CodesOfCurrentBodiesHaveTheirMeaning)
{
    struct Case {
        Kubun section;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {Kubun::N02, "KELVIN", "色温度設定"},                 // Nikon white balance set in Kelvin
        {Kubun::N26, "2197", "オートエリアAF"},               // Nikon Z: hybrid AF, auto area
        {Kubun::N26, "1208", "ワイドエリアAF（C1/C2）"},
        {Kubun::N26, "0199", "オートエリアAF"},
        {Kubun::OLY02, "8", "ポートレート"},                  // Olympus scene codes of tag 0x0509
        {Kubun::OLY02, "24", "料理"},
        {Kubun::OLY02, "197", "流し撮り"},
        {Kubun::C18, "22", "全域AF"},                         // Canon R-series AF area
        {Kubun::FUJ01, "288", "ASTIA／ソフト"},               // Fujifilm film simulations
        {Kubun::FUJ01, "512", "Velvia／ビビッド"},
        {Kubun::FUJ12, "43296", "先幕シンクロ"},              // Fujifilm flash with a shoe-mounted unit
        {Kubun::S09, "9", "ライト"},                          // Sony JPEG quality
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kubunSectionName(c.section).toStdString() + "[" + c.key + "]");
        EXPECT_EQ(GetKubun(c.section, QLatin1String(c.key)), QString::fromUtf8(c.text));
    }
}

// Every coded value of the corpus camera files has its text: `exifdump --missing` prints nothing.
TEST_F(MissingTexts, CorpusFilesHaveATextForEveryCode)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty() || !QDir(corpus + "/exif").exists())
        GTEST_SKIP() << "the shared corpus (corpus/exif) is not present";
    const QStringList files = QDir(corpus + "/exif").entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QStringList misses;
        setExifKubunMissSink(&misses);
        ReadExifFile(corpus + "/exif/" + name);
        setExifKubunMissSink(nullptr);
        EXPECT_TRUE(misses.isEmpty()) << misses.join(u' ').toStdString();
    }
}

} // namespace
