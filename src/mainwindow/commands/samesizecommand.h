#pragma once
// The same-size command: asks how the selected elements are to be sized, then sizes them.
class TFrmSetCtlSize;
class TFrmVelmora;

// Runs the command with an open size dialog (shown modally by the caller's choice of runner).
void EditSameSize(TFrmVelmora& window);

// The part after the dialog: reads the choice and sizes the selection; nothing when it was cancelled.
void SameSizeFromDialog(TFrmVelmora& window, const TFrmSetCtlSize& dialog);
