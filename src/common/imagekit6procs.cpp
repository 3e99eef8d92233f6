// The table of the imaging kit's entry points and the stand-ins it holds while the kit is not bound.
// Kept apart from the loading (imagekit6.cpp), so that readers that only ask the table (the Exif
// reader) need nothing but Qt Core.
#include "common/imagekit6.h"

ImageKitProcsTable ImageKitProcs;

namespace {
// Stand-ins used while the kit is not bound: every operation fails without doing anything.
int32_t noFreeMemory(uint32_t) { return 0; }
int32_t noGetImageType(uint32_t, IKIMAGEINFO*) { return 0; }
int32_t noGetErrorStatus() { return IK_ERR_CANCELLED; }
uint32_t noCopyImage(uint32_t, int32_t, const char*, const char*, const char*) { return 0; }
int32_t noFileType(const char*, int32_t, IKFILEINFO*) { return 0; }
uint32_t noFileLoad(const char*, int32_t, int32_t, int32_t, int32_t, const char*, const char*, const char*) { return 0; }
int32_t noJpegExifInfo(const char*, IKEXIFINFO*) { return 0; }
int32_t noImageOut(void*, uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
uint32_t noGetImageFromHdc(void*, int32_t, int32_t, int32_t) { return 0; }
uint32_t noSharp(IKIMAGEREC*, const IKSHARPOPTIONS*, const char*, const char*, const char*) { return 0; }
int32_t noResizeEx(IKIMAGEREC*, IKIMAGEREC*, int32_t, int32_t, int32_t, int32_t, const char*, const char*, const char*)
{
    return 0;
}
int32_t noRotationEx(IKIMAGEREC*, IKIMAGEREC*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                     int32_t, const char*, const char*, const char*)
{
    return 0;
}

} // namespace

ImageKitProcsTable::ImageKitProcsTable() { setStandIns(); }

void ImageKitProcsTable::setStandIns()
{
    IKFreeMemory = noFreeMemory;
    IKGetImageType = noGetImageType;
    IKGetErrorStatus = noGetErrorStatus;
    IKCopyImage = noCopyImage;
    IKFileType = noFileType;
    IKFileLoad = noFileLoad;
    IKJpegExifInfo = noJpegExifInfo;
    IKImageOut = noImageOut;
    IKGetImageFromHdc = noGetImageFromHdc;
    IKSharp = noSharp;
    IKResizeEx = noResizeEx;
    IKRotationEx = noRotationEx;
}

bool ImageKitLoaded() { return ImageKitProcs.library != nullptr; }
