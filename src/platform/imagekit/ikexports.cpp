// The kit's exported entry points. Each sets the error status of its call (0 on success) and never
// lets an exception or a library error leave the module.
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <exception>

#include <unistd.h>

#include "platform/imagekit/ikcore.h"

#define IK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString pathOf(const char* path) { return path ? QFile::decodeName(QByteArray(path)) : QString(); }

// Runs body; an escaping exception becomes error 17 (2 for bad_alloc) and the given failure value.
template <typename R, typename F>
R guarded(R failure, F&& body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        ik::setError(IK_ERR_NO_MEMORY);
    } catch (...) {
        ik::setError(IK_ERR_INTERNAL);
    }
    return failure;
}

uint32_t fail(int code)
{
    ik::setError(code);
    return 0;
}

// A source record's image; sets error 8 or 7 when there is none.
bool sourceImage(const IKIMAGEREC* src, QImage* out)
{
    if (!src) {
        ik::setError(IK_ERR_BAD_ARGUMENT);
        return false;
    }
    if (!ik::lookupImage(src->handle, out)) {
        ik::setError(IK_ERR_BAD_HANDLE);
        return false;
    }
    return true;
}

int32_t storeResult(QImage image, IKIMAGEREC* dst)
{
    const uint32_t h = ik::storeImage(std::move(image));
    if (!h)
        return int32_t(fail(IK_ERR_NO_MEMORY));
    if (dst) {
        dst->handle = h;
        dst->reserved = 0;
    }
    return 1;
}

} // namespace

IK_EXPORT int32_t IKFileType(const char* path, int32_t, IKFILEINFO* info)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        if (!path || !info)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        std::memset(info, 0, sizeof *info);
        // The file's start (a JPEG's markers up to its first scan), read once for the calls that
        // follow about the same file; the whole file only for a TIFF larger than that.
        const QString file = pathOf(path);
        ik::FileHead head;
        int rc = ik::readHead(file, &head);
        ik::Probe p;
        if (!rc && head.probed) {
            rc = head.probeRc;
            p = head.probe;
        } else if (!rc) {
            if (head.whole())
                rc = ik::probe(head.data(), head.size(), &p);
            else if (ik::isJpeg(head.data(), head.size()))
                rc = ik::jpegProbe(head.data(), head.size(), &p, size_t(head.fileSize));
            else {
                QByteArray bytes;
                rc = ik::readFile(file, &bytes);
                if (!rc)
                    rc = ik::probe(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &p);
            }
            ik::rememberProbe(file, head, rc, p);
        }
        info->fileSize = uint32_t(head.fileSize);
        if (rc) {
            info->status = int16_t(rc);
            return int32_t(fail(rc));
        }
        info->width = p.width;
        info->height = p.height;
        info->fileKind = int16_t(p.kind);
        info->bitsPerPixel = p.bitsPerPixel;
        return 1;
    });
}

IK_EXPORT uint32_t IKFileLoad(const char* path, int32_t fitLongSide, int32_t, int32_t, int32_t, const char*,
                              const char*, const char*)
{
    return guarded<uint32_t>(0, [&]() -> uint32_t {
        ik::setError(IK_OK);
        if (!path || fitLongSide < 0)
            return fail(IK_ERR_BAD_ARGUMENT);
        const QString file = pathOf(path);
        QImage image;
        ik::FileHead head;
        int fd = -1;
        if (int rc = ik::readHead(file, &head, &fd, false))
            return fail(rc);
        int rc = IK_OK;
        if (ik::isJpeg(head.data(), head.size()) && !head.whole()) {
            // The entropy-coded data is read from the file as it is decoded.
            rc = ik::jpegDecodeFile(head, fd, fitLongSide, &image, nullptr);
            ::close(fd);
        } else {
            ::close(fd);
            QByteArray bytes;
            const QByteArray* whole = &head.bytes;
            if (!head.whole()) {
                if ((rc = ik::readFile(file, &bytes)))
                    return fail(rc);
                whole = &bytes;
            }
            rc = ik::decode(reinterpret_cast<const uint8_t*>(whole->constData()), size_t(whole->size()), fitLongSide,
                            &image);
        }
        if (rc)
            return fail(rc);
        const uint32_t h = ik::storeImage(std::move(image));
        return h ? h : fail(IK_ERR_NO_MEMORY);
    });
}

