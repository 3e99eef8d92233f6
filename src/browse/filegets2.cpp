/*
 * A file and folder picker dialog: a folder tree on the left, the files of the chosen folder in a
 * list, a preview square, and a name edit for the save modes, with PickMode selecting photos (0),
 * a layout to open (1), a layout name to save (2), a folder (4), a snapshot name to save (5) and
 * modes 3 and 6. The first show runs FormShow, which picks the start folder and calls listFolder.
 * listFolder starts a background job whose batches come back through m_listBox to onListBatch;
 * only the current generation's batches fill the list. Choosing an entry updates the name label
 * and, through ImageFileReadSelect, the preview. OK fills PickedFiles, PickSelectedFile and
 * PickResult by mode, and the tree's pop-up menu adds, deletes and renames folders, renaming
 * through an inline edit that the event filter commits.
 */
#include "browse/filegets2.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/browsetexts.h"
#include "browse/folderview.h"
#include "browse/layoutpreview.h"
#include "browse/stripmodel.h"
#include "common/files.h"
#include "common/hinttext.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "common/settings.h"
#include "platform/imagekit/ikcore.h"
#include "platform/uiservices.h"

namespace {
// The caption section this dialog's texts are read from with browsetexts::caption; the OK and
// Cancel captions come from the shared "ALL" section instead.
const QString kSection = QStringLiteral("FrmFileGets2");
// Side in pixels of the square preview label; fitPreview and the IKFileLoad size both use it, so a
// picture is fitted inside 170 by 170.
constexpr int kPreviewSide = 170;

// A child widget paints its palette's window colour only with autoFillBackground set, so both
// steps are needed for the dark background to show.
void setDark(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The folder that holds the folder path (with or without its trailing slash), with a trailing slash.
QString parentFolderOf(const QString& folder)
{
    // cleanPath drops a trailing separator first, so "/p/a/" and "/p/a" both give "/a"'s parent:
    // "/p/a/" becomes "/p/a", its path is "/p", and the result is "/p" with the separator
    // AddTrailingBackslash adds.
    return AddTrailingBackslash(QFileInfo(QDir::cleanPath(folder)).path());
}

// Whether a file of that name is in the folder, the name compared without case as the picker
// compares names (a layout saved as "plan.cp2" is the one a name "plan.CP2" replaces).
bool fileExistsByName(const QString& path)
{
    // The exact name is checked first; the folder is scanned only when that fails.
    if (QFileInfo::exists(path))
        return true;
    const QFileInfo fi(path);
    const QString wanted = UpperCaseMbcs(fi.fileName());
    // Hidden and system files are scanned too, so a hidden file whose name differs only in case
    // also counts as present.
    QDirIterator it(fi.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (UpperCaseMbcs(it.fileName()) == wanted)
            return true;
    }
    return false;
}

// The loaded node whose folder is path (with its trailing slash), or nullptr.
QTreeWidgetItem* nodeWithPath(const TFolderView* tv, const QString& path)
{
    // A breadth-first walk over the nodes the tree has loaded; folders not yet loaded below a node
    // are not searched. Each node's path is compared after AddTrailingBackslash, so path must
    // carry its trailing separator.
    QList<QTreeWidgetItem*> todo;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        todo << tv->topLevelItem(i);
    while (!todo.isEmpty()) {
        QTreeWidgetItem* n = todo.takeFirst();
        if (AddTrailingBackslash(TFolderView::nodeData(n).Path) == path)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            todo << n->child(i);
    }
    return nullptr;
}

// The icon of a photo in the file list: a small landscape picture in a frame.
QIcon photoIcon()
{
    // A 16 by 16 transparent pixmap drawn once by the constructor and kept in m_photoIcon for
    // every photo entry.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.setBrush(QColor(0xa8, 0xd8, 0xff));
    p.drawRect(1, 2, 13, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x9a, 0x3c));
    p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(14, 13)}));
    p.setBrush(QColor(0xff, 0xc8, 0x30));
    p.drawEllipse(QPoint(11, 5), 1, 1);
    p.end();
    return QIcon(pm);
}

// A folder name the user typed may not leave its parent folder or be empty.
bool validFolderName(const QString& name)
{
    // Refuses the empty name, "." and "..", any slash and a NUL character; every other character
    // is passed on to the rename.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
        && !name.contains(QChar(0));
}
} // namespace

