#pragma once
// The thumbnail strip at the foot of the design area: one cell per picture file of a folder.
#include <QFrame>
#include <QList>

class QLabel;
class QScrollArea;
class QToolButton;

// One cell of the strip.
class TFram_Pnl_Image : public QFrame {
    Q_OBJECT
public:
    TFram_Pnl_Image(const QString& fileName, QWidget* parent = nullptr);
    QString FileName;
    bool SelectFlg = false;
    QLabel* PImage = nullptr;
};

class TFramSBoxImageList : public QFrame {
    Q_OBJECT
public:
    explicit TFramSBoxImageList(QWidget* parent = nullptr);

    static constexpr int ImagePnlMainusHeight = 17;

    int FileCount = 0;
    int SelectedCount = 0;
    int StoredHeight = 120;

    QFrame* PnlImageList = nullptr;
    QLabel* LblImagePnl = nullptr;
    QLabel* LblFileCount = nullptr;
    QLabel* Label999 = nullptr;
    QToolButton* SBtnSelectFolda = nullptr;
    QToolButton* SBtn_SBox_AllSelect = nullptr;
    QToolButton* SBtn_SBox_UnSelect = nullptr;
    QToolButton* SBtnImagePnlPuLas = nullptr;
    QToolButton* SBtnImagePnlMainus = nullptr;
    QScrollArea* SBoxImage = nullptr;

    // The picture files (".JPG", ".JPEG", ".TIF", ".TIFF") of a folder, in listing order.
    static QStringList pictureFiles(const QString& folder);
    void FileRead_Set_SBoxImage(const QString& folder);
    void Image_select_All();
    void Image_Unselect_All();
    void SBtnImagePnlPuLasClick();
    void SBtnImagePnlMainusClick();
    void PnlImageListClick();
    QList<TFram_Pnl_Image*> cells() const { return m_cells; }
    bool expanded() const { return m_expanded; }

signals:
    void expandClicked();
    void collapseClicked();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateCount();
    QList<TFram_Pnl_Image*> m_cells;
    QWidget* m_strip = nullptr;
    bool m_expanded = true;
};
