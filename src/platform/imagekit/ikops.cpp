// Resizing, turning and sharpening of 32-bit images (RGB32 or premultiplied ARGB32).
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    int taps = 1;              // after padding: the count of every output index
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
    // Every output index gets the same number of taps (zero weights fill in), so that the inner
    // loops have a fixed length.
    int most = 1;
    for (int c : t.count)
        most = std::max(most, c);
    most = std::min(most, src);
    std::vector<int> weights(size_t(dst) * most, 0);
    for (int i = 0; i < dst; ++i) {
        const int first = std::min(t.first[i], src - most);
        for (int k = 0; k < t.count[i]; ++k)
            weights[size_t(i) * most + (t.first[i] - first) + k] = t.weights[t.offset[i] + k];
        t.first[i] = first;
        t.count[i] = most;
        t.offset[i] = i * most;
    }
    t.weights = std::move(weights);
    t.taps = most;
    return t;
}

// One row across, output pixels from to dw: out[x] = sum over T taps of weights * in[first[x] + k],
// 4 channels.
template <int T>
void acrossFixed(const Taps& tx, int taps, const uint8_t* s, uint8_t* m, int dw, int from = 0)
{
    const int n = T > 0 ? T : taps;
    const int* w = tx.weights.data() + size_t(from) * n;
    const int* first = tx.first.data();
    constexpr uint32_t half = kWeightOne / 2;
    for (int x = from; x < dw; ++x, w += n) {
        const uint8_t* p = s + size_t(first[x]) * 4;
        uint32_t b = half, g = half, r = half, a = half;
        for (int k = 0; k < n; ++k, p += 4) {
            const uint32_t wk = uint32_t(w[k]);
            b += p[0] * wk;
            g += p[1] * wk;
            r += p[2] * wk;
            a += p[3] * wk;
        }
        m[4 * x + 0] = uint8_t(b >> kWeightBits);
        m[4 * x + 1] = uint8_t(g >> kWeightBits);
        m[4 * x + 2] = uint8_t(r >> kWeightBits);
        m[4 * x + 3] = uint8_t(a >> kWeightBits);
    }
}

#if defined(__SSE2__)
// Two neighbouring source pixels per output pixel (a shrink below 2x or any enlargement), with
// SSE2: the pair's 16-bit channels are interleaved so that one multiply-add gives all four sums.
void acrossPairs(const Taps& tx, const uint8_t* s, uint8_t* m, int dw)
{
    const int* w = tx.weights.data();
    const int* first = tx.first.data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightOne / 2);
    for (int x = 0; x < dw; ++x, w += 2) {
        const __m128i px = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + size_t(first[x]) * 4)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(px, _mm_srli_si128(px, 8));  // b0 b1 g0 g1 r0 r1 a0 a1
        const __m128i wv = _mm_set1_epi32(int((uint32_t(w[1]) << 16) | uint32_t(w[0])));
        const __m128i sum = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, wv), half), kWeightBits);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(sum, zero), zero);
        const int v = _mm_cvtsi128_si32(packed);
        std::memcpy(m + 4 * size_t(x), &v, 4);
    }
}

// Three or four source pixels per output pixel (a shrink between 2x and 4x, or one just above 1x
// whose windows straddle three pixels), with SSE2: four pixels are read at once, the weights past
// the taps being zero. Where four pixels would reach past the row's end the plain loop finishes.
template <int T>
void acrossQuads(const Taps& tx, const uint8_t* s, uint8_t* m, int sw, int dw)
{
    static_assert(T == 3 || T == 4);
    const int* w = tx.weights.data();
    const int* first = tx.first.data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightOne / 2);
    int x = 0;
    for (; x < dw && first[x] + 4 <= sw; ++x, w += T) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + size_t(first[x]) * 4));
        const __m128i lo = _mm_unpacklo_epi8(px, zero);  // pixels 0 and 1, 16 bits a channel
        const __m128i hi = _mm_unpackhi_epi8(px, zero);  // pixels 2 and 3
        const __m128i pairs01 = _mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8));  // b0 b1 g0 g1 r0 r1 a0 a1
        const __m128i pairs23 = _mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8));
        const uint32_t w3 = T == 4 ? uint32_t(w[3]) : 0u;
        const __m128i w01 = _mm_set1_epi32(int((uint32_t(w[1]) << 16) | uint32_t(w[0])));
        const __m128i w23 = _mm_set1_epi32(int((w3 << 16) | uint32_t(w[2])));
        const __m128i sum = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pairs01, w01), _mm_madd_epi16(pairs23, w23)), half), kWeightBits);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(sum, zero), zero);
        const int v = _mm_cvtsi128_si32(packed);
        std::memcpy(m + 4 * size_t(x), &v, 4);
    }
    acrossFixed<T>(tx, T, s, m, dw, x);
}