// Grid layout: row 0 the folder label across three columns, row 1 the two headings, rows 2 to 7
// the tree, the file list and the right-hand button column, row 8 the name edit used by the save
// modes.
TFrmFileGets2::TFrmFileGets2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFileGets2"));
    setDark(this);
    auto* grid = new QGridLayout(this);
    LblFolda = new QLabel(this);
    LblFile = new QLabel(this);
    LblDirectory = new QLabel(this);
    LblDirectory->setObjectName(QStringLiteral("LblDirectory"));
    FolderView_Frame1 = new TFolderView_Frame(this);
    FolderView_Frame1->setMinimumSize(360, 493);
    FileListView = new QListWidget(this);
    FileListView->setObjectName(QStringLiteral("FileListView"));
    // Extended selection lets photo mode pick several files; OK in mode 0 collects every selected
    // row.
    FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListView->setMinimumWidth(242);
    LblFileName = new QLabel(this);
    LblFileName2 = new QLabel(this);
    EdtFileName = new QLineEdit(this);
    EdtFileName->setObjectName(QStringLiteral("EdtFileName"));
    CBoxPreview = new QCheckBox(this);
    CBoxPreview->setObjectName(QStringLiteral("CBoxPreview"));
    PnlPreview = new QLabel(this);
    PnlPreview->setObjectName(QStringLiteral("PnlPreview"));
    PnlPreview->setFixedSize(kPreviewSide, kPreviewSide);
    PnlPreview->setAlignment(Qt::AlignCenter);
    PnlPreview->setAutoFillBackground(true);
    QPalette pp = PnlPreview->palette();
    pp.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pp.setColor(QPalette::WindowText, Qt::black);
    PnlPreview->setPalette(pp);
    LblFileType = new QLabel(this);
    LblImageN = new QLabel(this);
    BBtnMoveUp = new QToolButton(this);
    BBtnMoveUp->setArrowType(Qt::UpArrow);
    BBtnMoveDown = new QToolButton(this);
    BBtnMoveDown->setArrowType(Qt::DownArrow);
    PnlBtnOk = new QPushButton(this);
    PnlBtnOk->setObjectName(QStringLiteral("PnlBtnOk"));
    PnlCancel = new QPushButton(this);
    PnlCancel->setObjectName(QStringLiteral("PnlCancel"));
    PnlALL = new QPushButton(this);
    PnlClear = new QPushButton(this);
    // The rename edit is a child of the tree's viewport, so visualItemRect coordinates place it
    // over the node; it stays hidden until NameChangeClick, and the event filter handles its keys.
    EdtFolderName = new QLineEdit(FolderView_Frame1->FolderView->viewport());
    EdtFolderName->hide();
    EdtFolderName->installEventFilter(this);

    grid->addWidget(LblDirectory, 0, 0, 1, 3);
    grid->addWidget(LblFolda, 1, 0);
    grid->addWidget(LblFile, 1, 1);
    grid->addWidget(FolderView_Frame1, 2, 0, 6, 1);
    grid->addWidget(FileListView, 2, 1, 6, 1);
    auto* right = new QVBoxLayout;
    auto* pv = new QHBoxLayout;
    pv->addWidget(CBoxPreview);
    pv->addStretch();
    right->addLayout(pv);
    right->addWidget(PnlPreview);
    right->addWidget(LblFileType);
    right->addWidget(LblFileName);
    right->addWidget(LblImageN);
    auto* moves = new QHBoxLayout;
    moves->addWidget(BBtnMoveUp);
    moves->addWidget(BBtnMoveDown);
    moves->addStretch();
    right->addLayout(moves);
    right->addWidget(PnlALL);
    right->addWidget(PnlClear);
    right->addStretch();
    right->addWidget(PnlBtnOk);
    right->addWidget(PnlCancel);
    grid->addLayout(right, 2, 2, 6, 1);
    auto* save = new QHBoxLayout;
    save->addWidget(LblFileName2);
    save->addWidget(EdtFileName, 1);
    grid->addLayout(save, 8, 0, 1, 3);

    connect(PnlBtnOk, &QPushButton::clicked, this, &TFrmFileGets2::BitBtnOkClick);
    connect(PnlCancel, &QPushButton::clicked, this, &TFrmFileGets2::BitBtnCancelClick);
    connect(PnlALL, &QPushButton::clicked, this, &TFrmFileGets2::BitBtnALLClick);
    connect(PnlClear, &QPushButton::clicked, this, &TFrmFileGets2::BitBtnClearClick);
    connect(BBtnMoveUp, &QToolButton::clicked, this, &TFrmFileGets2::BBtnMoveUpClick);
    connect(BBtnMoveDown, &QToolButton::clicked, this, &TFrmFileGets2::BBtnMoveDownClick);
    connect(CBoxPreview, &QCheckBox::clicked, this, &TFrmFileGets2::CBoxPreviewClick);
    connect(FileListView, &QListWidget::itemClicked, this, &TFrmFileGets2::FileListViewClick);
    // Up and Down in the list preview the entry they move to.
    connect(FileListView, &QListWidget::currentRowChanged, this, [this] {
        // Only while the list has focus: rows set by code (batches, the move buttons) while
        // another widget holds focus do not preview again.
        if (FileListView->hasFocus())
            FileListViewClick();
    });
    connect(FileListView, &QListWidget::itemSelectionChanged, this, [this] {
        // The count label shows the number of selected rows followed by CountSuffix, for example 3
        // selected rows give "3" plus the suffix.
        LblImageN->setText(QString::number(FileListView->selectedItems().size()) + CountSuffix);
    });
    TFolderView* tv = FolderView_Frame1->FolderView;
    connect(tv, &QTreeWidget::itemClicked, this, &TFrmFileGets2::FolderView_Frame1FolderViewClick);
    // A folder reached with the keys shows its files as a click does.
    connect(tv, &TFolderView::nodeChosenByKey, this, &TFrmFileGets2::FolderView_Frame1FolderViewClick);
    // The walk to the start folder ends on the folder the list already shows (or is listing).
    connect(tv, &TFolderView::walkDone, this, [this, tv] {
        QTreeWidgetItem* n = tv->currentItem();
        // The walk's end node is listed again only when the list neither holds its entries nor is
        // still listing them, so an empty listed folder is listed once more.
        if (n && TFolderView::nodeData(n).Path == LblDirectory->text() && (FileListView->count() > 0 || m_listing))
            return;
        FolderView_Frame1FolderViewClick();
    });
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tv, &QWidget::customContextMenuRequested, this, [this, tv](const QPoint& at) {
        // A right click on a node makes it current so the menu actions act on it; a click on empty
        // space leaves the current node as it was.
        if (QTreeWidgetItem* n = tv->itemAt(at))
            tv->setCurrentItem(n);
        FolderView_Frame1->PopMenu_Folda->popup(tv->viewport()->mapToGlobal(at));
    });
    connect(FolderView_Frame1->Add1, &QAction::triggered, this, &TFrmFileGets2::PopMenu_AddClick);
    connect(FolderView_Frame1->Delete1, &QAction::triggered, this, &TFrmFileGets2::PopMenu_DeleteClick);
    connect(FolderView_Frame1->NameChange, &QAction::triggered, this, &TFrmFileGets2::NameChangeClick);
    // The post box is shared with each background job; onListBatch receives the batches on this
    // side, and the destructor detaches it.
    m_listBox = std::make_shared<FileListPostBox>(this, [this](const FileListBatch& b) { onListBatch(b); });
    m_photoIcon = photoIcon();
}

