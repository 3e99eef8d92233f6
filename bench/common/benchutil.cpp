/*
 * Shared helpers for the benchmarks: libjpeg encodes a 6000 x 4000 test photo into a file or
 * memory, and decodes JPEGs at a reduced scale on one thread or several. measureInTurns runs a
 * program and its baseline in alternating rounds and returns their medians. Report prints each
 * figure as it is judged and sums up the missed targets. The peak-memory helpers read the
 * process's resident high-water mark. libjpeg errors come back through onError's longjmp to the
 * setjmp in the encode or decode call, which destroys its struct and answers false.
 */
#include "benchutil.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>
#include <unistd.h>
#include <cmath>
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

// pub must stay the first member: libjpeg hands back a pointer to pub as cinfo->err, and onError
// casts that pointer to ErrorMgr to reach jump.
struct ErrorMgr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the process; the jump lands in the
// caller's setjmp with the value 1.
void onError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorMgr*>(cinfo->err)->jump, 1); }

// 24 megapixels; portrait swaps the two.
constexpr unsigned kW = 6000, kH = 4000;

// The rows of the test photo (apart from the setjmp frame, whose locals must not change).
void writeRows(j_compress_ptr c, unsigned seed, unsigned shift)
{
    const unsigned w = c->image_width, h = c->image_height;
    std::vector<JSAMPLE> row(w * 3);
    while (c->next_scanline < c->image_height) {
        const unsigned y = c->next_scanline;
        for (unsigned x = 0; x < w; ++x) {
            // One linear congruential step per pixel. seed is a parameter taken by value, so each
            // photo starts from the seed it was asked for; bits 16 to 19 give noise from 0 to 15.
            seed = seed * 1103515245u + 12345u;
            const unsigned noise = (seed >> 16) & 15;
            // The & 255 wraps the sum: with shift 0, x = 5999 and noise 15, 254 + 15 = 269 becomes
            // 13.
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
    // Nonzero only when onError jumped back here from inside libjpeg.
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

// figures is the count announced up front; finish reports a miss when a different number was
// printed.
Report::Report(const char* program, int figures) : m_program(program), m_named(figures)
{
    std::printf("%s: %d figure%s to come\n", program, figures, figures == 1 ? "" : "s");
    std::fflush(stdout);
}

// Every printed figure counts toward both totals; a missed one is also kept by name for finish.
bool Report::figure(const std::string& what, bool met, const std::string& shown)
{
    ++m_printed;
    ++m_figures;
    if (!met)
        m_missed.push_back(what);
    std::printf("   %s: %s%s\n", what.c_str(), shown.c_str(), met ? "" : "  TARGET MISSED");
    std::fflush(stdout);
    return met;
}

namespace {

// A figure or target as printed: the number to so many decimals, with "." whatever the locale the
// program runs in (`make bench` reads it back), and the value it reads as.
struct Shown {
    std::string text;
    double value = 0;
};
// to_chars writes "." whatever the locale. from_chars reads the text back, so value is the rounded
// number. Example: -0.004 at 2 decimals prints "-0.00", reads as 0 and is shown as "0.00".
Shown shown(double v, int decimals)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    Shown out{std::string(text, r.ptr), v};
    std::from_chars(out.text.data(), out.text.data() + out.text.size(), out.value);
    if (out.value == 0 && out.text.front() == '-') {
        out.text.erase(0, 1);  // no "-0"
        out.value = 0;
    }
    return out;
}

} // namespace

// Each figure is judged as printed, so that `make bench`, which reads the printed numbers back, comes
// to the same judgement (a time of 0.4996 s is printed as 0.500 s and misses a target under 0.5 s).
bool Report::ratio(const std::string& what, double value, double target)
{
    // Both sides are rounded to two decimals and the ratio may equal the target: 1.204 prints as
    // 1.20 and meets 1.2.
    const Shown v = shown(value, 2), t = shown(target, 2);
    return figure(what, v.value <= t.value, "ratio " + v.text + " (target <= " + t.text + ")");
}

bool Report::megabytes(const std::string& what, double mib, double targetBelow)
{
    const Shown v = shown(mib, 0), t = shown(targetBelow, 0);
    // Here the target is strict: a value that prints equal to it misses.
    return figure(what, v.value < t.value, v.text + " MiB (target < " + t.text + " MiB)");
}

void Report::notMeasured(const std::string& what, const std::string& why, const std::string& target)
{
    figure(what, false, "not measured, " + why + " (target " + target + ")");
}

bool Report::mebibytes(const std::string& what, double mib, double targetBelow)
{
    const Shown v = shown(mib, 1), t = shown(targetBelow, 0);
    return figure(what, v.value < t.value, v.text + " MiB (target < " + t.text + " MiB)");
}

bool Report::seconds(const std::string& what, double s, double targetBelow)
{
    const Shown v = shown(s, 3), t = shown(targetBelow, 1);
    return figure(what, v.value < t.value, v.text + " s (target < " + t.text + " s)");
}

// Counts as a figure and a miss but not as printed, so it does not make up for a figure that was
// announced and never printed.
void Report::failed(const std::string& what)
{
    ++m_figures;
    m_missed.push_back(what);
    std::printf("   %s  TARGET MISSED\n", what.c_str());
    std::fflush(stdout);
}

int Report::finish() const
{
    std::vector<std::string> missed = m_missed;
    int figures = m_figures;
    // A mismatch between printed and announced figures is added as one more missed target.
    if (m_printed != m_named) {
        missed.push_back("printed " + std::to_string(m_printed) + " of " + std::to_string(m_named) + " figures");
        ++figures;
    }
    if (missed.empty()) {
        std::printf("%s: all %d targets met\n\n", m_program, figures);
    } else {
        std::printf("%s: %d of %d targets MISSED:", m_program, int(missed.size()), figures);
        for (const std::string& m : missed)
            std::printf(" [%s]", m.c_str());
        std::printf("\n\n");
    }
    std::fflush(stdout);
    return missed.empty() ? 0 : 1;
}

// Takes a copy, so the caller's order is kept. Empty gives 0; an even count averages the middle
// two: {1, 3, 5, 7} gives 4.
double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

Paired measureInTurns(int rounds, const std::function<double()>& program, const std::function<double()>& baseline)
{
    std::vector<double> a, b;
    // At least kRounds rounds whatever is asked. Each round runs program, then baseline. The first
    // negative time stops everything with {-1, -1}, and baseline is not run after a failed
    // program.
    for (int i = 0; i < std::max(rounds, kRounds); ++i) {
        const double ta = program();
        const double tb = ta < 0 ? -1 : baseline();
        if (ta < 0 || tb < 0)
            return {-1, -1};
        a.push_back(ta);
        b.push_back(tb);
    }
    return {median(a), median(b)};
}

MsgResult QuietUi::messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*)
{
    std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    // Every message box is answered Cancel, and its text goes to stderr.
    return MsgResult::Cancel;
}

bool writeTestPhoto(const QString& path, unsigned seed, unsigned shift, bool portrait)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = encodeTestPhoto(seed, shift, [f](j_compress_ptr c) { jpeg_stdio_dest(c, f); }, portrait);
    // The file is closed even after a failed encode; both the close and the encode must succeed.
    return std::fclose(f) == 0 && ok;
}

