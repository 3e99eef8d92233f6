#pragma once
// Olympus and OM System notes.
#include <QString>

// "0" gives "sRGB", "1" gives "Adobe RGB", anything else the empty text.
QString OlympusColorSpaceText(const QString& code);
