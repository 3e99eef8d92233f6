/*
 * Builds the folder tree of the picking dialog: a Computer root over home, documents and local
 * drives, and a Network root over mounted shares grouped by server. Each node carries its level,
 * path, kind and a unique id in item data roles. Background scans and walks refer to nodes only by
 * id and a path of names, which applyBatch resolves on the GUI thread, dropping batches for gone
 * or cancelled listings. m_tokens holds the live cancel token per node, m_walks the names of each
 * running walk, and m_inFlight counts jobs until each one's end batch arrives. The frame fills
 * both roots, starts their scans and walks to the start folder.
 */
#include "browse/folderview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "browse/browsetexts.h"
#include "browse/filelisting.h"
#include "common/files.h"

namespace {
// Item data roles, all in column 0; kIdRole holds the key into m_byId.
constexpr int kDataRole = Qt::UserRole + 1;  // TNodeData: level
constexpr int kPathRole = Qt::UserRole + 2;
constexpr int kKindRole = Qt::UserRole + 3;
constexpr int kIdRole = Qt::UserRole + 4;

// The section under which browsetexts::caption looks up this file's texts.
const QString kSection = QStringLiteral("FrmFileGets2");

// Paths pass through this before every prefix comparison below, so both sides end the same way.
QString slash(const QString& p) { return AddTrailingBackslash(p); }
} // namespace

// ---------------------------------------------------------------- places

bool isNetworkFileSystem(const QString& type)
{
    // Exact type names as QStorageInfo reports them; any other type counts as local.
    static const QStringList kTypes = {QStringLiteral("cifs"), QStringLiteral("smb3"), QStringLiteral("smbfs"),
                                       QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("fuse.sshfs"),
                                       QStringLiteral("sshfs"), QStringLiteral("fuse.gvfsd-fuse")};
    return kTypes.contains(type);
}

