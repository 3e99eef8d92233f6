#include "exif/makernote.h"

// A Casio "QVC" note counts as decoded while the photo keeps the standard titles; nothing is taken
// from its entries.
bool ReadMakerNote_Casio(ExifReadContext& ctx)
{
    return runMakerNoteScheme(ctx, {QStringLiteral("QVC")}, ExifGroup::Others, 6, nullptr);
}
