#pragma once
// The working-copy cycle of the program's text files in the data folder: protected ".dat" files that
// persist between runs, and plain ".tmp" working copies that every reader opens during a run.
#include <QString>
#include <QStringList>
#include <functional>

namespace textfiles {

// The four files whose cycle the main window runs, in the order they are prepared.
QStringList mainTextFiles();          // ER.txt, CH.txt, EXT01.txt, EXK01.txt
// The Exif item-set files, in the order the Exif panel prepares them.
QStringList itemSetFiles();           // EXE01.txt, EXE99.txt, EXE02.txt ... EXE08.txt
// Every file of the rebuild set (the thirteen protected files).
QStringList rebuildSet();

// folder + the name with its extension replaced.
QString datPath(const QString& folder, const QString& txtName);
QString tmpPath(const QString& folder, const QString& txtName);

// Writes the default text of a file to the given path; false when there is none.
using DefaultWriter = std::function<bool(const QString& txtPath)>;

// Makes sure folder/<name>.dat exists (made from the default writer when missing), then makes the
// working copy folder/<name>.tmp from it. A protected file that is there but cannot be read (damaged,
// cut short, no regular file), or whose text cannot be decoded without loss, is kept as it is, the
// working copy is made from the default text and *kept is set. Text in UTF-8 with or without a
// byte-order mark, in UTF-16 with its mark or in CP932 is read as it is. False when no working copy
// exists afterwards.
bool prepareWorkingCopy(const QString& folder, const QString& txtName, const DefaultWriter& writer,
                        bool* kept = nullptr);

// The cycle for ER, CH, EXT01, EXK01 (creates the folder when missing). False when a copy is missing.
// The names of the protected files kept as they were (see prepareWorkingCopy) go to *kept.
bool MakeDatFiles(const QString& folder, QStringList* kept = nullptr);
// Deletes the protected files of the whole rebuild set (the Shift+Ctrl start).
void DeleteDatFiles(const QString& folder);
// True when a working copy of one of the program's own text files lies in the folder.
bool TempFileExist(const QString& folder);
// After an abnormal end: removes the leftover working copies so that they are made again from the
// protected files. The protected files themselves are kept.
void CaptionHintReSet(const QString& folder);
// Deletes the working copies of CH and ER.
void CaptionHintDelete(const QString& folder);
// Deletes the Exif working copies (EXT01, EXK01 and the nine item sets).
void ExifWorkingCopiesDelete(const QString& folder);

} // namespace textfiles
