#pragma once
// The file and folder picking dialog: the drive and folder tree on the left, the suitable files of
// the chosen folder, a preview of a photo or of a layout document's stored picture, and in the
// saving modes a file-name edit. The caller sets PickMode (0 photos, 1 open a layout, 2 save a
// layout, 3 paper folder, 4 photo folder, 5 JPEG snapshot, 6 a folder), shows it modally and reads
// PickResult (0 done, 1 cancelled, 2 nothing selected) and the result fields.
#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "browse/filelisting.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class TFolderView_Frame;

class TFrmFileGets2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFileGets2(QWidget* parent = nullptr);
    // A listing still running posts nowhere and ends on its own; nothing waits for it.
    ~TFrmFileGets2() override;

    bool ListClickFlg = false;
    int PickMaxCount = 999;
    int PickCount = 0;
    QString PickInitialFile;
    QString PickSelectedFile;
    QString PickStartFolder;
    QString CountSuffix;
    QString NoPreviewText;  // shown in the preview while it shows no picture
    int PickMode = 0;
    int PickResult = 1;
    QTreeWidgetItem* RenameNode = nullptr;
    QStringList PickedFiles;
    // The settings key of the program (folders read and written).
    QString KeyPath = QStringLiteral("Software\\Zunaki\\Velmora\\");

    // The folder whose drive the tree opens at (the start-up instance).
    QString StartFolder;
    void FolderTreeInit();

    TFolderView_Frame* FolderView_Frame1 = nullptr;
    QLabel* LblFolda = nullptr;
    QLabel* LblFile = nullptr;
    QLabel* LblDirectory = nullptr;
    QListWidget* FileListView = nullptr;
    QLabel* LblFileName = nullptr;
    QLabel* LblFileName2 = nullptr;
    QLineEdit* EdtFileName = nullptr;
    QCheckBox* CBoxPreview = nullptr;
    QLabel* PnlPreview = nullptr;
    QLabel* LblFileType = nullptr;
    QLabel* LblImageN = nullptr;
    QToolButton* BBtnMoveUp = nullptr;
    QToolButton* BBtnMoveDown = nullptr;
    QPushButton* PnlBtnOk = nullptr;
    QPushButton* PnlCancel = nullptr;
    QPushButton* PnlALL = nullptr;
    QPushButton* PnlClear = nullptr;
    QLineEdit* EdtFolderName = nullptr;

    // Showing: captions, start folder, controls of the mode, tree walk, list.
    void FormShow();
    void SetCaptionHintTo_FrmFileGets2();
    void BitBtnOkClick();
    void BitBtnCancelClick();
    void BitBtnALLClick();
    void BitBtnClearClick();
    void FileListViewClick();
    void FolderView_Frame1FolderViewClick();
    void ImageFileReadSelect();
    void ImageFileRead();
    void ParamFile2ImageFileRead();
    QString GetselectFileName() const;
    void CBoxPreviewClick();
    void BBtnMoveUpClick();
    void BBtnMoveDownClick();
    void PopMenu_AddClick();
    void PopMenu_DeleteClick();
    void NameChangeClick();
    // Renames RenameNode's folder to text (Enter in the in-place editor).
    void RenameFolderTo(const QString& text);
    // Whether the preview shows a picture now.
    bool previewShown() const;
    // The folder shown is still being listed (in the background; its entries come in batches).
    bool listing() const { return m_listing; }
    // Entries at most per batch of a listing (tests use small ones).
    void setListBatchSize(int n) { m_listBatch = std::max(1, n); }

signals:
    // The listing of the folder shown is complete.
    void filesListed();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void clearPreview();
    // Empties the list and lists the folder's files of the mode in the background.
    void listFolder(const QString& folder);
    void onListBatch(const FileListBatch& b);
    void selectInitialFile();
    void showPreviewImage(const QImage& img, int pictureWidth, int pictureHeight);
    void ImageFileType();
    bool ConfirmOverwrite();
    // The list's current entry chosen: its name shown and offered to save under. byUser: a click or
    // a key of the user's (the name replaces what the edit holds); otherwise the first entry chosen
    // as the folder is listed, which leaves a typed name as it is.
    void chooseListEntry(bool byUser);
    // Offers name in the file-name edit unless the user typed one; a name in the edit that has the
    // focus is selected, so that typing replaces it.
    void offerName(const QString& name);
    QString currentName() const;
    bool m_shownOnce = false;
    QIcon m_photoIcon;
    // The folder being renamed: its node and its path when the rename began.
    quint64 m_renameNodeId = 0;
    QString m_renamePath;
    // The listing of the folder shown: batches of another generation are dropped.
    std::shared_ptr<FileListPostBox> m_listBox;
    CancelToken m_listCancel;
    quint64 m_listGeneration = 0;
    int m_listBatch = 1000;
    bool m_listing = false;
    // The listing after which PickInitialFile is selected (0: none).
    quint64 m_initialGeneration = 0;
};
