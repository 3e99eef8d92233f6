#pragma once
// The text-edit dialog of one text label: the text (several lines), font, bold, italic, underline
// and its colour, background colour or transparency, alignment, layout, writing direction and line
// spacing, with a live preview. On OK (or the title-bar close box) the preview's attributes go onto
// the label.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

#include "design/labelcontrol.h"

class QSpinBox;
class QToolButton;
class QPushButton;
class QLabel;

// The label's text box: a comma and the line separator "~^" of the layout text are refused with a
// beep, whether typed, pasted or composed; text beyond the maximum length is refused.
class CaptionEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CaptionEdit(QWidget* parent = nullptr);
    int maxLength = 255;
    // The text as it may be inserted at the cursor: forbidden characters taken out, cut to the room
    // left. Beeps when anything was taken out or cut.
    QString acceptable(const QString& inserted);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
};

class TFrmEditText : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEditText(QWidget* parent = nullptr);
    ~TFrmEditText() override;

    QPointer<TLabelNW> TargetLabel;
    TLabelNW* PreviewLabel = nullptr;
    int CancelFlg = 0;

    // Components by name (for captions, tests and the main window's hints).
    QObject* component(const QString& name) const;

    // Copies the target into the dialog (done when shown).
    void FromCtlToLabelParam();
    int exec() override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    // Esc cancels, as Cancel does; the title-bar box still applies.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void readCaptions();
    void tateYokoChanged();
    void setSwatch(TColor c);
    TColor swatchColor() const { return m_swatch; }
    void chooseFont();

    CaptionEdit* EdtHensyuu = nullptr;
    QWidget* PnlBack = nullptr;
    QSpinBox* UpDownGyoukan = nullptr;
    QToolButton* SBtnTitleTateYoko = nullptr;
    QToolButton* SBtnTransparent = nullptr;
    QToolButton* SBtnFontBold = nullptr;
    QToolButton* SBtnFontItalic = nullptr;
    QToolButton* SBtnFontUnderLine = nullptr;
    QToolButton* PnlUnderLineColor = nullptr;
    QPushButton* SBtnBackColor = nullptr;
    TColor m_swatch{0};
    bool m_shownOnce = false;
    bool m_filling = false;
};

// Opens the dialog on label; 1 when cancelled, 0 when applied (and for no label).
int LabelTextEdit(TLabelNW* label, int dpi);
