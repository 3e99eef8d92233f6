#pragma once
// The thumbnail strip's commands in the main window: choosing the photo folder.
class TFrmVelmora;

// The strip's folder button: the picking dialog in folder mode, then the strip rebuilt from the
// chosen folder. Nothing while the strip is collapsed.
void SBtnGetFolderClick(TFrmVelmora& window);
// Binds the strip's buttons.
void AttachBrowse(TFrmVelmora& window);
