#include "platform/printerbackend.h"

#include <QMarginsF>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <map>
#include <memory>

namespace {

// Resolution of the PDF printer: fine enough for photographs, small enough for the page renderer.
constexpr int kPdfResolution = 600;

class QtPrinterBackend final : public PrinterBackend {
public:
    QStringList printerNames() const override
    {
        QStringList names = QPrinterInfo::availablePrinterNames();
        names.removeAll(pdfPrinterName());
        names << pdfPrinterName();
        return names;
    }

    QString defaultPrinterName() const override
    {
        const QString d = QPrinterInfo::defaultPrinterName();
        if (!d.isEmpty() && d != pdfPrinterName())
            return d;
        const QStringList names = QPrinterInfo::availablePrinterNames();
        for (const QString& n : names)
            if (n != pdfPrinterName())
                return n;
        return pdfPrinterName();
    }

    QString currentPrinterName() const override { return m_current; }

    bool selectPrinter(const QString& name) override
    {
        if (name.isEmpty() || !printerNames().contains(name))
            return false;
        m_current = name;
        if (!m_printers.count(name)) {
            m_printers[name] = makePrinter(name);
            fitMargins();
        }
        return true;
    }

    bool resetSettings() override
    {
        if (m_current.isEmpty())
            return false;
        m_printers[m_current] = makePrinter(m_current);
        m_borderless.erase(m_current);
        fitMargins();
        return true;
    }

    bool hasSettings() const override { return current() != nullptr; }

    QList<QPageSize> paperSizes() const override
    {
        if (m_current.isEmpty())
            return {};
        if (m_current == pdfPrinterName()) {
            // The sheets photos and cards are printed on here first: the postcard, L and 2L, then the
            // office sizes.
            QList<QPageSize> out{QPageSize(QPageSize::Postcard),
                                 QPageSize(QSizeF(89, 127), QPageSize::Millimeter, QStringLiteral("L"), QPageSize::ExactMatch),
                                 QPageSize(QSizeF(127, 178), QPageSize::Millimeter, QStringLiteral("2L"), QPageSize::ExactMatch)};
            for (QPageSize::PageSizeId id :
                 {QPageSize::A4, QPageSize::A5, QPageSize::JisB5, QPageSize::A3, QPageSize::A6, QPageSize::JisB4,
                  QPageSize::B4, QPageSize::B5, QPageSize::Letter, QPageSize::Legal, QPageSize::Imperial8x10})
                out << QPageSize(id);
            return out;
        }
        return QPrinterInfo::printerInfo(m_current).supportedPageSizes();
    }

    QPageSize pageSize() const override
    {
        const QPrinter* p = current();
        return p ? p->pageLayout().pageSize() : QPageSize();
    }

    bool setPageSize(const QPageSize& size) override
    {
        QPrinter* p = current();
        if (!p || !size.isValid())
            return false;
        if (!p->setPageSize(size))
            return false;
        fitMargins();
        return true;
    }

    QPageLayout::Orientation orientation() const override
    {
        const QPrinter* p = current();
        return p ? p->pageLayout().orientation() : QPageLayout::Portrait;
    }

    bool setOrientation(QPageLayout::Orientation o) override
    {
        QPrinter* p = current();
        if (!p || !p->setPageOrientation(o))
            return false;
        fitMargins();
        return true;
    }

    bool canPrintBorderless() const override
    {
        const QPrinter* p = current();
        if (!p)
            return false;
        if (m_current == pdfPrinterName() || wholeSheet(p->pageLayout(), p->resolution()))
            return true;
        return borderlessForm(p).isValid();
    }

    bool isBorderlessForm(const QPageSize& size) const override
    {
        const QPrinter* p = current();
        if (!p || m_current == pdfPrinterName() || !size.isValid())
            return false;
        bool twin = false;
        for (const QPageSize& s : QPrinterInfo::printerInfo(m_current).supportedPageSizes())
            if (s.key() != size.key() && sameSheet(s, size) && !wholeSheetAt(p, s))
                twin = true;
        return twin && wholeSheetAt(p, size);
    }

