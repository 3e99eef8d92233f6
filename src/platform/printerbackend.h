#pragma once
// The printers of the system behind one injectable interface: the CUPS queues Qt knows, plus a
// "PDF file" printer that is always there. It answers what the program asks of a printer — the
// current printer and its settings, its paper sizes, its resolution, the physical page size and the
// printing offset in device pixels — and makes printer objects for a dialog or a job. The settings of
// each printer stay in the backend: a printer object it made is the caller's own, and nothing done to
// it (a dialog's output file, format, paper, copies) reaches the backend or a later job.
//
// Sizes in device pixels follow the orientation (a landscape A4 page is wider than high).
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

class PrinterBackend {
public:
    virtual ~PrinterBackend() = default;

    // Every installed printer, the "PDF file" printer included, in a stable order.
    virtual QStringList printerNames() const = 0;
    // The system's default printer; empty when there is no printer at all.
    virtual QString defaultPrinterName() const = 0;
    // The printer now selected; empty when none is.
    virtual QString currentPrinterName() const = 0;
    // Makes the named printer current with the settings it had when it was last selected (or its
    // defaults). False, and nothing changes, when no printer of that name exists.
    virtual bool selectPrinter(const QString& name) = 0;
    // Drops the current printer's settings and takes the printer's defaults again.
    virtual bool resetSettings() = 0;
    // True when a printer is current and its settings can be read and written.
    virtual bool hasSettings() const = 0;

    // The paper sizes the current printer offers.
    virtual QList<QPageSize> paperSizes() const = 0;
    virtual QPageSize pageSize() const = 0;
    // False when no printer is current or the size is not valid.
    virtual bool setPageSize(const QPageSize& size) = 0;
    virtual QPageLayout::Orientation orientation() const = 0;
    virtual bool setOrientation(QPageLayout::Orientation orientation) = 0;

    // Dots per inch of the current printer (vertical and horizontal are the same here); 0 without one.
    virtual int resolution() const = 0;
    // The whole sheet in device pixels.
    virtual QSize physicalPageSize() const = 0;
    // The distance of the printable area from the sheet's top-left corner, in device pixels. The
    // printable area is the sheet less the printer's unprintable edges (none when borderless).
    virtual QPoint printingOffset() const = 0;
    // The printable area's width and height in device pixels.
    virtual QSize printableSize() const = 0;

    // Borderless printing: the printable area is the whole sheet. The current printer can print
    // borderless at its current paper when the sheet has no unprintable edge or the printer offers a
    // borderless form of that paper (a paper size of the same dimensions whose printable area is the
    // whole sheet, as the borderless sizes of photo printers are).
    virtual bool canPrintBorderless() const = 0;
    // True when size is one of the current printer's borderless forms: a paper size whose printable
    // area is the whole sheet while another size of the same sheet keeps the printer's margins.
    virtual bool isBorderlessForm(const QPageSize& /*size*/) const { return false; }
    // True when the current printer was asked to print borderless and can.
    virtual bool borderless() const = 0;
    // True when the current printer was asked to print borderless, whether or not it can.
    virtual bool borderlessAsked() const { return borderless(); }
    // Asks the current printer to print borderless (on) or with its margins (off); the request stays
    // with the printer through later paper and orientation changes. False when on was asked and the
    // printer cannot: it then prints with its margins.
    virtual bool setBorderless(bool on) = 0;

    // A printer object of the caller's own on the current printer, set up with its current settings
    // (paper, orientation, margins; a PDF for the "PDF file" printer, without a file): on a queue, the
    // paper is queuePaper's, so that a paper the queue does not list goes out as a custom size of its
    // millimetres. nullptr when no printer is current.
    virtual std::unique_ptr<QPrinter> newPrinter() const = 0;
};

// The paper a job on the named queue goes out on: the queue's own form of paper where the queue lists
// it (by name, standard size or sheet), else a custom size of paper's millimetres, sent to the queue as
// such ("Custom.100x148mm"). The page always prints on its own paper, listed or not.
QPageSize queuePaper(const QString& queue, const QPageSize& paper);

// Gives a printer object the paper, orientation, full-page mode and margins of layout, and says
// whether it took them all. A queue's printer object refuses a whole layout (QPrinter::setPageLayout)
// whose paper the queue does not list, leaving the paper it had; here each part is given on its own.
bool SetPrinterPageLayout(QPrinter& printer, const QPageLayout& layout);

// The name of the printer that writes PDF files.
QString pdfPrinterName();

// The backend in use: the system's printers unless another was installed.
PrinterBackend& printerBackend();
// Installs a backend (not owned); nullptr goes back to the system's printers.
void setPrinterBackend(PrinterBackend* backend);
