#pragma once
// The Exif panel frame on the main window's right side: its components and the interface the main
// window drives. Until the Exif items are shown it keeps an empty grid.
#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QToolButton;

class TFrmExifDisplay : public QFrame {
    Q_OBJECT
public:
    explicit TFrmExifDisplay(QWidget* parent = nullptr);

    static constexpr int kRows = 46;

    QPointer<QObject> TargetControl;
    QString MakerName;
    int GroupNo = 0;
    int EditRow = 0;
    QList<QToolButton*> SelButtons;

    QTableWidget* SGrdExif = nullptr;
    QLineEdit* EdtExif = nullptr;
    QFrame* PnlExif = nullptr;
    QLabel* LblExif = nullptr;
    QLabel* LblGroup = nullptr;
    QToolButton* SBtnGroup1 = nullptr;
    QToolButton* SBtnGroup2 = nullptr;
    QToolButton* SBtnGroup3 = nullptr;
    QToolButton* SBtnMoveUp = nullptr;
    QToolButton* SBtnMoveDwn = nullptr;
    QToolButton* PnlDispExifMainus = nullptr;
    QScrollArea* SBoxExif = nullptr;

    // Prepares the item-set working copies in the data folder and clears the grid.
    void Init(const QString& dataFolder);
    // Deletes the Exif working copies (titles, value texts, item sets) from the data folder.
    void Close(const QString& dataFolder);
    void GridClear(int mode);
    // Shows ExifData with the titles of ExifTitles in the rows of the shown group of MakerName's item
    // set (the built-in set); without a target picture only the titles. mode as GridClear's.
    void SetGridFromExif(int mode);
};
