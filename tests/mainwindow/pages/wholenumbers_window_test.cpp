// The whole-number fields of the four settings pages, typed key by key into the real window: a number
// above the field's maximum or below its minimum and an empty field are corrected as each field's
// check says, with a beep, and never lose a digit on the way; a valid number is applied as typed. The
// contact sheet keeps the photos of every frame that the corrected number keeps.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QDate>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "design/calendarctl.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "design/libcalendar.h"
#include "layout/containers/containerops.h"
#include "layout/editing/calendarset.h"
#include "layout/document/layoutload.h"
#include "layout/page/labelbox.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

// One text typed into a field and ended with Enter (or by leaving the field with Tab).
struct Typed {
    const char* text;
    int holds;  // what the element (or the shared month) holds afterwards
    bool beep;
    bool leaveWithTab = false;
};

class WholeNumberFieldsTest : public MainWindowTest {
protected:
    WholeNumberFieldsTest() : MainWindowTest(QSize(1500, 950)) {}

    // The element made current by a click on it, as a user chooses it.
    void clickOn(QObject* el)
    {
        ASSERT_TRUE(el);
        const QRect b = ctlBounds(el);
        QWidget* parent = ctlParentWidget(el);
        ASSERT_TRUE(parent);
        const QPoint corner = parent->mapTo(w->PnlPaperDai, b.topLeft());
        w->ScrollBox1->ensureVisible(corner.x(), corner.y(), 50, 50);
        // A point of the element's own surface: near its top-left corner, clear of its parts.
        const QPoint at = parent->mapTo(w.get(), b.topLeft() + QPoint(3, 3));
        QWidget* hit = w->childAt(at);
        ASSERT_TRUE(hit && (hit == el || (el->isWidgetType() && static_cast<QWidget*>(el)->isAncestorOf(hit)) ||
                            hit == parent));
        clickInWindow(at);
        ASSERT_EQ(ds().CurrentCtl.data(), el);

    }

    // The line edit the user types into.
    QLineEdit* editOf(const char* name) const
    {
        if (auto* n = w->comp<NumUpDownEdit>(QLatin1String(name)))
            return n->edit();
        if (auto* s = w->comp<QSpinBox>(QLatin1String(name)))
            return s->findChild<QLineEdit*>();
        if (auto* c = w->comp<QComboBox>(QLatin1String(name)))
            return c->lineEdit();
        return w->comp<QLineEdit>(QLatin1String(name));
    }

    // Chooses an entry of the File menu with the mouse.
    void chooseFile(const char* action)
    {
        auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(menu && a) << action;
        QMenuBar* bar = w->menuBar();
        const QPoint at = bar->actionGeometry(menu->menuAction()).center();
        QTest::mouseClick(win, Qt::LeftButton, {}, bar->mapTo(w.get(), at));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000)) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    // Clicks into the field, selects its text and types the text key by key, then Enter or Tab.
    void type(const char* name, const Typed& t)
    {
        QLineEdit* e = editOf(name);
        ASSERT_TRUE(e) << name;
        for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(e, 10, 10);
                break;
            }
        ASSERT_TRUE(e->isVisibleTo(w.get())) << name << " on page " << w->OpenSettingsPage;
        ASSERT_TRUE(e->isEnabled()) << name;
        clickInWindow(e->mapTo(w.get(), e->rect().center()));
        ASSERT_TRUE(QTest::qWaitFor([e] { return e->hasFocus(); }, 5000)) << name;
        QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(win, Qt::Key_Backspace);
        testenv::ui().reset();
        for (const char* c = t.text; *c; ++c) {
            QTest::keyClick(win, *c);
            ASSERT_TRUE(e->text().endsWith(QLatin1Char(*c))) << name << ": the key " << *c << " was dropped";
        }
        QTest::keyClick(win, t.leaveWithTab ? Qt::Key_Tab : Qt::Key_Return);
    }

    // Types each text into the field and checks what the element holds, the beep and what the field
    // then shows.
    void expectTable(const char* name, std::initializer_list<Typed> table, const std::function<int()>& holds)
    {
        for (const Typed& t : table) {
            SCOPED_TRACE(std::string(name) + " <- \"" + t.text + "\"");
            type(name, t);
            EXPECT_EQ(holds(), t.holds);
            EXPECT_EQ(testenv::ui().beeps, t.beep ? 1 : 0);
            EXPECT_TRUE(testenv::ui().boxes.isEmpty());
            EXPECT_EQ(editOf(name)->text().toStdString(), std::to_string(t.holds)) << "the field shows what applies";
        }
    }

    void openSubPage(const char* header)
    {
        auto* h = w->comp<QWidget>(QLatin1String(header));
        ASSERT_TRUE(h && h->isVisibleTo(w.get()));
        clickInWindow(h->mapTo(w.get(), h->rect().center()));
    }

    static int photosOf(TContactWW* s)
    {
        int n = 0;
        for (TImageWW* img : s->findChildren<TImageWW*>())
            n += img->hImage != 0;
        return n;
    }
};

