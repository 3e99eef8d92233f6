#pragma once
// The anniversary dialog: a month, a day and a short name. It stays open until the month and day
// form a date of the calendar year (29 February allowed) and a name is typed, or it is cancelled.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmGetKinenbi : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGetKinenbi(QWidget* parent = nullptr);

    QLabel* LblNengetu = nullptr;
    QLabel* LblKinenbi = nullptr;
    QLineEdit* EdtMonth = nullptr;
    QLineEdit* EdtDay = nullptr;
    QLineEdit* EdtComment = nullptr;
    QPushButton* PnlOk = nullptr;
    QPushButton* PnlCancel = nullptr;

    // 1 cancelled, 0 accepted with valid fields.
    int CancelFlg = 1;

    // 0 valid, 1 bad month, 2 bad day, 3 empty name. A month or day that is not a whole number is bad.
    int CheckDay() const;
    // The fields after an accepted dialog.
    int month() const;
    int day() const;
    QString comment() const;

    void SetCaptionHintTo_FrmGetKinenbi();
    void BBtnOkClick();
    void PnlCancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_captionsRead = false;
};
