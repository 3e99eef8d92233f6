// Arbitrary bytes as a picture file: detection, full and fitted decoding, the Exif block and its
// thumbnail, and the operations on whatever decodes.
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "platform/imagekit/ikcore.h"

// Large pictures are decoded too, under a memory limit: a picture or decoder buffer over it is
// refused by the kit as it would be on a machine short of memory.
constexpr size_t kFuzzMemoryLimit = size_t(256) << 20;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ik::setMemoryLimit(kFuzzMemoryLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ik::Probe probe;
    const int typed = ik::probe(data, size, &probe);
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
