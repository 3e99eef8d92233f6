#pragma once
// Small helpers many windows share: the program's folders, temporary-file names, folder-name
// numbering, upper-casing, trailing slashes, month and weekday names, the picture-extension test,
// zero-padded numbers, the font list of a combo box and combo-box selection.
//
// Folder paths end with '/' (the path separator of this system). None of these report errors: a
// folder that cannot be found gives an empty path.
#include <QString>

class QComboBox;

// Ids of the special folders the program asks for.
enum SpecialFolderId : int {
    CSIDL_PERSONAL = 0x0005,         // the user's documents
    CSIDL_COMMON_DOCUMENTS = 0x002E, // the folder below which the data folder lies
};
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;

// The special folder without a trailing '/'; created (with its parents) when create is true.
// Unknown ids give an empty text.
QString GetSpecialFolderPath(int id, bool create);

// The data folder of the protected text files and their working copies (per user).
QString GetCommonDataFolder();
// <documents>/Velmora/SnapShot/, Layout/ and Image/. None of them creates the folder.
QString GetSnapShotFolder();
QString GetLayoutFolder();
QString GetImageFolder();
// Folders of the program's own files: SampleLayOut/, SampleImage/ and Paper/.
QString GetSampleLayoutFolder();
QString GetSampleImageFolder();
QString GetPaperFolder();

// The program's private temporary folder + the file name of name without its extension + ".tmp".
// The folder belongs to this process alone, so the name cannot be taken over by anyone else; when
// no such folder could be made the result is empty (and any write to it fails).
QString MakeTempFileName(const QString& name);
// True when the extension of name is ".tmp" in any letter case.
bool IsTmpFileExt(const QString& name);
// True when the extension is ".jpg", ".jpeg" or ".tif" in any letter case (not ".tiff").
bool IsJpegOrTiffFile(const QString& name);
// The extension of the last part of path with its dot ("" when there is none).
QString ExtractFileExt(const QString& path);

// path with '/' appended unless it ends with '/'; an empty path stays empty.
QString AddTrailingBackslash(const QString& path);
// The name of the deepest folder of path; a last part holding a dot is a file name and skipped.
QString GetLastFolderName(const QString& path);
// The folder above the deepest folder of path, with a trailing '/'.
QString GetUpperFolderPath(const QString& path);
// The next candidate folder name: "Photo" -> "Photo(1)/", "Photo(2)" -> "Photo(3)/".
QString MakeNumberedName(const QString& name);
// base itself when no folder of that name exists, else the first free numbered name; ends with '/'.
QString MakeUniqueFolderName(const QString& base);

// Upper-cases character by character (a character is never split or changed in length).
QString UpperCaseMbcs(const QString& text);
// The last width characters of width zeros followed by n ("007" for 7 and 3, "345" for 12345 and 3).
QString ZeroPadNumber(int n, int width);
QString GetMonthNameEn(int month);   // "January" .. "December"; empty outside 1..12
QString GetMonthAbbrEn(int month);   // "Jan" .. "Dec"; empty outside 1..12
// 1 = Sunday .. 7 = Saturday: "SUN".."SAT" in English, else the one-character Japanese names.
QString GetWeekdayName(int day, bool english);

// Adds the installed font families (never a vertical-writing "@" face) to box, sorts it and selects
// fontName, or item 0 when it is not there. The box is not cleared first.
void FillFontComboBox(QComboBox* box, const QString& fontName);
// Selects the first item equal to text, else item 0.
void SelectComboItemByText(QComboBox* box, const QString& text);
void SelectComboItemByNumber(QComboBox* box, int n);

// Maps the Windows face names that stored layouts and texts use onto the installed Japanese fonts.
// Called once at start-up; calling it again does nothing more.
void InstallFontSubstitutions();
