// How long the imaging kit takes to refuse small files that claim large pictures, and how much
// memory it takes meanwhile: a 152-byte Deflate TIFF of 14000 x 14000, progressive JPEGs whose
// scans would walk a large picture hundreds of times. Target: every refusal within 0.5 s and 64 MiB.
#include <QImage>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iterator>

#include "benchutil.h"
#include "hostiledocs.h"
#include "platform/imagekit/ikcore.h"

namespace {

void put(QByteArray& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// Header, one strip of zlib data, one directory: 14000 x 14000 grey, Deflate.
QByteArray deflateTiff()
{
    QByteArray b("II*\0", 4);
    const QByteArray strip = qCompress(QByteArray(64, '\0')).mid(4);
    put(b, uint32_t(8 + strip.size() + (strip.size() % 2)), 4);
    b += strip;
    if (b.size() % 2)
        b.append('\0');
    const uint32_t entries[][4] = {{256, 4, 1, 14000}, {257, 4, 1, 14000}, {258, 3, 1, 8},  {259, 3, 1, 8},
                                   {262, 3, 1, 1},     {273, 4, 1, 8},     {277, 3, 1, 1},  {278, 4, 1, 14000},
                                   {279, 4, 1, uint32_t(strip.size())}};
    put(b, 9, 2);
    for (const auto& e : entries) {
        put(b, e[0], 2);
        put(b, e[1], 2);
        put(b, e[2], 4);
        put(b, e[3], 4);
    }
    put(b, 0, 4);
    return b;
}

long maxRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main()
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Deflate TIFF 14000x14000", deflateTiff()},
        {"progressive JPEG 14000x14000, 883 scans", hostile::manyScans(14000, 14000, 883)},
        {"progressive JPEG 4000x4000, 2647 scans", hostile::manyScans(4000, 4000, 2647)},
    };
    bench::Report report("bench_refusals", 3 * int(std::size(cases)));
    for (const Case& c : cases) {
        const long rssBefore = maxRssKiB();
        ik::resetLargestAdmitted();
        const auto t0 = std::chrono::steady_clock::now();
        QImage img;
        const int rc = ik::decode(reinterpret_cast<const uint8_t*>(c.bytes.constData()), size_t(c.bytes.size()), 0, &img);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const double rssGrowthMiB = double(maxRssKiB() - rssBefore) / 1024.0;
        const double admittedMiB = double(ik::largestAdmitted()) / 1048576.0;
        std::printf("%s, %d bytes: result %d, %.2f ms\n", c.name, int(c.bytes.size()), rc, ms);
        if (rc == 0)
            report.failed(std::string(c.name) + ": decoded, not refused");
        report.ratio("time to refuse over 500 ms", ms / 500.0, 1.0);
        report.megabytes("peak memory growth", rssGrowthMiB, 64);
        report.megabytes("largest buffer admitted", admittedMiB, 64);
    }
    return report.finish();
}
