#pragma once
// Nikon maker notes: helpers of the decoder that the tests reach directly.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// The ISO speed of a Nikon ISO code (multiples of 4 from 36 to 216); fallback for any other code.
int NikonIsoFromCode(int code, int fallback);
// Expansion of the ISO information record: kind 1 above, kind 2 below the normal range.
double NikonIsoExpansionEv(int kind, int step);
int NikonIsoExpansionCodeOffset(int kind, int step);
// An ISO speed with an optional expansion in EV ("400", or 400 with the N22 words around 1).
QString NikonIsoText(unsigned iso, double expansion);
// A two-part code ("Built-in,TTL") through section N05.
QString NikonCodePairText(const QString& text);

// Every section the Nikon decoder looks up, with the keys it forms for the values Nikon documents.
std::vector<std::pair<Kubun, QStringList>> nikonKubunKeys();
