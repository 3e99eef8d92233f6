/*
 * Chooses a maker-note decoder from the maker key, runs it with the outer walk's state protected,
 * and holds the steps that decoders share. dispatchMakerNote saves ctx.bigEndian and ctx.entry,
 * calls the decoder that makerNoteDecoderFor returns, turns any std::exception into false and puts
 * both values back. Decoders use makerNotePos to find the note and acceptMakerNote to claim it.
 * runMakerNoteScheme serves decoders that need only a leading-text check and one IFD walk.
 */
#include "exif/makernote.h"

MakerNoteDecoder makerNoteDecoderFor(const QString& makerKey)
{
    if (makerKey == QLatin1String("NIKON"))
        return &ReadMakerNote_Nikon;
    if (makerKey == QLatin1String("OLYMPUS") || makerKey == QLatin1String("OM Digital Solutions"))
        return &ReadMakerNote_Olympus;
    if (makerKey == QLatin1String("CASIO"))
        return &ReadMakerNote_Casio;
    if (makerKey == QLatin1String("CANON"))
        return &ReadMakerNote_Canon;
    if (makerKey == QLatin1String("FUJIFILM"))
        return &ReadMakerNote_Fujifilm;
    if (makerKey == QLatin1String("PANASONIC"))
        return &ReadMakerNote_Panasonic;
    if (makerKey == QLatin1String("PENTAX"))
        return &ReadMakerNote_Pentax;
    if (makerKey == QLatin1String("SONY"))
        return &ReadMakerNote_Sony;
    if (makerKey == QLatin1String("RICOH"))
        return &ReadMakerNote_Ricoh;
    return nullptr;
}

bool dispatchMakerNote(ExifReadContext& ctx)
{
    const MakerNoteDecoder decoder = makerNoteDecoderFor(ctx.exif.MakerKey);
    if (!decoder)
        return false;
    // The entry is saved as well, because a decoder's IFD walk loads each of its own entries into
    // ctx.entry.
    const bool savedOrder = ctx.bigEndian;
    const ExifEntry savedEntry = ctx.entry;
    bool result = false;
    try {
        result = decoder(ctx);
    } catch (const std::exception&) {
        result = false;
    }
    ctx.bigEndian = savedOrder;
    ctx.entry = savedEntry;
    return result;
}

qint64 makerNotePos(const ExifReadContext& ctx)
{
    return ctx.tiffBase + qint64(ctx.entryValueField());
}

void acceptMakerNote(ExifReadContext& ctx, const QString& group)
{
    ctx.makerNoteUndecoded = false;
    ctx.exif.MakerGroup = group;
    ctx.loadMakerTitles(group);
}

bool runMakerNoteScheme(ExifReadContext& ctx, const QStringList& accepted, const QString& group,
                        qint64 ifdDistance, const std::function<void(ExifReadContext&)>& decodeEntry)
{
    const qint64 note = makerNotePos(ctx);
    const QString lead = ctx.leadingText(note);
    // The ISL check runs before acceptance, so such a note leaves makerNoteUndecoded set and loads
    // no titles.
    if (lead == kIslMakerNote) {
        ctx.exif.MakerGroup = ExifGroup::Others;
        return true;
    }
    if (!accepted.contains(lead))
        return false;
    acceptMakerNote(ctx, group);
    // decodeEntry may be empty, as it is for Casio; the entries are then walked but nothing is
    // stored.
    ctx.walkIfd(note + ifdDistance, [&] {
        if (decodeEntry)
            decodeEntry(ctx);
    });
    return true;
}
