#include "design/designcontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <algorithm>
#include <vector>

#include "common/imagekit6.h"
#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/vclmath.h"

// ---------------------------------------------------------------- small helpers

int shiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    int s = 0;
    if (mods & Qt::ShiftModifier) s |= ss::Shift;
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) s |= ss::Alt;
    if (mods & Qt::ControlModifier) s |= ss::Ctrl;
    if (buttons & Qt::LeftButton) s |= ss::Left;
    if (buttons & Qt::RightButton) s |= ss::Right;
    if (buttons & Qt::MiddleButton) s |= ss::Middle;
    return s;
}

int mouseButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;  // back, forward and further buttons: not a button of the design area
    }
}

DesignEnv& designEnv()
{
    static DesignEnv env;
    return env;
}

int designEnvDpi()
{
    const DesignEnv& e = designEnv();
    const int d = e.dpi ? e.dpi() : 0;
    return d > 0 ? d : 96;
}

void designEnvDocModified()
{
    if (designEnv().docModified)
        designEnv().docModified();
}

bool isHorizontalLineKind(int k) { return k == 4 || k == 154 || k == 254 || k == 354; }
bool isVerticalLineKind(int k) { return k == 5 || k == 155 || k == 255 || k == 355; }
bool isLineKind(int k) { return isHorizontalLineKind(k) || isVerticalLineKind(k); }
bool isLabelKind(int k) { return k == 2 || k == 111 || k == 121 || k == 152 || k == 252 || k == 321 || k == 352; }
bool isContainerKind(int k) { return k == 100 || k == 200 || k == 300; }
bool isCaptionKind(int k) { return k == 120 || k == 320; }
bool isCellPictureKind(int k) { return k == 151 || k == 251 || k == 351; }

int linePenPixels(int dpi, int lineWidth) { return std::max(1, vcl::mulDiv(dpi, lineWidth, 144)); }

int lineControlThickness(int dpi, int lineWidth)
{
    int t = linePenPixels(dpi, lineWidth);
    if (t % 2 == 0)
        ++t;
    return t + 2;
}

// ---------------------------------------------------------------- property set

DesignProps::~DesignProps() = default;

THandleWOya* DesignProps::moveHandle()
{
    if (OyaHandle)
        return OyaHandle;
    // The handle stands on the backdrop's handle layer; without a backdrop it waits for its first showing.
    auto* h = new THandleWOya(designEnv().handleHost ? designEnv().handleHost() : nullptr);
    h->setBrushColor(OyaColor);
    // A hint still to be made is made when the handle's tooltip is first wanted (the layer asks for
    // it): a page of thousands of elements selected at once would otherwise make one for each of them.
    if (!HintPending)
        h->setToolTip(OyaHint);
    h->MoveHandle = true;
    h->Mouse = OyaMouse;
    h->Oya = m_handleOwner;
    OyaHandle = h;
    return h;
}

// The two bases are the only holders of the property set. Their meta-objects answer in a few steps
// where a cross-cast through the C++ type information walks the whole class tree of the widget (this
// is asked many times of every element while a page is read, moved and shown).
DesignProps* designProps(QObject* o)
{
    if (auto* w = qobject_cast<TControlWW*>(o))
        return w;
    if (auto* n = qobject_cast<TControlNW*>(o))
        return n;
    return nullptr;
}
const DesignProps* designProps(const QObject* o) { return designProps(const_cast<QObject*>(o)); }

int ctlNoOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->CtlNo : 0;
}

// ---------------------------------------------------------------- shapes and handles

void paintShape(GdiCanvas& c, const ShapeStyle& s, int width, int height)
{
    c.setPen(s.penColor, s.penWidth, s.penStyle);
    if (s.brushClear)
        c.setBrushClear();
    else
        c.setBrush(s.brushColor);
    const int p = s.penStyle == GdiPenStyle::Clear ? 0 : s.penWidth;
    int x = p / 2, y = p / 2;
    int w = p == 0 ? width : width - p + 1;
    int h = p == 0 ? height : height - p + 1;
    const int S = std::min(w, h);
    if (s.shape == 1 || s.shape == 3 || s.shape == 5) {
        x += (w - S) / 2;
        y += (h - S) / 2;
        w = h = S;
    }
    switch (s.shape) {
    case 2:
    case 3: c.roundRect(x, y, x + w, y + h, S / 4, S / 4); break;
    case 4:
    case 5: c.ellipse(x, y, x + w, y + h); break;
    default: c.rectangle(x, y, x + w, y + h); break;
    }
}

TShapeWW::TShapeWW(QWidget* parent) : QWidget(parent)
{
    resize(65, 65);
}

// ---------------------------------------------------------------- grab handles

