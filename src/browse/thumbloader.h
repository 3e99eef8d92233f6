#pragma once
// Thumbnails of the strip, made off the GUI thread. Each folder shown is one generation: results of
// an older generation are dropped. Cells on screen are asked for first; made thumbnails are kept in
// a cache of the most recently used ones, keyed by each file's size and time of last change, so that
// showing a folder again draws them without decoding. The workers read those stamps too: the GUI
// thread never touches the files, and nothing waits for a file that does not answer (a dead network
// mount), not even the loader's end.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "browse/stripmodel.h"

class QThreadPool;

// What the cache knows of a file.
struct ThumbFileStamp {
    bool isFile = false;  // false: gone, or not a plain file
    qint64 size = 0;
    qint64 modified = 0;  // ms since the epoch
};
// Reads a file's stamp (on a worker).
using ThumbStamper = std::function<ThumbFileStamp(const QString& path)>;
ThumbStamper fileSystemThumbStamper();
// The stamper the loaders use; tests put their own in (an empty one restores the file system's).
void setThumbStamper(ThumbStamper stamper);
ThumbStamper currentThumbStamper();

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
    // Drops everything waiting and waits for the thumbnails being drawn through the imaging kit
    // (they are short); a worker still reading a file's stamp is not waited for and draws nothing.
    void stop();
    int generation() const;
    // Cached thumbnail of a file at a side, or nullptr (reads the file's stamp on the calling thread).
    const ThumbResult* cached(const QString& path, int side);
    void setCacheLimit(qsizetype bytes);
    qsizetype cacheBytes() const;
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
    struct Work;
    // The picture drawn at a side, without looking for the file first.
    static ThumbResult drawThumb(const QString& path, int side);
    // The work of the generation now started (its files, side and stamper).
    std::shared_ptr<Work> newWork();
    // Queues cells, first before the cells queued as rest, and starts workers (at most one per cell
    // queued) while fewer than the pool's threads take cells.
    void enqueue(const std::vector<int>& first, const std::vector<int>& rest);
    // A worker: makes the queued cells of its generation one after another until none is left.
    static void runWorker(const std::shared_ptr<Shared>& shared, const std::shared_ptr<Work>& work);
    void deliver(int generation, int index, const QString& key, const ThumbResult& r);
    // Delivers every thumbnail the workers made since the last call.
    void takeMade();

    // Shared with the workers, which look thumbnails up in its cache.
    std::shared_ptr<Shared> m_shared;
    // Not a child: a worker stuck on a file keeps it until it is done.
    QThreadPool* m_pool = nullptr;
    // Workers of m_pool reading a file's stamp.
    std::shared_ptr<std::atomic<int>> m_stamping;
    std::shared_ptr<Work> m_work;
    QStringList m_files;
    int m_side = 0;
    int m_pending = 0;
    bool m_starting = false;
    bool m_held = false;
    QList<QPair<int, int>> m_heldWork;
    std::vector<char> m_have;
};

Q_DECLARE_METATYPE(ThumbResult)
