// Picture-file helpers over the imaging kit.
#include "common/libik5.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

#include "common/imagekit6.h"
#include "common/messages.h"
#include "platform/uiservices.h"

// Every load helper writes these shared records. IkLoadImageFile zeroes IkFileInfo before it
// loads; IkLoadImageExifCheck zeroes it only for a missing file, so otherwise its status comes
// from that helper's own IKFileType call.
IKFILEINFO IkFileInfo{};
IKIMAGEINFO IkImageInfo{};
IKEXIFINFO IkJpegExifInfoRec{};
IKIMAGEREC IkSrcImage{};
IKIMAGEREC IkDstImage{};

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Every kit call takes its file name as bytes in the encoding QFile::encodeName gives, so every
// call goes through this conversion.
QByteArray kitPath(const QString& fileName) { return QFile::encodeName(fileName); }

// A file, not a folder, of that name exists.
bool fileExists(const QString& fileName)
{
    // An empty name counts as missing, so callers return before any kit call.
    if (fileName.isEmpty())
        return false;
    const QFileInfo fi(fileName);
    return fi.exists() && !fi.isDir();
}

void release(uint32_t image)
{
    if (image)
        ImageKitProcs.IKFreeMemory(image);
}

} // namespace

QString IkErrorText(int code)
{
    // Codes 12 and 13, 0, negatives and anything above 17 fall to the default and give an empty
    // text, which ShowIkError still shows in a box for codes above 0.
    switch (code) {
    case 1: return GetErrMsg_E062();
    case 2: return GetErrMsg_E063();
    case 3: return GetErrMsg_E064();
    case 4: return GetErrMsg_E065();
    case 5: return GetErrMsg_E066();
    case 6: return GetErrMsg_E067();
    case 7: return GetErrMsg_E068();
    case 8: return GetErrMsg_E069();
    case 9: return GetErrMsg_E070();
    case 10: return GetErrMsg_E071();
    case 11: return GetErrMsg_E072();
    case 14: return GetErrMsg_E073();
    case 15: return GetErrMsg_E074();
    case 16: return GetErrMsg_E075();
    case 17: return GetErrMsg_E076();
    default: return QString();
    }
}

void ShowIkError(int code)
{
    // Zero or a negative code means no error, so there is neither a beep nor a box.
    if (code <= 0)
        return;
    const QString text = IkErrorText(code);
    ui().beep();
    // Only code 1 is shown as information; every other positive code is shown as an error.
    ui().messageBox(code == 1 ? MsgKind::Information : MsgKind::Error, text, QString(), MsgButtons::Ok);
}

void ShowIkFileError(const QString& fileName)
{
    ui().beep();
    QString text;
    // With a status of 48 the first paragraph is left out, so the text starts with the two line
    // breaks and the file name.
    if (IkFileInfo.status != 48)
        text = GetErrMsg_E059();
    text += kCrLf + kCrLf + GetErrMsg_E060() + QStringLiteral("[ ") + fileName + QStringLiteral(" ]");
    ui().messageBox(MsgKind::Error, text, QString(), MsgButtons::Ok);
}

void ShowIkFileError2(const QString& fileName, uint32_t* result)
{
    ui().beep();
    QString text;
    if (IkFileInfo.status != 48)
        text = GetErrMsg_E059();
    text += kCrLf + kCrLf + GetErrMsg_E060() + QStringLiteral("[") + fileName + QStringLiteral("]");
    ui().messageBox(MsgKind::Error, text, QString(), MsgButtons::Ok);
    // result may be null; the loaders pass their local handle, so it reads 0 after the message.
    if (result)
        *result = 0;
}

