#pragma once
// The page renderer: the one drawing path of the page for the printer, the print preview, the JPEG
// export and the preview stored in layout documents, at any resolution.
//
// Elements keep pixel bounds at the design resolution; the renderer scales each rectangle to the
// target, clips every element to its parents and draws it by the step of its kind
// (layout/renderkinds.h). For the printer, pictures are read again from their files at 360 dpi
// (decoded ahead on worker threads, drawn on the calling thread); every other target draws the
// display copies the elements already hold.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>

#include "layout/render/renderkinds.h"

class QPainter;
class QWidget;

// The renderer's flags, kept beside the design state; the print, preview and export commands set
// them around their calls.
struct RenderFlags {
    bool PrintToPrinter = false;  // the target is a print job
    bool PrintAbortFlag = false;  // a picture could not be printed: the job stops
    bool RenderAllFlag = false;   // draw every visible element, whatever its PrintFlg
};
RenderFlags& renderFlags();

// The clip that means "no clip" to the renderer.
inline const QRect kRenderNoClip{0, 0, 999999, 999999};

// Where and for what a render draws.
struct PageRenderContext {
    bool preview = false;      // the preview window's paint
    QPoint offset;             // painter position of the design base's top-left corner
    RenderJob* job = nullptr;  // the print job's shared state; nullptr gives each call its own
};

// c = dpi / (ScreenPpi * DesignZoom / 100); 0 when there is no design resolution.
double RenderScale(int dpi);
// A rectangle in design-base pixels scaled by c, every edge rounded half to even; an empty side
// becomes one pixel.
QRect RenderTargetRect(const QRect& designPixels, double c);

// The memory the pictures read for a print job may take unpacked at once while they wait to be
// drawn; the others wait packed and are unpacked in their turn (see render_picture.cpp). Enough for
// a page of 20 pictures, or one photo over a whole A4 page, at 360 dpi. Tests make it small.
constexpr size_t kDefaultPrintPictureBudget = size_t(64) << 20;
void setPrintPictureBudget(size_t bytes);
size_t printPictureBudget();

// Runs the prepare functions of every element to be drawn, then the job's checks (for the printer:
// every picture file is found and read). False when the job must not start; the user was told.
// PageRender does this itself for a job that was not prepared.
bool PageRenderPrepare(QWidget* container, int dpi, const PageRenderContext& ctx);

// Draws every child of container (the design base) at dpi.
void PageRender(QWidget* container, QPainter& painter, int dpi, const QRect& clip = kRenderNoClip,
                const PageRenderContext& ctx = {});

// The page for printing and the preview: a coloured design base is filled first (100 device pixels
// past the printable area's right and bottom edges), then the printed elements are drawn.
void PrintForm(QPainter& painter, int dpi, const PageRenderContext& ctx = {});

// The colour of the design base (white without one).
QColor DesignBaseColor();
// The design base's size in device pixels at dpi.
QSize RenderPageSize(int dpi);

// The design base drawn at dpi into a new image filled with its colour, every visible element
// included (RenderAllFlag during the render). A null image when there is no design base.
QImage LayoutRenderCapture(int dpi);

// Width x height of a reduction of size to longSide on its longer side (the other side rounded half
// to even); a square gives longSide x longSide.
QSize ReducedSize(const QSize& size, int longSide);

// The image brought to size by the imaging kit's area-averaging resize (by Qt's smooth scaling when
// the kit is not bound). A null image when the resize fails.
QImage ReduceImage(const QImage& image, const QSize& size);

// The preview of the page for layout documents: the page captured at the design resolution (every
// element drawn) and reduced to longSide pixels on its longer side. A null image on failure.
QImage MakeLayoutPreview(int longSide);