TEST_F(WholeNumberFieldsTest, MultiImageFrame)
{
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(f);
    CtlSelectOnly(f);
    MlImageKomaWakuFlgSet(w->DesignCtl, true);
    MlImageTitleFlgSet(w->DesignCtl, true);
    MlImageCaptionFlgSet(w->DesignCtl, true);
    SelectionClear();
    clickOn(f);
    ASSERT_EQ(f->ImageVCnt, 2);
    ASSERT_EQ(f->ImageHCnt, 2);
    // A count the check has to correct is not applied: the field shows the count it held.
    expectTable("EdtKomaSuuV",
                {{"25", 2, true}, {"0", 2, true}, {"", 2, true}, {"3", 3, false}, {"21", 3, true, true}, {"4", 4, false, true}},
                [f] { return f->ImageVCnt; });
    expectTable("EdtKomaSuuH", {{"20", 20, false}, {"100", 20, true}, {"", 20, true}, {"2", 2, false}},
                [f] { return f->ImageHCnt; });
    EXPECT_EQ(f->ImageVCnt, 4);
    auto mm = [](double v) { return int(v + 0.5); };
    expectTable("EdtKousiWidth", {{"60", 50, true}, {"0", 1, true}, {"7", 7, false}, {"", 1, true}, {"999", 50, true, true}},
                [f, mm] { return mm(f->KousiMiri); });
    expectTable("EdtWakuWidth", {{"55", 50, true}, {"", 1, true}, {"4", 4, false}, {"0", 1, true, true}},
                [f, mm] { return mm(f->KomaWakuMiri); });
    openSubPage("PnlMlImageText");
    expectTable("EdtTitleHeight", {{"600", 500, true}, {"2", 3, true}, {"", 3, true}, {"12", 12, false}},
                [f, mm] { return mm(f->TitleMiri); });
    expectTable("EdtCaptionHeight", {{"5000", 500, true}, {"1", 3, true}, {"8", 8, false}, {"", 3, true, true}},
                [f, mm] { return mm(f->CaptionMiri); });
}

TEST_F(WholeNumberFieldsTest, ContactSheetKeepsThePhotosOfTheFramesItKeeps)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TContactWW* s = ContactCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(s);
    QStringList files;
    for (int i = 0; i < s->KomaCnt; ++i) {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 40, 200, 200));
        files << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(img.save(files.last(), "JPEG"));
    }
    LoadContactImages(s, files, 0, 0);
    const int frames = s->KomaCnt;
    ASSERT_GE(frames, 4);
    ASSERT_EQ(photosOf(s), frames);
    clickOn(s);
    struct Row {
        Typed typed;
        int photos;
    };
    const Row rows[] = {
        {{"25", 20, true}, frames},   // 20 frames, not 2: every photo stays
        {{"8", 8, false}, frames},
        {{"99", 20, true, true}, frames},
        {{"0", 1, true}, 1},          // the minimum the user is told of
        {{"", 1, true, true}, 1},
        {{"3", 3, false}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("EdtKomaSuu <- \"") + r.typed.text + "\"");
        type("EdtKomaSuu", r.typed);
        EXPECT_EQ(s->KomaCnt, r.typed.holds);
        EXPECT_EQ(photosOf(s), r.photos);
        EXPECT_EQ(testenv::ui().beeps, r.typed.beep ? 1 : 0);
        EXPECT_EQ(editOf("EdtKomaSuu")->text().toStdString(), std::to_string(r.typed.holds));
    }
    // The start number: an empty field counts as 1.
    for (const Typed& t : {Typed{"12", 12, false}, Typed{"", 1, false}, Typed{"7", 7, false, true}, Typed{"", 1, false, true}}) {
        SCOPED_TRACE(std::string("EdtStartKomaNo <- \"") + t.text + "\"");
        type("EdtStartKomaNo", t);
        EXPECT_EQ(s->StartKomaNo, t.holds);
    }
}

