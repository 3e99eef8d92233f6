/*
 * Turns a CommandSnapshot into a CommandState: which named menu items, tool buttons and page
 * controls are enabled or checked, plus a few indexes and a page to open. MenuSet runs its
 * numbered rule blocks in order and ends by calling PopMenuSet, which in turn calls
 * PopMenuContactKomaSizeSet. All three write into the same hashes with QHash::insert, so a later
 * write to a name replaces an earlier one, and the order of the blocks decides the outcome. Names
 * that no rule writes are absent from the result. CommandStateOf runs the whole chain on a fresh
 * state.
 */
#include "mainwindow/designarea/commandstate.h"

namespace {

using Names = std::initializer_list<const char*>;

// Linear scan of a short literal list; an empty list gives false. It groups kinds that share a
// rule, e.g. oneOf(153, {3, 153, 253, 353}) is true.
bool oneOf(int k, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == k)
            return true;
    return false;
}

// Thin writer over out. set gives every listed name the same enabled value, and check gives one
// name a checked value. Because insert overwrites, calling set twice on a name keeps only the
// second value.
struct Rules {
    CommandState* out;
    void set(Names names, bool on)
    {
        for (const char* n : names)
            out->enabled.insert(QLatin1String(n), on);
    }
    void check(const char* name, bool on) { out->checked.insert(QLatin1String(name), on); }
};

// The five turn buttons.
const Names kRotateSet = {"SBtnRotate90", "SBtnRotate180", "SBtnRotate270", "SBtnTurnX", "SBtnTurnY"};

// Multi-image page: the controls always on for a frame, and those that follow a check box.
const Names kMlImageControls = {"EdtKomaSuuV", "UpDwnKomaSuuV", "EdtKomaSuuH", "UpDwnKomaSuuH", "EdtKomaHeight",
                                    "EdtKomaWidth", "CBoxLock", "SBtnKomaColor", "ShpKoma", "CBoxKousi", "CBoxWaku",
                                    "CBoxTitle", "CBoxCaption"};
const Names kLatticeControls = {"EdtKousiWidth", "UpDownKousi", "PnlKousiColor", "SBtnKousiColor"};
const Names kBorderControls = {"EdtWakuWidth", "UpDownWaku", "PnlWakuColor", "SBtnWakuColor"};
const Names kTitleControls = {"RGroupTitleIchi", "EdtTitleHeight", "UpDownTitle_H"};
const Names kCaptionControls = {"RGroupCaptionIchi", "EdtCaptionHeight", "UpDownCaption_H"};
// Merge, second merge and unmerge, each as a main-menu item and as a multi-image tool button.
// MenuSet rules 5 and 6 switch these pairwise.
const Names kMergeControls = {"MMenu_Syoshiki_KomaRenketu", "MMenu_Syoshiki_KomaRenketu2", "MMenu_Syoshiki_KomaKaijyo",
                                  "SBtnMlImage_KomaRenketu", "SBtnMlImage_KomaRenketu2", "SBtnMlImage_KomaKaijyo"};

// Contact page: the first thirteen are the sheet's own, the last three also a cell's.
const Names kContactSheetControls = {"PnlBaseColor", "SBtnBaseColor", "PnlKomaWakuColor", "SBtnKomaWakuColor",
                                         "EdtKomaSuu", "UpDwnKomaSuu", "CBoxKomaWakuPrint", "EdtStartKomaNo",
                                         "EdtFilmName", "SBtnContactFontColor2", "SBtnContactFontColor",
                                         "CBoxInjiMode", "CBoxKomaKankaku"};
const Names kContactCellControls = {"SBtnContactKomaColor", "ShpContactKomaColor", "CBoxAspect"};

const Names kPhotoControls = {"EdtPhotoKomaHeight", "EdtPhotoKomaWidth", "CBoxPhotoFuchi", "EdtPhotoFuchiTop",
                                  "UpDwnPhotoFuchiTop", "PnlPhotoFuchiColor", "SBtnPhotoFuchiColor", "CBoxPhotoCaption",
                                  "RGroupPhotoCaptionIchi", "EdtPhotoCaptionH", "UDwnPhotoCaptionH",
                                  "SBtnPhotoCaptionColor", "ShpPhotoCaptionColor", "SBtnPhotoTrimming", "SBtnNoTrim"};