uint32_t IkLoadImageFile(const QString& fileName, QString* info, int longSide, int angle, bool mirrorLeftRight,
                         bool mirrorTopBottom, bool fit)
{
    // A missing file gives 0 silently here, unlike IkLoadImageExifCheck, which shows the
    // file-error message for it.
    if (!fileExists(fileName))
        return 0;
    const QByteArray path = kitPath(fileName);
    // A status left from an earlier file must not decide this file's message.
    std::memset(&IkFileInfo, 0, sizeof IkFileInfo);
    // Only with fit and a positive longSide is the long side passed as IKFileLoad's second
    // argument; otherwise that argument is 0.
    uint32_t image = ImageKitProcs.IKFileLoad(path.constData(), fit && longSide > 0 ? longSide : 0, 0, 0, 0,
                                              nullptr, nullptr, nullptr);
    if (!image) {
        ShowIkFileError(fileName);
        return 0;
    }
    // The result is not checked; IkImageInfo is only filled for callers that read width and height
    // from it.
    ImageKitProcs.IKGetImageType(image, &IkImageInfo);
    // IKFileType runs after the load, so a failure here must free the loaded image before the
    // message is shown.
    if (!ImageKitProcs.IKFileType(path.constData(), 0, &IkFileInfo)) {
        release(image);
        ShowIkFileError(fileName);
        return 0;
    }
    if (info)
        *info = QStringLiteral("%1,%2,%3,%4,%5")
                    .arg(IkFileInfo.fileSize)
                    .arg(IkFileInfo.width)
                    .arg(IkFileInfo.height)
                    .arg(IkFileInfo.fileKind)
                    .arg(IkFileInfo.status);

    if (fit) {
        // Example: 4000 wide by 3000 high with longSide 1000 gives ratio 0.75, so w = 1000 and h =
        // 750. 3000 wide by 4000 high gives ratio 1.333…, so w = int(750.0…) = 750 and h = 1000;
        // int() truncates.
        const double ratio = double(IkFileInfo.height) / double(IkFileInfo.width);
        int w, h;
        if (ratio >= 1) {
            w = int(longSide / ratio);
            h = longSide;
        } else {
            w = longSide;
            h = int(longSide * ratio);
        }
        // A very thin picture keeps at least one pixel across.
        w = std::max(w, 1);
        h = std::max(h, 1);
        IkSrcImage = {image, 0};
        // The destination is cleared so that its handle stays 0 unless IKResizeEx sets it.
        IkDstImage = {0, 0};
        const int32_t ok = ImageKitProcs.IKResizeEx(&IkSrcImage, &IkDstImage, w, h, -1, 0, nullptr, nullptr, nullptr);
        // The status is read before the release, so that it is the status of the resize call.
        const int code = ok ? 0 : ImageKitProcs.IKGetErrorStatus();
        // The source is freed whether or not the resize worked; on success only the resized image
        // lives on.
        release(image);
        if (!ok) {
            // Codes 0 and 1 pass without a message; only codes above 1 are shown.
            if (code > 1)
                ShowIkError(code);
            return 0;
        }
        image = IkDstImage.handle;
    }

    // With no turn and no mirror, the image, resized or not, is returned as it is.
    if (angle == 0 && !mirrorLeftRight && !mirrorTopBottom)
        return image;

    IkSrcImage = {image, 0};
    IkDstImage = {0, 0};
    // Each mirror flag is passed as -1 for on and 0 for off; angle goes through unchanged.
    const int32_t ok = ImageKitProcs.IKRotationEx(&IkSrcImage, &IkDstImage, angle, mirrorLeftRight ? -1 : 0,
                                                  mirrorTopBottom ? -1 : 0, -1, 0, 0, 0, 0, 0, nullptr, nullptr,
                                                  nullptr);
    const int code = ok ? 0 : ImageKitProcs.IKGetErrorStatus();
    release(image);
    if (ok)
        return IkDstImage.handle;
    if (code > 1)
        ShowIkError(code);
    // A handle a failed rotation left in the destination record is freed, and the record is
    // cleared so that it holds no stale handle.
    release(IkDstImage.handle);
    IkDstImage.handle = 0;
    return 0;
}

uint32_t IkLoadImageExifCheck(const QString& fileName, bool* exifFlag)
{
    // The flag is cleared first, so every early return reports no Exif.
    if (exifFlag)
        *exifFlag = false;
    uint32_t image = 0;
    const QByteArray path = kitPath(fileName);
    if (!fileExists(fileName)) {
        // Zeroing gives status 0, which is not 48, so the message includes the E059 paragraph.
        std::memset(&IkFileInfo, 0, sizeof IkFileInfo);
        ShowIkFileError2(fileName, &image);
        return 0;
    }
    // Here IKFileType runs before the load, so no image exists when it fails. When IKFileLoad
    // fails, the assignment leaves image at 0.
    if (!ImageKitProcs.IKFileType(path.constData(), 0, &IkFileInfo) ||
        !(image = ImageKitProcs.IKFileLoad(path.constData(), IkDisplayLongSide, 0, 0, 0, nullptr, nullptr, nullptr))) {
        ShowIkFileError2(fileName, &image);
        return 0;
    }
    ImageKitProcs.IKGetImageType(image, &IkImageInfo);
    // Only the JPEG-with-Exif kind is probed; for every other kind the flag stays false.
    if (IkFileInfo.fileKind == IK_KIND_JPEG_EXIF) {
        // The thumbnail is cleared before the call, so that a handle left from an earlier call is
        // not freed again below.
        IkJpegExifInfoRec.thumbnail = 0;
        const bool exif = ImageKitProcs.IKJpegExifInfo(path.constData(), &IkJpegExifInfoRec) != 0;
        if (exifFlag)
            *exifFlag = exif;
        // Only the flag is reported, so any thumbnail the Exif call made is freed at once.
        if (exif && IkJpegExifInfoRec.thumbnail) {
            release(IkJpegExifInfoRec.thumbnail);
            IkJpegExifInfoRec.thumbnail = 0;
        }
    }
    return image;
}

bool IkImageToJpeg(uint32_t image, QByteArray* jpeg)
{
    if (image < 1 || !jpeg)
        return false;
    IKIMAGEINFO info{};
    if (!ImageKitProcs.IKGetImageType(image, &info) || info.width <= 0 || info.height <= 0)
        return false;
    QImage bitmap(info.width, info.height, QImage::Format_RGB32);
    if (bitmap.isNull())
        return false;
    // The white fill is what remains wherever the kit's drawing leaves pixels untouched.
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    const bool drawn = ImageKitProcs.IKImageOut(&painter, image, 0, 0, info.width, info.height, -1, 0, 0) != 0;
    // The painter is ended so that drawing on the bitmap is finished before it is encoded.
    painter.end();
    if (!drawn)
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    // jpeg is assigned only after a successful write, so a failure leaves it untouched.
    if (!writer.write(bitmap))
        return false;
    *jpeg = bytes;
    return true;
}
