/*
 * Connects the calendar page's widgets, looked up by object name on the main window, to three
 * kinds of state: the shared calendar month in calendarShared(), the properties of the current
 * calendar, and the anniversary list. Widget handlers pass each change through a setter on the
 * design container and then refresh the window's menus with MenuSet. ReadCalendarParam and
 * FromCtlToCalendarParam work the other way and fill the widgets. They do it with
 * ToolEventsEnabled switched off, so the handlers do not write those values back. The year, month
 * and shift fields are applied on Enter, on focus loss or on arrow steps, and the EnterApplied
 * flag keeps an Enter followed by leaving the field from applying twice. Anniversaries stay sorted
 * in the list box and are copied into KinenbiList, from which the calendars' marked days are
 * rebuilt.
 */
#include "mainwindow/pages/calendarpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

#include "common/files.h"
#include "common/globals.h"
#include "common/messages.h"
#include "common/settings.h"
#include "design/libcalendar.h"
#include "layout/editing/calendarset.h"
#include "layout/page/designstate.h"
#include "mainwindow/dialogs/frmgetkinenbi.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/numedit.h"
#include "platform/uiservices.h"

namespace {

DesignState& ds() { return designState(); }

// Only direct children count, in child order; that order is the index used by radioIndex and the
// check lambdas. A null group gives an empty list, so every index is out of range and is skipped.
QList<QRadioButton*> radios(const QWidget* group)
{
    return group ? group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QRadioButton*>();
}

// Restores the cursor on every return path. QApplication keeps override cursors as a stack, so
// nested guards (radioClicked plus applySetter) each pop only their own.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The month and day text of an entry as the list shows them: right-aligned in two characters.
QString pad2(const QString& s) { return (QStringLiteral(" ") + s.trimmed()).right(2); }

} // namespace

// When the base validator rejects the text, up to nine digits are still accepted as Intermediate.
// Nine digits always fit in an int, so checkField's toInt can read them. Example: typing 3000 in
// the year field (range 1900–2150) keeps "3000" visible.
QValidator::State WholeSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State s = QSpinBox::validate(text, pos);
    if (s != QValidator::Invalid)
        return s;
    // Digits beyond the range stay: the field's check tells the user and corrects them.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // The signed form also accepts "" and a lone "-", which checkField later fails to read and
    // replaces with its fallback.
    static const QRegularExpression signedDigits(QStringLiteral("^-?[0-9]{0,9}$"));
    return (minimum() < 0 ? signedDigits : digits).match(text).hasMatch() ? QValidator::Intermediate : s;
}

// Leaves the value unchanged and only reports the target, which may be outside the range. Example:
// month 12 with one step up emits 13, and monthStepped turns that into January of the next year.
void StepSpinBox::stepBy(int steps) { emit stepped(value() + steps); }

