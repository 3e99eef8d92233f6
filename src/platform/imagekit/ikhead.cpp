// The start of a picture file, read once for the calls that look at its headers. The program asks
// about one photo several times in a row (its kind and size, its Exif block and thumbnail, the Exif
// reader's kind check): a few recent heads are kept, each valid while the file keeps its identity,
// size and time stamps. A decode reads the file's start afresh.
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <vector>
#include <mutex>

#include "platform/imagekit/ikcore.h"
#include "platform/spinningmutex.h"

namespace ik {
namespace {

constexpr qint64 kMaxFileBytes = qint64(1) << 30;
// The first read: the markers of a camera JPEG (Exif block with its maker note and thumbnail,
// tables) nearly always fit; longer headers are read on as their segment lengths say.
constexpr qint64 kFirstRead = 64 * 1024;
constexpr qint64 kReadOn = 64 * 1024;
constexpr size_t kKept = 16;

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    QString path;
    Stamp stamp;
    FileHead head;
};

// Looked at several times for every photo, by every thread making thumbnails, briefly each time.
SpinningMutex g_headMutex;
std::list<Entry> g_heads;  // most recent first
// Buffers of heads that left the list and that nobody holds any more, for the next heads to be read
// into: memory the process has touched already, where a new buffer would make the system map fresh
// pages while the other threads making thumbnails wait for the process's memory map.
std::vector<QByteArray> g_spareBuffers;
constexpr size_t kSpareBuffers = 8;

// Moves a head that leaves the list into dropped (freed once the lock is let go) and keeps its
// buffer for reuse when nobody else holds it. Called with the lock held.
void dropEntry(std::list<Entry>& dropped, std::list<Entry>::iterator it)
{
    QByteArray& bytes = it->head.bytes;
    if (g_spareBuffers.size() < kSpareBuffers && bytes.isDetached() && bytes.capacity() >= kFirstRead &&
        bytes.capacity() <= 4 * kFirstRead) {
        bytes.resize(0);  // keeps its memory
        g_spareBuffers.push_back(std::move(bytes));
    }
    dropped.splice(dropped.end(), g_heads, it);
}

QByteArray spareBuffer()
{
    std::lock_guard lock(g_headMutex);
    if (g_spareBuffers.empty())
        return QByteArray();
    QByteArray b = std::move(g_spareBuffers.back());
    g_spareBuffers.pop_back();
    return b;
}

bool stampOf(int fd, Stamp* out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out->dev = st.st_dev;
    out->ino = st.st_ino;
    out->size = qint64(st.st_size);
    out->mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    out->ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

// Reads bytes [have, want) of the file onto the end of buf; false on a read error or a file that
// ended early (it changed while read).
bool readOn(int fd, QByteArray* buf, qint64 want)
{
    const qint64 have = buf->size();
    if (want <= have)
        return true;
    buf->resize(want);
    qint64 at = have;
    while (at < want) {
        const ssize_t n = ::pread(fd, buf->data() + at, size_t(want - at), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            buf->resize(at);
            return false;
        }
        at += n;
    }
    return true;
}

// Where the JPEG marker walk needs bytes up to: the end of the first scan's header, following the
// segment lengths from marker to marker (never looking inside a segment). 0 when the bytes held
// already reach it, or the walk ends (no scan, damage: the decoder then tells what is wrong).
qint64 jpegHeadersNeed(const QByteArray& buf, qint64 fileSize, bool* complete)
{
    const auto* d = reinterpret_cast<const uint8_t*>(buf.constData());
    const qint64 have = buf.size();
    qint64 pos = 2;
    *complete = false;
    for (;;) {
        if (pos + 4 > have)
            return pos + 4 > fileSize ? (*complete = true, 0) : pos + 4;
        if (d[pos] != 0xFF) {
            *complete = true;
            return 0;
        }
        const uint8_t m = d[pos + 1];
        if (m == 0xFF) {
            ++pos;
            continue;
        }
        if (m == 0xD9 || m == 0xD8) {
            *complete = true;
            return 0;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            pos += 2;
            continue;
        }
        const qint64 end = pos + 2 + (qint64(d[pos + 2]) << 8 | d[pos + 3]);
        if (m == 0xDA) {
            // The scan header itself is wanted (and a few bytes of data, so that a decoder set up on
            // these bytes finds its first scan whole).
            const qint64 need = std::min(fileSize, end + 2);
            if (need <= have) {
                *complete = true;
                return 0;
            }
            return need;
        }
        pos = end;
    }
}

// A file changed within the last moments may change again without its time stamp moving (the
// stamps are as coarse as the kernel's clock tick): such a head is not kept.
bool settled(const Stamp& stamp)
{
    constexpr qint64 kSettledNs = qint64(2) * 1000000000;
    struct timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nowNs - std::max(stamp.mtimeNs, stamp.ctimeNs) > kSettledNs;
}

int readHeadFromFile(int fd, const Stamp& stamp, FileHead* out)
{
    out->fileSize = stamp.size;
    if (stamp.size > kMaxFileBytes)
        return IK_ERR_TOO_LARGE;
    QByteArray buf = spareBuffer();
    try {
        buf.reserve(qsizetype(std::min(stamp.size, kFirstRead)));
        if (!readOn(fd, &buf, std::min(stamp.size, kFirstRead)))
            return IK_ERR_FILE_READ;
        const auto* d = reinterpret_cast<const uint8_t*>(buf.constData());
        out->headersComplete = buf.size() >= stamp.size;
        if (isJpeg(d, size_t(buf.size()))) {
            for (;;) {
                bool complete = false;
                const qint64 need = jpegHeadersNeed(buf, stamp.size, &complete);
                if (complete || need <= buf.size()) {
                    out->headersComplete = true;
                    break;
                }
                // Read on to the next marker and a little beyond, so that a run of short segments
                // costs one read.
                if (!readOn(fd, &buf, std::min(stamp.size, std::max(need, buf.size() + kReadOn))))
                    return IK_ERR_FILE_READ;
            }
        }
    } catch (const std::bad_alloc&) {
        return IK_ERR_NO_MEMORY;
    }
    out->bytes = std::move(buf);
    return IK_OK;
}

} // namespace

int readHead(const QString& path, FileHead* out, int* fdOut, bool useKept)
{
    *out = FileHead();
    if (fdOut)
        *fdOut = -1;
    if (path.isEmpty())
        return IK_ERR_FILE_READ;
    // Only regular files: a folder cannot be read and a pipe or device could block for ever (the
    // file is opened without waiting, then checked).
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return IK_ERR_FILE_READ;
    Stamp stamp;
    if (!stampOf(fd, &stamp)) {
        ::close(fd);
        return IK_ERR_FILE_READ;
    }
    bool found = false;
    // Heads that leave the list are freed after the lock is let go (declared before the lock).
    std::list<Entry> dropped;
    if (useKept) {
        std::lock_guard lock(g_headMutex);
        for (auto it = g_heads.begin(); it != g_heads.end(); ++it)
            if (it->path == path) {
                if (it->stamp == stamp) {
                    *out = it->head;  // shared bytes, no copy
                    g_heads.splice(g_heads.begin(), g_heads, it);
                    found = true;
                } else {
                    dropEntry(dropped, it);
                }
                break;
            }
    }
    int rc = IK_OK;
    if (!found) {
        rc = readHeadFromFile(fd, stamp, out);
        if (rc == IK_OK && settled(stamp)) {
            std::list<Entry> kept{Entry{path, stamp, *out}};
            std::lock_guard lock(g_headMutex);
            for (auto it = g_heads.begin(); it != g_heads.end();) {
                const auto next = std::next(it);
                if (it->path == path)
                    dropEntry(dropped, it);
                it = next;
            }
            g_heads.splice(g_heads.begin(), kept);
            while (g_heads.size() > kKept)
                dropEntry(dropped, std::prev(g_heads.end()));
        }
    }
    if (rc == IK_OK && fdOut)
        *fdOut = fd;
    else
        ::close(fd);
    return rc;
}

void rememberProbe(const QString& path, const FileHead& head, int rc, const Probe& p)
{
    std::lock_guard lock(g_headMutex);
    for (Entry& e : g_heads)
        if (e.path == path && e.head.bytes.constData() == head.bytes.constData() && e.head.fileSize == head.fileSize) {
            e.head.probed = true;
            e.head.probeRc = rc;
            e.head.probe = p;
            return;
        }
}

void forgetHeads()
{
    std::lock_guard lock(g_headMutex);
    g_heads.clear();
    g_spareBuffers.clear();
}

} // namespace ik
