#pragma once
// The in-memory clipboard of the edit commands. Copying writes the selected elements with the
// layout writer into memory (the same sections and embedded pictures a saved document holds);
// pasting renames them, builds them with the layout reader below a detached root and places them.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QStringList>

#include "layout/editing/creation.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutkinds.h"

class QWidget;

struct CtlClipboard {
    layoutkinds::IniText ini;                 // the copied elements' sections, parents first
    QList<layoutdoc::Picture> pictures;       // their embedded pictures
    QStringList copiedNames;                  // source names, in section order
    QHash<QString, QPoint> groupOffset;       // top-level source name -> corner relative to the group
    int copyZoom = 100;
    int count = 0;
    bool holdsContainer = false, holdsMlImage = false, holdsContact = false, holdsPhoto = false;
    bool holdsFreePicture = false, holdsExifLabel = false;
};
CtlClipboard& ctlClipboard();
void ClipboardFree();

struct ClipboardEnv {
    QWidget* designCtl = nullptr;
    QPoint paperOffset;
    int screenPpi = 96;
    int zoom = 100;
    bool portrait = true;
    QString programFolder;
    ElementHandlers handlers;
};

// Copies every selected movable element below the design base with its parts. Returns the number
// of elements copied (0: the clipboard is empty).
int CtlsCopy(const ClipboardEnv& env);

// Pastes the clipboard (see the placement rules in clipboard.cpp). Returns 0, or the message code
// of a refusal (53, 54, 55, 57); *pasted gets the number of top-level elements placed.
int CtlsPaste(const ClipboardEnv& env, int* pasted = nullptr);