TFrmFileGets2::~TFrmFileGets2()
{
    // Detaching stops delivery of batches posted after this dialog is gone, and the stored token
    // tells a running listing to stop.
    m_listBox->detach();
    if (m_listCancel)
        m_listCancel->store(true);
}

void TFrmFileGets2::FolderTreeInit()
{
    FolderView_Frame1->StartFolder = StartFolder;
    FolderView_Frame1->FolderTreeInit();
}

void TFrmFileGets2::SetCaptionHintTo_FrmFileGets2()
{
    // Without a readable caption file an error box appears and every caption, hint and title is
    // left as it was.
    if (!browsetexts::captionFileReadable()) {
        ui().messageBox(MsgKind::Error, QStringLiteral("ReadError"), QString(), MsgButtons::Ok, this);
        return;
    }
    auto c = [](const char* key) { return browsetexts::caption(kSection, QLatin1String(key)); };
    // No status bar here: the pop-up hints hold both parts.
    auto both = [](const QString& hint) { return hinttext::withLongPart(hint); };
    LblFolda->setText(c("LblFolda_Caption"));
    LblFile->setText(c("LblFile_Caption"));
    CBoxPreview->setText(c("CBoxPreview_Caption"));
    CBoxPreview->setToolTip(both(c("CBoxPreview_Hint")));
    BBtnMoveUp->setToolTip(both(c("BBtnMoveUp_Hint")));
    BBtnMoveDown->setToolTip(both(c("BBtnMoveDown_Hint")));
    PnlALL->setText(c("BitBtnALL_Caption"));
    PnlALL->setToolTip(both(c("BitBtnALL_Hint")));
    PnlClear->setText(c("BitBtnClear_Caption"));
    PnlClear->setToolTip(both(c("BitBtnClear_Hint")));
    // CountSuffix follows the selection count and NoPreviewText fills the preview square whenever
    // no picture is shown.
    CountSuffix = c("Komasuu");
    NoPreviewText = c("PnlPreview_Caption");
    // The text is set only without a pixmap, so a preview already on show is not replaced.
    if (!previewShown())
        PnlPreview->setText(NoPreviewText);
    FolderView_Frame1->Add1->setText(c("PopMenu_Add"));
    FolderView_Frame1->Delete1->setText(c("PopMenu_Delete"));
    FolderView_Frame1->NameChange->setText(c("PopMenu_NameChange"));
    PnlBtnOk->setText(browsetexts::caption(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    PnlCancel->setText(browsetexts::caption(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));
    LblFileName2->setText(GetErrMsg_E060());
    // Indexed by PickMode 0 to 6: mode 3 has no entry and keeps its current title, modes 5 and 6
    // reuse the titles of modes 2 and 4.
    static const char* const kTitles[] = {"Caption", "Caption1", "Caption2", nullptr, "Caption4", "Caption2", "Caption4"};
    if (PickMode >= 0 && PickMode <= 6 && kTitles[PickMode])
        setWindowTitle(c(kTitles[PickMode]));
}

void TFrmFileGets2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs on the first show only; showing the dialog again keeps its folder and list.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmFileGets2::FormShow()
{
    // PickResult starts at 1, so closing the window without OK reports 1; BitBtnOkClick sets 0 and
    // refusals set it back.
    PickResult = 1;
    SetCaptionHintTo_FrmFileGets2();
    QString fallback;
    switch (PickMode) {
    case 0:
        // Photo mode starts in the given file's folder, and in the stored read folder when no file
        // is given.
        PickStartFolder = PickInitialFile.isEmpty() ? ReadEnvImageReadPath(KeyPath) : QFileInfo(PickInitialFile).absolutePath();
        FolderView_Frame1->FileFilter = 0;
        break;
    case 1:
    case 2:
        // The layout commands name the folder (the page's own, or the folder of the last layout
        // saved); without one the stored layout folder.
        if (PickStartFolder.isEmpty())
            PickStartFolder = ReadEnvLayoutDir(KeyPath);
        fallback = GetLayoutFolder();
        FolderView_Frame1->FileFilter = 1;
        break;
    case 3: PickStartFolder = GetPaperFolder(); break;
    case 4:
        PickStartFolder = ReadEnvImageReadPath(KeyPath);
        fallback = GetImageFolder();
        FolderView_Frame1->FileFilter = 0;
        break;
    case 5:
        PickStartFolder = ReadEnvSnapShotDir(KeyPath);
        fallback = GetSnapShotFolder();
        FolderView_Frame1->FileFilter = 0;
        break;
    default: break;
    }
    // Only modes 1, 2, 4 and 5 have a fallback; there a missing start folder is replaced by it and
    // the fallback folder is created if it is missing too. Modes 0 and 3 keep a missing folder.
    if (!QFileInfo(PickStartFolder).isDir() && !fallback.isEmpty()) {
        PickStartFolder = fallback;
        if (!QFileInfo(PickStartFolder).isDir())
            QDir().mkpath(PickStartFolder);
    }
    PickStartFolder = AddTrailingBackslash(PickStartFolder);
    FolderView_Frame1->StartFolder = PickStartFolder;
    FolderView_Frame1->FolderTreeInit();
    // The visibility and size changes below skip modes 3 and 6, which keep the widgets as built.
    const bool photos = PickMode == 0, open = PickMode == 1, save = PickMode == 2 || PickMode == 5, folder = PickMode == 4;
    if (PickMode != 3 && PickMode != 6) {
        for (QWidget* w : {static_cast<QWidget*>(LblFileType), static_cast<QWidget*>(LblImageN),
                           static_cast<QWidget*>(PnlALL), static_cast<QWidget*>(PnlClear),
                           static_cast<QWidget*>(BBtnMoveUp), static_cast<QWidget*>(BBtnMoveDown)})
            w->setVisible(photos);
        LblFileName2->setVisible(save);
        EdtFileName->setVisible(save);
        LblFileName->setVisible(photos || open);
        PnlPreview->setVisible(!save);
        LblFile->setVisible(!folder);
        if (save)
            resize(674, 688);
        else
            resize(884, 600);
    }
    LblDirectory->setText(PickStartFolder);
    CBoxPreview->setChecked(ReadEnvThumbDisp());
    ListClickFlg = true;
    // The given file is chosen once the start folder is listed; its name shows at once.
    m_initialGeneration = PickInitialFile.isEmpty() ? 0 : m_listGeneration + 1;
    listFolder(PickStartFolder);
    // When a batch already handled the initial file, m_initialGeneration is back to 0 and the name
    // is left to selectInitialFile.
    if (!PickInitialFile.isEmpty() && m_initialGeneration != 0) {
        const QString name = QFileInfo(PickInitialFile).fileName();
        LblFileName->setText(name);
        EdtFileName->setText(name);
    }
    // A picker that names a file to save opens with the name in hand: what the user types at once
    // replaces the offered name, and Enter saves.
    if (save) {
        // As the default button, OK takes Enter from the name edit.
        PnlBtnOk->setDefault(true);
        EdtFileName->setFocus(Qt::OtherFocusReason);
        EdtFileName->selectAll();
    }
}

void TFrmFileGets2::offerName(const QString& name)
{
    // A name the user typed (while the folder was being listed) stays.
    if (EdtFileName->isModified())
        return;
    EdtFileName->setText(name);
    // The offered name is selected only when the edit has focus, so typing then replaces it whole.
    if (focusWidget() == EdtFileName)
        EdtFileName->selectAll();
}

void TFrmFileGets2::selectInitialFile()
{
    const QString name = QFileInfo(PickInitialFile).fileName();
    LblFileName->setText(name);
    offerName(name);
    // Names are compared without case; the first match becomes the only selected and current row,
    // and with no match the selection stays as the batch left it.
    for (int i = 0; i < FileListView->count(); ++i)
        if (UpperCaseMbcs(FileListView->item(i)->text()) == UpperCaseMbcs(name)) {
            FileListView->clearSelection();
            FileListView->setCurrentRow(i);
            FileListView->item(i)->setSelected(true);
            break;
        }
    // The preview follows LblFileName, which now holds the given name whether or not it was found
    // in the list.
    ImageFileReadSelect();
}

void TFrmFileGets2::FolderView_Frame1FolderViewClick()
{
    QTreeWidgetItem* n = FolderView_Frame1->FolderView->currentItem();
    if (!n)
        return;
    const TNodeData d = TFolderView::nodeData(n);
    // A click on the folder shown lists it again, as it is now.
    listFolder(d.Level != 0 ? d.Path : QString());
    LblDirectory->setText(d.Path);
}

void TFrmFileGets2::listFolder(const QString& folder)
{
    // The folder shown before: its listing stops and its late batches are dropped.
    if (m_listCancel)
        m_listCancel->store(true);
    m_listCancel = makeCancelToken();
    // Every listing gets a new generation; onListBatch drops batches of any other.
    const quint64 generation = ++m_listGeneration;
    m_listing = true;
    FolderView_Frame1->FileListFolder = folder;
    FolderView_Frame1->PickFolderFiles.clear();
    FileListView->clear();
    // With no folder the empty last batch goes through onListBatch directly, so the name and
    // preview are cleared and filesListed is still emitted.
    if (folder.isEmpty()) {
        FileListBatch none;
        none.generation = generation;
        none.last = true;
        onListBatch(none);
        return;
    }
    // The job runs detached from this thread with its own copies of the post box, token,
    // generation, folder, filter and batch size, posting its results to the box.
    runDetached([box = m_listBox, cancel = m_listCancel, generation, folder, filter = FolderView_Frame1->FileFilter,
                 batch = m_listBatch] { fileListJob(box, cancel, generation, folder, filter, batch); });
}

void TFrmFileGets2::onListBatch(const FileListBatch& b)
{
    // Batches of a replaced listing, or arriving after the last one, are dropped.
    if (b.generation != m_listGeneration || !m_listing)
        return;  // a folder no longer shown
    // Painting is held while a batch is added, and released below before filesListed.
    FileListView->setUpdatesEnabled(false);
    const bool wasEmpty = FileListView->count() == 0;
    // The entries are files of the folder: photos get the photo icon, layout documents a document's.
    const QIcon icon = FolderView_Frame1->FileFilter == 0 ? m_photoIcon : style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& p : b.paths) {
        const QString n = QFileInfo(p).fileName();
        FolderView_Frame1->PickFolderFiles << n;
        FileListView->addItem(new QListWidgetItem(icon, n));
    }
    const bool initialFile = b.generation == m_initialGeneration;
    // The first entries of a folder: the first one is chosen as soon as it is there (the given
    // file, once the folder is complete).
    const bool chooseFirst = FileListView->count() > 0 && (!PickInitialFile.isEmpty() || PickMode != 2);
    // Only the batch that makes the list non-empty chooses; the initial file's listing waits for
    // its last batch instead.
    if (wasEmpty && chooseFirst && !initialFile) {
        // The save modes 2 and 5 do not select a row by code; chooseListEntry then acts only if
        // the list already has a current item.
        if (PickMode != 2 && PickMode != 5) {
            FileListView->setCurrentRow(0);
            FileListView->item(0)->setSelected(true);
        }
        chooseListEntry(false);
    }
    if (b.last) {
        // An empty finished folder clears the name and the preview left from the folder before.
        m_listing = false;
        if (FolderView_Frame1->PickFolderFiles.isEmpty()) {
            LblFileName->clear();
            clearPreview();
        }
        if (initialFile) {
            m_initialGeneration = 0;
            // The first row is selected before selectInitialFile, so a given file that is not in
            // the folder leaves the first entry chosen.
            if (chooseFirst && PickMode != 2 && PickMode != 5) {
                FileListView->setCurrentRow(0);
                FileListView->item(0)->setSelected(true);
            }
            selectInitialFile();
        }
    }
    FileListView->setUpdatesEnabled(true);
    // filesListed is emitted once per listing, after the list is complete and painted again.
    if (b.last)
        emit filesListed();
}

QString TFrmFileGets2::currentName() const
{
    const QListWidgetItem* it = FileListView->currentItem();
    return it ? it->text() : QString();
}

void TFrmFileGets2::FileListViewClick() { chooseListEntry(true); }

void TFrmFileGets2::chooseListEntry(bool byUser)
{
    // Cancel clears ListClickFlg, so clicks and late batches after it change nothing.
    if (!ListClickFlg || !FileListView->currentItem())
        return;
    LblFileName->setText(currentName());
    // The folder picker (mode 4) leaves the name edit alone. A user's click overwrites the edit;
    // an automatic choice goes through offerName, which keeps a typed name.
    if (PickMode != 4) {
        if (byUser)
            EdtFileName->setText(currentName());
        else
            offerName(currentName());
    }
    ImageFileReadSelect();
}

QString TFrmFileGets2::GetselectFileName() const
{
    // The path joins LblDirectory and LblFileName; it is returned only when the name is not empty
    // and names an existing file, so a folder or a missing file gives an empty string.
    const QString p = AddTrailingBackslash(LblDirectory->text()) + LblFileName->text();
    return !LblFileName->text().isEmpty() && QFileInfo(p).isFile() ? p : QString();
}

void TFrmFileGets2::ImageFileReadSelect()
{
    // Photo and folder modes preview through ImageKit; the other modes read the picture stored in
    // a layout file.
    if (PickMode == 0 || PickMode == 4)
        ImageFileRead();
    else
        ParamFile2ImageFileRead();
}

void TFrmFileGets2::clearPreview()
{
    PnlPreview->setPixmap(QPixmap());
    PnlPreview->setText(NoPreviewText);
}

bool TFrmFileGets2::previewShown() const { return !PnlPreview->pixmap().isNull(); }

void TFrmFileGets2::showPreviewImage(const QImage& img, int pictureWidth, int pictureHeight)
{
    // The picture is drawn into the rectangle fitPreview gives inside the square; the gray fill
    // shows around it.
    const QRect r = fitPreview(kPreviewSide, kPreviewSide, pictureWidth, pictureHeight);
    QPixmap pm(kPreviewSide, kPreviewSide);
    pm.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(r, img);
    p.end();
    PnlPreview->setPixmap(pm);
}

void TFrmFileGets2::ImageFileType()
{
    LblFileType->clear();
    // The size is shown only while the preview box is checked.
    if (!CBoxPreview->isChecked())
        return;
    const QString path = GetselectFileName();
    IKFILEINFO info{};
    // IKFileType fills info with the picture's size; when the list is empty, no file is chosen or
    // the type is not known, the name label is cleared too.
    if (FileListView->count() == 0 || path.isEmpty()
        || !ImageKitProcs.IKFileType(path.toUtf8().constData(), 0, &info)) {
        LblFileName->clear();
        return;
    }
    // A 640 by 480 picture shows "( 640 * 480)".
    LblFileType->setText(QStringLiteral("( ") + QString::number(info.width) + QStringLiteral(" * ")
                         + QString::number(info.height) + u')');
}

void TFrmFileGets2::ImageFileRead()
{
    ImageFileType();
    const QString path = GetselectFileName();
    if (FileListView->count() == 0 || path.isEmpty()) {
        LblFileType->clear();
        LblFileName->clear();
        clearPreview();
        return;
    }
    // The current row is selected again so the preview matches a selected entry.
    if (QListWidgetItem* it = FileListView->currentItem())
        it->setSelected(true);
    if (!CBoxPreview->isChecked()) {
        clearPreview();
        return;
    }
    const QByteArray p8 = path.toUtf8();
    IKFILEINFO info{};
    uint32_t h = 0;
    if (ImageKitProcs.IKFileType(p8.constData(), 0, &info))
        h = ImageKitProcs.IKFileLoad(p8.constData(), kPreviewSide, 0, 0, 0, "", "", "");
    if (!h) {
        ui().beep();
        ui().messageBox(MsgKind::Error, BuildErrMsg_E059(), QString(), MsgButtons::Ok, this);
        clearPreview();
        LblFileType->clear();
        LblFileName->clear();
        return;
    }
    const QRect r = fitPreview(kPreviewSide, kPreviewSide, info.width, info.height);
    // expandedTo keeps the image at least 1 by 1 even when the fitted rectangle is empty.
    QImage img(r.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&img);
    ImageKitProcs.IKImageOut(&p, h, 0, 0, img.width(), img.height(), 0, 0, 0);
    p.end();
    // The handle is freed once its picture is drawn into img.
    ImageKitProcs.IKFreeMemory(h);
    showPreviewImage(img, info.width, info.height);
}

void TFrmFileGets2::ParamFile2ImageFileRead()
{
    // PickSelectedFile stays empty when the preview is off or the list is empty; mode 1's OK reads
    // the file name again itself.
    PickSelectedFile.clear();
    if (!CBoxPreview->isChecked())
        return;
    if (FileListView->count() == 0) {
        clearPreview();
        return;
    }
    PickSelectedFile = GetselectFileName();
    if (PickSelectedFile.isEmpty()) {
        clearPreview();
        return;
    }
    const LayoutPreview lp = readLayoutPreview(PickSelectedFile);
    // Files that are no layout, cannot be read or are damaged show the no-preview text.
    if (lp.result == LayoutPreview::NotALayout || lp.result == LayoutPreview::Unreadable
        || lp.result == LayoutPreview::Damaged) {
        clearPreview();
        return;
    }
    if (lp.result == LayoutPreview::NoPicture) {
        clearPreview();
        return;
    }
    // The paper name becomes the hint of both the preview and the file list.
    const QString hint = BuildErrMsg_E086() + lp.paperName;
    PnlPreview->setToolTip(hint);
    FileListView->setToolTip(hint);
    // Decoded with the bounds of every picture file: a preview that would take long is not shown.
    QImage img;
    const auto* data = reinterpret_cast<const uint8_t*>(lp.jpeg.constData());
    // The stored bytes are used only when they hold a JPEG that decodes with result 0; anything
    // else leaves img null and the preview cleared.
    if (!ik::isJpeg(data, size_t(lp.jpeg.size())) || ik::jpegDecode(data, size_t(lp.jpeg.size()), 0, &img, nullptr) != 0)
        img = QImage();
    if (img.isNull()) {
        clearPreview();
        return;
    }
    showPreviewImage(img, img.width(), img.height());
}

void TFrmFileGets2::CBoxPreviewClick()
{
    // With the box checked and a file chosen the preview is made; unchecking, or checking without
    // a file, clears it and the size text.
    if (CBoxPreview->isChecked() && !GetselectFileName().isEmpty()) {
        ImageFileReadSelect();
        return;
    }
    clearPreview();
    LblFileType->clear();
}

bool TFrmFileGets2::ConfirmOverwrite()
{
    const QString path = AddTrailingBackslash(LblDirectory->text()) + EdtFileName->text();
    // The name is looked for without case, so "plan.CP2" finds a saved "plan.cp2". Answering
    // Cancel to the question sets PickResult to 1; the function returns true either way.
    if (fileExistsByName(path)
        && ui().messageBox(MsgKind::Information, path + GetErrMsg_E115(), QString(), MsgButtons::OkCancel, this)
               == MsgResult::Cancel)
        PickResult = 1;
    return true;
}

void TFrmFileGets2::BitBtnOkClick()
{
    // 0 stands for a pick made; each refusal below sets 1 (or 2 in photo mode) before returning.
    PickResult = 0;
    const QString folder = AddTrailingBackslash(LblDirectory->text());
    // No folder shown, or only the root, is refused and the folder label is emptied.
    if (folder.isEmpty() || folder == QLatin1String("/")) {
        ui().beep();
        ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E081(), QString(), MsgButtons::Ok, this);
        LblDirectory->clear();
        PickResult = 1;
        return;
    }
    auto refuseEmptyName = [this] {
        ui().beep();
        ui().messageBox(MsgKind::Confirmation, GetErrMsg_E116(), QString(), MsgButtons::Ok, this);
        PickResult = 1;
        EdtFileName->setFocus();
    };
    // A name typed with a folder (a full path, or a path below the shown folder) saves into that
    // folder: it becomes the folder result and the edit keeps the file name alone. A folder that does
    // not exist is named in the refusal, and the dialog stays open.
    auto takeTypedFolder = [this, &folder] {
        const QString typed = EdtFileName->text();
        if (!typed.contains(u'/'))
            return true;
        // A relative typed path is taken from the shown folder: with "/p/" shown and "sub/a.CP2"
        // typed, dir is "/p/sub", the label becomes "/p/sub/" and the edit keeps "a.CP2".
        const QFileInfo fi(QDir::isAbsolutePath(typed) ? typed : folder + typed);
        const QString dir = QDir::cleanPath(fi.absolutePath());
        if (!QFileInfo(dir).isDir()) {
            ui().beep();
            ui().messageBox(MsgKind::Confirmation, GetErrMsg_E201() + dir, QString(), MsgButtons::Ok, this);
            PickResult = 1;
            EdtFileName->setFocus();
            return false;
        }
        LblDirectory->setText(AddTrailingBackslash(dir));
        EdtFileName->setText(fi.fileName());
        return true;
    };
    switch (PickMode) {
    case 0: {
        PickedFiles.clear();
        if (FileListView->selectedItems().isEmpty()) {
            ui().beep();
            ui().messageBox(MsgKind::Warning, BuildErrMsg_E079(), QString(), MsgButtons::Ok, this);
            PickResult = 2;
            return;
        }
        // Rows are taken in list order, which the move buttons change, up to PickMaxCount; a
        // selected name that is no longer a file is skipped.
        for (int i = 0; i < FileListView->count() && PickedFiles.size() < PickMaxCount; ++i) {
            const QListWidgetItem* it = FileListView->item(i);
            const QString p = folder + it->text();
            if (it->isSelected() && QFileInfo(p).isFile())
                PickedFiles << p;
        }
        PickCount = int(PickedFiles.size());
        accept();
        return;
    }
    case 1:
        PickSelectedFile = GetselectFileName();
        if (PickSelectedFile.isEmpty()) {
            ui().beep();
            ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E081(), QString(), MsgButtons::Ok, this);
            LblDirectory->clear();
            PickResult = 1;
            return;
        }
        // The open command records the folder for the next Open (never the program's own folder).
        accept();
        return;
    case 2:
        if (!takeTypedFolder())
            return;
        if (EdtFileName->text().isEmpty())
            return refuseEmptyName();
        // Any other extension is replaced: "plan.txt" becomes "plan.CP2", while "plan.cp2" is kept
        // because the comparison is made in upper case.
        if (ExtractFileExt(EdtFileName->text()).toUpper() != QLatin1String(".CP2"))
            EdtFileName->setText(QFileInfo(EdtFileName->text()).completeBaseName() + QStringLiteral(".CP2"));
        ConfirmOverwrite();
        accept();
        return;
    case 4:
        // Only an existing folder is stored as the next photo read folder.
        if (QFileInfo(folder).isDir()) {
            WriteEnvImageReadPath(folder, KeyPath);
        } else {
            ui().beep();
            ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E081(), QString(), MsgButtons::Ok, this);
            PickResult = 1;
        }
        accept();
        return;
    case 5: {
        if (!takeTypedFolder())
            return;
        if (EdtFileName->text().isEmpty())
            return refuseEmptyName();
        QString name = EdtFileName->text();
        const QString ext = ExtractFileExt(name);
        // The last extension is cut off and ".JPG" added unless the rest already ends with it:
        // "shot.png" becomes "shot.JPG", "shot.jpg" becomes "shot.JPG", and "a.jpg.png" becomes
        // "a.jpg".
        name.chop(ext.size());
        if (!name.toUpper().endsWith(QLatin1String(".JPG")))
            name += QStringLiteral(".JPG");
        EdtFileName->setText(name);
        ConfirmOverwrite();
        accept();
        return;
    }
    case 6: accept(); return;
    default: return;
    }
}

