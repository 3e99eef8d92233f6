#pragma once
// The per-user settings: one reader and one writer per stored value. Readers give the value, or its
// default when it is missing, unreadable or not a number, clamped where the value is limited; they
// never fail. Writers store the value (clamped where limited) and return false when the store could
// not be written. Nothing is cached: every call reads or writes the store afresh, so a value one
// window writes is what the next reader sees.
//
// Values live in the store of the product key (Velmora.ini), one section per sub-key; the custom
// colours of the colour dialog live in the product family's store (Orvane.ini).
#include <QList>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

#include "platform/tcolor.h"

class QWidget;

// The product key and the product family key of the store.
inline const QString ProductKey = QStringLiteral("Software\\Zunaki\\Velmora\\");
inline const QString FamilyKey = QStringLiteral("Software\\Zunaki\\Orvane\\");

// The narrowest Exif panel column ("TitleWidth", "KoumokuWidth").
inline constexpr int MinExifColumnWidth = 10;

// ---- Env ----
bool ReadEnvKantanDesign();            // true: the easy-design wizard is not opened at start
bool WriteEnvKantanDesign(bool value);
bool ReadEnvExifPanelSize();
bool WriteEnvExifPanelSize(bool value);
int ReadEnvExifPnlWidth();             // at least 230
bool WriteEnvExifPnlWidth(int value);
bool ReadEnvToolPanelSize();
bool WriteEnvToolPanelSize(bool value);
int ReadEnvToolPnlWidth();             // 235 or less gives 236
bool WriteEnvToolPnlWidth(int value);
bool ReadEnvPnlImageListSize();
bool WriteEnvPnlImageListSize(bool value);
bool ReadEnvThumbDisp();
bool WriteEnvThumbDisp(bool value);
TColor ReadEnvPaperWakuColor();
bool WriteEnvPaperWakuColor(TColor value);
bool ReadEnvCaptionLabel();
bool WriteEnvCaptionLabel(bool value);

// Folder settings; keyPath is the product key. Each folder returned ends as it was stored (or with
// '/' when it is a default).
// Missing or empty: <documents>/Velmora/SnapShot/ is created and stored.
QString ReadEnvSnapShotDir(const QString& keyPath);
bool WriteEnvSnapShotDir(const QString& folder, const QString& keyPath);
// Missing, empty or a drive root ("C:\" from Windows, "/" here): the program's SampleImage/ folder,
// or when that does not exist <documents>/Velmora/Image/ (created); the folder taken is stored.
QString ReadEnvImageReadPath(const QString& keyPath);
bool WriteEnvImageReadPath(const QString& folder, const QString& keyPath);
// Missing: <documents>/Velmora/Layout/, nothing created or stored. Present but empty: that folder is
// created and stored.
QString ReadEnvLayoutDir(const QString& keyPath);
bool WriteEnvLayoutDir(const QString& folder, const QString& keyPath);
// The folder of the last layout saved, apart from the folder opened from last ("LayoutDir", written
// by opening and saving alike). Missing: empty, nothing stored.
QString ReadEnvLayoutSaveDir(const QString& keyPath);
bool WriteEnvLayoutSaveDir(const QString& folder, const QString& keyPath);

// ---- Exif ----
int ReadExifTitleWidth();              // below 10 gives 29
bool WriteExifTitleWidth(int value);   // below 10 stores 29
int ReadExifKoumokuWidth();            // below 10 gives 38
bool WriteExifKoumokuWidth(int value); // below 10 stores 38
bool ReadExifTitleOn();
bool WriteExifTitleOn(bool value);
bool ReadExif1Gyou();
bool WriteExif1Gyou(bool value);
bool ReadExifWidthAuto();
bool WriteExifWidthAuto(bool value);
bool ReadExifULine();
bool WriteExifULine(bool value);
TColor ReadExifULineColor();
bool WriteExifULineColor(TColor value);
TColor ReadExifTitleFontColor();
bool WriteExifTitleFontColor(TColor value);
TColor ReadExifTitleBackColor();
bool WriteExifTitleBackColor(TColor value);
bool ReadExifTitleLabelTransparent();
bool WriteExifTitleLabelTransparent(bool value);
TColor ReadExifKoumokuFontColor();
bool WriteExifKoumokuFontColor(TColor value);
TColor ReadExifKoumokuBackColor();
bool WriteExifKoumokuBackColor(TColor value);
bool ReadExifKoumokuTransparent();
bool WriteExifKoumokuTransparent(bool value);
int ReadExifDateFormat();
bool WriteExifDateFormat(int value);
int ReadExifTimeFormat();
bool WriteExifTimeFormat(int value);
bool ReadExifFilePath();
bool WriteExifFilePath(bool value);

// ---- MlImage (defaults of new multi-image frames) ----
int ReadMlImageKomaH();                // 1..20; below 1 reads as 2
bool WriteMlImageKomaH(int value);     // stored clamped to 1..20
int ReadMlImageKomaV();
bool WriteMlImageKomaV(int value);
bool ReadMlImageKousi();
bool WriteMlImageKousi(bool value);
TColor ReadMlImageKousiColor();
bool WriteMlImageKousiColor(TColor value);
bool ReadMlImageKomaWaku();
bool WriteMlImageKomaWaku(bool value);
TColor ReadMlImageKomaWakuColor();
bool WriteMlImageKomaWakuColor(TColor value);
bool ReadMlImageTitle();
bool WriteMlImageTitle(bool value);
// Heights are stored as 100 times the height; read back as whole-number text for an edit box.
QString ReadMlImageTitleHeight();
bool WriteMlImageTitleHeight(double value);
bool ReadMlImageCaption();
bool WriteMlImageCaption(bool value);
QString ReadMlImageCaptionHeight();
bool WriteMlImageCaptionHeight(double value);