// Clear pictures, and front and back.
const Names kClearFrontBack = {"MMenu_Syoshiki_Image_Clear", "SBtnImage_Clear", "SBtnZenmen", "SBtnHaimen",
                                   "MMenu_Edit_Zenmen", "MMenu_Edit_Haimen"};

const Names kCalendarControls = {"EdtShiftMonth", "UpDownShiftMonth", "RGroupType", "RGroupWeek", "RGroupBoxType",
                                     "CBoxTukiSuu", "RGroupYear", "GBoxFont"};

// Everything that MenuSet rule 24 switches with the label selection in one call.
const Names kTextTools = {"SBtnLabelSet", "MMenu_Syoshiki_Settei", "MMenu_Syoshiki_TY", "CBoxFontName", "CBoxFontSize",
                              "SBtnAlLeft", "SBtnAlCenter", "SBtnAlRight", "SBtnTlTop", "SBtntlCenter", "SBtntlBottom",
                              "SBtnFontBold", "SBtnFontItalic", "SBtnFontUnderLine", "SBtnFontColor", "SBtnFontColor2",
                              "SBtnTateYoko", "PnlLabelBackColor", "SBtnLabelBackColor", "SBtnTransparent",
                              "UpDownGyoukan", "PnlUnderLineColor", "SBtnUnderLineColor"};

// Prefixes used by the lambda in PopMenuSet that writes one item into all eight pop-ups at once.
constexpr const char* kPopups[] = {"PopMenuSet",   "PopMenuImage", "PopMenuMlImage", "PopMenuContact",
                                   "PopMenuPanel", "PopMenuLabel", "PopMenuLine",    "PopMenuCalendar"};

// Turned off when start-up failed. MenuSet then re-enables only the file menu and its end item.
const Names kFailedStart = {
    "MMenu_File_ControlsAddNew", "MMenu_File_ControlsRead", "MMenu_File_ControlsUpdate", "MMenu_File_ControlsNameUpDate",
    "MMenu_File_ReadPaper", "MMenu_File_Misinme_Clear", "MMenu_File_Printer", "MMenu_File_Preview", "MMenu_File_Print",
    "MMenu_Fille_Exif_Print", "MMenu_File_Config", "MMenu_Edit", "MMenu_Syoshiki", "MMenu_Help", "SBtnSelect",
    "SBtnUnSelect", "SBtnDel", "SBtnCut", "SBtnCopy", "SBtn_RL", "SBtn_JG", "SBtnZenmen", "SBtnHaimen", "EdtYear",
    "UpDownYear", "EdtMonth", "UpDownMonth", "EdtShiftMonth", "UpDownShiftMonth", "PnlBackColor", "SBtnBackColor",
    "PnlLineColor", "SBtnLineColor", "CBoxLineWidth", "SBtnLabelSet", "SBtnMlImage_KomaRenketu",
    "SBtnMlImage_KomaRenketu2", "SBtnMlImage_KomaKaijyo", "CBoxAspect", "SBtnImage_Clear", "SBtnSwapImage",
    "SBtnRotate90", "SBtnRotate180", "SBtnRotate270", "SBtnTurnX", "SBtnTurnY", "SBtnAlLeft", "SBtnAlRight",
    "SBtnAlCenter", "SBtnTlTop", "SBtntlCenter", "SBtntlBottom", "SBtnFontBold", "SBtnFontItalic",
    "SBtnFontUnderLine", "PnlUnderLineColor", "SBtnUnderLineColor", "SBtnFontColor2", "SBtnFontColor",
    "SBtnTateYoko", "PnlLabelBackColor", "SBtnLabelBackColor", "SBtnTransparent", "EdtGyoukan", "UpDownGyoukan",
    "BBtnMlImage", "BBtnContact", "BBtnImage", "BBtnExif", "BBtnCalendar", "BBtnPanel", "BBtnLabel",
    "BBtnLineYoko", "BBtnLineTate", "CBoxZoom", "CBoxFontName", "CBoxFontSize", "SBtnExifTitle", "SBtnExifULine",
    "SBtnExif1Gyou", "SBtnWidthAut", "EdtTitleWidth", "UpDwnTitle_W", "EdtExifWidth", "UpDwnExif_W",
    "PnlSetMlImage", "PnlSetContact", "PnlSetImage", "PnlSetCalendar", "PnlExif", "PnlLensDb"};

} // namespace

