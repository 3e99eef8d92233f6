#pragma once
// The print dialog of the print commands (the page, the Exif table, the preview's print), and the one
// print command they share.
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

#include "layout/render/printjob.h"

class QPainter;
class QPrinter;
class QProgressBar;
class QWidget;
class TFrmVelmora;

// What the user chose in a print dialog, applied to the printer layer as a choice made in the printer
// setup is: a printer chosen there is the current printer, with borderless printing as the page was
// set up, on the paper and orientation chosen in the dialog's properties, else on the page's. The job
// prints on an object of its own.
class PrintChoice {
public:
    // What was current before the dialog: the printer, and its paper and orientation.
    struct Before {
        QString printer;
        QPageSize paper;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };
    PrintChoice(std::unique_ptr<QPrinter> job, Before before, bool printerChanged, bool paperChosen);
    ~PrintChoice();
    PrintChoice(const PrintChoice&) = delete;
    PrintChoice& operator=(const PrintChoice&) = delete;

    // The printer object of the job: the printer and paper now current, the PDF file chosen, and the
    // copies and page range of the dialog.
    QPrinter* job() const { return m_job.get(); }
    // True when the dialog chose another printer than the one current before it.
    bool changed() const { return m_changed; }
    // True when a paper or orientation other than the page's was chosen in the dialog.
    bool paperChosen() const { return m_paperChosen; }
    // The printer that was current before the dialog is current again, with its settings and the
    // page's paper and orientation (for a job that printed nothing).
    void undo();

private:
    std::unique_ptr<QPrinter> m_job;
    Before m_before;
    bool m_changed = false;
    bool m_paperChosen = false;
};

// Runs the print dialog on a printer object of its own, made from the current printer of the printer
// backend (the one chosen in the printer setup), on the page's paper. A paper or orientation chosen in
// the dialog's properties becomes the paper of the printer chosen, as the same sheet chosen in the
// printer setup would (the printer's own paper of that sheet, whatever name the dialog lists it by). The dialog offers a PDF beside the layout (or in the
// documents folder), for the Exif list of exifPicture one named after that picture, whether the
// "PDF file" printer or a queue is current. Null when the dialog was cancelled, no printer is current
// or the printer chosen in the setup or in the dialog is gone (the user is told: nothing prints on
// another printer unasked, and the page keeps its printer).
std::unique_ptr<PrintChoice> RunPrintDialog(QWidget* parent, const QString& exifPicture = QString());

// Draws one job on the printer's painter at its resolution; empty prints the page.
using PrintDrawing = std::function<void(QPainter&, QPrinter&, int dpi, RenderJob&)>;

// The print command of File > 印刷, the preview's 印刷 and File > Exif 情報の印刷: the print dialog
// (over dialogParent), then the job on the printer chosen there with the page laid out from its
// millimetres on that printer's paper, the progress shown in progress, and the outcome told. After a
// job on a printer or paper chosen in the dialog, the page is on that paper as after the same choice
// in the printer setup: its hints follow, and it is marked changed. A job that printed nothing leaves
// the page's printer and paper as they were before the dialog. False when the dialog was cancelled or
// could not be shown.
bool PrintWithDialog(TFrmVelmora& window, QWidget* dialogParent, QProgressBar* progress,
                     const QString& exifPicture = QString(), const PrintDrawing& draw = {});

// Tells the user that a job failed, and why where it is known (the queue does not accept jobs now,
// the PDF file could not be written); nothing for a job that printed or was stopped.
void ReportPrintFailure(PrintResult r);
