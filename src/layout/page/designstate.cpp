#include "layout/page/designstate.h"

#include <QLocale>
#include <QProgressBar>
#include <QVariant>

#include "design/designcontrol.h"
#include "platform/vclmath.h"

namespace {
DesignState g_state;

bool isElement(const QObject* o) { return GetCtlNo(o) > 0; }

QString mmText(int pixels, int dpi)
{
    if (dpi <= 0)
        return formatMm(0);
    return formatMm(static_cast<double>(pixels) / dpi * 25.4);
}
} // namespace

int GetCtlNo(const QObject* o)
{
    if (!o)
        return 0;
    // An element answers from its property set; the meta-object's property look-up by name is kept
    // for any other object.
    if (const DesignProps* d = designProps(o))
        return d->CtlNo;
    const QVariant v = o->property("CtlNo");
    return v.isValid() ? v.toInt() : 0;
}

DesignState& designState() { return g_state; }

int DesignDpi() { return vcl::roundInt(static_cast<double>(g_state.ScreenPpi) * g_state.DesignZoom / 100.0); }

void LibFormDesignInit() { g_state = DesignState(); }

void LibFormDesignDone()
{
    g_state.LayoutFilePath.clear();
}

void DesignStateReset()
{
    g_state.CurrentCtl = nullptr;
    g_state.PressedCtl = nullptr;
    g_state.SelectAnchor = nullptr;
    g_state.AnchorContainer = nullptr;
    g_state.DropTargetCtl = nullptr;
    g_state.DocModified = false;
    g_state.LayoutFilePath.clear();
}

QString CtlNameNew(const QString& prefix)
{
    for (;;) {
        ++g_state.CtlNameCounter;
        const QString digits = (QStringLiteral("00000000") + QString::number(g_state.CtlNameCounter)).right(9);
        const QString candidate = prefix + digits;
        if (!g_state.DesignCtl || !CtlFindByName(g_state.DesignCtl, candidate))
            return candidate;
    }
}

QString CtlNameIncrement(const QString& name)
{
    bool ok = false;
    const qlonglong n = name.mid(2, 9).toLongLong(&ok);
    const QString digits = (QStringLiteral("00000000") + QString::number(ok ? n + 1 : 1)).right(9);
    return name.left(2) + digits;
}

QObject* CtlFindByName(QObject* container, const QString& name)
{
    if (!container)
        return nullptr;
    const QObjectList& kids = container->children();
    // Windowless elements first, in their order, then the windowed ones in stacking order.
    for (QObject* c : kids) {
        if (!c->isWidgetType() && isElement(c) && c->objectName() == name)
            return c;
    }
    for (QObject* c : kids) {
        if (!c->isWidgetType() || !isElement(c))
            continue;
        if (c->objectName() == name)
            return c;
        if (QObject* f = CtlFindByName(c, name))
            return f;
    }
    return nullptr;
}

void DocModifiedSet() { g_state.DocModified = true; }

QPoint snapToPaperGrid(QPoint designPoint, QPoint paperPoint)
{
    // C++ % keeps the sign of the left operand, as the grid rule wants.
    return QPoint(designPoint.x() - paperPoint.x() % kPaperGridStep, designPoint.y() - paperPoint.y() % kPaperGridStep);
}

QPoint DropPointGet(int x, int y)
{
    const QPoint p(x, y);
    if (!g_state.DesignCtl || !g_state.PaperPanel)
        return p;
    const QPoint paper = g_state.PaperPanel->mapFromGlobal(g_state.DesignCtl->mapToGlobal(p));
    return snapToPaperGrid(p, paper);
}

QString formatMm(double mm)
{
    // "." and no grouping, whatever the locale, so that a size text reads back as it was written.
    return QString::number(mm, 'f', 2);
}

QString CtlSizeText(QSize pixels, QSizeF mm)
{
    return QStringLiteral("    [ %1 ,  %2 ]    幅 = %3mm    高さ = %4mm")
        .arg(pixels.width()).arg(pixels.height()).arg(formatMm(mm.width()), formatMm(mm.height()));
}

QString CtlPosSizeText(int format, QRect r, int kind, int lineWidth, int dpi)
{
    const bool hLine = kind == 4 || kind == 154 || kind == 254 || kind == 354;
    const bool vLine = kind == 5 || kind == 155 || kind == 255 || kind == 355;
    int x = r.left(), y = r.top();
    if (hLine)
        y = r.top() + r.height() / 2;
    else if (vLine)
        x = r.left() + r.width() / 2;
    int w = r.width(), h = r.height();
    if (hLine)
        h = lineWidth;
    if (vLine)
        w = lineWidth;
    switch (format) {
    case 0:
        return QStringLiteral("    [ %1 ,  %2 ]    左 = %3mm    上 = %4mm")
            .arg(x).arg(y).arg(mmText(x, dpi), mmText(y, dpi));
    case 1:
        return QStringLiteral(" 左 = %1  上 = %2").arg(x).arg(y);
    case 2:
        return QStringLiteral("    左 = %1mm    上 = %2mm").arg(mmText(x, dpi), mmText(y, dpi));
    case 3:
    case 5:
        return CtlSizeText(QSize(w, h), QSizeF(dpi > 0 ? static_cast<double>(w) / dpi * 25.4 : 0,
                                               dpi > 0 ? static_cast<double>(h) / dpi * 25.4 : 0));
    case 4:
        return QStringLiteral("  幅 = %1 高さ = %2").arg(w).arg(h);
    default:
        return QString();
    }
}

QRect CalendarClipRect(const QRect& a, const QRect& b)
{
    // Left/top the larger, right/bottom the smaller (exclusive edges as the platform keeps them).
    const int l = std::max(a.left(), b.left());
    const int t = std::max(a.top(), b.top());
    const int r = std::min(a.left() + a.width(), b.left() + b.width());
    const int btm = std::min(a.top() + a.height(), b.top() + b.height());
    return QRect(QPoint(l, t), QPoint(r - 1, btm - 1));
}