// First unchecks all eight aspect items, then checks the one whose type equals filmType and copies
// its index to aspectIndex. For 12 that is the _11 item and index 3; for 99 it is the Auto item
// and index 0. A type absent from the table, such as 0, leaves all eight unchecked and aspectIndex
// as it was.
void PopMenuContactKomaSizeSet(int filmType, CommandState* out)
{
    static const struct {
        int type;
        const char* item;
        int index;
    } items[] = {{10, "PopMenuContact_SizeChange_32", 1},  {11, "PopMenuContact_SizeChange_43", 2},
                 {12, "PopMenuContact_SizeChange_11", 3},  {13, "PopMenuContact_SizeChange_54", 4},
                 {14, "PopMenuContact_SizeChange_76", 5},  {15, "PopMenuContact_SizeChange_169", 6},
                 {16, "PopMenuContact_SizeChange_6524", 7}, {99, "PopMenuContact_SizeChange_Auto", 0}};
    // Every item gets an explicit false first, so at most one item ends up checked, even when out
    // already held checks.
    for (const auto& i : items)
        out->checked.insert(QLatin1String(i.item), false);
    for (const auto& i : items)
        if (i.type == filmType) {
            out->checked.insert(QLatin1String(i.item), true);
            out->aspectIndex = i.index;
        }
}

