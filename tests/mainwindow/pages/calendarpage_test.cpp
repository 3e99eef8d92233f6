// The anniversary dialog's checks and the calendar settings page.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "common/files.h"
#include "design/libcalendar.h"
#include "fakeprinterbackend.h"
#include "layout/document/layoutio.h"
#include "layout/editing/calendarset.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/dialogs/frmgetkinenbi.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

// Which field the dialog should hand the focus to after a refused OK; None goes with the accepted
// cases.
enum class Field { None, Month, Day, Name };

// One row of the dialog table: the texts typed into month, day and name, the value CheckDay must
// return, the field that must get the focus, and the reason printed when a check fails.
struct DialogCase {
    const char* month;
    const char* day;
    const char* name;
    int check;
    Field focus;
    const char* why;
};

// In these rows check pairs 0 with an accepted entry, 1 with the month, 2 with the day and 3 with
// the name. "13"/"40" gives 1, so the month is checked before the day. 29 February passes with no
// year to test it against. Spaces around numbers and a name are accepted, but a name of spaces
// alone is not.
const DialogCase kDialogCases[] = {
    {"2", "29", "Leap", 0, Field::None, "29 February is allowed"},
    {"2", "30", "x", 2, Field::Day, "30 February"},
    {"4", "31", "x", 2, Field::Day, "31 April"},
    {"5", "31", "x", 0, Field::None, "31 May"},
    {"12", "31", "x", 0, Field::None, "31 December"},
    {"5", "3", "   ", 3, Field::Name, "a name of spaces only"},
    {"13", "40", "x", 1, Field::Month, "month 13 before a bad day"},
    {"0", "1", "x", 1, Field::Month, "month 0"},
    {"", "1", "x", 1, Field::Month, "no month"},
    {"5", "", "x", 2, Field::Day, "no day"},
    {"5", "0", "x", 2, Field::Day, "day 0"},
    {"5.", "3", "x", 1, Field::Month, "a month with a point is no whole number"},
    {"5", "3a", "x", 2, Field::Day, "a day with a letter"},
    {"5", "-3", "x", 2, Field::Day, "a negative day"},
    {" 5", " 3", " Birthday ", 0, Field::None, "spaces around the numbers"},
};

} // namespace

// Each case is checked twice: once through CheckDay alone, and once through OK on the shown
// dialog. There a refusal must beep once, set CancelFlg to 1, keep the dialog open and move the
// focus to the bad field.
TEST(AnniversaryDialog, ChecksTheDateAndTheName)
{
    testenv::resetUserFolders();
    for (const DialogCase& c : kDialogCases) {
        // A new dialog for every case, so that the CancelFlg or focus of one case cannot carry
        // into the next.
        TFrmGetKinenbi dlg;
        dlg.EdtMonth->setText(QString::fromUtf8(c.month));
        dlg.EdtDay->setText(QString::fromUtf8(c.day));
        dlg.EdtComment->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(dlg.CheckDay(), c.check) << c.why;
        // The UI counters are cleared after CheckDay, so the beep count below counts only what the
        // OK press did.
        testenv::ui().reset();
        dlg.show();
        // The focus starts on the OK panel, so the focus check below sees where the dialog moved
        // it and not where it already was.
        dlg.PnlOk->setFocus();
        dlg.BBtnOkClick();
        if (c.check == 0) {
            EXPECT_EQ(dlg.CancelFlg, 0) << c.why;
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.why;
            EXPECT_EQ(testenv::ui().beeps, 0) << c.why;
        } else {
            EXPECT_EQ(dlg.CancelFlg, 1) << c.why;
            EXPECT_TRUE(dlg.isVisible()) << c.why;
            EXPECT_EQ(testenv::ui().beeps, 1) << c.why;
            // Rows with a nonzero check never use Field::None, so the last branch stands for
            // Field::Name.
            QWidget* want = c.focus == Field::Month ? dlg.EdtMonth : c.focus == Field::Day ? dlg.EdtDay : dlg.EdtComment;
            EXPECT_EQ(dlg.focusWidget(), want) << c.why;
        }
        dlg.hide();
    }
}

