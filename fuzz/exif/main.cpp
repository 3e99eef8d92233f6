// libFuzzer target over the whole-file Exif reader: the input is a photo file, read as a JPEG or a
// TIFF-type file by its first bytes, as ReadExifFile does. Seed with the corpus camera files:
//   fuzz_exif -dict=... <work dir> ../shared/corpus/exif   (from the project folder)
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"
#include "../common/silentui.h"

namespace {

void setUp()
{
    static QTemporaryDir* data = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-exif-XXXXXX"));
    qputenv("XDG_DATA_HOME", data->path().toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_exif";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    static SilentUi silent;
    setUiServices(&silent);
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ReadExifBytes(bytes, exifClassOfBytes(bytes.left(4)), QStringLiteral("fuzz.jpg"));
    return 0;
}
