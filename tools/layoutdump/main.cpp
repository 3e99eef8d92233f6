// layoutdump: prints what a layout document holds, or why it cannot be read.
//
//   layoutdump FILE
//   layoutdump FILE --png OUT DPI     the page drawn by the page renderer into a PNG
//   layoutdump FILE --pdf OUT         the page printed into a PDF through the print path
//   ... --month YYYY-MM               the month calendars start from (default: the month the
//                                     document keeps, else the current month)
//   ... --settings FILE               the settings file the calendars' anniversaries are read from
//                                     (default: the user's settings, where the program reads them)
//
// A binary document: "FORMAT=", the header fields one a line ("HEADER.<field>=<value>"), the
// printer block's length and device name, the preview's length and pixel size, the addend of the
// INI block and whether the text is our own ("TEXT=ours" or "TEXT=foreign"), one line per embedded
// picture record ("PICTURE=<name> <bytes>"), then the INI text after a line "INI:". An older text
// layout: "FORMAT=20" and its text. A damaged file: "ERROR: <reason>" on stderr and exit code 1.
// What the reading put right, and every element left out because its parents lead back to it, is
// named on stderr, one "NOTE: " line each; the exit code stays 0.
//
// The page output is the program layoutdump_render beside this one, run in this process's place: the
// listing needs nothing but Qt Core, the drawing the whole of Qt's GUI.
#include <QCoreApplication>
#include <QTextStream>

#include <climits>
#include <cstdio>
#include <unistd.h>

#include "leftout.h"
#include "preview.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutload.h"
#include "common/libprint.h"

using namespace layoutdoc;

namespace {
int fail(const QString& why)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(why));
    return 1;
}

// The elements the page leaves out because their parents lead back to them, one note each.
void printLeftOut(const LoadedLayout& loaded)
{
    for (const QString& name : loaded.leftOut)
        std::fprintf(stderr, "NOTE: %s\n", qPrintable(leftOutNote(name)));
}

// Runs layoutdump_render, from the folder of this program, with this command line in this process.
int runRenderProgram(char** argv)
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "ERROR: cannot find the folder of layoutdump\n");
        return 1;
    }
    self[n] = '\0';
    QByteArray program(self);
    program = program.left(program.lastIndexOf('/') + 1) + "layoutdump_render";
    argv[0] = program.data();
    execv(program.constData(), argv);
    std::fprintf(stderr, "ERROR: cannot run %s\n", program.constData());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--png") == 0 || qstrcmp(argv[i], "--pdf") == 0)
            return runRenderProgram(argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: layoutdump FILE\n");
        return 2;
    }
    QByteArray bytes;
    QString error;
    if (!readFileBytes(args[1], &bytes, &error))
        return fail(error);
    QTextStream out(stdout);
    int kind = 0;
    const int format = formatOf(bytes.left(kHeaderSize), &kind);
    if (format == FormatNone)
        return fail(QStringLiteral("not a layout document"));
    out << "FORMAT=" << format << '\n';
    LoadedLayout loaded;
    const LoadError le = LoadLayoutBytes(bytes, &loaded, &error);
    if (format == FormatText) {
        if (le != LoadError::None)
            return fail(error);
        out << "TEXT=" << (loaded.ini.ours ? "ours" : "foreign") << '\n';
        out << "INI:\n" << layoutkinds::IniText::decodeForDisplay(bytes) << '\n';
        out.flush();
        printLeftOut(loaded);
        return 0;
    }
    Document doc;
    if (!decodeDocument(bytes, &doc, &error))
        return fail(error);
    const Header& h = doc.header;
    out << "HEADER.version=" << h.version << '\n'
        << "HEADER.kind=" << h.kind << '\n'
        << "HEADER.printerOffset=" << h.printerOffset << '\n'
        << "HEADER.printerLength=" << h.printerLength << '\n'
        << "HEADER.previewLength=" << h.previewLength << '\n'
        << "HEADER.paperName=" << h.paperName << '\n'
        << "HEADER.designColor=0x" << QString::number(h.designColor, 16).rightJustified(8, u'0') << '\n'
        << "HEADER.zoom=" << h.zoom << '\n'
        << "HEADER.orientation=" << h.orientation << '\n'
        << "HEADER.paperSize=" << h.paperSize << '\n'
        << "HEADER.paperWidth=" << h.paperWidth << '\n'
        << "HEADER.paperLength=" << h.paperLength << '\n'
        << "HEADER.contactRotate=" << (h.contactRotate ? 1 : 0) << '\n'
        << "HEADER.iniLength=" << h.iniLength << '\n';
    if (!doc.printerBlock.isEmpty())
        out << "PRINTER=" << doc.printerBlock.size() << " bytes, device \"" << DevModeDeviceName(doc.printerBlock) << "\"\n";
    if (!doc.preview.isEmpty()) {
        const QSize preview = previewSize(doc.preview);
        out << "PREVIEW=" << doc.preview.size() << " bytes, "
            << (!preview.isValid() ? QStringLiteral("not a readable JPEG")
                                   : QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height()))
            << '\n';
    }
    const qint64 iniAt = h.printerOffset + h.printerLength + h.previewLength;
    out << "ADDEND=" << inferAddend(bytes.mid(iniAt, h.iniLength)) << '\n';
    if (le == LoadError::None)
        out << "TEXT=" << (loaded.ini.ours ? "ours" : "foreign") << '\n';
    for (const Picture& p : doc.pictures)
        out << "PICTURE=" << p.name << ' ' << p.jpeg.size() << '\n';
    out << "INI:\n" << layoutkinds::IniText::decodeForDisplay(doc.iniText) << '\n';
    out.flush();
    if (le != LoadError::None)
        return fail(error);
    for (const QString& m : loaded.messages)
        std::fprintf(stderr, "NOTE: %s\n", qPrintable(m));
    printLeftOut(loaded);
    return 0;
}