void TFrmFileGets2::BitBtnCancelClick()
{
    // Clearing ListClickFlg stops any batch still arriving from choosing an entry after Cancel.
    ListClickFlg = false;
    FileListView->clearSelection();
    PickResult = 1;
    reject();
}

void TFrmFileGets2::BitBtnALLClick()
{
    if (FileListView->count() == 0)
        return;
    FileListView->selectAll();
    // After selecting every row the name label shows the first entry, whose preview is then made.
    LblFileName->setText(FileListView->item(0)->text());
    ImageFileReadSelect();
}

void TFrmFileGets2::BitBtnClearClick()
{
    // With the name label empty GetselectFileName returns nothing, so the preview is cleared.
    FileListView->clearSelection();
    LblFileName->clear();
    ImageFileReadSelect();
}

void TFrmFileGets2::BBtnMoveUpClick()
{
    const int row = FileListView->currentRow();
    // No current row or the first row cannot move up. Otherwise the item is taken out and put back
    // one row higher: row 3 becomes row 2 and stays current and selected.
    if (row <= 0) {
        ui().beep();
        return;
    }
    QListWidgetItem* it = FileListView->takeItem(row);
    FileListView->insertItem(row - 1, it);
    FileListView->setCurrentRow(row - 1);
    it->setSelected(true);
}

