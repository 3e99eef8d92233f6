/*
 * Checks the settings dialog on its own and through ConfigSet with a main window. Each test starts
 * from emptied user folders, stores values with the Write functions, opens the dialog, and reads
 * or changes its controls by object name through ctl. It then presses a button and reads the
 * results back with the Read functions. The direct tests call WriteParam after OK, as ConfigSet
 * would. ConfigSetTest lets ConfigSet run the dialog and drives it from a zero timer that fires
 * once the dialog is shown.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "exif/exiftypes.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/numedit.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

// v starts empty and holds only what read puts in it; the ConfigSet tests take an empty result to
// mean the key was never written.
QString stored(const QString& section, const QString& name)
{
    QString v;
    IniStore(mwenv::kProductKey).read(section, name, &v);
    return v;
}

class ConfigDialogTest : public ::testing::Test {
protected:
    // Without this, settings written by an earlier test would show up in the dialog and in the
    // Read functions.
    void SetUp() override { testenv::resetUserFolders(); }

    std::unique_ptr<TFrmVelmoraConfig> open()
    {
        // Shown without a modal loop, so the test can set and read controls directly; the dialog
        // lives as long as the returned pointer.
        auto d = std::make_unique<TFrmVelmoraConfig>();
        d->show();
        return d;
    }
    // Uses the button's own click() rather than the mouse; the named button must exist.
    static void press(TFrmVelmoraConfig& d, const char* button) { d.ctl<QPushButton>(QLatin1String(button))->click(); }
};

// One row per control kind: a stored value, how the dialog must show it, a change made in the
// dialog, and what is stored after OK.
TEST_F(ConfigDialogTest, EveryControlLoadsAndStoresItsValue)
{
    // Stored values map onto controls by position: calendar type 1 ticks GBoxType2, calendar box 2
    // ticks GBoxWakuType3, English false ticks GBoxWeek2, alignment 2 presses SBtnAlCenter, and
    // line width 9 is index 3 of the width list.
    WriteMlImageKomaV(4);
    WriteMlImageKousi(true);
    WriteMlImageKousiColor(TColor(0x112233));
    WriteContactFilmName(QStringLiteral("FILM-400"));
    WritePhotoFuchiWidth(7);
    WriteCalendarType(1);
    WriteCalendarEnglish(false);
    WriteCalendarBox(2);
    WriteExifDateFormat(3);
    WriteLabelFontSize(14);
    WriteLabelAlignment(2);
    WriteLabelLayout(1);
    WriteLineLineWidth(9);

    auto d = open();
    EXPECT_EQ(d->ctl<NumUpDownEdit>(QStringLiteral("UpDwnMlImageKomaSuuV"))->position(), 4);
    EXPECT_TRUE(d->ctl<QCheckBox>(QStringLiteral("CBoxMlImageKousi"))->isChecked());
    EXPECT_EQ(d->colorOf(QStringLiteral("ShpMlImageKousiColor")), TColor(0x112233));
    EXPECT_EQ(d->ctl<QLineEdit>(QStringLiteral("EdtContactFilmName"))->text(), QStringLiteral("FILM-400"));
    EXPECT_EQ(d->ctl<NumUpDownEdit>(QStringLiteral("UpDwnPhotoFuchiWidth"))->position(), 7);
    EXPECT_TRUE(d->ctl<QRadioButton>(QStringLiteral("GBoxType2"))->isChecked());
    EXPECT_TRUE(d->ctl<QRadioButton>(QStringLiteral("GBoxWeek2"))->isChecked());
    EXPECT_TRUE(d->ctl<QRadioButton>(QStringLiteral("GBoxWakuType3"))->isChecked());
    EXPECT_EQ(d->ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"))->currentIndex(), 3);
    EXPECT_EQ(d->ctl<QComboBox>(QStringLiteral("CBoxFontSize"))->currentText(), QStringLiteral("14"));
    EXPECT_TRUE(d->ctl<QToolButton>(QStringLiteral("SBtnAlCenter"))->isChecked());
    EXPECT_FALSE(d->ctl<QToolButton>(QStringLiteral("SBtnAlLeft"))->isChecked());
    EXPECT_TRUE(d->ctl<QToolButton>(QStringLiteral("SBtntlCenter"))->isChecked());
    EXPECT_EQ(d->ctl<QComboBox>(QStringLiteral("CBoxLineWidth"))->currentIndex(), 3);

    // One control of each kind is changed; the film name and calendar box are left alone to show
    // that untouched values are stored as they were loaded.
    d->ctl<NumUpDownEdit>(QStringLiteral("UpDwnMlImageKomaSuuV"))->setPosition(6);
    d->ctl<QCheckBox>(QStringLiteral("CBoxMlImageKousi"))->setChecked(false);
    d->setColorOf(QStringLiteral("SBtnFontColor2"), TColor(0x0000FF));
    d->ctl<QRadioButton>(QStringLiteral("GBoxType1"))->setChecked(true);
    d->ctl<QRadioButton>(QStringLiteral("GBoxWeek1"))->setChecked(true);
    d->ctl<QToolButton>(QStringLiteral("SBtnAlRight"))->setChecked(true);
    d->ctl<QComboBox>(QStringLiteral("CBoxLineWidth"))->setCurrentIndex(5);
    d->ctl<QComboBox>(QStringLiteral("CBoxFontSize"))->setCurrentText(QStringLiteral("36"));
    press(*d, "PnlOK");
    d->WriteParam();  // what ConfigSet does after OK

    EXPECT_EQ(d->CancelFlg, 0);
    EXPECT_EQ(ReadMlImageKomaV(), 6);
    EXPECT_FALSE(ReadMlImageKousi());
    EXPECT_EQ(ReadMlImageKousiColor(), TColor(0x112233));  // disabled controls are still stored
    EXPECT_EQ(ReadLabelFontColor(), TColor(0x0000FF));
    // GBoxType1 stores calendar type 0 and GBoxWeek1 stores English true, the same mapping as on
    // loading, read the other way.
    EXPECT_EQ(ReadCalendarType(), 0);
    EXPECT_TRUE(ReadCalendarEnglish());
    EXPECT_EQ(ReadCalendarBox(), 2);
    // Pressing SBtnAlRight stores alignment 1, where the centre button was loaded from 2.
    EXPECT_EQ(ReadLabelAlignment(), 1);
    EXPECT_FALSE(d->ctl<QToolButton>(QStringLiteral("SBtnAlCenter"))->isChecked());  // one of the group pressed
    EXPECT_EQ(ReadLabelLayout(), 1);
    // Width index 5 stores 17, just as index 3 was shown for a stored 9.
    EXPECT_EQ(ReadLineLineWidth(), 17);
    EXPECT_EQ(ReadLabelFontSize(), 36);
    EXPECT_EQ(ReadContactFilmName(), QStringLiteral("FILM-400"));
}

TEST_F(ConfigDialogTest, ValuesOutsideTheControlsRangeOpenAtTheNearestAndAreStoredSo)
{
    // store writes a value the control cannot hold, check looks at or changes the opened dialog,
    // and afterOk reads what WriteParam stored.
    struct Case {
        std::function<void()> store;
        std::function<void(TFrmVelmoraConfig&)> check;
        std::function<void()> afterOk;
    };
    const Case cases[] = {
        // A photo caption height below the up-down's minimum opens as 3 and is stored as 3.
        {[] { WritePhotoCaptionHeight(2); },
         [](TFrmVelmoraConfig& d) { EXPECT_EQ(d.ctl<NumUpDownEdit>(QStringLiteral("UDwnPhotoCaptionH"))->position(), 3); },
         [] { EXPECT_EQ(ReadPhotoCaptionHeight(), 3); }},
        // A multi-image title height below 3 mm reads as 10.
        {[] { IniStore(mwenv::kProductKey).write(QStringLiteral("MlImage"), QStringLiteral("TitleHeight"), QStringLiteral("2.5")); },
         [](TFrmVelmoraConfig& d) { EXPECT_EQ(d.ctl<NumUpDownEdit>(QStringLiteral("UpDownMlImageTitleH"))->position(), 10); },
         [] { EXPECT_EQ(ReadMlImageTitleHeight().toDouble(), 10.0); }},
        // A line width that is not in the list selects the first item and is stored as 1.
        {[] { WriteLineLineWidth(2); },
         [](TFrmVelmoraConfig& d) { EXPECT_EQ(d.ctl<QComboBox>(QStringLiteral("CBoxLineWidth"))->currentIndex(), 0); },
         [] { EXPECT_EQ(ReadLineLineWidth(), 1); }},
        // A font size that is not a whole number keeps the stored size.
        {[] { WriteLabelFontSize(12); },
         [](TFrmVelmoraConfig& d) { d.ctl<QComboBox>(QStringLiteral("CBoxFontSize"))->setCurrentText(QStringLiteral("1.5")); },
         [] { EXPECT_EQ(ReadLabelFontSize(), 12); }},
    };
    // Folders are reset per case because all cases share one test, and SetUp runs only once before
    // it.
    for (const Case& c : cases) {
        testenv::resetUserFolders();
        c.store();
        auto d = open();
        c.check(*d);
        press(*d, "PnlOK");
        d->WriteParam();
        c.afterOk();
    }
}

// The enabled state follows each check box as soon as it changes, before any OK.
TEST_F(ConfigDialogTest, DependentControlsFollowTheirCheckBoxes)
{
    WritePhotoFuchi(false);
    WriteExifULine(true);
    auto d = open();
    EXPECT_FALSE(d->ctl<NumUpDownEdit>(QStringLiteral("UpDwnPhotoFuchiWidth"))->isEnabled());
    EXPECT_FALSE(d->ctl<QToolButton>(QStringLiteral("SBtnPhotoFuchiColor"))->isEnabled());
    EXPECT_TRUE(d->ctl<QToolButton>(QStringLiteral("SBtnEXifLineColor"))->isEnabled());
    d->ctl<QCheckBox>(QStringLiteral("CBoxPhotoFuchi"))->setChecked(true);
    d->ctl<QCheckBox>(QStringLiteral("CBoxExifULine"))->setChecked(false);
    EXPECT_TRUE(d->ctl<NumUpDownEdit>(QStringLiteral("UpDwnPhotoFuchiWidth"))->isEnabled());
    EXPECT_FALSE(d->ctl<QToolButton>(QStringLiteral("SBtnEXifLineColor"))->isEnabled());
}

// Some controls exist once and are reparented onto the page shown: the caption box moves to the
// photo page at index 2, the underline box and its colour button go into the text font group at
// index 5, and the line colour panel returns to the Exif page at index 4.
TEST_F(ConfigDialogTest, SharedControlsMoveOntoTheTabShown)
{
    auto d = open();
    auto parentName = [&](const char* n) { return d->findChild<QWidget*>(QLatin1String(n))->parentWidget()->objectName(); };
    EXPECT_EQ(parentName("CBoxCaptionLabel"), QStringLiteral("TSheetMlImage"));
    EXPECT_EQ(parentName("CBoxExifULine"), QStringLiteral("TSheetExif"));
    d->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(parentName("CBoxCaptionLabel"), QStringLiteral("TSheetPhoto"));
    d->PageControl1->setCurrentIndex(5);
    EXPECT_EQ(parentName("CBoxExifULine"), QStringLiteral("GBoxTextFont"));
    EXPECT_EQ(parentName("SBtnEXifLineColor"), QStringLiteral("GBoxTextFont"));
    EXPECT_TRUE(d->findChild<QWidget*>(QStringLiteral("CBoxExifULine"))->isVisibleTo(d->PageControl1->widget(5)));
    d->PageControl1->setCurrentIndex(4);
    EXPECT_EQ(parentName("PnlExifLineColor"), QStringLiteral("TSheetExif"));
}

// Only the swatch changes; nothing is stored without OK and WriteParam, so the stored frame colour
// stays.
TEST_F(ConfigDialogTest, PaperDefaultButtonChangesOnlyTheSwatch)
{
    WriteEnvPaperWakuColor(TColor(0x123456));
    auto d = open();
    press(*d, "PnlPaperColorSetDef");
    EXPECT_EQ(d->colorOf(QStringLiteral("ShpPaperBackColor")), TColor(0xA0F3F3));
    EXPECT_EQ(ReadEnvPaperWakuColor(), TColor(0x123456));
}

TEST_F(ConfigDialogTest, ColourButtonTakesTheChosenColour)
{
    // The test environment answers the colour chooser with this colour, so each button click puts
    // it in its swatch; the second button fills a swatch with a different name.
    testenv::ui().colorAnswer = TColor(0x00FF00);
    auto d = open();
    d->ctl<QToolButton>(QStringLiteral("SBtnLineColor"))->click();
    EXPECT_EQ(d->colorOf(QStringLiteral("ShpLineColor")), TColor(0x00FF00));
    d->ctl<QToolButton>(QStringLiteral("SBtnExifFontColorEX2"))->click();
    EXPECT_EQ(d->colorOf(QStringLiteral("SBtnExifFontColor2Ex2")), TColor(0x00FF00));
}

// ConfigSet with the real main window: Cancel stores nothing, the title-bar close box stores and
// recolours the paper backdrop, a changed date format reaches the main window's handler.
class ConfigSetTest : public ConfigDialogTest {
protected:
    std::unique_ptr<TFrmVelmora> window()
    {
        auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1200, 800);
        w->show();
        return w;
    }
    // Runs ConfigSet and acts on the dialog once it is shown.
    static void runWith(TFrmVelmora& w, std::function<void(TFrmVelmoraConfig&)> act)
    {
        // Queued before ConfigSet, the timer fires from the loop that runs while the dialog is
        // shown; act is copied into the lambda. If no visible settings dialog exists by then, the
        // test fails.
        QTimer::singleShot(0, [act] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TFrmVelmoraConfig*>(top); d && d->isVisible()) {
                    act(*d);
                    return;
                }
            ADD_FAILURE() << "settings dialog not shown";
        });
        ConfigSet(&w);
    }
};

TEST_F(ConfigSetTest, CancelStoresNothing)
{
    auto w = window();
    WriteEnvPaperWakuColor(TColor(0x101010));
    runWith(*w, [](TFrmVelmoraConfig& d) {
        d.setColorOf(QStringLiteral("ShpPaperBackColor"), TColor(0x00FF00));
        d.ctl<QPushButton>(QStringLiteral("PnlCancel"))->click();
    });
    EXPECT_EQ(ReadEnvPaperWakuColor(), TColor(0x101010));
    // The folders were emptied in SetUp, so an empty KomaV shows that Cancel wrote no key at all.
    EXPECT_TRUE(stored(QStringLiteral("MlImage"), QStringLiteral("KomaV")).isEmpty());
    EXPECT_NE(w->PnlPaper->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(ConfigSetTest, CloseBoxStoresEveryControlAndRecoloursThePaper)
{
    auto w = window();
    runWith(*w, [](TFrmVelmoraConfig& d) {
        d.setColorOf(QStringLiteral("ShpPaperBackColor"), TColor(0x00FF00));
        // The title-bar close box stores every control, changed or not, and the paper takes the
        // new colour.
        d.close();
    });
    EXPECT_EQ(ReadEnvPaperWakuColor(), TColor(0x00FF00));
    EXPECT_FALSE(stored(QStringLiteral("MlImage"), QStringLiteral("KomaV")).isEmpty());  // unchanged ones too
    EXPECT_FALSE(stored(QStringLiteral("Line"), QStringLiteral("LineWidth")).isEmpty());
    EXPECT_EQ(w->PnlPaper->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(ConfigSetTest, ChangedDateFormatRemakesTheExifTextsAndTellsTheWindow)
{
    auto w = window();
    WriteExifDateFormat(0);
    // The raw Exif date-time is set and the derived date and time texts are marked old, so a
    // remade text shows up.
    ExifData.DATETIME = QStringLiteral("2024:03:05 14:07:09");
    ExifData.DATE = QStringLiteral("old");
    ExifData.TIME = QStringLiteral("old");
    std::optional<std::pair<bool, bool>> told;
    // Records the two flags the window is told: here the date has changed and the time has not.
    w->exifFormatsChangedHandler = [&](bool date, bool time) { told = std::make_pair(date, time); };
    runWith(*w, [](TFrmVelmoraConfig& d) {
        d.ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"))->setCurrentIndex(3);
        d.ctl<QPushButton>(QStringLiteral("PnlOK"))->click();
    });
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->first);
    EXPECT_FALSE(told->second);
    // Format 3 turns 2024:03:05 14:07:09 into 2024-03-05; the time text is remade too, though its
    // format stayed the same.
    EXPECT_EQ(ExifData.DATE, QStringLiteral("2024-03-05"));
    EXPECT_NE(ExifData.TIME, QStringLiteral("old"));
    // ExifData is global; it is reset so that later tests do not see this date.
    ExifData = TExif();
}

} // namespace
