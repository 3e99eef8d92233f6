#pragma once
// Swapping the photos of two pictures of one kind, and clearing the photos of the selection, as the
// main window's "swap pictures" and "clear pictures" commands do them.
class TImageWW;

// Exchanges what two picture elements show: the Exif records and titles, the display image, the
// file name, the photo's own size, the element's width and height, the trimming of the picture in
// its cell, the turn and the mirroring. Names, kinds, parents and positions stay.
void SwapImageData(TImageWW* a, TImageWW* b);

enum class SwapOutcome {
    NotAPicture,  // the current element is neither a picture nor a photo frame: nothing happened
    NoPartner,    // no other selected picture (or photo frame) to swap with: only the selection frames were redrawn
    KindsDiffer,  // the two pictures are of different kinds: a beep, nothing changed
    Swapped,
};

// Swaps the photos of the current picture (or the current photo frame's picture) with those of the
// other selected picture (photo frame) and lays the containers out for their new photos. Contact
// cells that follow their picture take their new picture's shape; between two contact sheets the
// cells' film types travel with the pictures. Afterwards the partner is selected and the current
// element is current again, with its handles. Marks the document modified when it swapped.
SwapOutcome SwapImage();

enum class PictureClearScope {
    None,       // the current element holds no pictures: nothing happened
    Selection,  // every selected picture and container was cleared
    InFrame,    // the selected pictures of the current picture's multi-image frame
    InSheet,    // the selected pictures of the current picture's contact sheet
};

// Clears photos by the kind of the current element: a picture (1), a container (100, 200, 300) or a
// photo frame's picture (351) clears every selected picture and container on the page; a cell
// picture of a multi-image frame (151) or of a contact sheet (251) clears the selected pictures of
// its own container. Contact sheets whose photos went are laid out again at dpi.
PictureClearScope PicturesClear(int dpi);
