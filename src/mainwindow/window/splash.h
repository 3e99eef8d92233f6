#pragma once
// The splash window shown while the program prepares itself.
#include <QWidget>

class QLabel;

class TFrmOpenning : public QWidget {
    Q_OBJECT
public:
    explicit TFrmOpenning(QWidget* parent = nullptr);
    QLabel* OpenningImage = nullptr;
    QLabel* LblVersion1 = nullptr;
    QLabel* LblVersion2 = nullptr;
    // Set by the creation: Shift and Ctrl were both held.
    bool shiftCtrlAtStart() const { return m_shiftCtrl; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_shiftCtrl = false;
};
