#pragma once
// Millimetres, pixels and dots per inch; font sizes and pen widths at a target resolution; and the
// paper of the current printer (read from it and applied to it through the printer backend).
//
// Rounding: to whole pixels, an exact half goes to the even neighbour; pen widths (1/144 inch) are
// multiplied then divided with halves rounded away from zero.
#include <QPageSize>
#include <QString>

class QFont;
class QPainter;
class QPen;

// The paper of a printer or of a layout document.
struct TPrinterRec {
    QString paperName;     // the printer's form name (at most 32 characters)
    int orientation = 1;   // 1 portrait, 2 landscape
    bool borderless = false;
    int paperSize = 0;     // the paper size code; 256 = a size of the user's own
    int paperLength = 0;   // 0.1 mm, only for code 256, else 0
    int paperWidth = 0;    // 0.1 mm, only for code 256, else 0

    bool operator==(const TPrinterRec&) const = default;
};

inline constexpr int OrientationPortrait = 1;
inline constexpr int OrientationLandscape = 2;
inline constexpr int PaperSizeUser = 256;
inline constexpr int PaperNameMax = 32;

// ---- Conversions (no state, no failure; a dpi of 0 is the caller's responsibility) ----
// dpi * mm / 25.4 to whole pixels. A product that is a half in decimal (as typed millimetres are)
// goes to the even neighbour even when binary floating point lands a hair beside the half.
int MmToPixels(int dpi, double mm);
double PixelsToMm(int pixels, int dpi);
double PixelsToMmF(int dpi, double pixels);
// Font height in pixels for size points at dpi (size * dpi / 72, rounded).
int FontPixelsForDpi(int size, int dpi);
// Sets the font's size in points at dpi: its pixel size becomes FontPixelsForDpi(size, dpi).
void SetFontSizeForDpi(int size, int dpi, QFont& font);
void SetFontSizeForDpi(int size, int dpi, QPainter& painter);
// Pen width in pixels for a width in 1/144 inch at dpi: width * dpi / 144, at least 1.
int PenWidthForDpi(int width, int dpi);
void SetPenWidthForDpi(int width, QPen& pen, int dpi);
void SetPenWidthForDpi(int width, QPainter& painter, int dpi);

// ---- Paper codes ----
// The paper size code of a page size (256 for a size without a code of its own).
int PaperCodeFromPageSize(const QPageSize& size);
// The page size of a code; 256 makes a size of widthTenthMm x lengthTenthMm (0.1 mm). An unknown
// code, or 256 without a positive size, gives an invalid QPageSize.
QPageSize PageSizeFromPaperCode(int code, int lengthTenthMm = 0, int widthTenthMm = 0);
// True when two page sizes are the same sheet (within 1.5 points each way), whatever their names.
bool SameSheet(const QPageSize& a, const QPageSize& b);

// ---- The current printer ----
// True when the printing offset of the current printer is at most 2 device pixels on both axes.
bool PrinterIsBorderless();
// Asks the current printer to print borderless or with its margins (PrinterBackend::setBorderless).
// When borderless was asked and the printer cannot, the user is told once (message E078) and the
// printer keeps its margins; false then.
bool SetPrinterBorderless(bool on);
// The current printer's own paper size of the sheet of size, as プリンターの設定 lists it: the one of
// the same name where the printer lists it under that name, else another it lists of that sheet. A
// borderless form stands for its sheet only where the printer has no other (borderless printing is
// asked for on its own, and takes the borderless form then). size itself where the printer lists no
// such sheet.
QPageSize PrinterPaperOfSheet(const QPageSize& size);
// True when a printer of exactly that name is installed.
bool PrinterExists(const QString& name);
// Makes the system's default printer current with fresh settings and landscape orientation and
// returns its name; empty when there is no printer at all.
QString SelectDefaultPrinter();
// Reads the paper of the current printer (the default printer is selected first when none is
// current). False when there is no printer whose settings can be read; *error then holds the
// message to show.
bool GetPrinterPaper(TPrinterRec& rec, QString* error = nullptr);
// Applies rec's orientation and paper size (and, for code 256, its length and width) to the current
// printer; its borderless flag is not applied (SetPrinterBorderless does that). False when there is no printer (*error holds the message to show) or the printer refused
// the paper (*error stays empty).
bool SetPrinterPaper(const TPrinterRec& rec, QString* error = nullptr);

// ---- The printer settings block stored in layout documents ----
// Little-endian, DevModeBlockSize bytes: the printer's name (UTF-8, at most 31 bytes, zero-padded to
// 32), then version, driver version, the block's size, extra bytes (0), the field mask, and the
// orientation, paper size code, paper length and width (0.1 mm), scale, copies, paper source and
// resolution as 16-bit numbers, then whether borderless printing was asked for and the printer can
// do it (a printer without margins prints the whole sheet without being asked) (16 bits, marked in
// the field mask with bit 28; blocks without the mark leave the printer's borderless setting as it
// is).
inline constexpr int DevModeBlockSize = 68;
// The bytes of the name field at the start of the block.
inline constexpr int DevModeNameBytes = 32;
// The current printer's block; empty when there is no printer with settings.
QByteArray GetPrinterDevMode();
// The printer name a block holds; empty when the block is too short.
QString DevModeDeviceName(const QByteArray& block);
// Makes the block's printer current (when it is installed) and applies its orientation, paper and
// borderless setting. False, with nothing changed, when the block is damaged or its printer is not
// installed. *borderlessRefused: the block asks for borderless printing and the printer cannot.
bool SetPrinterDevMode(const QByteArray& block, bool* borderlessRefused = nullptr);
