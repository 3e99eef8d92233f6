#pragma once
// The paper of the current printer as the design area needs it, and the geometry of backdrop, paper
// and design base for a zoom and a view size.
#include <QRect>
#include <QString>
#include <memory>

// What the printer reports, in its device pixels.
struct PrinterPage {
    int physWidth = 0;    // physical page
    int physHeight = 0;
    int offsetX = 0;      // printing offset of the printable area
    int offsetY = 0;
    int pageWidth = 0;    // printable area
    int pageHeight = 0;
    int dpiY = 0;         // vertical resolution
};

#include "common/libprint.h"

using PaperRecord = TPrinterRec;

struct PaperLayout {
    QRect backdrop;  // in the scroll box's content
    QRect paper;     // inside the backdrop
    QRect design;    // inside the paper
};

// The printer source of the main window: the current printer's page and paper.
class PaperSource {
public:
    virtual ~PaperSource() = default;
    // False when no printer can be selected.
    virtual bool selectDefaultPrinter() = 0;
    // Drops what was set on the current printer (paper, orientation, borderless printing): it takes
    // its own defaults again, as on a fresh start.
    virtual void takeFreshSettings() = 0;
    virtual bool hasPrinter() const = 0;
    virtual PrinterPage page() const = 0;
    virtual bool paper(PaperRecord* out) const = 0;
    virtual bool landscape() const = 0;
    virtual void setLandscape(bool on) = 0;
};

// The printers of the printer backend (the "PDF file" printer when no print queue exists).
std::unique_ptr<PaperSource> makeSystemPaperSource();

// A printer given by numbers, for tests and for running without any printer.
class FixedPaperSource : public PaperSource {
public:
    FixedPaperSource(bool available, PrinterPage page, PaperRecord paper)
        : m_available(available), m_page(page), m_paper(paper), m_freshPage(page), m_freshPaper(paper) {}
    bool selectDefaultPrinter() override { return m_available; }
    void takeFreshSettings() override
    {
        m_page = m_freshPage;
        m_paper = m_freshPaper;
    }
    bool hasPrinter() const override { return m_available; }
    PrinterPage page() const override { return m_page; }
    bool paper(PaperRecord* out) const override
    {
        if (!m_available) return false;
        *out = m_paper;
        return true;
    }
    bool landscape() const override { return m_paper.orientation == 2; }
    void setLandscape(bool on) override;

private:
    bool m_available;
    PrinterPage m_page;
    PaperRecord m_paper;
    PrinterPage m_freshPage;  // what the printer was given with
    PaperRecord m_freshPaper;
};

// A4 at 600 dpi with 4 mm margins (what tests and the fallback use).
PrinterPage a4At600();
PaperRecord a4Record();

// Backdrop, paper and design base for the view's client size cw x ch.
PaperLayout computePaperLayout(const PrinterPage& page, int screenPpi, int zoom, int cw, int ch);
