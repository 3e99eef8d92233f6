#pragma once
// The printer setup dialog: the printer, its paper size, the orientation and borderless printing.
// Choosing a printer makes it current in the printer backend at once (so that its paper sizes can be
// listed); Apply sets the rest, Restore goes back to the printer that was current at the start.
#include <QDialog>
#include <QList>
#include <QPageSize>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

class TFrmPrinterSetup : public QDialog {
public:
    explicit TFrmPrinterSetup(QWidget* parent = nullptr);

    QComboBox* CBoxPrinter = nullptr;
    QComboBox* CBoxPaper = nullptr;
    QRadioButton* RBtnTate = nullptr;
    QRadioButton* RBtnYoko = nullptr;
    QCheckBox* CBoxFuchi = nullptr;
    QPushButton* PnlOK = nullptr;
    QPushButton* PnlCancel = nullptr;

    // Applies the chosen paper, orientation and borderless printing to the chosen printer. When
    // borderless was asked and the printer cannot print it, the user is told once and the printer
    // keeps its margins. False when the printer refused the paper or the orientation.
    bool Apply();
    // Makes the printer current again that was current when the dialog opened.
    void Restore();

private:
    void printerChosen();
    // Fills the paper list from the printer's sizes for the tick of borderless printing and chooses
    // keep's sheet in the form the tick asks for.
    void fillPapers(const QPageSize& keep);
    QPageSize shownSize() const;
    void readCaptions();

    QString m_startPrinter;
    bool m_filled = false;  // the controls show a printer's settings
    // The paper the page is to have: the one shown when the dialog opened, or the one the user chose
    // in the list since. A printer that lacks it shows its own, and the next one that has it shows it
    // again.
    QPageSize m_paper;
    QList<QPageSize> m_allSizes;   // every paper size of the printer
    QList<bool> m_allForms;        // by entry of m_allSizes: a borderless form of the printer
    QList<QPageSize> m_sizes;      // the sizes the paper list shows, in its order
    QList<bool> m_borderlessForm;  // by entry of m_sizes
};
