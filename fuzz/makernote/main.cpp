// libFuzzer target over one maker's note decoder: each input is one note inside a minimal TIFF file
// (see makernote_fuzz.h). The maker is chosen at build time (FUZZ_MAKE, FUZZ_MAKE_WORD, FUZZ_TIFF_OFFSETS).
// Seeds: fuzz_makernote_<maker> -make_seeds=<folder>, then fuzz_makernote_<maker> <work folder> <folder>
#include "makernote_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    mnfuzz::makeSeedsIfAsked(*argc, *argv, QByteArray(FUZZ_MAKE_WORD), FUZZ_TIFF_OFFSETS);
    mnfuzz::setUp("fuzz_makernote");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mnfuzz::runOne(QByteArray(FUZZ_MAKE), data, size);
    return 0;
}
