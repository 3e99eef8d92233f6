#pragma once
// Olympus and OM System notes.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// "0" gives "sRGB", "1" gives "Adobe RGB", anything else the empty text.
QString OlympusColorSpaceText(const QString& code);

// The value-text keys this decoder forms for the codes its makers document, by section.
std::vector<std::pair<Kubun, QStringList>> olympusKubunKeys();