void TFrmFileGets2::BBtnMoveDownClick()
{
    const int row = FileListView->currentRow();
    // No current row or the last row cannot move down.
    if (row < 0 || row >= FileListView->count() - 1) {
        ui().beep();
        return;
    }
    QListWidgetItem* it = FileListView->takeItem(row);
    FileListView->insertItem(row + 1, it);
    FileListView->setCurrentRow(row + 1);
    it->setSelected(true);
}

void TFrmFileGets2::PopMenu_AddClick()
{
    TFolderView* tv = FolderView_Frame1->FolderView;
    QTreeWidgetItem* sel = tv->currentItem();
    if (!sel)
        return;
    const TNodeData sd = TFolderView::nodeData(sel);
    // A root has no folder to add into.
    if (sd.Level == 0)
        return;
    const QString base = AddTrailingBackslash(sd.Path);
    // A default name made unique in the chosen folder, so an existing folder of that name is never
    // reused.
    const QString path = MakeUniqueFolderName(base + QStringLiteral("新しいフォルダー"));
    if (!QDir().mkdir(path)) {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E113(), QString(), MsgButtons::Ok, this);
        return;
    }
    // The new node gets its parent's kind and the next level, and the parent's children are sorted
    // again so it takes its place by name.
    QTreeWidgetItem* n = tv->addNode(sel, GetLastFolderName(path), {sd.Level + 1, path, sd.Kind});
    sel->sortChildren(0, Qt::AscendingOrder);
    tv->relistAfterChange(sel);
    // ExpandLockFlg is raised only for the duration of this expand call.
    tv->ExpandLockFlg = true;
    sel->setExpanded(true);
    tv->ExpandLockFlg = false;
    tv->setCurrentItem(n);
    tv->scrollToItem(n);
    // The new, empty folder becomes the shown one and is listed.
    LblDirectory->setText(path);
    listFolder(path);
}

