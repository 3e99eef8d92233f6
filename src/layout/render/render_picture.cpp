// Drawing step of pictures.
//
// On the screen, in the preview and in exports a picture draws the display copy it holds, stretched
// into its rectangle. For the printer every picture is read again from its file, brought to the
// print size (360 dpi over both printed sides, never more than the photo has: layout/printsize.h;
// the JPEG decoded once, at the DCT scale just above that and resampled to the print size as its
// rows come), turned and mirrored as the element shows it, sharpened once, and drawn in 0.1 mm
// units. The files are read on worker threads (all cores) while the job is prepared, before it
// starts, so that a picture that cannot be read stops the job before anything reaches the printer (a
// job handed to the print system cannot be taken back); the drawing stays on the calling thread, and
// each printed picture's image is freed as soon as it is drawn.
#include <QCoreApplication>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/imagekit6.h"
#include "common/libik5.h"
#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "layout/render/printsize.h"
#include "layout/render/renderkinds.h"
#include "platform/vclmath.h"

namespace {

void freeImage(uint32_t& h)
{
    if (h)
        ImageKitProcs.IKFreeMemory(h);
    h = 0;
}

// What a worker made of one picture file.
struct PrintedPicture {
    QString file;
    QSize printed;  // the element's rectangle on the printer, as shown
    int dpi = 0;     // the printer's resolution
    int rotate = 0;
    bool turnX = false, turnY = false;
    // Results (guarded by the prefetcher's mutex).
    bool started = false;   // a worker is reading it (or has read it) in the current pass
    bool done = false;      // the current pass is over for it
    bool failed = false;    // it could not be read: the job must not start
    bool taken = false;     // drawn (or being drawn)
    bool skipped = false;   // not drawn in this job: nothing is held for it
    bool redo = false;      // read and checked, but held packed for room: unpacked before it is drawn
    bool busy = false;      // a worker unpacks or sharpens it now
    bool sharp = false;     // image is sharpened
    uint32_t image = 0;     // turned, at print size (sharpened once sharp); 0 when not held
    size_t bytes = 0;       // what its image takes
    QByteArray packed;      // the image packed while it waits beyond the budget (empty: read the file again)
};

// The decoded picture is brought to the load size only when it is more than a little larger: the
// decoder's own resampling already made it cover the load size on both axes, and a second pass over
// every pixel for a pixel or two is not worth its time (the picture is drawn into its rectangle
// either way, never below the print resolution).
bool worthResizing(const QSize& decoded, const QSize& load)
{
    auto over = [](int have, int want) { return have > want + std::max(2, want / 20); };
    return decoded.width() < load.width() || decoded.height() < load.height() || over(decoded.width(), load.width()) ||
           over(decoded.height(), load.height());
}

// A printed picture packed as a JPEG of high quality for the time it waits beyond the memory budget
// (an image at print size takes some ten times its packed size). Empty when it could not be packed.
QByteArray packImage(uint32_t h)
{
    IKIMAGEINFO info{};
    if (!h || !ImageKitProcs.IKGetImageType(h, &info) || info.width <= 0 || info.height <= 0)
        return {};
    QImage pixels(info.width, info.height, QImage::Format_RGB32);
    if (pixels.isNull())
        return {};
    {
        QPainter p(&pixels);
        if (!ImageKitProcs.IKImageOut(&p, h, 0, 0, info.width, info.height, -1, 0, 0))
            return {};
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(pixels))
        return {};
    return out;
}

// The packed picture as an image of the kit again; 0 when it cannot be unpacked.
uint32_t unpackImage(const QByteArray& packed)
{
    QImage pixels;
    if (packed.isEmpty() || !pixels.loadFromData(packed, "JPG") || pixels.isNull())
        return 0;
    pixels = pixels.convertToFormat(QImage::Format_RGB32);
    QPainter p(&pixels);
    const uint32_t h = ImageKitProcs.IKGetImageFromHdc(&p, pixels.width(), pixels.height(), 24);
    p.end();
    return h;
}

// Reads, fits and turns one picture file (the check that it can be printed). Safe on any thread:
// only the kit's calls with records of its own.
uint32_t readPrintImage(const PrintedPicture& job)
{
    // Only regular files are read: a FIFO or a device would never end.
    if (!QFileInfo(job.file).isFile())
        return 0;
    const QByteArray path = QFile::encodeName(job.file);
    IKFILEINFO file{};
    if (!ImageKitProcs.IKFileType(path.constData(), 0, &file) || file.width <= 0 || file.height <= 0)
        return 0;
    const QSize photo(file.width, file.height);
    const QSize fit = PrintPictureLoadSize(photo, job.printed, job.dpi, job.rotate);
    if (fit.isEmpty())
        return 0;
    uint32_t loaded = ImageKitProcs.IKFileLoad(path.constData(), PrintPictureDecodeLongSide(photo, fit), 0, 0, 0,
                                               nullptr, nullptr, nullptr);
    if (!loaded)
        return 0;
    IKIMAGEINFO info{};
    if (!ImageKitProcs.IKGetImageType(loaded, &info) || info.width <= 0 || info.height <= 0) {
        freeImage(loaded);
        return 0;
    }
    uint32_t current = loaded;
    if (worthResizing(QSize(info.width, info.height), fit)) {
        IKIMAGEREC src{current, 0}, dst{0, 0};
        const bool ok = ImageKitProcs.IKResizeEx(&src, &dst, fit.width(), fit.height(), -1, 0, nullptr, nullptr, nullptr);
        freeImage(current);
        if (!ok) {
            freeImage(dst.handle);
            return 0;
        }
        current = dst.handle;
    }
    if (job.rotate != 0 || job.turnX || job.turnY) {
        IKIMAGEREC src{current, 0}, dst{0, 0};
        const bool ok = ImageKitProcs.IKRotationEx(&src, &dst, job.rotate, job.turnX ? -1 : 0, job.turnY ? -1 : 0, 0, 0,
                                                   0, 0, 0, 0, nullptr, nullptr, nullptr);
        freeImage(current);
        if (!ok) {
            freeImage(dst.handle);
            return 0;
        }
        current = dst.handle;
    }
    return current;
}

// The one sharpening pass before printing; frees image. 0 on failure.
uint32_t sharpenPrintImage(uint32_t image)
{
    if (!image)
        return 0;
    IKIMAGEREC src{image, 0};
    uint32_t sharp = ImageKitProcs.IKSharp(&src, nullptr, nullptr, nullptr, nullptr);
    freeImage(image);
    return sharp;
}

// Read, fitted, turned and sharpened: the picture as it is drawn.
uint32_t preparePrintImage(const PrintedPicture& job) { return sharpenPrintImage(readPrintImage(job)); }

// Reads the printed pictures of one job on worker threads, all cores at once, in drawing order.
//
// Before the job starts every picture is read once (decoded, fitted and turned), so that one that
// cannot be read stops the job before anything reaches the printer; no file is read twice. The
// pictures read are held for drawing as they are only up to a memory budget: the others are packed
// (JPEG of high quality, about a tenth of the size) and unpacked, in drawing order, while the job
// draws the pictures before them, never holding more than the budget unpacked (one picture larger
// than the budget is held alone). Sharpening, which fails only when memory runs out, is no part of
// the check: the workers sharpen each held picture, in drawing order, as soon as they have no file
// left to read (while the last files are read, and while the job draws the pictures before it). So
// a page of hundreds of pictures prints in bounded memory, each file decoded once, and the job
// starts as soon as every file has been read.
std::atomic<size_t> g_budget{kDefaultPrintPictureBudget};

class Prefetcher {
public:
    const size_t kBudget = g_budget.load();  // fixed for the job

