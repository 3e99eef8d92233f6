// libFuzzer target over the Canon maker-note decoder: each input is one note inside a minimal TIFF
// file (see makernote_fuzz.h). Seeds: fuzz_makernote_canon -make_seeds=<folder>, then
//   fuzz_makernote_canon <work folder> <folder>
#include "makernote_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    mnfuzz::makeSeedsIfAsked(*argc, *argv, QByteArray("CANON"), true);
    mnfuzz::setUp("fuzz_makernote_canon");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mnfuzz::runOne(QByteArray("Canon"), data, size);
    return 0;
}
