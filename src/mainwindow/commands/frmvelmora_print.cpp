// The main window's printing commands: print the page, print the Exif table of the shown picture,
// the printer setup and the print preview. Every page is drawn by the page renderer.
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>

#include "browse/exifdisplay.h"
#include "common/globals.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/commands/dialogbesidepage.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/commands/printerchoice.h"
#include "mainwindow/commands/printscale.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/uiservices.h"

namespace {

// Reports how a job ended; a job that printed says nothing, one held by a paused queue says so.
void reportOutcome(PrintResult r)
{
    if (r == PrintResult::Printed)
        return;
    if (r == PrintResult::Held) {
        ui().beep();
        ui().messageBox(MsgKind::Information, ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E137")));
        return;
    }
    // A picture that could not be printed was reported by the renderer already.
    if (r == PrintResult::Aborted) {
        ui().beep();
        ui().messageBox(MsgKind::Information, GetErrMsg_E095());
    } else {
        ReportPrintFailure(r);
    }
}

// The PDF the user last printed a document to, and that document: one for the page (the layout) and
// one for the Exif list (the picture whose list it is), so that neither offers the other's file.
struct LastPdf {
    QString source;
    QString file;
};
LastPdf& lastPdf(bool exifList)
{
    static LastPdf page, exif;
    return exifList ? exif : page;
}

// The document a PDF is printed from: the Exif list's picture, else the layout.
QString pdfSource(const QString& exifPicture)
{
    return exifPicture.isEmpty() ? designState().LayoutFilePath : exifPicture;
}

void rememberPdf(const QString& exifPicture, const QString& file)
{
    lastPdf(!exifPicture.isEmpty()) = {pdfSource(exifPicture), file};
}

// Where the "PDF file" printer proposes to write: where the user printed this document before, else
// beside the layout, or for a page not yet saved in Velmora/ of the documents folder (made when it is
// missing), under the layout's name (the unsaved name) for the page and under the picture's name for
// its Exif list. Another document's PDF is never proposed, and never a file in the program's own
// folder: a layout opened from there (a sample) is offered the folder the save pickers offer it.
QString proposedPdfPath(const QString& exifPicture)
{
    const QString source = pdfSource(exifPicture);
    const LastPdf& last = lastPdf(!exifPicture.isEmpty());
    if (!source.isEmpty() && last.source == source && !last.file.isEmpty() && !InProgramFolder(last.file))
        return last.file;
    const QString layout = designState().LayoutFilePath;
    QString folder;
    if (layout.isEmpty())
        folder = SpecialFolders::myDocuments() + QStringLiteral("Velmora/");
    else if (InProgramFolder(layout))
        folder = LayoutSaveFolder(layout);
    else
        folder = QFileInfo(layout).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder);
    const QString name = source.isEmpty() ? NoNameText : QFileInfo(source).completeBaseName();
    return folder + name + QStringLiteral(".pdf");
}

// Tells the user that the printer a job was to go to is gone; the job goes nowhere else.
void reportPrinterGone()
{
    ui().beep();
    showError(GetErrMsg_E094() + messages::Break + GetErrMsg_E017());
}

// The printer chosen in the printer setup is still there (the "PDF file" printer always is); else
// the user is told, and nothing is printed elsewhere.
bool currentPrinterThere(PrinterBackend& b)
{
    const QString current = b.currentPrinterName();
    if (current.isEmpty() || current == pdfPrinterName() || b.printerNames().contains(current))
        return true;
    reportPrinterGone();
    return false;
}

// The page's paper and orientation on the printer the job goes to, whatever paper that printer was
// last set to (or starts with): a printer chosen without a paper chosen with it prints on the page's.
void keepPagePaper(PrinterBackend& b, const QPageSize& paper, QPageLayout::Orientation orientation)
{
    if (paper.isValid() && b.pageSize().key() != paper.key())
        b.setPageSize(paper);
    if (b.orientation() != orientation)
        b.setOrientation(orientation);
}

// A paper or orientation chosen in the print dialog's properties: another sheet than the page's, or
// the page's turned. The dialog lists the toolkit's names of the sheets, so it is told by its size.
bool paperChosenIn(const QPageLayout& dialogLayout, const QPageSize& paper, QPageLayout::Orientation orientation)
{
    const QPageSize chosen = dialogLayout.pageSize();
    return (chosen.isValid() && paper.isValid() && !SameSheet(chosen, paper)) || dialogLayout.orientation() != orientation;
}

// The sheet and orientation chosen in the dialog become those of the current printer, as the same
// sheet chosen in the printer setup: the printer's own paper of that sheet.
void takeChosenPaper(PrinterBackend& b, const QPageLayout& dialogLayout)
{
    const QPageSize paper = PrinterPaperOfSheet(dialogLayout.pageSize());
    if (paper.isValid() && b.pageSize().key() != paper.key())
        b.setPageSize(paper);
    if (b.orientation() != dialogLayout.orientation())
        b.setOrientation(dialogLayout.orientation());
}

} // namespace