    ~Prefetcher()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (std::thread& t : m_threads)
            t.join();
        for (auto& p : m_items)
            freeImage(p->image);
    }

    void add(const QObject* element, PrintedPicture p)
    {
        m_index[element] = m_items.size();
        m_items.push_back(std::make_unique<PrintedPicture>(std::move(p)));
    }

    // Reads every picture once; false after telling the user about the first that could not be read.
    bool waitAll()
    {
        start();
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_checkedAll || m_items.empty(); });
        for (const auto& p : m_items)
            if (p->failed) {
                const QString file = p->file;
                lock.unlock();
                ShowIkFileError(file);
                return false;
            }
        return true;
    }

    // The picture of the element, waiting for its worker; 0 when it was not read. The caller owns it.
    uint32_t take(const QObject* element, bool* known)
    {
        const auto it = m_index.find(element);
        *known = it != m_index.end();
        if (!*known)
            return 0;
        start();
        const size_t i = it->second;
        std::unique_lock lock(m_mutex);
        // Pictures are drawn in the order they were prepared: those before this one that were not
        // taken are not drawn in this job (their elements went while the job let messages run).
        std::vector<uint32_t> dropped;
        for (; m_drawn < i; ++m_drawn) {
            PrintedPicture& q = *m_items[m_drawn];
            if (q.taken)
                continue;
            q.taken = true;
            q.skipped = true;
            q.redo = false;
            q.packed = QByteArray();
            if (q.image) {
                dropped.push_back(q.image);
                m_held -= q.bytes;
                q.image = 0;
            }
        }
        m_drawn = std::max(m_drawn, i + 1);
        PrintedPicture& p = *m_items[i];
        p.taken = true;
        m_waitingFor = i;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return p.done && !p.redo && !p.busy && (p.sharp || !p.image); });
        m_waitingFor = kNone;
        const uint32_t h = p.image;
        p.image = 0;
        m_held -= h ? p.bytes : 0;
        m_cv.notify_all();
        lock.unlock();
        for (uint32_t d : dropped)
            ImageKitProcs.IKFreeMemory(d);
        return h;
    }

