/*
 * Lists sub-folders with POSIX directory calls and runs scan jobs on a small pool of detached
 * worker threads. runDetached queues a job in the shared PoolState and either wakes an idle worker
 * or starts a new one, up to eight; a worker exits after three idle seconds. scanFolderJob fetches
 * the current folder lister once and lists and filters the folder. It then lists every sub-folder
 * for its first child, on up to four threads, and posts the entries in order through the post box.
 * The pool state is never freed, and each worker holds its own shared pointer to it.
 */
#include "browse/folderscan.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "common/files.h"

namespace {

bool isFolder(const QByteArray& dir, const dirent* e)
{
    // When the file system fills d_type, the answer comes without a stat call; only links and
    // unknown types need stat.
    if (e->d_type == DT_DIR)
        return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    // dir is the encoded folder without its trailing slash, so the joined path has a single
    // separator.
    const QByteArray full = dir + '/' + e->d_name;
    // stat follows the link; a loop or a broken link fails and is skipped.
    return ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

Seam<FolderLister>& listerSeam()
{
    // Never deleted, so jobs still running at exit can reach it.
    static auto* s = new Seam<FolderLister>(fileSystemFolderLister);
    return *s;
}

// The detached pool: its state lives as long as any thread or the program holds it.
struct PoolState {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    int threads = 0;
    // Workers currently blocked in wait_for; runDetached compares it with the queue length.
    int idle = 0;
    // Raised when a job is queued and lowered after the job returns, outside the lock, hence
    // atomic.
    std::atomic<int> inFlight{0};
};
constexpr int kMaxScanThreads = 8;

std::shared_ptr<PoolState> poolState()
{
    // The shared_ptr itself is leaked so that the state outlives static destruction; each worker
    // also holds a copy.
    static auto* s = new std::shared_ptr<PoolState>(std::make_shared<PoolState>());
    return *s;
}

void workerLoop(std::shared_ptr<PoolState> s)
{
    std::unique_lock lk(s->lock);
    for (;;) {
        if (s->jobs.empty()) {
            ++s->idle;
            // Waits up to three seconds for a job. On a timeout with the queue still empty, the
            // thread retires and lowers threads under the lock, so runDetached can start another
            // later.
            const bool got = s->wake.wait_for(lk, std::chrono::seconds(3), [&] { return !s->jobs.empty(); });
            --s->idle;
            if (!got) {
                --s->threads;
                return;
            }
        }
        std::function<void()> job = std::move(s->jobs.front());
        s->jobs.pop_front();
        // The job runs unlocked, so a slow file system holds up neither other workers nor
        // runDetached.
        lk.unlock();
        job();
        // The job's captures, such as the box and token, are released before inFlight is lowered.
        job = nullptr;
        --s->inFlight;
        lk.lock();
    }
}

} // namespace

FolderLister fileSystemFolderLister()
{
    return [](const QString& folder, const std::atomic<bool>& cancel, QStringList* names) {
        // A trailing slash is dropped except for "/" itself, so "/home/" opens "/home" and the
        // root stays "/".
        const QByteArray dir = QFile::encodeName(folder.endsWith(u'/') && folder.size() > 1 ? folder.chopped(1) : folder);
        DIR* d = ::opendir(dir.constData());
        if (!d)
            return false;
        // A cancelled listing still closes the directory and returns true, with the names found so
        // far.
        while (!cancel.load()) {
            const dirent* e = ::readdir(d);
            if (!e)
                break;
            if (e->d_name[0] == '.')
                continue;  // ".", ".." and hidden folders
            if (isFolder(dir, e))
                names->append(QFile::decodeName(e->d_name));
        }
        ::closedir(d);
        return true;
    };
}

void setFolderLister(FolderLister lister) { listerSeam().set(std::move(lister)); }

FolderLister currentFolderLister() { return listerSeam().current(); }

bool isExcludedFolderName(const QString& name)
{
    static const char* const kNames[] = {"$Recycle.Bin", "$Windows.~WS", "$SysReset", "Documents and Settings",
                                         "ProgramData", "RRbackups", "System Volume Information", "Boot",
                                         "OneDriveTemp", "Recovery", "lost+found"};
    // Exact, case-sensitive match: "Boot" is excluded while "boot" is kept.
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return name == QLatin1String(n); });
}