void TFrmFileGets2::PopMenu_DeleteClick()
{
    TFolderView* tv = FolderView_Frame1->FolderView;
    QTreeWidgetItem* sel = tv->currentItem();
    if (!sel)
        return;
    const TNodeData d = TFolderView::nodeData(sel);
    // The node's own folder, and only an empty one.
    if (d.Level >= 2 && QDir().rmdir(d.Path)) {
        QTreeWidgetItem* parent = sel->parent();
        tv->deleteNode(sel);
        if (parent) {
            tv->setCurrentItem(parent);
            tv->relistAfterChange(parent);
        }
    } else {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E204(), QString(), MsgButtons::Ok, this);
    }
    // Whatever node is current afterwards (the parent after a delete) is listed afresh.
    if (tv->currentItem())
        FolderView_Frame1FolderViewClick();
}

void TFrmFileGets2::NameChangeClick()
{
    TFolderView* tv = FolderView_Frame1->FolderView;
    QTreeWidgetItem* sel = tv->currentItem();
    // Roots and level-1 nodes cannot be renamed.
    if (!sel || TFolderView::nodeData(sel).Level < 2)
        return;
    RenameNode = sel;
    // The node's id and path are kept, so the commit can find the node again even if the tree
    // replaced it meanwhile.
    m_renameNodeId = tv->nodeId(sel);
    m_renamePath = AddTrailingBackslash(TFolderView::nodeData(sel).Path);
    const QRect r = tv->visualItemRect(sel);
    EdtFolderName->setText(sel->text(0));
    // The edit covers the node's row, at least 120 pixels wide and 20 high.
    EdtFolderName->setGeometry(r.left(), r.top(), std::max(r.width(), 120), 20);
    EdtFolderName->show();
    EdtFolderName->selectAll();
    EdtFolderName->setFocus();
}

