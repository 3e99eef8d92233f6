#pragma once
// The edit commands of the main window: Delete (key and command), bring to front, send to back and
// the film aspect of contact sheets, bound to the menus, the tool buttons and the pop-up menus.
class QObject;
class QWidget;
class TFrmVelmora;

void AttachEditCommands(TFrmVelmora& window);

// True when a key pressed with this focus belongs to the field being typed in (an edit, a spin box,
// an editable combo box, a grid or an in-place editor inside one).
bool FocusTakesDeleteKey(const QWidget* focus);

// The handlers, callable without a sender.
void EditDeleteKey(TFrmVelmora& window);
void EditDelete(TFrmVelmora& window);
// Copy, cut and paste through the clipboard of the page.
void EditCopy(TFrmVelmora& window);
void EditCut(TFrmVelmora& window);
void EditPaste(TFrmVelmora& window);
// Align and arrange mode (the items' modes 1-7, 11-17, 18) in the container of the current element.
void EditAlign(TFrmVelmora& window, int mode);
// The paper colour (the design base's colour) from the colour dialog.
void EditPaperColor(TFrmVelmora& window);
void EditBringToFront(TFrmVelmora& window);
void EditSendToBack(TFrmVelmora& window);
// Applies a film type to the current contact sheet (all its cells) or contact cell; nothing otherwise.
void CBoxAspectChange2(TFrmVelmora& window, int filmType);
