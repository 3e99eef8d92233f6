#pragma once
// Pentax notes, also written by Ricoh-made Pentax cameras.
#include <QStringList>

#include <utility>
#include <vector>

#include "exif/exifcontext.h"
#include "exif/exiftexts.h"

// Decodes the current entry of a Pentax note IFD; base is where its value offsets count from.
void DecodePentaxTag(ExifReadContext& ctx, qint64 base);

// Where the IFD of a Pentax-layout note stands and how it is read.
struct PentaxNoteLayout {
    qint64 ifdPos = 0;      // absolute position of the entry count
    qint64 valueBase = 0;   // where value offsets count from
    bool bigEndian = false; // byte order of the note's numbers
};
// The layout of the note at note. A note that begins with the eight bytes "PENTAX " NUL holds a
// byte-order mark at +8 and its IFD at +10, with offsets counted from the note's first byte; any
// other accepted note has its IFD at note + defaultDistance, offsets from the TIFF header and the
// file's byte order.
PentaxNoteLayout pentaxNoteLayout(const ExifReadContext& ctx, qint64 note, qint64 defaultDistance);

// Accepts the note as a Pentax one (group PENTAX) and walks it with the layout above.
bool walkPentaxNote(ExifReadContext& ctx, qint64 note, qint64 defaultDistance);

// The value-text keys this decoder forms for the codes its makers document, by section.
std::vector<std::pair<Kubun, QStringList>> pentaxKubunKeys();
