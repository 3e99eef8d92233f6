#pragma once
// The print dialog of the print commands (the page, the Exif table, the preview's print).
class QPrinter;
class QWidget;

// Runs the print dialog on the current printer of the printer backend, the one chosen in the printer
// setup: the "PDF file" printer proposes a PDF beside the layout (or in the documents folder). A
// printer chosen in the dialog becomes the current printer, with the paper and, for a PDF, the file
// chosen there, and the printer that was current is left as it was. The printer to print on; nullptr
// when the dialog was cancelled or no printer is current.
QPrinter* RunPrintDialog(QWidget* parent);
