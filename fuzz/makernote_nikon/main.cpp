// libFuzzer target over the Nikon maker-note decoder: each input is one note inside a minimal TIFF
// file (see makernote_fuzz.h). Seeds: fuzz_makernote_nikon -make_seeds=<folder>, then
//   fuzz_makernote_nikon <work folder> <folder>
#include "makernote_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    mnfuzz::makeSeedsIfAsked(*argc, *argv, QByteArray("NIKON"), false);
    mnfuzz::setUp("fuzz_makernote_nikon");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    mnfuzz::runOne(QByteArray("NIKON CORPORATION"), data, size);
    return 0;
}
