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