bool isPseudoFileSystem(const QString& type, const QString& mountPoint)
{
    static const QStringList kTypes = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"), QStringLiteral("pstore"), QStringLiteral("debugfs"), QStringLiteral("tracefs"),
        QStringLiteral("configfs"), QStringLiteral("fusectl"), QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"),
        QStringLiteral("bpf"), QStringLiteral("autofs"), QStringLiteral("binfmt_misc"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nsfs"), QStringLiteral("squashfs"), QStringLiteral("efivarfs"), QStringLiteral("overlay")};
    if (mountPoint == QLatin1String("/"))
        return false;  // the root file system is a drive whatever its type
    if (kTypes.contains(type))
        return true;
    // Matches the prefix itself or anything below it: "/dev/shm" matches "/dev" but "/devices"
    // does not.
    for (const char* p : {"/proc", "/sys", "/dev", "/run/user", "/snap", "/boot/efi"})
        if (mountPoint == QLatin1String(p) || mountPoint.startsWith(QLatin1String(p) + u'/'))
            return true;
    // Other mounts under /run are hidden, but removable media under /run/media stay.
    if (mountPoint.startsWith(QLatin1String("/run/")) && !mountPoint.startsWith(QLatin1String("/run/media/")))
        return true;
    return false;
}

bool splitNetworkDevice(const QString& device, QString* server, QString* share)
{
    // CIFS form "//server/share/sub" gives server "server" and share "share/sub"; "//server" alone
    // gives an empty share.
    if (device.startsWith(QLatin1String("//"))) {
        const qsizetype cut = device.indexOf(u'/', 2);
        *server = device.mid(2, cut < 0 ? -1 : cut - 2);
        *share = cut < 0 ? QString() : device.mid(cut + 1);
        return !server->isEmpty();
    }
    // Form "user@host:/export": the text before the first colon, minus anything up to its last
    // "@", is the server, giving "host" and "/export". A leading colon or no colon fails.
    const qsizetype colon = device.indexOf(u':');
    if (colon <= 0)
        return false;
    QString host = device.left(colon);
    if (const qsizetype at = host.lastIndexOf(u'@'); at >= 0)
        host = host.mid(at + 1);
    *server = host;
    *share = device.mid(colon + 1);
    return !server->isEmpty();
}

static bool isRemovable(const QStorageInfo& v)
{
    const QString mp = v.rootPath();
    // Mounts under these folders count as removable without looking at the device.
    for (const char* p : {"/media/", "/run/media/", "/mnt/"})
        if (mp.startsWith(QLatin1String(p)))
            return true;
    QString dev = QString::fromLocal8Bit(v.device());
    // Only /dev/ devices are looked up in /sys/block; "sdb1" is chopped to "sdb" once
    // /sys/block/sdb exists.
    if (!dev.startsWith(QLatin1String("/dev/")))
        return false;
    dev = dev.mid(5);
    // A partition (sdb1, mmcblk0p1) belongs to its disk (sdb, mmcblk0).
    while (!dev.isEmpty() && !QFileInfo::exists(QStringLiteral("/sys/block/") + dev))
        dev.chop(1);
    if (dev.endsWith(u'p') && !QFileInfo::exists(QStringLiteral("/sys/block/") + dev))
        dev.chop(1);
    QFile f(QStringLiteral("/sys/block/") + dev + QStringLiteral("/removable"));
    // Reads the kernel's removable flag; a missing file or an empty name counts as fixed.
    return !dev.isEmpty() && f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
}

QList<DrivePlace> localDrivePlaces()
{
    QList<DrivePlace> out;
    const QString home = QDir::homePath();
    // Home comes first; documents follow only when it is a real folder other than home.
    out << DrivePlace{slash(home), browsetexts::caption(kSection, QStringLiteral("Node_Home"), home), false};
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QFileInfo(docs).isDir() && slash(docs) != slash(home))
        out << DrivePlace{slash(docs), browsetexts::caption(kSection, QStringLiteral("Node_Documents"), docs), false};
    QList<QStorageInfo> vols = QStorageInfo::mountedVolumes();
    // Sorted by mount path, so the drive list keeps a steady order.
    std::sort(vols.begin(), vols.end(), [](const QStorageInfo& a, const QStorageInfo& b) { return a.rootPath() < b.rootPath(); });
    for (const QStorageInfo& v : vols) {
        const QString type = QString::fromLatin1(v.fileSystemType());
        if (!v.isValid() || isPseudoFileSystem(type, v.rootPath()) || isNetworkFileSystem(type))
            continue;
        DrivePlace d;
        d.path = slash(v.rootPath());
        d.text = v.rootPath() == QLatin1String("/") ? QStringLiteral("/") : v.rootPath();
        // A volume label, when there is one, goes before the mount path, as in "Data (/mnt/data)".
        if (!v.name().isEmpty())
            d.text = v.name() + QStringLiteral(" (") + v.rootPath() + u')';
        d.removable = isRemovable(v);
        out << d;
    }
    return out;
}

QList<NetworkShare> networkShares()
{
    QList<NetworkShare> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString type = QString::fromLatin1(v.fileSystemType());
        if (!isNetworkFileSystem(type))
            continue;
        NetworkShare s;
        s.path = slash(v.rootPath());
        // gvfs mounts carry no parseable device; they are grouped under one "gvfs" server and
        // named after their mount folder.
        if (type == QLatin1String("fuse.gvfsd-fuse")) {
            s.server = QStringLiteral("gvfs");
            s.share = QFileInfo(v.rootPath()).fileName();
        } else if (!splitNetworkDevice(QString::fromLocal8Bit(v.device()), &s.server, &s.share)) {
            // A share whose device yields no server is left out.
            continue;
        }
        // An empty share name falls back to the mount path.
        if (s.share.isEmpty())
            s.share = v.rootPath();
        out << s;
    }
    return out;
}

// ---------------------------------------------------------------- tree view

TFolderView::TFolderView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FolderView"));
    setHeaderHidden(true);
    setIndentation(19);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::Text, Qt::white);
    setPalette(pal);
    // The box holds this view as receiver; the destructor detaches it so that jobs still running
    // post nothing more.
    m_box = std::make_shared<ScanPostBox>(this, [this](const ScanBatch& b) { applyBatch(b); });
    connect(this, &QTreeWidget::itemExpanded, this, &TFolderView::onExpanded);
}

TFolderView::~TFolderView()
{
    // Detaching stops later posts, and setting every token makes the running jobs stop at their
    // next check.
    m_box->detach();
    for (const CancelToken& t : std::as_const(m_tokens))
        t->store(true);
}

