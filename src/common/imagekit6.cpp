// Run-time binding of the imaging kit.
#include "common/imagekit6.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "common/messages.h"
#include "platform/heapreserve.h"
#include "platform/uiservices.h"

namespace {

const char* const kModuleName = "libvelmora_imagekit.so";

template <typename T>
bool bind(QLibrary& lib, const char* name, T* slot, QString* missing)
{
    QFunctionPointer f = lib.resolve(name);
    if (!f) {
        if (missing->isEmpty())
            *missing = QString::fromLatin1(name);
        return false;
    }
    *slot = reinterpret_cast<T>(f);
    return true;
}

} // namespace

QString ImageKitModulePath()
{
    const QString over = qEnvironmentVariable("VELMORA_IMAGEKIT");
    if (!over.isEmpty())
        return over;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/velmora/") +
                           QLatin1String(kModuleName));
}

bool LoadImageKitLibraries()
{
    if (ImageKitLoaded())
        return true;
    HeapKeepFreedForReuse();
    const QString path = ImageKitModulePath();
    auto* lib = new QLibrary(path);
    QString missing;
    bool ok = lib->load();
    ImageKitProcsTable t;
    if (ok) {
        // Each entry is looked up even after one is missing, so that the message names the first.
        ok &= bind(*lib, "IKFreeMemory", &t.IKFreeMemory, &missing);
        ok &= bind(*lib, "IKGetImageType", &t.IKGetImageType, &missing);
        ok &= bind(*lib, "IKGetErrorStatus", &t.IKGetErrorStatus, &missing);
        ok &= bind(*lib, "IKCopyImage", &t.IKCopyImage, &missing);
        ok &= bind(*lib, "IKFileType", &t.IKFileType, &missing);
        ok &= bind(*lib, "IKFileLoad", &t.IKFileLoad, &missing);
        ok &= bind(*lib, "IKJpegExifInfo", &t.IKJpegExifInfo, &missing);
        ok &= bind(*lib, "IKImageOut", &t.IKImageOut, &missing);
        ok &= bind(*lib, "IKGetImageFromHdc", &t.IKGetImageFromHdc, &missing);
        ok &= bind(*lib, "IKSharp", &t.IKSharp, &missing);
        ok &= bind(*lib, "IKResizeEx", &t.IKResizeEx, &missing);
        ok &= bind(*lib, "IKRotationEx", &t.IKRotationEx, &missing);
    }
    if (!ok) {
        if (lib->isLoaded())
            lib->unload();
        delete lib;
        // Pictures cannot be processed: say which file (and entry point) is at fault, once.
        QString name = QDir::toNativeSeparators(path);
        if (!missing.isEmpty())
            name += QStringLiteral(" : ") + missing;
        ui().messageBox(MsgKind::Error,
                        GetErrMsg_E061() + QStringLiteral("\r\n\r\n") + GetErrMsg_E060() + QStringLiteral("[ ") + name +
                            QStringLiteral(" ]"),
                        QString(), MsgButtons::Ok);
        return false;
    }
    t.library = lib;
    ImageKitProcs = t;
    return true;
}

void FreeImageKitLibraries()
{
    QLibrary* lib = ImageKitProcs.library;
    ImageKitProcs.setStandIns();
    ImageKitProcs.library = nullptr;
    // The module itself stays mapped until the process ends: the threads that ran its code keep
    // thread-local state of it, which must not be left pointing into unmapped memory.
    delete lib;
}
