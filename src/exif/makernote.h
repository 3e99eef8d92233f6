#pragma once
// Maker-note decoders plug in here.
//
// When the Exif IFD walk meets the MakerNote entry (tag 0x927C) it calls dispatchMakerNote with
// that entry loaded as ctx.entry. The dispatcher picks the decoder by ctx.exif.MakerKey (exact
// comparison):
//   "NIKON" -> ReadMakerNote_Nikon          "OLYMPUS", "OM Digital Solutions" -> ReadMakerNote_Olympus
//   "CASIO" -> ReadMakerNote_Casio          "CANON" -> ReadMakerNote_Canon
//   "FUJIFILM" -> ReadMakerNote_Fujifilm    "PANASONIC" -> ReadMakerNote_Panasonic
//   "PENTAX" -> ReadMakerNote_Pentax        "SONY" -> ReadMakerNote_Sony
//   "RICOH" -> ReadMakerNote_Ricoh          any other key: no decoder
// The dispatcher puts ctx.bigEndian back afterwards, catches every exception a decoder lets out and
// ignores the result; the caller restores its own position (walks work on absolute positions).
//
// A decoder:
//  - finds its note at notePos = ctx.tiffBase + ctx.entryValueField(); ctx.entry.count is its length;
//  - reads the leading text (ctx.leadingText(notePos)); "ISLMAKERNOTE000" means
//    ctx.exif.MakerGroup = "OTHERS", result true, nothing else (acceptMakerNote is not called);
//    a text it does not accept: result false, nothing changed;
//  - on acceptance calls acceptMakerNote(ctx, group), which clears ctx.makerNoteUndecoded, sets the
//    maker group and loads the group's titles;
//  - walks its note IFD with ctx.walkIfd(pos, ...) and writes display texts into ctx.exif through
//    ctx.kubun(Kubun::XXX, key), storing a looked-up text only when it is not empty;
//  - reads only through the checked operations of ExifReadContext; a read outside the data throws
//    ExifReadError, which ends the decoder and keeps what it wrote so far;
//  - keeps no state of its own between calls: anything one photo's note leaves for the rest of the
//    read lives in ExifReadContext.
// The group becomes "OTHERS" after the read when no decoder accepted its note.
#include <QString>
#include <QStringList>

#include <functional>

#include "exif/exifcontext.h"

using MakerNoteDecoder = bool (*)(ExifReadContext& ctx);

bool ReadMakerNote_Nikon(ExifReadContext& ctx);
bool ReadMakerNote_Canon(ExifReadContext& ctx);
bool ReadMakerNote_Pentax(ExifReadContext& ctx);
bool ReadMakerNote_Ricoh(ExifReadContext& ctx);
bool ReadMakerNote_Casio(ExifReadContext& ctx);
bool ReadMakerNote_Sony(ExifReadContext& ctx);
bool ReadMakerNote_Panasonic(ExifReadContext& ctx);
bool ReadMakerNote_Olympus(ExifReadContext& ctx);
bool ReadMakerNote_Fujifilm(ExifReadContext& ctx);

// The decoder of a maker key, or nullptr.
MakerNoteDecoder makerNoteDecoderFor(const QString& makerKey);
// Runs the decoder of ctx.exif.MakerKey on the current (MakerNote) entry. Returns its result
// (false when there is none or it failed).
bool dispatchMakerNote(ExifReadContext& ctx);

// Position of the note: ctx.tiffBase + the entry's value field.
qint64 makerNotePos(const ExifReadContext& ctx);
// The leading text that every decoder treats as "a note of no maker": group "OTHERS", nothing read.
inline const QString kIslMakerNote = QStringLiteral("ISLMAKERNOTE000");
// Acceptance: makerNoteUndecoded := false, MakerGroup := group, titles of the group loaded.
void acceptMakerNote(ExifReadContext& ctx, const QString& group);

// The common scheme in one call: reads the leading text at the note's start; "ISLMAKERNOTE000" sets
// the group "OTHERS" and gives true; a text not in accepted gives false; an accepted one is accepted
// with group, and the IFD at note start + ifdDistance is walked, decodeEntry being called for every
// entry (ctx.entry). Offsets of values count from ctx.tiffBase. Exceptions propagate to the caller.
bool runMakerNoteScheme(ExifReadContext& ctx, const QStringList& accepted, const QString& group,
                        qint64 ifdDistance, const std::function<void(ExifReadContext&)>& decodeEntry);
