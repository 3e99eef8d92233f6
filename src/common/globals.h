#pragma once
// The program-wide texts and constants. The texts are empty until the main window sets them at
// start-up and are cleared again when the program ends (clearGlobalTexts).
#include <QString>

// The application title (also the main window's caption and the print-job title).
extern QString AppTitleText;
// The name shown for a layout that has not been saved yet.
extern QString NoNameText;
// The default font face of new texts, labels and calendars.
extern QString DefaultFontName;
// The data folder of the protected text files and their working copies; ends with '/'.
extern QString DataFolderPath;

// Joins the lines of a multi-line label text and the item keys of an Exif label in one stored value.
inline const QString FieldSeparatorW = QStringLiteral("~^");

// When true, start-up walks through every message of the catalogue (a developer's check). Off in
// the delivered program; a developer's build or a test switches it on before the window is made.
inline bool DebugMessageTest = false;

void clearGlobalTexts();