CalendarPage::CalendarPage(TFrmVelmora* w) : QObject(w), m_w(w)
{
    setObjectName(QStringLiteral("CalendarPage"));
    // qobject_cast gives null if the named widget is not a StepSpinBox; that field is then left
    // unconnected and unfiltered.
    EdtYear = qobject_cast<StepSpinBox*>(w->component(QStringLiteral("EdtYear")));
    EdtMonth = qobject_cast<StepSpinBox*>(w->component(QStringLiteral("EdtMonth")));
    EdtShiftMonth = w->comp<QSpinBox>(QStringLiteral("EdtShiftMonth"));
    RGroupType = w->comp<QWidget>(QStringLiteral("RGroupType"));
    RGroupWeek = w->comp<QWidget>(QStringLiteral("RGroupWeek"));
    RGroupBoxType = w->comp<QWidget>(QStringLiteral("RGroupBoxType"));
    RGroupYear = w->comp<QWidget>(QStringLiteral("RGroupYear"));
    RGroupMonth = w->comp<QWidget>(QStringLiteral("RGroupMonth"));
    CBoxTukiSuu = w->comp<QComboBox>(QStringLiteral("CBoxTukiSuu"));
    CBoxYFontName = w->comp<QComboBox>(QStringLiteral("CBoxYFontName"));
    CBoxMFontName = w->comp<QComboBox>(QStringLiteral("CBoxMFontName"));
    CBoxDFontName = w->comp<QComboBox>(QStringLiteral("CBoxDFontName"));
    LBoxKinenbi = w->comp<QListWidget>(QStringLiteral("LBoxKinenbi"));
    PnlAdd = w->comp<QPushButton>(QStringLiteral("PnlAdd"));
    PnlEdit = w->comp<QPushButton>(QStringLiteral("PnlEdit"));
    PnlDell = w->comp<QPushButton>(QStringLiteral("PnlDell"));

    // Default dialog runner: accepted by the dialog and not flagged as cancelled.
    runDialog = [](TFrmGetKinenbi& dlg) { return dlg.exec() == QDialog::Accepted && dlg.CancelFlg == 0; };

    // Whatever changes a field's text after an Enter is applied again when the field is left.
    for (QSpinBox* box : {static_cast<QSpinBox*>(EdtYear), static_cast<QSpinBox*>(EdtMonth), EdtShiftMonth})
        if (box)
            ClearEnterAppliedOnTyping(box->findChild<QLineEdit*>());
    if (EdtYear) {
        EdtYear->setRange(1900, 2150);
        // With keyboard tracking off, valueChanged fires only when an edit is committed, not on
        // each keystroke.
        EdtYear->setKeyboardTracking(false);
        EdtYear->installEventFilter(this);
        connect(EdtYear, &StepSpinBox::stepped, this, &CalendarPage::yearStepped);
    }
    if (EdtMonth) {
        EdtMonth->setRange(1, 12);
        // The arrows and keys step past 12 and 1 into the next or previous year (monthStepped).
        EdtMonth->setWrapping(true);
        EdtMonth->setKeyboardTracking(false);
        EdtMonth->installEventFilter(this);
        connect(EdtMonth, &StepSpinBox::stepped, this, &CalendarPage::monthStepped);
    }
    if (EdtShiftMonth) {
        EdtShiftMonth->setRange(-12, 12);
        EdtShiftMonth->setKeyboardTracking(false);
        EdtShiftMonth->installEventFilter(this);
        // Runs for arrow steps and for committed edits. It is ignored while the page is being
        // filled and beeps when the current element is not a calendar.
        connect(EdtShiftMonth, &QSpinBox::valueChanged, this, [this](int v) {
            if (!ds().ToolEventsEnabled)
                return;
            if (isCurrentCalendar())
                CalendarShiftChange(v);
            else
                ui().beep();
        });
    }
    // clicked is emitted only for user clicks, not for setChecked. Programmatic checks therefore
    // run no handler unless setRadioIndex calls radioClicked itself.
    for (QWidget* g : {RGroupType, RGroupWeek, RGroupBoxType, RGroupYear, RGroupMonth})
        for (QRadioButton* r : radios(g))
            connect(r, &QRadioButton::clicked, this, [this, g] { radioClicked(g); });
    if (CBoxTukiSuu) {
        // One or two months.
        while (CBoxTukiSuu->count() > 2)
            CBoxTukiSuu->removeItem(CBoxTukiSuu->count() - 1);
        // activated is emitted only for a user's choice, so setCurrentIndex while filling the page
        // applies nothing.
        connect(CBoxTukiSuu, &QComboBox::activated, this, [this] { tukiSuuChanged(); });
    }
    for (QComboBox* b : {CBoxYFontName, CBoxMFontName, CBoxDFontName})
        if (b)
            connect(b, &QComboBox::activated, this, [this, b] { fontChanged(b); });
    // The swatch's object name is what colorButtonClicked later uses to pick the matching setter.
    for (const char* n : {"PnlFontColorYear", "PnlFontColorMonth", "PnlFontColorDay", "PnlFontColorHoliday",
                          "PnlFontColorKinenbi", "PnlFontColorSun", "PnlFontColorSat"})
        if (QToolButton* s = swatchOf(n))
            connect(s, &QToolButton::clicked, this, [this, s] { colorButtonClicked(s); });
    if (LBoxKinenbi) {
        // addSorted keeps the order itself, so the widget's own sorting stays off.
        LBoxKinenbi->setSortingEnabled(false);
        LBoxKinenbi->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(LBoxKinenbi, &QListWidget::itemSelectionChanged, this, &CalendarPage::LBoxKinenbiClick);
        connect(LBoxKinenbi, &QListWidget::itemDoubleClicked, this, [this] { BtnEditClick(); });
    }
    if (PnlAdd)
        connect(PnlAdd, &QPushButton::clicked, this, &CalendarPage::BtnAddClick);
    if (PnlEdit)
        connect(PnlEdit, &QPushButton::clicked, this, &CalendarPage::BtnEditClick);
    if (PnlDell)
        connect(PnlDell, &QPushButton::clicked, this, &CalendarPage::BtnDellClick);
    // With nothing selected yet, this disables Edit and Delete.
    LBoxKinenbiClick();
}