void ReportPrintFailure(PrintResult r)
{
    QString text = GetErrMsg_E094();
    switch (r) {
    case PrintResult::Printed:
    case PrintResult::Held:
    case PrintResult::Aborted: return;
    case PrintResult::Failed: break;
    case PrintResult::Refused:
        text += messages::Break + ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E136"));
        break;
    case PrintResult::FileNotWritten: text += messages::Break + GetErrMsg_E070(); break;
    }
    ui().beep();
    showError(text);
}

PrintChoice::PrintChoice(std::unique_ptr<QPrinter> job, Before before, bool printerChanged, bool paperChosen)
    : m_job(std::move(job)), m_before(std::move(before)), m_changed(printerChanged), m_paperChosen(paperChosen)
{
}

PrintChoice::~PrintChoice() = default;

void PrintChoice::undo()
{
    PrinterBackend& b = printerBackend();
    if (m_changed && !m_before.printer.isEmpty())
        b.selectPrinter(m_before.printer);
    else if (m_paperChosen)
        keepPagePaper(b, m_before.paper, m_before.orientation);
    m_changed = false;
    m_paperChosen = false;
}

namespace {

// The dialog's printer object offers pdf in its file field, also while a queue is chosen in it (the
// field is taken over when the user switches to the dialog's PDF output). Naming a PDF makes a printer
// object write PDF files; a queue's object is made a queue's again, the file name kept for the field.
void offerPdf(QPrinter& dialogPrinter, const QString& pdf)
{
    if (dialogPrinter.outputFormat() == QPrinter::PdfFormat) {
        dialogPrinter.setOutputFileName(pdf);
        return;
    }
    const QString queue = dialogPrinter.printerName();
    const QPageLayout layout = dialogPrinter.pageLayout();
    dialogPrinter.setOutputFileName(pdf);
    dialogPrinter.setOutputFormat(QPrinter::NativeFormat);
    dialogPrinter.setPrinterName(queue);
    SetPrinterPageLayout(dialogPrinter, layout);
}

// What the dialog set besides the printer and the file: the copies and the page range.
void takeCopiesAndRange(const QPrinter& from, QPrinter& to)
{
    to.setCopyCount(from.copyCount());
    to.setCollateCopies(from.collateCopies());
    to.setPageOrder(from.pageOrder());
    to.setPrintRange(from.printRange());
    to.setFromTo(from.fromPage(), from.toPage());
    if (from.outputFormat() == to.outputFormat()) {
        to.setDuplex(from.duplex());
        to.setColorMode(from.colorMode());
    }
}

} // namespace