    bool borderless() const override { return borderlessAsked() && canPrintBorderless(); }

    bool borderlessAsked() const override
    {
        const auto it = m_borderless.find(m_current);
        return it != m_borderless.end() && it->second;
    }

    bool setBorderless(bool on) override
    {
        if (!current())
            return !on;
        m_borderless[m_current] = on;
        fitMargins();
        return !on || canPrintBorderless();
    }

    int resolution() const override
    {
        const QPrinter* p = current();
        return p ? p->resolution() : 0;
    }

    QSize physicalPageSize() const override
    {
        const QPrinter* p = current();
        return p ? p->pageLayout().fullRectPixels(p->resolution()).size() : QSize();
    }

    QPoint printingOffset() const override
    {
        const QPrinter* p = current();
        return p ? p->pageLayout().paintRectPixels(p->resolution()).topLeft() : QPoint();
    }

    QSize printableSize() const override
    {
        const QPrinter* p = current();
        return p ? p->pageLayout().paintRectPixels(p->resolution()).size() : QSize();
    }

    std::unique_ptr<QPrinter> newPrinter() const override
    {
        const QPrinter* p = current();
        if (!p)
            return nullptr;
        std::unique_ptr<QPrinter> out = makePrinter(m_current);
        QPageLayout layout = p->pageLayout();
        if (m_current != pdfPrinterName())
            layout.setPageSize(queuePaper(m_current, layout.pageSize()), layout.margins());
        SetPrinterPageLayout(*out, layout);
        return out;
    }

private:
    // True when the layout's unprintable edges are at most 2 device pixels wide.
    static bool wholeSheet(const QPageLayout& layout, int dpi)
    {
        QPageLayout l = layout;
        l.setMode(QPageLayout::StandardMode);
        l.setMargins(l.minimumMargins());
        const QMargins m = l.marginsPixels(dpi);
        return m.left() <= 2 && m.top() <= 2 && m.right() <= 2 && m.bottom() <= 2;
    }

    static bool sameSheet(const QPageSize& a, const QPageSize& b)
    {
        const QSizeF x = a.size(QPageSize::Point), y = b.size(QPageSize::Point);
        return std::abs(x.width() - y.width()) < 1.5 && std::abs(x.height() - y.height()) < 1.5;
    }

    // The printer's unprintable edges at a paper size, through a scratch copy of its layout.
    static bool wholeSheetAt(const QPrinter* p, const QPageSize& size)
    {
        QPrinter probe(QPrinterInfo::printerInfo(p->printerName()), QPrinter::HighResolution);
        probe.setPageOrientation(p->pageLayout().orientation());
        return probe.setPageSize(size) && wholeSheet(probe.pageLayout(), probe.resolution());
    }

    // Another paper size of the current printer with the current sheet's dimensions whose printable
    // area is the whole sheet; invalid when there is none.
    QPageSize borderlessForm(const QPrinter* p) const
    {
        const QPageSize now = p->pageLayout().pageSize();
        for (const QPageSize& s : QPrinterInfo::printerInfo(m_current).supportedPageSizes())
            if (s.key() != now.key() && sameSheet(s, now) && wholeSheetAt(p, s))
                return s;
        return {};
    }

    // A paper size with the current sheet's dimensions that keeps the printer's margins, when the
    // current one is a borderless form; invalid otherwise.
    QPageSize borderedForm(const QPrinter* p) const
    {
        const QPageSize now = p->pageLayout().pageSize();
        for (const QPageSize& s : QPrinterInfo::printerInfo(m_current).supportedPageSizes())
            if (s.key() != now.key() && sameSheet(s, now) && !wholeSheetAt(p, s))
                return s;
        return {};
    }