THandleWOya::THandleWOya(QWidget* backdrop)
{
    setBackdrop(backdrop);
}

THandleWOya::~THandleWOya()
{
    if (m_layer)
        m_layer->remove(this);
}

void THandleWOya::setBackdrop(QWidget* backdrop)
{
    THandleLayer* layer = backdrop ? THandleLayer::on(backdrop) : nullptr;
    if (layer == m_layer)
        return;
    if (m_layer)
        m_layer->remove(this);
    m_layer = layer;
    if (layer)
        layer->add(this);
}

QWidget* THandleWOya::backdrop() const { return m_layer ? m_layer->parentWidget() : nullptr; }

void THandleWOya::changed(const QRect& before)
{
    if (m_layer)
        m_layer->note(before, m_rect);
}

void THandleWOya::setVisible(bool visible)
{
    if (!visible && m_ghost && m_shown)
        return;
    if (visible == m_shown)
        return;
    m_shown = visible;
    if (m_layer)
        m_layer->m_shownCount += visible ? 1 : -1;
    changed(m_rect);
}

bool THandleWOya::isVisible() const
{
    const QWidget* b = backdrop();
    return m_shown && b && b->isVisible();
}

bool THandleWOya::isVisibleTo(const QWidget* ancestor) const
{
    const QWidget* b = backdrop();
    return m_shown && b && (b == ancestor || b->isVisibleTo(ancestor));
}

void THandleWOya::raise()
{
    if (!m_layer)
        return;
    m_order = ++m_layer->m_nextOrder;
    if (m_shown)
        changed(m_rect);
}

void THandleWOya::setGeometry(const QRect& r)
{
    if (r == m_rect)
        return;
    const QRect before = m_rect;
    m_rect = r;
    if (m_shown)
        changed(before);
}

QPoint THandleWOya::mapTo(const QWidget* to, const QPoint& p) const
{
    const QWidget* b = backdrop();
    const QPoint onBackdrop = m_rect.topLeft() + p;
    if (!b || b == to)
        return onBackdrop;
    return to->mapFromGlobal(b->mapToGlobal(onBackdrop));
}


void THandleWOya::setBrushColor(TColor c)
{
    if (m_style.brushColor == c && !m_style.brushClear)
        return;
    m_style.brushColor = c;
    m_style.brushClear = false;
    if (m_shown)
        changed(m_rect);
}

void THandleWOya::setGhost(bool on)
{
    if (m_ghost == on)
        return;
    m_ghost = on;
    if (m_shown)
        changed(m_rect);
}

// ---------------------------------------------------------------- handle layers

namespace {

// The union of rects[b, e), sorted by their tops: halves are joined, so that each join meets regions
// of like size and the whole costs about n log n.
QRegion unitedRects(const std::vector<QRect>& rects, size_t b, size_t e)
{
    if (e - b == 1)
        return QRegion(rects[b]);
    const size_t m = b + (e - b) / 2;
    return unitedRects(rects, b, m).united(unitedRects(rects, m, e));
}

QRegion unitedRects(std::vector<QRect> rects)
{
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const QRect& r) { return r.isEmpty(); }), rects.end());
    if (rects.empty())
        return QRegion();
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return unitedRects(rects, 0, rects.size());
}

int handleBatchDepth = 0;
// Layers whose handles changed while a batch lived.
QList<QPointer<THandleLayer>>& layersWaiting()
{
    static QList<QPointer<THandleLayer>> waiting;
    return waiting;
}

// Changes taken at once in one turn of the event loop, while no more handles than these are shown;
// later ones, or any with more handles shown, wait for its end.
constexpr int kQuickSettles = 16;
constexpr int kQuickShown = 256;

// More squares than this to draw anew and the layer is drawn anew whole.
constexpr size_t kDirtySquares = 256;

// Has the squares a layer left (in its backdrop's pixels) painted again with what stands under them.
// Neither the layer nor the backdrop can ask for it: an update of the layer is cut to its mask, and one
// of the backdrop leaves out the paper and every other child that paints its whole area. A widget that
// is hidden has its area, cut to its mask, painted again with whatever stands there, children and all:
// an empty child of the backdrop, masked to the squares left, shown and hidden at once marks them so.
// Their repaint then comes with that of the squares taken, in one paint.
void repaintLeft(QWidget* eraser, const QRegion& left)
{
    // A backdrop not on the screen has nothing to paint again.
    if (!eraser || left.isEmpty() || !eraser->parentWidget()->isVisible())
        return;
    eraser->setGeometry(eraser->parentWidget()->rect());
    eraser->setMask(left);
    eraser->show();
    eraser->hide();
}

} // namespace

