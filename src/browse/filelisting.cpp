/*
 * Lists a folder's plain files and keeps those of one kind, for jobs that post them to the GUI
 * thread. Each job fetches the lister from a process-wide seam, so a lister set by tests applies
 * to jobs started after it. fileListJob calls the lister, passes the raw paths through filesOfKind
 * to filter and order them, then cuts the result into batches stamped with the caller's
 * generation. Cancellation is checked before and after listing and before each post. The final
 * batch carries last.
 */
#include "browse/filelisting.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>

namespace {

Seam<FileLister>& listerSeam()
{
    // Allocated and never deleted, so a detached job still running during static destruction can
    // still read the seam.
    static auto* s = new Seam<FileLister>(fileSystemFileLister);
    return *s;
}

bool isOfKind(const QString& ext, int filter)
{
    switch (filter) {
    case PictureFiles:
        // ext arrives upper-cased from filesOfKind, so only upper-case spellings are compared.
        return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("TIF")
            || ext == QLatin1String("TIFF");
    case LayoutFiles: return ext == QLatin1String("CP2");
    case OldLayoutFiles: return ext == QLatin1String("CP0");
    default: return false;
    }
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
        // Cancel is tested before each entry. A cancelled listing still returns true, with the
        // paths gathered so far.
        while (!cancel.load() && it.hasNext()) {
            it.next();
            paths->append(it.fileInfo().absoluteFilePath());
        }
        return true;
    };
}

void setFileLister(FileLister lister) { listerSeam().set(std::move(lister)); }

FileLister currentFileLister() { return listerSeam().current(); }

QStringList filesOfKind(const QStringList& paths, int filter)
{
    struct Item {
        QString name;
        QString path;
    };
    std::vector<Item> items;
    for (const QString& p : paths) {
        const QFileInfo fi(p);
        // suffix() is the text after the last dot, so "a.b.jpg" gives "jpg", which becomes "JPG";
        // a name with no dot has an empty suffix and is dropped.
        if (isOfKind(fi.suffix().toUpper(), filter))
            items.push_back({fi.fileName(), p});
    }
    // Folders list their files by name without regard to case (then exactly, so that the order
    // does not hang on the order the lister found them in).
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        // Names equal but for case fall back to the exact comparison: "a.jpg" and "A.jpg" compare
        // 0 without case, then "A.jpg" sorts first by code unit.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList out;
    out.reserve(qsizetype(items.size()));
    for (Item& i : items)
        out << std::move(i.path);
    return out;
}

void fileListJob(const std::shared_ptr<FileListPostBox>& box, const CancelToken& cancel, quint64 generation,
                 const QString& folder, int filter, int batchSize)
{
    QStringList paths;
    if (cancel->load())
        return;
    // An empty folder skips the lister but still posts one empty batch with last set.
    if (!folder.isEmpty())
        currentFileLister()(folder, *cancel, &paths);
    if (cancel->load())
        return;
    const QStringList kept = filesOfKind(paths, filter);
    FileListBatch batch;
    batch.generation = generation;
    for (const QString& p : kept) {
        batch.paths << p;
        // With batchSize 1000 and 2500 kept files, two full batches go out here and the remaining
        // 500 go out below with last set. A detached box ends the job, and no last batch is
        // posted.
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
