// Picture operations through the kit's entry points: handles, resize, turn and mirror, sharpen,
// drawing into a painter and capturing from one.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QPixmap>

#include "common/imagekit6.h"
#include "ikfixtures.h"
#include "platform/imagekit/ikcore.h"
#include "testenv.h"

namespace {

class Ops : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadImageKitLibraries()); }
    void TearDown() override
    {
        for (uint32_t h : handles)
            ImageKitProcs.IKFreeMemory(h);
    }
    // A kit image of the given picture (through an uncompressed TIFF: exact pixels).
    uint32_t load(int w, int h)
    {
        const QString path = fixtures::writeTemp(QStringLiteral("ops%1x%2.tif").arg(w).arg(h), fixtures::tiff(w, h));
        const QByteArray p = QFile::encodeName(path);
        const uint32_t id = ImageKitProcs.IKFileLoad(p.constData(), 0, 0, 0, 0, nullptr, nullptr, nullptr);
        keep(id);
        return id;
    }
    uint32_t keep(uint32_t h)
    {
        if (h)
            handles.push_back(h);
        return h;
    }
    // The pixels of a kit image, drawn 1:1 into a bitmap.
    QImage pixels(uint32_t h)
    {
        IKIMAGEINFO info{};
        if (!ImageKitProcs.IKGetImageType(h, &info))
            return {};
        QImage img(info.width, info.height, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        ImageKitProcs.IKImageOut(&p, h, 0, 0, info.width, info.height, -1, 0, 0);
        return img;
    }
    std::vector<uint32_t> handles;
};

TEST_F(Ops, HandlesAreCheckedIds)
{
    const uint32_t a = load(4, 3);
    ASSERT_NE(a, 0u);
    const uint32_t b = keep(ImageKitProcs.IKCopyImage(a, 0, nullptr, nullptr, nullptr));
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(pixels(a), pixels(b));

    IKIMAGEINFO info{};
    struct Case {
        uint32_t handle;
        int32_t result;
        int code;
    };
    const Case cases[] = {{0, 0, IK_ERR_BAD_HANDLE}, {0xDEADBEEF, 0, IK_ERR_BAD_HANDLE}, {a, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(ImageKitProcs.IKGetImageType(c.handle, &info), c.result);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.code);
    }
    EXPECT_EQ(ImageKitProcs.IKCopyImage(0, 0, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_HANDLE);

    // Releasing: 0 is nothing to do and keeps the last status; a second release is refused.
    EXPECT_EQ(ImageKitProcs.IKFreeMemory(0), 0);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_HANDLE);
    // A release that works keeps the status of the failure before it, so that a caller may free
    // the source of a failed resize first and ask why afterwards.
    IKIMAGEREC src{a, 0}, dst{0, 0};
    EXPECT_EQ(ImageKitProcs.IKResizeEx(&src, &dst, 0, 10, -1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ImageKitProcs.IKFreeMemory(b), 1);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ImageKitProcs.IKFreeMemory(b), 0);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_HANDLE);
    EXPECT_EQ(ImageKitProcs.IKGetImageType(b, &info), 0);
    handles.erase(std::find(handles.begin(), handles.end(), b));
    // The copy's release left the original alone.
    EXPECT_EQ(ImageKitProcs.IKGetImageType(a, &info), 1);
}

