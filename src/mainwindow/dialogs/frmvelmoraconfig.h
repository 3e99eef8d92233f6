#pragma once
// The settings dialog: the defaults that new elements take and a few display options. Every
// control stands for one value of the settings store; all are loaded on showing and all are
// stored when the dialog closes without Cancel (also through the title-bar close box).
#include <QDialog>
#include <QHash>

#include "platform/tcolor.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QWidget;
class NumUpDownEdit;
class TFrmVelmora;

class TFrmVelmoraConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVelmoraConfig(QWidget* parent = nullptr);

    // 0 after OK (and after the title-bar close box), 1 after Cancel.
    int CancelFlg = 0;

    // Loads every control from its stored value / stores every control.
    void ReadParam();
    void WriteParam();
    // Moves the controls shared by two tabs onto the tab shown.
    void PageControl1Change(int index);
    // Captions, hints and the date and time format lists; false when the caption file could
    // not be read (a message has been shown).
    bool SetCaptionHintTo_FrmKvConfig();
    void FrmKvConfig_CBoxRotateMode_Change();

    // Swatch and "A" colours, for the tests and the colour buttons.
    TColor colorOf(const QString& shapeName) const;
    void setColorOf(const QString& shapeName, TColor c);

    // A named control of the dialog, or nullptr.
    template <class T> T* ctl(const QString& name) const { return findChild<T*>(name); }

    QTabWidget* PageControl1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* page(int index) const;
    // A whole-number field with its up-down, as on the settings pages: what is typed stays until
    // Enter or leaving the field, where a value beyond the range becomes the range's end with a beep.
    NumUpDownEdit* spin(QWidget* parent, const QString& name, int min, int max, int x, int y);
    QCheckBox* check(QWidget* parent, const QString& name, int x, int y, int w = 200);
    QLabel* label(QWidget* parent, const QString& name, int x, int y, int w = 120);
    QWidget* group(QWidget* parent, const QString& name, int x, int y, int w, int h);
    // A swatch: a sunken panel holding the colour shape, with the button that opens the colour
    // dialog beside it.
    void swatch(QWidget* parent, const QString& panelName, const QString& shapeName, const QString& buttonName, int x, int y);
    // A font colour: an "A" button drawn in the colour, and a small button that opens the dialog.
    void fontColor(QWidget* parent, const QString& aButton, const QString& button, int x, int y);
    QComboBox* fontBox(QWidget* parent, const QString& name, int x, int y);
    void chooseColor(const QString& shapeName);
    void updateDependents();
    void paintLineWidthItems();
    void applyCaptions();
    bool m_closing = false;
    QHash<QString, QString> m_hintOwner;  // swatch panel name -> its shape, button and label
};

// Shows the settings dialog from the main window and brings the open page in line with what
// changed: the paper backdrop colour, the Exif date and time texts of the loaded photo and, when
// a format changed, the main window's handler for the Exif panel rows and the Exif labels.
void ConfigSet(TFrmVelmora* mainWindow);