TNodeData TFolderView::nodeData(const QTreeWidgetItem* n)
{
    TNodeData d;
    if (!n)
        return d;
    // An item without these roles gives level 0, kind 0 and an empty path.
    d.Level = n->data(0, kDataRole).toInt();
    d.Path = n->data(0, kPathRole).toString();
    d.Kind = n->data(0, kKindRole).toInt();
    return d;
}

void TFolderView::setNodeData(QTreeWidgetItem* n, const TNodeData& d)
{
    n->setData(0, kDataRole, d.Level);
    n->setData(0, kPathRole, d.Path);
    n->setData(0, kKindRole, d.Kind);
}

quint64 TFolderView::nodeId(const QTreeWidgetItem* n) const { return n ? n->data(0, kIdRole).toULongLong() : 0; }

QTreeWidgetItem* TFolderView::addNode(QTreeWidgetItem* parent, const QString& text, const TNodeData& d)
{
    QTreeWidgetItem* n = makeNode(text, d);
    if (parent)
        parent->addChild(n);
    else
        addTopLevelItem(n);
    return n;
}

QTreeWidgetItem* TFolderView::makeNode(const QString& text, const TNodeData& d)
{
    auto* n = new QTreeWidgetItem;
    n->setText(0, text);
    // The icon is fetched once, on the first node made.
    if (m_folderIcon.isNull())
        m_folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    n->setIcon(0, m_folderIcon);
    setNodeData(n, d);
    // Each node takes the next id in turn and m_byId maps it back; forget removes the entry when
    // the node goes.
    const quint64 id = m_nextId++;
    n->setData(0, kIdRole, id);
    m_byId.insert(id, n);
    return n;
}

void TFolderView::forget(QTreeWidgetItem* n)
{
    // Depth first: each descendant's id, walk and token go too, and a scan running for any of them
    // is cancelled.
    for (int i = 0; i < n->childCount(); ++i)
        forget(n->child(i));
    const quint64 id = nodeId(n);
    m_byId.remove(id);
    m_walks.remove(id);
    if (CancelToken t = m_tokens.take(id))
        t->store(true);
}

void TFolderView::deleteChildren(QTreeWidgetItem* node)
{
    // Taken out of the view at once (one removal for the view instead of one per node), then freed.
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    // Forgotten before deletion, so m_byId never holds a freed item.
    for (QTreeWidgetItem* c : children)
        forget(c);
    qDeleteAll(children);
}

void TFolderView::deleteNode(QTreeWidgetItem* node)
{
    forget(node);
    delete node;
}

void TFolderView::clearTree()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        forget(topLevelItem(i));
    // clear() deletes the items after they have been forgotten.
    clear();
}

QTreeWidgetItem* TFolderView::resolve(quint64 anchorId, const QStringList& below) const
{
    // Follows below by item text, taking the first child with each name; any missing step gives
    // null. An empty below returns the anchor itself, or null for an unknown id.
    QTreeWidgetItem* n = m_byId.value(anchorId);
    for (const QString& name : below) {
        if (!n)
            return nullptr;
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < n->childCount() && !next; ++i)
            if (n->child(i)->text(0) == name)
                next = n->child(i);
        n = next;
    }
    return n;
}

void TFolderView::StartFolderThread(QTreeWidgetItem* node)
{
    const quint64 id = nodeId(node);
    // A job already running for this node is cancelled. Its later batches fail the token check in
    // applyBatch, and its end batch no longer matches m_tokens.
    if (CancelToken old = m_tokens.take(id))
        old->store(true);
    CancelToken token = makeCancelToken();
    m_tokens.insert(id, token);
    // A plain scan replaces a walk from the same node, so relistAfterChange no longer restarts
    // that walk.
    m_walks.remove(id);
    const QString path = slash(nodeData(node).Path);
    // Matched by exactly one end batch per job in applyBatch; scansIdle is emitted when the count
    // returns to zero.
    ++m_inFlight;
    std::shared_ptr<ScanPostBox> box = m_box;
    // The job captures the box, token, id and path by value, never the view or the item.
    runDetached([box, token, id, path] {
        scanFolderJob(box, token, id, {}, path);
        // The end of the job is told even when it was cancelled, so that the count stays right.
        ScanBatch end;
        end.last = true;
        end.token = token;
        end.jobId = id;
        box->post(end);
    });
}

