// Window placement and the colour dialog's custom colours.
#include "common/settings.h"

#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/uiservices.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <QWidget>

namespace {

const QString kWindows = QStringLiteral("Windows");
const QString kColor = QStringLiteral("Color");

// Windows' show commands and placement flag, as stored.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kRestoreToMaximized = 2;

QString placementName(PlacementKind kind)
{
    return kind == PlacementKind::Preview ? QStringLiteral("PreView") : QStringLiteral("Velmora");
}

QString defaultPlacement(PlacementKind kind)
{
    return kind == PlacementKind::Preview ? QStringLiteral("0,1,-1,-1,-1,-1,-5,0,1291,926")
                                          : QStringLiteral("0,1,-1,-1,-1,-1,-3,0,1770,959");
}

// Visible enough to be taken hold of: a piece at least this large lies on a screen.
constexpr int kMinVisible = 40;

// The corner and the size of a stored placement are kept within this limit.
constexpr qint64 kCoordinateLimit = 8000000;

// The window manager's frame around a window's client area (all zero before the frame exists).
QMargins frameMarginsOf(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

bool framed(const QWidget* w) { return !frameMarginsOf(w).isNull(); }

// A window placed before its frame existed has its frame's size as client size: once the window
// manager has told the frame's extents (they show in the window's frame geometry at its next move,
// showing or activation), the frame is taken out of the client size, so that the frame keeps the
// stored size. It waits for that however long the window manager takes; a window that is never
// framed (no window manager) keeps its size.
class FrameSizeFixer : public QObject {
public:
    static constexpr const char* kName = "_vmFrameSizeFixer";
    explicit FrameSizeFixer(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != m_window || m_done)
            return false;
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
            break;
        default:
            return false;
        }
        if (!framed(m_window))
            return false;
        m_done = true;
        if (!(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
            // Only the size: the window manager has put the frame where it was asked to be.
            const QMargins m = frameMarginsOf(m_window);
            m_window->resize(std::max(1, m_window->width() - m.left() - m.right()),
                             std::max(1, m_window->height() - m.top() - m.bottom()));
        }
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_done = false;
};

// Places the window so that its frame, title bar included, takes the rectangle.
void placeFrame(QWidget* window, const QRect& frame)
{
    const QMargins m = frameMarginsOf(window);
    window->resize(std::max(1, frame.width() - m.left() - m.right()),
                   std::max(1, frame.height() - m.top() - m.bottom()));
    MoveWindowFrame(window, frame.topLeft());
    if (m.isNull() && !window->findChild<QObject*>(QLatin1String(FrameSizeFixer::kName), Qt::FindDirectChildrenOnly))
        new FrameSizeFixer(window);
}

} // namespace

void MoveWindowFrame(QWidget* window, QPoint topLeft)
{
    // A window that exists but has no frame yet would be placed by its client area (the frame, and
    // with it the title bar, then lands above the point): ask for the frame's position instead.
    // (The widget is moved first, so that its showing finds nothing to move back.)
    window->move(topLeft);
    QWindow* handle = window->windowHandle();
    if (handle && window->testAttribute(Qt::WA_WState_Created) && !framed(window))
        handle->setFramePosition(topLeft);
}

bool ParseWindowPlacement(const QString& text, WindowPlacement* out)
{
    int v[10] = {};
    qsizetype pos = 0;
    for (int i = 0; i < 10; ++i) {
        QString field;
        if (i < 9) {
            const qsizetype comma = text.indexOf(u',', pos);
            if (comma < 0)
                return false;
            field = text.mid(pos, comma - pos);
            pos = comma + 1;
        } else {
            field = text.mid(pos, 256);
        }
        if (!IniFile::parseInteger(field, &v[i]))
            return false;
    }
    WindowPlacement p;
    p.flags = v[0];
    p.showCmd = v[1];
    p.minX = v[2];
    p.minY = v[3];
    p.maxX = v[4];
    p.maxY = v[5];
    p.left = v[6];
    p.top = v[7];
    p.right = v[8];
    p.bottom = v[9];
    *out = p;
    return true;
}

QString FormatWindowPlacement(const WindowPlacement& p)
{
    QStringList parts;
    for (int n : {p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom})
        parts << QString::number(n);
    return parts.join(u',');
}

QString ReadWindowPlacementText(PlacementKind kind)
{
    QString text;
    if (!IniStore(ProductKey).read(kWindows, placementName(kind), &text) || text.isEmpty())
        return defaultPlacement(kind);
    return text;
}

QRect BringRectOnScreen(const QRect& rect, const QList<QRect>& screens)
{
    if (screens.isEmpty() || rect.isEmpty())
        return rect;
    for (const QRect& s : screens) {
        const QRect inter = rect.intersected(s);
        if (inter.width() >= qMin(kMinVisible, rect.width()) && inter.height() >= qMin(kMinVisible, rect.height()))
            return rect;
    }
    const QRect& s = screens.front();
    QRect r = rect;
    r.setWidth(qMin(r.width(), s.width()));
    r.setHeight(qMin(r.height(), s.height()));
    int x = qBound(s.left(), r.left(), s.right() + 1 - r.width());
    int y = qBound(s.top(), r.top(), s.bottom() + 1 - r.height());
    r.moveTo(x, y);
    return r;
}

QRect KeepRectInArea(QRect rect, const QRect& area)
{
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    return rect;
}

bool LoadWindowPlacement(QWidget* window, PlacementKind kind)
{
    if (!window)
        return false;
    WindowPlacement p;
    if (!ParseWindowPlacement(ReadWindowPlacementText(kind), &p))
        return false;
    // A hand-edited or damaged text may hold numbers far beyond any screen: measure in 64 bits and
    // keep the corner and the size within a range where nothing overflows and the size stays below
    // the largest widget size.
    const qint64 width = static_cast<qint64>(p.right) - p.left;
    const qint64 height = static_cast<qint64>(p.bottom) - p.top;
    if (width <= 0 || height <= 0)
        return false;
    const auto limit = [](qint64 v) { return static_cast<int>(qBound(-kCoordinateLimit, v, kCoordinateLimit)); };
    const QRect stored(limit(p.left), limit(p.top), limit(width), limit(height));
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            screens << s->availableGeometry();
    // The normal rectangle is set while the window is normal, so that it is the one kept.
    const Qt::WindowStates normal =
        window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    window->setWindowState(normal);
    // The stored rectangle is the window's frame: the title bar stays on the screen.
    placeFrame(window, BringRectOnScreen(stored, screens));
    // A window put away minimised comes back the way it was before it was minimised.
    const bool maximised = p.showCmd == kShowMaximized ||
                           (p.showCmd == kShowMinimized && (p.flags & kRestoreToMaximized));
    if (maximised)
        window->setWindowState(normal | Qt::WindowMaximized);
    return true;
}

bool SaveWindowPlacement(QWidget* window, PlacementKind kind)
{
    if (!window)
        return false;
    const Qt::WindowStates st = window->windowState();
    WindowPlacement p;
    if (st & Qt::WindowMinimized) {
        p.showCmd = kShowMinimized;
        if (st & Qt::WindowMaximized)
            p.flags = kRestoreToMaximized;
    } else if (st & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        p.showCmd = kShowMaximized;
    } else {
        p.showCmd = kShowNormal;
    }
    QRect r = window->normalGeometry();
    if (!r.isValid() || r.isEmpty())
        r = window->geometry();
    r = r.marginsAdded(frameMarginsOf(window));  // the frame, title bar included
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    return IniStore(ProductKey).write(kWindows, placementName(kind), FormatWindowPlacement(p));
}

std::array<TColor, 16> LoadCustomColors()
{
    std::array<TColor, 16> out;
    const IniStore store(FamilyKey);
    for (int i = 0; i < 16; ++i) {
        QString text = QStringLiteral("FFFFFF");
        store.read(kColor, QStringLiteral("Color") + QChar(u'A' + i), &text);
        bool ok = false;
        const uint v = text.trimmed().toUInt(&ok, 16);
        out[i] = TColor(ok && !text.trimmed().isEmpty() ? (v & 0xFFFFFF) : 0xFFFFFF);
    }
    return out;
}

bool SaveCustomColors(const std::array<TColor, 16>& colors)
{
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < 16; ++i) {
        const QString hex = QStringLiteral("%1").arg(colors[i].value & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
        if (hex != QLatin1String("FFFFFF"))
            values.append({QStringLiteral("Color") + QChar(u'A' + i), hex});
    }
    if (values.isEmpty())
        return true;
    return IniStore(FamilyKey).writeMany(kColor, values);
}

std::optional<TColor> ChooseColorWithCustomColors(TColor initial, QWidget* parent)
{
    std::array<TColor, 16> custom = LoadCustomColors();
    const std::optional<TColor> chosen = ui().chooseColor(initial, custom, parent);
    SaveCustomColors(custom);
    return chosen;
}
