#pragma once
// A printer backend for tests: printers described by the test, no system printers, no dialogs.
// It can also stand for a system without any printer, or with a printer whose settings cannot be
// read, so that the no-printer paths can be tested.
#include <QMargins>
#include <memory>

#include "platform/printerbackend.h"

class QPrinter;

class FakePrinterBackend final : public PrinterBackend {
public:
    struct Printer {
        QString name;
        int dpi = 600;
        QList<QPageSize> sizes;                 // empty: A4, A3, A5, Letter and the postcard
        QPageSize startSize = QPageSize(QPageSize::A4);
        QPageLayout::Orientation startOrientation = QPageLayout::Portrait;
        QMargins marginsPx = QMargins(100, 100, 100, 100);  // unprintable edges in device pixels
        bool hasSettings = true;                // false: the printer's settings cannot be had
        bool borderlessForms = false;           // offers borderless forms of its paper sizes
    };

    // One printer "Fake Printer" (600 dpi, A4 portrait, 100-pixel margins), which is the default.
    FakePrinterBackend();
    ~FakePrinterBackend() override;

    // Replaces the printers; the default is the printer of that name (or none when empty).
    void setPrinters(const QList<Printer>& printers, const QString& defaultName);
    // No printer at all.
    void setNoPrinters() { setPrinters({}, QString()); }

    // How often each call was made (to see that code asked for what it needed).
    int selectCalls = 0;
    int resetCalls = 0;

    QStringList printerNames() const override;
    QString defaultPrinterName() const override { return m_default; }
    QString currentPrinterName() const override { return m_current; }
    bool selectPrinter(const QString& name) override;
    bool resetSettings() override;
    bool hasSettings() const override;
    QList<QPageSize> paperSizes() const override;
    QPageSize pageSize() const override;
    bool setPageSize(const QPageSize& size) override;
    QPageLayout::Orientation orientation() const override;
    bool setOrientation(QPageLayout::Orientation orientation) override;
    int resolution() const override;
    QSize physicalPageSize() const override;
    QPoint printingOffset() const override;
    QSize printableSize() const override;
    bool canPrintBorderless() const override;
    bool borderless() const override;
    bool borderlessAsked() const override;
    bool setBorderless(bool on) override;
    // A PDF-writing QPrinter set up like the current printer (its output file is the caller's choice).
    std::unique_ptr<QPrinter> newPrinter() const override;

private:
    struct State {
        Printer printer;
        QPageSize size;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        bool borderless = false;  // asked for
    };
    // The unprintable edges now: none on a borderless form.
    QMargins margins() const;
    State* cur();
    const State* cur() const;

    QList<State> m_printers;
    QString m_default;
    QString m_current;
};

// Installs a backend for the lifetime of this object, then goes back to the one before.
class ScopedPrinterBackend {
public:
    explicit ScopedPrinterBackend(PrinterBackend* backend);
    ~ScopedPrinterBackend();
    ScopedPrinterBackend(const ScopedPrinterBackend&) = delete;
    ScopedPrinterBackend& operator=(const ScopedPrinterBackend&) = delete;

private:
    PrinterBackend* m_previous;
};