void TFolderView::walkTo(QTreeWidgetItem* from, const QStringList& names)
{
    const quint64 id = nodeId(from);
    if (CancelToken old = m_tokens.take(id))
        old->store(true);
    CancelToken token = makeCancelToken();
    m_tokens.insert(id, token);
    m_walks.insert(id, names);
    const QString base = slash(nodeData(from).Path);
    ++m_inFlight;
    std::shared_ptr<ScanPostBox> box = m_box;
    runDetached([box, token, id, base, names] {
        QString folder = base;
        QStringList below;
        // Lists base, then each folder on the way, one level deeper each time; the pass i ==
        // names.size() lists the target with no wayOn. For names {"a","b"}: base with wayOn "a",
        // then base/a/ below {"a"} with wayOn "b", then base/a/b/ below {"a","b"}.
        for (int i = 0; i <= names.size() && !token->load(); ++i) {
            scanFolderJob(box, token, id, below, folder, 256, i < names.size() ? names[i] : QString());
            if (i == names.size())
                break;
            below << names[i];
            folder += names[i] + u'/';
        }
        ScanBatch sel;
        sel.anchorId = id;
        sel.below = below;
        // A cancelled walk still posts this batch, but its set token makes applyBatch drop it.
        sel.selectTarget = !token->load();
        sel.token = token;
        box->post(sel);
        ScanBatch end;
        end.last = true;
        end.token = token;
        end.jobId = id;
        // The end batch goes out even after a cancel, so m_inFlight is lowered for every walk.
        box->post(end);
    });
}

void TFolderView::relistAfterChange(QTreeWidgetItem* node)
{
    const quint64 id = nodeId(node);
    // Only a node with a plain scan running is rescanned; a node with nothing running is left as
    // it is.
    if (m_tokens.contains(id) && !m_walks.contains(id))
        StartFolderThread(node);
    // A walk lists each folder on its way: the one changed may be among them.
    const QList<quint64> walks = m_walks.keys();
    for (const quint64 anchor : walks) {
        const QStringList names = m_walks.value(anchor);
        // k runs from 0 to names.size(), covering the anchor and every folder on the walk's path;
        // any match restarts the whole walk from its anchor.
        for (qsizetype k = 0; k <= names.size(); ++k)
            if (resolve(anchor, names.mid(0, k)) == node) {
                walkTo(m_byId.value(anchor), names);
                break;
            }
    }
}

void TFolderView::applyBatch(const ScanBatch& b)
{
    // anchorId 0 marks a job's end batch; jobId names the node the job ran for.
    if (b.anchorId == 0) {
        // The end of one job.
        if (const auto it = m_tokens.constFind(b.jobId); it != m_tokens.cend() && *it == b.token) {
            m_tokens.erase(it);
            m_walks.remove(b.jobId);
        }
        if (--m_inFlight == 0)
            emit scansIdle();
        return;
    }
    if (b.token && b.token->load())
        return;  // a listing replaced by a newer one
    // Batches of a walk resolve through below, so each reaches the folder listed at that step of
    // the walk.
    QTreeWidgetItem* node = resolve(b.anchorId, b.below);
    if (!node)
        return;  // the node went while its folder was listed
    if (b.selectTarget) {
        // The walk has listed these folders already: opening them lists nothing again, whenever the
        // view tells of the expansion (choosing a node opens its parents too).
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            if (!p->isExpanded()) {
                // Recorded before setExpanded, so onExpanded finds the id and skips the rescan.
                m_quietExpand.insert(nodeId(p));
                p->setExpanded(true);
            }
        setCurrentItem(node);
        node->setSelected(true);
        scrollToItem(node);
        emit walkDone(node);
        return;
    }
    setUpdatesEnabled(false);
    // A refill keeps the chosen folder chosen when it is among the node's new children.
    QString keptPath;
    // Only on a first batch: if the current item or one of its ancestors is a direct child of
    // node, its path is kept before the children are deleted.
    for (QTreeWidgetItem* c = currentItem(); c && b.first; c = c->parent())
        if (c->parent() == node) {
            keptPath = nodeData(currentItem()).Path;
            break;
        }
    // A first batch replaces all children; later batches append to them.
    if (b.first)
        deleteChildren(node);
    const TNodeData pd = nodeData(node);
    const QString base = slash(pd.Path);
    // The batch's nodes are made apart and handed to the view at once: one insertion for the view
    // to lay out instead of one per folder.
    QList<QTreeWidgetItem*> made;
    made.reserve(b.entries.size());
    QTreeWidgetItem* kept = nullptr;
    for (const FolderEntry& e : b.entries) {
        const QString path = base + e.name + u'/';
        // Children inherit the parent's kind one level deeper. The first child, when known,
        // becomes a single grandchild, so the node shows an expand button.
        QTreeWidgetItem* c = makeNode(e.name, {pd.Level + 1, path, pd.Kind});
        if (!e.firstChild.isEmpty())
            c->addChild(makeNode(e.firstChild, {pd.Level + 2, path + e.firstChild + u'/', pd.Kind}));
        // Only the new child or its placeholder can match. Example: keptPath "/home/a/b/" and
        // entry "a" with first child "b" select the placeholder; a deeper kept path leaves kept
        // null.
        if (!keptPath.isEmpty() && keptPath.startsWith(path)) {
            QTreeWidgetItem* k = path == keptPath ? c : c->child(0);
            if (k && nodeData(k).Path == keptPath)
                kept = k;
        }
        made << c;
    }
    node->addChildren(made);
    if (kept)
        setCurrentItem(kept);
    setUpdatesEnabled(true);
}

