#pragma once
// The class tree of everything that stands on the paper.
//
// Windowed elements (TControlWW and below) are QWidgets without a native window; they may hold child
// elements. Windowless elements (TControlNW and below) are QObjects owned by their windowed parent,
// which paints them after its own background and hit-tests them for the mouse when no windowed child
// is under the point. "The children of a control" are its windowless children in their order, then
// its windowed children in their stacking order (designChildren).
//
// Every element carries the shared design property set (DesignProps), its kind code CtlNo (also a Qt
// property, so that code that only knows QObject can read it), and owns its move handle OyaHandle.
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "exif/exiftypes.h"
#include "platform/gdicanvas.h"
#include "platform/tcolor.h"

class THandleWOya;
class THandleLayer;
class TImageWW;
class QDragMoveEvent;
class QDropEvent;

// Shift-state bits as the handlers receive them. The Super (Meta) key counts as Alt, because desktop
// window managers often keep Alt+drag for themselves.
namespace ss {
constexpr int Shift = 1;
constexpr int Alt = 2;
constexpr int Ctrl = 4;
constexpr int Left = 8;
constexpr int Right = 16;
constexpr int Middle = 32;
} // namespace ss
int shiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
// Mouse button codes of the handlers: left 0, right 1, middle 2; -1 for any other button (back,
// forward), which the handlers ignore.
int mouseButtonCode(Qt::MouseButton b);

// The main window's handlers as the elements and handles call them; X and Y are in the sender's
// client pixels.
struct MouseHandlers {
    std::function<void(QObject* sender, int button, int shift, int x, int y)> down;
    std::function<void(QObject* sender, int shift, int x, int y)> move;
    std::function<void(QObject* sender, int button, int shift, int x, int y)> up;
};
struct DragHandlers {
    std::function<bool(QObject* sender, QDragMoveEvent* e)> over;
    std::function<void(QObject* sender, QDropEvent* e)> drop;
};

// Left, top, right, bottom in parent pixels.
struct TRectI {
    int left = 0, top = 0, right = 0, bottom = 0;
    static TRectI of(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const TRectI&) const = default;
};

// The design property set shared by both bases (all zero/false/empty after construction).
class DesignProps {
public:
    virtual ~DesignProps();

    TRectI OldRect;
    double LeftMiri = 0, TopMiri = 0, WidthMiri = 0, HeightMiri = 0;
    // The bounds the element had when its millimetres were last known to be its geometry (none
    // before that).
    std::optional<QRect> MiriBounds;
    bool GetFocusFlg = false;
    bool LostFocusFlg = false;
    bool ChangeFlg = false;
    bool ResizeFlg = false;
    bool MoveFlg = false;
    bool Template = false;
    bool CanMoveFlg = false;
    int FM_NO = 0, ORDER_NO = 0, PM_NO = 0;
    bool PrintFlg = false;
    bool TateVisible = false, YokoVisible = false;
    bool Shadow = false;
    QPointer<QWidget> ShadowCtl;
    int CtlNo = 0;
    QPointer<QWidget> MlImageOya;
    int KomaNo = 0;
    // The move handle, made when it is first placed or shown (a page of thousands of elements
    // shows a handle on the few that are selected); nullptr until then.
    QPointer<THandleWOya> OyaHandle;
    // The move handle's colour, hint and handlers, kept for the handle and given to it when made.
    TColor OyaColor = tc::Lime;
    QString OyaHint;
    MouseHandlers OyaMouse;
    // The hint is made when it is first wanted (a tooltip, the move handle) instead of now: a page
    // opened from a file would otherwise make one for each of thousands of elements.
    bool HintPending = false;

    MouseHandlers Mouse;
    DragHandlers Drag;

    // The move handle, made on the backdrop when the element has none yet.
    THandleWOya* moveHandle();

protected:
    void setMoveHandleOwner(QObject* owner) { m_handleOwner = owner; }

private:
    QObject* m_handleOwner = nullptr;
};