// One output row down: out[i] = (sum over n rows of weights * rows[k][i]) >> kWeightBits, two rows
// at a time through 16-bit multiply-adds, 16 bytes a turn.
void downRows(const uint8_t* const* rows, const int* w, int n, uint8_t* out, size_t bytes)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(kWeightOne / 2);
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
        for (int k = 0; k < n; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            const bool pair = k + 1 < n;
            const __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)) : zero;
            const uint32_t wb = pair ? uint32_t(w[k + 1]) : 0u;
            const __m128i wv = _mm_set1_epi32(int((wb << 16) | uint32_t(w[k])));
            const __m128i lo = _mm_unpacklo_epi8(a, b);  // a0 b0 a1 b1 ... a7 b7
            const __m128i hi = _mm_unpackhi_epi8(a, b);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), wv));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), wv));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), wv));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), wv));
        }
        const __m128i w01 = _mm_packs_epi32(_mm_srai_epi32(acc0, kWeightBits), _mm_srai_epi32(acc1, kWeightBits));
        const __m128i w23 = _mm_packs_epi32(_mm_srai_epi32(acc2, kWeightBits), _mm_srai_epi32(acc3, kWeightBits));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(w01, w23));
    }
    for (; i < bytes; ++i) {
        uint32_t sum = kWeightOne / 2;
        for (int k = 0; k < n; ++k)
            sum += rows[k][i] * uint32_t(w[k]);
        out[i] = uint8_t(sum >> kWeightBits);
    }
}
#endif

void across(const Taps& tx, const uint8_t* s, uint8_t* m, int sw, int dw)
{
    switch (tx.taps) {
    case 1: acrossFixed<1>(tx, 1, s, m, dw); break;
#if defined(__SSE2__)
    case 2: acrossPairs(tx, s, m, dw); break;
    case 3: acrossQuads<3>(tx, s, m, sw, dw); break;
    case 4: acrossQuads<4>(tx, s, m, sw, dw); break;
#else
    case 2: acrossFixed<2>(tx, 2, s, m, dw); break;
    case 3: acrossFixed<3>(tx, 3, s, m, dw); break;
    case 4: acrossFixed<4>(tx, 4, s, m, dw); break;
#endif
    default: acrossFixed<0>(tx, tx.taps, s, m, dw); break;
    }
}

inline uint8_t clamp8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

} // namespace

struct RowResampler::State {
    int sw = 0, sh = 0, dw = 0, dh = 0;
    QImage* dst = nullptr;
    Taps tx, ty;
    size_t rowBytes = 0;
    int ringRows = 1;
    std::vector<uint8_t> ring;
    std::vector<uint32_t> acc;
    int nextSource = 0;  // the source row push() takes next
    int nextOut = 0;     // the output row made next
};

RowResampler::RowResampler(int sw, int sh, QImage* dst) : d(new State)
{
    d->sw = sw;
    d->sh = sh;
    d->dw = dst->width();
    d->dh = dst->height();
    d->dst = dst;
    d->tx = makeTaps(sw, d->dw);
    d->ty = makeTaps(sh, d->dh);
    d->rowBytes = size_t(d->dw) * 4;
    for (int y = 0; y < d->dh; ++y)
        d->ringRows = std::max(d->ringRows, d->ty.count[y]);
    ++d->ringRows;
    d->ring.resize(d->rowBytes * d->ringRows);
    d->acc.resize(d->rowBytes);
}

RowResampler::~RowResampler() { delete d; }

void RowResampler::push(const uint8_t* s)
{
    State& st = *d;
    if (st.nextSource >= st.sh)
        return;
    const int sy = st.nextSource++;
    // Across first, into the ring.
    uint8_t* m = st.ring.data() + size_t(sy % st.ringRows) * st.rowBytes;
    across(st.tx, s, m, st.sw, st.dw);
    // Then down, for every output row whose last source row this was.
    const Taps& ty = st.ty;
    while (st.nextOut < st.dh && ty.first[st.nextOut] + ty.count[st.nextOut] - 1 <= sy) {
        const int y = st.nextOut++;
        const int* w = ty.weights.data() + ty.offset[y];
        const int n = ty.count[y];
        uint8_t* out = st.dst->scanLine(y);
        auto rowOf = [&](int k) { return st.ring.data() + size_t((ty.first[y] + k) % st.ringRows) * st.rowBytes; };
        if (n == 1) {
            std::memcpy(out, rowOf(0), st.rowBytes);
            continue;
        }
#if defined(__SSE2__)
        constexpr int kMostRows = 16;
        if (n <= kMostRows) {
            const uint8_t* rows[kMostRows];
            for (int k = 0; k < n; ++k)
                rows[k] = rowOf(k);
            downRows(rows, w, n, out, st.rowBytes);
            continue;
        }
#endif
        if (n == 2) {
            const uint8_t* r0 = rowOf(0);
            const uint8_t* r1 = rowOf(1);
            const uint32_t w0 = uint32_t(w[0]), w1 = uint32_t(w[1]);
            for (size_t i = 0; i < st.rowBytes; ++i)
                out[i] = uint8_t((kWeightOne / 2 + r0[i] * w0 + r1[i] * w1) >> kWeightBits);
            continue;
        }
        uint32_t* acc = st.acc.data();
        const uint8_t* r0 = rowOf(0);
        const uint32_t w0 = uint32_t(w[0]);
        for (size_t i = 0; i < st.rowBytes; ++i)
            acc[i] = kWeightOne / 2 + r0[i] * w0;
        for (int k = 1; k < n; ++k) {
            const uint8_t* rk = rowOf(k);
            const uint32_t wk = uint32_t(w[k]);
            for (size_t i = 0; i < st.rowBytes; ++i)
                acc[i] += rk[i] * wk;
        }
        for (size_t i = 0; i < st.rowBytes; ++i)
            out[i] = uint8_t(acc[i] >> kWeightBits);
    }
}

