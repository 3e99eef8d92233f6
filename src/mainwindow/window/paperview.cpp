/*
 * Supplies the current printer's page, in device pixels, and its paper record through PaperSource,
 * and turns such a page into screen rectangles for a zoom and a view size. makeSystemPaperSource's
 * source asks the printer backend on every call. FixedPaperSource keeps its own page and paper,
 * and takeFreshSettings puts back the values it was built with. computePaperLayout scales device
 * pixels to the screen, centres the paper in the view or pins it 30 pixels in when it does not
 * fit, and places the design rectangle at the printing offset inside the paper.
 */
#include "mainwindow/window/paperview.h"

#include "platform/printerbackend.h"

#include "platform/vclmath.h"

// Orientation 2 counts as landscape. Flipping it swaps the physical size, the printable size and
// the two offsets so that the page matches the paper again. Asking for the orientation already set
// returns before any swap, so the page is never swapped twice.
void FixedPaperSource::setLandscape(bool on)
{
    const bool was = m_paper.orientation == 2;
    if (was == on)
        return;
    m_paper.orientation = on ? 2 : 1;
    std::swap(m_page.physWidth, m_page.physHeight);
    std::swap(m_page.pageWidth, m_page.pageHeight);
    std::swap(m_page.offsetX, m_page.offsetY);
}

PrinterPage a4At600()
{
    PrinterPage p;
    p.physWidth = 4960;
    p.physHeight = 7016;
    p.offsetX = 94;
    p.offsetY = 94;
    p.pageWidth = 4960 - 2 * 94;
    p.pageHeight = 7016 - 2 * 94;
    p.dpiY = 600;
    return p;
}

PaperRecord a4Record()
{
    PaperRecord r;
    r.paperName = QStringLiteral("A4");
    r.orientation = 1;
    r.paperSize = 9;
    return r;
}

PaperLayout computePaperLayout(const PrinterPage& page, int screenPpi, int zoom, int cw, int ch)
{
    PaperLayout l;
    if (page.dpiY <= 0)
        return l;
    // One factor serves both axes, taken from the vertical resolution. Example: a 96 ppi screen,
    // 600 dpi and zoom 100 give s = 0.16, so A4 becomes 794 x 1123. In a 1000 x 800 view the
    // backdrop is 1060 x 1183, the paper's left is (1000 - 794) / 2 = 103, and its top is 30
    // because 800 < 1123 + 30.
    const double s = static_cast<double>(screenPpi) / page.dpiY * zoom / 100.0;
    const int paperW = vcl::roundInt(page.physWidth * s);
    const int paperH = vcl::roundInt(page.physHeight * s);
    l.backdrop = QRect(0, 0, std::max(paperW, cw) + 60, std::max(paperH, ch) + 60);
    const int left = cw < paperW + 30 ? 30 : (cw - paperW) / 2;
    const int top = ch < paperH + 30 ? 30 : (ch - paperH) / 2;
    l.paper = QRect(left, top, paperW, paperH);
    const int ox = vcl::roundInt(page.offsetX * s);
    const int oy = ox == 0 ? 0 : vcl::roundInt(page.offsetY * s);
    l.design = QRect(ox, oy, vcl::roundInt(page.pageWidth * s), vcl::roundInt(page.pageHeight * s));
    return l;
}

namespace {
// The current printer of the printer backend.
class BackendPaperSource : public PaperSource {
public:
    bool selectDefaultPrinter() override
    {
        PrinterBackend& b = printerBackend();
        const QString name = b.defaultPrinterName();
        return !name.isEmpty() && b.selectPrinter(name) && b.hasSettings();
    }
    void takeFreshSettings() override { printerBackend().resetSettings(); }
    bool hasPrinter() const override { return printerBackend().hasSettings(); }
    PrinterPage page() const override
    {
        const PrinterBackend& b = printerBackend();
        PrinterPage p;
        if (!b.hasSettings())
            return p;
        p.physWidth = b.physicalPageSize().width();
        p.physHeight = b.physicalPageSize().height();
        p.offsetX = b.printingOffset().x();
        p.offsetY = b.printingOffset().y();
        p.pageWidth = b.printableSize().width();
        p.pageHeight = b.printableSize().height();
        p.dpiY = b.resolution();
        return p;
    }
    bool paper(PaperRecord* out) const override { return GetPrinterPaper(*out); }
    bool landscape() const override { return printerBackend().orientation() == QPageLayout::Landscape; }
    void setLandscape(bool on) override
    {
        printerBackend().setOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
};
} // namespace

std::unique_ptr<PaperSource> makeSystemPaperSource() { return std::make_unique<BackendPaperSource>(); }
