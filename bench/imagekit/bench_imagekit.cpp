// Loading a 24-megapixel JPEG for a 4096-pixel display copy and for a 160-pixel thumbnail with the
// imaging kit (scaled decode plus resize to the exact size), against libjpeg-turbo's own scaled
// decode of the same file to the same DCT scale. Prints the median times of 9 runs taken in turns and
// their ratios (target: 1.2 or less).
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "benchutil.h"
#include "platform/imagekit/ikcore.h"

namespace {

using Clock = std::chrono::steady_clock;

// A photo-like 6000 x 4000 picture: smooth gradients with noise, compressed at quality 90 (4:2:0).
std::vector<uint8_t> makeJpeg(int w, int h)
{
    std::vector<uint8_t> rgb(size_t(w) * 3);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb[3 * x + 0] = uint8_t(std::clamp(x * 255 / w + noise(rng), 0, 255));
            rgb[3 * x + 1] = uint8_t(std::clamp(y * 255 / h + noise(rng), 0, 255));
            rgb[3 * x + 2] = uint8_t(std::clamp(((x / 64 + y / 64) % 2 ? 200 : 60) + noise(rng), 0, 255));
        }
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + outSize);
    free(out);
    return bytes;
}

// libjpeg-turbo's own decode at scale n/8 into RGB, default settings.
void libjpegScaled(const std::vector<uint8_t>& data, unsigned n, std::vector<uint8_t>* pixels)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    d.scale_num = n;
    d.scale_denom = 8;
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    const size_t stride = size_t(d.output_width) * 3;
    pixels->resize(stride * d.output_height);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels->data() + stride * d.output_scanline;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

// The kit's load for a target long side: scaled decode, then resize to the exact fitted size.
QImage kitLoad(const std::vector<uint8_t>& data, int longSide, int w, int h)
{
    QImage img;
    if (ik::decode(data.data(), data.size(), longSide, &img) != 0)
        return {};
    const double ratio = double(h) / w;
    const int tw = ratio >= 1 ? int(longSide / ratio) : longSide;
    const int th = ratio >= 1 ? longSide : int(longSide * ratio);
    return ik::resized(img, tw, th);
}

double ms(Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); }

} // namespace

int main()
{
    const int W = 6000, H = 4000;
    const std::vector<uint8_t> jpeg = makeJpeg(W, H);
    std::printf("imagekit: %dx%d JPEG, %zu bytes\n", W, H, jpeg.size());
    struct Target {
        const char* name;
        int longSide;
        unsigned scale;  // libjpeg's scale for the same target
    };
    const Target targets[] = {{"display copy 4096", 4096, 6}, {"thumbnail 160", 160, 1}};
    bench::Report report("bench_imagekit", int(std::size(targets)));
    for (const Target& t : targets) {
        QImage out;
        // Warm up both paths once. Each run makes a new picture, as a load does.
        {
            std::vector<uint8_t> px;
            libjpegScaled(jpeg, t.scale, &px);
        }
        out = kitLoad(jpeg, t.longSide, W, H);
        // The two run in turns, so that a busy machine slows both alike; the median of each counts.
        std::vector<double> base, kit;
        for (int run = 0; run < 9; ++run) {
            auto a = Clock::now();
            {
                std::vector<uint8_t> px;
                libjpegScaled(jpeg, t.scale, &px);
            }
            base.push_back(ms(a));
            a = Clock::now();
            out = kitLoad(jpeg, t.longSide, W, H);
            kit.push_back(ms(a));
        }
        const double k = bench::median(kit), b = bench::median(base);
        std::printf("  %-18s kit %8.1f ms (%dx%d)  libjpeg %d/8 %8.1f ms\n", t.name, k, out.width(), out.height(),
                    t.scale, b);
        report.ratio(std::string(t.name) + ", kit over libjpeg", k / b, 1.2);
    }
    return report.finish();
}