TEST_F(WholeNumberFieldsTest, PhotoFrame)
{
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(p);
    CtlSelectOnly(p);
    PhotoFuchiFlgSet(w->DesignCtl, true);
    PhotoCaptionFlgSet(w->DesignCtl, true);
    SelectionClear();
    clickOn(p);
    auto mm = [](double v) { return int(v + 0.5); };
    expectTable("EdtPhotoFuchiTop", {{"25", 20, true}, {"0", 1, true}, {"", 1, true}, {"6", 6, false}, {"300", 20, true, true}},
                [p, mm] { return mm(p->FuchiTopMiri); });
    EXPECT_EQ(mm(p->FuchiBottomMiri), 20);
    expectTable("EdtPhotoCaptionH", {{"150", 100, true}, {"2", 3, true}, {"", 3, true}, {"40", 40, false}, {"1000", 100, true, true}},
                [p, mm] { return mm(p->CaptionMiri); });
}

TEST_F(WholeNumberFieldsTest, Calendar)
{
    TImageNW* cal = CalendarCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(cal);
    clickOn(cal);
    ASSERT_EQ(w->OpenSettingsPage, 3);
    // The shift: anything outside -12..12 or empty is 0, with a beep.
    expectTable("EdtShiftMonth", {{"13", 0, true}, {"5", 5, false}, {"-13", 0, true}, {"-3", -3, false}, {"", 0, true}, {"24", 0, true, true}, {"12", 12, false, true}},
                [cal] { return cal->Shift; });
    // The shared month: a year outside 1900..2150 or a month outside 1..12 is today's, with a beep.
    const int year = QDate::currentDate().year(), month = QDate::currentDate().month();
    expectTable("EdtYear", {{"2030", 2030, false}, {"2200", year, true}, {"2031", 2031, false}, {"1899", year, true}, {"", year, true, true}},
                [] { return calendarShared().CalendarYear; });
    expectTable("EdtMonth", {{"3", 3, false}, {"13", month, true}, {"11", 11, false}, {"0", month, true}, {"", month, true, true}},
                [] { return calendarShared().CalendarMonth; });
}


