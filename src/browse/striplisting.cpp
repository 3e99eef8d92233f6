#include "browse/striplisting.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>

#include "browse/stripmodel.h"

namespace {

std::mutex g_listerLock;
FileLister& listerSlot()
{
    static FileLister* l = new FileLister;
    return *l;
}

} // namespace

FileLister fileSystemFileLister()
{
    return [](const QString& folder, const std::atomic<bool>& cancel, QStringList* paths) {
        if (folder.isEmpty())
            return false;
        const QFileInfo dir(folder);
        if (!dir.isDir() || !dir.isReadable())
            return false;
        // Plain files only: no folders, no hidden files, no pipes or devices.
        QDirIterator it(folder, QDir::Files);
        while (!cancel.load() && it.hasNext()) {
            it.next();
            paths->append(it.fileInfo().absoluteFilePath());
        }
        return true;
    };
}

void setStripFileLister(FileLister lister)
{
    std::lock_guard g(g_listerLock);
    listerSlot() = std::move(lister);
}

FileLister currentStripFileLister()
{
    std::lock_guard g(g_listerLock);
    return listerSlot() ? listerSlot() : fileSystemFileLister();
}

void stripListJob(const std::shared_ptr<StripListPostBox>& box, const CancelToken& cancel, quint64 generation,
                  const QString& folder, int batchSize)
{
    QStringList paths;
    if (cancel->load())
        return;
    if (!folder.isEmpty())
        currentStripFileLister()(folder, *cancel, &paths);
    if (cancel->load())
        return;
    const QStringList pictures = StripModel::pictureFilesOf(paths);
    StripListBatch batch;
    batch.generation = generation;
    for (const QString& p : pictures) {
        batch.paths << p;
        if (batch.paths.size() >= batchSize) {
            if (cancel->load() || !box->post(batch))
                return;
            batch.paths.clear();
        }
    }
    batch.last = true;
    if (!cancel->load())
        box->post(std::move(batch));
}
