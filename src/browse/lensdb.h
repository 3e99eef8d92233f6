#pragma once
// The lens list below the Exif panel: twenty lens names kept in the family key's section "Lens".
#include <QFrame>

class QLabel;
class QLineEdit;
class QScrollArea;
class QTableWidget;
class QPushButton;

// The hint of a lens row: "| " and the name, empty for a row without a name.
QString lensHintOf(const QString& name);

class TFram_LenDB : public QFrame {
    Q_OBJECT
public:
    explicit TFram_LenDB(QWidget* parent = nullptr);
    static constexpr int kRows = 20;

    QFrame* PnlLensDb = nullptr;
    QLabel* LblLens = nullptr;
    QTableWidget* SGridLensDB = nullptr;
    QLineEdit* EdtLense = nullptr;
    QScrollArea* SBoxLensDb = nullptr;
    QPushButton* PnlLenseOk = nullptr;
    QPushButton* PnlLenseCancel = nullptr;
    int EditRow = 0;

    // Row numbers, empty names, then the stored names. False when the store could not be read.
    bool Init();
    // Writes the twenty names back. False when the store could not be written.
    bool WriteLensDB();
    QString lensName(int row) const;
    void setLensName(int row, const QString& name);

    // The hint of the row at y of the grid; unchanged below the last row. The name of a row stands in
    // the status bar of the window (the grid's long hint), without a pop-up; over a row without a name
    // no hint stands.
    void gridMouseMove(int y);
    QString hintText() const { return m_hint; }

signals:
    void titleClicked();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString m_hint;
    // A row's hint was taken (the frame's pop-up hint no longer shows over the rows).
    bool m_rowHint = false;
    // The status text the rows last sent, and whether it still stands since the pointer came in.
    QString m_shownTip;
    bool m_tipShown = false;
};
