// Prints an A4 page holding 20 pictures from 24-megapixel JPEGs at 360 dpi to a PDF file, and
// compares the time with a sequential libjpeg-turbo decode of the same 20 files at the DCT scale the
// page renderer uses for them. Prints both times, their ratio (target: at most 1.5) and the peak
// memory of the print.
//
//   bench_print              (the 20 test photos are written first, into a temporary folder)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/imagekit6.h"
#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/designstate.h"
#include "layout/pagerender.h"
#include "layout/printjob.h"
#include "platform/uiservices.h"

namespace {

class QuietUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override
    {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return MsgResult::Cancel;
    }
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return {}; }
};

struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void onError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1); }

constexpr unsigned kW = 6000, kH = 4000;

// Writes a 6000 x 4000 photo row by row; seed makes each photo its own.
bool writeTestPhoto(const QString& path, unsigned seed)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c{};
    ErrorMgr err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        std::fclose(f);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kW;
    c.image_height = kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(kW * 3);
    const unsigned shift = seed * 37;
    while (c.next_scanline < c.image_height) {
        const unsigned y = c.next_scanline;
        for (unsigned x = 0; x < kW; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 15;
            row[x * 3] = static_cast<JSAMPLE>(((x + shift) * 255 / kW + noise) & 255);
            row[x * 3 + 1] = static_cast<JSAMPLE>((y * 255 / kH + noise) & 255);
            row[x * 3 + 2] = static_cast<JSAMPLE>((((x + shift) ^ y) >> 4) & 255);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

// libjpeg-turbo alone: read the file, decode at the smallest DCT scale whose long side is not below
// need.
bool plainScaledDecode(const QString& path, int need)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray file = f.readAll();
    jpeg_decompress_struct d{};
    ErrorMgr err{};
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return false;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d, TRUE);
    const unsigned longSide = std::max(d.image_width, d.image_height);
    d.scale_num = 1;
    d.scale_denom = 1;
    for (unsigned denom : {8u, 4u, 2u})
        if ((longSide + denom - 1) / denom >= static_cast<unsigned>(need)) {
            d.scale_denom = denom;
            break;
        }
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    std::vector<JSAMPLE> row(d.output_width * 4);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return true;
}

// Peak resident memory since the last reset, in KB (Linux: VmHWM).
long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QuietUi quiet;
    setUiServices(&quiet);
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return 2;
    }
    QTemporaryDir tmp;
    constexpr int kPictures = 20;
    QStringList photos;
    for (int i = 0; i < kPictures; ++i) {
        const QString p = tmp.filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!writeTestPhoto(p, 1000 + i)) {
            std::fprintf(stderr, "could not write the test photos\n");
            return 2;
        }
        photos << p;
    }

    // An A4 page at 100 % (96 dpi design): 4 columns x 5 rows of 45 x 30 mm pictures.
    LibFormDesignInit();
    DesignState& ds = designState();
    ds.ScreenPpi = 96;
    ds.DesignZoom = 100;
    QWidget paper;
    auto* base = new QWidget(&paper);
    base->setGeometry(0, 0, MmToPixels(96, 210), MmToPixels(96, 297));
    ds.PaperPanel = &paper;
    ds.DesignCtl = base;
    constexpr double kWmm = 45, kHmm = 30;
    for (int i = 0; i < kPictures; ++i) {
        auto* img = new TImageWW(base);
        img->CtlNo = 1;
        img->PrintFlg = true;
        img->FileName = photos[i];
        img->LeftMiri = 8 + (i % 4) * 50;
        img->TopMiri = 10 + (i / 4) * 55;
        img->WidthMiri = kWmm;
        img->HeightMiri = kHmm;
        img->setGeometry(MmToPixels(96, img->LeftMiri), MmToPixels(96, img->TopMiri), MmToPixels(96, kWmm),
                         MmToPixels(96, kHmm));
    }
    const int need = MmToPixels(360, kWmm);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(360);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));

    // Warm the page cache and the code of both paths once.
    for (const QString& p : photos)
        plainScaledDecode(p, need);
    printer.setOutputFileName(tmp.filePath(QStringLiteral("warm.pdf")));
    RunPrintJob(&printer);

    QElapsedTimer t;
    t.start();
    for (const QString& p : photos)
        if (!plainScaledDecode(p, need))
            return 2;
    const double decodeMs = t.nsecsElapsed() / 1e6;

    printer.setOutputFileName(pdf);
    resetPeak();
    t.restart();
    const PrintResult r = RunPrintJob(&printer);
    const double printMs = t.nsecsElapsed() / 1e6;
    const long peak = peakKb();
    if (r != PrintResult::Printed) {
        std::fprintf(stderr, "the page did not print\n");
        return 1;
    }
    std::printf("print: A4 page, %d pictures from 24 MP JPEGs at 360 dpi to PDF (%lld KB)\n", kPictures,
                static_cast<long long>(QFileInfo(pdf).size() / 1024));
    std::printf("  sequential libjpeg-turbo decode at the same DCT scale: %8.1f ms\n", decodeMs);
    std::printf("  printing the page:                                     %8.1f ms\n", printMs);
    std::printf("  ratio print / decode: %.2f (target <= 1.5)\n", printMs / decodeMs);
    std::printf("  peak memory during the print: %ld MB\n", peak / 1024);
    return 0;
}