// The element's property set, or nullptr for a control that is no element.
DesignProps* designProps(QObject* o);
const DesignProps* designProps(const QObject* o);
// The kind code of an element, 0 for anything else.
int ctlNoOf(const QObject* o);

// Shape painting of the platform's shape control: Pen, Brush, Shape.
struct ShapeStyle {
    TColor penColor{0x000000};
    int penWidth = 1;
    GdiPenStyle penStyle = GdiPenStyle::Solid;
    TColor brushColor{0xFFFFFF};
    bool brushClear = false;
    int shape = 0;  // 0 rectangle, 1 square, 2 rounded rectangle, 3 rounded square, 4 ellipse, 5 circle
};
// Paints a shape into a Width x Height control by the platform's rule.
void paintShape(GdiCanvas& c, const ShapeStyle& s, int width, int height);

class TShapeWW : public QWidget {
    Q_OBJECT
public:
    explicit TShapeWW(QWidget* parent = nullptr);
    ShapeStyle& style() { return m_style; }
    const ShapeStyle& style() const { return m_style; }
    void setStyle(const ShapeStyle& s) { m_style = s; update(); }
    void setBrushColor(TColor c) { m_style.brushColor = c; m_style.brushClear = false; update(); }
    void setPenColor(TColor c) { m_style.penColor = c; update(); }
    void setShape(int shape) { m_style.shape = shape; update(); }

protected:
    ShapeStyle m_style;
};

// A grab handle: an element's own move handle (MoveHandle true) or one of the eight shared resize
// handles. It is a small square in backdrop pixels that the handle layer of its backdrop draws and
// hands the mouse to, with the handle as sender, in the handle's own pixels. It is no widget of its
// own: a page of thousands of elements selected at once shows thousands of move handles, which as
// widgets cost their making, showing and taking away, and nested so deep in Qt's painting of the
// backdrop that the stack ran out.
class THandleWOya : public QObject {
    Q_OBJECT
public:
    // On the handle layer of the backdrop, hidden; with no backdrop on none until put on one.
    explicit THandleWOya(QWidget* backdrop = nullptr);
    ~THandleWOya() override;
    QPointer<QObject> Oya;
    bool MoveHandle = false;
    MouseHandlers Mouse;

    // Taken to the handle layer of another backdrop (nullptr: none).
    void setBackdrop(QWidget* backdrop);
    // The backdrop the handle stands on (nullptr for none).
    QWidget* backdrop() const;

    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isHidden() const { return !m_shown; }
    // Shown and on a backdrop that is shown.
    bool isVisible() const;
    bool isVisibleTo(const QWidget* ancestor) const;
    // Drawn over the other handles of its layer.
    void raise();

    QRect geometry() const { return m_rect; }
    void setGeometry(const QRect& r);
    void setGeometry(int x, int y, int w, int h) { setGeometry(QRect(x, y, w, h)); }
    void resize(int w, int h) { setGeometry(QRect(m_rect.topLeft(), QSize(w, h))); }
    // A point of the handle in the pixels of a widget (the backdrop or any widget of its window).
    QPoint mapTo(const QWidget* to, const QPoint& p) const;

    const ShapeStyle& style() const { return m_style; }
    void setBrushColor(TColor c);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& t) { m_toolTip = t; }
    // The mouse cursor over the handle.
    Qt::CursorShape cursor() const { return m_cursor; }
    void setCursor(Qt::CursorShape c) { m_cursor = c; }

    // A handle that is being dragged keeps the mouse but is not drawn while the drag lasts; hidden,
    // it stays where it is, so that the drag keeps its grab.
    void setGhost(bool on);
    bool ghost() const { return m_ghost; }

