// exifdump as a command-line tool: it reads a photo's Exif data with nothing but Qt Core and the
// system's libraries, no library of a GUI or a window system.
#include <gtest/gtest.h>

#include "exiftestutil.h"
#include "loadedlibraries.h"

using namespace tiffw;

TEST(ExifDumpTool, ReadsAPhotoWithoutAnyGuiLibrary)
{
    exiftest::freshDefaults();
    const QString photo = exiftest::writeFile(
        QStringLiteral("tool.jpg"), jpegWithExif(tiff(exiftest::camera("Maker", Ifd().add(shortv(0x9208, 1))))));
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--codes")},
                                       QStringList{QStringLiteral("--missing")}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        const loadedlibs::Run r =
            loadedlibs::run(QStringLiteral(VELMORA_BIN_DIR "/exifdump"), options + QStringList{photo});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0);
        if (options.isEmpty()) {
            EXPECT_TRUE(r.out.contains("FILE=" + photo.toUtf8() + '\n')) << r.out.constData();
            EXPECT_TRUE(r.out.contains("M_MAKE=Maker\n")) << r.out.constData();
        }
        EXPECT_TRUE(r.libraries.contains(QStringLiteral("libQt6Core.so.6"))) << r.libraries.join(u' ').toStdString();
        EXPECT_EQ(loadedlibs::guiLibraries(r.libraries), QStringList()) << r.libraries.join(u' ').toStdString();
    }
}
