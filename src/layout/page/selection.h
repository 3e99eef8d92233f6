#pragma once
// Selection of elements, their move handles and the eight shared resize handles, drop-shadow
// placement and the selection queries of the command state.
#include <QString>
#include <QStringList>

#include "design/designcontrol.h"

class QObject;
class QWidget;

// Lets the design elements reach the design resolution and the modified mark (idempotent).
void InstallDesignEnv();
// A design area outside the main window (tools, tests): the backdrop that holds the handles, the
// sheet of paper and the design base become the design area at 96 dpi and 100 %, and the design
// elements reach it.
void UseDesignArea(QWidget* backdrop, QWidget* paper, QWidget* base);

// Hints: a picture shows its file name and position, any other element its position.
void CtlHintUpdate(QObject* element);
QString CtlHintUpdateOne(QObject* picture);
// The size text of an element for the status bar and the hints of its resize handles (format 5 of
// CtlPosSizeText, a line giving its width setting): a container gives the millimetres of its own
// fields, the same at every zoom.
QString CtlSizeStatusText(const QObject* element);

void CtlSelect(QObject* element);
void CtlSelectOnly(QObject* element);
void SelectedCtlsRefresh(QObject* container);
void CtlsSelectAll(QObject* container, bool recurse, int& counter);
void ContainersSelectAll();
void CtlDeselect(QObject* element);
void CtlsDeselectAll(QObject* container);
void SelectionClear();
void CtlFrameHide(QObject* element);
void CtlFrameHideOthers(QObject* element);
void CtlHighlightRefresh(QObject* element);
void CurrentCtlRefresh(QObject* container);

// Cell-level selection of containers.
void FrameCtlsDeselectOthers(QObject* kept, QObject* container);
void FrameCellsDeselect(QObject* container, QObject* keptContainer, int mode);
void FrameCellsDeselectAll(QObject* container, int mode);
void FrameCellsSetMode(QObject* container, int mode);
void FramePartsDeselect(QObject* container);
void FrameCellsHighlightClear(QObject* container);
void CellPicturesDeselect(QObject* container);

// Resize handles. moves[i] is the move handler of handle i + 1.
void HandlesCreate(const std::array<std::function<void(QObject*, int, int, int)>, 8>& moves,
                   const std::function<void(QObject*, int, int, int, int)>& up,
                   const std::function<void(QObject*, int, int, int, int)>& down);
void HandlesFree();
void HandlesHide();
void CtlStatusShow(QObject* element);
void ResizeHandlesForKind(QObject* element);
// Which resize handles (1..8) an element of the kind uses.
QList<int> resizeHandlesUsed(const QObject* element);
void MoveHandleEventsSet(QObject* element, const MouseHandlers& handlers);

// Queries of the command state.
bool DesignCtlExists(QObject* container);
bool SelectionIsEditable(QObject* container);
bool SelectionIsCopyable(QObject* container);
// result becomes 2 at the first selected windowed element that cannot be cut, 0 for each that can.
void SelectionIsCuttable(QObject* container, int& result);
bool SelectedInMlImage(QObject* container, int kind);
bool ExifLabelSelected(QObject* container);
// What the selection below container holds, found in one walk: the six queries above together.
struct SelectionSummary {
    bool pictureInMlImage = false;         // SelectedInMlImage(container, 151)
    bool cellInMlImage = false;            // SelectedInMlImage(container, 130)
    bool titleOrCaptionInMlImage = false;  // SelectedInMlImage 110 or 120
    bool editable = false;                 // SelectionIsEditable
    bool copyable = false;                 // SelectionIsCopyable
    bool exifLabel = false;                // ExifLabelSelected
};
SelectionSummary SummarizeSelection(QObject* container);
void SelectedMovableCount(int& counter, QObject* container);
bool CurrentLabelGet(QObject* container, QObject** out);

// Drop shadows.
void ShadowCtlPlace(QObject* element);
void ShadowCtlShow(QObject* element);
void ShadowCtlHide(QObject* element);
bool ShadowCtlFree(QObject* element);
