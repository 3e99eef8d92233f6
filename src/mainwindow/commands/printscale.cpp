#include "mainwindow/commands/printscale.h"

#include <QScrollBar>
#include <QWidget>

#include "design/designcontrol.h"
#include "layout/editing/jyougi.h"
#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/page/selection.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

bool samePage(const PrinterPage& a, const PrinterPage& b)
{
    return a.physWidth == b.physWidth && a.physHeight == b.physHeight && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight && a.dpiY == b.dpiY;
}

} // namespace

PaperLayoutScope::PaperLayoutScope(TFrmVelmora& window) : m_w(window)
{
    DesignState& ds = designState();
    m_zoom = ds.DesignZoom;
    m_modified = ds.DocModified;
    m_choiceMarks = m_w.printerChoiceMarks();
    if (m_w.ScrollBox1) {
        m_scrollX = m_w.ScrollBox1->horizontalScrollBar()->value();
        m_scrollY = m_w.ScrollBox1->verticalScrollBar()->value();
    }
    m_miri = MiriCollect(m_w.DesignCtl);
    const PaperLayout shown = m_w.lastPaperLayout();
    m_paperSize = shown.paper.size();
    m_designOnPaper = shown.design;
    // The window keeps showing the page as it was until the scope ends.
    m_repaint.emplace(m_w);
    // The paper is taken again from the printer and every element laid out from its millimetres.
    ds.DesignZoom = kPaperZoom;
    m_w.SetPaper(true);
    if (m_w.paperSource())
        m_page = m_w.paperSource()->page();
}

PaperLayoutScope::~PaperLayoutScope()
{
    DesignState& ds = designState();
    // At 100 % the page already stands as the window shows it, unless another printer or paper was
    // chosen since it was laid out for paper (in the preview's print dialog): the paper is taken
    // again from the printer.
    const bool pageChanged = m_w.paperSource() && !samePage(m_w.paperSource()->page(), m_page);
    if (ds.DesignZoom != m_zoom || pageChanged) {
        ds.DesignZoom = m_zoom;
        m_w.SetPaper(true);
    }
    // Every element keeps its millimetres, and labels the window fitted to their text stand again as
    // the window showed them; on a paper or design base that changed, each where its millimetres put
    // it on the paper now shown. (The hints follow the pixel bounds, which have been hinted where they
    // were last laid out.)
    const PaperLayout now = m_w.lastPaperLayout();
    WindowLayoutRestore(m_miri, now.paper.size() != m_paperSize || now.design != m_designOnPaper);
    // A printer or paper chosen meanwhile (in the preview's print dialog) marked the page changed.
    if (m_w.printerChoiceMarks() == m_choiceMarks)
        ds.DocModified = m_modified;
    m_w.FResize();
    if (m_w.ScrollBox1) {
        m_w.ScrollBox1->horizontalScrollBar()->setValue(m_scrollX);
        m_w.ScrollBox1->verticalScrollBar()->setValue(m_scrollY);
    }
    // The page is painted again once, as a whole, whatever it holds.
    m_repaint.reset();
}
