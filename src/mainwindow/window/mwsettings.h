#pragma once
// The main window's own registry values: the zoom and the first-start marker of this version.
#include <QString>

class QWidget;

namespace mwenv {

inline const QString kProductKey = QStringLiteral("Software\\Zunaki\\Velmora\\");

// "Env" "Scale": default 100; a stored value below 50 reads as 100; a value below 50 is written as 75.
int ReadKavideskScale();
void WrightKavideskScale(int zoom);
// Maps a zoom percent to the zoom combo's index (125, 100, 75, 50 -> 0..3), -1 for any other value.
int zoomComboIndex(int zoom);
int zoomFromComboIndex(int index);

// First start of this version: clears the stored picture folder and writes "Ver7.02" = "1".
void FirstTimeCheck(const QString& baseKey);
void Inst2CntInc(const QString& baseKey, const QString& name, const QString& text);

bool readBool(const QString& section, const QString& name, bool def);
int readInt(const QString& section, const QString& name, int def);

} // namespace mwenv
