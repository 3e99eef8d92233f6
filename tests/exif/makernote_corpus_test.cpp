// The maker-note decoders against a reference reader, on real camera files of the shared corpus.
//
// Each photo of corpus/exif is read with the program's reader while every value-text lookup answers
// "SECTION[key]" (the code mode of the developer tools), and its reading is compared with the
// reference reading in corpus/exif-ref by the rules of makernote_reference.h.
#include <gtest/gtest.h>

#include <QDir>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "exiftestutil.h"
#include "makernote_reference.h"
#include "testenv.h"

namespace {

TEST(MakerNoteCorpus, DecodedCodesMatchTheReferenceReading)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty() || !QDir(corpus + QStringLiteral("/exif")).exists())
        GTEST_SKIP() << "the shared corpus (../shared/corpus) is not present";
    exiftest::freshDefaults();
    setExifKubunCodeMode(true);

    const QStringList files = QDir(corpus + QStringLiteral("/exif")).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const int result = ReadExifFile(corpus + QStringLiteral("/exif/") + name);
        if (result == 1) {
            EXPECT_FALSE(ExifData.MakerGroup.isEmpty()) << name.toStdString() << ": a read photo always has a maker group";
        }
        makernoteref::expectLikeTheReference(corpus, name, ExifData);
    }
    setExifKubunCodeMode(false);
}

} // namespace
