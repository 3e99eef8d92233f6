#include "layout/render/printjob.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>

#include <memory>

#include "common/globals.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "platform/cupsqueue.h"
#include "platform/heapreserve.h"
#include "platform/printerbackend.h"
#include "platform/savefile.h"

QString PrintJobTitle()
{
    const QString path = designState().LayoutFilePath;
    const QString name = path.isEmpty() ? NoNameText : QFileInfo(path).completeBaseName();
    return AppTitleText + QStringLiteral("(") + name + QStringLiteral(")");
}

namespace {

// Restores everything the job changed, also when an error escapes.
class JobScope {
public:
    explicit JobScope(QProgressBar* progress) : m_previous(designState().PrintProgressBar)
    {
        RenderFlags& f = renderFlags();
        f.PrintToPrinter = true;
        f.PrintAbortFlag = false;
        designState().PrintProgressBar = progress;
        if (progress)
            progress->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~JobScope()
    {
        if (QProgressBar* bar = designState().PrintProgressBar)
            bar->setValue(0);
        designState().PrintProgressBar = m_previous;
        QApplication::restoreOverrideCursor();
        renderFlags().PrintToPrinter = false;
    }

private:
    QPointer<QProgressBar> m_previous;
};

bool stillPrinting(const QPrinter* p)
{
    return p->printerState() != QPrinter::Aborted && p->printerState() != QPrinter::Error;
}

// The page of a printer that writes a PDF file is drawn into memory with the printer's settings and
// written to its file only when complete, through a temporary file renamed over the old one: a
// failed write (a full disk) leaves the file that was there as it was.
class PdfInMemory {
public:
    explicit PdfInMemory(const QPrinter& printer) : m_file(printer.outputFileName()), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setPdfVersion(printer.pdfVersion());
        m_writer->setCreator(printer.creator());
        m_writer->setTitle(printer.docName());
        m_writer->setResolution(printer.resolution());
        m_writer->setPageLayout(printer.pageLayout());
    }
    QPaintDevice* device() { return m_file.isEmpty() ? nullptr : m_writer.get(); }
    bool write()
    {
        m_buffer.close();
        if (m_file.isEmpty() || m_bytes.isEmpty() || !savefile::writeAtomically(m_file, m_bytes))
            return false;
        savefile::removeKilledSaveLeftovers(m_file);
        return true;
    }

private:
    QString m_file;
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
};

// Whether a job can go to the printer's queue now; a queue that refuses jobs or is gone fails the
// job before anything is drawn, a refusing one as refused. (Asking also clears the error of the last
// request, so that the hand-over of this job is what jobHandedOver sees.)
PrintResult queueTakesJobs(const QPrinter& printer)
{
    switch (cupsqueue::queueState(printer.printerName())) {
    case cupsqueue::State::Accepting:
    case cupsqueue::State::Paused:
    case cupsqueue::State::Unknown: return PrintResult::Printed;
    case cupsqueue::State::NotAccepting: return PrintResult::Refused;
    case cupsqueue::State::Missing: break;
    }
    return PrintResult::Failed;
}

// How the hand-over of the finished job went: a queue that stopped accepting jobs meanwhile
// refused it; a paused queue holds it.
PrintResult jobHandedOver(const QPrinter& printer)
{
    const bool failed = cupsqueue::lastRequestFailed();
    const cupsqueue::State state = cupsqueue::queueState(printer.printerName());
    if (!failed)
        return state == cupsqueue::State::Paused ? PrintResult::Held : PrintResult::Printed;
    return state == cupsqueue::State::NotAccepting ? PrintResult::Refused : PrintResult::Failed;
}

} // namespace

PrintResult RunPrintJob(QPrinter* printer, QProgressBar* progress)
{
    return RunPrintJobWith(
        printer, progress,
        [](QPainter& painter, int dpi, RenderJob& job) {
            PageRenderContext ctx;
            ctx.job = &job;
            PrintForm(painter, dpi, ctx);
        },
        true);
}

PrintResult RunPrintJobWith(QPrinter* printer, QProgressBar* progress,
                            const std::function<void(QPainter&, int dpi, RenderJob&)>& draw, bool prepare)
{
    if (!printer || !designState().DesignCtl)
        return PrintResult::Failed;
    // The job's pictures are read on worker threads; what they took goes back to the system once
    // everything of the job is gone.
    struct GiveBack {
        ~GiveBack() { HeapGiveBack(); }
    } giveBack;
    JobScope scope(progress);
    // Borderless: the printable area is the whole sheet, for this job only.
    const QPoint offset = printer->pageLayout().paintRectPixels(printer->resolution()).topLeft();
    struct FullPage {
        QPrinter* p;
        bool was;
        QPageLayout layout;
        ~FullPage()
        {
            if (!was)
                SetPrinterPageLayout(*p, layout);
        }
    } fullPage{printer, printer->fullPage(), printer->pageLayout()};
    if (offset.x() <= 2 && offset.y() <= 2) {
        printer->setFullPage(true);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    printer->setDocName(PrintJobTitle());
    RenderJob job;
    job.running = [printer] { return stillPrinting(printer); };
    job.abortJob = [printer] { printer->abort(); };
    job.pumpEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // Everything that can fail (pictures read from their files) is done before the job starts.
    PageRenderContext ctx;
    ctx.job = &job;
    if (prepare && !PageRenderPrepare(designState().DesignCtl, printer->resolution(), ctx)) {
        renderFlags().PrintAbortFlag = false;
        return PrintResult::Aborted;
    }
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    if (!toFile) {
        if (const PrintResult queue = queueTakesJobs(*printer); queue != PrintResult::Printed)
            return queue;
    }
    std::unique_ptr<PdfInMemory> pdf;
    if (toFile)
        pdf = std::make_unique<PdfInMemory>(*printer);
    QPaintDevice* device = pdf ? pdf->device() : printer;
    QPainter painter;
    if (!device || !painter.begin(device))
        return PrintResult::Failed;
    // The printer's vertical resolution.
    draw(painter, printer->resolution(), job);
    const bool aborted = job.aborted || renderFlags().PrintAbortFlag;
    if (aborted) {
        if (stillPrinting(printer))
            printer->abort();
        painter.end();
        renderFlags().PrintAbortFlag = false;
        return PrintResult::Aborted;
    }
    const bool ended = painter.end();
    if (!ended || !stillPrinting(printer))
        return PrintResult::Failed;
    if (pdf)
        return pdf->write() ? PrintResult::Printed : PrintResult::FileNotWritten;
    // Qt hands the finished job to the queue without saying whether the queue took it.
    return jobHandedOver(*printer);
}
