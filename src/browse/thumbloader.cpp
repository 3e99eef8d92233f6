#include "browse/thumbloader.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <vector>

#include <sys/mman.h>

#include "browse/folderscan.h"
#include "common/imagekit6.h"
#include "platform/filestamp.h"
#include "platform/spinningmutex.h"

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
    mutable SpinningMutex m_lock;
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
    SpinningMutex lock;
    // Workers drawing through the imaging kit; stop() waits until there are none.
    std::atomic<int> drawing{0};
    std::condition_variable_any drawn;
    ThumbLoader* receiver = nullptr;
    ThumbCache cache;
    // Thumbnails made and not yet taken by the GUI thread, and whether it has been asked to take
    // them: one call takes all that came meanwhile, so the workers neither post nor wait once per
    // thumbnail.
    struct Made {
        int generation;
        int index;
        QString key;
        ThumbResult result;
    };
    std::vector<Made> made;
    bool takeAsked = false;
};

// The cells of one generation and the workers that make them. A worker takes cell after cell until
// none is left: cells asked for first (those on screen), then the others in strip order.
struct ThumbLoader::Work {
    Work(int gen, const QStringList& files, int side)
        : generation(gen), files(files), side(side), claimed(size_t(files.size()))
    {
    }
    const int generation;
    const QStringList files;
    const int side;
    // One flag per cell: set by the worker that takes the cell.
    std::vector<std::atomic<char>> claimed;
    std::shared_ptr<const ThumbStamper> stamper;
    // Workers of the pool reading a file's stamp.
    std::shared_ptr<std::atomic<int>> stamping;
    SpinningMutex lock;
    std::deque<int> first;  // asked for first, in the order asked
    std::deque<int> rest;
    int workers = 0;        // workers started and not yet ended
};

ThumbStamper fileSystemThumbStamper()
{
    // One stat() of the file: never a local time, whose time-zone lookup every worker would wait
    // for in turn.
    return [](const QString& path) {
        ThumbFileStamp st;
        const FileStamp f = fileStampOf(path);
        if (!f.regular)
            return st;
        st.isFile = true;
        st.size = qint64(f.size);
        st.modified = qint64(f.mtime.tv_sec) * 1000 + f.mtime.tv_nsec / 1000000;
        return st;
    };
}

void setThumbStamper(ThumbStamper stamper) { stamperSeam().set(std::move(stamper)); }

ThumbStamper currentThumbStamper() { return stamperSeam().current(); }

namespace {

// Memory for the thumbnails that the cache keeps. Each worker cuts them one after another out of a
// block of its own (some twenty thumbnails), mapped with all its pages at once; a block is unmapped
// when its last thumbnail is gone. Kept thumbnails from the common heap would each take pages the
// system maps one at a time on first use, growing the heap while every other thread of the program
// waits for its memory map, which costs more than drawing the thumbnail.
class ThumbMemory {
public:
    // Memory for an image of bytes, or nullptr (the image then takes memory of its own).
    static uchar* take(size_t bytes, void** block)
    {
        bytes = (bytes + 63) & ~size_t(63);
        if (bytes > kBlockBytes / 8)
            return nullptr;
        Current& c = current();
        if (!c.block || c.block->used + bytes > kBlockBytes) {
            c.reset(Block::make());
            if (!c.block)
                return nullptr;
        }
        Block* b = c.block;
        uchar* p = b->base + b->used;
        b->used += bytes;
        b->users.fetch_add(1);
        *block = b;
        return p;
    }
    // The image cut out of the block is gone.
    static void release(void* block) { static_cast<Block*>(block)->unref(); }

private:
    static constexpr size_t kBlockBytes = size_t(512) << 10;
    struct Block {
        uchar* base = nullptr;
        size_t used = 0;
        std::atomic<int> users{1};  // the thumbnails cut out of it, and its worker while it cuts
        static Block* make()
        {
            void* m = ::mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                             -1, 0);
            if (m == MAP_FAILED)
                return nullptr;
            auto* b = new Block;
            b->base = static_cast<uchar*>(m);
            return b;
        }
        void unref()
        {
            if (users.fetch_sub(1) == 1) {
                ::munmap(base, kBlockBytes);
                delete this;
            }
        }
    };
    // The block a worker cuts from; let go when the worker's thread ends.
    struct Current {
        Block* block = nullptr;
        void reset(Block* b)
        {
            if (block)
                block->unref();
            block = b;
        }
        ~Current() { reset(nullptr); }
    };
    static Current& current()
    {
        thread_local Current c;
        return c;
    }
};

// A black image of the size, on thumbnail memory when there is some.
QImage newThumbImage(const QSize& size)
{
    void* block = nullptr;
    const qsizetype stride = qsizetype(size.width()) * 4;
    if (uchar* p = ThumbMemory::take(size_t(stride) * size_t(size.height()), &block)) {
        QImage out(p, size.width(), size.height(), stride, QImage::Format_RGB32, ThumbMemory::release, block);
        if (!out.isNull())
            return out;
        ThumbMemory::release(block);
    }
    return QImage(size, QImage::Format_RGB32);
}

