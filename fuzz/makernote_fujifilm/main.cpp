// libFuzzer target over the Fujifilm maker-note decoder: each input is one note inside a minimal TIFF
// file (see makernote_fuzz.h). Seeds: fuzz_makernote_fujifilm -make_seeds=<folder>, then
//   fuzz_makernote_fujifilm <work folder> <folder>
#include "makernote_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    mnfuzz::makeSeedsIfAsked(*argc, *argv, QByteArray("FUJIFILM"), false);
    mnfuzz::setUp("fuzz_makernote_fujifilm");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mnfuzz::runOne(QByteArray("FUJIFILM"), data, size);
    return 0;
}
