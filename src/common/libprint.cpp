#include "common/libprint.h"

#include "common/messages.h"
#include "platform/printerbackend.h"
#include "platform/vclmath.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSizeF>

#include <cmath>

// ---------------------------------------------------------------- conversions

int MmToPixels(int dpi, double mm)
{
    const double x = dpi * mm / 25.4;
    if (!std::isfinite(x))
        return 0;
    // Millimetres are decimal numbers: when the exact product is a half, the binary result may lie a
    // hair off it. Treat such a result as the half it stands for, so that it goes to the even side.
    const double fl = std::floor(x);
    const double tol = 1e-9 * std::max(1.0, std::fabs(x));
    if (std::fabs(x - fl - 0.5) <= tol)
        return vcl::roundInt(fl + 0.5);
    return vcl::roundInt(x);
}

double PixelsToMm(int pixels, int dpi) { return static_cast<double>(pixels) / dpi * 25.4; }

double PixelsToMmF(int dpi, double pixels) { return pixels / dpi * 25.4; }

int FontPixelsForDpi(int size, int dpi)
{
    const int px = vcl::mulDiv(size, dpi, 72);
    return px < 1 ? 1 : px;
}

void SetFontSizeForDpi(int size, int dpi, QFont& font) { font.setPixelSize(FontPixelsForDpi(size, dpi)); }

void SetFontSizeForDpi(int size, int dpi, QPainter& painter)
{
    QFont f = painter.font();
    SetFontSizeForDpi(size, dpi, f);
    painter.setFont(f);
}

int PenWidthForDpi(int width, int dpi)
{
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
    if (!size.isValid())
        return PaperSizeUser;
    const int id = size.windowsId();
    return id > 0 ? id : PaperSizeUser;
}

QPageSize PageSizeFromPaperCode(int code, int lengthTenthMm, int widthTenthMm)
{
    if (code == PaperSizeUser) {
        if (lengthTenthMm <= 0 || widthTenthMm <= 0)
            return QPageSize();
        return QPageSize(QSizeF(widthTenthMm / 10.0, lengthTenthMm / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    }
    if (code <= 0)
        return QPageSize();
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom)
        return QPageSize();
    return QPageSize(id);
}

// ---------------------------------------------------------------- the current printer

bool PrinterIsBorderless()
{
    PrinterBackend& b = printerBackend();
    if (b.currentPrinterName().isEmpty())
        return false;
    const QPoint off = b.printingOffset();
    return off.x() <= 2 && off.y() <= 2;
}

bool PrinterExists(const QString& name)
{
    return !name.isEmpty() && printerBackend().printerNames().contains(name, Qt::CaseSensitive);
}

QString SelectDefaultPrinter()
{
    PrinterBackend& b = printerBackend();
    const QString name = b.defaultPrinterName();
    if (name.isEmpty() || !b.selectPrinter(name))
        return QString();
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
    if (r.paperSize == PaperSizeUser) {
        r.paperName = GetErrMsg_E077().left(PaperNameMax);
        const QSizeF mm = size.definitionSize();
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
    const bool oriented = b->setOrientation(rec.orientation == OrientationLandscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    const QPageSize size = PageSizeFromPaperCode(rec.paperSize, rec.paperLength, rec.paperWidth);
    if (!size.isValid())
        return false;
    return b->setPageSize(size) && oriented;
}