// Every field that takes Enter follows one rule: what is typed after an Enter is applied when the
// field is left with Tab, whatever came before; the element then holds what the field shows.
TEST_F(WholeNumberFieldsTest, WhatIsTypedAfterEnterIsAppliedWhenTheFieldIsLeft)
{
    using Make = std::function<QObject*()>;
    using Holds = std::function<QString(QObject*)>;
    const Make label = [this]() -> QObject* {
        int x = 20, y = 20;
        return LabelCtlNew(w->DesignCtl, x, y, designElementHandlers(), 1, 255, true);
    };
    const Make frame = [this]() -> QObject* { return MlImageCtlNew(w->DesignCtl, 20, 20, designElementHandlers()); };
    const Make photo = [this]() -> QObject* {
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
        CtlSelectOnly(p);
        PhotoFuchiFlgSet(w->DesignCtl, true);
        SelectionClear();
        return p;
    };
    const Make sheet = [this]() -> QObject* { return ContactCtlNew(w->DesignCtl, 20, 20, designElementHandlers()); };
    const Make calendar = [this]() -> QObject* { return CalendarCtlNew(w->DesignCtl, 20, 20, designElementHandlers()); };
    auto n = [](auto v) { return QString::number(v); };
    auto mm = [](double v) { return QString::number(int(v + 0.5)); };
    const struct {
        const char* field;
        Make make;
        const char* first;   // typed and ended with Enter
        const char* second;  // typed afterwards and left with Tab
        Holds holds;
    } rows[] = {
        {"EdtGyoukan", label, "5", "8", [n](QObject* o) { return n(qobject_cast<TLabelNW*>(o)->Gyoukan); }},
        {"EdtKomaSuuV", frame, "3", "4", [n](QObject* o) { return n(qobject_cast<TMlImageWW*>(o)->ImageVCnt); }},
        {"EdtKomaWidth", frame, "50", "45", [mm](QObject* o) { return mm(qobject_cast<TMlImageWW*>(o)->ImageWidthMiri); }},
        {"EdtPhotoFuchiTop", photo, "5", "8", [mm](QObject* o) { return mm(qobject_cast<TPhoto*>(o)->FuchiTopMiri); }},
        {"EdtPhotoKomaWidth", photo, "50", "45", [mm](QObject* o) { return mm(qobject_cast<TPhoto*>(o)->KomaWidthMiri); }},
        {"EdtKomaSuu", sheet, "6", "8", [n](QObject* o) { return n(qobject_cast<TContactWW*>(o)->KomaCnt); }},
        {"EdtStartKomaNo", sheet, "5", "8", [n](QObject* o) { return n(qobject_cast<TContactWW*>(o)->StartKomaNo); }},
        {"EdtFilmName", sheet, "5", "8", [](QObject* o) { return qobject_cast<TContactWW*>(o)->FilmName; }},
        {"EdtShiftMonth", calendar, "5", "8", [n](QObject* o) { return n(qobject_cast<TImageNW*>(o)->Shift); }},
        {"EdtYear", calendar, "2030", "2031", [n](QObject*) { return n(calendarShared().CalendarYear); }},
        {"EdtMonth", calendar, "5", "8", [n](QObject*) { return n(calendarShared().CalendarMonth); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        QObject* el = r.make();
        ASSERT_TRUE(el);
        clickOn(el);
        type(r.field, {r.first, 0, false});
        EXPECT_EQ(r.holds(el).toStdString(), std::string(r.first)) << "Enter applied nothing";
        type(r.field, {r.second, 0, false, true});
        EXPECT_EQ(r.holds(el).toStdString(), std::string(r.second)) << "what was typed after Enter was not applied";
        // (the millimetre fields show two decimals)
        QString shown = editOf(r.field)->text();
        if (shown.contains(u'.'))
            shown = mm(shown.toDouble());
        EXPECT_EQ(shown.toStdString(), std::string(r.second));
        SelectionClear();
        ds().CurrentCtl = nullptr;
        delete el;
        w->MenuSet();
    }
}

// The month typed after an Enter and left with Tab is the month the calendars show and the month the
// saved document keeps.
TEST_F(WholeNumberFieldsTest, AMonthTypedAfterEnterAndLeftWithTabIsTheSavedMonth)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    answerLayoutPicker();
    TImageNW* cal = CalendarCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(cal);
    clickOn(cal);
    type("EdtMonth", {"5", 5, false});
    ASSERT_EQ(calendarShared().CalendarMonth, 5);
    type("EdtMonth", {"8", 8, false, true});
    EXPECT_EQ(editOf("EdtMonth")->text(), QStringLiteral("8"));
    EXPECT_EQ(calendarShared().CalendarMonth, 8) << "the calendars stay on the month before";
    const int year = calendarShared().CalendarYear;
    int shownYear = 0, shownMonth = 0;
    CalendarFirstMonth(cal, &shownYear, &shownMonth);
    EXPECT_EQ(shownMonth, 8) << "the calendar shows another month";
    EXPECT_EQ(shownYear, year);
    EXPECT_EQ(editOf("EdtYear")->text().toInt(), year);

    pickerAnswer = dir.filePath(QStringLiteral("month.cp2"));
    chooseFile("MMenu_File_ControlsNameUpDate");
    ASSERT_EQ(designState().LayoutFilePath, pickerAnswer);
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(pickerAnswer, &doc, &detail), LoadError::None) << detail.toStdString();
    EXPECT_EQ(doc.calendarMonth, 8);
    EXPECT_EQ(doc.calendarYear, year);
}

} // namespace