QToolButton* CalendarPage::swatchOf(const char* name) const { return m_w->comp<QToolButton>(QLatin1String(name)); }

bool CalendarPage::isCurrentCalendar() const { return isCalendar(ds().CurrentCtl); }

template <class F>
void CalendarPage::applySetter(F&& f)
{
    // Runs the setter on the design container under a wait cursor, then refreshes the menus.
    BusyCursor busy;
    f(ds().DesignCtl.data());
    m_w->MenuSet();
}

// ---------------------------------------------------------------- filling the page

void CalendarPage::ReadCalendarParam()
{
    // Fills the page from the stored defaults. The previous ToolEventsEnabled value is restored
    // afterwards, so a caller that had already disabled events keeps them disabled. The year and
    // month groups always get item 1, the month count its first item, and the shift field is not
    // touched.
    const bool was = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    auto check = [](QWidget* g, int i) {
        const auto rs = radios(g);
        if (i >= 0 && i < rs.size())
            rs[i]->setChecked(true);
    };
    // Stored values are clamped to the groups' items; for example, a box type of 5 checks item 2.
    check(RGroupType, std::clamp(ReadCalendarType(), 0, 1));
    check(RGroupWeek, ReadCalendarEnglish() ? 0 : 1);
    check(RGroupBoxType, std::clamp(ReadCalendarBox(), 0, 2));
    if (CBoxTukiSuu)
        CBoxTukiSuu->setCurrentIndex(0);
    check(RGroupYear, 1);
    check(RGroupMonth, 1);
    SelectComboItemByText(CBoxYFontName, ReadCalendarYearFontName());
    SelectComboItemByText(CBoxMFontName, ReadCalendarMonthFontName());
    SelectComboItemByText(CBoxDFontName, ReadCalendarDayFontName());
    setSwatchColor(swatchOf("PnlFontColorYear"), ReadCalendarYearColor());
    setSwatchColor(swatchOf("PnlFontColorMonth"), ReadCalendarMonthColor());
    setSwatchColor(swatchOf("PnlFontColorDay"), ReadCalendarDayColor());
    setSwatchColor(swatchOf("PnlFontColorHoliday"), ReadCalendarHolidayColor());
    setSwatchColor(swatchOf("PnlFontColorKinenbi"), ReadCalendarKinenbiColor());
    setSwatchColor(swatchOf("PnlFontColorSun"), ReadCalendarSunColor());
    setSwatchColor(swatchOf("PnlFontColorSat"), ReadCalendarSatColor());
    ds().ToolEventsEnabled = was;
}