QSize fitSize(int width, int height, int longSide)
{
    const double ratio = double(height) / double(width);
    int w, h;
    if (ratio >= 1) {
        w = int(longSide / ratio);
        h = longSide;
    } else {
        w = longSide;
        h = int(longSide * ratio);
    }
    return {std::max(w, 1), std::max(h, 1)};
}

QImage resized(const QImage& srcIn, int width, int height)
{
    if (srcIn.isNull() || width <= 0 || height <= 0)
        return {};
    const QImage src = srcIn;
    if (src.width() == width && src.height() == height)
        return src;  // images are never changed in place: sharing is a copy
    try {
        QImage dst = newImage(width, height, src.format());
        if (dst.isNull())
            return {};
        RowResampler resampler(src.width(), src.height(), &dst);
        for (int y = 0; y < src.height(); ++y)
            resampler.push(src.constScanLine(y));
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
        return img;  // images are never changed in place: sharing is a copy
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
        // Gaussian blur, separable, edges repeated: each source row is blurred across once, into a
        // ring of the rows the window down needs; each output row is made as soon as its window is
        // complete.
        const int taps = 2 * reach + 1;
        const size_t rowBytes = size_t(w) * 4;
        std::vector<uint8_t> ring(rowBytes * taps), padded((size_t(w) + 2 * reach) * 4), blurRow(rowBytes);
        std::vector<int> ringSource(taps, -1);
        std::vector<uint32_t> acc(rowBytes), accAcross(rowBytes);
        auto across = [&](int sy) -> const uint8_t* {
            uint8_t* o = ring.data() + size_t(sy % taps) * rowBytes;
            if (ringSource[sy % taps] == sy)
                return o;
            ringSource[sy % taps] = sy;
            const uint8_t* s = src.constScanLine(sy);
            std::memcpy(padded.data() + size_t(reach) * 4, s, rowBytes);
            for (int x = 0; x < reach; ++x) {
                std::memcpy(padded.data() + size_t(x) * 4, s, 4);
                std::memcpy(padded.data() + size_t(reach + w + x) * 4, s + size_t(w - 1) * 4, 4);
            }
            // Tap by tap over the whole row (the same sums as pixel by pixel, in an order the
            // compiler turns into vector instructions).
            uint32_t* a = accAcross.data();
            std::fill(accAcross.begin(), accAcross.end(), uint32_t(kWeightOne / 2));
            for (int k = 0; k < taps; ++k) {
                const uint8_t* p = padded.data() + 4 * k;
                const uint32_t wk = uint32_t(kernel[k]);
                for (size_t i = 0; i < rowBytes; ++i)
                    a[i] += p[i] * wk;
            }
            for (size_t i = 0; i < rowBytes; ++i)
                o[i] = uint8_t(a[i] >> kWeightBits);
            return o;
        };
        QImage dst = newImage(w, h, src.format());
        if (dst.isNull())
            return {};
        const bool premultiplied = src.format() == QImage::Format_ARGB32_Premultiplied;
        for (int y = 0; y < h; ++y) {
            std::fill(acc.begin(), acc.end(), kWeightOne / 2);
            for (int k = 0; k < taps; ++k) {
                const uint8_t* r = across(std::clamp(y + k - reach, 0, h - 1));
                const uint32_t wk = uint32_t(kernel[k]);
                for (size_t i = 0; i < rowBytes; ++i)
                    acc[i] += r[i] * wk;
            }
            for (size_t i = 0; i < rowBytes; ++i)
                blurRow[i] = uint8_t(acc[i] >> kWeightBits);
            const uint8_t* s = src.constScanLine(y);
            const uint8_t* b = blurRow.data();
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
