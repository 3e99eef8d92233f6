#pragma once
// Fujifilm maker notes: the decoder's key list for the tests.
#include <QStringList>

#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// Every section the Fujifilm decoder looks up, with the keys it forms for the values Fujifilm
// documents.
std::vector<std::pair<Kubun, QStringList>> fujifilmKubunKeys();
