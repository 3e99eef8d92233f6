#pragma once
// Panasonic notes.
#include <QStringList>

#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// The value-text keys this decoder forms for the codes its makers document, by section.
std::vector<std::pair<Kubun, QStringList>> panasonicKubunKeys();
