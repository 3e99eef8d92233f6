#pragma once
// The easy-design wizard: three steps from one of thirty sample layouts to a page. The user picks
// a design (a category and one of its six templates, each shown by its preview picture), sets the
// printer as the template needs, and lets the wizard build the page from the sample document.
#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

// One template of the table (its texts come from the caption file).
struct ControlRec {
    QString FName;       // preview picture, relative to the sample folder; empty = no template
    QString HintText;
    QString PaperSize, PaperSize2, PaperSize3;
    bool YokoKbn = false;  // printed in landscape
    bool FuchiKbn = false; // printed borderless
};
using KantanDesignTable = std::array<ControlRec, 30>;
// The program-wide table, refilled on every showing of the wizard.
KantanDesignTable& KantanDesignParams();
// Fills the table from the caption file; false when the file could not be read.
bool FillKantanDesignParams(KantanDesignTable& table);

// Draws a picture file fitted into the image widget inside a panel; false when it cannot be read.
bool LoadTemplatePreview(QFrame* panel, QLabel* image, const QString& path);

class TFrmKantanDesign : public QDialog {
    Q_OBJECT
public:
    // What the wizard asks of the main window.
    struct Hooks {
        std::function<bool()> printerSetup;                   // the page's printer; true when confirmed
        std::function<bool(const QString&)> readSampleLayout; // builds the page from a sample; true when built
        std::function<void()> afterBuild;                     // selects the containers, refreshes commands
    };
    explicit TFrmKantanDesign(Hooks hooks, QWidget* parent = nullptr);
    ~TFrmKantanDesign() override;

    int Step = 0;
    int Category = 0;
    int SelectedEntry = -1;
    QPointer<QFrame> SelectedSlot;
    QString SelectedPath;
    bool PrinterSetFlg = false;
    QString SampleFolder;

    void LoadCategory(int category);
    void SelectSlot(int k);          // k = 1..6
    void PageView(int step);
    void NextClick();
    void PreviousClick();
    void SetPrinterClick();
    void PageBuildClick();

    QFrame* slot(int k) const { return m_slots[k - 1]; }
    QLabel* slotImage(int k) const { return m_images[k - 1]; }
    QLabel* slotError(int k) const { return m_errors[k - 1]; }
    QLabel* Image99 = nullptr;
    QCheckBox* CBoxKantanDesign = nullptr;
    QPushButton* PnlPrevious = nullptr;
    QPushButton* PnlNext = nullptr;
    QPushButton* PnlPageBuild = nullptr;
    QPushButton* PnlSetPrinter = nullptr;
    QPushButton* PnlCansel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The long part of the hint under the mouse goes to the status bar.
    bool event(QEvent* e) override;

private:
    void readCaptions();
    void placeButtons();
    void setColour(QWidget* w, quint32 bgr);
    Hooks m_hooks;
    std::array<QFrame*, 6> m_slots{};
    std::array<QLabel*, 6> m_images{};
    std::array<QLabel*, 6> m_errors{};
    std::array<QFrame*, 3> m_headers{};
    std::array<QWidget*, 3> m_pages{};
    QFrame* Pnl99 = nullptr;
    QStatusBar* SBarKantanDesign = nullptr;
    bool m_shownOnce = false;
};
