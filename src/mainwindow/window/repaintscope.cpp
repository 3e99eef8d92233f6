#include "mainwindow/window/repaintscope.h"

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

#include "design/designcontrol.h"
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
    // A widget moved under a visible sibling is not copied on the screen but marked for a repaint,
    // which the frozen area does not take: the page area keeps showing what it showed. The cover
    // paints nothing, takes no mouse events and stands over the whole area, however it is resized.
    QWidget* view = m_w.ScrollBox1 ? m_w.ScrollBox1->viewport() : nullptr;
    if (view && !m_frozen.empty() && m_frozen.front() == m_w.ScrollBox1) {
        m_cover = new QWidget(view);
        m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cover->setAttribute(Qt::WA_NoSystemBackground);
        m_cover->setGeometry(QRect(QPoint(0, 0), m_w.size().expandedTo(view->size())));
        m_cover->raise();
        m_cover->show();
    }
}

void PageRepaintScope::end()
{
    delete m_cover.data();
    if (m_frozen.empty())
        return;
    // Taking updates again asks each widget below for a repaint of its own, and showing the page asks
    // it of each element. The page is therefore hidden while the area takes updates again, and what
    // the window's widgets have asked until then is handled at once (the page's elements, hidden, ask
    // nothing). Then the whole window is marked, the page shown, and what its elements asked on being
    // shown is let go: the mark repaints them all, once.
    QWidget* page = m_w.DesignCtl;
    const bool pageShown = page && m_w.isVisible() && (!page->isHidden() || m_pageHidden);
    QWidget* focus = QApplication::focusWidget();
    const bool focusInPage =
        pageShown && (m_focusInHiddenPage || (focus && (focus == page || page->isAncestorOf(focus))));
    const bool hiddenHere = m_pageHidden;
    m_pageHidden = false;
    // Hiding the page lets the area forget where it was scrolled to: it is scrolled there again.
    QScrollBar* across = m_w.ScrollBox1 ? m_w.ScrollBox1->horizontalScrollBar() : nullptr;
    QScrollBar* down = m_w.ScrollBox1 ? m_w.ScrollBox1->verticalScrollBar() : nullptr;
    const int x = hiddenHere ? m_scrolledTo.x() : across ? across->value() : 0;
    const int y = hiddenHere ? m_scrolledTo.y() : down ? down->value() : 0;
    // The layers of move handles stand over the page: they are hidden with it, and shown with it.
    std::vector<QPointer<QWidget>> handleLayers;
    if (pageShown && m_w.PnlPaperDai)
        for (QObject* c : m_w.PnlPaperDai->children())
            if (auto* layer = qobject_cast<THandleLayer*>(c); layer && !layer->isHidden()) {
                layer->hide();
                handleLayers.emplace_back(layer);
            }
    if (pageShown)
        page->hide();
    for (const QPointer<QWidget>& v : m_frozen)
        if (v)
            v->setUpdatesEnabled(true);
    m_frozen.clear();
    if (!m_w.isVisible()) {
        if (hiddenHere && page)
            page->show();
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    markWholeWindowForRepaint(m_w);
    if (pageShown) {
        page->show();
        for (const QPointer<QWidget>& layer : handleLayers)
            if (layer)
                layer->show();
        if (across && down) {
            across->setValue(x);
            down->setValue(y);
        }
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
        if (focusInPage)
            (m_focusInHiddenPage ? page : focus)->setFocus(Qt::OtherFocusReason);
        m_focusInHiddenPage = false;
    }
}

void PageRepaintScope::hidePageUntilEnd()
{
    QWidget* page = m_w.DesignCtl;
    if (m_frozen.empty() || m_pageHidden || !page || !m_w.isVisible() || page->isHidden())
        return;
    QWidget* focus = QApplication::focusWidget();
    m_focusInHiddenPage = focus && (focus == page || page->isAncestorOf(focus));
    if (m_w.ScrollBox1)
        m_scrolledTo = QPoint(m_w.ScrollBox1->horizontalScrollBar()->value(), m_w.ScrollBox1->verticalScrollBar()->value());
    page->hide();
    m_pageHidden = true;
}

HandlesRepaintScope::HandlesRepaintScope(QWidget& window)
{
    if (!window.isVisible())
        return;
    markWholeWindowForRepaint(window);
    m_marked = true;
}

HandlesRepaintScope::~HandlesRepaintScope()
{
    if (m_marked)
        QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
}