std::unique_ptr<PrintChoice> RunPrintDialog(QWidget* parent, const QString& exifPicture)
{
    PrinterBackend& b = printerBackend();
    if (!currentPrinterThere(b))
        return nullptr;
    std::unique_ptr<QPrinter> dialogPrinter = b.newPrinter();
    if (!dialogPrinter)
        return nullptr;
    const QString current = b.currentPrinterName();
    // The page prints borderless where it was set up so; a printer chosen in the dialog takes that.
    const bool borderlessAsked = exifPicture.isEmpty() && b.borderlessAsked();
    offerPdf(*dialogPrinter, proposedPdfPath(exifPicture));
    // The page's paper: the job prints on it unless another paper or orientation is chosen in the
    // dialog's properties.
    const QPageSize paper = b.pageSize();
    const QPageLayout::Orientation orientation = b.orientation();
    {
        // The page stays in sight behind the dialog.
        const DialogBesidePage beside(parent);
        if (!ui().printDialog(dialogPrinter.get(), parent))
            return nullptr;
    }
    const QPageLayout dialogLayout = dialogPrinter->pageLayout();
    const bool paperChosen = paperChosenIn(dialogLayout, paper, orientation);
    const bool toFile = dialogPrinter->outputFormat() == QPrinter::PdfFormat;
    QString chosen = toFile ? pdfPrinterName() : dialogPrinter->printerName();
    // The dialog's PDF output needs no queue: where no PDF printer is offered beside the queues, the
    // page's printer writes the file.
    if (toFile && !b.printerNames().contains(chosen))
        chosen = current;
    // The job goes to the printer chosen there or nowhere: a queue deleted while the dialog stood is
    // reported, and the page keeps its printer.
    if (chosen.isEmpty() || !b.printerNames().contains(chosen)) {
        reportPrinterGone();
        return nullptr;
    }
    const bool changed = chosen != current;
    if (changed) {
        // Another printer was chosen there: it becomes current as a choice in the printer setup would
        // make it, and prints borderless, or says once that it cannot and prints with its margins.
        if (!b.selectPrinter(chosen)) {
            reportPrinterGone();
            return nullptr;
        }
        if (borderlessAsked)
            SetPrinterBorderless(true);
    }
    if (paperChosen)
        takeChosenPaper(b, dialogLayout);
    else
        keepPagePaper(b, paper, orientation);
    PrintChoice::Before before{current, paper, orientation};
    std::unique_ptr<QPrinter> job = b.newPrinter();
    if (!job) {
        PrintChoice(nullptr, std::move(before), changed, paperChosen).undo();
        return nullptr;
    }
    if (toFile) {
        // The PDF output of the dialog, or a printer of ours that writes PDF files: the file chosen.
        job->setOutputFileName(dialogPrinter->outputFileName());
        rememberPdf(exifPicture, dialogPrinter->outputFileName());
    }
    takeCopiesAndRange(*dialogPrinter, *job);
    // Margins the dialog set on the page's paper of the printer that was current stay for this job
    // (a paper the queue does not list goes out as a custom size without margins).
    const QPageLayout chosenLayout = dialogPrinter->pageLayout();
    if (!changed && job->pageLayout().pageSize().id() != QPageSize::Custom &&
        chosenLayout.pageSize().key() == job->pageLayout().pageSize().key() &&
        chosenLayout.orientation() == job->pageLayout().orientation())
        job->setPageMargins(chosenLayout.margins(), chosenLayout.units());
    return std::make_unique<PrintChoice>(std::move(job), std::move(before), changed, paperChosen);
}

bool PrintWithDialog(TFrmVelmora& window, QWidget* dialogParent, QProgressBar* progress, const QString& exifPicture,
                     const PrintDrawing& draw)
{
    const std::unique_ptr<PrintChoice> choice = RunPrintDialog(dialogParent, exifPicture);
    if (!choice)
        return false;
    QPrinter& printer = *choice->job();
    PrintResult result = PrintResult::Failed;
    {
        // The page goes to paper as laid out at 100 % from its millimetres on the paper of the printer
        // chosen, whatever the window's zoom; the window is as before when the job ends, on the paper
        // of the printer now current.
        PaperLayoutScope paperLayout(window);
        if (draw) {
            result = RunPrintJobWith(&printer, progress, [&](QPainter& p, int dpi, RenderJob& job) { draw(p, printer, dpi, job); });
        } else {
            result = RunPrintJob(&printer, progress);
        }
        // A job that printed nothing changes nothing: the page's printer is the one before the dialog.
        if (!PrintDelivered(result))
            choice->undo();
    }
    // The page is on the printer and paper chosen, as after the same choice in the printer setup.
    if (PrintDelivered(result) && (choice->changed() || choice->paperChosen()))
        window.printerChoiceTaken();
    reportOutcome(result);
    return true;
}

