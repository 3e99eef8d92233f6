// Window placement and the colour dialog's custom colours.
#include "common/settings.h"

#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/uiservices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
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

} // namespace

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
    window->setGeometry(BringRectOnScreen(stored, screens));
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