private:
    friend class THandleLayer;
    void changed(const QRect& before);
    QPointer<THandleLayer> m_layer;
    int m_index = -1;      // its place in the layer's list
    quint64 m_order = 0;   // drawn over handles of lower order
    QRect m_rect{0, 0, 8, 8};
    bool m_shown = false;
    bool m_ghost = false;
    ShapeStyle m_style;
    QString m_toolTip;
    Qt::CursorShape m_cursor = Qt::PointingHandCursor;
};

// The layer of grab handles on a backdrop, over the paper, as large as the backdrop. It draws the
// handles shown, the resize handles over the move handles, and takes the mouse on them only: its mask
// is their squares, so that a press anywhere else falls through to the paper and the backdrop. With no
// handle shown it is hidden.
class THandleLayer : public QWidget {
    Q_OBJECT
public:
    explicit THandleLayer(QWidget* backdrop);
    ~THandleLayer() override;
    // The backdrop's layer, made when there is none.
    static THandleLayer* on(QWidget* backdrop);
    // The topmost handle shown at a point of the layer, or nullptr.
    THandleWOya* handleAt(const QPoint& p) const;
    // Takes the handles as they now stand: the mask, the layer shown or hidden, the squares drawn.
    // Done of itself after a change (at once for the first few of a turn of the event loop, else at
    // its end), and when a batch ends.
    void settle();

    // Work on the handles of many elements at once (every element selected or let go): while one
    // lives, each change costs no more than its note; each layer takes its handles as they then
    // stand once, when the last one ends.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    friend class THandleWOya;
    void add(THandleWOya* h);
    void remove(THandleWOya* h);
    // A handle shown, hidden, moved or drawn anew: its squares before and now.
    void note(const QRect& before, const QRect& now);
    void waitForBatchEnd();
    void showCursorOf(const THandleWOya* h);
    // The resize handles stand over every move handle; among their own kind the one raised last is on top.
    static bool drawnBelow(const THandleWOya* a, const THandleWOya* b);
    std::vector<THandleWOya*> m_handles;
    std::vector<QRect> m_dirty;
    bool m_dirtyAll = false;
    bool m_settlePosted = false;
    int m_quickSettles = 0;
    int m_shownCount = 0;
    void endOfTurn();
    bool m_waiting = false;
    quint64 m_nextOrder = 0;
    QPointer<THandleWOya> m_captured;
    // An empty child of the backdrop that has the squares the layer leaves painted again (made with
    // the layer: never while the backdrop is being taken down).
    QPointer<QWidget> m_eraser;
};

class TControlNW;

// Base of the windowed elements.
class TControlWW : public TShapeWW, public DesignProps {
    Q_OBJECT
    Q_PROPERTY(int CtlNo READ ctlNo)
    Q_PROPERTY(bool TateVisible READ tateVisible)
    Q_PROPERTY(bool YokoVisible READ yokoVisible)
public:
    explicit TControlWW(QWidget* parent = nullptr);
    ~TControlWW() override;
    int ctlNo() const { return CtlNo; }
    bool tateVisible() const { return TateVisible; }
    bool yokoVisible() const { return YokoVisible; }

    // The background colour (the window is erased with it).
    TColor Color{0xFFFFFF};
    void setColor(TColor c);

    // Paints the element's own surface (before its windowless children) at the design resolution.
    virtual void Paint(QPainter& p);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPointer<TControlNW> m_captured;
};

// Base of the windowless elements: pixel bounds in the parent widget's coordinates.
class TControlNW : public QObject, public DesignProps {
    Q_OBJECT
    Q_PROPERTY(int CtlNo READ ctlNo)
    Q_PROPERTY(bool TateVisible READ tateVisible)
    Q_PROPERTY(bool YokoVisible READ yokoVisible)
public:
    explicit TControlNW(QWidget* parent = nullptr);
    ~TControlNW() override;
    int ctlNo() const { return CtlNo; }
    bool tateVisible() const { return TateVisible; }
    bool yokoVisible() const { return YokoVisible; }

