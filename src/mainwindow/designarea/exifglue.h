#pragma once
// Wires the Exif panel, the lens list, the Exif-label tools and the drops of the Exif tools into the
// main window.
class TFrmVelmora;
void AttachExifGlue(TFrmVelmora& window);
