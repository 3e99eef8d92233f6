#pragma once
// layoutdump's page output: the page of a document rendered into a PNG or printed into a PDF through
// the page renderer, as the program draws and prints it.
#include <QString>

// Renders the page of file into png at dpi (the screen path: every printed element, pictures from
// the copies read for display). 0 when written, else 1 with the reason on stderr.
int renderLayoutPng(const QString& file, const QString& png, int dpi);
// Prints the page of file into pdf through the print path (the "PDF file" printer, the document's
// paper, pictures read again from their files). 0 when printed, else 1 with the reason on stderr.
int printLayoutPdf(const QString& file, const QString& pdf);

// The command line with --png OUT DPI or --pdf OUT (before or after FILE): makes the application,
// runs the output and gives the exit code (2 for a wrong command line).
int layoutdumpRenderMain(int argc, char** argv);