void TFrmFileGets2::RenameFolderTo(const QString& text)
{
    EdtFolderName->hide();
    TFolderView* tv = FolderView_Frame1->FolderView;
    // The tree may have listed the parent folder again while the name was typed: its node then
    // stands for the folder.
    QTreeWidgetItem* n = RenameNode ? tv->nodeById(m_renameNodeId) : nullptr;
    if (RenameNode && !n)
        n = nodeWithPath(tv, m_renamePath);
    RenameNode = nullptr;
    // A missing node or an unchanged name ends the rename silently.
    if (!n || text == n->text(0))
        return;
    if (!validFolderName(text)) {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E114(), QString(), MsgButtons::Ok, this);
        return;
    }
    TNodeData d = TFolderView::nodeData(n);
    const QString oldPath = d.Path;
    // The new name goes beside the old one, in the same parent folder. (The file-name helper would
    // take a folder whose name holds a dot for a file and put the folder one level higher.)
    const QString newPath = parentFolderOf(oldPath) + text;
    if (!QFileInfo(oldPath).isDir()) {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E201() + oldPath, QString(), MsgButtons::Ok, this);
        return;
    }
    // Any existing file or folder of the new name refuses the rename.
    if (QFileInfo::exists(newPath)) {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E202() + newPath, QString(), MsgButtons::Ok, this);
        return;
    }
    if (!QDir().rename(oldPath, newPath)) {
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E203(), QString(), MsgButtons::Ok, this);
        return;
    }
    // The node keeps its place and children; only its stored path, with the trailing separator,
    // and its text change.
    d.Path = AddTrailingBackslash(newPath);
    TFolderView::setNodeData(n, d);
    n->setText(0, text);
    if (n->parent())
        tv->relistAfterChange(n->parent());
    // The sub-folders' paths changed with it: list them afresh.
    if (n->childCount() > 0)
        tv->StartFolderThread(n);
    // The renamed folder is the one shown: its files, under its new name.
    LblDirectory->setText(d.Path);
    listFolder(d.Path);
}

bool TFrmFileGets2::eventFilter(QObject* o, QEvent* e)
{
    // Enter commits and Escape cancels, both consuming the key; losing focus only hides the edit,
    // with no rename.
    if (o == EdtFolderName) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                RenameFolderTo(EdtFolderName->text());
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                EdtFolderName->hide();
                RenameNode = nullptr;
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            EdtFolderName->hide();
        }
    }
    return QDialog::eventFilter(o, e);
}