// Each numbered block writes either a fixed value or a snapshot predicate. Several blocks touch
// the same names (the turn set, the clear items, size change), so moving a block changes the
// result. The final call to PopMenuSet makes its writes win over the ones made here.
void MenuSet(const CommandSnapshot& s, CommandState* out)
{
    Rules r{out};
    // A failed start short-circuits: design input goes off, the long kFailedStart list goes off,
    // and only the file menu and its end item come on. PopMenuSet is not run in this case.
    if (s.startFailed) {
        out->designEnabled = false;
        r.set(kFailedStart, false);
        r.set({"MMenu_File", "MMenu_File_End"}, true);
        return;
    }
    const int k = s.k;
    // 1
    if (!s.hasCurrent) {
        r.set(kRotateSet, false);
        r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuMlImage_Rotate", "PopMenuSet_Rotate"}, false);
    }
    // 2 (printing also needs a printer)
    r.set({"MMenu_Fille_Exif_Print"}, s.exifTarget && s.hasPrinter);
    // Printer, preview and print follow hasPrinter alone. Exif print, set just above, also needs a
    // picture in the Exif panel.
    r.set({"MMenu_File_Printer", "MMenu_File_Preview", "MMenu_File_Print"}, s.hasPrinter);
    // 3, 4
    if (s.isMlImage) {
        r.set(kRotateSet, false);
        r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuMlImage_Rotate", "PopMenuSet_Rotate"}, false);
        r.set(kMlImageControls, true);
        r.set(kLatticeControls, s.cboxLattice);
        // Under a lattice-keeping merge the frame band cannot change.
        r.set(kBorderControls, s.cboxBorder && !s.frameBandLocked);
        r.set(kTitleControls, s.cboxTitle);
        r.set(kCaptionControls, s.cboxCaption);
    } else {
        // Any other element switches every frame group off first. The branches below may then turn
        // single controls back on for a picture or a cell inside a frame.
        r.set(kMlImageControls, false);
        r.set(kLatticeControls, false);
        r.set(kBorderControls, false);
        r.set(kTitleControls, false);
        r.set(kCaptionControls, false);
        if (s.selectedPictureInMlImage) {
            r.set({"PopMenuMlImage_ImageClear", "PopMenuMlImage_Delete"}, true);
            // Turning needs both a picture element and an image inside it.
            const bool turn = s.isPicture && s.pictureHasImage;
            r.set(kRotateSet, turn);
            r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuMlImage_Rotate", "PopMenuSet_Rotate"}, turn);
        } else {
            r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuMlImage_Rotate", "PopMenuMlImage_Delete"}, false);
        }
        if (s.selectedCellInMlImage) {
            // This enables the merge group for a selected cell, but rules 5 and 6 below rewrite
            // the same names from the frame's own state.
            r.set(kMergeControls, true);
            r.set({"SBtnKomaColor", "ShpKoma"}, true);
        }
    }
    // 5, 6
    if (k >= 100 && k <= 199 && s.frameFound) {
        const bool several = s.frameSelectedCells > 1;
        r.set({"MMenu_Syoshiki_KomaKaijyo", "SBtnMlImage_KomaKaijyo"}, s.frameMergedSelected);
        r.set({"MMenu_Syoshiki_KomaRenketu", "SBtnMlImage_KomaRenketu"}, several);
        r.set({"MMenu_Syoshiki_KomaRenketu2", "SBtnMlImage_KomaRenketu2"}, several && s.frameLattice && !s.frameCaption);
    } else {
        r.set(kMergeControls, false);
    }
    // 7
    if (s.selectedTitleOrCaptionInMlImage)
        r.set({"SBtnKomaColor", "ShpKoma"}, true);
    // 8
    const Names clearItems = {"MMenu_Syoshiki_Image_Clear", "SBtnImage_Clear", "PopMenuSet_ImageClear",
                                  "PopMenuImage_ImageClear", "PopMenuMlImage_ImageClear", "PopMenuContact_ImageClear"};
    // The clear-picture entries follow whether the current element can hold a picture. Otherwise
    // the contact size-change pop-up entry is switched off as well.
    if (s.isMlImage || s.isContact || s.isPhoto || s.isPicture) {
        r.set(clearItems, true);
    } else {
        r.set(clearItems, false);
        r.set({"PopMenuContact_SizeChange"}, false);
    }
    // 9 to 12
    if (s.isContact) {
        r.set(kRotateSet, false);
        r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuContact_Rotate", "PopMenuSet_Rotate"}, false);
        out->openPage = 1;
        r.set(kContactSheetControls, true);
        r.set(kContactCellControls, true);
    } else if (k == 210) {
        r.set(kContactSheetControls, false);
        r.set(kContactCellControls, true);
    } else if (k == 251) {
        r.set(kRotateSet, s.pictureHasImage);
        r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuContact_Rotate", "PopMenuSet_Rotate"}, s.pictureHasImage);
    } else {
        r.set(kContactSheetControls, false);
        r.set(kContactCellControls, false);
    }
    // 13, 14
    if (s.isPhoto) {
        out->openPage = 2;
        r.set({"EdtPhotoKomaHeight", "EdtPhotoKomaWidth", "CBoxPhotoFuchi", "CBoxPhotoCaption"}, true);
        r.set({"RGroupPhotoCaptionIchi", "EdtPhotoCaptionH", "UDwnPhotoCaptionH", "PnlPhotoCaptionColor",
               "SBtnPhotoCaptionColor", "ShpPhotoCaptionColor"},
              s.cboxPhotoCaption);
        r.set({"EdtPhotoFuchiTop", "UpDwnPhotoFuchiTop", "PnlPhotoFuchiColor", "SBtnPhotoFuchiColor"}, s.cboxPhotoBorder);
        const bool image = s.photoHasImage;
        r.set({"SBtnPhotoTrimming", "SBtnNoTrim"}, image);
        r.set(kRotateSet, image);
        r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuSet_Rotate", "PopMenuImage_Rotate"}, image);
        // While the trimming button is down and there is an image, size and turning are locked.
        // kRotateSet, enabled just above, is overwritten with false; for example, image true with
        // trimming down leaves the five turn buttons off.
        if (image && s.trimmingDown) {
            r.set({"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"}, false);
            r.set(kRotateSet, false);
            r.set({"MMenu_Syoshiki_Image_Rotate"}, false);
        } else {
            r.set({"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"}, true);
        }
    } else {
        // Outside a photo frame, kind 351 sets turning from its image. The photo group is switched
        // off, and only the caption colour pair stays on, and only for kind 320.
        if (k == 351) {
            r.set(kRotateSet, s.pictureHasImage);
            r.set({"MMenu_Syoshiki_Image_Rotate", "PopMenuImage_Rotate", "PopMenuSet_Rotate"}, s.pictureHasImage);
        }
        r.set(kPhotoControls, false);
        r.set({"SBtnPhotoCaptionColor", "PnlPhotoCaptionColor"}, k == 320);
    }
    // 15 to 20
    r.set(kClearFrontBack, false);
    // After the whole clear and front/back group has been turned off, multi-image and photo frames
    // re-enable all of it. A picture element gets only the two clear commands back.
    if (s.isMlImage || s.isPhoto)
        r.set(kClearFrontBack, true);
    if (s.isPicture)
        r.set({"MMenu_Syoshiki_Image_Clear", "SBtnImage_Clear"}, true);
    // The aspect commands belong to contact sheets and their cells only: without this the state a
    // sheet left behind would stay on for whatever is chosen next.
    r.set({"MMenu_Syoshiki_SizeChange"}, false);
    // Size change ends on only for kinds 200 and 210. Kind 251 turns it off explicitly and keeps
    // the clear button on. PopMenuSet writes the same item for these kinds with the same outcome.
    if (k == 200) {
        r.set(kClearFrontBack, true);
        r.set({"MMenu_Syoshiki_SizeChange"}, true);
    }
    if (k == 210)
        r.set({"MMenu_Syoshiki_SizeChange"}, true);
    if (k == 251) {
        r.set({"MMenu_Syoshiki_SizeChange"}, false);
        r.set({"SBtnImage_Clear"}, true);
    }
    // 21
    if (oneOf(k, {3, 153, 253, 353})) {
        r.set(kCalendarControls, true);
        if (s.calendarType == 0) {
            out->calendarBoxType = 0;
            r.set({"RGroupBoxType"}, false);
            if (s.calendarMonth == 2)
                out->calendarMonth = 1;
        }
        r.set({"RGroupMonth"}, s.calendarYear == 0);
    } else {
        r.set(kCalendarControls, false);
        r.set({"RGroupMonth"}, false);
    }
    // 22
    if (s.isPanel && oneOf(k, {6, 156, 256, 356}) && s.currentSelected) {
        r.set({"MMenu_Syoshiki_PanelColor", "SBtnBackColor", "PnlBackColor", "SBtnZenmen", "SBtnHaimen",
               "MMenu_Edit_Zenmen", "MMenu_Edit_Haimen"},
              true);
    } else {
        r.set({"MMenu_Syoshiki_PanelColor", "SBtnBackColor", "PnlBackColor"}, false);
    }
    // 23
    r.set({"MMenu_Syoshiki_LineColor", "PnlLineColor", "SBtnLineColor", "CBoxLineWidth"}, s.isLine && s.currentSelected);
    // 24
    r.set(kTextTools, s.isLabel);
    // Underline's check follows its flag. The Yoko entry is checked when labelVertical is set and
    // Tate when it is not, so exactly one of the two is checked for a label.
    if (s.isLabel) {
        r.check("SBtnFontUnderLine", s.labelUnderline);
        r.check("MMenu_Syoshiki_Yoko", s.labelVertical);
        r.check("MMenu_Syoshiki_Tate", !s.labelVertical);
    }
    // 26 (the pop-up rules turn select all off again in cell mode)
    r.set({"SBtnSelect", "MMenu_Edit_SelectAll"}, s.movableExists);
    // 27
    r.set({"MMenu_File_ControlsAddNew", "MMenu_File_ControlsUpdate", "MMenu_File_ControlsNameUpDate"}, true);
    // 28 to 31
    r.set({"SBtnUnSelect", "SBtnDel", "SBtn_RL", "SBtn_JG", "MMenu_Edit_RL", "MMenu_Edit_JG", "MMenu_Edit_Size",
           "MMenu_Edit_Delete"},
          s.editable);
    r.set({"SBtnCopy", "MMenu_Edit_Copy"}, s.copyable);
    r.set({"SBtnCut", "MMenu_Edit_Cut"}, s.cuttable);
    // Paste needs a clipboard count above zero. This is the last main rule; PopMenuSet, called
    // next, may still change select all and size change.
    r.set({"SBtnPast", "MMenu_Edit_Paste"}, s.clipboardCount > 0);
    // 32
    PopMenuSet(s, out);
}

