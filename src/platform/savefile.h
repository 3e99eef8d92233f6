#pragma once
// The one way the program replaces a file: the bytes go to a temporary file in the same folder,
// every write and the final flush are checked, and only then is the temporary file renamed over
// the target. On any failure the old file stays whole and the temporary file is removed.
#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;

namespace savefile {

// Writes bytes to path. False with *error (the system's text, for logs) on any failure.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// For writers that fill a QSaveFile themselves: writes bytes into it and flushes, checking both.
// False (and the QSaveFile's writing cancelled) on failure.
bool writeAndFlush(QSaveFile& file, const QByteArray& bytes, QString* error = nullptr);

// Removes what saves of path killed between the naming of their written file and its rename left
// beside it: regular files named exactly like the temporary files of these writes, the target's
// name, ".", and six ASCII letters. Nothing else is touched. Answers the number removed.
int removeKilledSaveLeftovers(const QString& path);

// Tests only: while set, every write of a path for which the function returns true fails as a
// full disk would (after the temporary file was made).
void setWriteFaultForTesting(std::function<bool(const QString& path)> fault);

} // namespace savefile
