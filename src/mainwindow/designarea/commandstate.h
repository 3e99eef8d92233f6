#pragma once
// Which menu items, tool buttons and settings-page controls of the main window are enabled and
// checked, as a pure function of a snapshot of the selection, the page and a few page controls.
// The window's MenuSet takes a snapshot, runs the rules and applies the result to its components.
#include <QHash>
#include <QString>

struct CommandSnapshot {
    bool startFailed = false;
    bool hasPrinter = true;

    // The current element.
    bool hasCurrent = false;
    int k = 0;                    // its kind (0: none)
    bool currentSelected = false;
    bool isMlImage = false;       // a multi-image frame
    bool isContact = false;       // a contact sheet
    bool isPhoto = false;         // a photo frame
    bool isPicture = false;       // a picture element (on the page or in a cell)
    bool isLabel = false;         // a text label
    bool isLine = false;
    bool isPanel = false;         // a panel-based element
    bool pictureHasImage = false; // the current picture holds an image
    bool photoHasImage = false;   // the current photo frame's picture holds an image
    bool labelUnderline = false;
    bool labelVertical = false;   // the label's writing direction flag is set
    int filmType = 0;             // film type of the current contact cell, or of the current contact picture's cell

    // The multi-image frame of the current element (kinds 100 to 199).
    bool frameFound = false;
    bool frameMergedSelected = false; // a selected cell of the frame is merged
    int frameSelectedCells = 0;
    bool frameLattice = false;
    bool frameCaption = false;
    bool frameCellBorder = false;
    bool frameBandLocked = false;     // lattice on and a merged cell: the frame band cannot change

    // Selection predicates.
    bool movableExists = false;
    bool selectedPictureInMlImage = false;   // kind 151
    bool selectedCellInMlImage = false;      // kind 130
    bool selectedTitleOrCaptionInMlImage = false; // kinds 110, 120
    bool editable = false;
    bool copyable = false;
    bool cuttable = false;
    bool exifLabelSelected = false;
    bool swappable = false;

    int clipboardCount = 0;
    bool exifTarget = false;          // the Exif panel shows a picture
    int pressedKind = 0;
    int selectMode = 0;
    bool dropTargetNil = true;

    // Page controls the rules read.
    bool cboxLattice = false;         // CBoxKousi
    bool cboxBorder = false;          // CBoxWaku
    bool cboxTitle = false;
    bool cboxCaption = false;
    bool cboxPhotoCaption = false;
    bool cboxPhotoBorder = false;     // CBoxPhotoFuchi
    bool trimmingDown = false;        // SBtnPhotoTrimming
    int calendarType = 0;             // RGroupType index
    int calendarYear = 0;             // RGroupYear index
    int calendarMonth = 0;            // RGroupMonth index
};

struct CommandState {
    QHash<QString, bool> enabled;     // component name -> enabled
    QHash<QString, bool> checked;     // component name -> checked (pressed in)
    bool designEnabled = true;        // the design base takes input
    int openPage = -1;                // settings page to open: 1 contact sheet, 2 photo frame
    int aspectIndex = -1;             // CBoxAspect index to show (-1: unchanged)
    int calendarBoxType = -1;         // RGroupBoxType index to show (-1: unchanged)
    int calendarMonth = -1;           // RGroupMonth index to show (-1: unchanged)
    int filmType = 0;                 // the film type handed to the aspect items
};

// The main menu, tool bars and settings pages; ends with PopMenuSet.
void MenuSet(const CommandSnapshot& s, CommandState* out);
// The pop-up menus.
void PopMenuSet(const CommandSnapshot& s, CommandState* out);
// The aspect items of the contact pop-up and the aspect combo box for a film type.
void PopMenuContactKomaSizeSet(int filmType, CommandState* out);
// Both, from scratch.
CommandState CommandStateOf(const CommandSnapshot& s);
