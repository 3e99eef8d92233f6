// The main window's printing commands: print the page, print the Exif table of the shown picture,
// the printer setup and the print preview. Every page is drawn by the page renderer.
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>
#include <optional>

#include "browse/exifdisplay.h"
#include "common/globals.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/commands/printerchoice.h"
#include "mainwindow/commands/printscale.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/uiservices.h"

namespace {

// Reports how a job ended; a job that printed says nothing.
void reportOutcome(PrintResult r)
{
    if (r == PrintResult::Printed)
        return;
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

// The printer chosen in the printer setup is still there (the "PDF file" printer always is); else
// the user is told, and nothing is printed elsewhere.
bool currentPrinterThere(PrinterBackend& b)
{
    const QString current = b.currentPrinterName();
    if (current.isEmpty() || current == pdfPrinterName() || b.printerNames().contains(current))
        return true;
    ui().beep();
    showError(GetErrMsg_E094() + messages::Break + GetErrMsg_E017());
    return false;
}

// The page's paper and orientation on the printer the job goes to: the print dialog's own paper
// list may have put another paper there (its default, when the page's paper was not in its list).
// What the dialog left on the page's paper, its margins included, stays.
void keepPagePaper(PrinterBackend& b, const QPageSize& paper, QPageLayout::Orientation orientation)
{
    if (paper.isValid() && b.pageSize().key() != paper.key())
        b.setPageSize(paper);
    if (b.orientation() != orientation)
        b.setOrientation(orientation);
}

} // namespace

void ReportPrintFailure(PrintResult r)
{
    QString text = GetErrMsg_E094();
    switch (r) {
    case PrintResult::Printed:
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

QPrinter* RunPrintDialog(QWidget* parent, const QString& exifPicture)
{
    PrinterBackend& b = printerBackend();
    if (!currentPrinterThere(b))
        return nullptr;
    QPrinter* printer = b.qprinter();
    if (!printer)
        return nullptr;
    const QString current = b.currentPrinterName();
    // The page prints borderless where it was set up so; a printer chosen in the dialog takes that.
    const bool borderlessAsked = exifPicture.isEmpty() && b.borderlessAsked();
    const bool currentIsFile = printer->outputFormat() == QPrinter::PdfFormat;
    if (currentIsFile)
        printer->setOutputFileName(proposedPdfPath(exifPicture));
    const QString fileBefore = printer->outputFileName();
    const QString queueBefore = printer->printerName();
    const QPageLayout layoutBefore = printer->pageLayout();
    // The page's paper: the job prints on it whatever the dialog's own paper list shows.
    const QPageSize paper = b.pageSize();
    const QPageLayout::Orientation orientation = b.orientation();
    if (!ui().printDialog(printer, parent))
        return nullptr;
    // The dialog set its choice on the current printer's own object.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    const QString chosen = toFile ? pdfPrinterName() : printer->printerName();
    const bool same = (toFile == currentIsFile && (toFile || printer->printerName() == queueBefore)) ||
                      chosen == current || chosen.isEmpty() || !b.printerNames().contains(chosen);
    if (same) {
        keepPagePaper(b, paper, orientation);
        if (toFile)
            rememberPdf(exifPicture, printer->outputFileName());
        return printer;
    }
    // Another printer was chosen there: it becomes current with the page's paper (and the dialog's
    // file), and the object of the printer that was current goes back to that printer.
    const QString file = printer->outputFileName();
    if (currentIsFile) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fileBefore);
    } else {
        if (toFile)
            printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(queueBefore);
    }
    printer->setPageLayout(layoutBefore);
    if (!b.selectPrinter(chosen) || !b.qprinter())
        return nullptr;
    // It prints borderless, or says once that it cannot and prints with its margins.
    if (borderlessAsked)
        SetPrinterBorderless(true);
    keepPagePaper(b, paper, orientation);
    QPrinter* now = b.qprinter();
    if (toFile) {
        now->setOutputFileName(file);
        rememberPdf(exifPicture, file);
    }
    return now;
}

void TFrmVelmora::SBtnPrintClick()
{
    QPrinter* printer = RunPrintDialog(this);
    if (!printer)
        return;
    PrintResult result = PrintResult::Failed;
    {
        // The page goes to paper as laid out at 100 %, whatever the window's zoom.
        PaperLayoutScope paperLayout(*this);
        result = RunPrintJob(printer, ProgressBar1);
    }
    reportOutcome(result);
}

void TFrmVelmora::SBtnPrintExifClick()
{
    const auto* shown = qobject_cast<const TImageWW*>(FrmExifDisplay1 ? FrmExifDisplay1->TargetControl.data() : nullptr);
    if (!shown || shown->FileName.isEmpty()) {
        ui().beep();
        ui().messageBox(MsgKind::Information, GetErrMsg_E122());
        return;
    }
    QPrinter* printer = RunPrintDialog(this, shown->FileName);
    if (!printer)
        return;
    // The paper is taken again from the printer with the page laid out from its millimetres, as for
    // the page's print; the window is as before when the job ends.
    std::optional<PaperLayoutScope> paperLayout(std::in_place, *this);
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
    const PrintResult r = RunPrintJobWith(printer, ProgressBar1, [&](QPainter& p, int dpi, RenderJob&) {
        const int pageWidth = printer->pageLayout().paintRectPixels(printer->resolution()).width();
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
    paperLayout.reset();
    reportOutcome(r);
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
    bool movable = false;
    for (QObject* c : designChildren(DesignCtl))
        if (const DesignProps* d = designProps(c); d && d->CanMoveFlg)
            movable = true;
    if (movable)
        DesignChanged();
    return true;
}

void TFrmVelmora::SBtnPreView2Click()
{
    // The preview, its print and its export show the page as laid out for paper; the window is as
    // before when the preview closes.
    PaperLayoutScope paperLayout(*this);
    TFrmPreview preview([this] { return m_paper->page(); }, this);
    if (previewHook)
        previewHook(&preview);
    preview.exec();
}
