// The seeds of the maker-note fuzz targets (-make_seeds): cut from the photos of a corpus folder,
// and when none can be cut, a message that says why and a failing exit status.
#include <gtest/gtest.h>

#include <QDir>

#include "../../fuzz/makernote/makernote_seeds.h"
#include "exiftestutil.h"

using namespace tiffw;

namespace {

QByteArray photoOf(const QByteArray& make, const QByteArray& note)
{
    return jpegWithExif(tiff(exiftest::camera(make, Ifd().add(shortv(0x9209, 1)).add(blob(0x927C, note)))));
}

struct SeedCase {
    const char* name;
    bool folder;                                       // the corpus folder is there
    QList<std::pair<const char*, QByteArray>> photos;  // files put into it
    int status;
    const char* said;                                  // a part of the message
    int seeds;
};

void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class MakerNoteSeeds : public ::testing::TestWithParam<SeedCase> {};

TEST_P(MakerNoteSeeds, AreWrittenOrTheMessageSaysWhyNot)
{
    const SeedCase& c = GetParam();
    testenv::resetUserFolders();
    const QString corpus = testenv::root() + QStringLiteral("/corpus-") + QLatin1String(c.name);
    if (c.folder) {
        ASSERT_TRUE(QDir().mkpath(corpus));
        for (const auto& [file, bytes] : c.photos) {
            QFile f(corpus + u'/' + QLatin1String(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
    }
    const QString out = testenv::root() + QStringLiteral("/seeds-") + QLatin1String(c.name);
    QString message;
    EXPECT_EQ(mnfuzz::makeSeeds(out, corpus, "NIKON", false, &message), c.status);
    EXPECT_TRUE(message.contains(QLatin1String(c.said))) << message.toStdString();
    if (c.status != 0) {
        EXPECT_TRUE(message.contains(corpus)) << "the message names the folder looked in: " << message.toStdString();
    }
    const QStringList written = QDir(out).entryList(QDir::Files);
    EXPECT_EQ(written.size(), c.seeds) << written.join(u' ').toStdString();
    if (c.seeds == 1) {
        QFile seed(out + u'/' + written.first());
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        // The byte order ("II": 0), then the note as the photo holds it.
        EXPECT_EQ(seed.readAll(), QByteArray(1, '\0') + QByteArray("Nikon\0\2\0\0\0note", 14));
    }
}

INSTANTIATE_TEST_SUITE_P(
    FromACorpusFolder, MakerNoteSeeds,
    ::testing::Values(
        SeedCase{"missing", false, {}, 1, "no photo corpus at", 0},
        SeedCase{"empty", true, {}, 1, "no photo in", 0},
        SeedCase{"otherMaker", true, {{"canon.jpg", photoOf("Canon", "Canon note")}}, 1, "no photo in", 0},
        SeedCase{"notAPhoto", true, {{"notes.txt", QByteArray("plain text")}}, 1, "no photo in", 0},
        SeedCase{"nikon", true,
                 {{"canon.jpg", photoOf("Canon", "Canon note")},
                  {"nikon.jpg", photoOf("NIKON CORPORATION", QByteArray("Nikon\0\2\0\0\0note", 14))}},
                 0, "1 seed(s) written", 1}),
    [](const ::testing::TestParamInfo<SeedCase>& info) { return std::string(info.param.name); });

} // namespace
