#include "browse/thumbloader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

#include "browse/folderscan.h"
#include "common/imagekit6.h"

namespace {

// The cache of made thumbnails: the GUI thread puts and trims, workers look up (under the lock,
// which is never held while a file is read).
class ThumbCache {
public:
    bool find(const QString& key, ThumbResult* out)
    {
        std::lock_guard g(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return false;
        *out = it.value()->value;
        return true;
    }
    // The kept thumbnail, made the most recent; valid until the next put or trim.
    const ThumbResult* touch(const QString& key)
    {
        std::lock_guard g(m_lock);
        auto it = m_index.find(key);
        if (it == m_index.end())
            return nullptr;
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        return &m_lru.front().value;
    }
    void put(const QString& key, const ThumbResult& r)
    {
        std::lock_guard g(m_lock);
        if (auto it = m_index.find(key); it != m_index.end()) {
            // Already kept (a result drawn from the cache): it only becomes the most recent.
            m_lru.splice(m_lru.begin(), m_lru, it.value());
            return;
        }
        m_lru.push_front({key, r});
        m_index.insert(key, m_lru.begin());
        m_bytes += r.image.sizeInBytes();
        trim();
    }
    void setLimit(qsizetype bytes)
    {
        std::lock_guard g(m_lock);
        m_limit = bytes;
        trim();
    }
    qsizetype bytes() const
    {
        std::lock_guard g(m_lock);
        return m_bytes;
    }

private:
    void trim()
    {
        while (m_bytes > m_limit && m_lru.size() > 1) {
            m_bytes -= m_lru.back().value.image.sizeInBytes();
            m_index.remove(m_lru.back().key);
            m_lru.pop_back();
        }
    }
    // Most recent at the front.
    struct Entry {
        QString key;
        ThumbResult value;
    };
    mutable std::mutex m_lock;
    std::list<Entry> m_lru;
    QHash<QString, std::list<Entry>::iterator> m_index;
    qsizetype m_bytes = 0;
    qsizetype m_limit = 96 * 1024 * 1024;
};

// Pools left behind with workers still waiting for a file (a dead network mount): each is deleted
// once its workers are done; those still waiting at exit stay with the program.
std::mutex g_retiredLock;
std::vector<QThreadPool*>& retiredPools()
{
    static auto* pools = new std::vector<QThreadPool*>;
    return *pools;
}

void sweepRetiredPools()
{
    std::lock_guard g(g_retiredLock);
    auto& pools = retiredPools();
    pools.erase(std::remove_if(pools.begin(), pools.end(),
                               [](QThreadPool* p) {
                                   if (p->activeThreadCount() != 0)
                                       return false;
                                   delete p;
                                   return true;
                               }),
                pools.end());
}

// Deletes the pool now when no worker is busy, else leaves it to a later sweep; never waits.
void releasePool(QThreadPool* pool)
{
    pool->clear();
    if (pool->activeThreadCount() == 0) {
        delete pool;
    } else {
        std::lock_guard g(g_retiredLock);
        retiredPools().push_back(pool);
    }
    sweepRetiredPools();
}

QThreadPool* newPool()
{
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    pool->setExpiryTimeout(5000);
    return pool;
}

Seam<ThumbStamper>& stamperSeam()
{
    static auto* s = new Seam<ThumbStamper>(fileSystemThumbStamper);
    return *s;
}

QString cacheKey(const QString& path, int side, const ThumbFileStamp& st)
{
    return path + u'|' + QString::number(side) + u'|' + QString::number(st.size) + u'|' + QString::number(st.modified);
}

} // namespace

struct ThumbLoader::Shared {
    std::atomic<int> generation{0};
    // One flag per cell of the current generation: set by the worker that takes the cell.
    std::shared_ptr<std::vector<std::atomic<char>>> claimed;
    std::mutex lock;
    // Workers drawing through the imaging kit; stop() waits until there are none.
    int drawing = 0;
    std::condition_variable drawn;
    ThumbLoader* receiver = nullptr;
    ThumbCache cache;
};

ThumbStamper fileSystemThumbStamper()
{
    return [](const QString& path) {
        const QFileInfo fi(path);
        ThumbFileStamp st;
        st.isFile = fi.isFile();
        if (st.isFile) {
            st.size = fi.size();
            st.modified = fi.lastModified().toMSecsSinceEpoch();
        }
        return st;
    };
}

void setThumbStamper(ThumbStamper stamper) { stamperSeam().set(std::move(stamper)); }

ThumbStamper currentThumbStamper() { return stamperSeam().current(); }

namespace {

// The kit draws its image into a QImage of the thumbnail's size.
QImage drawKitImage(uint32_t h, const QSize& size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    const int ok = ImageKitProcs.IKImageOut(&p, h, 0, 0, size.width(), size.height(), 0, 0, 0);
    p.end();
    return ok ? out : QImage();
}

bool isJpegKind(int kind) { return kind == IK_KIND_JPEG || kind == IK_KIND_JPEG_PROGRESSIVE || kind == IK_KIND_JPEG_EXIF; }

} // namespace

ThumbResult ThumbLoader::makeThumb(const QString& path, int side)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ThumbResult r;
        r.state = ThumbState::Missing;
        return r;
    }
    return drawThumb(path, side);
}

