#include "fakeprinterbackend.h"

#include <QPrinter>
#include <algorithm>
#include <QSizeF>

#include <cmath>

namespace {
QList<QPageSize> defaultSizes()
{
    return {QPageSize(QPageSize::A4), QPageSize(QPageSize::A3), QPageSize(QPageSize::A5),
            QPageSize(QPageSize::Letter), QPageSize(QPageSize::Postcard)};
}
} // namespace

FakePrinterBackend::FakePrinterBackend()
{
    Printer p;
    p.name = QStringLiteral("Fake Printer");
    setPrinters({p}, p.name);
}

FakePrinterBackend::~FakePrinterBackend() = default;

void FakePrinterBackend::setPrinters(const QList<Printer>& printers, const QString& defaultName)
{
    m_printers.clear();
    for (Printer p : printers) {
        if (p.sizes.isEmpty())
            p.sizes = defaultSizes();
        m_printers.append(State{p, p.startSize, p.startOrientation});
    }
    m_default = defaultName;
    m_current.clear();
}

FakePrinterBackend::State* FakePrinterBackend::cur()
{
    for (State& s : m_printers)
        if (s.printer.name == m_current)
            return &s;
    return nullptr;
}

const FakePrinterBackend::State* FakePrinterBackend::cur() const
{
    for (const State& s : m_printers)
        if (s.printer.name == m_current)
            return &s;
    return nullptr;
}

QStringList FakePrinterBackend::printerNames() const
{
    QStringList out;
    for (const State& s : m_printers)
        out << s.printer.name;
    return out;
}

bool FakePrinterBackend::selectPrinter(const QString& name)
{
    ++selectCalls;
    if (name.isEmpty() || !printerNames().contains(name))
        return false;
    m_current = name;
    return true;
}

bool FakePrinterBackend::resetSettings()
{
    ++resetCalls;
    State* s = cur();
    if (!s)
        return false;
    s->size = s->printer.startSize;
    s->orientation = s->printer.startOrientation;
    s->borderless = false;
    return true;
}

bool FakePrinterBackend::hasSettings() const
{
    const State* s = cur();
    return s && s->printer.hasSettings;
}

QList<QPageSize> FakePrinterBackend::paperSizes() const
{
    const State* s = cur();
    return s ? s->printer.sizes : QList<QPageSize>();
}

QPageSize FakePrinterBackend::pageSize() const
{
    const State* s = cur();
    return s ? s->size : QPageSize();
}

bool FakePrinterBackend::setPageSize(const QPageSize& size)
{
    State* s = cur();
    if (!s || !s->printer.hasSettings || !size.isValid())
        return false;
    s->size = size;
    return true;
}

QPageLayout::Orientation FakePrinterBackend::orientation() const
{
    const State* s = cur();
    return s ? s->orientation : QPageLayout::Portrait;
}

bool FakePrinterBackend::setOrientation(QPageLayout::Orientation orientation)
{
    State* s = cur();
    if (!s || !s->printer.hasSettings)
        return false;
    s->orientation = orientation;
    return true;
}

int FakePrinterBackend::resolution() const
{
    const State* s = cur();
    return s ? s->printer.dpi : 0;
}

QSize FakePrinterBackend::physicalPageSize() const
{
    const State* s = cur();
    if (!s)
        return QSize();
    // Exact to the pixel, the way a printer driver reports its sheet: dpi * mm / 25.4, rounded.
    const QSizeF mm = s->size.size(QPageSize::Millimeter);
    const auto px = [&](double v) { return static_cast<int>(std::nearbyint(s->printer.dpi * v / 25.4)); };
    const QSize portrait(px(mm.width()), px(mm.height()));
    return s->orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPoint FakePrinterBackend::printingOffset() const
{
    const State* s = cur();
    const QMargins m = margins();
    return s ? QPoint(m.left(), m.top()) : QPoint();
}

QSize FakePrinterBackend::printableSize() const
{
    const State* s = cur();
    if (!s)
        return QSize();
    const QMargins m = margins();
    const QSize full = physicalPageSize();
    return QSize(full.width() - m.left() - m.right(), full.height() - m.top() - m.bottom());
}

QMargins FakePrinterBackend::margins() const
{
    const State* s = cur();
    if (!s)
        return {};
    return s->borderless && s->printer.borderlessForms ? QMargins() : s->printer.marginsPx;
}

bool FakePrinterBackend::canPrintBorderless() const
{
    const State* s = cur();
    return s && (s->printer.borderlessForms || s->printer.marginsPx.isNull());
}

bool FakePrinterBackend::borderless() const
{
    const State* s = cur();
    return s && s->borderless && canPrintBorderless();
}

bool FakePrinterBackend::borderlessAsked() const
{
    const State* s = cur();
    return s && s->borderless;
}

bool FakePrinterBackend::setBorderless(bool on)
{
    State* s = cur();
    if (!s)
        return !on;
    s->borderless = on;
    return !on || canPrintBorderless();
}

std::unique_ptr<QPrinter> FakePrinterBackend::newPrinter() const
{
    const State* s = cur();
    if (!s)
        return nullptr;
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setResolution(s->printer.dpi);
    p->setPageSize(s->size);
    p->setPageOrientation(s->orientation);
    // The job's printable area lies where the printer says it does.
    const QMargins m = margins();
    const double mm = 25.4 / std::max(1, s->printer.dpi);
    p->setPageMargins(QMarginsF(m.left() * mm, m.top() * mm, m.right() * mm, m.bottom() * mm), QPageLayout::Millimeter);
    return p;
}

ScopedPrinterBackend::ScopedPrinterBackend(PrinterBackend* backend) : m_previous(nullptr)
{
    // printerBackend() cannot tell an installed backend from the system one, so remember it by
    // address: when it is the system's, nullptr restores it.
    PrinterBackend* before = &printerBackend();
    setPrinterBackend(nullptr);
    PrinterBackend* system = &printerBackend();
    m_previous = before == system ? nullptr : before;
    setPrinterBackend(backend);
}

ScopedPrinterBackend::~ScopedPrinterBackend() { setPrinterBackend(m_previous); }
