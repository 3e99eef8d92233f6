#pragma once
// Run-time binding of the imaging kit. The kit is our shared module libvelmora_imagekit.so, looked
// for in <program folder>/../lib/velmora/ (or at the path in the environment variable
// VELMORA_IMAGEKIT, for tests and development). The program reaches every kit operation through
// the one table ImageKitProcs.
//
// Until the kit is bound, and when it could not be bound, every slot holds a stand-in that fails:
// loads give 0, drawing gives 0 and IKGetErrorStatus gives 1 (nothing done), so callers never call
// through a null pointer and the program runs on without pictures.
#include <QString>

#include "platform/imagekit/ikapi.h"

class QLibrary;

struct ImageKitProcsTable {
    // The one module that stands in for the kit's libraries; null when not loaded.
    QLibrary* library = nullptr;

    decltype(&::IKFreeMemory) IKFreeMemory;
    decltype(&::IKGetImageType) IKGetImageType;
    decltype(&::IKGetErrorStatus) IKGetErrorStatus;
    decltype(&::IKCopyImage) IKCopyImage;
    decltype(&::IKFileType) IKFileType;
    decltype(&::IKFileLoad) IKFileLoad;
    decltype(&::IKJpegExifInfo) IKJpegExifInfo;
    decltype(&::IKImageOut) IKImageOut;
    decltype(&::IKGetImageFromHdc) IKGetImageFromHdc;
    decltype(&::IKSharp) IKSharp;
    decltype(&::IKResizeEx) IKResizeEx;
    decltype(&::IKRotationEx) IKRotationEx;

    ImageKitProcsTable();
    void setStandIns();
};

extern ImageKitProcsTable ImageKitProcs;

// Where the module is looked for.
QString ImageKitModulePath();
// Loads the module and binds every entry point. On failure the table keeps its stand-ins, one error
// message names the missing module or entry point, and false is returned.
bool LoadImageKitLibraries();
// Unbinds and unloads the module; the stand-ins return.
void FreeImageKitLibraries();
// True while the kit is bound.
bool ImageKitLoaded();
