#include "mainwindow/paperview.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/vclmath.h"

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
    r.widthTenthMm = 2100;
    r.lengthTenthMm = 2970;
    return r;
}

PaperLayout computePaperLayout(const PrinterPage& page, int screenPpi, int zoom, int cw, int ch)
{
    PaperLayout l;
    if (page.dpiY <= 0)
        return l;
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
// The system printer through Qt: the default CUPS queue, or a PDF printer when there is none.
class SystemPaperSource : public PaperSource {
public:
    bool selectDefaultPrinter() override
    {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            info = QPrinterInfo::availablePrinters().first();
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!info.isNull()) {
            m_printer->setPrinterName(info.printerName());
        } else {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setResolution(600);
            m_printer->setPageSize(QPageSize(QPageSize::A4));
            m_printer->setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
        }
        return m_printer->isValid();
    }
    bool hasPrinter() const override { return m_printer && m_printer->isValid(); }
    PrinterPage page() const override
    {
        PrinterPage p;
        if (!hasPrinter())
            return p;
        const QRectF paper = m_printer->paperRect(QPrinter::DevicePixel);
        const QRectF pg = m_printer->pageRect(QPrinter::DevicePixel);
        p.physWidth = vcl::roundInt(paper.width());
        p.physHeight = vcl::roundInt(paper.height());
        p.offsetX = vcl::roundInt(pg.left());
        p.offsetY = vcl::roundInt(pg.top());
        p.pageWidth = vcl::roundInt(pg.width());
        p.pageHeight = vcl::roundInt(pg.height());
        p.dpiY = m_printer->resolution();
        return p;
    }
    bool paper(PaperRecord* out) const override
    {
        if (!hasPrinter())
            return false;
        const QPageLayout pl = m_printer->pageLayout();
        const QPageSize ps = pl.pageSize();
        const QSizeF mm = ps.size(QPageSize::Millimeter);
        out->paperName = ps.name();
        out->orientation = pl.orientation() == QPageLayout::Landscape ? 2 : 1;
        out->borderless = pl.margins().isNull();
        out->paperSize = ps.windowsId() > 0 ? ps.windowsId() : 256;
        out->widthTenthMm = vcl::roundInt(mm.width() * 10);
        out->lengthTenthMm = vcl::roundInt(mm.height() * 10);
        return true;
    }
    bool landscape() const override
    {
        return hasPrinter() && m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    }
    void setLandscape(bool on) override
    {
        if (hasPrinter())
            m_printer->setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
    }

private:
    std::unique_ptr<QPrinter> m_printer;
};
} // namespace

std::unique_ptr<PaperSource> makeSystemPaperSource() { return std::make_unique<SystemPaperSource>(); }