private:
    static constexpr size_t kNone = size_t(-1);

    void start()
    {
        if (m_started)
            return;
        m_started = true;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t n = std::min<size_t>(cores, m_items.size());
        for (size_t k = 0; k < n; ++k)
            m_threads.emplace_back([this] { work(); });
    }

    static size_t bytesOf(uint32_t h)
    {
        IKIMAGEINFO info{};
        if (!h || !ImageKitProcs.IKGetImageType(h, &info))
            return 0;
        return size_t(std::max(0, info.width)) * size_t(std::max(0, info.height)) * 4;
    }

    // Work left on a picture after the check: unpacking and sharpening.
    static bool pending(const PrintedPicture& p) { return !p.skipped && (p.redo || (p.image && !p.sharp)); }

    // The next picture to work on, under the lock: first every picture once (the check), then, in
    // drawing order, the held ones to sharpen (a worker with no file left to read sharpens while the
    // last files are still being read) and, once every file is read, the packed ones to unpack and
    // sharpen as the budget allows. kNone when there is nothing to do yet.
    size_t pick()
    {
        if (m_next < m_items.size())
            return m_next++;
        if (m_anyFailed)
            return kNone;
        bool packedWaits = false;
        for (size_t i = 0; i < m_items.size(); ++i) {
            PrintedPicture& p = *m_items[i];
            if (!pending(p) || p.busy)
                continue;
            if (!p.redo)
                return i;  // held: sharpened where it is
            // Packed pictures wait until every file is read: only then is the memory of all known.
            if (!m_checkedAll || packedWaits)
                continue;
            // The first packed picture still to be unpacked: unpacked when it fits, or when the job
            // waits for it (pictures held beyond it are not drawn before it); no later one before it.
            if (m_held + m_reading + p.bytes <= kBudget || m_held + m_reading == 0 || m_waitingFor == i)
                return i;
            packedWaits = true;
        }
        return kNone;
    }

    bool allDone() const
    {
        if (m_next < m_items.size() || !m_checkedAll)
            return false;
        if (m_anyFailed)
            return true;
        for (const auto& p : m_items)
            if (pending(*p) || p->busy)
                return false;
        return true;
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            size_t i = kNone;
            m_cv.wait(lock, [&] { return m_stop || allDone() || (i = pick()) != kNone; });
            if (m_stop || i == kNone)
                return;
            PrintedPicture& p = *m_items[i];
            if (p.done && !p.redo) {
                // Held and checked: sharpened in its turn.
                const uint32_t held = p.image;
                p.image = 0;
                p.busy = true;
                lock.unlock();
                uint32_t h = sharpenPrintImage(held);
                lock.lock();
                p.busy = false;
                if (p.skipped) {
                    m_held -= p.bytes;
                    lock.unlock();
                    freeImage(h);
                    lock.lock();
                } else if (!h) {
                    m_held -= p.bytes;  // nothing to draw: the job stops at it
                } else {
                    p.image = h;
                    p.sharp = true;
                }
                m_cv.notify_all();
                continue;
            }
            const bool again = p.redo;
            const QByteArray packed = again ? p.packed : QByteArray();
            p.started = true;
            p.busy = again;
            p.done = false;
            m_reading += p.bytes;
            const size_t reserved = p.bytes;
            lock.unlock();
            uint32_t h = 0;
            if (!again) {
                h = readPrintImage(p);
            } else {
                // Let go for room: unpacked (or, when it could not be packed, read from its file
                // again), then sharpened.
                h = packed.isEmpty() ? 0 : unpackImage(packed);
                if (!h)
                    h = readPrintImage(p);
                h = sharpenPrintImage(h);
            }
            const size_t bytes = bytesOf(h);
            lock.lock();
            m_reading -= reserved;
            p.bytes = bytes;
            p.busy = false;
            if (!h) {
                p.failed = !again;
                m_anyFailed = m_anyFailed || !again;
                p.redo = false;
                p.packed = QByteArray();
            } else if (p.skipped) {
                lock.unlock();
                freeImage(h);
                lock.lock();
            } else if (again || p.taken || m_held + bytes <= kBudget || m_held == 0) {
                p.image = h;
                p.sharp = again;
                p.redo = false;
                p.packed = QByteArray();
                m_held += bytes;
            } else {
                // Checked; held packed until its turn comes.
                lock.unlock();
                QByteArray small = packImage(h);
                freeImage(h);
                lock.lock();
                p.packed = std::move(small);
                p.redo = true;
                p.started = false;
            }
            p.done = true;
            if (!again && ++m_checked == m_items.size())
                m_checkedAll = true;
            m_cv.notify_all();
        }
    }

    std::vector<std::unique_ptr<PrintedPicture>> m_items;
    std::map<const QObject*, size_t> m_index;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    size_t m_next = 0;        // the next picture of the first reading
    size_t m_checked = 0;     // pictures read once
    size_t m_held = 0;        // bytes of the images held for drawing
    size_t m_reading = 0;     // bytes expected of the pictures being read or unpacked
    size_t m_waitingFor = kNone;  // the picture the job waits for
    size_t m_drawn = 0;       // pictures before this one were taken or skipped
    bool m_checkedAll = false;
    bool m_anyFailed = false;
    bool m_started = false;
    bool m_stop = false;
};