void CalendarPage::FromCtlToCalendarParam()
{
    // Only a TImageNW whose CBoxType is 0 is read; for anything else the page keeps its current
    // contents.
    auto* cal = qobject_cast<TImageNW*>(ds().CurrentCtl.data());
    if (!cal || cal->CBoxType != 0)
        return;
    const bool was = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    auto check = [](QWidget* g, int i) {
        const auto rs = radios(g);
        if (i >= 0 && i < rs.size())
            rs[i]->setChecked(true);
    };
    check(RGroupType, cal->CalendarType != 0 ? 1 : 0);
    check(RGroupBoxType, cal->BoxLineType);
    if (EdtShiftMonth)
        EdtShiftMonth->setValue(cal->Shift);
    check(RGroupYear, cal->YearFlg ? 1 : 0);
    check(RGroupMonth, cal->MonthIchi);
    check(RGroupWeek, cal->English ? 0 : 1);
    if (CBoxTukiSuu)
        CBoxTukiSuu->setCurrentIndex(std::clamp(cal->Months - 1, 0, CBoxTukiSuu->count() - 1));
    SelectComboItemByText(CBoxYFontName, cal->YearFontName);
    SelectComboItemByText(CBoxMFontName, cal->MonthFontName);
    SelectComboItemByText(CBoxDFontName, cal->DayFontName);
    setSwatchColor(swatchOf("PnlFontColorYear"), cal->YearColor);
    setSwatchColor(swatchOf("PnlFontColorMonth"), cal->MonthColor);
    setSwatchColor(swatchOf("PnlFontColorDay"), cal->DayColor);
    setSwatchColor(swatchOf("PnlFontColorHoliday"), cal->HolidayColor);
    setSwatchColor(swatchOf("PnlFontColorKinenbi"), cal->KinenbiColor);
    setSwatchColor(swatchOf("PnlFontColorSun"), cal->SunColor);
    setSwatchColor(swatchOf("PnlFontColorSat"), cal->SatColor);
    ds().ToolEventsEnabled = was;
}

void CalendarPage::currentChanged()
{
    QObject* cur = ds().CurrentCtl.data();
    // The page refreshes only when the current element really changed. The QPointer becomes null
    // if the last element was deleted.
    if (cur == m_lastCurrent.data())
        return;
    m_lastCurrent = cur;
    FromCtlToCalendarParam();
}

// ---------------------------------------------------------------- shared month

void CalendarPage::applySharedMonth()
{
    CalendarShared& s = calendarShared();
    // The old month is kept so that only a real change marks the document modified; invalidation
    // happens in every case.
    const int year = s.CalendarYear, month = s.CalendarMonth;
    if (EdtYear)
        s.CalendarYear = EdtYear->value();
    if (EdtMonth)
        s.CalendarMonth = EdtMonth->value();
    // The month is kept with the document: another month on a page with calendars is a change of it.
    if ((s.CalendarYear != year || s.CalendarMonth != month) && CalendarsPresent(ds().DesignCtl.data()))
        DocModifiedSet();
    CalendarsInvalidate(ds().DesignCtl.data());
    m_w->MenuSet();
}

void CalendarPage::setSharedMonth(int year, int month)
{
    CalendarShared& s = calendarShared();
    s.CalendarYear = year;
    s.CalendarMonth = month;
    // Handlers are held off while the fields are set. This path neither marks the document
    // modified nor calls MenuSet.
    const bool was = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    if (EdtYear)
        EdtYear->setValue(year);
    if (EdtMonth)
        EdtMonth->setValue(month);
    ds().ToolEventsEnabled = was;
    CalendarsInvalidate(ds().DesignCtl.data());
}

void CalendarPage::yearStepped(int value)
{
    // The year arrows stop at the ends; for example, 2150 stepped up gives 2151, which is ignored.
    if (!EdtYear || !ds().ToolEventsEnabled || value < 1900 || value > 2150)
        return;
    EdtYear->setValue(value);
    applySharedMonth();
}

void CalendarPage::monthStepped(int value)
{
    if (!EdtMonth || !EdtYear || !ds().ToolEventsEnabled)
        return;
    // Only a single step crosses a year. A larger step, such as 5 plus a page step of 10, gives
    // 15, which is clamped to 12 with the year unchanged.
    if (value == 13) {
        EdtYear->setValue(EdtYear->value() + 1);
        value = 1;
    } else if (value == 0) {
        EdtYear->setValue(EdtYear->value() - 1);
        value = 12;
    }
    EdtMonth->setValue(std::clamp(value, 1, 12));
    applySharedMonth();
}

