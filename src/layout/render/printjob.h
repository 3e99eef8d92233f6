#pragma once
// One print job of the page: the job's title, the renderer's flags, the progress bar lent to the
// renderer, the hourglass cursor, the page drawn by PrintForm at the printer's resolution, and the
// same clean-up whatever happens. While the job lets window messages run, user input stays queued,
// so nobody can change or delete the page in the middle of a job.
#include <QString>
#include <functional>

#include "layout/render/renderkinds.h"

class QPainter;
class QPrinter;
class QProgressBar;

enum class PrintResult {
    Printed,   // the page went to the printer
    Aborted,   // a picture could not be printed; nothing was sent to the printer (the user was told)
    Failed,    // the printer could not start or finish the job
    Refused,   // the printer's queue does not accept jobs now; nothing was printed
    FileNotWritten,  // the PDF file could not be written; a file that was there is as it was
    Held,      // the page went to the printer's queue, which is paused: the job waits there and prints
               // once the queue is resumed
};

// True when the page reached the printer: printed, or held in a paused queue.
inline bool PrintDelivered(PrintResult r) { return r == PrintResult::Printed || r == PrintResult::Held; }

// "<application title>(<layout name without folder and extension, or the unsaved name>)".
QString PrintJobTitle();

// Prints the page on printer. A printer whose printable area starts at the sheet's corner (at most
// 2 device pixels away) prints the full page with zero margins. A printer that writes a PDF file
// replaces the file only with a complete PDF.
PrintResult RunPrintJob(QPrinter* printer, QProgressBar* progress = nullptr);

// The same job with another drawing: draw gets the printer's painter, its resolution and the job.
// With prepare, the page's elements are prepared first (PageRenderPrepare) and a failure there ends
// the job before it starts.
PrintResult RunPrintJobWith(QPrinter* printer, QProgressBar* progress,
                            const std::function<void(QPainter&, int dpi, RenderJob&)>& draw, bool prepare = false);