QByteArray testPhotoBytes(unsigned seed, unsigned shift)
{
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest allocates the buffer with malloc, so it is released with free once it has been
    // copied into out.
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
    // Picks the largest denominator whose rounded-up long side still reaches need. Example: a long
    // side of 6000 with need 200 gives 1/8 (750). A need of 1 << 20 matches no denominator and
    // decodes at full size.
    for (unsigned denom : {8u, 4u, 2u})
        if ((longSide + denom - 1) / denom >= static_cast<unsigned>(need)) {
            d.scale_denom = denom;
            break;
        }
    // A libjpeg-turbo extension that writes 4 bytes per pixel, hence output_width * 4 for the row.
    d.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d);
    std::vector<JSAMPLE> row(d.output_width * 4);
    // Every scanline is decoded into the same row and overwritten by the next; no pixels are kept.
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
            // The atomic next++ hands each index to exactly one thread. A failure clears ok, but
            // the threads go on until every file has been taken.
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
        // Tries a hard link first and copies the file when linking is refused; the name is listed
        // in either case.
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

// ru_maxrss is the process's peak resident size in kilobytes on Linux.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long peakKbSinceReset()
{
    // Reads the number on the "VmHWM:" line; stol skips the spaces after the tag and stops at "
    // kB". Answers -1 when there is no such line.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void resetPeak()
{
    // On Linux, writing 5 here resets the resident high-water mark that VmHWM reports.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

} // namespace bench
