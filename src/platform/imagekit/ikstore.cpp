// The handle table and the error status of the imaging kit, and the file and format dispatch.
#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>

#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/imagekit/ikcore.h"

namespace ik {
namespace {

std::mutex g_mutex;
std::unordered_map<uint32_t, QImage> g_images;
uint32_t g_next = 1;
// Each thread has its own error status, as the calls of one thread are not told another's failures.
thread_local int g_error = 0;

constexpr qint64 kMaxFileBytes = qint64(1) << 30;

} // namespace

namespace {
std::atomic<size_t> g_memoryLimit{0};
std::atomic<size_t> g_largestAdmitted{0};
} // namespace

void setMemoryLimit(size_t bytes) { g_memoryLimit = bytes; }
size_t memoryLimit() { return g_memoryLimit; }

bool admitBuffer(uint64_t bytes)
{
    const size_t limit = g_memoryLimit;
    if ((limit != 0 && bytes > limit) || bytes > uint64_t(SIZE_MAX))
        return false;
    size_t seen = g_largestAdmitted;
    while (seen < bytes && !g_largestAdmitted.compare_exchange_weak(seen, size_t(bytes))) {
    }
    return true;
}

size_t largestAdmitted() { return g_largestAdmitted; }
void resetLargestAdmitted() { g_largestAdmitted = 0; }

QImage newImage(int width, int height, QImage::Format format)
{
    constexpr size_t kHuge = size_t(2) << 20;
    if (width <= 0 || height <= 0)
        return {};
    const int depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    const size_t stride = (size_t(width) * depthBytes + 3) & ~size_t(3);
    const size_t bytes = stride * size_t(height);
    if (!admitBuffer(bytes))
        return {};
    if (depthBytes != 4 || bytes < 2 * kHuge || stride > size_t(INT32_MAX))
        return QImage(width, height, format);
    void* mem = nullptr;
    if (posix_memalign(&mem, kHuge, (bytes + kHuge - 1) / kHuge * kHuge) != 0)
        return {};
    madvise(mem, bytes, MADV_HUGEPAGE);  // a hint; without it the memory is just slower to fill
    // libc's free releases it: the image may outlive this module (a recorded drawing keeps a copy).
    QImage img(static_cast<uchar*>(mem), width, height, qsizetype(stride), format, &::free, mem);
    if (img.isNull())
        std::free(mem);
    return img;
}

uint32_t storeImage(QImage image)
{
    if (image.isNull())
        return 0;
    // The table's entry is made before the lock is taken: nothing is allocated while other threads
    // wait for the table.
    decltype(g_images) made;
    made.emplace(0, std::move(image));
    auto entry = made.extract(made.begin());
    std::lock_guard lock(g_mutex);
    // Ids are never reused while alive; skip 0 and any id still in the table after wrapping.
    for (;;) {
        uint32_t id = g_next++;
        if (g_next == 0)
            g_next = 1;
        if (id != 0 && !g_images.count(id)) {
            entry.key() = id;
            g_images.insert(std::move(entry));
            return id;
        }
    }
}

bool lookupImage(uint32_t handle, QImage* out)
{
    std::lock_guard lock(g_mutex);
    auto it = g_images.find(handle);
    if (it == g_images.end())
        return false;
    *out = it->second;  // implicitly shared, cheap
    return true;
}

bool releaseImage(uint32_t handle)
{
    // The picture is freed once the table is let go (declared before the lock).
    decltype(g_images)::node_type gone;
    std::lock_guard lock(g_mutex);
    gone = g_images.extract(handle);
    return !gone.empty();
}

int liveImageCount()
{
    std::lock_guard lock(g_mutex);
    return int(g_images.size());
}

void setError(int code) { g_error = code; }
int lastError() { return g_error; }

int readFile(const QString& path, QByteArray* out, qint64 limit, qint64* fileSize)
{
    out->clear();
    // Only regular files: a folder cannot be read and a pipe or device could block for ever.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return IK_ERR_FILE_READ;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return IK_ERR_FILE_READ;
    qint64 size = f.size();
    if (fileSize)
        *fileSize = size;
    if (size > kMaxFileBytes)
        return IK_ERR_TOO_LARGE;
    if (limit > 0)
        size = std::min(size, limit);
    QByteArray bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return IK_ERR_NO_MEMORY;
    }
    if (f.read(bytes.data(), size) != size)
        return IK_ERR_FILE_READ;
    *out = std::move(bytes);
    return IK_OK;
}

int probe(const uint8_t* data, size_t size, Probe* out)
{
    *out = Probe();
    if (isJpeg(data, size))
        return jpegProbe(data, size, out);
    if (isTiff(data, size))
        return tiffProbe(data, size, out);
    return IK_ERR_UNKNOWN_FORMAT;
}

int decode(const uint8_t* data, size_t size, int fitLongSide, QImage* out, Probe* probeOut)
{
    *out = QImage();
    Probe local;
    Probe* p = probeOut ? probeOut : &local;
    *p = Probe();
    if (isJpeg(data, size))
        return jpegDecode(data, size, fitLongSide, out, p);
    if (isTiff(data, size))
        return tiffDecode(data, size, out, p, fitLongSide);
    return IK_ERR_UNKNOWN_FORMAT;
}

QByteArray rgbBytes(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage img = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                        image.format() == QImage::Format_ARGB32_Premultiplied)
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    out.resize(qsizetype(img.width()) * img.height() * 3);
    char* d = out.data();
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            *d++ = char(qRed(row[x]));
            *d++ = char(qGreen(row[x]));
            *d++ = char(qBlue(row[x]));
        }
    }
    return out;
}

} // namespace ik
