#pragma once
// Listing the files of a folder off the GUI thread, for the thumbnail strip and the picking dialog.
//
// A listing job is given a generation number and a cancel token, never a widget: it lists the
// folder through the file lister, keeps the files of one kind in the folder's order and posts them
// to the GUI thread in batches, without waiting. The receiver drops a batch whose generation is not
// the folder it shows. Jobs run on the detached pool of the folder tree; nothing waits for them,
// so a folder on a dead network mount leaves the list empty but the window responsive.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "browse/folderscan.h"

// Lists the plain files of folder (no hidden ones, no folders) into paths as full paths, in any
// order; tests cancel before each entry. False when the folder cannot be read.
using FileLister = std::function<bool(const QString& folder, const std::atomic<bool>& cancel, QStringList* paths)>;
FileLister fileSystemFileLister();
// The lister every file listing uses; tests put their own in (an empty one restores the file system's).
void setFileLister(FileLister lister);
FileLister currentFileLister();

// The kinds of file a listing keeps (the values of the picking dialog's FileFilter).
enum FileKindFilter : int {
    PictureFiles = 0,    // ".JPG", ".JPEG", ".TIF", ".TIFF"
    LayoutFiles = 1,     // ".CP2"
    OldLayoutFiles = 2,  // ".CP0"
};
// The files among paths (in any order) whose extension, in any case, is of the kind, in the
// folder's order: by name without regard to case, then exactly. Another filter keeps nothing.
QStringList filesOfKind(const QStringList& paths, int filter);

// Part of the files of a folder, in the folder's order.
struct FileListBatch {
    quint64 generation = 0;
    bool last = false;  // nothing more comes for this generation
    QStringList paths;  // full paths
};

using FileListPostBox = PostBox<FileListBatch>;

// Lists folder's files of the kind and posts them in batches of at most batchSize paths; the last
// batch (possibly empty) has last set. Stops quietly when cancelled.
void fileListJob(const std::shared_ptr<FileListPostBox>& box, const CancelToken& cancel, quint64 generation,
                 const QString& folder, int filter, int batchSize = 1000);