TEST(AnniversaryDialog, KeysAndCancel)
{
    testenv::resetUserFolders();
    TFrmGetKinenbi dlg;
    dlg.show();
    dlg.EdtMonth->setFocus();
    testenv::ui().reset();
    // Letters beep and are swallowed; digits and the point pass.
    QTest::keyClicks(dlg.EdtMonth, QStringLiteral("1a."));
    // "1a." typed key by key leaves "1.": the letter was dropped and caused the one beep counted
    // below.
    EXPECT_EQ(dlg.EdtMonth->text(), QStringLiteral("1."));
    EXPECT_EQ(testenv::ui().beeps, 1);
    // Enter with month 0 beeps and keeps the focus.
    dlg.EdtMonth->setText(QStringLiteral("0"));
    // Return in the month field runs the month check, and month 0 is refused there, before any OK.
    QTest::keyClick(dlg.EdtMonth, Qt::Key_Return);
    EXPECT_EQ(testenv::ui().beeps, 2);
    EXPECT_EQ(dlg.focusWidget(), dlg.EdtMonth);
    dlg.EdtMonth->setText(QStringLiteral("7"));
    // A valid month with Return moves the focus on to the day field.
    QTest::keyClick(dlg.EdtMonth, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.EdtDay);
    // The name field takes at most 12 characters.
    EXPECT_EQ(dlg.EdtComment->maxLength(), 12);
    // Closing in any other way than OK is a cancel, even with valid fields.
    dlg.EdtDay->setText(QStringLiteral("7"));
    dlg.EdtComment->setText(QStringLiteral("x"));
    dlg.close();
    EXPECT_EQ(dlg.CancelFlg, 1);
}

// Every test gets a fresh main window with a fake printer backend in place, and the calendar page
// is found among its children.
class CalendarPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        TFrmVelmora::Options o;
        w = std::make_unique<TFrmVelmora>(std::move(o));
        w->resize(1200, 800);
        w->show();
        page = w->findChild<CalendarPage*>();
        // An ASSERT in SetUp ends the test before any of its body runs.
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        designState().DocModified = false;  // closing asks nothing: no save dialog can block the test
        if (w)
            w->close();
        w.reset();
    }

    // The dialog stand-in: fills the fields and presses OK.
    void answer(const QString& m, const QString& d, const QString& name)
    {
        // Replaces the page's dialog hook, so Add and Edit fill the dialog and press OK themselves
        // without a modal loop. The hook returns true only when OK was accepted (CancelFlg 0). The
        // texts are captured by value because the hook is called after answer has returned.
        page->runDialog = [m, d, name](TFrmGetKinenbi& dlg) {
            dlg.EdtMonth->setText(m);
            dlg.EdtDay->setText(d);
            dlg.EdtComment->setText(name);
            dlg.BBtnOkClick();
            return dlg.CancelFlg == 0;
        };
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < page->LBoxKinenbi->count(); ++i)
            out << page->LBoxKinenbi->item(i)->text();
        return out;
    }
    // The type goes into the settings before the calendar is made, which makes newCalendar(1) the
    // grid calendar the tests below expect. Selecting the calendar and making it current sends the
    // page's property changes to it.
    TImageNW* newCalendar(int type)
    {
        IniStore(mwenv::kProductKey).write(QStringLiteral("Calendar"), QStringLiteral("Type"), QString::number(type));
        TImageNW* cal = CalendarCtlNew(designState().DesignCtl, 20, 20, ElementHandlers());
        CtlSelect(cal);
        designState().CurrentCtl = cal;
        return cal;
    }

    // printer is declared before scoped, so scoped is destroyed first and never points at a
    // destroyed backend. The window, declared after both, goes before either.
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
    CalendarPage* page = nullptr;
};

