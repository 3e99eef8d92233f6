#pragma once
// Canon maker notes: helpers of the decoder that the tests reach directly.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// Flash exposure compensation in 1/32 EV as a fraction text ("+1/3", "-1 1/2"); empty for others.
QString EvFractionText(int16_t v);
// White-balance shift of one axis ("AB" or "GM") for the low byte of the shift word; text is left
// as it was for a value outside the table.
void WbShiftText(const QString& axis, uint8_t b, QString& text);

// Every section the Canon decoder looks up, with the keys it forms for the values Canon documents.
std::vector<std::pair<Kubun, QStringList>> canonKubunKeys();
