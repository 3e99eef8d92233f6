#pragma once
// The About box: product name as a logo and the version.
#include <QDialog>

class QLabel;
class QPushButton;

class TFrmKVVersion : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKVVersion(QWidget* parent = nullptr);
    QLabel* LblVelmora1 = nullptr;
    QLabel* LblVelmora2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LblVersion = nullptr;
    QPushButton* PnlClose = nullptr;
};
