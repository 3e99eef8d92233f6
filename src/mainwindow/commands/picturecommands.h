#pragma once
// The picture commands of the main window: clear the photos of the selection and swap the photos of
// two selected pictures, bound to the menus, the tool buttons and the pop-up menus.
class TFrmVelmora;

void AttachPictureCommands(TFrmVelmora& window);

// The handlers, callable without a sender. Each looks at the current element itself and does
// nothing to the page when the command does not apply to it.
void ImageClearClick(TFrmVelmora& window);
void SBtnSwapImageClick(TFrmVelmora& window);
// Trimming ends: the photo page's trimming button comes up, trimming mode is off and the photo
// size fields take input again (when a photo frame is current).
void PhotoTrimmingEnd(TFrmVelmora& window);
