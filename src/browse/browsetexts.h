#pragma once
// Captions of the browsing windows, read from the caption file's working copy (CH.tmp).
#include <QString>

namespace browsetexts {
// The text of a key of a section; fallback when the file, section or key is missing.
QString caption(const QString& section, const QString& key, const QString& fallback = QString());
// False when the caption file exists but could not be read.
bool captionFileReadable();
} // namespace browsetexts
