#pragma once
// Thumbnails of the strip, made off the GUI thread. Each folder shown is one generation: results of
// an older generation are dropped. Cells on screen are asked for first; made thumbnails are kept in
// a cache of the most recently used ones, so that showing a folder again draws them at once.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <list>
#include <memory>

#include "browse/stripmodel.h"

class QThreadPool;

struct ThumbResult {
    ThumbState state = ThumbState::Error;
    QImage image;   // the picture, already at its cell size
    QRect bounds;   // where it stands inside the cell
};

class ThumbLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbLoader(QObject* parent = nullptr);
    ~ThumbLoader() override;

    // Makes one thumbnail for a cell of side s: the embedded Exif thumbnail through the imaging kit
    // when a JPEG has one, else the picture decoded at the smallest scale that still fills the cell.
    static ThumbResult makeThumb(const QString& path, int side);

    // Starts a new generation for these files in cells of side s; visible cells [first, last] first.
    void start(const QStringList& files, int side, int first, int last);
    // Asks for the cells [first, last] before the others still waiting.
    void prioritize(int first, int last);
    // Drops everything waiting and waits for the thumbnails being made (they are short).
    void stop();
    int generation() const;
    // Cached thumbnail of a file at a side, or nullptr.
    const ThumbResult* cached(const QString& path, int side);
    void setCacheLimit(qsizetype bytes);
    qsizetype cacheBytes() const { return m_cacheBytes; }
    // Holds new work back until released (tests change files between listing and loading).
    void setHeld(bool held);
    // Number of threads making thumbnails at once.
    int threadCount() const;

signals:
    void thumbReady(int index, const ThumbResult& result);
    // Every cell of the generation has its result.
    void allDone();

private:
    struct Shared;
    void enqueue(int index, int priority);
    void deliver(int generation, int index, const ThumbResult& r);
    void trimCache();
    void cachePut(const QString& key, const ThumbResult& r);
    QString cacheKey(const QString& path, int side) const;

    std::shared_ptr<Shared> m_shared;
    QThreadPool* m_pool = nullptr;
    QStringList m_files;
    QStringList m_keys;
    int m_side = 0;
    int m_pending = 0;
    bool m_starting = false;
    bool m_held = false;
    QList<QPair<int, int>> m_heldWork;
    std::vector<char> m_have;
    // LRU cache: most recent at the front.
    struct Entry {
        QString key;
        ThumbResult value;
    };
    std::list<Entry> m_lru;
    QHash<QString, std::list<Entry>::iterator> m_index;
    qsizetype m_cacheBytes = 0;
    qsizetype m_cacheLimit = 96 * 1024 * 1024;
};

Q_DECLARE_METATYPE(ThumbResult)
