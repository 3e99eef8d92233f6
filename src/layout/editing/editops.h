#pragma once
// Editing operations on the selection that need no window: deleting selected elements, the
// stacking order of one element, and the film types of the aspect commands.
#include <QStringList>

class QObject;

// Deletes below container. all: every element (selection anchor and drop target cleared first);
// otherwise mode 0 (delete) frees every selected element but the fixed container parts and photo
// pictures, adding the names of the pictures it held to pictureNames (may be null); mode 1 (cut)
// frees the selected elements of the cuttable kinds and leaves the other selected ones unsearched.
// Returns the number of elements freed below container.
int CtlsDelete(QObject* container, bool all, int mode, QStringList* pictureNames);
// A selected photo picture hands its selection to its photo frame (the frame becomes current when
// the picture was).
void PhotoPictureSelectionToFrame(QObject* container);
// Moves the element to the top or the bottom of its parent's stacking order (a windowless one among
// the windowless children it is painted with).
void CtlBringToFront(QObject* element);
void CtlSendToBack(QObject* element);
// The film type of an item of the aspect combo box (0..7), 0 for any other index.
int FilmTypeOfAspectItem(int index);
