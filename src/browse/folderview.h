#pragma once
// The drive and folder tree: the computer root (home, documents and the mounted volumes) and the
// network root (mounted network shares grouped by server). Folder levels are filled by scan jobs
// (browse/folderscan.h); each node carries its level, path and kind.
#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
#include <memory>

#include "browse/folderscan.h"

class QMenu;

// A node's record.
struct TNodeData {
    int Level = 0;
    QString Path;  // folders end with '/'; a root holds its display name
    int Kind = 0;  // 0 below the computer root, 1 below the network root
};

// One place the tree shows as a drive.
struct DrivePlace {
    QString path;      // with a trailing '/'
    QString text;      // shown name
    bool removable = false;
};
// A mounted network share.
struct NetworkShare {
    QString server;
    QString share;
    QString path;  // mount point with a trailing '/'
};
// Home and documents first, then the mounted volumes (no pseudo file systems), by mount point.
QList<DrivePlace> localDrivePlaces();
// Mounted cifs, nfs, sshfs and gvfs volumes.
QList<NetworkShare> networkShares();
// Server and share of a mounted network volume's device text ("//srv/photos", "srv:/export",
// "user@srv:/dir"); false when the text names no server.
bool splitNetworkDevice(const QString& device, QString* server, QString* share);
// File systems that are no place for photos (proc, sysfs, tmpfs ...).
bool isPseudoFileSystem(const QString& type, const QString& mountPoint);
bool isNetworkFileSystem(const QString& type);

class TFolderView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TFolderView(QWidget* parent = nullptr);
    ~TFolderView() override;

    bool ExpandLockFlg = false;

    // Node records.
    static TNodeData nodeData(const QTreeWidgetItem* node);
    static void setNodeData(QTreeWidgetItem* node, const TNodeData& d);
    quint64 nodeId(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* nodeById(quint64 id) const { return m_byId.value(id); }
    // A new last child with its record.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const TNodeData& d);
    // Deletes the node's children (their scans are cancelled and their late results dropped).
    void deleteChildren(QTreeWidgetItem* node);
    void deleteNode(QTreeWidgetItem* node);
    void clearTree();
    // Lists the node's folder in the background: its children replace the present ones.
    void StartFolderThread(QTreeWidgetItem* node);
    // Walks from a node down through the folders of names, filling each in the background, and
    // selects the last one found.
    void walkTo(QTreeWidgetItem* from, const QStringList& names);
    // A sub-folder of node's folder was made, renamed or removed here: a listing of that folder
    // still running may have read it before the change, so it starts again (a walk through it too).
    void relistAfterChange(QTreeWidgetItem* node);
    // Scans running or waiting for this tree.
    int scansInFlight() const { return m_inFlight; }
    // The node reached from anchor through the children named below, or nullptr.
    QTreeWidgetItem* resolve(quint64 anchorId, const QStringList& below) const;

signals:
    // A path walk reached its node and selected it.
    void walkDone(QTreeWidgetItem* node);
    void scansIdle();
    // The user chose a node with the keys: moved to it (arrows, Home, End, page keys, typed
    // letters) or pressed Enter on it.
    void nodeChosenByKey(QTreeWidgetItem* node);

protected:
    void applyBatch(const ScanBatch& b);
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A new node with its record and id, not yet in the tree.
    QTreeWidgetItem* makeNode(const QString& text, const TNodeData& d);
    void forget(QTreeWidgetItem* node);
    void onExpanded(QTreeWidgetItem* node);
    std::shared_ptr<ScanPostBox> m_box;
    QHash<quint64, QTreeWidgetItem*> m_byId;
    // The job running for a node, until it ends or is cancelled; a walk's names beside it.
    QHash<quint64, CancelToken> m_tokens;
    QHash<quint64, QStringList> m_walks;
    QSet<quint64> m_quietExpand;
    quint64 m_nextId = 1;
    int m_inFlight = 0;
    // The folder icon, made once: asking the style for it per node costs more than the node.
    QIcon m_folderIcon;
};

// The tree frame: builds the roots, walks to a start folder and lists the selected folder's files.
class TFolderView_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TFolderView_Frame(QWidget* parent = nullptr);

    TFolderView* FolderView = nullptr;
    QMenu* PopMenu_Folda = nullptr;
    QAction* Add1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* NameChange = nullptr;

    // 0 pictures, 1 layout documents (".CP2"), 2 older layout documents (".CP0").
    int FileFilter = 0;
    QString FileListFolder;
    QString StartFolder;
    QStringList PickFolderFiles;

    // Places the tree shows (tests put their own in).
    std::function<QList<DrivePlace>()> drivePlaces = localDrivePlaces;
    std::function<QList<NetworkShare>()> shares = networkShares;

    // Rebuilds the tree; the drive holding StartFolder is walked down to it.
    void FolderTreeInit();
    // Walks to a folder and selects it (in the background).
    void SelectFolderPath(const QString& path);
    // Lists the selected node's files by FileFilter into PickFolderFiles.
    void FillFileList();
    // The files of a folder that pass a filter (FileKindFilter), by name without regard to case;
    // read on the calling thread (the picking dialog lists in the background, browse/filelisting.h).
    static QStringList filterFiles(const QString& folder, int filter);

private:
    QTreeWidgetItem* m_computer = nullptr;
    QTreeWidgetItem* m_network = nullptr;
};