    QWidget* parentWidget() const { return qobject_cast<QWidget*>(parent()); }
    // Moves the element to another windowed parent (or none).
    void setParentWidget(QWidget* parent);

    int left() const { return m_bounds.x(); }
    int top() const { return m_bounds.y(); }
    int width() const { return m_bounds.width(); }
    int height() const { return m_bounds.height(); }
    QRect geometry() const { return m_bounds; }
    void setGeometry(const QRect& r);
    void setGeometry(int x, int y, int w, int h) { setGeometry(QRect(x, y, w, h)); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // The hint, made first when it is still pending.
    QString hint();
    void setHint(const QString& h) { m_hint = h; }
    // Repaints the element's area of its parent.
    void update();

    // Paints the element into its own rectangle: the painter's origin is its top-left corner.
    virtual void Paint(QPainter& p);

private:
    QRect m_bounds;
    bool m_visible = true;
    QString m_hint;
};

// Geometry of any element in its parent's pixels, whatever its base.
QRect ctlBounds(const QObject* o);
void ctlSetBounds(QObject* o, const QRect& r);
QWidget* ctlParentWidget(const QObject* o);
bool ctlVisible(const QObject* o);
void ctlSetVisible(QObject* o, bool on);
void ctlRepaint(QObject* o);
void ctlSetHint(QObject* o, const QString& hint);
// Makes the element's hint now when it waits to be made (HintPending).
void ctlHintWanted(QObject* o);
// The element's top-left corner converted into the coordinates of another widget.
QPoint ctlMapTo(const QObject* o, const QWidget* target);

// The children of a control: windowless ones in their order, then windowed ones in stacking order.
QObjectList designChildren(const QObject* control);
// The topmost visible windowless element of host under the point, or nullptr.
TControlNW* windowlessAt(const QWidget* host, const QPoint& p);
// True when an element inside host lies under p (host's pixels) and answers drags itself: a drag
// that reaches host there was refused by that element and is not taken over by host.
bool dragAnsweredInside(const QWidget* host, const QPoint& p);
// Paints the visible windowless children of host in their order.
void paintWindowlessChildren(QWidget* host, QPainter& p);
// Hooks a plain widget that holds windowless elements (the design base) so that it paints them and
// passes their mouse events; design elements do this themselves.
void ensureWindowlessHost(QWidget* host);

// Panel: a filled rectangle in its Color; base of cells and containers.
class TPaintBoxWW : public TControlWW {
    Q_OBJECT
public:
    explicit TPaintBoxWW(QWidget* parent = nullptr);
    std::function<void(TPaintBoxWW*, QPainter&)> OnPaint;
    void Paint(QPainter& p) override;
};

// Cell, caption or title base and lattice piece of a container.
class TMlKomaBaseWW : public TPaintBoxWW {
    Q_OBJECT
public:
    explicit TMlKomaBaseWW(QWidget* parent = nullptr);
    double ImgLeft = 0, ImgTop = 0;
    int OldImgWidth = 0, OldImgHeight = 0, OldWidth = 0, OldHeight = 0;
    int Gyou = 0, Retu = 0, RenNo = 0, RenNo2 = 0, HCount = 0, VCount = 0;
    bool LTControl = false;
    int Aspect = 0;
    float Aspect2 = 1.5f;
    QPointer<QWidget> LeftTopKoma;
    QPointer<TImageWW> KomaImage;
    TColor KomaBackColor{0xFFFFFF};
    void Paint(QPainter& p) override;
};

// Picture element.
class TImageWW : public TControlWW {
    Q_OBJECT
public:
    explicit TImageWW(QWidget* parent = nullptr);
    ~TImageWW() override;

