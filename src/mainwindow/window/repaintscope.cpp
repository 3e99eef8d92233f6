#include "mainwindow/window/repaintscope.h"

#include <QCoreApplication>
#include <QWidget>

#include "layout/editing/jyougi.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

// Marks the whole window for one repaint, in which each of its widgets is painted once. A widget
// that asks to be repainted afterwards (until that repaint) finds its area marked already and costs
// nothing more; one marked on its own is weighed, when the window is painted, against every sibling
// above it: a cost that grows with the square of the number of elements. A plain child that covers
// the window, shown and hidden again before anything is painted, leaves its area marked so.
void markWholeWindowForRepaint(QWidget& window)
{
    QWidget cover(&window);
    cover.setGeometry(window.rect());
    cover.show();
    cover.hide();
}

} // namespace

PageRepaintScope::PageRepaintScope(TFrmVelmora& window) : m_w(window)
{
    for (QWidget* v : {static_cast<QWidget*>(m_w.ScrollBox1), static_cast<QWidget*>(m_w.JyougiYoko),
                       static_cast<QWidget*>(m_w.JyougiTate)}) {
        if (v && v->updatesEnabled()) {
            v->setUpdatesEnabled(false);
            m_frozen.emplace_back(v);
        }
    }
}

void PageRepaintScope::end()
{
    if (m_frozen.empty())
        return;
    // Taking updates again asks each widget below for a repaint of its own, and each widget shown
    // meanwhile has asked for one too. The whole window is therefore marked first: each such request
    // then finds its area marked already and costs nothing more, the page stays as it stands (hiding
    // and showing it again would take each of its elements and their move handles through Qt's show
    // and hide once more), and the mark repaints every widget once.
    const bool shown = m_w.isVisible();
    if (shown)
        markWholeWindowForRepaint(m_w);
    for (const QPointer<QWidget>& v : m_frozen)
        if (v)
            v->setUpdatesEnabled(true);
    m_frozen.clear();
    if (shown)
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
}
