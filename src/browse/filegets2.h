#pragma once
// The file and folder picking dialog. One instance is made at start and its folder tree prepared;
// the picking itself comes with the folder tree.
#include <QDialog>

class TFrmFileGets2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFileGets2(QWidget* parent = nullptr);
    int PickMode = 0;
    int PickMaxCount = 0;
    int PickResult = 1;
    QString PickInitialFile;
    QString PickStartFolder;
    QString PickSelectedFile;
    // The folder whose drive the tree opens at.
    QString StartFolder;
    // Clears the tree and takes the start folder's drive.
    void FolderTreeInit();
};
