/*
 * Converts between millimetres, pixels, points and pen units at a given dpi, maps paper size codes
 * to and from QPageSize, and reads and applies the current printer's paper through
 * printerBackend(). GetPrinterPaper and SetPrinterPaper go through printerWithSettings, which
 * selects the default printer when the backend has no settings yet, so either call may change the
 * current printer. GetPrinterDevMode packs the current printer's name and its GetPrinterPaper
 * record into a fixed little-endian block. SetPrinterDevMode checks such a block, makes its
 * printer current and applies its orientation, paper and borderless setting.
 */
#include "common/libprint.h"

#include "common/messages.h"
#include "platform/printerbackend.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSizeF>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- conversions

int MmToPixels(int dpi, double mm)
{
    // Example: 300 dpi and 25.4 mm give exactly 300.
    const double x = dpi * mm / 25.4;
    if (!std::isfinite(x))
        return 0;
    // Millimetres are decimal numbers: when the exact product is a half, the binary result may lie a
    // hair off it. Treat such a result as the half it stands for, so that it goes to the even side.
    const double fl = std::floor(x);
    // The tolerance is 1e-9 relative to x, and at least 1e-9, so large pixel counts still match
    // their halves.
    const double tol = 1e-9 * std::max(1.0, std::fabs(x));
    // Example: 100 dpi and 0.127 mm give 0.5 in decimal; the binary product lies within tol of 0 +
    // 0.5, so 0.5 is rounded as an exact half.
    if (std::fabs(x - fl - 0.5) <= tol)
        return vcl::roundInt(fl + 0.5);
    return vcl::roundInt(x);
}

// The argument order differs from PixelsToMmF: pixels come first here and dpi first there.
// Example: 300 pixels at 300 dpi give 25.4 mm.
double PixelsToMm(int pixels, int dpi) { return static_cast<double>(pixels) / dpi * 25.4; }

double PixelsToMmF(int dpi, double pixels) { return pixels / dpi * 25.4; }

int FontPixelsForDpi(int size, int dpi)
{
    // Example: 10 points at 600 dpi give 10 × 600 / 72 = 83.33, so 83. Any result below 1 becomes
    // 1, so text keeps a height.
    const int px = vcl::mulDiv(size, dpi, 72);
    return px < 1 ? 1 : px;
}

void SetFontSizeForDpi(int size, int dpi, QFont& font) { font.setPixelSize(FontPixelsForDpi(size, dpi)); }

void SetFontSizeForDpi(int size, int dpi, QPainter& painter)
{
    // The painter's font is copied, resized and set back on the painter.
    QFont f = painter.font();
    SetFontSizeForDpi(size, dpi, f);
    painter.setFont(f);
}

int PenWidthForDpi(int width, int dpi)
{
    // Example: width 2 at 600 dpi gives 8.33, so 8. Width 1 at 72 dpi gives 0.5, which rounds away
    // from zero to 1.
    const int w = vcl::mulDiv(width, dpi, 144);
    return w < 1 ? 1 : w;
}

void SetPenWidthForDpi(int width, QPen& pen, int dpi) { pen.setWidth(PenWidthForDpi(width, dpi)); }

void SetPenWidthForDpi(int width, QPainter& painter, int dpi)
{
    QPen p = painter.pen();
    SetPenWidthForDpi(width, p, dpi);
    painter.setPen(p);
}

// ---------------------------------------------------------------- paper codes

int PaperCodeFromPageSize(const QPageSize& size)
{
    // An invalid size has no code, so it counts as a size of the user's own.
    if (!size.isValid())
        return PaperSizeUser;
    const int id = size.windowsId();
    // A code of 0 or below also maps to 256.
    return id > 0 ? id : PaperSizeUser;
}