// Both ways of stepping are tried: a mouse click on the arrow rectangles the style reports, and
// the Up and Down keys. Each must carry December to January of the next year and back, in the year
// field and in calendarShared.
TEST_F(CalendarPageTest, MonthArrowsAndKeysStepPastTheEndsOfTheYear)
{
    w->openSettingsPage(3);
    w->activateWindow();
    // The window must be active, or key clicks sent to it would not reach the focused month field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QSpinBox* month = page->EdtMonth;
    ASSERT_TRUE(month->isVisible());
    QWindow* win = w->windowHandle();
    ASSERT_NE(win, nullptr);
    // The window point of the month field's up or down arrow, as the style draws them.
    auto arrow = [&](QStyle::SubControl sc) {
        // The option is filled the way the spin box fills its own, with both steps enabled, so
        // that the style places both arrows.
        QStyleOptionSpinBox opt;
        opt.initFrom(month);
        opt.rect = month->rect();
        opt.frame = month->hasFrame();
        opt.buttonSymbols = month->buttonSymbols();
        opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect r = month->style()->subControlRect(QStyle::CC_SpinBox, &opt, sc, month);
        // Mapped to window coordinates, because the mouse events go to the QWindow and reach the
        // spin box through ordinary hit testing.
        return month->mapTo(w.get(), r.center());
    };
    const QPoint up = arrow(QStyle::SC_SpinBoxUp), down = arrow(QStyle::SC_SpinBoxDown);
    const struct {
        const char* how;
        std::function<void()> stepUp, stepDown;
    } ways[] = {
        {"arrows",
         [&] {
             QTest::mousePress(win, Qt::LeftButton, {}, up);
             QTest::mouseRelease(win, Qt::LeftButton, {}, up);
         },
         [&] {
             QTest::mousePress(win, Qt::LeftButton, {}, down);
             QTest::mouseRelease(win, Qt::LeftButton, {}, down);
         }},
        {"keys", [&] { QTest::keyClick(win, Qt::Key_Up); }, [&] { QTest::keyClick(win, Qt::Key_Down); }},
    };
    for (const auto& way : ways) {
        // Each way starts from November 2026. The steps then trace 11→12, 12→1 with 2027, 1→12
        // back in 2026, and 12→11 with no change of year.
        page->EdtYear->setValue(2026);
        month->setValue(11);
        month->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), month) << way.how;
        way.stepUp();
        EXPECT_EQ(month->value(), 12) << way.how;
        way.stepUp();
        EXPECT_EQ(month->value(), 1) << way.how;
        EXPECT_EQ(page->EdtYear->value(), 2027) << way.how;
        EXPECT_EQ(calendarShared().CalendarYear, 2027) << way.how;
        EXPECT_EQ(calendarShared().CalendarMonth, 1) << way.how;
        way.stepDown();
        EXPECT_EQ(month->value(), 12) << way.how;
        EXPECT_EQ(page->EdtYear->value(), 2026) << way.how;
        EXPECT_EQ(calendarShared().CalendarYear, 2026) << way.how;
        EXPECT_EQ(calendarShared().CalendarMonth, 12) << way.how;
        way.stepDown();
        EXPECT_EQ(month->value(), 11) << way.how;
        EXPECT_EQ(page->EdtYear->value(), 2026) << way.how;
    }
    // There is no calendar on this page, and stepping the month leaves the document unmodified.
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(CalendarPageTest, MonthArrowsCarryTheYear)
{
    page->EdtYear->setValue(2026);
    page->EdtMonth->setValue(12);
    // stepBy called directly, with no window events, must carry the year in the same way as the
    // arrows do.
    page->EdtMonth->stepBy(1);
    EXPECT_EQ(page->EdtYear->value(), 2027);
    EXPECT_EQ(page->EdtMonth->value(), 1);
    EXPECT_EQ(calendarShared().CalendarYear, 2027);
    EXPECT_EQ(calendarShared().CalendarMonth, 1);
    page->EdtMonth->stepBy(-1);
    EXPECT_EQ(page->EdtYear->value(), 2026);
    EXPECT_EQ(page->EdtMonth->value(), 12);
    EXPECT_EQ(calendarShared().CalendarYear, 2026);
    EXPECT_EQ(calendarShared().CalendarMonth, 12);
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(CalendarPageTest, AnniversariesAreListedByDateAndLimitedToTen)
{
    // The entries are added out of date order, and the list sorts them. The list text pads month
    // and day to two places with spaces; KinenbiDays keeps them unpadded.
    answer(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("b"));
    page->BtnAddClick();
    answer(QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("a"));
    page->BtnAddClick();
    EXPECT_EQ(entries(), QStringList({QStringLiteral(" 3/ 5 = a"), QStringLiteral("10/ 1 = b")}));
    EXPECT_EQ(calendarShared().KinenbiDays, QStringList({QStringLiteral("3/5"), QStringLiteral("10/1")}));

    // Editing keeps the entry's place even when its date moves past the next one.
    page->LBoxKinenbi->setCurrentRow(0);
    // The name " c " is stored trimmed as "c".
    answer(QStringLiteral("11"), QStringLiteral("30"), QStringLiteral(" c "));
    page->BtnEditClick();
    EXPECT_EQ(entries(), QStringList({QStringLiteral("11/30 = c"), QStringLiteral("10/ 1 = b")}));

    // Two entries plus eight more make ten, the limit, and at ten the Add panel is disabled.
    for (int d = 1; d <= 8; ++d) {
        answer(QStringLiteral("1"), QString::number(d), QStringLiteral("n"));
        page->BtnAddClick();
    }
    EXPECT_EQ(page->LBoxKinenbi->count(), 10);
    EXPECT_FALSE(page->PnlAdd->isEnabled());
    // An eleventh is refused with a message.
    testenv::ui().reset();
    // Add is called directly even though its panel is disabled. It is refused with exactly one
    // message box.
    page->BtnAddClick();
    EXPECT_EQ(page->LBoxKinenbi->count(), 10);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_FALSE(testenv::ui().boxes[0].text.isEmpty());

    // Deleting one of ten enables Add again; a declined delete changes nothing.
    page->LBoxKinenbi->setCurrentRow(0);
    // answers holds the replies to confirmations in order; No first tries the refused delete.
    testenv::ui().answers = {MsgResult::No};
    page->BtnDellClick();
    EXPECT_EQ(page->LBoxKinenbi->count(), 10);
    testenv::ui().answers = {MsgResult::Yes};
    page->BtnDellClick();
    EXPECT_EQ(page->LBoxKinenbi->count(), 9);
    EXPECT_TRUE(page->PnlAdd->isEnabled());
    // After a delete, Delete and Edit are disabled again.
    EXPECT_FALSE(page->PnlDell->isEnabled());
    EXPECT_FALSE(page->PnlEdit->isEnabled());
}

TEST_F(CalendarPageTest, AnniversariesAreStoredWhenTheWindowCloses)
{
    answer(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("Birthday"));
    page->BtnAddClick();
    EXPECT_FALSE(designState().DocModified) << "anniversaries are settings, not part of the page";
    // The entry is only checked after the window is closed and destroyed, so the test sees what
    // the store holds, with its padded text.
    w->close();
    w.reset();
    QString v;
    ASSERT_TRUE(IniStore(mwenv::kProductKey).read(QStringLiteral("Kinenbi"), QStringLiteral("Date0"), &v));
    EXPECT_EQ(v, QStringLiteral(" 5/ 3 = Birthday"));
    // The next start lists it again.
    TFrmVelmora::Options o;
    // A second window reads the setting back into the list and into KinenbiDays.
    w = std::make_unique<TFrmVelmora>(std::move(o));
    w->show();
    page = w->findChild<CalendarPage*>();
    EXPECT_EQ(entries(), QStringList({QStringLiteral(" 5/ 3 = Birthday")}));
    EXPECT_EQ(calendarShared().KinenbiDays, QStringList({QStringLiteral("5/3")}));
    // Cleared so that closing asks nothing.
    designState().DocModified = false;
    w->close();
    w.reset();

    // Entries whose padding the store lost (another setting written after them) still sort by date.
    IniStore(mwenv::kProductKey).writeMany(QStringLiteral("Kinenbi"), {{QStringLiteral("Date0"), QStringLiteral("10/ 1 = b")},
                                                                       {QStringLiteral("Date1"), QStringLiteral("5/12 = a")}});
    TFrmVelmora::Options o2;
    w = std::make_unique<TFrmVelmora>(std::move(o2));
    w->show();
    page = w->findChild<CalendarPage*>();
    EXPECT_EQ(entries(), QStringList({QStringLiteral(" 5/12 = a"), QStringLiteral("10/ 1 = b")}));
}

TEST_F(CalendarPageTest, PropertyRulesOnTheCurrentCalendar)
{
    TImageNW* grid = newCalendar(1);
    // The page is filled from the current calendar; index 1 of the year group means the year is
    // shown.
    page->FromCtlToCalendarParam();
    EXPECT_EQ(CalendarPage::radioIndex(page->RGroupYear), 1);
    // A grid calendar showing the year: no month becomes the month at the left.
    page->setRadioIndex(page->RGroupMonth, 0);
    EXPECT_EQ(grid->MonthIchi, 1);
    EXPECT_EQ(CalendarPage::radioIndex(page->RGroupMonth), 1);

    // Hiding the year and then the month, then choosing two months: the month label goes left.
    page->setRadioIndex(page->RGroupYear, 0);
    EXPECT_FALSE(grid->YearFlg);
    page->setRadioIndex(page->RGroupMonth, 0);
    EXPECT_EQ(grid->MonthIchi, 0);
    // Index 1 of the month count means two months, and with two months the month position is
    // forced back to 1.
    page->CBoxTukiSuu->setCurrentIndex(1);
    page->tukiSuuChanged();
    EXPECT_EQ(grid->Months, 2);
    EXPECT_EQ(grid->MonthIchi, 1);
    EXPECT_EQ(CalendarPage::radioIndex(page->RGroupMonth), 1);
    EXPECT_TRUE(designState().DocModified);

    // Without a current calendar a property change only beeps.
    designState().CurrentCtl = nullptr;
    testenv::ui().reset();
    page->setRadioIndex(page->RGroupBoxType, 0);
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_NE(grid->BoxLineType, 0);
}

TEST_F(CalendarPageTest, TheMonthIsSavedWithThePageAndShownWhenItIsOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A calendar is on the page and the modified flag is cleared, so the flag checked after typing
    // can come only from the new year and month.
    newCalendar(1);
    designState().DocModified = false;
    w->openSettingsPage(3);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QWindow* win = w->windowHandle();
    ASSERT_TRUE(page->EdtYear->isVisible());
    // Year and month typed into their fields, each ended with Enter, as a user sets them.
    auto typeInto = [&](QSpinBox* box, const char* text) {
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(win, Qt::LeftButton, {}, edit->mapTo(w.get(), edit->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
        QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
        for (const char* c = text; *c; ++c)
            QTest::keyClick(win, *c);
        QTest::keyClick(win, Qt::Key_Return);
    };
    typeInto(page->EdtYear, "2027");
    typeInto(page->EdtMonth, "1");
    EXPECT_EQ(calendarShared().CalendarYear, 2027);
    EXPECT_EQ(calendarShared().CalendarMonth, 1);
    EXPECT_TRUE(designState().DocModified) << "another month of the calendars is a change of the page";

    QString saved, error;
    // saved gets back what ControlsRead2 reads in further down; the error text is printed if
    // saving fails.
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("jan2027.cp2")), &saved, &error)) << error.toStdString();
    w->DesignInit();
    // The month stepped on after the save, with the arrow key, is not what the document keeps.
    page->EdtMonth->setFocus();
    // Up takes the shared month from 1 to 2. Reading the file must then put back the 1 it keeps.
    QTest::keyClick(win, Qt::Key_Up);
    ASSERT_EQ(calendarShared().CalendarMonth, 2);
    designState().DocModified = false;

    // Reading a page restores the fields and the calendar's first month, and must not mark the
    // document modified.
    ASSERT_TRUE(ControlsRead2(*w, saved));
    EXPECT_EQ(page->EdtYear->value(), 2027);
    EXPECT_EQ(page->EdtMonth->value(), 1);
    EXPECT_FALSE(designState().DocModified);
    QList<TImageNW*> cals = w->DesignCtl->findChildren<TImageNW*>();
    ASSERT_EQ(cals.size(), 1);
    int y = 0, m = 0;
    CalendarFirstMonth(cals[0], &y, &m);
    EXPECT_EQ(y, 2027);
    EXPECT_EQ(m, 1);

    // A document that keeps no month (written before the month was kept) shows the current month.
    ASSERT_TRUE(ControlsRead2(*w, testenv::fixturesDir() + QStringLiteral("/calendars.cp2")));
    EXPECT_EQ(page->EdtYear->value(), QDate::currentDate().year());
    EXPECT_EQ(page->EdtMonth->value(), QDate::currentDate().month());
    EXPECT_EQ(calendarShared().CalendarYear, QDate::currentDate().year());
    EXPECT_EQ(calendarShared().CalendarMonth, QDate::currentDate().month());
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(CalendarPageTest, TheWizardsCalendarSampleStartsAtTheCurrentMonth)
{
    // The samples keep no month, so that a page built from one shows the month it is built in.
    const QString sample = GetSampleLayoutFolder() + QStringLiteral("Hagaki_03.cp2");
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(sample, &doc, &detail), LoadError::None) << detail.toStdString();
    // A year and month of 0 mean the sample keeps none.
    EXPECT_EQ(doc.calendarYear, 0);
    EXPECT_EQ(doc.calendarMonth, 0);
    // 2027/1 is set beforehand, so the checks below prove that reading the sample replaced it with
    // today's month.
    page->setSharedMonth(2027, 1);
    ASSERT_TRUE(w->sampleLayoutReadHandler);
    ASSERT_TRUE(w->sampleLayoutReadHandler(sample));
    const QList<TImageNW*> cals = w->DesignCtl->findChildren<TImageNW*>();
    ASSERT_FALSE(cals.isEmpty());
    EXPECT_EQ(page->EdtYear->value(), QDate::currentDate().year());
    EXPECT_EQ(page->EdtMonth->value(), QDate::currentDate().month());
    int y = 0, m = 0;
    CalendarFirstMonth(cals[0], &y, &m);
    // The calendar's first month is today shifted by its Shift; addMonths carries the year, so
    // November with Shift 3 gives February of the next year.
    const QDate first = QDate::currentDate().addMonths(cals[0]->Shift);
    EXPECT_EQ(y, first.year());
    EXPECT_EQ(m, first.month());
}