void TFrmVelmora::SBtnPrintClick() { PrintWithDialog(*this, this, ProgressBar1); }

void TFrmVelmora::SBtnPrintExifClick()
{
    const auto* shown = qobject_cast<const TImageWW*>(FrmExifDisplay1 ? FrmExifDisplay1->TargetControl.data() : nullptr);
    if (!shown || shown->FileName.isEmpty()) {
        ui().beep();
        ui().messageBox(MsgKind::Information, GetErrMsg_E122());
        return;
    }
    // The rows as the Exif panel shows them now.
    QStringList titles, values;
    const QTableWidget* grid = FrmExifDisplay1->SGrdExif;
    for (int r = 0; r < TFrmExifDisplay::kRows; ++r) {
        const QTableWidgetItem* t = grid ? grid->item(r, 0) : nullptr;
        const QTableWidgetItem* v = grid ? grid->item(r, 1) : nullptr;
        titles << (t ? t->text() : QString());
        values << (v ? v->text() : QString());
    }
    const QString heading = GetErrMsg_E040();
    PrintWithDialog(*this, this, ProgressBar1, shown->FileName, [&](QPainter& p, QPrinter& printer, int dpi, RenderJob&) {
        const int pageWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
        QFont font(QStringLiteral("MS Sans Serif"));
        SetFontSizeForDpi(10, dpi, font);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics fm(font, p.device());
        // Text is placed by its top-left corner; a line is as high as one full-width character.
        const int lineHeight = fm.boundingRect(QStringLiteral("\u3042")).height();
        auto textOut = [&](int x, int y, const QString& s) { p.drawText(x, y + fm.ascent(), s); };
        textOut((pageWidth - fm.horizontalAdvance(heading)) / 2, 20, heading);
        int widestTitle = 0, widestValue = 0;
        for (int i = 0; i < titles.size(); ++i) {
            widestTitle = std::max(widestTitle, fm.horizontalAdvance(titles[i]));
            widestValue = std::max(widestValue, fm.horizontalAdvance(values[i]));
        }
        const int titleX = (pageWidth - widestTitle - widestValue - 100) / 2;
        const int valueX = titleX + widestTitle + 100;
        int y = 2 * lineHeight + 20;
        for (int i = 0; i < titles.size(); ++i) {
            textOut(titleX, y, titles[i]);
            textOut(valueX, y, values[i]);
            y += lineHeight + 2;
        }
    });
}

bool TFrmVelmora::SBtnPrinterSet()
{
    if (printerBackend().printerNames().isEmpty())
        return false;
    TFrmPrinterSetup dialog(this);
    if (!ui().printerSetupDialog(dialog)) {
        dialog.Restore();
        return false;
    }
    dialog.Apply();
    if (GetPrinterPaper(CurrentPaper))
        applyPaperHints();
    SetPaper(true);
    FResize();
    markPrinterChoice();
    return true;
}

void TFrmVelmora::markPrinterChoice()
{
    bool movable = false;
    for (QObject* c : designChildren(DesignCtl))
        if (const DesignProps* d = designProps(c); d && d->CanMoveFlg)
            movable = true;
    if (!movable)
        return;
    ++m_printerChoiceMarks;
    DesignChanged();
}

void TFrmVelmora::printerChoiceTaken()
{
    if (GetPrinterPaper(CurrentPaper))
        applyPaperHints();
    markPrinterChoice();
}

void TFrmVelmora::SBtnPreView2Click()
{
    // The preview, its print and its export show the page as laid out for paper; the window is as
    // before when the preview closes.
    PaperLayoutScope paperLayout(*this);
    TFrmPreview preview([this] { return m_paper->page(); }, this);
    // Its 印刷 is the print command of File > 印刷.
    preview.printPage = [this](QWidget* dialogParent, QProgressBar* progress) {
        return PrintWithDialog(*this, dialogParent, progress);
    };
    if (previewHook)
        previewHook(&preview);
    preview.exec();
}