namespace {
// The line edit's text is read rather than value(), because with keyboard tracking off and
// WholeSpinBox keeping out-of-range digits, value() can lag what was typed. A valid number is set
// and true is returned. Anything else sets the fallback, writes it into the text, beeps and
// returns false. A missing box counts as valid.
bool checkField(QSpinBox* box, int lo, int hi, int fallback)
{
    if (!box)
        return true;
    bool ok = false;
    QLineEdit* edit = box->findChild<QLineEdit*>();
    const QString t = edit ? edit->text().trimmed() : QString::number(box->value());
    const int v = t.toInt(&ok);
    if (!t.isEmpty() && ok && v >= lo && v <= hi) {
        box->setValue(v);
        return true;
    }
    box->setValue(fallback);
    if (edit)
        edit->setText(QString::number(fallback));
    ui().beep();
    return false;
}
} // namespace

// Example: year "3000" becomes the current year with a beep; a shift of "-" becomes 0.
bool CalendarPage::EdtYearCheck() { return checkField(EdtYear, 1900, 2150, QDate::currentDate().year()); }
bool CalendarPage::EdtMonthCheck() { return checkField(EdtMonth, 1, 12, QDate::currentDate().month()); }
bool CalendarPage::EdtShiftMonthCheck() { return checkField(EdtShiftMonth, -12, 12, 0); }

// The shown year and month go into the shared month before the shift is set. Unlike
// applySharedMonth, this neither marks the document modified nor invalidates the calendars.
void CalendarPage::CalendarShiftChange(int n)
{
    if (!ds().CurrentCtl)
        return;
    BusyCursor busy;
    CalendarShared& s = calendarShared();
    if (EdtYear)
        s.CalendarYear = EdtYear->value();
    if (EdtMonth)
        s.CalendarMonth = EdtMonth->value();
    CalendarShiftSet(ds().DesignCtl.data(), n);
    m_w->MenuSet();
}

bool CalendarPage::eventFilter(QObject* o, QEvent* e)
{
    const bool yearOrMonth = o == EdtYear || o == EdtMonth;
    if (!yearOrMonth && o != EdtShiftMonth)
        return false;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return false;
    auto* box = qobject_cast<QSpinBox*>(o);
    if (!box)
        return false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // All three fields take whole numbers only, so a typed "." is swallowed with a beep.
        if (k->text() == QLatin1String(".")) {
            ui().beep();
            return true;
        }
        if (!enter)
            return false;
        if (yearOrMonth) {
            // EnterApplied is false while the check runs and true afterwards. The FocusOut branch
            // reads that true value as "already applied by Enter".
            ds().EnterApplied = false;
            if (o == EdtYear)
                EdtYearCheck();
            else
                EdtMonthCheck();
            ds().EnterApplied = true;
            applySharedMonth();
            FocusToNextControl(box);
            return true;
        }
        // Shift of the calendar.
        if (!ds().CurrentCtl) {
            FocusToNextControl(box);
            return true;
        }
        if (!isCurrentCalendar()) {
            ui().beep();
            return true;
        }
        ds().EnterApplied = false;
        EdtShiftMonthCheck();
        ds().EnterApplied = true;
        const bool was = ds().ToolEventsEnabled;
        ds().ToolEventsEnabled = false;  // the value is applied once, here
        applySharedMonth();
        CalendarShiftChange(EdtShiftMonth->value());
        ds().ToolEventsEnabled = was;
        FocusToNextControl(box);
        return true;
    }
    // Each visit to a field starts with no Enter applied.
    if (e->type() == QEvent::FocusIn) {
        ds().EnterApplied = false;
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // What was typed since the last Enter applies; after an Enter with nothing typed since,
        // nothing is applied again.
        if (yearOrMonth) {
            if (o == EdtYear)
                EdtYearCheck();
            else
                EdtMonthCheck();
            // The year or month is always checked on leaving, but applied only if no Enter has
            // applied it since the last typing.
            if (!ds().EnterApplied)
                applySharedMonth();
        } else {
            // The shift is only checked here. A changed value reaches the calendar through the
            // valueChanged connection.
            EdtShiftMonthCheck();
        }
        ds().EnterApplied = false;
        return false;
    }
    return false;
}

