#pragma once
// The protected form of the program's text files and their plain working copies.
//
// A protected ".dat" file is: "VMTV" magic, a 16-bit version (1), 16 reserved bits, the 32-bit length and
// the CRC-32 of the plain text (all little-endian), then the text with every byte scrambled by a
// reversible key stream. The plain ".txt" source and the ".tmp" working copy hold the text as is.
#include <QByteArray>
#include <QString>

#include "platform/inifile.h"

namespace textvault {

// Scrambles plain bytes into the protected form and back; unprotectBytes returns false when the
// data is not a protected file or its length or checksum do not match.
QByteArray protectBytes(const QByteArray& plain);
bool unprotectBytes(const QByteArray& sealed, QByteArray* plain);

// Stores the plain "<name>.txt" as "<name>.dat" beside it. False when either file fails.
bool ParamFileSec(const QString& txtPath);
// Makes the plain working copy "<name>.tmp" of "<name>.dat". False, and no working copy, when the
// protected file is missing, damaged or the copy cannot be written.
bool ParamFileDeSec(const QString& datPath);

// The default texts compiled into the program: "ER.txt", "CH.txt", "EXT01.txt", "EXK01.txt", ...
QByteArray defaultText(const QString& fileName);
// Writes the default text of the file's own name to path. False when there is none or the write fails.
bool writeDefault(const QString& path);
bool writeDefaultAs(const QString& fileName, const QString& path);

bool Write_ErrorMsg(const QString& path);     // the message catalogue ER.txt
bool Write_Caption_Hin(const QString& path);  // the caption file CH.txt
bool Write_Title(const QString& path);        // the Exif title file EXT01.txt
bool Write_Kubun(const QString& path);        // the Exif value-text file EXK01.txt

// What a reader of a working copy reads. The working copy "<name>.tmp" as it is; when it is gone (removed
// while the program runs), the text of its protected file "<name>.dat" beside it when that is sound
// and decodes without loss, else builtIn (by default the built-in text of "<name>.txt"). Nothing is
// written. A working copy that is there but cannot be read is given as it is (status ReadError).
IniFile readWorkingCopy(const QString& tmpPath, const QByteArray& builtIn = QByteArray());
// The text that stands for a working copy that is gone, as readWorkingCopy finds it.
QString textInPlaceOfWorkingCopy(const QString& tmpPath, const QByteArray& builtIn = QByteArray());

// path with its extension replaced ("/d/ER.txt", ".tmp" -> "/d/ER.tmp").
QString withExtension(const QString& path, const QString& ext);
// Writes bytes to path atomically (temporary name in the same folder, then rename).
bool writeFileAtomic(const QString& path, const QByteArray& bytes);

} // namespace textvault
