#include "mainwindow/commands/printscale.h"

#include <QScrollBar>
#include <QWidget>

#include "design/designcontrol.h"
#include "layout/editing/jyougi.h"
#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/page/selection.h"
#include "mainwindow/window/frmvelmora.h"


PaperLayoutScope::PaperLayoutScope(TFrmVelmora& window) : m_w(window)
{
    DesignState& ds = designState();
    m_zoom = ds.DesignZoom;
    m_modified = ds.DocModified;
    if (m_w.ScrollBox1) {
        m_scrollX = m_w.ScrollBox1->horizontalScrollBar()->value();
        m_scrollY = m_w.ScrollBox1->verticalScrollBar()->value();
    }
    m_miri = MiriCollect(m_w.DesignCtl);
    // The window keeps showing the page as it was until the scope ends.
    for (QWidget* v : {static_cast<QWidget*>(m_w.ScrollBox1), static_cast<QWidget*>(m_w.JyougiYoko),
                       static_cast<QWidget*>(m_w.JyougiTate)}) {
        if (v && v->updatesEnabled()) {
            v->setUpdatesEnabled(false);
            m_frozen.emplace_back(v);
        }
    }
    // The paper is taken again from the printer and every element laid out from its millimetres.
    ds.DesignZoom = kPaperZoom;
    m_w.SetPaper(true);
}

PaperLayoutScope::~PaperLayoutScope()
{
    DesignState& ds = designState();
    // At 100 % the page already stands as the window shows it.
    if (ds.DesignZoom != m_zoom) {
        ds.DesignZoom = m_zoom;
        m_w.SetPaper(true);
    }
    // Labels the window fitted to their text stand again as the window showed them.
    WindowBoxesRestore(m_miri);
    // Laying the page out works in whole pixels of each zoom; the page keeps its own millimetres.
    for (const MiriKept& k : m_miri) {
        if (DesignProps* d = designProps(k.element.data())) {
            d->LeftMiri = k.left;
            d->TopMiri = k.top;
            d->WidthMiri = k.width;
            d->HeightMiri = k.height;
            CtlHintUpdate(k.element.data());
        }
    }
    ds.DocModified = m_modified;
    m_w.FResize();
    if (m_w.ScrollBox1) {
        m_w.ScrollBox1->horizontalScrollBar()->setValue(m_scrollX);
        m_w.ScrollBox1->verticalScrollBar()->setValue(m_scrollY);
    }
    for (const QPointer<QWidget>& v : m_frozen)
        if (v)
            v->setUpdatesEnabled(true);
}