THandleLayer::THandleLayer(QWidget* backdrop) : QWidget(backdrop)
{
    setObjectName(QStringLiteral("HandleLayer"));
    m_eraser = new QWidget(backdrop);
    m_eraser->setObjectName(QStringLiteral("HandleLayerEraser"));
    // Never under the mouse: shown and hidden, it sends no one an enter or a leave.
    m_eraser->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_eraser->setAttribute(Qt::WA_NoSystemBackground);
    m_eraser->hide();
    setGeometry(backdrop->rect());
    // The cursor of the handle under the mouse (the layer takes the mouse only on its handles).
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    // Shown with its first handle shown: until then it takes nothing of the backdrop.
    hide();
    backdrop->installEventFilter(this);
}

THandleLayer::~THandleLayer()
{
    for (THandleWOya* h : m_handles) {
        h->m_layer = nullptr;
        h->m_index = -1;
    }
}

THandleLayer* THandleLayer::on(QWidget* backdrop)
{
    for (QObject* c : backdrop->children())
        if (auto* layer = qobject_cast<THandleLayer*>(c))
            return layer;
    return new THandleLayer(backdrop);
}


void THandleLayer::add(THandleWOya* h)
{
    h->m_index = int(m_handles.size());
    h->m_order = ++m_nextOrder;
    m_handles.push_back(h);
    if (h->m_shown) {
        ++m_shownCount;
        note(h->m_rect, h->m_rect);
    }
}

void THandleLayer::remove(THandleWOya* h)
{
    const int i = h->m_index;
    if (i < 0 || i >= int(m_handles.size()) || m_handles[size_t(i)] != h)
        return;
    m_handles[size_t(i)] = m_handles.back();
    m_handles[size_t(i)]->m_index = i;
    m_handles.pop_back();
    h->m_index = -1;
    if (m_captured == h)
        m_captured = nullptr;
    if (h->m_shown) {
        --m_shownCount;
        note(h->m_rect, h->m_rect);
    }
}

bool THandleLayer::drawnBelow(const THandleWOya* a, const THandleWOya* b)
{
    if (a->MoveHandle != b->MoveHandle)
        return a->MoveHandle;
    return a->m_order < b->m_order;
}

THandleWOya* THandleLayer::handleAt(const QPoint& p) const
{
    THandleWOya* top = nullptr;
    for (THandleWOya* h : m_handles)
        if (h->m_shown && h->m_rect.contains(p) && (!top || drawnBelow(top, h)))
            top = h;
    return top;
}

void THandleLayer::note(const QRect& before, const QRect& now)
{
    if (!m_dirtyAll) {
        if (m_dirty.size() + 2 > kDirtySquares) {
            m_dirtyAll = true;
            m_dirty.clear();
        } else {
            m_dirty.push_back(before);
            if (now != before)
                m_dirty.push_back(now);
        }
    }
    if (handleBatchDepth > 0) {
        waitForBatchEnd();
        return;
    }
    // A few changes (a click, a drag) are taken at once, as the user sees them. Many one after another
    // (a selection placed again, a zoom) are taken once, when the program next looks at its events.
    if (m_shownCount <= kQuickShown && m_quickSettles < kQuickSettles) {
        ++m_quickSettles;
        settle();
    }
    if (!m_settlePosted) {
        m_settlePosted = true;
        QMetaObject::invokeMethod(this, &THandleLayer::endOfTurn, Qt::QueuedConnection);
    }
}

void THandleLayer::endOfTurn()
{
    m_settlePosted = false;
    m_quickSettles = 0;
    settle();
}

THandleLayer::Batch::Batch() { ++handleBatchDepth; }

void THandleLayer::waitForBatchEnd()
{
    if (!m_waiting) {
        m_waiting = true;
        layersWaiting().append(this);
    }
}

THandleLayer::Batch::~Batch()
{
    if (--handleBatchDepth > 0)
        return;
    QList<QPointer<THandleLayer>> waiting;
    waiting.swap(layersWaiting());
    for (const QPointer<THandleLayer>& layer : waiting)
        if (layer) {
            layer->m_waiting = false;
            layer->settle();
        }
}

void THandleLayer::settle()
{
    if (!m_dirtyAll && m_dirty.empty())
        return;
    std::vector<QRect> shown;
    shown.reserve(m_handles.size());
    for (const THandleWOya* h : m_handles)
        if (h->m_shown)
            shown.push_back(h->m_rect);
    const QRegion mask = unitedRects(std::move(shown));
    if (mask.isEmpty()) {
        // An empty mask is no mask: the layer would take every press on the backdrop. Hidden, the
        // layer has the squares it drew (its mask) repainted with what stands under them.
        m_dirty.clear();
        m_dirtyAll = false;
        hide();
        return;
    }
    if (mask != this->mask()) {
        // What the layer drew where no square stands now: the squares left.
        if (!isHidden())
            repaintLeft(m_eraser, this->mask() - mask);
        setMask(mask);
    }
    if (isHidden()) {
        show();
    } else if (m_dirtyAll) {
        update();
    } else {
        update(unitedRects(m_dirty));
    }
    m_dirty.clear();
    m_dirtyAll = false;
}

