// libFuzzer target over the RICOH maker-note decoder (see makernote_harness.h for the input).
#include "../makernote_pentax/makernote_harness.h"

VELMORA_MAKERNOTE_FUZZ_TARGET("RICOH")