// The job's prefetcher sits in the job under this key.
const QObject* prefetcherKey()
{
    static const int anchor = 0;
    return reinterpret_cast<const QObject*>(&anchor);
}

std::shared_ptr<Prefetcher> prefetcherOf(RenderJob* job, bool create)
{
    if (!job)
        return {};
    const auto it = job->prepared.find(prefetcherKey());
    if (it != job->prepared.end())
        return std::any_cast<std::shared_ptr<Prefetcher>>(it->second);
    if (!create)
        return {};
    auto p = std::make_shared<Prefetcher>();
    job->prepared[prefetcherKey()] = p;
    // Every picture is read before the job starts: one that cannot be read stops the job before
    // anything reaches the printer.
    job->preflight.push_back([w = std::weak_ptr<Prefetcher>(p)] {
        const auto pf = w.lock();
        return !pf || pf->waitAll();
    });
    return p;
}

bool isPicture(const QObject* e) { return qobject_cast<const TImageWW*>(e) != nullptr; }

void preparePicture(QObject* e, int dpi, const RenderTarget& t)
{
    const auto* img = static_cast<const TImageWW*>(e);
    if (!t.printing || img->FileName.isEmpty() || !t.job)
        return;
    // The file must be there (removable media are asked for).
    if (!ConfirmFileOnMedia(img->FileName, QString())) {
        t.job->aborted = true;
        return;
    }
    PrintedPicture p;
    p.file = img->FileName;
    p.printed = t.rect.size();
    p.dpi = dpi;
    p.rotate = img->Rotate;
    p.turnX = img->TurnX;
    p.turnY = img->TurnY;
    prefetcherOf(t.job, true)->add(e, std::move(p));
}