// ---------------------------------------------------------------- calendar properties

int CalendarPage::radioIndex(const QWidget* group)
{
    const auto rs = radios(group);
    for (int i = 0; i < rs.size(); ++i)
        if (rs[i]->isChecked())
            return i;
    return -1;
}

// Out-of-range indexes are ignored. Because setChecked emits no clicked, radioClicked is called
// here so the choice is applied.
void CalendarPage::setRadioIndex(QWidget* group, int index)
{
    const auto rs = radios(group);
    if (index < 0 || index >= rs.size())
        return;
    rs[index]->setChecked(true);
    radioClicked(group);
}

void CalendarPage::radioClicked(QWidget* group)
{
    if (!ds().ToolEventsEnabled)
        return;
    // The index is read before the calendar test, so a click on a non-calendar only beeps.
    const bool k = isCurrentCalendar();
    const int idx = radioIndex(group);
    if (!k) {
        ui().beep();
        return;
    }
    if (group == RGroupType) {
        applySetter([&](QObject* d) { CalendarTypeSet(d, idx); });
    } else if (group == RGroupWeek) {
        applySetter([&](QObject* d) { CalendarEnglishSet(d, idx == 0); });
    } else if (group == RGroupBoxType) {
        applySetter([&](QObject* d) { CalendarBoxLineTypeSet(d, idx); });
    } else if (group == RGroupYear) {
        BusyCursor busy;
        // Year item 1 allows only month position 1. setRadioIndex applies that position before the
        // year flag is set.
        if (idx == 1)
            setRadioIndex(RGroupMonth, 1);
        applySetter([&](QObject* d) { CalendarYearFlgSet(d, idx == 1); });
    } else if (group == RGroupMonth) {
        BusyCursor busy;
        int v = idx;
        // With type item 0, position 2 falls back to 1 and position 0 forces year item 0. With
        // another type, year item 1 allows only position 1.
        if (radioIndex(RGroupType) == 0) {
            if (v == 2) {
                v = 1;
                radios(RGroupMonth)[1]->setChecked(true);
            }
            if (v == 0)
                setRadioIndex(RGroupYear, 0);
        } else if (radioIndex(RGroupYear) == 1 && v != 1) {
            v = 1;
            radios(RGroupMonth)[1]->setChecked(true);
        }
        // Position 0 cannot show two months, so the count returns to its first item.
        // setCurrentIndex emits no activated, so the count setter is not run.
        if (v == 0 && CBoxTukiSuu && CBoxTukiSuu->currentText() == QLatin1String("2"))
            CBoxTukiSuu->setCurrentIndex(0);
        applySetter([&](QObject* d) { CalendarMonthIchiSet(d, v); });
    }
}

void CalendarPage::tukiSuuChanged()
{
    if (!isCurrentCalendar()) {
        ui().beep();
        return;
    }
    BusyCursor busy;
    // Choosing two months while the month position is 0 first moves the position to 1.
    if (CBoxTukiSuu->currentText() == QLatin1String("2") && radioIndex(RGroupMonth) == 0)
        setRadioIndex(RGroupMonth, 1);
    // Text that is not a number gives 0.
    const int n = CBoxTukiSuu->currentText().toInt();
    applySetter([&](QObject* d) { CalendarMonthsSet(d, n); });
}

void CalendarPage::fontChanged(QComboBox* box)
{
    if (!isCurrentCalendar()) {
        ui().beep();
        return;
    }
    const QString face = box->currentText();
    if (box == CBoxYFontName)
        applySetter([&](QObject* d) { CalendarYearFontNameSet(d, face); });
    else if (box == CBoxMFontName)
        applySetter([&](QObject* d) { CalendarMonthFontNameSet(d, face); });
    else
        applySetter([&](QObject* d) { CalendarDayFontNameSet(d, face); });
}

