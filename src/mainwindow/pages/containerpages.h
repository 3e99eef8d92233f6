#pragma once
// The three container settings pages of the tool panel (multi-image frame, contact sheet, photo
// frame): filling them from the stored defaults or from the current element, and applying each
// change to the selected containers. The pages' controls are built by the main window; this code
// binds them by their names.
class QObject;
class TFrmVelmora;

// Binds the pages' controls, makes the current element fill its page, and fills the pages from the
// stored defaults.
void AttachContainerPages(TFrmVelmora& window);

// Fills the container pages and the calendar page from the stored defaults, as at start (after the
// page was emptied for a new or an opened document).
void SettingsPagesFromDefaults(TFrmVelmora& window);

// Fill a page from an element (a container or one of its parts). Each holds ToolEventsEnabled
// off while it fills, so that filling applies nothing.
void FromCtlToMlImageParam(QObject* element);
void FromCtlToContactParam(QObject* element);
void FromCtlToPhotoParam(QObject* element);
// The photo page's trimming button and the no-trimming command.
void SBtnPhotoTrimmingClick();
void SBtnNoTrimClick();