    // What the element shows: a bitmap that the picture code draws from hImage.
    QImage Picture;
    bool Stretch = false, Center = false, Transparent = false, IncrementalDisplay = false;
    uint32_t hImage = 0;
    QString FileName;
    QString OldImageCtlName;
    int Rotate = 0;
    bool TurnX = false, TurnY = false;
    TExifTitle ImageExifTitle;
    TExif ImageExif;

    // The photo's own size in pixels (as the file holds it, before any turn) and the long side of the
    // display copy in hImage; 0 when unknown.
    int PhotoWidth = 0, PhotoHeight = 0;
    int DisplayLongSide = 0;

    // The canvas of Picture; an empty Picture first becomes a white bitmap of the element's size.
    QImage* GetCanvas();
    void clearPicture() { Picture = QImage(); update(); }
    void Paint(QPainter& p) override;
    // The rectangle Picture is drawn into.
    QRect pictureDestRect() const;
};

// The Exif records of a new element and the no-Exif state.
void LoadImageNoExif(TImageWW* img);
void LoadImageExif(TImageWW* img);
void ResetImageExif(TImageWW* img);

// Horizontal or vertical line.
class TLineNW : public TControlNW {
    Q_OBJECT
    Q_PROPERTY(QString ImageCtlName MEMBER ImageCtlName)
public:
    explicit TLineNW(QWidget* parent = nullptr);
    bool Yoko = true;
    int LineWidth = 1;
    TColor LineColor{0x000000};
    int PenStyle = 0;
    bool Transparent = false;
    QString ImageCtlName;
    QString OldImageCtlName;

    void Paint(QPainter& p) override;
    // Draws the line into its own Width x Height box with the pen for dpi.
    void DrawLine(GdiCanvas& c, int dpi) const;
};

// Line thickness in device pixels for a width in 1/144 inch: MulDiv(dpi, width, 144), at least 1.
int linePenPixels(int dpi, int lineWidth);
// The thickness of a line's control at dpi: t + 2 with t the pen pixels made odd.
int lineControlThickness(int dpi, int lineWidth);
bool isHorizontalLineKind(int kind);
bool isVerticalLineKind(int kind);
bool isLineKind(int kind);
bool isLabelKind(int kind);
bool isContainerKind(int kind);
// A caption base (a photo frame's or a multi-image frame's), and a cell's picture.
bool isCaptionKind(int kind);
bool isCellPictureKind(int kind);

// Colours of handles by state: 0 lime, 1 red, 2 white, 3 yellow.
void SizeHandlesColorSet(int state);
void OyaHandleColorSet(QObject* element, int state);
// The eight shared resize handles (index 0 = handle 1), filled by the selection code.
std::array<QPointer<THandleWOya>, 8>& sharedResizeHandles();

void CollectLinkedCtlNames(QObject* root, const QStringList& names, QStringList* result, bool intoContainers);
void FreeCtlsByName(QObject* root, const QStringList& names);

// The selection walker: visits the children of start, applies f to each T whose GetFocusFlg is set,
// then descends into every windowed child.
template <class T, class F>
void forEachSelected(QObject* start, F&& f)
{
    if (!start)
        return;
    const QObjectList kids = designChildren(start);
    for (QObject* c : kids) {
        QPointer<QObject> guard(c);
        if (auto* t = dynamic_cast<T*>(c); t && t->GetFocusFlg)
            f(t);
        if (guard && guard->isWidgetType())
            forEachSelected<T>(guard.data(), f);
    }
}

// What the design elements need from the editing layer: the design resolution and the
// document-modified mark. The editing layer installs them; the defaults are 96 dpi and nothing.
struct DesignEnv {
    std::function<int()> dpi;
    std::function<void()> docModified;
    std::function<int()> zoom;
    // The backdrop that carries the handles (nullptr while there is none).
    std::function<QWidget*()> handleHost;
    // Makes an element's hint (ctlSetHint) from where it stands.
    std::function<void(QObject*)> hint;
};
DesignEnv& designEnv();
int designEnvDpi();
void designEnvDocModified();
