#pragma once
// The folders the program works in. Every folder path returned here ends with '/'.
#include <QString>

namespace SpecialFolders {

// The user's documents folder (XDG documents directory).
QString myDocuments();
// The per-user data folder that holds the protected text files and their working copies:
// $XDG_DATA_HOME/Velmora/ (default ~/.local/share/Velmora/).
QString dataFolder();
// The folder of the program's own files (samples, paper list): <prefix>/share/velmora/ beside the
// installed program, or the source tree's resources/ when running from the build tree.
QString programFolder();
// A private temporary folder of this process (mode 0700), removed at exit; empty when it cannot be made.
QString tempFolder();

// Appends '/' unless the path already ends with it; an empty path stays empty.
QString withSlash(const QString& path);

} // namespace SpecialFolders
