// Resizing, turning and sharpening of 32-bit images (RGB32 or premultiplied ARGB32).
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/imagekit/ikcore.h"

namespace ik {
namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

// The source pixels and weights that make one output pixel along one axis.
struct Taps {
    std::vector<int> first;    // first source index per output index
    std::vector<int> count;    // number of source pixels
    std::vector<int> offset;   // index into weights
    std::vector<int> weights;  // sum to kWeightOne per output index
};

// Shrinking: each output pixel is the area average of the source pixels it covers. Enlarging:
// linear interpolation between the two nearest source pixel centres.
Taps makeTaps(int src, int dst)
{
    Taps t;
    t.first.resize(dst);
    t.count.resize(dst);
    t.offset.resize(dst);
    const double scale = double(src) / dst;
    std::vector<double> w;
    for (int i = 0; i < dst; ++i) {
        w.clear();
        int first = 0;
        if (scale > 1.0) {
            const double a = i * scale, b = (i + 1) * scale;
            first = int(std::floor(a));
            const int last = std::min(src - 1, int(std::ceil(b)) - 1);
            for (int s = first; s <= last; ++s)
                w.push_back(std::min<double>(b, s + 1) - std::max<double>(a, s));
        } else {
            double pos = (i + 0.5) * scale - 0.5;
            pos = std::clamp(pos, 0.0, double(src - 1));
            first = std::min(int(pos), std::max(0, src - 2));
            const double f = pos - first;
            w.push_back(1.0 - f);
            if (src > 1)
                w.push_back(f);
        }
        double sum = 0;
        for (double x : w)
            sum += x;
        t.first[i] = first;
        t.count[i] = int(w.size());
        t.offset[i] = int(t.weights.size());
        int given = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const int q = k + 1 == w.size() ? kWeightOne - given : int(std::lround(w[k] / sum * kWeightOne));
            t.weights.push_back(q);
            given += q;
        }
    }
    return t;
}

inline uint8_t clamp8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