TColor CalendarPage::swatchColor(const QToolButton* swatch)
{
    // The colour lives in the button's "TColor" property. A button without it reads as TColor(0),
    // and a null swatch as a default TColor.
    return swatch ? TColor(swatch->property("TColor").toUInt()) : TColor();
}

void CalendarPage::setSwatchColor(QToolButton* swatch, TColor c)
{
    if (!swatch)
        return;
    swatch->setProperty("TColor", static_cast<uint>(c.value));
    swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }")
                              .arg(c.toQColor().name()));
}

void CalendarPage::colorButtonClicked(QToolButton* swatch)
{
    const std::optional<TColor> c = ChooseColorWithCustomColors(swatchColor(swatch), m_w);
    if (!c)
        return;
    // The swatch shows the chosen colour even when the current element is not a calendar; only
    // applying it is refused.
    setSwatchColor(swatch, *c);
    if (!isCurrentCalendar()) {
        ui().beep();
        return;
    }
    const QString n = swatch->objectName();
    const TColor v = *c;
    using Setter = void (*)(QObject*, TColor);
    // The swatch's object name picks its setter; a name not in the table applies nothing.
    const std::pair<const char*, Setter> setters[] = {
        {"PnlFontColorYear", CalendarYearColorSet},       {"PnlFontColorMonth", CalendarMonthColorSet},
        {"PnlFontColorDay", CalendarDayColorSet},         {"PnlFontColorHoliday", CalendarHolidayColorSet},
        {"PnlFontColorKinenbi", CalendarKinenbiColorSet}, {"PnlFontColorSun", CalendarSunColorSet},
        {"PnlFontColorSat", CalendarSatColorSet},
    };
    for (const auto& [name, setter] : setters)
        if (n == QLatin1String(name)) {
            const Setter set = setter;
            applySetter([&](QObject* d) { set(d, v); });
        }
}

// ---------------------------------------------------------------- anniversaries

void CalendarPage::KinenbiLBox2StringList(int direction)
{
    if (!LBoxKinenbi)
        return;
    CalendarShared& s = calendarShared();
    // Direction 0 rebuilds the list box from KinenbiList, normalizing and sorting each entry, then
    // refreshes the Add, Edit and Delete buttons. Any other value copies the list box back.
    if (direction == 0) {
        LBoxKinenbi->clear();
        for (const QString& e : s.KinenbiList)
            addSorted(KinenbiEntryNormalized(e));
        updateAddEnabled();
        LBoxKinenbiClick();
    } else {
        s.KinenbiList.clear();
        for (int i = 0; i < LBoxKinenbi->count(); ++i)
            s.KinenbiList << LBoxKinenbi->item(i)->text();
    }
}

// Requires a non-null list box. The linear scan inserts after equal texts, so duplicates are kept
// in insertion order; the comparison is QString's code-unit order.
void CalendarPage::addSorted(const QString& entry)
{
    int at = 0;
    while (at < LBoxKinenbi->count() && LBoxKinenbi->item(at)->text() <= entry)
        ++at;
    LBoxKinenbi->insertItem(at, entry);
}

void CalendarPage::updateAddEnabled()
{
    if (PnlAdd && LBoxKinenbi)
        PnlAdd->setEnabled(LBoxKinenbi->count() < KinenbiMax);
}

void CalendarPage::changedAnniversaries()
{
    // The store and the marked days change here, but nothing is written to settings until
    // formDestroy.
    KinenbiLBox2StringList(1);
    BuildKinenbiDays();
    CalendarsInvalidate(ds().DesignCtl.data());
}

void CalendarPage::formShow()
{
    // Order matters: the defaults are read, then the anniversaries into the shared store, then the
    // marked days are built from them, and only then is the list box filled.
    ReadCalendarParam();
    ReadKinenbi(mwenv::kProductKey);
    BuildKinenbiDays();
    KinenbiLBox2StringList(0);
}

