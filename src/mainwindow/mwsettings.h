#pragma once
// The main window's registry values: the zoom, the first-start marker of this version, the panel
// states, the Exif label tool values it restores and the window placement.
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
void writeBool(const QString& section, const QString& name, bool v);
void writeInt(const QString& section, const QString& name, int v);

bool ReadEnvExifPanelSize();
void WriteEnvExifPanelSize(bool v);
int ReadEnvExifPnlWidth();
void WriteEnvExifPnlWidth(int v);
bool ReadEnvToolPanelSize();
void WriteEnvToolPanelSize(bool v);
int ReadEnvToolPnlWidth();
void WriteEnvToolPnlWidth(int v);
bool ReadEnvPnlImageListSize();
void WriteEnvPnlImageListSize(bool v);
bool ReadEnvKantanDesign();
unsigned ReadEnvPaperWakuColor();
// The stored picture folder; when missing, empty or "C:\" the sample picture folder (or the user's
// picture folder) is taken and stored back.
QString ReadEnvImageReadPath(const QString& baseKey);

int ReadExifTitleWidth();
void WriteExifTitleWidth(int v);
int ReadExifKoumokuWidth();
void WriteExifKoumokuWidth(int v);
bool ReadExifTitleOn();
bool ReadExifULine();
bool ReadExif1Gyou();
bool ReadExifWidthAuto();

// Window placement: ten whole numbers joined by "," in section "Windows", value "Velmora".
QString placementText(const QWidget* w);
// False (window untouched) unless the text holds ten whole numbers.
bool applyPlacementText(QWidget* w, const QString& text);
void SaveWindowPlacement(const QWidget* w);
void LoadWindowPlacement(QWidget* w);

} // namespace mwenv
