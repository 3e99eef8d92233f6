#pragma once
// The drawing steps of the page renderer (layout/pagerender.h), one per element kind.
//
// HOW A KIND REGISTERS ITS DRAWING STEP
// Put the step in a file of its own, src/layout/render_<kind>.cpp, and register it there with a
// file-scope registrar; nothing else needs to change (the layout library is linked whole, so a
// registrar in any of its files is always there):
//
//     #include "layout/render/renderkinds.h"
//     namespace {
//     bool isMyKind(const QObject* e) { return qobject_cast<const TMyKindNW*>(e) != nullptr; }
//     bool drawMyKind(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
//     {
//         // draw into t.rect (device pixels of p, right/bottom exclusive) at dpi; the painter is
//         // already clipped to t.clip; return false only to abort a print job
//         return true;
//     }
//     const RenderKindRegistrar reg(RenderOrder::Label, "label", isMyKind, drawMyKind);
//     } // namespace
//
// The renderer walks the children of the design base (windowless ones first, then windowed ones in
// stacking order), skips hidden ones and those not printed (PrintFlg false, unless renderAll),
// and draws each with the step of the lowest order whose match accepts it; then it descends into
// windowed children with the clip narrowed to the child. Steps must not change the document, must
// not keep the painter's state (save/restore it) and run on the calling (GUI) thread.
//
// A step may also give a prepare function: it runs for every element that will be drawn, in drawing
// order, before any drawing (for a print job: before the job starts), so that slow work (reading
// picture files) can start early on worker threads and a failure can stop the job before anything
// reaches the printer. It keeps what it starts in t.job (keyed by element), may add a check to
// t.job->preflight, and the draw step takes its entry from there.
#include <QPoint>
#include <QRect>
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class QPainter;

// Shared state of one render (a print job, a preview paint, an export).
struct RenderJob {
    // What prepare functions started, by element; the draw steps take their entry from here.
    std::map<const QObject*, std::any> prepared;
    // False once the print job was cancelled or failed: outer levels stop at their next child.
    std::function<bool()> running = [] { return true; };
    // Asks the printer to abort the job (a picture could not be printed). May be empty.
    std::function<void()> abortJob;
    // Lets pending window messages run (printing only; user input stays excluded). May be empty.
    std::function<void()> pumpEvents;
    // Set by a step that failed while printing: nothing further is drawn.
    bool aborted = false;
    // Checks added by prepare functions; they run after every prepare function and before anything is
    // drawn. One that answers false stops the job before it starts (a prepare function may also set
    // aborted itself).
    std::vector<std::function<bool()>> preflight;
    // True once the prepare functions and checks have run for this job.
    bool ready = false;
};

// What the renderer is drawing for, and where this element goes.
struct RenderTarget {
    bool printing = false;   // a print job: pictures are read again from their files at 360 dpi
    bool preview = false;    // the preview window's paint
    bool renderAll = false;  // every visible element is drawn, whatever its PrintFlg
    QPoint offset;           // painter position of the design base's top-left corner (device pixels)
    double scale = 1.0;      // target dpi / design dpi
    int designDpi = 96;      // the design resolution the elements' pixel bounds are in
    QRect rect;              // this element's rectangle on the painter, offset included
    QRect clip;              // rect within the clips of its parents (may be empty)
    RenderJob* job = nullptr;
};

// Drawing step: false aborts a print job (the renderer sets job->aborted and stops).
using RenderStep = bool (*)(QPainter& painter, QObject* element, int dpi, const RenderTarget& target);
// Optional preparation before any drawing (see above).
using RenderPrepare = void (*)(QObject* element, int dpi, const RenderTarget& target);
// Whether the step is for this element.
using RenderMatch = bool (*)(const QObject* element);

// Orders of the built-in kinds: the first matching step, lowest order first, draws an element.
namespace RenderOrder {
constexpr int Picture = 100;
constexpr int Label = 200;
constexpr int Calendar = 300;
constexpr int Line = 400;
constexpr int ContactSheet = 500;
constexpr int Panel = 1000;  // any other windowed element: a filled rectangle
} // namespace RenderOrder

struct RenderKind {
    int order = 0;
    const char* name = "";
    RenderMatch match = nullptr;
    RenderStep draw = nullptr;
    RenderPrepare prepare = nullptr;
};

// Registers a kind at static initialisation.
class RenderKindRegistrar {
public:
    RenderKindRegistrar(int order, const char* name, RenderMatch match, RenderStep draw, RenderPrepare prepare = nullptr);
};

// Every registered kind, lowest order first.
const std::vector<RenderKind>& renderKinds();
// The kind that draws the element, or nullptr.
const RenderKind* renderKindFor(const QObject* element);
