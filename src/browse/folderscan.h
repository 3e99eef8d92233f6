#pragma once
// Listing folders off the GUI thread for the folder tree.
//
// A scan job is given a node id and a cancel token, never a tree node: it lists a folder's
// sub-folders (and the first sub-folder of each, so that the tree can show an expand button) and
// posts what it found to the GUI thread in batches, without waiting. The tree resolves the node id
// when a batch arrives and drops the batch when the node is gone. Jobs run on a small pool of
// detached threads that only touch shared state; nothing waits for them, not even at exit, so a
// folder on a dead network mount never holds up the window or the end of the program.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

using CancelToken = std::shared_ptr<std::atomic<bool>>;
inline CancelToken makeCancelToken() { return std::make_shared<std::atomic<bool>>(false); }

// A file-system function that background jobs call and tests replace: the one put in, or the file
// system's own while none is (an empty one puts the file system's back). Held for the whole run, so
// that a job still running at exit finds it.
template <class Fn>
class Seam {
public:
    explicit Seam(Fn (*fileSystems)()) : m_fileSystems(fileSystems) {}
    void set(Fn fn)
    {
        std::lock_guard g(m_lock);
        m_fn = std::move(fn);
    }
    Fn current() const
    {
        std::lock_guard g(m_lock);
        return m_fn ? m_fn : m_fileSystems();
    }

private:
    mutable std::mutex m_lock;
    Fn m_fn;
    Fn (*m_fileSystems)();
};

// Lists the names of the sub-folders of folder (no "." or "..", no hidden ones) into names, in any
// order; tests cancel before each entry. False when the folder cannot be read.
using FolderLister = std::function<bool(const QString& folder, const std::atomic<bool>& cancel, QStringList* names)>;
// The lister of the file system (symbolic links to folders count as folders; broken links and
// loops are skipped).
FolderLister fileSystemFolderLister();
// The lister all scans use; tests put their own in (an empty one restores the file system's).
void setFolderLister(FolderLister lister);
FolderLister currentFolderLister();

// Folders the tree never shows (exact comparison).
bool isExcludedFolderName(const QString& name);
// The tree's order: by name without regard to case, then exactly.
void sortFolderNames(QStringList* names);

struct FolderEntry {
    QString name;
    QString firstChild;  // the first sub-folder in the tree's order, empty when there is none
};

// What a scan found for one node. The node is the one with anchorId, or, when below is not empty,
// the node reached from it through the children of those names.
struct ScanBatch {
    quint64 anchorId = 0;
    QStringList below;
    bool first = false;      // the first batch of this node: its children are replaced
    bool last = false;       // nothing more comes for this node
    bool selectTarget = false;  // no entries: select the node (end of a path walk)
    QList<FolderEntry> entries;
    // The job's token: what a cancelled job posted before it stopped is dropped.
    CancelToken token;
    // With anchorId 0: the end of the job started for this node.
    quint64 jobId = 0;
};

// Where batches go: the receiver's slot runs on its thread. Detached from the receiver when it goes.
template <class Batch>
class PostBox {
public:
    PostBox(QObject* receiver, std::function<void(const Batch&)> apply) : m_receiver(receiver), m_apply(std::move(apply)) {}
    void detach()
    {
        std::lock_guard g(m_lock);
        m_receiver = nullptr;
    }
    // Posts a batch without waiting; false once detached.
    bool post(Batch batch)
    {
        std::lock_guard g(m_lock);
        if (!m_receiver)
            return false;
        // The call is queued; Qt drops it should the receiver be deleted before it runs.
        QMetaObject::invokeMethod(
            m_receiver, [apply = m_apply, b = std::move(batch)] { apply(b); }, Qt::QueuedConnection);
        return true;
    }

private:
    std::mutex m_lock;
    QObject* m_receiver;
    std::function<void(const Batch&)> m_apply;
};
using ScanPostBox = PostBox<ScanBatch>;

// Runs a job on one of a few detached threads.
void runDetached(std::function<void()> job);
// Jobs waiting or running (for tests that wait for quiet).
int detachedJobsInFlight();

// The sub-folders of folder, each with its first sub-folder, posted in batches of at most
// batchSize entries. Stops quietly when cancelled.
// wayOn: the sub-folder a walk to a chosen folder goes on through; it is listed even when the lister
// leaves it out (a hidden folder on the way to the folder the user chose).
void scanFolderJob(const std::shared_ptr<ScanPostBox>& box, const CancelToken& cancel, quint64 anchorId,
                   const QStringList& below, const QString& folder, int batchSize = 256,
                   const QString& wayOn = QString());
