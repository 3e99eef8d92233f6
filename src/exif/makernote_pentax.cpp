#include "exif/makernote.h"

// Not decoded yet: the note is left alone and the photo keeps the standard items.
bool ReadMakerNote_Pentax(ExifReadContext& ctx)
{
    (void)ctx;
    return false;
}
