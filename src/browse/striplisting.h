#pragma once
// Listing the picture files of a folder for the thumbnail strip off the GUI thread.
//
// A listing job is given a generation number and a cancel token, never the strip: it lists the
// folder through the file lister, keeps the strip's picture files in the strip's order and posts
// them to the GUI thread in batches, without waiting. The strip drops a batch whose generation is
// not the folder it shows. Jobs run on the detached pool of the folder tree; nothing waits for
// them, so a folder on a dead network mount leaves the strip empty but the window responsive.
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
// The lister the strip's listings use; tests put their own in (an empty one restores the file system's).
void setStripFileLister(FileLister lister);
FileLister currentStripFileLister();

// Part of the picture files of a folder, in the strip's order.
struct StripListBatch {
    quint64 generation = 0;
    bool last = false;  // nothing more comes for this generation
    QStringList paths;
};

using StripListPostBox = PostBox<StripListBatch>;

// Lists folder's picture files and posts them in batches of at most batchSize paths; the last
// batch (possibly empty) has last set. Stops quietly when cancelled.
void stripListJob(const std::shared_ptr<StripListPostBox>& box, const CancelToken& cancel, quint64 generation,
                  const QString& folder, int batchSize = 1000);