IK_EXPORT int32_t IKJpegExifInfo(const char* path, IKEXIFINFO* info)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        if (!path || !info)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        std::memset(info, 0, sizeof *info);
        // The Exif block sits among the markers before the first scan: the file's head holds it.
        const QString file = pathOf(path);
        ik::FileHead head;
        if (int rc = ik::readHead(file, &head))
            return int32_t(fail(rc));
        QByteArray bytes = head.bytes;
        ik::ExifBlock exif;
        int rc = ik::jpegExif(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &exif);
        if (rc && ik::isJpeg(head.data(), head.size()) && !head.headersComplete && !head.whole()) {
            if (int readRc = ik::readFile(file, &bytes))
                return int32_t(fail(readRc));
            rc = ik::jpegExif(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &exif);
        }
        if (rc)
            return int32_t(fail(rc));
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        info->hasExif = 1;
        info->tiffOffset = int32_t(exif.tiffOffset);
        info->tiffLength = int32_t(exif.tiffLength);
        if (exif.thumbLength) {
            QImage thumb;
            // A thumbnail that does not decode leaves the field 0; the Exif block itself is fine.
            if (ik::jpegDecode(data + exif.thumbOffset, exif.thumbLength, 0, &thumb, nullptr) == IK_OK) {
                info->thumbOffset = int32_t(exif.thumbOffset);
                info->thumbLength = int32_t(exif.thumbLength);
                info->thumbWidth = thumb.width();
                info->thumbHeight = thumb.height();
                info->thumbnail = ik::storeImage(std::move(thumb));
            }
        }
        return 1;
    });
}

IK_EXPORT int32_t IKGetImageType(uint32_t image, IKIMAGEINFO* info)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        if (!info)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        QImage img;
        if (!ik::lookupImage(image, &img))
            return int32_t(fail(IK_ERR_BAD_HANDLE));
        std::memset(info, 0, sizeof *info);
        info->width = img.width();
        info->height = img.height();
        info->bitsPerPixel = img.hasAlphaChannel() ? 32 : 24;
        return 1;
    });
}

IK_EXPORT uint32_t IKCopyImage(uint32_t image, int32_t, const char*, const char*, const char*)
{
    return guarded<uint32_t>(0, [&]() -> uint32_t {
        ik::setError(IK_OK);
        QImage img;
        if (!ik::lookupImage(image, &img))
            return fail(IK_ERR_BAD_HANDLE);
        const uint32_t h = ik::storeImage(img);  // shared until either side changes: images never change
        return h ? h : fail(IK_ERR_NO_MEMORY);
    });
}

IK_EXPORT int32_t IKResizeEx(IKIMAGEREC* src, IKIMAGEREC* dst, int32_t width, int32_t height, int32_t, int32_t,
                             const char*, const char*, const char*)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        QImage img;
        if (!sourceImage(src, &img))
            return 0;
        if (!dst || width <= 0 || height <= 0)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        if (int64_t(width) * height > IK_MAX_PIXELS)
            return int32_t(fail(IK_ERR_TOO_LARGE));
        QImage out = ik::resized(img, width, height);
        if (out.isNull())
            return int32_t(fail(IK_ERR_NO_MEMORY));
        return storeResult(std::move(out), dst);
    });
}

IK_EXPORT int32_t IKRotationEx(IKIMAGEREC* src, IKIMAGEREC* dst, int32_t angle, int32_t mirrorLeftRight,
                               int32_t mirrorTopBottom, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                               const char*, const char*, const char*)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        QImage img;
        if (!sourceImage(src, &img))
            return 0;
        if (!dst)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        if (angle % 9000 != 0) {
            // The bounding box of a free turn grows; keep it within the pixel limit.
            const double r = (angle % 36000) / 100.0 * 3.14159265358979 / 180.0;
            const double w = std::abs(img.width() * std::cos(r)) + std::abs(img.height() * std::sin(r));
            const double h = std::abs(img.width() * std::sin(r)) + std::abs(img.height() * std::cos(r));
            if (w * h > double(IK_MAX_PIXELS))
                return int32_t(fail(IK_ERR_TOO_LARGE));
        }
        QImage out = ik::rotated(img, angle, mirrorLeftRight != 0, mirrorTopBottom != 0);
        if (out.isNull())
            return int32_t(fail(IK_ERR_NO_MEMORY));
        return storeResult(std::move(out), dst);
    });
}

