#pragma once
// Text helpers of the Sony decoder.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

#include "exif/exiftexts.h"

// n > 0: "+" n; n < 0: n; 0: the S15 text of "0" (empty when the section lacks it).
QString SonySignedText(int32_t n);
// n > 0: "M" n; 0: "0"; n < 0: "G" |n|.
QString SonyGreenMagentaText(int32_t n);
// The PICTSTYLE_1 title for the style tag of kind 1 to 4; other kinds change nothing.
void LoadSonyPictStyleTitles(int kind, TExifTitle& titles = ExifTitles);

// The value-text keys this decoder forms for the codes its makers document, by section.
std::vector<std::pair<Kubun, QStringList>> sonyKubunKeys();