TEST_F(Ops, ResizeAveragesWhenShrinkingAndInterpolatesWhenEnlarging)
{
    // Core: a 4x2 picture of two black and two white columns shrinks to mid grey.
    QImage stripes(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage half = ik::resized(stripes, 2, 1);
    ASSERT_EQ(half.size(), QSize(2, 1));
    for (int x = 0; x < 2; ++x)
        EXPECT_NEAR(qRed(half.pixel(x, 0)), 128, 1);
    // Enlarging a black-white pair gives a smooth ramp with the ends kept.
    QImage pair(2, 1, QImage::Format_RGB32);
    pair.setPixel(0, 0, qRgb(0, 0, 0));
    pair.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage ramp = ik::resized(pair, 8, 1);
    EXPECT_EQ(qRed(ramp.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(ramp.pixel(7, 0)), 255);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(qRed(ramp.pixel(x, 0)), qRed(ramp.pixel(x - 1, 0)));
    // A flat colour stays that colour at any size.
    QImage flat(37, 23, QImage::Format_RGB32);
    flat.fill(qRgb(10, 200, 77));
    for (QSize s : {QSize(5, 3), QSize(100, 61), QSize(37, 1), QSize(1, 90)}) {
        const QImage r = ik::resized(flat, s.width(), s.height());
        ASSERT_EQ(r.size(), s);
        EXPECT_EQ(r.pixel(s.width() - 1, s.height() - 1), qRgb(10, 200, 77));
    }

    // Through the kit: sizes and errors.
    const uint32_t src = load(30, 20);
    struct Case {
        int w, h;
        int32_t result;
        int code;
    };
    const Case cases[] = {{15, 10, 1, 0}, {300, 200, 1, 0}, {1, 1, 1, 0}, {0, 10, 0, IK_ERR_BAD_ARGUMENT},
                          {10, -1, 0, IK_ERR_BAD_ARGUMENT}, {20000, 20000, 0, IK_ERR_TOO_LARGE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        IKIMAGEREC s{src, 0}, d{0, 0};
        EXPECT_EQ(ImageKitProcs.IKResizeEx(&s, &d, c.w, c.h, -1, 0, nullptr, nullptr, nullptr), c.result);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.code);
        if (c.result) {
            keep(d.handle);
            IKIMAGEINFO info{};
            ASSERT_EQ(ImageKitProcs.IKGetImageType(d.handle, &info), 1);
            EXPECT_EQ(info.width, c.w);
            EXPECT_EQ(info.height, c.h);
        } else {
            EXPECT_EQ(d.handle, 0u);
        }
    }
    IKIMAGEREC bad{12345678, 0}, d{0, 0};
    EXPECT_EQ(ImageKitProcs.IKResizeEx(&bad, &d, 5, 5, -1, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_HANDLE);
}

namespace {

// Weights of one axis by the resampling's own rule, in exact arithmetic: area average when
// shrinking, linear interpolation between pixel centres when enlarging.
std::vector<std::vector<std::pair<int, double>>> axisWeights(int src, int dst)
{
    std::vector<std::vector<double>> out(dst, std::vector<double>(src, 0.0));
    const double scale = double(src) / dst;
    for (int i = 0; i < dst; ++i) {
        if (scale > 1.0) {
            const double a = i * scale, b = (i + 1) * scale;
            double sum = 0;
            for (int s = 0; s < src; ++s)
                sum += out[i][s] = std::max(0.0, std::min<double>(b, s + 1) - std::max<double>(a, s));
            for (double& w : out[i])
                w /= sum;
        } else {
            const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(src - 1));
            const int left = std::min(int(pos), std::max(0, src - 2));
            out[i][left] += 1.0 - (pos - left);
            if (src > 1)
                out[i][left + 1] += pos - left;
        }
    }
    std::vector<std::vector<std::pair<int, double>>> sparse(dst);
    for (int i = 0; i < dst; ++i)
        for (int s = 0; s < src; ++s)
            if (out[i][s] != 0)
                sparse[i].push_back({s, out[i][s]});
    return sparse;
}

} // namespace

// Every channel of every pixel is the weighted mean of its source pixels, whatever the number of
// source pixels each output pixel takes along each axis (noise shows any pixel, tap or channel
// taken wrongly; the kit's fixed-point weights and two passes stay within 2 levels).
TEST_F(Ops, ResizedPixelsAreTheWeightedMeansOfTheirSources)
{
    const struct {
        QSize from, to;
    } cases[] = {
        {{750, 60}, {638, 51}},  // just above 1x: windows of two or three pixels
        {{97, 41}, {13, 7}},     // many pixels a window
        {{31, 29}, {10, 9}},     // three to four a window
        {{23, 17}, {9, 6}},      // two to three, odd widths: the row's last pixels
        {{7, 5}, {19, 16}},      // enlarging
        {{64, 3}, {17, 48}},     // shrinking across, enlarging down
        {{5, 70}, {3, 4}},       // many rows a window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << "x" << c.from.height() << " to " << c.to.width() << "x"
                                        << c.to.height());
        QImage src(c.from, QImage::Format_RGB32);
        uint32_t seed = 12345u + uint32_t(c.from.width() * 7 + c.to.width());
        for (int y = 0; y < src.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = seed | 0xFF000000u;
            }
        }
        const QImage out = ik::resized(src, c.to.width(), c.to.height());
        ASSERT_EQ(out.size(), c.to);
        const auto wx = axisWeights(c.from.width(), c.to.width());
        const auto wy = axisWeights(c.from.height(), c.to.height());
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y)
            for (int x = 0; x < c.to.width(); ++x)
                for (int shift : {0, 8, 16}) {
                    double v = 0;
                    for (const auto& [sy, ay] : wy[y])
                        for (const auto& [sx, ax] : wx[x])
                            v += ay * ax * ((src.pixel(sx, sy) >> shift) & 0xFF);
                    worst = std::max(worst, std::abs(int((out.pixel(x, y) >> shift) & 0xFF) - int(std::lround(v))));
                }
        EXPECT_LE(worst, 2);
    }
}