IK_EXPORT uint32_t IKSharp(IKIMAGEREC* src, const IKSHARPOPTIONS* options, const char*, const char*, const char*)
{
    return guarded<uint32_t>(0, [&]() -> uint32_t {
        ik::setError(IK_OK);
        QImage img;
        if (!sourceImage(src, &img))
            return 0;
        IKSHARPOPTIONS o{80, 10, 2};
        if (options)
            o = *options;
        if (o.amountPercent < 1 || o.amountPercent > 500 || o.radiusTenths < 1 || o.radiusTenths > 100 ||
            o.threshold < 0 || o.threshold > 255)
            return fail(IK_ERR_BAD_ARGUMENT);
        QImage out = ik::sharpened(img, o.amountPercent, o.radiusTenths, o.threshold);
        if (out.isNull())
            return fail(IK_ERR_NO_MEMORY);
        const uint32_t h = ik::storeImage(std::move(out));
        return h ? h : fail(IK_ERR_NO_MEMORY);
    });
}

IK_EXPORT int32_t IKImageOut(void* dc, uint32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t, int32_t, int32_t)
{
    return guarded<int32_t>(0, [&]() -> int32_t {
        ik::setError(IK_OK);
        QImage img;
        if (!ik::lookupImage(image, &img))
            return int32_t(fail(IK_ERR_BAD_HANDLE));
        auto* painter = static_cast<QPainter*>(dc);
        if (!painter || right <= left || bottom <= top)
            return int32_t(fail(IK_ERR_BAD_ARGUMENT));
        if (!painter->isActive())
            return int32_t(fail(IK_ERR_DRAW));
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(QRect(left, top, right - left, bottom - top), img);
        painter->restore();
        return 1;
    });
}

IK_EXPORT uint32_t IKGetImageFromHdc(void* dc, int32_t width, int32_t height, int32_t bits)
{
    return guarded<uint32_t>(0, [&]() -> uint32_t {
        ik::setError(IK_OK);
        auto* painter = static_cast<QPainter*>(dc);
        if (!painter || width <= 0 || height <= 0 || bits != 24)
            return fail(IK_ERR_BAD_ARGUMENT);
        if (int64_t(width) * height > IK_MAX_PIXELS)
            return fail(IK_ERR_TOO_LARGE);
        QPaintDevice* device = painter->device();
        if (!device)
            return fail(IK_ERR_CAPTURE);
        QImage shot;
        const QRect area(0, 0, width, height);
        switch (device->devType()) {
        case QInternal::Image:
            shot = static_cast<QImage*>(device)->copy(area);
            break;
        case QInternal::Pixmap:
            shot = static_cast<QPixmap*>(device)->copy(area).toImage();
            break;
        case QInternal::Widget:
            shot = static_cast<QWidget*>(device)->grab(area).toImage();
            break;
        default:
            return fail(IK_ERR_CAPTURE);
        }
        if (shot.isNull())
            return fail(IK_ERR_CAPTURE);
        // 24 bits: the colour as shown, without an alpha channel.
        if (shot.hasAlphaChannel()) {
            QImage opaque(shot.size(), QImage::Format_RGB32);
            opaque.fill(Qt::white);
            QPainter p(&opaque);
            p.drawImage(0, 0, shot);
            p.end();
            shot = opaque;
        } else {
            shot = shot.convertToFormat(QImage::Format_RGB32);
        }
        if (shot.isNull())
            return fail(IK_ERR_NO_MEMORY);
        const uint32_t h = ik::storeImage(std::move(shot));
        return h ? h : fail(IK_ERR_NO_MEMORY);
    });
}

IK_EXPORT int32_t IKFreeMemory(uint32_t image)
{
    if (image == 0)
        return 0;  // nothing to release; the status of the previous call stays readable
    if (!ik::releaseImage(image)) {
        ik::setError(IK_ERR_BAD_HANDLE);
        return 0;
    }
    // A release that works leaves the status alone: callers free the source of a failed resize or
    // turn before they ask why it failed.
    return 1;
}

IK_EXPORT int32_t IKGetErrorStatus(void) { return ik::lastError(); }