void TFolderView::keyPressEvent(QKeyEvent* e)
{
    QTreeWidgetItem* before = currentItem();
    // Enter on a current item is handled here and never reaches QTreeWidget.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && before && state() != EditingState) {
        // Enter chooses the folder, as a click does (it is not the dialog's OK).
        e->accept();
        emit nodeChosenByKey(before);
        return;
    }
    QTreeWidget::keyPressEvent(e);
    // Any other key that moves the current item, such as an arrow key, reports the new item.
    if (QTreeWidgetItem* now = currentItem(); now && now != before)
        emit nodeChosenByKey(now);
}

void TFolderView::onExpanded(QTreeWidgetItem* node)
{
    // remove returns true when the id was recorded, so each quiet expansion is skipped exactly
    // once.
    if (m_quietExpand.remove(nodeId(node)) || ExpandLockFlg)
        return;
    const TNodeData d = nodeData(node);
    // Kind 0 is the Computer tree and kind 1 the Network tree, as FolderTreeInit sets them. The
    // roots are never scanned, and neither are network servers at level 1, whose shares are
    // scanned at start.
    if ((d.Kind == 0 && d.Level > 0) || (d.Kind == 1 && d.Level > 1)) {
        setUpdatesEnabled(false);
        // The present children stay until the new listing replaces them, so the node keeps its button.
        StartFolderThread(node);
        setUpdatesEnabled(true);
    }
}

// ---------------------------------------------------------------- frame

