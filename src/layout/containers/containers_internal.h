#pragma once
// Helpers shared by the container sources of the editing layer (not for other callers).
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "design/containers.h"
#include "layout/page/designstate.h"

namespace cont {

inline DesignState& ds() { return designState(); }
inline int zoom() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }
inline int screenPpi() { return ds().ScreenPpi > 0 ? ds().ScreenPpi : 96; }
inline int designDpi() { return DesignDpi() > 0 ? DesignDpi() : 96; }

// A point of the paper in the design base's pixels.
QPoint paperToDesign(QPoint p);
// Where a container stands at dpi: its LeftMiri, TopMiri in pixels, taken from the paper's
// coordinates into the design base's when it lies on the design base.
QPoint containerCorner(const QWidget* element, int dpi);
// The common flags of a part: kind, container, name, movable, printed, shown on both orientations,
// the container's mouse and drag handlers.
void partSetup(QObject* el, int kind, QWidget* container, int komaNo);
// A container placed from its millimetres keeps them: its corner stays at leftMm, topMm (its pixels at
// the zoom are only their image), and its bounds are noted as the ones its millimetres give it.
void keepPlacedMiri(QWidget* container, double leftMm, double topMm);
// Sets a part's bounds and stores its millimetre geometry.
void placePart(QObject* el, const QRect& r, int dpi);
// A part placed at the zoom takes the millimetres of its box at 100 % (r100, in pixels of the screen's
// resolution), as its container takes its size: the pixels of another zoom are only their image. The
// picture of a cell base follows where it is fitted to the cell (a trimmed one keeps its pixels').
void partMiriOf100(QObject* part, const QRect& r100);
// Marks selected parts again, refreshes the current element's handles and rebuilds the hints.
void selectionRefreshBelow(QWidget* container);
// Children of a container that are cell bases of the kind, in child order.
QList<TMlKomaBaseWW*> basesOf(const QWidget* container, int kind);
// Lays the free elements inside a base out again for the zoom (everything but its cell picture).
void freeElementsRelayout(TMlKomaBaseWW* base);
// Lays the elements standing on the container's cell pictures out again for the zoom, from their
// millimetres (those of cells with free elements are laid out with them already).
void pictureElementsRelayout(QWidget* container);
// The cell's picture fitted again (with its trimming) or laid out without an image.
void cellPictureRefresh(TMlKomaBaseWW* cell);
// Frees a part, forgetting it as the drop target.
void freePart(QObject* part);

} // namespace cont
