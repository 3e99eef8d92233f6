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
    void proposeForm();
    void readCaptions();

    QString m_startPrinter;
    bool m_filled = false;  // the controls show a printer's settings
    QList<QPageSize> m_sizes;
    QList<bool> m_borderlessForm;  // by entry of m_sizes: a borderless form of the printer
};