bool CalendarPage::formDestroy()
{
    KinenbiLBox2StringList(1);
    // Over the limit, the user is warned but the list is still written; the return value is
    // WriteKinenbi's.
    if (calendarShared().KinenbiList.size() > KinenbiMax)
        ui().messageBox(MsgKind::Warning, ReadErrorMessage(QStringLiteral("F_KAVIDESK"), QStringLiteral("E041")));
    return WriteKinenbi(mwenv::kProductKey);
}

void CalendarPage::BtnAddClick()
{
    if (!LBoxKinenbi)
        return;
    // At the limit, the user is told and the Add button is brought back in line with the count.
    if (LBoxKinenbi->count() >= KinenbiMax) {
        ui().messageBox(MsgKind::Information, ReadErrorMessage(QStringLiteral("F_KAVIDESK"), QStringLiteral("E041")));
        updateAddEnabled();
        return;
    }
    TFrmGetKinenbi dlg(m_w);
    // CancelFlg is tested here as well as in the default runDialog, so a replaced runner still
    // cannot add a cancelled entry.
    if (!runDialog(dlg) || dlg.CancelFlg != 0)
        return;
    addSorted(KinenbiEntryText(dlg.month(), dlg.day(), dlg.comment()));
    updateAddEnabled();
    changedAnniversaries();
}

void CalendarPage::BtnEditClick()
{
    if (!LBoxKinenbi)
        return;
    const int idx = LBoxKinenbi->currentRow();
    // currentRow can point at an item that is not selected; only a selected one is edited.
    if (idx < 0 || !LBoxKinenbi->item(idx)->isSelected())
        return;
    const QString entry = LBoxKinenbi->item(idx)->text();
    const int slash = entry.indexOf(u'/');
    const int eq = entry.indexOf(u'=');
    QString m, d, name;
    // An entry of the form month/day=name is split into its parts. For example, "3/14=Party" gives
    // month " 3", day "14" and name "Party". Without a "/" before the "=", the whole text becomes
    // the name and month and day stay empty. Names are cut to 100 characters.
    if (slash >= 0 && eq > slash) {
        m = pad2(entry.left(slash));
        d = pad2(entry.mid(slash + 1, eq - slash - 1));
        name = entry.mid(eq + 1).trimmed().left(100);
    } else {
        name = entry.trimmed().left(100);
    }
    TFrmGetKinenbi dlg(m_w);
    dlg.EdtMonth->setText(m);
    dlg.EdtDay->setText(d);
    dlg.EdtComment->setText(name);
    if (!runDialog(dlg) || dlg.CancelFlg != 0)
        return;
    // The edited text replaces the item in place; it is not moved to a new sorted position.
    LBoxKinenbi->item(idx)->setText(KinenbiEntryText(dlg.month(), dlg.day(), dlg.comment().trimmed()));
    changedAnniversaries();
}

void CalendarPage::BtnDellClick()
{
    if (!LBoxKinenbi)
        return;
    const int idx = LBoxKinenbi->currentRow();
    if (idx < 0 || !LBoxKinenbi->item(idx)->isSelected())
        return;
    const MsgResult r = ui().messageBox(MsgKind::Confirmation, GetErrMsg_E038(), GetErrMsg_E039(), MsgButtons::YesNo, m_w);
    if (r != MsgResult::Yes)
        return;
    // takeItem gives up the list's ownership, so the item is deleted here.
    delete LBoxKinenbi->takeItem(idx);
    updateAddEnabled();
    LBoxKinenbi->clearSelection();
    if (PnlDell)
        PnlDell->setEnabled(false);
    if (PnlEdit)
        PnlEdit->setEnabled(false);
    changedAnniversaries();
}

void CalendarPage::LBoxKinenbiClick()
{
    // Edit and Delete are enabled exactly when an item is selected.
    const bool sel = LBoxKinenbi && !LBoxKinenbi->selectedItems().isEmpty();
    if (PnlDell)
        PnlDell->setEnabled(sel);
    if (PnlEdit)
        PnlEdit->setEnabled(sel);
}
