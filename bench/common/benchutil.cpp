#include "benchutil.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <thread>
#include <unistd.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <jpeglib.h>

namespace bench {

namespace {

struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void onError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1); }

constexpr unsigned kW = 6000, kH = 4000;

// The rows of the test photo (apart from the setjmp frame, whose locals must not change).
void writeRows(j_compress_ptr c, unsigned seed, unsigned shift)
{
    const unsigned w = c->image_width, h = c->image_height;
    std::vector<JSAMPLE> row(w * 3);
    while (c->next_scanline < c->image_height) {
        const unsigned y = c->next_scanline;
        for (unsigned x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 15;
            row[x * 3] = static_cast<JSAMPLE>(((x + shift) * 255 / w + noise) & 255);
            row[x * 3 + 1] = static_cast<JSAMPLE>((y * 255 / h + noise) & 255);
            row[x * 3 + 2] = static_cast<JSAMPLE>((((x + shift) ^ y) >> 4) & 255);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(c, &r, 1);
    }
}

// Encodes the test photo into the destination that setDest installs; false on a libjpeg error.
template <class SetDest>
bool encodeTestPhoto(unsigned seed, unsigned shift, SetDest setDest, bool portrait = false)
{
    jpeg_compress_struct c{};
    ErrorMgr err{};
    c.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    setDest(&c);
    c.image_width = portrait ? kH : kW;
    c.image_height = portrait ? kW : kH;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    writeRows(&c, seed, shift);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

} // namespace

MsgResult QuietUi::messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*)
{
    std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    return MsgResult::Cancel;
}

bool writeTestPhoto(const QString& path, unsigned seed, unsigned shift, bool portrait)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = encodeTestPhoto(seed, shift, [f](j_compress_ptr c) { jpeg_stdio_dest(c, f); }, portrait);
    return std::fclose(f) == 0 && ok;
}

QByteArray testPhotoBytes(unsigned seed, unsigned shift)
{
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    const bool ok = encodeTestPhoto(seed, shift, [&](j_compress_ptr c) { jpeg_mem_dest(c, &mem, &size); });
    QByteArray out = ok ? QByteArray(reinterpret_cast<const char*>(mem), qsizetype(size)) : QByteArray();
    std::free(mem);
    return out;
}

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

bool parallelScaledDecode(const QStringList& files, int need, int threads)
{
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < files.size();)
                if (!plainScaledDecode(readFile(files[i]), need))
                    ok = false;
        });
    for (std::thread& t : pool)
        t.join();
    return ok;
}

QStringList linkCopies(const QString& source, const QString& folder, int n, const QString& prefix)
{
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const QString p = folder + QStringLiteral("/%1%2.jpg").arg(prefix).arg(i, 4, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(p).constData()) != 0)
            QFile::copy(source, p);
        out << p;
    }
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long peakKbSinceReset()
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

} // namespace bench