    // The current printer's margins: its unprintable edges, none when it prints borderless. (Qt's
    // own default of 10 points would keep a band free on a printer that can print the whole sheet.)
    void fitMargins()
    {
        QPrinter* p = current();
        if (!p)
            return;
        p->setFullPage(false);
        if (m_current == pdfPrinterName()) {
            p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            return;
        }
        const auto want = m_borderless.find(m_current);
        const bool on = want != m_borderless.end() && want->second;
        const bool whole = wholeSheet(p->pageLayout(), p->resolution());
        if (on && !whole) {
            if (const QPageSize form = borderlessForm(p); form.isValid())
                p->setPageSize(form);
        } else if (!on && whole && want != m_borderless.end()) {
            // Asked for margins on a borderless form: the same paper with margins, when there is one.
            if (const QPageSize form = borderedForm(p); form.isValid())
                p->setPageSize(form);
        }
        const QPageLayout l = p->pageLayout();
        p->setPageMargins(l.minimumMargins(), l.units());
    }

    QPrinter* current() const
    {
        const auto it = m_printers.find(m_current);
        return it == m_printers.end() ? nullptr : it->second.get();
    }

    static std::unique_ptr<QPrinter> makePrinter(const QString& name)
    {
        std::unique_ptr<QPrinter> p;
        if (name == pdfPrinterName()) {
            p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setResolution(kPdfResolution);
            p->setPageSize(QPageSize(QPageSize::A4));
            // A PDF page has no unprintable edge.
            p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        } else {
            p = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        }
        return p;
    }

    QString m_current;
    std::map<QString, std::unique_ptr<QPrinter>> m_printers;
    // Whether borderless printing was asked for, by printer.
    std::map<QString, bool> m_borderless;
};

PrinterBackend* g_installed = nullptr;

// Qt names a size after the standard size it equals, also when it is made from millimetres; a size is
// made this much larger (far less than a device pixel) to stay a custom size under its millimetres.
constexpr double kHairMm = 1e-4;

} // namespace

QPageSize queuePaper(const QString& queue, const QPageSize& paper)
{
    if (!paper.isValid())
        return paper;
    const QList<QPageSize> listed = QPrinterInfo::printerInfo(queue).supportedPageSizes();
    // The queue's own form of the paper, found as Qt finds it: by name, by standard size, by sheet.
    for (const QPageSize& s : listed)
        if (s.key() == paper.key())
            return s;
    if (paper.id() != QPageSize::Custom)
        for (const QPageSize& s : listed)
            if (s.id() == paper.id())
                return s;
    for (const QPageSize& s : listed)
        if (s.sizePoints() == paper.sizePoints())
            return s;
    // Not listed: the paper's millimetres as a custom size ("Custom.100x148mm"), which a queue that
    // takes custom sizes prints on, rather than a name the queue does not know.
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    QPageSize custom(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (custom.id() != QPageSize::Custom)
        custom = QPageSize(QSizeF(mm.width() + kHairMm, mm.height()), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return custom;
}

bool SetPrinterPageLayout(QPrinter& printer, const QPageLayout& layout)
{
    if (!layout.isValid())
        return false;
    // One by one: a queue's printer object refuses a whole layout whose paper its queue does not
    // list, but takes that paper on its own (with the queue's margins for a custom size).
    bool took = printer.setPageOrientation(layout.orientation());
    took = printer.setPageSize(layout.pageSize()) && took;
    printer.setFullPage(layout.mode() == QPageLayout::FullPageMode);
    took = printer.setPageMargins(layout.margins(), layout.units()) && took;
    const QPageLayout now = printer.pageLayout();
    return took && now.pageSize().isEquivalentTo(layout.pageSize()) && now.orientation() == layout.orientation() &&
           now.mode() == layout.mode();
}

QString pdfPrinterName() { return QStringLiteral("PDF file"); }

PrinterBackend& printerBackend()
{
    if (g_installed)
        return *g_installed;
    static QtPrinterBackend system;
    return system;
}

void setPrinterBackend(PrinterBackend* backend) { g_installed = backend; }