// Sets the pop-up menus from the same snapshot, plus a few main-menu names (select all, size
// change, image swap). Because it runs after MenuSet, it has the last word on those names.
void PopMenuSet(const CommandSnapshot& s, CommandState* out)
{
    Rules r{out};
    const int k = s.k;
    // Writes one item into all eight pop-ups as the pop-up name, an underscore and the item. For
    // example, popups("Copy", true) sets PopMenuSet_Copy through PopMenuCalendar_Copy. For the
    // general pop-up, Delete is written as PopMenuSet_Delet.
    auto popups = [&](const char* item, bool on) {
        for (const char* p : kPopups) {
            // The general pop-up spells its delete item short.
            const bool shortDelete = QLatin1String(p) == QLatin1String("PopMenuSet") && QLatin1String(item) == QLatin1String("Delete");
            out->enabled.insert(QLatin1String(p) + u'_' + QLatin1String(shortDelete ? "Delet" : item), on);
        }
    };
    // 1
    if (s.movableExists) {
        popups("AllSelect", true);
        // Select mode 1 turns all-select off in every pop-up. It also turns off the main
        // select-all entries that MenuSet enabled from movableExists.
        if (s.selectMode == 1) {
            popups("AllSelect", false);
            r.set({"SBtnSelect", "MMenu_Edit_SelectAll"}, false);
        }
    } else {
        popups("AllSelect", false);
    }
    // 2
    r.set({"PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuImage_Zenmen", "PopMenuImage_Haimen",
           "PopMenuContact_Zenmen", "PopMenuContact_Haimen", "PopMenuMlImage_Zenmen", "PopMenuMlImage_Haimen",
           "PopMenuPanel_Zenmen", "PopMenuPanel_Haimen", "PopMenuImage_ImageClear"},
          false);
    // 3
    if (s.isPhoto)
        r.set({"PopMenuImage_ImageClear", "PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuImage_Zenmen",
               "PopMenuImage_Haimen"},
              true);
    else if (s.isPicture)
        r.set({"PopMenuImage_ImageClear"}, true);
    // 4
    if (s.isMlImage)
        r.set({"PopMenuMlImage_ImageClear", "PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuMlImage_Zenmen",
               "PopMenuMlImage_Haimen"},
              true);
    else if (s.hasCurrent && s.selectedPictureInMlImage)
        r.set({"PopMenuMlImage_ImageClear", "PopMenuMlImage_Delete"}, true);
    // 5
    if (s.selectedCellInMlImage) {
        // A selected cell enables the three merge entries, then the frame state narrows them.
        // Unmerge needs a merged selected cell, and both merges need more than one selected cell.
        // The second merge also needs lattice on, no caption and no cell border.
        r.set({"PopMenuMlImage_KomaRenketu", "PopMenuMlImage_KomaRenketu2", "PopMenuMlImage_KomaKaijyo"}, true);
        if (k >= 100 && k <= 199 && s.frameFound) {
            r.set({"PopMenuMlImage_KomaKaijyo"}, s.frameMergedSelected);
            if (s.frameSelectedCells <= 1)
                r.set({"PopMenuMlImage_KomaRenketu", "PopMenuMlImage_KomaRenketu2"}, false);
            if (s.frameCaption || s.frameCellBorder || !s.frameLattice)
                r.set({"PopMenuMlImage_KomaRenketu2"}, false);
        }
    }
    // 6 to 10
    int filmType = 0;
    // For a contact sheet (200), the editing entries of the contact pop-up go off, and size
    // change, delete, clear and front/back come on.
    if (k == 200) {
        r.set({"PopMenuContact_ImageSwap", "PopMenuContact_AllSelect", "PopMenuContact_Cut", "PopMenuContact_Copy",
               "PopMenuContact_Past", "PopMenuContact_RL", "PopMenuContact_JG", "PopMenuContact_Size"},
              false);
        r.set({"MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange", "PopMenuContact_Delete",
               "PopMenuContact_ImageClear", "PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuContact_Zenmen",
               "PopMenuContact_Haimen"},
              true);
    }
    if (k == 210) {
        r.set({"PopMenuContact_SizeChange", "MMenu_Syoshiki_SizeChange"}, true);
        // Only a contact cell (210) or a contact picture (251) passes its film type on. Other
        // kinds keep 0, which matches no aspect item.
        filmType = s.filmType;
    }
    if (k == 251) {
        r.set({"PopMenuContact_ImageClear", "PopMenuContact_Cut", "PopMenuContact_Delete"}, true);
        r.set({"MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange"}, false);
        filmType = s.filmType;
    }
    // dropTargetNil, true by default in the snapshot, forces 99: the Auto item is checked and
    // aspectIndex becomes 0. For example, with k 210, film type 13 and dropTargetNil false, the
    // _54 item is checked and aspectIndex is 4.
    if (s.dropTargetNil)
        filmType = 99;
    out->filmType = filmType;
    PopMenuContactKomaSizeSet(filmType, out);
    // 11
    if (s.swappable) {
        // Swapping enables the general entries plus the pop-up entry for the current kind. When
        // swapping is not possible, the general, multi-image and picture entries are switched off.
        r.set({"SBtnSwapImage", "MMenu_Syoshiki_ImageSwap", "PopMenuSet_ImageSwap"}, true);
        if (k == 151)
            r.set({"PopMenuMlImage_ImageSwap"}, true);
        else if (k == 251)
            r.set({"PopMenuContact_ImageSwap"}, true);
        else if (k == 300 || k == 351)
            r.set({"PopMenuImage_ImageSwap"}, true);
    } else {
        r.set({"SBtnSwapImage", "MMenu_Syoshiki_ImageSwap", "PopMenuSet_ImageSwap", "PopMenuMlImage_ImageSwap",
               "PopMenuImage_ImageSwap"},
              false);
    }
    // 12
    if (s.hasCurrent && oneOf(s.pressedKind, {6, 156, 256, 356}) && s.currentSelected)
        r.set({"PopMenuPanel_PanelColor", "PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuPanel_Zenmen",
               "PopMenuPanel_Haimen"},
              true);
    else
        r.set({"PopMenuPanel_PanelColor"}, false);
    // 13
    r.set({"PopMenuSet_ImageClear", "PopMenuSet_Caption", "PopMenuSet_Label_TY", "PopMenuSet_PanelColor",
           "PopMenuSet_LineColor"},
          false);
    // The general pop-up's kind-specific entries were all turned off just above; each is
    // re-enabled only for its own list of kinds.
    if (oneOf(k, {1, 100, 151, 200, 251, 300, 351}))
        r.set({"PopMenuSet_ImageClear"}, true);
    if (oneOf(k, {2, 111, 121, 152, 252, 321, 352}))
        r.set({"PopMenuSet_Caption", "PopMenuSet_Label_TY"}, true);
    if (oneOf(k, {6, 156, 256, 356}))
        r.set({"PopMenuSet_PanelColor"}, true);
    if (oneOf(k, {4, 5, 154, 155, 254, 255, 354, 355}))
        r.set({"PopMenuSet_LineColor"}, true);
    // 14
    r.set({"PopMenuLabel_TY", "PopMenuLabel_Caption"}, s.isLabel);
    // Yoko is checked only for a label with the vertical flag set. Tate gets the negation, so the
    // two are never checked together.
    r.check("PopMenuLabel_TY_Yoko", s.isLabel && s.labelVertical);
    r.check("PopMenuLabel_TY_Tate", !(s.isLabel && s.labelVertical));
    // 15
    r.set({"MMenu_Edit_ExifLblSeiretu", "PopMenuImage_ExifLblSeiretu", "PopMenuMlImage_ExifLblSeiretu",
           "PopMenuContact_ExifLblSeiretu", "PopMenuLabel_ExifLblSeiretu", "PopMenuSet_ExifLblSeiretu"},
          s.exifLabelSelected);
    // 16
    r.set({"PopMenuLine_Color"}, s.isLine);
    // 17 to 20
    for (const char* item : {"RL", "JG", "Size", "Delete"})
        popups(item, s.editable);
    // The edit entries in every pop-up mirror MenuSet rules 28 to 31, driven by the same
    // predicates.
    popups("Copy", s.copyable);
    popups("Cut", s.cuttable);
    popups("Past", s.clipboardCount > 0);
}

// Starts from a fresh CommandState, so the -1 defaults still mean unchanged and no name carries
// over from an earlier run.
CommandState CommandStateOf(const CommandSnapshot& s)
{
    CommandState out;
    MenuSet(s, &out);
    return out;
}