// ---- Contact (defaults of new contact sheets) ----
TColor ReadContactBaseColor();
bool WriteContactBaseColor(TColor value);
TColor ReadContactWakuColor();
bool WriteContactWakuColor(TColor value);
int ReadContactKomaCount();
bool WriteContactKomaCount(int value);
TColor ReadContactKomaColor();
bool WriteContactKomaColor(TColor value);
QString ReadContactFilmName();
bool WriteContactFilmName(const QString& value);
QString ReadContactFontName();
bool WriteContactFontName(const QString& value);
TColor ReadContactFontColor();
bool WriteContactFontColor(TColor value);
bool ReadContactRotate();
bool WriteContactRotate(bool value);

// ---- Photo (defaults of new photo frames) ----
bool ReadPhotoFuchi();
bool WritePhotoFuchi(bool value);
int ReadPhotoFuchiWidth();
bool WritePhotoFuchiWidth(int value);
TColor ReadPhotoFuchiColor();
bool WritePhotoFuchiColor(TColor value);
bool ReadPhotoCaption();
bool WritePhotoCaption(bool value);
int ReadPhotoCaptionHeight();
bool WritePhotoCaptionHeight(int value);

// ---- Calendar (defaults of new calendars) ----
int ReadCalendarType();
bool WriteCalendarType(int value);
bool ReadCalendarEnglish();
bool WriteCalendarEnglish(bool value);
int ReadCalendarBox();
bool WriteCalendarBox(int value);
QString ReadCalendarYearFontName();
bool WriteCalendarYearFontName(const QString& value);
QString ReadCalendarMonthFontName();
bool WriteCalendarMonthFontName(const QString& value);
QString ReadCalendarDayFontName();
bool WriteCalendarDayFontName(const QString& value);
TColor ReadCalendarYearColor();
bool WriteCalendarYearColor(TColor value);
TColor ReadCalendarMonthColor();
bool WriteCalendarMonthColor(TColor value);
TColor ReadCalendarDayColor();
bool WriteCalendarDayColor(TColor value);
TColor ReadCalendarHolidayColor();
bool WriteCalendarHolidayColor(TColor value);
TColor ReadCalendarKinenbiColor();
bool WriteCalendarKinenbiColor(TColor value);
TColor ReadCalendarSunColor();
bool WriteCalendarSunColor(TColor value);
TColor ReadCalendarSatColor();
bool WriteCalendarSatColor(TColor value);

// ---- Panel, Line, Label, Preview ----
TColor ReadPanelColor();
bool WritePanelColor(TColor value);
TColor ReadLineLineColor();
bool WriteLineLineColor(TColor value);
int ReadLineLineWidth();
bool WriteLineLineWidth(int value);
QString ReadLabelFontName();
bool WriteLabelFontName(const QString& value);
int ReadLabelFontSize();
bool WriteLabelFontSize(int value);
TColor ReadLabelFontColor();
bool WriteLabelFontColor(TColor value);
TColor ReadLabelBackColor();
bool WriteLabelBackColor(TColor value);
bool ReadLabelTransparent();
bool WriteLabelTransparent(bool value);
int ReadLabelAlignment();              // 0 left, 1 right, 2 centre
bool WriteLabelAlignment(int value);
int ReadLabelLayout();                 // 0 top, 1 middle, 2 bottom
bool WriteLabelLayout(int value);
int ReadPreviewScale();
bool WritePreviewScale(int value);

// ---- Window placement (section "Windows") ----
enum class PlacementKind { MainWindow = 1, Preview = 2 };

// The ten numbers of a stored placement, in their stored order.
struct WindowPlacement {
    int flags = 0;
    int showCmd = 1;            // 1 normal, 2 minimised, 3 maximised
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;  // the normal rectangle, right/bottom exclusive
};
// Parses "a,b,...,j"; false unless all ten fields are whole numbers.
bool ParseWindowPlacement(const QString& text, WindowPlacement* out);
QString FormatWindowPlacement(const WindowPlacement& p);
// The stored placement text of a kind, or its default when missing or empty.
QString ReadWindowPlacementText(PlacementKind kind);
// rect itself when it shows on one of the screens; otherwise moved (and shrunk when larger) into
// the first screen's area.
QRect BringRectOnScreen(const QRect& rect, const QList<QRect>& screens);
// rect moved (not resized) into area as far as it fits; one larger than area keeps its top-left
// corner inside it.
QRect KeepRectInArea(QRect rect, const QRect& area);
// Restores the window's stored placement; a rectangle that lies off every screen is brought back
// onto one. A stored text that is not ten whole numbers leaves the window as it is (false). The
// stored rectangle is the window's frame, title bar included, in both directions.
bool LoadWindowPlacement(QWidget* window, PlacementKind kind);
// Moves a window so that its frame's top-left corner is at the point, also before the window
// manager has framed it.
void MoveWindowFrame(QWidget* window, QPoint topLeft);
bool SaveWindowPlacement(QWidget* window, PlacementKind kind);

// ---- Custom colours of the colour dialog (family key, section "Color", "ColorA".."ColorP") ----
// Sixteen colours; a slot missing or unreadable is white.
std::array<TColor, 16> LoadCustomColors();
// Stores every slot that is not white; a white slot leaves the stored value of that slot as it is.
bool SaveCustomColors(const std::array<TColor, 16>& colors);
// The colour dialog with the stored custom colours, which are stored again after it closes.
std::optional<TColor> ChooseColorWithCustomColors(TColor initial, QWidget* parent = nullptr);
