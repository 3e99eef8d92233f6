#pragma once
// The print dialog of the print commands (the page, the Exif table, the preview's print).
#include <QString>

#include "layout/render/printjob.h"

class QPrinter;
class QWidget;

// Runs the print dialog on the current printer of the printer backend, the one chosen in the printer
// setup: the "PDF file" printer proposes a PDF beside the layout (or in the documents folder), for
// the Exif list of exifPicture one named after that picture. A printer chosen in the dialog becomes
// the current printer, with the paper, borderless printing as the page was set up and, for a PDF, the
// file chosen there, and the printer that was current is left as it was. The printer to print on;
// nullptr when the dialog was cancelled, no printer is current or the printer chosen in the setup is
// gone (the user is told: nothing prints on another printer unasked).
QPrinter* RunPrintDialog(QWidget* parent, const QString& exifPicture = QString());

// Tells the user that a job failed, and why where it is known (the queue does not accept jobs now,
// the PDF file could not be written); nothing for a job that printed or was stopped.
void ReportPrintFailure(PrintResult r);
