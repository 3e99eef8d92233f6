// Arbitrary bytes as a picture file: detection, full and fitted decoding, the Exif block and its
// thumbnail, and the operations on whatever decodes.
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "platform/imagekit/ikcore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ik::Probe probe;
    const int typed = ik::probe(data, size, &probe);
    // Keep each input cheap: pictures the header calls large are only detected.
    if (typed == 0 && int64_t(probe.width) * probe.height > 4000000)
        return 0;
    QImage full;
    if (ik::decode(data, size, 0, &full) == 0) {
        if (typed != 0)
            __builtin_trap();  // a picture that decodes must also be detected
        if (full.width() <= 512 && full.height() <= 512) {
            (void)ik::resized(full, full.width() / 2 + 1, full.height() * 2 + 1);
            (void)ik::rotated(full, 9000, true, false);
            (void)ik::sharpened(full, 80, 10, 2);
        }
    }
    QImage fitted;
    if (ik::decode(data, size, 37, &fitted) == 0 && (fitted.width() > 37 || fitted.height() > 37) &&
        std::max(full.width(), full.height()) > 37 && ik::isJpeg(data, size))
        __builtin_trap();  // a fitted JPEG never exceeds its long side
    ik::ExifBlock exif;
    if (ik::jpegExif(data, size, &exif) == 0 && exif.thumbLength) {
        if (exif.thumbOffset + exif.thumbLength > size)
            __builtin_trap();
        QImage thumb;
        (void)ik::jpegDecode(data + exif.thumbOffset, exif.thumbLength, 0, &thumb, nullptr);
    }
    return 0;
}
