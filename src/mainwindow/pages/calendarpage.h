#pragma once
// The calendar settings page of the tool panel: the month every calendar starts from, the
// properties of the selected calendars, and the list of anniversaries with its add, edit and delete
// commands. Built by the main window's page builder; the controller finds the controls by name.
#include <QObject>
#include <QPointer>
#include <QSpinBox>
#include <functional>

#include "platform/tcolor.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;
class TFrmGetKinenbi;
class TFrmVelmora;

// A whole-number spin box whose field keeps every digit typed, also past either end of its range,
// until the page's check corrects the number on Enter or when the field is left.
class WholeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override;
};

// A spin box whose arrows report the value they step to, even one past either end, so that the
// month can wrap into the next or the previous year.
class StepSpinBox : public WholeSpinBox {
    Q_OBJECT
public:
    using WholeSpinBox::WholeSpinBox;
    void stepBy(int steps) override;
signals:
    void stepped(int value);
};

class CalendarPage : public QObject {
    Q_OBJECT
public:
    explicit CalendarPage(TFrmVelmora* w);

    StepSpinBox* EdtYear = nullptr;
    StepSpinBox* EdtMonth = nullptr;
    QSpinBox* EdtShiftMonth = nullptr;
    QWidget* RGroupType = nullptr;
    QWidget* RGroupWeek = nullptr;
    QWidget* RGroupBoxType = nullptr;
    QWidget* RGroupYear = nullptr;
    QWidget* RGroupMonth = nullptr;
    QComboBox* CBoxTukiSuu = nullptr;
    QComboBox* CBoxYFontName = nullptr;
    QComboBox* CBoxMFontName = nullptr;
    QComboBox* CBoxDFontName = nullptr;
    QListWidget* LBoxKinenbi = nullptr;
    QPushButton* PnlAdd = nullptr;
    QPushButton* PnlEdit = nullptr;
    QPushButton* PnlDell = nullptr;

    // Runs the anniversary dialog modally; true when it was accepted. Tests replace it.
    std::function<bool(TFrmGetKinenbi& dlg)> runDialog;

    void ReadCalendarParam();
    void FromCtlToCalendarParam();
    // 0: KinenbiList into the list box; 1: the list box's entries into KinenbiList.
    void KinenbiLBox2StringList(int direction);
    // The anniversaries read at showing; stored when the window is destroyed (false: not written).
    void formShow();
    bool formDestroy();
    // Refreshes the page when the current element changed to another calendar.
    void currentChanged();

    // Shared month.
    void applySharedMonth();
    // Shows a month read with a document in the year and month fields and makes it the shared
    // month, without marking the page modified.
    void setSharedMonth(int year, int month);
    void monthStepped(int value);
    void yearStepped(int value);
    bool EdtYearCheck();
    bool EdtMonthCheck();
    bool EdtShiftMonthCheck();
    void CalendarShiftChange(int n);

    // Radio groups: the checked item, and setting one by program (which runs its click handler).
    static int radioIndex(const QWidget* group);
    void setRadioIndex(QWidget* group, int index);
    void radioClicked(QWidget* group);

    void tukiSuuChanged();
    void fontChanged(QComboBox* box);
    void colorButtonClicked(QToolButton* swatch);
    static TColor swatchColor(const QToolButton* swatch);
    static void setSwatchColor(QToolButton* swatch, TColor c);
    QToolButton* swatchOf(const char* name) const;

    // Anniversary commands.
    void BtnAddClick();
    void BtnEditClick();
    void BtnDellClick();
    void LBoxKinenbiClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool isCurrentCalendar() const;
    template <class F>
    void applySetter(F&& f);
    void changedAnniversaries();
    void addSorted(const QString& entry);
    void updateAddEnabled();

    TFrmVelmora* m_w;
    QPointer<QObject> m_lastCurrent;
};