QImage resized(const QImage& srcIn, int width, int height)
{
    if (srcIn.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage src = srcIn;
    const int sw = src.width(), sh = src.height();
    if (sw == width && sh == height)
        return src.copy();
    try {
        const Taps tx = makeTaps(sw, width);
        const Taps ty = makeTaps(sh, height);
        QImage dst(width, height, src.format());
        if (dst.isNull())
            return {};
        // Horizontal pass of every source row that an output row needs, then the vertical pass.
        std::vector<uint8_t> mid(size_t(width) * 4 * sh);
        for (int y = 0; y < sh; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* m = mid.data() + size_t(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                const int* w = tx.weights.data() + tx.offset[x];
                const uint8_t* p = s + size_t(tx.first[x]) * 4;
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int k = 0; k < tx.count[x]; ++k, p += 4) {
                    b += uint32_t(p[0]) * w[k];
                    g += uint32_t(p[1]) * w[k];
                    r += uint32_t(p[2]) * w[k];
                    a += uint32_t(p[3]) * w[k];
                }
                constexpr uint32_t half = kWeightOne / 2;
                m[4 * x + 0] = uint8_t((b + half) >> kWeightBits);
                m[4 * x + 1] = uint8_t((g + half) >> kWeightBits);
                m[4 * x + 2] = uint8_t((r + half) >> kWeightBits);
                m[4 * x + 3] = uint8_t((a + half) >> kWeightBits);
            }
        }
        const size_t rowBytes = size_t(width) * 4;
        std::vector<uint32_t> acc(rowBytes);
        for (int y = 0; y < height; ++y) {
            std::fill(acc.begin(), acc.end(), kWeightOne / 2);
            const int* w = ty.weights.data() + ty.offset[y];
            for (int k = 0; k < ty.count[y]; ++k) {
                const uint8_t* m = mid.data() + size_t(ty.first[y] + k) * rowBytes;
                const uint32_t wk = uint32_t(w[k]);
                for (size_t i = 0; i < rowBytes; ++i)
                    acc[i] += m[i] * wk;
            }
            uint8_t* d = dst.scanLine(y);
            for (size_t i = 0; i < rowBytes; ++i)
                d[i] = uint8_t(acc[i] >> kWeightBits);
        }
        return dst;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QImage rotated(const QImage& src, int angle, bool mirrorLeftRight, bool mirrorTopBottom)
{
    if (src.isNull())
        return {};
    QImage img = (mirrorLeftRight || mirrorTopBottom) ? src.mirrored(mirrorLeftRight, mirrorTopBottom) : src;
    if (img.isNull())
        return {};
    int a = angle % 36000;
    if (a < 0)
        a += 36000;
    if (a == 0)
        return mirrorLeftRight || mirrorTopBottom ? img : img.copy();
    // Counter-clockwise on screen is a negative angle in QTransform's y-down coordinates.
    QTransform t;
    t.rotate(-a / 100.0);
    if (a % 9000 == 0)
        return img.transformed(t);
    if (img.format() == QImage::Format_RGB32)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);  // the corners stay transparent
    return img.transformed(t, Qt::SmoothTransformation);
}

QImage sharpened(const QImage& src, int amountPercent, int radiusTenths, int threshold)
{
    if (src.isNull())
        return {};
    try {
        const int w = src.width(), h = src.height();
        const double sigma = radiusTenths / 10.0;
        const int reach = std::max(1, int(std::ceil(sigma * 3)));
        std::vector<int> kernel(2 * reach + 1);
        {
            std::vector<double> k(2 * reach + 1);
            double sum = 0;
            for (int i = -reach; i <= reach; ++i)
                sum += k[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
            int given = 0;
            for (int i = 0; i <= 2 * reach; ++i) {
                kernel[i] = i == 2 * reach ? kWeightOne - given : int(std::lround(k[i] / sum * kWeightOne));
                given += kernel[i];
            }
        }
        // Gaussian blur, separable, edges repeated.
        std::vector<uint8_t> tmp(size_t(w) * h * 4), blur(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = src.constScanLine(y);
            uint8_t* o = tmp.data() + size_t(y) * w * 4;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    uint32_t acc = kWeightOne / 2;
                    for (int k = -reach; k <= reach; ++k)
                        acc += s[std::clamp(x + k, 0, w - 1) * 4 + c] * uint32_t(kernel[k + reach]);
                    o[x * 4 + c] = uint8_t(acc >> kWeightBits);
                }
        }
        for (int y = 0; y < h; ++y) {
            uint8_t* o = blur.data() + size_t(y) * w * 4;
            for (int x = 0; x < w * 4; ++x) {
                uint32_t acc = kWeightOne / 2;
                for (int k = -reach; k <= reach; ++k)
                    acc += tmp[size_t(std::clamp(y + k, 0, h - 1)) * w * 4 + x] * uint32_t(kernel[k + reach]);
                o[x] = uint8_t(acc >> kWeightBits);
            }
        }
        QImage dst(w, h, src.format());
        if (dst.isNull())
            return {};
        const bool premultiplied = src.format() == QImage::Format_ARGB32_Premultiplied;
        for (int y = 0; y < h; ++y) {
            const uint8_t* s = src.constScanLine(y);
            const uint8_t* b = blur.data() + size_t(y) * w * 4;
            uint8_t* d = dst.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int alpha = s[4 * x + 3];
                for (int c = 0; c < 3; ++c) {
                    const int diff = int(s[4 * x + c]) - int(b[4 * x + c]);
                    int v = s[4 * x + c];
                    if (std::abs(diff) >= threshold)
                        v += (diff * amountPercent) / 100;
                    v = clamp8(v);
                    d[4 * x + c] = uint8_t(premultiplied ? std::min(v, alpha) : v);
                }
                d[4 * x + 3] = uint8_t(alpha);
            }
        }
        return dst;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

} // namespace ik