TEST_F(Ops, TurnsAndMirrorsMoveEveryPixel)
{
    const int W = 5, H = 3;
    const uint32_t src = load(W, H);
    const QImage o = pixels(src);
    // Where the pixel (x, y) of the original lands.
    struct Case {
        const char* name;
        int angle;
        bool lr, tb;
        QSize size;
        std::function<QPoint(int, int)> to;
    };
    const Case cases[] = {
        {"90 left", 9000, false, false, {H, W}, [&](int x, int y) { return QPoint(y, W - 1 - x); }},
        {"180", 18000, false, false, {W, H}, [&](int x, int y) { return QPoint(W - 1 - x, H - 1 - y); }},
        {"90 right", 27000, false, false, {H, W}, [&](int x, int y) { return QPoint(H - 1 - y, x); }},
        {"-90 is 90 right", -9000, false, false, {H, W}, [&](int x, int y) { return QPoint(H - 1 - y, x); }},
        {"mirror left-right", 0, true, false, {W, H}, [&](int x, int y) { return QPoint(W - 1 - x, y); }},
        {"mirror top-bottom", 0, false, true, {W, H}, [&](int x, int y) { return QPoint(x, H - 1 - y); }},
        // A picture turned 90 left and then mirrored left-right is stored as 270 with the mirror:
        // the mirror applies first, then the turn.
        {"270 with mirror = mirror of 90 left", 27000, true, false, {H, W},
         [&](int x, int y) { return QPoint(H - 1 - y, W - 1 - x); }},
        {"180 with both mirrors is the original", 18000, true, true, {W, H}, [&](int x, int y) { return QPoint(x, y); }},
        {"360 is the original", 36000, false, false, {W, H}, [&](int x, int y) { return QPoint(x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IKIMAGEREC s{src, 0}, d{0, 0};
        ASSERT_EQ(ImageKitProcs.IKRotationEx(&s, &d, c.angle, c.lr ? -1 : 0, c.tb ? -1 : 0, -1, 0, 0, 0, 0, 0, nullptr,
                                             nullptr, nullptr),
                  1);
        keep(d.handle);
        const QImage r = pixels(d.handle);
        ASSERT_EQ(r.size(), c.size);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(r.pixel(c.to(x, y)), o.pixel(x, y)) << x << "," << y;
    }
    // A free angle turns into a larger box with transparent corners.
    IKIMAGEREC s{src, 0}, d{0, 0};
    ASSERT_EQ(ImageKitProcs.IKRotationEx(&s, &d, 4500, 0, 0, -1, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr), 1);
    keep(d.handle);
    IKIMAGEINFO info{};
    ImageKitProcs.IKGetImageType(d.handle, &info);
    EXPECT_GT(info.width, W);
    EXPECT_EQ(info.bitsPerPixel, 32);
}

TEST_F(Ops, SharpenRaisesEdgesAndLeavesFlatAreas)
{
    QImage edge(20, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            edge.setPixel(x, y, x < 10 ? qRgb(100, 100, 100) : qRgb(160, 160, 160));
    const QImage s = ik::sharpened(edge, 100, 10, 0);
    ASSERT_EQ(s.size(), edge.size());
    EXPECT_EQ(qRed(s.pixel(0, 1)), 100);    // far from the edge: unchanged
    EXPECT_EQ(qRed(s.pixel(19, 1)), 160);
    EXPECT_LT(qRed(s.pixel(9, 1)), 100);    // dark side darker
    EXPECT_GT(qRed(s.pixel(10, 1)), 160);   // light side lighter
    const QImage t = ik::sharpened(edge, 100, 10, 255);
    EXPECT_EQ(t, edge) << "a threshold above every difference changes nothing";

    const uint32_t src = load(12, 9);
    IKIMAGEREC rec{src, 0};
    struct Case {
        const char* name;
        std::optional<IKSHARPOPTIONS> options;
        bool ok;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, true},
        {"chosen", IKSHARPOPTIONS{150, 20, 3}, true},
        {"no strength", IKSHARPOPTIONS{0, 10, 0}, false},
        {"radius too large", IKSHARPOPTIONS{50, 1000, 0}, false},
        {"negative threshold", IKSHARPOPTIONS{50, 10, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t h = keep(ImageKitProcs.IKSharp(&rec, c.options ? &*c.options : nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(h != 0, c.ok);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.ok ? 0 : IK_ERR_BAD_ARGUMENT);
    }
}

TEST_F(Ops, DrawingAndCapture)
{
    const uint32_t src = load(6, 4);
    const QImage o = pixels(src);

    // Drawn scaled into a rectangle; right and bottom are exclusive.
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        ASSERT_EQ(ImageKitProcs.IKImageOut(&p, src, 2, 3, 14, 11, -1, 0, 0), 1);
    }
    EXPECT_EQ(canvas.pixel(1, 3), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(14, 10), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(2, 11), qRgb(255, 255, 255));
    EXPECT_NE(canvas.pixel(13, 10), qRgb(255, 255, 255));

    struct Case {
        const char* name;
        QPainter* painter;
        uint32_t handle;
        QRect r;
        int code;
    };
    QImage other(4, 4, QImage::Format_RGB32);
    QPainter idle;  // not painting on anything
    const Case cases[] = {
        {"no painter", nullptr, src, {0, 0, 4, 4}, IK_ERR_BAD_ARGUMENT},
        {"inactive painter", &idle, src, {0, 0, 4, 4}, IK_ERR_DRAW},
        {"bad handle", &idle, 999999, {0, 0, 4, 4}, IK_ERR_BAD_HANDLE},
        {"empty rectangle", &idle, src, {4, 4, 4, 8}, IK_ERR_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageKitProcs.IKImageOut(c.painter, c.handle, c.r.x(), c.r.y(), c.r.width(), c.r.height(), -1, 0, 0), 0);
        EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), c.code);
    }

    // Capture gives back what the device holds, from a bitmap and from a pixmap.
    {
        QImage bitmap(6, 4, QImage::Format_RGB32);
        QPainter p(&bitmap);
        ImageKitProcs.IKImageOut(&p, src, 0, 0, 6, 4, -1, 0, 0);
        const uint32_t shot = keep(ImageKitProcs.IKGetImageFromHdc(&p, 6, 4, 24));
        ASSERT_NE(shot, 0u);
        EXPECT_EQ(pixels(shot), o);
    }
    {
        QPixmap pm(6, 4);
        pm.fill(Qt::red);
        QPainter p(&pm);
        const uint32_t shot = keep(ImageKitProcs.IKGetImageFromHdc(&p, 6, 4, 24));
        ASSERT_NE(shot, 0u);
        EXPECT_EQ(pixels(shot).pixel(5, 3), qRgb(255, 0, 0));
    }
    QPicture picture;
    QPainter onPicture(&picture);
    EXPECT_EQ(ImageKitProcs.IKGetImageFromHdc(&onPicture, 6, 4, 24), 0u);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_CAPTURE);
    onPicture.end();
    QImage bitmap(6, 4, QImage::Format_RGB32);
    QPainter p(&bitmap);
    EXPECT_EQ(ImageKitProcs.IKGetImageFromHdc(&p, 6, 4, 8), 0u);
    EXPECT_EQ(ImageKitProcs.IKGetErrorStatus(), IK_ERR_BAD_ARGUMENT);
    EXPECT_EQ(ImageKitProcs.IKGetImageFromHdc(nullptr, 6, 4, 24), 0u);
}

} // namespace
