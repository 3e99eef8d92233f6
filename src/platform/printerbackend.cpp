#include "platform/printerbackend.h"

#include <QMarginsF>
#include <QPrinter>
#include <QPrinterInfo>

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
        if (!m_printers.count(name))
            m_printers[name] = makePrinter(name);
        return true;
    }

    bool resetSettings() override
    {
        if (m_current.isEmpty())
            return false;
        m_printers[m_current] = makePrinter(m_current);
        return true;
    }

    bool hasSettings() const override { return current() != nullptr; }

    QList<QPageSize> paperSizes() const override
    {
        if (m_current.isEmpty())
            return {};
        if (m_current == pdfPrinterName()) {
            QList<QPageSize> out;
            for (QPageSize::PageSizeId id :
                 {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::A6, QPageSize::B4, QPageSize::B5,
                  QPageSize::JisB4, QPageSize::JisB5, QPageSize::Letter, QPageSize::Legal,
                  QPageSize::Postcard,
                  QPageSize::Imperial8x10})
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
        if (m_current == pdfPrinterName())
            p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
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
        return p && p->setPageOrientation(o);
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

    QPrinter* qprinter() override { return current(); }

private:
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
};

PrinterBackend* g_installed = nullptr;

} // namespace

QString pdfPrinterName() { return QStringLiteral("PDF file"); }

PrinterBackend& printerBackend()
{
    if (g_installed)
        return *g_installed;
    static QtPrinterBackend system;
    return system;
}

void setPrinterBackend(PrinterBackend* backend) { g_installed = backend; }
