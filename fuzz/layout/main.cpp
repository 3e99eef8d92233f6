// libFuzzer target over the layout document readers: the input is a whole file, a binary layout
// document or an older text layout, read and checked, and then built into a detached page as the
// open command does. Seeds in fuzz/layout/seeds (our text, a Windows text, an older text layout,
// elements nested in one another, an embedded picture), the words of the format in
// fuzz/layout/layout.dict:
//   fuzz_layout -dict=fuzz/layout/layout.dict <work dir> fuzz/layout/seeds
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "exif/exiftexts.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutio.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"
#include "../common/silentui.h"

namespace {

void setUp()
{
    static QTemporaryDir* data = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/fuzz-layout-XXXXXX"));
    qputenv("XDG_DATA_HOME", data->path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_layout";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    static SilentUi silent;
    setUiServices(&silent);
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
    designState().ScreenPpi = 96;
    designState().DesignZoom = 100;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    LoadedLayout doc;
    QString detail;
    if (LoadLayoutBytes(bytes, &doc, &detail) != LoadError::None)
        return 0;
    PageBuildInput in;
    in.designSize = QSize(760, 1080);
    in.paperOffset = QPoint(15, 15);
    in.programFolder = QDir::tempPath();
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList notes;
    BuildLayoutPage(doc, in, &root, &counter, &notes, &detail);
    return 0;
}
