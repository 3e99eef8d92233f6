#pragma once
// The enabled state of the edit commands (delete, align, same size, copy, cut, paste, front/back,
// film aspect, Exif-label docking) as a pure function of a snapshot of the selection and the page.
#include <QHash>
#include <QString>

struct EditSnapshot {
    bool startFailed = false;
    bool hasCurrent = false;
    int k = 0;                      // kind of the current element (0: none)
    bool currentSelected = false;
    int pressedKind = 0;            // kind of the last pressed element
    bool editable = false;          // some selected element is not a fixed container part
    bool copyable = false;
    bool cuttable = false;
    bool exifLabelSelected = false;
    int clipboardCount = 0;
};

// Command name -> enabled. The rows run in order; a later row overrides an earlier one.
QHash<QString, bool> EditCommandState(const EditSnapshot& s);
