#include "browse/thumbloader.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <mutex>

#include "common/imagekit6.h"

struct ThumbLoader::Shared {
    std::atomic<int> generation{0};
    // One flag per cell of the current generation: set by the worker that takes the cell.
    std::shared_ptr<std::vector<std::atomic<char>>> claimed;
    std::mutex lock;
    ThumbLoader* receiver = nullptr;
};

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
    ThumbResult r;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        r.state = ThumbState::Missing;
        return r;
    }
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
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_pool->setExpiryTimeout(5000);
}

ThumbLoader::~ThumbLoader()
{
    {
        std::lock_guard g(m_shared->lock);
        m_shared->receiver = nullptr;
    }
    stop();
}

int ThumbLoader::threadCount() const { return m_pool->maxThreadCount(); }

int ThumbLoader::generation() const { return m_shared->generation.load(); }

void ThumbLoader::stop()
{
    ++m_shared->generation;
    m_pool->clear();
    m_pool->waitForDone();
}

QString ThumbLoader::cacheKey(const QString& path, int side) const
{
    const QFileInfo fi(path);
    return path + u'|' + QString::number(side) + u'|' + QString::number(fi.size()) + u'|'
         + QString::number(fi.lastModified().toMSecsSinceEpoch());
}

const ThumbResult* ThumbLoader::cached(const QString& path, int side)
{
    auto it = m_index.find(cacheKey(path, side));
    if (it == m_index.end())
        return nullptr;
    m_lru.splice(m_lru.begin(), m_lru, it.value());
    return &m_lru.front().value;
}

void ThumbLoader::cachePut(const QString& key, const ThumbResult& r)
{
    if (r.state != ThumbState::Shown)
        return;
    if (auto it = m_index.find(key); it != m_index.end()) {
        // Already kept (a result drawn from the cache): it only becomes the most recent.
        m_lru.splice(m_lru.begin(), m_lru, it.value());
        return;
    }
    m_lru.push_front({key, r});
    m_index.insert(key, m_lru.begin());
    m_cacheBytes += r.image.sizeInBytes();
    trimCache();
}

void ThumbLoader::setCacheLimit(qsizetype bytes)
{
    m_cacheLimit = bytes;
    trimCache();
}

void ThumbLoader::trimCache()
{
    while (m_cacheBytes > m_cacheLimit && m_lru.size() > 1) {
        m_cacheBytes -= m_lru.back().value.image.sizeInBytes();
        m_index.remove(m_lru.back().key);
        m_lru.pop_back();
    }
}

void ThumbLoader::start(const QStringList& files, int side, int first, int last)
{
    const int gen = ++m_shared->generation;
    m_pool->clear();
    m_heldWork.clear();
    m_files = files;
    m_side = side;
    m_keys.clear();
    m_have.assign(size_t(files.size()), 0);
    m_pending = int(files.size());
    m_starting = true;
    auto claimed = std::make_shared<std::vector<std::atomic<char>>>(size_t(files.size()));
    m_shared->claimed = claimed;
    for (qsizetype i = 0; i < files.size(); ++i) {
        m_keys << cacheKey(files[i], side);
        if (auto it = m_index.find(m_keys.back()); it != m_index.end()) {
            (*claimed)[size_t(i)] = 1;
            m_lru.splice(m_lru.begin(), m_lru, it.value());
            const ThumbResult copy = m_lru.front().value;
            deliver(gen, int(i), copy);
        }
    }
    prioritize(first, last);
    for (qsizetype i = 0; i < files.size(); ++i)
        if (!(*claimed)[size_t(i)])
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
    m_pool->start(QRunnable::create([shared, claimed, gen, index, path, side] {
        if (shared->generation.load() != gen || (*claimed)[size_t(index)].exchange(1))
            return;
        ThumbResult r = makeThumb(path, side);
        std::lock_guard g(shared->lock);
        if (!shared->receiver || shared->generation.load() != gen)
            return;
        ThumbLoader* to = shared->receiver;
        QMetaObject::invokeMethod(
            to, [to, gen, index, r = std::move(r)] { to->deliver(gen, index, r); }, Qt::QueuedConnection);
    }), priority);
}

void ThumbLoader::deliver(int gen, int index, const ThumbResult& r)
{
    if (gen != m_shared->generation.load() || index < 0 || index >= m_files.size() || m_have[size_t(index)])
        return;
    m_have[size_t(index)] = 1;
    cachePut(m_keys[index], r);
    --m_pending;
    emit thumbReady(index, r);
    if (m_pending == 0 && !m_starting)
        emit allDone();
}
