#pragma once
// Element bounds: the millimetre geometry of every element derived from its pixel bounds, the
// pictures' fitting rules (cover-fit in a cell, the size of a display copy), and the page laid out
// again from its millimetres after a zoom or paper change.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class TImageWW;

// A picture of aspect f (height / width) covering a W x H cell, centred, overhanging every edge.
QRect coverFitRect(int cellW, int cellH, double f);

// Height / width of the photo's standard display copy (4096 on the long side), which fixes every
// fitting of a picture whatever the size of the copy actually held.
double displayAspect(int photoW, int photoH);
// The long side the display copy of a picture needs: the element's long side at the highest zoom
// (125 %) times the screen's device-pixel ratio, rounded up.
int displayNeedLongSide(QSize elementPixels, int zoom, double devicePixelRatio);
// The size of the display copy of a photoW x photoH photo for a need: at most 4096 on the long
// side, never larger than the photo, as large as needed and, where a few pixels more on the long side
// give the standard copy's shape exactly back (displayAspect of the copy equals the photo's), that
// much larger; a picture read back from a document is fitted to its copy as it was to its photo.
QSize displayCopySize(int photoW, int photoH, int needLongSide);

// Millimetre geometry from the pixel bounds. The position of an element on the design base is
// counted from the paper's corner, also while its page is built apart from the window (see
// PageRootPaperOffset). A container takes only its position from its pixels: its width and height
// are those its own fields give it (RelayoutSteps::containerSize).
void CtlMiriUpdate(QObject* element, int dpi);
// A page built apart from the window (a document being read, elements being pasted) stands on a base
// widget of its own that takes the design base's place later: marked with the paper offset of the
// design base (its origin in paper pixels), its elements get their millimetres as they will have them
// on the design base. PageRootPaperOffset gives the mark of parent; false when it has none.
void MarkPageRoot(QWidget* root, QPoint paperOffset);
// Takes the mark away again (a design base marked while a document is built on it).
void UnmarkPageRoot(QWidget* root);
bool PageRootPaperOffset(const QWidget* parent, QPoint* offset);

// Pixel bounds of every element from its millimetres at the current zoom. The millimetres are the
// truth: the pass never changes them, whatever the parts and labels are given at the new zoom.
void ControlsZoomRelayout(QObject* container, bool nested = false);
// The pixel bounds last derived from an element's millimetres (when the page was read, or laid out
// again for a zoom or a paper) are noted on it. While it still stands there, its millimetres are its
// geometry as the document keeps it; once moved, resized or laid out otherwise, its pixels are.
void MiriBoundsNote(QObject* container);

// The millimetres of every element below a container, to be put back after work that lays the page
// out in whole pixels of another zoom, with the pixel box the element stands at and the box its
// millimetres last gave it.
struct MiriKept {
    QPointer<QObject> element;
    double left, top, width, height;
    QRect bounds;
    std::optional<QRect> miriBounds;
};
std::vector<MiriKept> MiriCollect(QObject* container);
bool MiriBoundsKept(const QObject* element);

// While one lives, the page is laid out as it goes to paper: every element from its millimetres and
// nothing else, a text label in the box its millimetres give it whatever its text needs (a label that
// does not wrap shows what its box holds of its text, as where the page was read). Fitting labels to
// their text at a zoom change is the window's own and never reaches the paper.
class PaperRelayoutScope {
public:
    PaperRelayoutScope();
    ~PaperRelayoutScope();
    PaperRelayoutScope(const PaperRelayoutScope&) = delete;
    PaperRelayoutScope& operator=(const PaperRelayoutScope&) = delete;
};
bool PaperRelayoutActive();
// After the page was laid out for paper and again at the window's zoom: every label stands again in
// the box the window showed it in (one the window fitted to its text at a zoom change included), and
// every element's millimetres and its note of the box they gave it are as they were.
// paperMoved: the design base now stands elsewhere on the paper, or the paper or the design base has
// another size (another printer or paper was chosen meanwhile). The boxes the window showed belong to
// the old design base: each label on the design base then stands where its millimetres put it on the
// paper now shown, keeping the size the window showed it at (a size fitted to its text included), and
// every element, laid out from its millimetres on that paper, is noted as standing there.
void WindowLayoutRestore(const std::vector<MiriKept>& kept, bool paperMoved = false);

// What the kinds built on the page do when it is laid out again: a container lays itself and its
// parts out from its millimetres (false: it is laid out as a plain element), a picture showing a
// photo draws it again at its new size, and the containers' parts take their hints. The containers
// and the pictures give their steps when the program is loaded; a step not given is left out.
struct RelayoutSteps {
    bool (*containerLayout)(QObject* element, int dpi) = nullptr;
    bool (*pictureDraw)(TImageWW* picture) = nullptr;
    void (*containerHints)(QObject* root) = nullptr;
    // A container's size in millimetres comes from its own fields, laid out at 100 % as the page goes
    // to paper, never from the pixels of the zoom it is shown at: shown is the size the window reports
    // and the paper prints, stored the width and height its document keeps (a contact sheet keeps its
    // film's height). False for an element that is no container.
    bool (*containerSize)(const QObject* element, QSizeF* shown, QSizeF* stored) = nullptr;
};
RelayoutSteps& relayoutSteps();