// The kit draws its image into a QImage of the thumbnail's size.
QImage drawKitImage(uint32_t h, const QSize& size)
{
    QImage out = newThumbImage(size);
    if (out.isNull())
        return out;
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
    m_work = newWork();
}

std::shared_ptr<ThumbLoader::Work> ThumbLoader::newWork()
{
    auto work = std::make_shared<Work>(m_shared->generation.load(), m_files, m_side);
    // The stamper of this generation, taken once for all its workers.
    work->stamper = std::make_shared<const ThumbStamper>(currentThumbStamper());
    work->stamping = m_stamping;
    return work;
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
    m_shared->drawn.wait(lk, [&] { return m_shared->drawing.load() == 0; });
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
    m_work = newWork();
    // Every cell queued at once, those on screen first, before any worker starts.
    std::vector<int> onScreen, all(size_t(files.size()));
    for (int i = std::max(first, 0); i <= std::min(last, int(files.size()) - 1); ++i)
        onScreen.push_back(i);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    enqueue(onScreen, all);
    m_starting = false;
    if (m_pending == 0)
        emit allDone();
}

void ThumbLoader::prioritize(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(m_files.size()) - 1);
    std::vector<int> cells;
    for (int i = first; i <= last; ++i)
        if (!m_have[size_t(i)])
            cells.push_back(i);
    enqueue(cells, {});
}

void ThumbLoader::setHeld(bool held)
{
    m_held = held;
    if (held)
        return;
    const auto work = std::exchange(m_heldWork, {});
    std::vector<int> first, rest;
    for (const auto& [index, priority] : work)
        if (index < m_files.size())
            (priority > 0 ? first : rest).push_back(index);
    enqueue(first, rest);
}

void ThumbLoader::enqueue(const std::vector<int>& first, const std::vector<int>& rest)
{
    if (first.empty() && rest.empty())
        return;
    if (m_held) {
        for (int index : first)
            m_heldWork.append({index, 1});
        for (int index : rest)
            m_heldWork.append({index, 0});
        return;
    }
    const std::shared_ptr<Work> work = m_work;
    int starts = 0;
    {
        std::lock_guard g(work->lock);
        work->first.insert(work->first.end(), first.begin(), first.end());
        work->rest.insert(work->rest.end(), rest.begin(), rest.end());
        const int queued = int(first.size() + rest.size());
        starts = std::max(0, std::min(queued, m_pool->maxThreadCount() - work->workers));
        work->workers += starts;
    }
    // Started once the cells are queued and the lock is let go: a worker never waits for the queue
    // being filled.
    for (int k = 0; k < starts; ++k)
        m_pool->start(QRunnable::create([shared = m_shared, work] { runWorker(shared, work); }));
}

void ThumbLoader::runWorker(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Work>& work)
{
    const int gen = work->generation;
    for (;;) {
        int index = -1;
        {
            std::lock_guard g(work->lock);
            std::deque<int>& q = !work->first.empty() ? work->first : work->rest;
            if (q.empty() || shared->generation.load() != gen) {
                --work->workers;
                return;
            }
            index = q.front();
            q.pop_front();
        }
        if (work->claimed[size_t(index)].exchange(1))
            continue;
        const QString& path = work->files[index];
        // The stamp first: a file that does not answer holds this worker only.
        ++*work->stamping;
        const ThumbFileStamp st = path.isEmpty() ? ThumbFileStamp() : (*work->stamper)(path);
        --*work->stamping;
        ThumbResult r;
        QString key;
        bool drew = false;
        if (!st.isFile) {
            r.state = ThumbState::Missing;
        } else {
            key = cacheKey(path, work->side, st);
            if (!shared->cache.find(key, &r)) {
                // Counted before the generation is looked at: stop() moves the generation on and
                // then waits until no worker draws, so a worker either sees the new generation or
                // is waited for.
                shared->drawing.fetch_add(1);
                if (shared->generation.load() == gen) {
                    r = drawThumb(path, work->side);
                    drew = true;
                }
                if (shared->drawing.fetch_sub(1) == 1) {
                    std::lock_guard g(shared->lock);
                    shared->drawn.notify_all();
                }
                if (!drew)
                    continue;
            }
        }
        std::lock_guard g(shared->lock);
        if (!shared->receiver || shared->generation.load() != gen)
            continue;
        shared->made.push_back({gen, index, std::move(key), std::move(r)});
        if (!shared->takeAsked) {
            shared->takeAsked = true;
            ThumbLoader* to = shared->receiver;
            QMetaObject::invokeMethod(to, [to] { to->takeMade(); }, Qt::QueuedConnection);
        }
    }
}

void ThumbLoader::takeMade()
{
    std::vector<Shared::Made> made;
    {
        std::lock_guard g(m_shared->lock);
        made.swap(m_shared->made);
        m_shared->takeAsked = false;
    }
    // A slot may start another folder (what is left of this batch then belongs to a generation gone
    // and is dropped by deliver()) or delete the loader.
    const QPointer<ThumbLoader> self(this);
    for (Shared::Made& m : made) {
        if (!self)
            return;
        deliver(m.generation, m.index, m.key, m.result);
    }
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