void setProgress(int value)
{
    if (QProgressBar* bar = designState().PrintProgressBar)
        bar->setValue(value);
}

// A picture that cannot be printed ends the job.
bool failPrint(const RenderTarget& t)
{
    if (t.job && t.job->abortJob && t.job->running())
        t.job->abortJob();
    if (t.job && t.job->pumpEvents)
        t.job->pumpEvents();
    return false;
}

bool drawPicture(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
{
    auto* img = static_cast<TImageWW*>(e);
    if (img->FileName.isEmpty())
        return true;
    const QRect& r = t.rect;
    if (!t.printing) {
        if (img->hImage) {
            if (!ImageKitProcs.IKImageOut(&p, img->hImage, r.left(), r.top(), r.right() + 1, r.bottom() + 1, -1, 0, 0)) {
                // A display copy that cannot be drawn leaves the place white, as a picture without one.
                p.fillRect(r, Qt::white);
            }
        } else {
            p.fillRect(r, Qt::white);
        }
        return true;
    }
    // Printing: the picture read for this job, or read now when the job did not prepare it.
    const QString fileName = img->FileName;
    setProgress(0);
    bool known = false;
    uint32_t image = 0;
    if (std::shared_ptr<Prefetcher> pf = prefetcherOf(t.job, false))
        image = pf->take(e, &known);
    if (!known) {
        if (!ConfirmFileOnMedia(fileName, QString()))
            return failPrint(t);
        PrintedPicture job;
        job.file = fileName;
        job.printed = r.size();
        job.dpi = dpi;
        job.rotate = img->Rotate;
        job.turnX = img->TurnX;
        job.turnY = img->TurnY;
        image = preparePrintImage(job);
    }
    setProgress(0);
    if (!image) {
        ShowIkFileError(fileName);
        return failPrint(t);
    }
    // The rectangle in 0.1 mm, drawn through a 0.1 mm mapping of the device.
    auto tenth = [dpi](int px) { return vcl::roundInt(PixelsToMm(px, dpi) * 10.0); };
    const int L = tenth(r.left()), T = tenth(r.top());
    const int R = std::max(L + 1, tenth(r.right() + 1)), B = std::max(T + 1, tenth(r.bottom() + 1));
    p.save();
    p.scale(dpi / 254.0, dpi / 254.0);
    const bool ok = ImageKitProcs.IKImageOut(&p, image, L, T, R, B, -1, 0, 0) != 0;
    p.restore();
    freeImage(image);
    if (t.job && t.job->pumpEvents)
        t.job->pumpEvents();
    if (!ok)
        return failPrint(t);
    return true;
}

const RenderKindRegistrar reg(RenderOrder::Picture, "picture", isPicture, drawPicture, preparePicture);

} // namespace

void setPrintPictureBudget(size_t bytes) { g_budget = bytes; }
size_t printPictureBudget() { return g_budget; }
