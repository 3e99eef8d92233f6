#pragma once
// The default Exif item sets, one per maker group, and their writers.
//
// An item-set file is INI text: section "Data" with "Ver" = "340", then sections "Group_0" to
// "Group_2"; in each group one key per row, "0" upward without gaps, whose value is an item key,
// "/" and the flag "1" (selected) or "0".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct ExifItemSetGroup {
    QStringList keys;        // item keys in row order
    QList<bool> selected;    // flag of each row
};
struct ExifItemSet {
    QString makerGroup;
    QString fileName;        // "EXE01.txt" ...
    std::array<ExifItemSetGroup, 3> groups;
};

// The nine default sets in writer order: OTHERS, NON_EXIF, NIKON, CANON, PENTAX, SONY, PANASONIC,
// OLYMPUS, FUJIFILM.
const QList<ExifItemSet>& exifDefaultItemSets();
// The default set of a maker group, or nullptr.
const ExifItemSet* exifDefaultItemSet(const QString& makerGroup);
// The INI text of a set (CRLF line ends).
QByteArray exifItemSetText(const ExifItemSet& set);
// Writes the default set of a group to folder + its file name, replacing an existing file. A failed
// write shows " WriteError " captioned "Error" once; returns false then.
bool writeExifItemSetDefault(const QString& makerGroup, const QString& folder);

// The writers of the data folder's default item-set files.
void WriteExifSetDefault_Others();
void WriteExifSetDefault_NonExif();
void WriteExifSetDefault_Nikon();
void WriteExifSetDefault_Canon();
void WriteExifSetDefault_Pentax();
void WriteExifSetDefault_Sony();
void WriteExifSetDefault_Panasonic();
void WriteExifSetDefault_Olympus();
void WriteExifSetDefault_Fujifilm();