void sortFolderNames(QStringList* names)
{
    std::sort(names->begin(), names->end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal but for case fall back to the exact order, so "A" comes before "a".
        return c != 0 ? c < 0 : a < b;
    });
}

void runDetached(std::function<void()> job)
{
    std::shared_ptr<PoolState> s = poolState();
    std::lock_guard g(s->lock);
    ++s->inFlight;
    s->jobs.push_back(std::move(job));
    // Idle threads take the waiting jobs; one more thread when there are more jobs than idle ones.
    if (qsizetype(s->jobs.size()) <= s->idle) {
        s->wake.notify_one();
    } else if (s->threads < kMaxScanThreads) {
        ++s->threads;
        std::thread(workerLoop, s).detach();
    }
}

int detachedJobsInFlight() { return poolState()->inFlight.load(); }

void scanFolderJob(const std::shared_ptr<ScanPostBox>& box, const CancelToken& cancel, quint64 anchorId,
                   const QStringList& below, const QString& folder, int batchSize, const QString& wayOn)
{
    const FolderLister lister = currentFolderLister();
    QStringList names;
    if (cancel->load())
        return;
    lister(folder, *cancel, &names);
    names.erase(std::remove_if(names.begin(), names.end(), isExcludedFolderName), names.end());
    // wayOn is added only once, and only when it names a real folder under folder.
    if (!wayOn.isEmpty() && !names.contains(wayOn) && QFileInfo(AddTrailingBackslash(folder) + wayOn).isDir())
        names << wayOn;
    sortFolderNames(&names);
    ScanBatch batch;
    batch.anchorId = anchorId;
    batch.below = below;
    batch.first = true;
    batch.token = cancel;
    const QString base = AddTrailingBackslash(folder);
    // Each sub-folder is listed for its first child, a few threads at once for a folder of many:
    // the listings wait on the file system more than they compute. Batches still go out in order.
    std::vector<QString> firstChild(size_t(names.size()));
    auto listSome = [&](size_t from, size_t step) {
        for (size_t i = from; i < firstChild.size() && !cancel->load(); i += step) {
            QStringList sub;
            lister(base + names[qsizetype(i)], *cancel, &sub);
            sub.erase(std::remove_if(sub.begin(), sub.end(), isExcludedFolderName), sub.end());
            if (!sub.isEmpty()) {
                sortFolderNames(&sub);
                firstChild[i] = sub.first();
            }
        }
    };
    constexpr qsizetype kPerThread = 64;
    // One helper per 64 names, at most three. For example, 130 names give two helpers, and with
    // this thread all three stride by 3.
    const size_t helpers = size_t(std::clamp<qsizetype>(names.size() / kPerThread, 0, 3));
    {
        std::vector<std::thread> threads;
        for (size_t k = 1; k <= helpers; ++k)
            threads.emplace_back(listSome, k, helpers + 1);
        // The calling thread takes index 0 and joins the helpers before any batch is built, so
        // firstChild is complete or the job was cancelled.
        listSome(0, helpers + 1);
        for (std::thread& t : threads)
            t.join();
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A cancel during the sub-listings may leave firstChild partly empty; this check stops
        // before such entries are posted.
        if (cancel->load())
            return;
        FolderEntry e;
        e.name = names[i];
        e.firstChild = firstChild[size_t(i)];
        batch.entries << e;
        if (batch.entries.size() >= batchSize) {
            // A detached box ends the job, and the final batch is never posted.
            if (!box->post(batch))
                return;
            batch.entries.clear();
            batch.first = false;
        }
    }
    batch.last = true;
    // The final batch may be empty. A folder with no sub-folders posts one batch with first and
    // last both set.
    if (!cancel->load())
        box->post(std::move(batch));
}
