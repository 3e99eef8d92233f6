// Fills a 20 x 20 multi-image frame with 400 photos from a 24-megapixel JPEG and compares the time
// per photo with a plain libjpeg-turbo decode at the DCT scale the cells' display copies need; then
// prints the page to a PDF at 360 dpi (pictures read again from their files). Prints the process's
// peak memory after each step. Targets: at most 1.2 times the decode, under 1.5 GB for the filling
// and under 2 GB for the print.
//
//   bench_containers [photo.jpg]     (without a photo a 6000 x 4000 test photo is written first)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <csetjmp>
#include <sys/resource.h>
#include <vector>

#include <jpeglib.h>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "layout/containerops.h"
#include "layout/designstate.h"
#include "layout/moveresize.h"
#include "layout/pagerender.h"
#include "layout/pictureload.h"
#include "layout/selection.h"
#include "platform/uiservices.h"

namespace {

// Nothing modal in a benchmark: boxes are counted.
class QuietUi final : public UiServices {
public:
    int boxes = 0;
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override
    {
        ++boxes;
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

void onError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1);
}

// Writes a 6000 x 4000 photo row by row (no whole picture in memory).
bool writeTestPhoto(const QString& path)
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
    c.image_width = 6000;
    c.image_height = 4000;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(6000 * 3);
    unsigned seed = 12345;
    while (c.next_scanline < c.image_height) {
        const unsigned y = c.next_scanline;
        for (unsigned x = 0; x < 6000; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 15;
            row[x * 3] = static_cast<JSAMPLE>((x * 255 / 6000 + noise) & 255);
            row[x * 3 + 1] = static_cast<JSAMPLE>((y * 255 / 4000 + noise) & 255);
            row[x * 3 + 2] = static_cast<JSAMPLE>(((x ^ y) >> 4) & 255);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return true;
}

// libjpeg-turbo alone: decode at the smallest DCT scale whose long side is not below `need`.
bool plainScaledDecode(const QByteArray& file, int need)
{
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
    for (unsigned denom : {8u, 4u, 2u}) {
        if ((longSide + denom - 1) / denom >= static_cast<unsigned>(need)) {
            d.scale_denom = denom;
            break;
        }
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

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings this program writes go to a folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QuietUi quiet;
    setUiServices(&quiet);

    QTemporaryDir tmp;
    QString photo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.filePath(QStringLiteral("photo24mp.jpg"));
    if (argc <= 1 && !writeTestPhoto(photo)) {
        std::fprintf(stderr, "could not write the test photo\n");
        return 2;
    }
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return 2;
    }
    QFile f(photo);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = f.readAll();
    f.close();

    // The design area at 100 %, large enough for the frame.
    LibFormDesignInit();
    QWidget backdrop;
    backdrop.resize(5200, 3600);
    auto* paper = new QWidget(&backdrop);
    paper->setGeometry(20, 20, 5100, 3500);
    auto* base = new QWidget(paper);
    base->setGeometry(4, 4, 5090, 3490);
    DesignState& ds = designState();
    ds.PaperBase = &backdrop;
    ds.PaperPanel = paper;
    ds.DesignCtl = base;
    ds.ScreenPpi = 96;
    ds.DesignZoom = 100;
    InstallDesignEnv();
    WriteMlImageKomaH(20);
    WriteMlImageKomaV(20);
    WriteMlImageTitle(false);
    WriteMlImageCaption(false);
    WriteEnvCaptionLabel(false);
    TMlImageWW* frame = MlImageCtlNew(base, 8, 8, ElementHandlers());
    if (!frame)
        return 2;

    constexpr int kPhotos = 400;
    const QStringList files(kPhotos, photo);
    const cgeo::MlImagePx px = cgeo::mlImagePixels(frame->params(), DesignDpi());
    const int need = displayNeedLongSide(QSize(px.IW + 2, px.IH + 2), 100, 1.0);

    plainScaledDecode(bytes, need);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i)
        if (!plainScaledDecode(bytes, need))
            return 2;
    const double decodeMs = t.nsecsElapsed() / 1e6 / 50;

    t.restart();
    const int next = LoadMlImageImages(frame, files, 0, 0);
    const double fillMs = t.nsecsElapsed() / 1e6 / kPhotos;
    const double fillPeakMb = peakKb() / 1024.0;
    const double ratio = fillMs / decodeMs;

    // The page to a PDF at 360 dpi, pictures read again from their files.
    const QString pdf = tmp.filePath(QStringLiteral("page.pdf"));
    t.restart();
    {
        QPdfWriter w(pdf);
        w.setResolution(360);
        w.setPageSize(QPageSize(QSizeF(frame->WidthMiri + 10, frame->HeightMiri + 10), QPageSize::Millimeter));
        QPainter p(&w);
        renderFlags().PrintToPrinter = true;
        PageRender(base, p, 360);
        renderFlags().PrintToPrinter = false;
    }
    const double printS = t.nsecsElapsed() / 1e9;
    const double printPeakMb = peakKb() / 1024.0;

    std::printf("photo: %s (%lld bytes), %d cells of %d x %d px\n", qPrintable(photo), static_cast<long long>(bytes.size()),
                kPhotos, px.IW, px.IH);
    std::printf("libjpeg-turbo scaled decode: %.2f ms per photo (display copy need %d px)\n", decodeMs, need);
    std::printf("fill 20 x 20 frame: %.2f ms per photo, ratio %.2f (target <= 1.20)%s\n", fillMs, ratio,
                next == kPhotos ? "" : " - NOT ALL FILLED");
    std::printf("peak memory after filling: %.0f MB (target < 1536 MB)\n", fillPeakMb);
    std::printf("print to PDF at 360 dpi: %.1f s, %lld bytes; peak memory %.0f MB (target < 2048 MB)\n", printS,
                static_cast<long long>(QFileInfo(pdf).size()), printPeakMb);
    const bool ok = next == kPhotos && ratio <= 1.2 && fillPeakMb < 1536 && printPeakMb < 2048;
    std::printf("%s\n", ok ? "targets met" : "targets NOT met");
    FreeImageKitLibraries();
    return ok ? 0 : 1;
}
