#pragma once
// The one program-wide state of the page being edited, and the small helpers every editing operation
// shares: element names, lookup by name, the paper grid, position/size texts.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

class QProgressBar;

// A design element is a QObject (windowed elements are QWidgets) whose dynamic property "CtlNo"
// holds its kind code; any other object reads as kind 0 (no element).
int GetCtlNo(const QObject* o);

struct DesignState {
    QString LayoutFilePath;
    QPointer<QObject> CurrentCtl;
    QPointer<QObject> SelectAnchor;
    QPointer<QObject> AnchorContainer;
    QPointer<QObject> DropTargetCtl;
    QPointer<QObject> PressedCtl;
    bool CellRatioLock = false;
    bool PhotoTrimMode = false;
    QPointer<QWidget> PaperPanel;   // the sheet: millimetre origin of top-level elements
    QPointer<QWidget> DesignCtl;    // the design base: parent of every top-level element
    QPointer<QWidget> PaperBase;    // the dark backdrop: it carries all handles
    int DesignZoom = 0;
    int ExifTitleWidthMm = 0;
    int ExifValueWidthMm = 0;
    int SelectMode = 0;
    int ScreenPpi = 0;
    int CtlNameCounter = 0;
    bool DocModified = false;
    QPoint DragStart;
    bool DragViaMoveHandle = false;
    bool DragBegun = false;
    bool MoveStepFlag = false;
    bool ResizingFlag = false;
    bool MultiSelectFlag = false;
    std::array<int, 4> RulerSpan{};
    int PasteCount = 0;
    QPoint PastePoint;
    QPointer<QProgressBar> PrintProgressBar;
    // Guard flags kept beside the state.
    bool ToolEventsEnabled = false;
    bool EnterApplied = false;
};

// The single instance every subsystem reaches.
DesignState& designState();

constexpr int kPaperGridStep = 4;
constexpr int kHandleSize = 8;

// Design resolution: Round(ScreenPpi * DesignZoom / 100).
int DesignDpi();

// Start and end of the library: LibFormDesignInit resets everything to its program-start value.
void LibFormDesignInit();
void LibFormDesignDone();

// The design reset of New, open and save (selection cleared, document clean, no layout path).
void DesignStateReset();

// A new element name unique below DesignCtl: prefix ("CT"/"PT") + 9 digits.
QString CtlNameNew(const QString& prefix);
// The name after the given one: first two characters, then characters 3..11 as a number plus one.
QString CtlNameIncrement(const QString& name);
// Depth-first search below container: windowless children first, then windowed ones; exact compare.
QObject* CtlFindByName(QObject* container, const QString& name);
void DocModifiedSet();

// Snaps a point of DesignCtl onto the paper's 4-pixel grid (paper coordinates mod 4 removed,
// truncating toward zero).
QPoint DropPointGet(int x, int y);
// The same arithmetic, given the point in paper coordinates as well.
QPoint snapToPaperGrid(QPoint designPoint, QPoint paperPoint);

// Position and size texts. kind: the element's kind code (4 horizontal line, 5 vertical line use
// lineWidth in place of their thickness in formats 3 and 5).
QString CtlPosSizeText(int format, QRect pixelRect, int kind, int lineWidth, int dpi);
// The size text of formats 3 and 5 with the millimetres given, for an element whose size is kept in
// millimetres that its whole pixels only approach.
QString CtlSizeText(QSize pixels, QSizeF mm);
// Millimetres with two decimals, "." and no grouping ("1234.50").
QString formatMm(double mm);

QRect CalendarClipRect(const QRect& a, const QRect& b);