void THandleLayer::paintEvent(QPaintEvent* e)
{
    const QRect area = e->rect();
    std::vector<const THandleWOya*> drawn;
    for (const THandleWOya* h : m_handles)
        if (h->m_shown && !h->m_ghost && h->m_rect.intersects(area))
            drawn.push_back(h);
    std::sort(drawn.begin(), drawn.end(), drawnBelow);
    QPainter p(this);
    GdiCanvas c(&p);
    for (const THandleWOya* h : drawn) {
        p.translate(h->m_rect.topLeft());
        paintShape(c, h->m_style, h->m_rect.width(), h->m_rect.height());
        p.translate(-h->m_rect.topLeft());
    }
}

void THandleLayer::mousePressEvent(QMouseEvent* e)
{
    THandleWOya* h = handleAt(e->position().toPoint());
    if (!h) {
        e->ignore();
        return;
    }
    m_captured = h;
    const QPoint q = e->position().toPoint() - h->m_rect.topLeft();
    if (h->Mouse.down)
        h->Mouse.down(h, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
}

void THandleLayer::showCursorOf(const THandleWOya* h)
{
    const Qt::CursorShape shape = h ? h->cursor() : Qt::PointingHandCursor;
    if (cursor().shape() != shape)
        setCursor(shape);
}

void THandleLayer::mouseMoveEvent(QMouseEvent* e)
{
    THandleWOya* h = m_captured;
    if (!h) {
        if (e->buttons() == Qt::NoButton)
            showCursorOf(handleAt(e->position().toPoint()));
        return;
    }
    const QPoint q = e->position().toPoint() - h->m_rect.topLeft();
    if (h->Mouse.move)
        h->Mouse.move(h, shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
}

void THandleLayer::mouseReleaseEvent(QMouseEvent* e)
{
    QPointer<THandleWOya> h = m_captured;
    if (e->buttons() == Qt::NoButton)
        m_captured = nullptr;
    if (!h)
        return;
    const QPoint q = e->position().toPoint() - h->m_rect.topLeft();
    if (h->Mouse.up)
        h->Mouse.up(h, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
}

bool THandleLayer::event(QEvent* e)
{
    if (e->type() == QEvent::Enter)
        showCursorOf(handleAt(mapFromGlobal(QCursor::pos())));
    // The tooltip of the handle under the mouse; a handle without one asks its element's hint first.
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        THandleWOya* h = handleAt(help->pos());
        if (h && h->toolTip().isEmpty())
            ctlHintWanted(h->Oya);
        if (h && !h->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), h->toolTip(), this, h->geometry());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

bool THandleLayer::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------- windowless hosting

QObjectList designChildren(const QObject* control)
{
    QObjectList out;
    if (!control)
        return out;
    const QObjectList& kids = control->children();
    out.reserve(kids.size());
    for (QObject* c : kids)
        if (!c->isWidgetType() && designProps(c))
            out << c;
    // children() of a widget lists its child widgets in stacking order, bottom first.
    for (QObject* c : kids)
        if (c->isWidgetType())
            out << c;
    return out;
}

TControlNW* windowlessAt(const QWidget* host, const QPoint& p)
{
    if (!host)
        return nullptr;
    const QObjectList& kids = host->children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto* nw = qobject_cast<TControlNW*>(*it);
        if (nw && nw->isVisible() && nw->geometry().contains(p))
            return nw;
    }
    return nullptr;
}

bool dragAnsweredInside(const QWidget* host, const QPoint& p)
{
    if (!host)
        return false;
    for (const QWidget* c = host->childAt(p); c && c != host; c = c->parentWidget()) {
        const DesignProps* d = designProps(c);
        if (d && d->Drag.over && c->isEnabled() && c->acceptDrops())
            return true;
    }
    return false;
}

void paintWindowlessChildren(QWidget* host, QPainter& p)
{
    for (QObject* c : host->children()) {
        auto* nw = qobject_cast<TControlNW*>(c);
        if (!nw || !nw->isVisible() || nw->geometry().isEmpty())
            continue;
        p.save();
        p.translate(nw->left(), nw->top());
        p.setClipRect(QRect(0, 0, nw->width(), nw->height()), Qt::IntersectClip);
        nw->Paint(p);
        p.restore();
    }
}

namespace {

// Passes mouse events of a host to the windowless element under the press, until the release.
struct WindowlessMouse {
    QPointer<TControlNW> captured;

    bool press(QWidget* host, QMouseEvent* e)
    {
        TControlNW* nw = windowlessAt(host, e->position().toPoint());
        if (!nw)
            return false;
        captured = nw;
        const QPoint q = e->position().toPoint() - nw->geometry().topLeft();
        if (nw->Mouse.down)
            nw->Mouse.down(nw, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return true;
    }
    bool move(QMouseEvent* e)
    {
        if (!captured)
            return false;
        const QPoint q = e->position().toPoint() - captured->geometry().topLeft();
        if (captured->Mouse.move)
            captured->Mouse.move(captured, shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return true;
    }
    bool release(QMouseEvent* e)
    {
        if (!captured)
            return false;
        QPointer<TControlNW> nw = captured;
        captured = nullptr;
        const QPoint q = e->position().toPoint() - nw->geometry().topLeft();
        if (nw->Mouse.up)
            nw->Mouse.up(nw, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return true;
    }
};

// The hint of the windowless element under a tooltip request: its long part, as the status bar shows it.
bool windowlessToolTip(QWidget* host, QEvent* e)
{
    auto* he = static_cast<QHelpEvent*>(e);
    TControlNW* nw = windowlessAt(host, he->pos());
    if (!nw)
        return false;
    const QString hint = nw->hint();
    const QString shown = hint.section(QLatin1Char('|'), 0, 0).isEmpty() ? hint.section(QLatin1Char('|'), 1) : hint.section(QLatin1Char('|'), 0, 0);
    if (shown.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(he->globalPos(), shown, host, nw->geometry());
    return true;
}

// A host that is not an element itself shows the hand over its windowless elements, as every
// windowed element does over itself.
void handOverElements(QWidget* host, const QPoint& p)
{
    const TControlNW* nw = windowlessAt(host, p);
    const bool over = nw && nw->CtlNo > 0;
    if (over == host->property("_vmHandShown").toBool())
        return;
    host->setProperty("_vmHandShown", over);
    if (over)
        host->setCursor(Qt::PointingHandCursor);
    else
        host->unsetCursor();
}

class WindowlessHostFilter : public QObject {
public:
    explicit WindowlessHostFilter(QWidget* host) : QObject(host) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* host = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Paint: {
            // The background is already erased; the host's own painting (if any) follows.
            QPainter p(host);
            paintWindowlessChildren(host, p);
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return m_mouse.press(host, static_cast<QMouseEvent*>(e));
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (m_mouse.move(me))
                return true;
            if (me->buttons() == Qt::NoButton)
                handOverElements(host, me->position().toPoint());
            return false;
        }
        case QEvent::ToolTip: return windowlessToolTip(host, e);
        case QEvent::MouseButtonRelease: return m_mouse.release(static_cast<QMouseEvent*>(e));
        default: return false;
        }
    }

private:
    WindowlessMouse m_mouse;
};

} // namespace

void ensureWindowlessHost(QWidget* host)
{
    if (!host || qobject_cast<TControlWW*>(host) || host->property("_vmWindowlessHost").toBool())
        return;
    host->setProperty("_vmWindowlessHost", true);
    host->setMouseTracking(true);  // the hand cursor follows the mouse over the elements
    host->installEventFilter(new WindowlessHostFilter(host));
}

// ---------------------------------------------------------------- windowed base

namespace {
// An element is a plain widget to assistive tools. Qt would find that out by trying each of the
// element's classes in turn, up to QWidget, every time an element is first shown: a page of thousands
// of elements paid for it thousands of times.
QAccessibleInterface* elementAccessible(const QString&, QObject* o)
{
    if (auto* w = qobject_cast<TControlWW*>(o))
        return new QAccessibleWidget(w);
    return nullptr;
}
} // namespace

TControlWW::TControlWW(QWidget* parent) : TShapeWW(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(elementAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // The hand over the element is set when the mouse first comes onto it (event()).
    setAcceptDrops(true);
    setMoveHandleOwner(this);
}

TControlWW::~TControlWW()
{
    delete OyaHandle.data();
}

bool TControlWW::event(QEvent* e)
{
    // Each element shows the hand; it is given when first wanted, as a page opened with thousands of
    // elements would otherwise give one to each of them.
    if (e->type() == QEvent::Enter && !testAttribute(Qt::WA_SetCursor))
        setCursor(Qt::PointingHandCursor);
    if (e->type() == QEvent::ToolTip) {
        if (windowlessToolTip(this, e))
            return true;
        ctlHintWanted(this);
    }
    return TShapeWW::event(e);
}

void TControlWW::setColor(TColor c)
{
    Color = c;
    update();
}

void TControlWW::Paint(QPainter& p)
{
    GdiCanvas c(&p);
    paintShape(c, m_style, width(), height());
}

void TControlWW::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p);
    paintWindowlessChildren(this, p);
}

void TControlWW::mousePressEvent(QMouseEvent* e)
{
    if (TControlNW* nw = windowlessAt(this, e->position().toPoint())) {
        m_captured = nw;
        const QPoint q = e->position().toPoint() - nw->geometry().topLeft();
        if (nw->Mouse.down)
            nw->Mouse.down(nw, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return;
    }
    m_captured = nullptr;
    if (Mouse.down)
        Mouse.down(this, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()),
                   e->position().toPoint().x(), e->position().toPoint().y());
}

void TControlWW::mouseMoveEvent(QMouseEvent* e)
{
    if (m_captured) {
        const QPoint q = e->position().toPoint() - m_captured->geometry().topLeft();
        if (m_captured->Mouse.move)
            m_captured->Mouse.move(m_captured, shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return;
    }
    if (Mouse.move)
        Mouse.move(this, shiftStateOf(e->modifiers(), e->buttons()), e->position().toPoint().x(),
                   e->position().toPoint().y());
}

void TControlWW::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_captured) {
        QPointer<TControlNW> nw = m_captured;
        m_captured = nullptr;
        const QPoint q = e->position().toPoint() - nw->geometry().topLeft();
        if (nw->Mouse.up)
            nw->Mouse.up(nw, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()), q.x(), q.y());
        return;
    }
    if (Mouse.up)
        Mouse.up(this, mouseButtonCode(e->button()), shiftStateOf(e->modifiers(), e->buttons()),
                 e->position().toPoint().x(), e->position().toPoint().y());
}

void TControlWW::dragEnterEvent(QDragEnterEvent* e)
{
    // An element answers for the place it covers: what an element inside refused is refused here
    // too, so that the drop is not carried out on the element below it.
    if (Drag.over && !dragAnsweredInside(this, e->position().toPoint()) && Drag.over(this, e))
        e->acceptProposedAction();
    else
        e->ignore(QRect());
}

void TControlWW::dragMoveEvent(QDragMoveEvent* e)
{
    if (Drag.over && Drag.over(this, e))
        e->acceptProposedAction();
    else
        e->ignore(QRect());
}

void TControlWW::dropEvent(QDropEvent* e)
{
    if (Drag.drop)
        Drag.drop(this, e);
}

// ---------------------------------------------------------------- windowless base

TControlNW::TControlNW(QWidget* parent) : QObject(parent)
{
    setMoveHandleOwner(this);
    ensureWindowlessHost(parent);
}

TControlNW::~TControlNW()
{
    delete OyaHandle.data();
    if (QWidget* w = parentWidget())
        w->update(m_bounds);
}

void TControlNW::setParentWidget(QWidget* parent)
{
    if (QWidget* old = parentWidget())
        old->update(m_bounds);
    setParent(parent);
    ensureWindowlessHost(parent);
    update();
}

void TControlNW::setGeometry(const QRect& r)
{
    if (r == m_bounds)
        return;
    update();
    m_bounds = r;
    update();
}

void TControlNW::setVisible(bool on)
{
    if (on == m_visible)
        return;
    m_visible = on;
    update();
}

QString TControlNW::hint()
{
    ctlHintWanted(this);
    return m_hint;
}

void TControlNW::update()
{
    if (QWidget* w = parentWidget())
        w->update(m_bounds);
}

void TControlNW::Paint(QPainter&) {}

// ---------------------------------------------------------------- geometry of any element

QRect ctlBounds(const QObject* o)
{
    if (auto* nw = qobject_cast<const TControlNW*>(o))
        return nw->geometry();
    if (o && o->isWidgetType())
        return static_cast<const QWidget*>(o)->geometry();
    return QRect();
}

void ctlSetBounds(QObject* o, const QRect& r)
{
    if (auto* nw = qobject_cast<TControlNW*>(o))
        nw->setGeometry(r);
    else if (o && o->isWidgetType())
        static_cast<QWidget*>(o)->setGeometry(r);
}

QWidget* ctlParentWidget(const QObject* o)
{
    if (!o)
        return nullptr;
    if (o->isWidgetType())
        return static_cast<const QWidget*>(o)->parentWidget();
    return qobject_cast<QWidget*>(o->parent());
}

bool ctlVisible(const QObject* o)
{
    if (auto* nw = qobject_cast<const TControlNW*>(o))
        return nw->isVisible();
    if (o && o->isWidgetType())
        return !static_cast<const QWidget*>(o)->isHidden();
    return false;
}

void ctlSetVisible(QObject* o, bool on)
{
    if (auto* nw = qobject_cast<TControlNW*>(o))
        nw->setVisible(on);
    else if (o && o->isWidgetType())
        static_cast<QWidget*>(o)->setVisible(on);
}

void ctlRepaint(QObject* o)
{
    if (auto* nw = qobject_cast<TControlNW*>(o))
        nw->update();
    else if (o && o->isWidgetType())
        static_cast<QWidget*>(o)->update();
}

void ctlSetHint(QObject* o, const QString& hint)
{
    // "short|long": a widget shows the long part, or the short one when there is no long part.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString longPart = bar < 0 ? QString() : hint.sliced(bar + 1);
    if (auto* nw = qobject_cast<TControlNW*>(o))
        nw->setHint(hint);
    else if (o && o->isWidgetType())
        static_cast<QWidget*>(o)->setToolTip(longPart.isEmpty() ? (bar < 0 ? hint : hint.first(bar)) : longPart);
    if (DesignProps* d = designProps(o)) {
        d->HintPending = false;
        d->OyaHint = longPart;
        if (d->OyaHandle)
            d->OyaHandle->setToolTip(d->OyaHint);
    }
}

void ctlHintWanted(QObject* o)
{
    DesignProps* d = designProps(o);
    if (!d || !d->HintPending)
        return;
    d->HintPending = false;
    if (designEnv().hint)
        designEnv().hint(o);
}

QPoint ctlMapTo(const QObject* o, const QWidget* target)
{
    const QWidget* parent = ctlParentWidget(o);
    const QPoint tl = ctlBounds(o).topLeft();
    if (!parent || !target)
        return tl;
    return parent->mapTo(target->window(), tl) - target->mapTo(target->window(), QPoint(0, 0));
}

// ---------------------------------------------------------------- panel and cell base

TPaintBoxWW::TPaintBoxWW(QWidget* parent) : TControlWW(parent)
{
    resize(105, 105);
}

void TPaintBoxWW::Paint(QPainter& p)
{
    // The window is erased with Color; then the owner's painting.
    p.fillRect(rect(), Color.toQColor());
    if (OnPaint)
        OnPaint(this, p);
}

TMlKomaBaseWW::TMlKomaBaseWW(QWidget* parent) : TPaintBoxWW(parent) {}

void TMlKomaBaseWW::Paint(QPainter& p)
{
    TPaintBoxWW::Paint(p);
    // A cell of a contact sheet: the sheet's frame colour, and the cell's own background.
    const QWidget* sheet = parentWidget();
    if (ctlNoOf(sheet) != 200)
        return;
    const TColor waku(sheet->property("WakuColor").toUInt());
    GdiCanvas c(&p);
    if (sheet->property("KomaWakuPrint").toBool())
        c.frameRect(0, 0, width(), height(), waku);
    if (KomaBackColor != Color) {
        c.setPen(waku, 1);
        c.setBrush(KomaBackColor);
        c.rectangle(0, 0, width(), height());
    }
}

// ---------------------------------------------------------------- picture

TImageWW::TImageWW(QWidget* parent) : TControlWW(parent)
{
    LoadImageNoExif(this);
    OyaColor = tc::Blue;
}

TImageWW::~TImageWW()
{
    Picture = QImage();
    if (hImage) {
        ImageKitProcs.IKFreeMemory(hImage);
        hImage = 0;
    }
    // The cell that shows this picture forgets it. The picture lies in that cell (an inner multi-image
    // cell inside its outer cell, or a contact cell); a cell that is itself being freed no longer
    // counts as a cell here.
    auto* cell = qobject_cast<TMlKomaBaseWW*>(parentWidget());
    const int baseKind = CtlNo == 151 ? 131 : CtlNo == 251 ? 210 : 0;
    if (baseKind && MlImageOya && cell && cell->CtlNo == baseKind && cell->KomaNo == KomaNo && cell->KomaImage == this) {
        cell->KomaImage = nullptr;
        if (baseKind == 131)
            if (auto* outer = qobject_cast<TMlKomaBaseWW*>(cell->parentWidget()); outer && outer->KomaImage == this)
                outer->KomaImage = nullptr;
    }
}

QImage* TImageWW::GetCanvas()
{
    if (Picture.isNull()) {
        const qreal dpr = devicePixelRatioF();
        Picture = QImage(QSize(std::max(1, width()), std::max(1, height())) * dpr, QImage::Format_RGB32);
        Picture.setDevicePixelRatio(dpr);
        Picture.fill(Qt::white);
    }
    return &Picture;
}

QRect TImageWW::pictureDestRect() const
{
    const QSize ps = Picture.deviceIndependentSize().toSize();
    if (Stretch)
        return rect();
    if (Center)
        return QRect((width() - ps.width()) / 2, (height() - ps.height()) / 2, ps.width(), ps.height());
    return QRect(QPoint(0, 0), ps);
}

void TImageWW::Paint(QPainter& p)
{
    if (!Picture.isNull())
        p.drawImage(pictureDestRect(), Picture);
    GdiCanvas c(&p);
    c.frameRect(0, 0, width(), height(), tc::Black);
}

void LoadImageNoExif(TImageWW* img)
{
    if (!img)
        return;
    // The no-Exif titles go into the picture's own record: the shared record holds the titles of
    // the picture the Exif panel shows, which a new empty picture must not replace.
    LoadExifTitlesNoExif(img->ImageExifTitle);
    ClearExifRecord(img->ImageExif);
}

void LoadImageExif(TImageWW* img)
{
    if (!img)
        return;
    // Read into the picture's own records: the shared record and titles belong to the picture the
    // Exif panel shows, whose edits are compared with them.
    ReadExifFileInto(img->FileName, img->ImageExif, img->ImageExifTitle);
}

void ResetImageExif(TImageWW* img)
{
    if (!img)
        return;
    const QString group = img->ImageExif.MakerGroup;
    ClearExifRecord(img->ImageExif);
    img->ImageExif.MakerGroup = group;
}

// ---------------------------------------------------------------- line

TLineNW::TLineNW(QWidget* parent) : TControlNW(parent) {}

void TLineNW::Paint(QPainter& p)
{
    GdiCanvas c(&p);
    DrawLine(c, designEnvDpi());
}

void TLineNW::DrawLine(GdiCanvas& c, int dpi) const
{
    const int W = width(), H = height();
    c.setPen(LineColor, linePenPixels(dpi, LineWidth), static_cast<GdiPenStyle>(std::clamp(PenStyle, 0, 6)));
    if (Yoko) {
        c.moveTo(0, H / 2);
        c.lineTo(W, H / 2);
    } else {
        c.moveTo(W / 2, 0);
        c.lineTo(W / 2, H);
    }
}

// ---------------------------------------------------------------- handles and walkers

std::array<QPointer<THandleWOya>, 8>& sharedResizeHandles()
{
    static std::array<QPointer<THandleWOya>, 8> handles;
    return handles;
}

namespace {
bool stateColor(int state, bool windowless, TColor* out)
{
    switch (state) {
    case 0: *out = tc::Lime; return true;
    case 1: *out = tc::Red; return true;
    case 2: *out = tc::White; return true;
    case 3: *out = windowless ? tc::Aqua : tc::Yellow; return true;
    default: return false;
    }
}
} // namespace

void SizeHandlesColorSet(int state)
{
    TColor c;
    if (!stateColor(state, false, &c))
        return;
    for (auto& h : sharedResizeHandles())
        if (h)
            h->setBrushColor(c);
}

void OyaHandleColorSet(QObject* element, int state)
{
    DesignProps* d = designProps(element);
    if (!d)
        return;
    TColor c;
    if (!stateColor(state, !qobject_cast<TControlWW*>(element), &c))
        return;
    d->OyaColor = c;
    if (d->OyaHandle)
        d->OyaHandle->setBrushColor(c);
}

void CollectLinkedCtlNames(QObject* root, const QStringList& names, QStringList* result, bool intoContainers)
{
    if (!root || !result)
        return;
    for (QObject* c : designChildren(root)) {
        const int k = ctlNoOf(c);
        if (c->isWidgetType()) {
            if (k > 0 && (intoContainers || !isContainerKind(k)))
                CollectLinkedCtlNames(c, names, result, intoContainers);
            continue;
        }
        if (!isLabelKind(k) && !isLineKind(k))
            continue;
        const QString linked = c->property("ImageCtlName").toString();
        if (!linked.isEmpty() && names.contains(linked))
            result->append(c->objectName());
    }
}

void FreeCtlsByName(QObject* root, const QStringList& names)
{
    if (!root || names.isEmpty())
        return;
    // A snapshot, so that freeing one element never skips its neighbour.
    QList<QPointer<QObject>> kids;
    for (QObject* c : designChildren(root))
        kids << QPointer<QObject>(c);
    QList<QPointer<QObject>> keep;
    for (const QPointer<QObject>& c : kids) {
        if (!c)
            continue;
        if (designProps(c) && names.contains(c->objectName()))
            delete c.data();
        else if (c->isWidgetType())
            keep << c;
    }
    for (const QPointer<QObject>& c : keep)
        if (c)
            FreeCtlsByName(c.data(), names);
}
