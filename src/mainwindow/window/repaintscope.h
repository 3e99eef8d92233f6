#pragma once
// Work on many elements of the shown page at once (a document opened over it, a new page, the
// selection deleted, the page laid out for paper and back): while the scope lives, the page area and
// its rulers take no repaints; when it ends, the whole window is marked for one repaint, in which each
// element is painted once, whatever the work asked of each one. Scopes may nest: the outermost one
// repaints.
#include <QPoint>
#include <QPointer>
#include <vector>

class QWidget;
class TFrmVelmora;

class PageRepaintScope {
public:
    explicit PageRepaintScope(TFrmVelmora& window);
    ~PageRepaintScope() { end(); }
    PageRepaintScope(const PageRepaintScope&) = delete;
    PageRepaintScope& operator=(const PageRepaintScope&) = delete;

    // Ends the scope before its end, for a message shown over the window: the page it shows is the
    // page as it now stands. Nothing happens when it has ended.
    void end();
    // Hides the page now, for work that builds it anew: the end of the scope shows it, once, with the
    // focus it had. A page shown in between would be shown twice, each element each time.
    void hidePageUntilEnd();

private:
    TFrmVelmora& m_w;
    std::vector<QPointer<QWidget>> m_frozen;
    bool m_pageHidden = false;
    bool m_focusInHiddenPage = false;
    QPoint m_scrolledTo;
    // An empty child over the page area: the page's moves (a scroll) then leave the pixels on the
    // screen as they are, where they would be copied along without the page being painted.
    QPointer<QWidget> m_cover;
};

// Work that only shows or hides the move handles over the shown page (every element selected): the
// page itself stays as it stands. The whole window is marked for one repaint when the scope begins,
// so that each handle shown meanwhile finds its area marked already; what the handles asked for on
// being shown is let go when it ends.
class HandlesRepaintScope {
public:
    explicit HandlesRepaintScope(QWidget& window);
    ~HandlesRepaintScope();
    HandlesRepaintScope(const HandlesRepaintScope&) = delete;
    HandlesRepaintScope& operator=(const HandlesRepaintScope&) = delete;

private:
    bool m_marked = false;
};
