#include "layout/render/printjob.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMarginsF>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>

#include "common/globals.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"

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
    JobScope scope(progress);
    // Borderless: the printable area is the whole sheet, for this job only.
    const QPoint offset = printer->pageLayout().paintRectPixels(printer->resolution()).topLeft();
    struct FullPage {
        QPrinter* p;
        bool was;
        QPageLayout layout;
        ~FullPage()
        {
            if (!was) {
                p->setPageLayout(layout);
                p->setFullPage(false);
            }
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
    QPainter painter;
    if (!painter.begin(printer))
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
    return PrintResult::Printed;
}
