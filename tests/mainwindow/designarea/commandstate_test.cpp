/*
 * Tests CommandStateOf, the pure rule function that turns a CommandSnapshot of the current element
 * and page into a CommandState: maps of enabled and checked names, plus a few chosen values such
 * as the calendar box type, the aspect index and the page to open. Each test starts from
 * current(k), changes a few snapshot fields and compares the result. runTable turns the enabled
 * map, read over a list of names, into one string of '1', '0' or '-', so a whole row of commands
 * is checked at once. The later tests read the derived fields and the checked map directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "mainwindow/designarea/commandstate.h"

namespace {

// A snapshot of one current element of kind k that is selected.
CommandSnapshot current(int k)
{
    // Kind 0 stands for "nothing current": hasCurrent and currentSelected go false and
    // dropTargetNil goes true, while movableExists stays true, so rows about empty paper must
    // clear it themselves.
    CommandSnapshot s;
    s.hasCurrent = k != 0;
    s.k = k;
    s.currentSelected = k != 0;
    s.pressedKind = k;
    s.dropTargetNil = k == 0;
    s.movableExists = true;
    s.isMlImage = k == 100;
    s.isContact = k == 200;
    s.isPhoto = k == 300;
    // Kinds are grouped by number: 1, 151, 251 and 351 are pictures. The panel group below also
    // holds the containers 100, 200 and 300 and their fixed parts.
    s.isPicture = k == 1 || k == 151 || k == 251 || k == 351;
    s.isLabel = k == 2 || k == 152 || k == 111 || k == 121;
    s.isLine = k == 4 || k == 5;
    s.isPanel = k == 6 || k == 156 || k == 100 || k == 200 || k == 300 || k == 110 || k == 120 || k == 130 ||
                k == 131 || k == 210 || k == 310 || k == 320;
    // Fixed parts count as panels but are neither editable nor copyable. So current(130) is a
    // selected panel on which delete, copy and cut stay off.
    const bool fixedPart = k == 110 || k == 120 || k == 130 || k == 131 || k == 210 || k == 310 || k == 320;
    s.editable = k != 0 && !fixedPart;
    // Kind 351 stays editable but not copyable. Cuttable always copies copyable, and rows that
    // need the two to differ change cuttable in their edit.
    s.copyable = k != 0 && !fixedPart && k != 351;
    s.cuttable = s.copyable;
    return s;
}

using Edit = std::function<void(CommandSnapshot&)>;

// One table row: a label for the failure message, the kind handed to current(), an optional change
// to the snapshot, and the expected letters.
struct Row {
    const char* name;
    int k;
    Edit edit;
    const char* expected;  // one letter per column: 1 enabled, 0 disabled, - not decided
};

// For each row, builds the snapshot, applies the edit and runs the rules. It then looks up every
// column name in the enabled map. A name the rules leave out gives '-', which a row uses to check
// that a command is left as it was rather than turned off.
void runTable(const std::vector<const char*>& columns, const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        CommandSnapshot s = current(r.k);
        // A row may pass nullptr for its edit. An empty std::function would throw if called, so it
        // is tested first.
        if (r.edit)
            r.edit(s);
        const CommandState st = CommandStateOf(s);
        std::string got;
        for (const char* c : columns) {
            const auto it = st.enabled.constFind(QLatin1String(c));
            // constFind tells an absent name apart from one set to false. Reading with value()
            // would turn both into '0'.
            got += it == st.enabled.cend() ? '-' : (it.value() ? '1' : '0');
        }
        // Comparing whole strings prints every column of a failing row next to its name. For "a
        // contact cell" the expected "000000000011000" means only the two size-change commands are
        // on.
        EXPECT_EQ(got, std::string(r.expected)) << r.name;
    }
}

} // namespace

// Edit commands: delete, align and size follow an editable selection, copy and cut their own
// kinds, paste the clipboard; front and back the frames and a selected panel.
TEST(CommandState, EditCommandsFollowTheSelection)
{
    // Letter i of each expected string belongs to columns[i], so the 15 names here need 15 letters
    // in every row. Adding a column means adding a letter to each row.
    const std::vector<const char*> columns = {
        "MMenu_Edit_Delete", "PopMenuSet_Delet", "MMenu_Edit_Copy", "MMenu_Edit_Cut", "MMenu_Edit_Paste",
        "PopMenuLine_Past", "MMenu_Edit_Zenmen", "PopMenuPanel_Zenmen", "PopMenuImage_Haimen", "PopMenuContact_Copy",
        "MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange", "MMenu_Edit_ExifLblSeiretu", "PopMenuLabel_RL",
        "SBtnUnSelect"};
    // With nothing current and a full clipboard, only the fifth and sixth letters (the two paste
    // commands) are on. The '-' in the photo frame row leaves the Exif label arrangement
    // undecided.
    const std::vector<Row> rows = {
        {"nothing on the page", 0, [](CommandSnapshot& s) { s.movableExists = false; }, "000000000000000"},
        {"nothing current, clipboard full", 0, [](CommandSnapshot& s) { s.clipboardCount = 2; }, "000011000000000"},
        {"a selected panel", 6, nullptr, "111100110100011"},
        {"a panel that is current but not selected", 6, [](CommandSnapshot& s) { s.currentSelected = false; },
         "111100000100011"},
        {"a photo frame", 300, [](CommandSnapshot& s) { s.clipboardCount = 1; }, "11111110110-011"},
        {"a multi-image frame", 100, [](CommandSnapshot& s) { s.cuttable = false; }, "11100010010-011"},
        {"a contact sheet: its own pop-up copies by the later rows", 200, [](CommandSnapshot& s) { s.clipboardCount = 1; },
         "111111100111011"},
        {"a contact cell", 210, nullptr, "000000000011000"},
        {"a contact picture", 251, nullptr, "111100000100011"},
        {"only cells selected", 130, [](CommandSnapshot& s) { s.clipboardCount = 1; }, "000011000000000"},
        {"an Exif label", 2, [](CommandSnapshot& s) { s.exifLabelSelected = true; }, "111100000100111"},
        {"a line", 4, nullptr, "111100000100011"},
    };
    // Each row is checked on its own snapshot, so rows do not affect one another.
    runTable(columns, rows);
}

// Select all: something movable on the page, but not in cell mode.
TEST(CommandState, SelectAllNeedsAMovableElementAndNotCellMode)
{
    // The same decision drives the toolbar button, the main menu item and two pop-up items, so all
    // four letters of a row always agree.
    const std::vector<const char*> columns = {"SBtnSelect", "MMenu_Edit_SelectAll", "PopMenuSet_AllSelect",
                                              "PopMenuCalendar_AllSelect"};
    // selectMode 1 (cell mode) turns select all off. Mode 2 (picture mode) leaves it on.
    const std::vector<Row> rows = {
        {"empty paper", 0, [](CommandSnapshot& s) { s.movableExists = false; }, "0000"},
        {"one movable element", 0, nullptr, "1111"},
        {"cell mode", 0, [](CommandSnapshot& s) { s.selectMode = 1; }, "0000"},
        {"picture mode", 0, [](CommandSnapshot& s) { s.selectMode = 2; }, "1111"},
    };
    runTable(columns, rows);
}

// Merging and splitting cells of a multi-image frame.
TEST(CommandState, MergeCommandsFollowTheSelectedCells)
{
    // Eight names: plain merge, merge that keeps the lattice, and split, in the main menu and the
    // frame's pop-up, then delete and the cell colour button.
    const std::vector<const char*> columns = {"MMenu_Syoshiki_KomaRenketu", "MMenu_Syoshiki_KomaRenketu2",
                                              "MMenu_Syoshiki_KomaKaijyo", "PopMenuMlImage_KomaRenketu",
                                              "PopMenuMlImage_KomaRenketu2", "PopMenuMlImage_KomaKaijyo",
                                              "MMenu_Edit_Delete", "SBtnKomaColor"};
    // Builds an edit that describes the selected cells of the frame. n counts the selected cells
    // and also decides selectedCellInMlImage. For example, cells(2, true, false, true, false) adds
    // cell borders and gives "11010001": the pop-up merge that keeps the lattice goes off while
    // the main menu's stays on.
    auto cells = [](int n, bool lattice, bool caption, bool border, bool merged) {
        // The inner lambda captures by value because it is stored in a Row and runs after cells()
        // has returned.
        return [=](CommandSnapshot& s) {
            s.selectedCellInMlImage = n > 0;
            s.frameFound = true;
            s.frameSelectedCells = n;
            s.frameLattice = lattice;
            s.frameCaption = caption;
            s.frameCellBorder = border;
            s.frameMergedSelected = merged;
        };
    };
    // With one merged cell only the two split commands and the cell colour button are on, and
    // delete is off. "no cell" on the frame itself leaves the three pop-up merge items undecided.
    const std::vector<Row> rows = {
        {"two cells, lattice, no border", 130, cells(2, true, false, false, false), "11011001"},
        {"two cells, lattice and cell borders: the pop-up refuses the lattice merge", 130,
         cells(2, true, false, true, false), "11010001"},
        {"two cells of a lattice-less frame: only the plain merge", 130, cells(2, false, false, false, false),
         "10010001"},
        {"two cells with captions", 130, cells(2, true, true, false, false), "10010001"},
        {"one cell", 130, cells(1, true, false, false, false), "00000001"},
        {"one merged cell", 130, cells(1, true, false, false, true), "00100101"},
        {"a selected cell of another kind's current element", 6,
         [](CommandSnapshot& s) { s.selectedCellInMlImage = true; }, "00011111"},
        {"no cell", 100, cells(0, true, false, false, false), "000---11"},
    };
    // The same helper checks this table against the eight columns.
    runTable(columns, rows);
}

// Turning pictures: a picture with an image, a photo frame out of trimming; never a sheet or frame.
TEST(CommandState, TurnCommandsNeedAPictureWithAnImage)
{
    // Turning is decided per place: toolbar button, main menu, the general pop-up, and the pop-ups
    // of the image, the contact sheet and the multi-image frame.
    const std::vector<const char*> columns = {"SBtnRotate90", "MMenu_Syoshiki_Image_Rotate", "PopMenuSet_Rotate",
                                              "PopMenuImage_Rotate", "PopMenuContact_Rotate", "PopMenuMlImage_Rotate"};
    // Sets both image flags, so one helper serves pictures and photo frames alike. It marks a
    // picture in a multi-image frame as selected only when the current kind is 151, reading the
    // kind current() has already stored.
    auto withImage = [](bool image) {
        return [=](CommandSnapshot& s) {
            s.pictureHasImage = image;
            s.photoHasImage = image;
            s.selectedPictureInMlImage = s.k == 151;
        };
    };
    // A photo frame being trimmed turns the toolbar button and the main menu item off but leaves
    // the two pop-up items on. A picture placed directly on the page is only turned off in the
    // pop-ups and left undecided elsewhere.
    const std::vector<Row> rows = {
        {"nothing current", 0, nullptr, "000--0"},
        {"a multi-image picture with an image", 151, withImage(true), "111--1"},
        {"an empty multi-image picture", 151, withImage(false), "000--0"},
        {"a contact picture with an image", 251, withImage(true), "111-10"},
        {"an empty contact picture", 251, withImage(false), "000-00"},
        {"a photo frame with an image", 300, withImage(true), "1111-0"},
        {"a photo frame in trimming", 300,
         [](CommandSnapshot& s) {
             s.photoHasImage = true;
             // trimmingDown is set beside an image, so it is the trimming alone that turns the
             // first two commands off.
             s.trimmingDown = true;
         },
         "0011-0"},
        {"an empty photo frame", 300, withImage(false), "0000-0"},
        {"a photo frame's picture", 351, withImage(true), "1111-0"},
        {"a contact sheet", 200, withImage(true), "000-00"},
        {"a multi-image frame", 100, withImage(true), "000--0"},
        {"a picture on the page is not turned", 1, withImage(true), "-0---0"},
    };
    // Undecided places ('-') are those whose pop-up belongs to another container kind.
    runTable(columns, rows);
}

// Clear and swap pictures.
TEST(CommandState, ClearAndSwapFollowTheCurrentPicture)
{
    // Ten names: clear in six places, then swap in four.
    const std::vector<const char*> columns = {"MMenu_Syoshiki_Image_Clear", "SBtnImage_Clear", "PopMenuSet_ImageClear",
                                              "PopMenuImage_ImageClear", "PopMenuMlImage_ImageClear",
                                              "PopMenuContact_ImageClear", "SBtnSwapImage", "PopMenuMlImage_ImageSwap",
                                              "PopMenuContact_ImageSwap", "PopMenuImage_ImageSwap"};
    // A partner to swap with exists. As in the turning test, the picture counts as selected in a
    // multi-image frame only for kind 151.
    auto swap = [](CommandSnapshot& s) { s.swappable = true; s.selectedPictureInMlImage = s.k == 151; };
    // A panel turns every clear and swap command off. Without a partner, kind 351 still allows
    // clear in all six places and turns swap off.
    const std::vector<Row> rows = {
        {"a panel", 6, nullptr, "00000000-0"},
        {"a multi-image frame", 100, nullptr, "11101100-0"},
        {"a contact sheet", 200, nullptr, "1110110000"},
        {"a photo frame, partner selected", 300, swap, "1111111--1"},
        {"a multi-image picture with a partner", 151, swap, "11111111--"},
        {"a contact picture with a partner", 251, swap, "1111111-1-"},
        {"a picture without a partner", 351, nullptr, "11111100-0"},
    };
    // Each row's undecided swap pop-ups are those of the other container kinds.
    runTable(columns, rows);
}

// The settings pages' controls follow the current element and the page's own check boxes.
TEST(CommandState, PageControlsFollowTheCurrentElement)
{
    // Controls of the settings pages: the frame's edits, the contact sheet's count and aspect, the
    // photo frame's fields, and the calendar, back colour, line width and font controls.
    const std::vector<const char*> columns = {
        "EdtKomaSuuV", "EdtKousiWidth", "EdtWakuWidth", "EdtTitleHeight", "EdtCaptionHeight", "EdtKomaSuu",
        "CBoxAspect", "EdtPhotoKomaHeight", "EdtPhotoFuchiTop", "EdtPhotoCaptionH", "SBtnPhotoTrimming",
        "PnlPhotoCaptionColor", "RGroupType", "PnlBackColor", "CBoxLineWidth", "CBoxFontName"};
    // The frame's edits follow the page's own check boxes (cboxLattice, cboxBorder, cboxTitle,
    // cboxCaption) rather than the frame's stored settings.
    const std::vector<Row> rows = {
        {"a frame with lattice and border on", 100,
         [](CommandSnapshot& s) {
             s.cboxLattice = true;
             s.cboxBorder = true;
         },
         "1110000000000000"},
        {"a frame whose band is locked by a lattice-keeping merge", 100,
         [](CommandSnapshot& s) {
             s.cboxLattice = true;
             s.cboxBorder = true;
             // A locked band turns the third control, EdtWakuWidth, off even though the border box
             // is checked.
             s.frameBandLocked = true;
         },
         "1100000000000000"},
        {"a frame with title and caption on", 100,
         [](CommandSnapshot& s) {
             s.cboxTitle = true;
             s.cboxCaption = true;
         },
         "1001100000000000"},
        {"a contact sheet", 200, nullptr, "0000011000000000"},
        {"a contact cell", 210, nullptr, "0000001000000000"},
        {"a contact picture leaves the contact page as it was", 251, nullptr, "00000--000000000"},
        {"a photo frame without picture", 300, [](CommandSnapshot& s) { s.cboxPhotoCaption = true; },
         "0000000101010000"},
        {"a photo frame with picture and border", 300,
         [](CommandSnapshot& s) {
             s.photoHasImage = true;
             s.cboxPhotoBorder = true;
         },
         "0000000110100000"},
        {"a photo caption base", 320, nullptr, "0000000000010000"},
        {"a calendar", 3, nullptr, "0000000000001000"},
        {"a selected panel", 6, nullptr, "0000000000000100"},
        {"a line", 4, nullptr, "0000000000000010"},
        {"a label", 2, nullptr, "0000000000000001"},
    };
    // Only the element kind and the page check boxes change between rows.
    runTable(columns, rows);
}

// The calendar kind here is 153. A shown value of -1 means the rules do not force the radio group.
TEST(CommandState, CalendarTypeZeroForcesTheBoxTypeAndMonthPlace)
{
    // Fields: the calendar's type, year and month; the box type and month the rules force (or -1);
    // and whether each radio group is enabled.
    struct {
        int type, year, month;
        int boxShown, monthShown;
        bool boxEnabled, monthEnabled;
    } const cases[] = {
        {0, 0, 2, 0, 1, false, true},
        {0, 1, 0, 0, -1, false, false},
        {1, 0, 2, -1, -1, true, true},
        {1, 1, 1, -1, -1, true, false},
    };
    // Type 0 with month 2 forces box type 0 and month 1, and leaves only the month group on. Type
    // 0 with month 0 forces the box type, leaves the month alone and turns both groups off. Type 1
    // never forces either value.
    for (const auto& c : cases) {
        CommandSnapshot s = current(153);
        s.calendarType = c.type;
        s.calendarYear = c.year;
        s.calendarMonth = c.month;
        const CommandState st = CommandStateOf(s);
        EXPECT_EQ(st.calendarBoxType, c.boxShown) << c.type << c.year << c.month;
        EXPECT_EQ(st.calendarMonth, c.monthShown) << c.type << c.year << c.month;
        // QHash/QMap::value returns false for a missing key, so an undecided group would read as
        // disabled here.
        EXPECT_EQ(st.enabled.value(QStringLiteral("RGroupBoxType")), c.boxEnabled);
        EXPECT_EQ(st.enabled.value(QStringLiteral("RGroupMonth")), c.monthEnabled);
    }
}

// Each film type selects one of the sheet's aspect items and a combo index. An unknown type (99),
// or a snapshot with no drop target, falls back to the Auto item at index 0. A panel checks no
// item and gives index -1.
TEST(CommandState, FilmTypeChecksOneAspectItem)
{
    struct {
        int k;
        int filmType;
        bool dropTargetNil;
        const char* checkedItem;
        int index;
    } const cases[] = {
        {210, 10, false, "PopMenuContact_SizeChange_32", 1},
        {210, 16, false, "PopMenuContact_SizeChange_6524", 7},
        {251, 15, false, "PopMenuContact_SizeChange_169", 6},
        {210, 99, false, "PopMenuContact_SizeChange_Auto", 0},
        {210, 12, true, "PopMenuContact_SizeChange_Auto", 0},
        {6, 12, false, nullptr, -1},
    };
    for (const auto& c : cases) {
        CommandSnapshot s = current(c.k);
        s.filmType = c.filmType;
        s.dropTargetNil = c.dropTargetNil;
        const CommandState st = CommandStateOf(s);
        // Counts the checked items that share the size-change prefix, so a second checked item
        // fails the test even when the expected one is among them.
        int checkedCount = 0;
        for (auto it = st.checked.cbegin(); it != st.checked.cend(); ++it)
            if (it.key().startsWith(QLatin1String("PopMenuContact_SizeChange_")) && it.value()) {
                ++checkedCount;
                EXPECT_EQ(it.key(), QLatin1String(c.checkedItem)) << c.k << " " << c.filmType;
            }
        // Exactly one item must be checked when a name is expected, and none for the panel row.
        EXPECT_EQ(checkedCount, c.checkedItem ? 1 : 0) << c.k << " " << c.filmType;
        EXPECT_EQ(st.aspectIndex, c.index) << c.k << " " << c.filmType;
    }
}

// Underline and direction are read from the snapshot's label fields.
TEST(CommandState, LabelChecksFollowItsStyleAndDirection)
{
    CommandSnapshot s = current(2);
    s.labelUnderline = true;
    s.labelVertical = false;
    // With labelVertical false, the rules check MMenu_Syoshiki_Tate and PopMenuLabel_TY_Tate.
    // Setting it true moves both checks to the Yoko items.
    CommandState st = CommandStateOf(s);
    EXPECT_TRUE(st.checked.value(QStringLiteral("SBtnFontUnderLine")));
    EXPECT_TRUE(st.checked.value(QStringLiteral("MMenu_Syoshiki_Tate")));
    EXPECT_FALSE(st.checked.value(QStringLiteral("MMenu_Syoshiki_Yoko")));
    EXPECT_TRUE(st.checked.value(QStringLiteral("PopMenuLabel_TY_Tate")));
    s.labelVertical = true;
    st = CommandStateOf(s);
    EXPECT_TRUE(st.checked.value(QStringLiteral("MMenu_Syoshiki_Yoko")));
    EXPECT_TRUE(st.checked.value(QStringLiteral("PopMenuLabel_TY_Yoko")));
    EXPECT_FALSE(st.checked.value(QStringLiteral("PopMenuLabel_TY_Tate")));
}

// Only a contact sheet (1) and a photo frame (2) name a settings page to open. Every other kind,
// and nothing current, gives -1.
TEST(CommandState, OpensThePageOfASheetOrPhotoFrame)
{
    EXPECT_EQ(CommandStateOf(current(200)).openPage, 1);
    EXPECT_EQ(CommandStateOf(current(300)).openPage, 2);
    EXPECT_EQ(CommandStateOf(current(100)).openPage, -1);
    EXPECT_EQ(CommandStateOf(current(0)).openPage, -1);
}

// A failed start overrides everything else: even with a selected panel and a full clipboard, only
// two entries stay on.
TEST(CommandState, AfterAFailedStartOnlyTheFileMenuAndItsCloseItemWork)
{
    CommandSnapshot s = current(6);
    s.startFailed = true;
    s.clipboardCount = 3;
    const CommandState st = CommandStateOf(s);
    EXPECT_FALSE(st.designEnabled);
    for (auto it = st.enabled.cbegin(); it != st.enabled.cend(); ++it) {
        const bool fileMenu = it.key() == QLatin1String("MMenu_File") || it.key() == QLatin1String("MMenu_File_End");
        // Every entry except MMenu_File and MMenu_File_End must be false.
        EXPECT_EQ(it.value(), fileMenu) << it.key().toStdString();
    }
    // These names must be present as keys, so the rules switch them off explicitly instead of
    // leaving them undecided.
    for (const char* n : {"MMenu_Edit", "MMenu_Syoshiki", "MMenu_Help", "CBoxZoom", "BBtnLabel", "PnlExif"})
        EXPECT_TRUE(st.enabled.contains(QLatin1String(n))) << n;
}

// exifTarget alone decides the Exif print command. hasPrinter false turns all three commands off
// even when an Exif target is set.
TEST(CommandState, PrintingNeedsAPrinterAndTheExifPrintATarget)
{
    // Names as the window knows them, spelling included.
    const std::vector<const char*> columns = {"MMenu_File_Print", "MMenu_File_Preview", "MMenu_Fille_Exif_Print"};
    const std::vector<Row> rows = {
        {"printer, no Exif target", 0, nullptr, "110"},
        {"printer and Exif target", 0, [](CommandSnapshot& s) { s.exifTarget = true; }, "111"},
        {"no printer", 0,
         [](CommandSnapshot& s) {
             s.exifTarget = true;
             s.hasPrinter = false;
         },
         "000"},
    };
    runTable(columns, rows);
}