ThumbResult ThumbLoader::drawThumb(const QString& path, int side)
{
    ThumbResult r;
    const QByteArray p8 = path.toUtf8();
    IKFILEINFO info{};
    if (!ImageKitProcs.IKFileType(p8.constData(), 0, &info))
        return r;
    const QRect bounds = fitThumbCell(side, info.width, info.height);
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return r;
    uint32_t h = 0;
    if (isJpegKind(info.fileKind)) {
        auto ex = std::make_unique<IKEXIFINFO>();
        ImageKitProcs.IKJpegExifInfo(p8.constData(), ex.get());
        h = ex->thumbnail;
    }
    if (!h)
        h = ImageKitProcs.IKFileLoad(p8.constData(), std::max(bounds.width(), bounds.height()), 0, 0, 0, "", "", "");
    if (!h)
        return r;
    r.image = drawKitImage(h, bounds.size());
    ImageKitProcs.IKFreeMemory(h);
    if (r.image.isNull())
        return r;
    r.bounds = bounds;
    r.state = ThumbState::Shown;
    return r;
}

ThumbLoader::ThumbLoader(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>())
{
    qRegisterMetaType<ThumbResult>();
    m_shared->receiver = this;
    m_pool = newPool();
    m_stamping = std::make_shared<std::atomic<int>>(0);
}

ThumbLoader::~ThumbLoader()
{
    {
        std::lock_guard g(m_shared->lock);
        m_shared->receiver = nullptr;
    }
    stop();
    // Workers still reading a file's stamp are not waited for.
    releasePool(m_pool);
}

int ThumbLoader::threadCount() const { return m_pool->maxThreadCount(); }

int ThumbLoader::generation() const { return m_shared->generation.load(); }

void ThumbLoader::stop()
{
    m_pool->clear();
    std::unique_lock lk(m_shared->lock);
    ++m_shared->generation;
    m_shared->drawn.wait(lk, [&] { return m_shared->drawing == 0; });
}

const ThumbResult* ThumbLoader::cached(const QString& path, int side)
{
    const ThumbFileStamp st = currentThumbStamper()(path);
    return st.isFile ? m_shared->cache.touch(cacheKey(path, side, st)) : nullptr;
}

void ThumbLoader::setCacheLimit(qsizetype bytes) { m_shared->cache.setLimit(bytes); }

qsizetype ThumbLoader::cacheBytes() const { return m_shared->cache.bytes(); }

void ThumbLoader::start(const QStringList& files, int side, int first, int last)
{
    ++m_shared->generation;
    m_pool->clear();
    // Workers of the folder shown before that still wait for a file keep their threads; the new
    // folder gets threads of its own.
    if (m_stamping->load() > 0) {
        releasePool(std::exchange(m_pool, newPool()));
        m_stamping = std::make_shared<std::atomic<int>>(0);
    }
    m_heldWork.clear();
    m_files = files;
    m_side = side;
    m_have.assign(size_t(files.size()), 0);
    m_pending = int(files.size());
    m_starting = true;
    m_shared->claimed = std::make_shared<std::vector<std::atomic<char>>>(size_t(files.size()));
    prioritize(first, last);
    for (qsizetype i = 0; i < files.size(); ++i)
        enqueue(int(i), 0);
    m_starting = false;
    if (m_pending == 0)
        emit allDone();
}

void ThumbLoader::prioritize(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_files.size()) - 1);
    for (int i = first; i <= last; ++i)
        if (!m_have[size_t(i)])
            enqueue(i, 10);
}

void ThumbLoader::setHeld(bool held)
{
    m_held = held;
    if (held)
        return;
    const auto work = std::exchange(m_heldWork, {});
    for (const auto& [index, priority] : work)
        if (index < m_files.size())
            enqueue(index, priority);
}

void ThumbLoader::enqueue(int index, int priority)
{
    if (m_held) {
        m_heldWork.append({index, priority});
        return;
    }
    std::shared_ptr<Shared> shared = m_shared;
    const int gen = shared->generation.load();
    auto claimed = shared->claimed;
    const QString path = m_files[index];
    const int side = m_side;
    m_pool->start(QRunnable::create([shared, claimed, stamping = m_stamping, gen, index, path, side] {
        if (shared->generation.load() != gen || (*claimed)[size_t(index)].exchange(1))
            return;
        // The stamp first: a file that does not answer holds this worker only.
        ++*stamping;
        const ThumbFileStamp st = path.isEmpty() ? ThumbFileStamp() : currentThumbStamper()(path);
        --*stamping;
        ThumbResult r;
        QString key;
        if (!st.isFile) {
            r.state = ThumbState::Missing;
        } else {
            key = cacheKey(path, side, st);
            if (!shared->cache.find(key, &r)) {
                {
                    std::lock_guard g(shared->lock);
                    if (!shared->receiver || shared->generation.load() != gen)
                        return;
                    ++shared->drawing;
                }
                r = drawThumb(path, side);
                std::lock_guard g(shared->lock);
                --shared->drawing;
                shared->drawn.notify_all();
            }
        }
        std::lock_guard g(shared->lock);
        if (!shared->receiver || shared->generation.load() != gen)
            return;
        ThumbLoader* to = shared->receiver;
        QMetaObject::invokeMethod(
            to, [to, gen, index, key, r = std::move(r)] { to->deliver(gen, index, key, r); }, Qt::QueuedConnection);
    }), priority);
}

void ThumbLoader::deliver(int gen, int index, const QString& key, const ThumbResult& r)
{
    if (gen != m_shared->generation.load() || index < 0 || index >= m_files.size() || m_have[size_t(index)])
        return;
    m_have[size_t(index)] = 1;
    if (r.state == ThumbState::Shown && !key.isEmpty())
        m_shared->cache.put(key, r);
    --m_pending;
    emit thumbReady(index, r);
    if (m_pending == 0 && !m_starting)
        emit allDone();
}