QPageSize PageSizeFromPaperCode(int code, int lengthTenthMm, int widthTenthMm)
{
    if (code == PaperSizeUser) {
        if (lengthTenthMm <= 0 || widthTenthMm <= 0)
            return QPageSize();
        // QSizeF takes width and then height, so length goes second: width 2100 and length 2970
        // give a 210 × 297 mm portrait sheet. ExactMatch keeps the size from being snapped to a
        // nearby named size.
        return QPageSize(QSizeF(widthTenthMm / 10.0, lengthTenthMm / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
    if (code <= 0)
        return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // Codes that QPageSize::id does not know come back as Custom, which is treated as invalid.
    if (id == QPageSize::Custom)
        return QPageSize();
    return QPageSize(id);
}

bool SameSheet(const QPageSize& a, const QPageSize& b)
{
    const QSizeF x = a.size(QPageSize::Point), y = b.size(QPageSize::Point);
    // 1.5 points is about 0.53 mm. Widths are compared with widths, so the same sheet turned
    // sideways does not match.
    return std::abs(x.width() - y.width()) < 1.5 && std::abs(x.height() - y.height()) < 1.5;
}

// ---------------------------------------------------------------- the current printer

QPageSize PrinterPaperOfSheet(const QPageSize& size)
{
    if (!size.isValid())
        return size;
    const PrinterBackend& b = printerBackend();
    QPageSize named, other, form;
    // Each listed size of the same sheet is sorted into the same-name, other-name or
    // borderless-form kind; only the first of each kind is kept.
    for (const QPageSize& s : b.paperSizes()) {
        if (!SameSheet(s, size))
            continue;
        if (b.isBorderlessForm(s)) {
            if (!form.isValid())
                form = s;
            continue;
        }
        // A shared id counts as a name match only when it is not Custom, because every custom size
        // shares that id.
        const bool sameName = s.key() == size.key() || (s.id() != QPageSize::Custom && s.id() == size.id());
        if (sameName && !named.isValid())
            named = s;
        else if (!other.isValid())
            other = s;
    }
    // The order of preference is same name, then other name, then borderless form, then size
    // itself.
    return named.isValid() ? named : other.isValid() ? other : form.isValid() ? form : size;
}

bool PrinterIsBorderless()
{
    PrinterBackend& b = printerBackend();
    // With no current printer there is no offset to judge, so the answer is false.
    if (b.currentPrinterName().isEmpty())
        return false;
    const QPoint off = b.printingOffset();
    // Example: an offset of (2, 2) counts as borderless; (3, 0) does not.
    return off.x() <= 2 && off.y() <= 2;
}

bool SetPrinterBorderless(bool on)
{
    if (printerBackend().setBorderless(on))
        return true;
    // Any false from the backend shows message E078, whatever on was.
    ui().messageBox(MsgKind::Information, ReadErrorMessage(QStringLiteral("LibPrint"), QStringLiteral("E078")));
    return false;
}

bool PrinterExists(const QString& name)
{
    // The comparison is case-sensitive, so a name that differs only in case is not found.
    return !name.isEmpty() && printerBackend().printerNames().contains(name, Qt::CaseSensitive);
}

QString SelectDefaultPrinter()
{
    PrinterBackend& b = printerBackend();
    const QString name = b.defaultPrinterName();
    // When the default printer cannot be selected, nothing is reset and the name returned is
    // empty.
    if (name.isEmpty() || !b.selectPrinter(name))
        return QString();
    // Settings are reset before the orientation is set, so every selection made here ends up in
    // landscape.
    b.resetSettings();
    b.setOrientation(QPageLayout::Landscape);
    return name;
}

namespace {

// The current printer with its settings, selecting the default printer when there is none.
PrinterBackend* printerWithSettings(QString* error)
{
    PrinterBackend& b = printerBackend();
    if (!b.hasSettings()) {
        // The returned name is not needed, because hasSettings is asked again.
        SelectDefaultPrinter();
        if (!b.hasSettings()) {
            if (error)
                *error = GetErrMsg_E017();
            return nullptr;
        }
    }
    return &b;
}

} // namespace

bool GetPrinterPaper(TPrinterRec& rec, QString* error)
{
    PrinterBackend* b = printerWithSettings(error);
    if (!b)
        return false;
    const QPageSize size = b->pageSize();
    TPrinterRec r;
    r.paperName = size.name().left(PaperNameMax);
    r.orientation = b->orientation() == QPageLayout::Landscape ? OrientationLandscape : OrientationPortrait;
    r.borderless = PrinterIsBorderless();
    r.paperSize = PaperCodeFromPageSize(size);
    // For a size of the user's own, the name becomes message E077 and the size is stored in tenths
    // of a millimetre; every other code leaves length and width at 0.
    if (r.paperSize == PaperSizeUser) {
        r.paperName = GetErrMsg_E077().left(PaperNameMax);
        const QSizeF mm = size.definitionSize();
        // A size defined in millimetres is used as defined; any other is converted. Example: 210 ×
        // 297 mm gives width 2100 and length 2970.
        const QSizeF mmSize = size.definitionUnits() == QPageSize::Millimeter ? mm : size.size(QPageSize::Millimeter);
        r.paperWidth = vcl::roundInt(mmSize.width() * 10);
        r.paperLength = vcl::roundInt(mmSize.height() * 10);
    }
    rec = r;
    return true;
}

bool SetPrinterPaper(const TPrinterRec& rec, QString* error)
{
    PrinterBackend* b = printerWithSettings(error);
    if (!b)
        return false;
    // The orientation is applied before the size is checked, so an invalid size still leaves the
    // new orientation in place when false is returned.
    const bool oriented = b->setOrientation(rec.orientation == OrientationLandscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    const QPageSize size = PageSizeFromPaperCode(rec.paperSize, rec.paperLength, rec.paperWidth);
    if (!size.isValid())
        return false;
    // Both steps must succeed, but the page size is tried even when the orientation failed.
    return b->setPageSize(size) && oriented;
}

// ---------------------------------------------------------------- printer settings block

namespace {

constexpr int kNameBytes = DevModeNameBytes;
constexpr quint16 kDevModeVersion = 0x0401;
// These bits in the mask at offset 40 say which of the block's values SetPrinterDevMode applies.
constexpr quint32 kFieldOrientation = 0x1;
constexpr quint32 kFieldPaperSize = 0x2;
constexpr quint32 kFieldPaperLength = 0x4;
constexpr quint32 kFieldPaperWidth = 0x8;
constexpr quint32 kFieldPrintQuality = 0x400;
// Ours: the 16-bit number at kBorderlessAt says the page was set up to print borderless.
constexpr quint32 kFieldBorderless = 0x10000000;
constexpr int kBorderlessAt = 60;

void put16(QByteArray& b, int at, int v)
{
    // The low byte is stored first, and only the low 16 bits of v are kept.
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int get16s(const QByteArray& b, int at)
{
    // The bytes are combined unsigned and then read as a signed 16-bit number, so two 0xFF bytes
    // give -1.
    const quint16 u = static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8);
    return static_cast<qint16>(u);
}

quint32 get32(const QByteArray& b, int at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<quint32>(static_cast<quint8>(b[at + i])) << (8 * i);
    return v;
}

// Example: 40000 becomes 32767, and -40000 becomes -32768.
int clamp16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

} // namespace

QByteArray GetPrinterDevMode()
{
    PrinterBackend& b = printerBackend();
    TPrinterRec rec;
    // The hasSettings check comes first, so GetPrinterPaper never has to select the default
    // printer here.
    if (!b.hasSettings() || !GetPrinterPaper(rec))
        return QByteArray();
    QByteArray block(DevModeBlockSize, '\0');
    // The name is cut at a character boundary so that it always decodes whole.
    QString name = b.currentPrinterName();
    // Example: with 32 name bytes at most 31 are kept, so at least one zero byte follows the name.
    // A character whose bytes would cross byte 31 is dropped whole.
    while (name.toUtf8().size() > kNameBytes - 1)
        name.chop(1);
    const QByteArray n = name.toUtf8();
    std::copy(n.begin(), n.end(), block.begin());
    put16(block, 32, kDevModeVersion);
    put16(block, 34, 0);
    put16(block, 36, DevModeBlockSize);
    put16(block, 38, 0);
    // Length and width are marked only for code 256; for other codes they are written as the 0
    // that GetPrinterPaper leaves.
    quint32 fields = kFieldOrientation | kFieldPaperSize | kFieldPrintQuality | kFieldBorderless;
    if (rec.paperSize == PaperSizeUser)
        fields |= kFieldPaperLength | kFieldPaperWidth;
    put32(block, 40, fields);
    put16(block, 44, rec.orientation);
    put16(block, 46, clamp16(rec.paperSize));
    put16(block, 48, clamp16(rec.paperLength));
    put16(block, 50, clamp16(rec.paperWidth));
    put16(block, 52, 100);  // scale
    put16(block, 54, 1);    // copies
    put16(block, 56, 0);    // paper source: the printer's own choice
    put16(block, 58, clamp16(b.resolution()));
    // The backend's borderless setting is stored here, not rec.borderless, which comes from the
    // offset test in PrinterIsBorderless.
    put16(block, kBorderlessAt, b.borderless() ? 1 : 0);
    return block;
}

bool SetPrinterDevMode(const QByteArray& block, bool* borderlessRefused)
{
    if (borderlessRefused)
        *borderlessRefused = false;
    // 52 bytes reach through the paper width at 50–51, the last offset this function reads without
    // a further size check.
    if (block.size() < 52)
        return false;
    // The stored size is read unsigned; it must cover the same 52 bytes and must not exceed the
    // data actually given.
    const int size = static_cast<quint16>(get16s(block, 36));
    if (size < 52 || size > block.size())
        return false;
    const QString name = DevModeDeviceName(block);
    if (!PrinterExists(name))
        return false;
    const quint32 fields = get32(block, 40);
    QPageSize page;
    // The page size is built and checked before any printer is selected, so a bad code changes
    // nothing.
    if (fields & kFieldPaperSize) {
        const int code = get16s(block, 46);
        page = code == PaperSizeUser ? PageSizeFromPaperCode(code, get16s(block, 48), get16s(block, 50))
                                     : PageSizeFromPaperCode(code);
        if (!page.isValid())
            return false;
    }
    PrinterBackend& b = printerBackend();
    // From here on the block's printer is current, even when a later step fails.
    if (!b.selectPrinter(name) || !b.hasSettings())
        return false;
    bool ok = true;
    if (fields & kFieldOrientation)
        ok = b.setOrientation(get16s(block, 44) == OrientationLandscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    if (page.isValid())
        ok = b.setPageSize(page) && ok;
    // The borderless value is used only when the mask marks it and the stated size reaches offset
    // 62. A refusal sets *borderlessRefused but does not make the result false.
    if ((fields & kFieldBorderless) && size >= kBorderlessAt + 2) {
        const bool wanted = get16s(block, kBorderlessAt) != 0;
        if (!b.setBorderless(wanted) && borderlessRefused)
            *borderlessRefused = true;
    }
    return ok;
}
