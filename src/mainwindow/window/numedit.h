#pragma once
// A numeric field of the tool panel: an edit with up and down buttons. Digits and backspace pass
// (other keys beep), Enter checks, applies and moves the focus on, leaving the field applies unless
// Enter already did, a step of the buttons applies at once; a value outside the range is set to the
// nearest limit.
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

// The rule of every field of the tool bars and settings pages that takes Enter: Enter checks and
// applies the field and moves the focus on; leaving the field (Tab, a click elsewhere) applies it
// unless Enter already did and nothing was typed since. The flag of the design state that says so
// (EnterApplied) is cleared by whatever changes the field's text after Enter: keys, pasting,
// cutting, undoing.
void ClearEnterAppliedOnTyping(QLineEdit* edit);
// Moves the focus from a field to the following control, as the Tab key would (the field's own
// parts are skipped); the focus leaves the field when no other control takes it.
void FocusToNextControl(QWidget* field);

class NumUpDownEdit : public QWidget {
    Q_OBJECT
public:
    explicit NumUpDownEdit(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    void setRange(int min, int max);
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // The buttons' position: the edit's number kept within the range (the last one when the text is
    // no number).
    int position() const;
    void setPosition(int v);
    QString text() const;
    void setText(const QString& t);

    // "." is swallowed: with a beep when true (integer fields of the settings pages), silently otherwise.
    bool dotBeeps = false;
    // The check beeps when it corrects the value.
    bool checkBeeps = false;
    // Leaving an empty field first puts the buttons' position back into it (the text tool bar's
    // field); otherwise the check turns it into the minimum (the settings pages' fields).
    bool exitFillsEmpty = true;

    // Whether there is a current element, and whether it is of the field's kind.
    std::function<bool()> hasCurrent = [] { return true; };
    std::function<bool()> isKind = [] { return true; };
    // Applies a value to the elements.
    std::function<void(int)> apply;
    // When set, a value the check had to correct is not applied: this runs instead (the field then
    // shows what it held when it was entered).
    std::function<void()> refused;

    // Empty text becomes the minimum, a value outside the range its nearest limit; true when nothing
    // was corrected.
    bool check();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void step(int delta);
    // The check, then the value applied (or refused).
    void checkAndApply();
    void focusNext();
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_min = 0, m_max = 100;
    mutable int m_last = 0;
};
