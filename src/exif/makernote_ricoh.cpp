#include "exif/makernote.h"
#include "exif/makernote_pentax.h"

namespace {

// A Ricoh note of Ricoh's own layout: it counts as decoded, the photo keeps the standard titles and
// no entry is taken from it.
bool ReadMakerNote_RicohOwn(ExifReadContext& ctx)
{
    return runMakerNoteScheme(ctx, {QStringLiteral("RICOH")}, ExifGroup::Others, 8, nullptr);
}

// A Pentax note in a camera that Ricoh made.
bool ReadMakerNote_RicohPentax(ExifReadContext& ctx)
{
    return walkPentaxNote(ctx, makerNotePos(ctx), 10);
}

} // namespace

bool ReadMakerNote_Ricoh(ExifReadContext& ctx)
{
    const QString lead = ctx.leadingText(makerNotePos(ctx));
    if (lead == QLatin1String("RICOH"))
        return ReadMakerNote_RicohOwn(ctx);
    if (lead == QLatin1String("PENTAX"))
        return ReadMakerNote_RicohPentax(ctx);
    return false;
}