TFolderView_Frame::TFolderView_Frame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FolderView_Frame1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    FolderView = new TFolderView(this);
    v->addWidget(FolderView);
    PopMenu_Folda = new QMenu(this);
    PopMenu_Folda->setObjectName(QStringLiteral("PopMenu_Folda"));
    Add1 = PopMenu_Folda->addAction(browsetexts::caption(kSection, QStringLiteral("PopMenu_Add")));
    Delete1 = PopMenu_Folda->addAction(browsetexts::caption(kSection, QStringLiteral("PopMenu_Delete")));
    NameChange = PopMenu_Folda->addAction(browsetexts::caption(kSection, QStringLiteral("PopMenu_NameChange")));
    Add1->setObjectName(QStringLiteral("Add1"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    NameChange->setObjectName(QStringLiteral("NameChange"));
}

void TFolderView_Frame::FolderTreeInit()
{
    TFolderView* tv = FolderView;
    tv->clearTree();
    PickFolderFiles.clear();
    FileListFolder.clear();
    const QString computer = browsetexts::caption(kSection, QStringLiteral("Root_Computer"), QStringLiteral("Computer"));
    const QString network = browsetexts::caption(kSection, QStringLiteral("Root_Network"), QStringLiteral("Network"));
    m_computer = tv->addNode(nullptr, computer, {0, computer, 0});
    m_computer->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    const QList<DrivePlace> places = drivePlaces();
    // The drive the start folder lies on: the longest place path it begins with.
    const QString start = slash(StartFolder);
    int startDrive = -1;
    // Example: places "/" and "/home/u/" with start "/home/u/pics/" both match, and "/home/u/"
    // wins as the longer. An empty start matches none.
    for (int i = 0; i < places.size(); ++i)
        if (!start.isEmpty() && start.startsWith(places[i].path)
            && (startDrive < 0 || places[i].path.size() > places[startDrive].path.size()))
            startDrive = i;
    for (int i = 0; i < places.size(); ++i) {
        QTreeWidgetItem* n = tv->addNode(m_computer, places[i].text, {1, places[i].path, 0});
        n->setIcon(0, style()->standardIcon(places[i].removable ? QStyle::SP_DriveFDIcon : QStyle::SP_DriveHDIcon));
        // The start drive is not scanned here; the walk started by SelectFolderPath lists it
        // instead.
        if (i != startDrive)
            tv->StartFolderThread(n);
    }
    m_network = tv->addNode(nullptr, network, {0, network, 1});
    m_network->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    QHash<QString, QTreeWidgetItem*> servers;
    for (const NetworkShare& s : shares()) {
        // A reference into servers, so each server node is made once and later shares of the same
        // server go under it.
        QTreeWidgetItem*& srv = servers[s.server];
        if (!srv) {
            srv = tv->addNode(m_network, s.server, {1, QStringLiteral("//") + s.server + u'/', 1});
            srv->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
        }
        QTreeWidgetItem* sh = tv->addNode(srv, s.share, {2, s.path, 1});
        sh->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
        tv->StartFolderThread(sh);
    }
    // While the flag is set, onExpanded ignores the Computer root opening.
    tv->ExpandLockFlg = true;
    m_computer->setExpanded(true);
    tv->ExpandLockFlg = false;
    // The walk runs only when the start folder lies on a listed drive.
    if (startDrive >= 0)
        SelectFolderPath(StartFolder);
}

void TFolderView_Frame::SelectFolderPath(const QString& path)
{
    const QString target = slash(path);
    // The deepest node whose path the target begins with, among drives and network shares.
    QTreeWidgetItem* best = nullptr;
    // Candidates are each root's children and grandchildren; a grandchild counts only when it is
    // of kind 1, that is a share under its server.
    for (QTreeWidgetItem* root : {m_computer, m_network}) {
        if (!root)
            continue;
        for (int i = 0; i < root->childCount(); ++i) {
            QList<QTreeWidgetItem*> cands{root->child(i)};
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                cands << root->child(i)->child(j);
            for (QTreeWidgetItem* c : cands) {
                const TNodeData d = TFolderView::nodeData(c);
                if ((c->parent() == root || d.Kind == 1) && d.Level >= 1 && d.Path.endsWith(u'/')
                    && target.startsWith(d.Path) && (!best || d.Path.size() > TFolderView::nodeData(best).Path.size()))
                    best = c;
            }
        }
    }
    if (!best)
        return;
    // Example: best "/home/u/" and target "/home/u/pics/trip/" give names {"pics","trip"}. A
    // target equal to best's path gives none, and the walk only lists and selects best.
    const QString rest = target.mid(TFolderView::nodeData(best).Path.size());
    QStringList names = rest.split(u'/', Qt::SkipEmptyParts);
    FolderView->walkTo(best, names);
}

QStringList TFolderView_Frame::filterFiles(const QString& folder, int filter)
{
    QStringList paths;
    // Lists the file system directly and on this thread, whatever lister tests have set; the
    // temporary atomic lives until the call returns.
    fileSystemFileLister()(folder, std::atomic<bool>(false), &paths);
    QStringList out;
    for (const QString& p : filesOfKind(paths, filter))
        out << QFileInfo(p).fileName();
    return out;
}

void TFolderView_Frame::FillFileList()
{
    QTreeWidgetItem* n = FolderView->currentItem();
    if (!n)
        return;
    const TNodeData d = TFolderView::nodeData(n);
    // A root node clears the folder and the list; any other node lists its files of FileFilter's
    // kind, by name only.
    FileListFolder = d.Level != 0 ? d.Path : QString();
    PickFolderFiles.clear();
    if (d.Level == 0)
        return;
    PickFolderFiles = filterFiles(d.Path, FileFilter);
}
