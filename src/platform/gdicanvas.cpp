#include "platform/gdicanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void GdiCanvas::setPen(TColor color, int width, GdiPenStyle style)
{
    m_penColor = color;
    m_penWidth = std::max(0, width);
    m_penStyle = style;
}

QPen GdiCanvas::qtPen() const
{
    if (m_penStyle == GdiPenStyle::Clear)
        return QPen(Qt::NoPen);
    QPen pen(m_penColor.toQColor());
    const int w = std::max(1, m_penWidth);
    pen.setWidth(w);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(w > 1 ? Qt::RoundCap : Qt::FlatCap);
    if (w <= 1) {
        switch (m_penStyle) {
        case GdiPenStyle::Dash: pen.setDashPattern({6, 2}); break;
        case GdiPenStyle::Dot: pen.setDashPattern({1, 2}); break;
        case GdiPenStyle::DashDot: pen.setDashPattern({3, 2, 1, 2}); break;
        case GdiPenStyle::DashDotDot: pen.setDashPattern({3, 1, 1, 1, 1, 1}); break;
        default: break;
        }
    }
    return pen;
}

QBrush GdiCanvas::qtBrush() const
{
    return m_brushClear ? QBrush(Qt::NoBrush) : QBrush(m_brush.toQColor());
}

void GdiCanvas::lineTo(int x, int y)
{
    const QPoint a = m_cur;
    const QPoint b(x, y);
    m_cur = b;
    if (!m_p || m_penStyle == GdiPenStyle::Clear || a == b)
        return;
    const int w = std::max(1, m_penWidth);
    const bool plain = w == 1 && (m_penStyle == GdiPenStyle::Solid || m_penStyle == GdiPenStyle::InsideFrame);
    if (plain && (a.y() == b.y() || a.x() == b.x())) {
        // One-pixel axis lines: exactly the pixels from A up to but not including B.
        const QColor c = m_penColor.toQColor();
        if (a.y() == b.y()) {
            const int from = a.x() < b.x() ? a.x() : b.x() + 1;
            const int to = a.x() < b.x() ? b.x() : a.x() + 1;
            m_p->fillRect(QRect(from, a.y(), to - from, 1), c);
        } else {
            const int from = a.y() < b.y() ? a.y() : b.y() + 1;
            const int to = a.y() < b.y() ? b.y() : a.y() + 1;
            m_p->fillRect(QRect(a.x(), from, 1, to - from), c);
        }
        return;
    }
    m_p->save();
    m_p->setRenderHint(QPainter::Antialiasing, false);
    m_p->setPen(qtPen());
    if (w == 1) {
        // Pixel centres: the segment from A to B, one pixel short of B.
        const QPointF pa(a.x() + 0.5, a.y() + 0.5), pb(b.x() + 0.5, b.y() + 0.5);
        const double len = std::hypot(pb.x() - pa.x(), pb.y() - pa.y());
        const QPointF end = pb - (pb - pa) / len;
        m_p->drawLine(pa, end);
    } else {
        // A wide pen draws solid around the ideal line (through the pixel centres).
        m_p->drawLine(QPointF(a.x() + 0.5, a.y() + 0.5), QPointF(b.x() + 0.5, b.y() + 0.5));
    }
    m_p->restore();
}

void GdiCanvas::fillRect(int l, int t, int r, int b)
{
    if (!m_p || m_brushClear || r <= l || b <= t)
        return;
    m_p->fillRect(QRect(l, t, r - l, b - t), m_brush.toQColor());
}

void GdiCanvas::fillRect(int l, int t, int r, int b, TColor color)
{
    if (!m_p || r <= l || b <= t)
        return;
    m_p->fillRect(QRect(l, t, r - l, b - t), color.toQColor());
}

void GdiCanvas::frameRect(int l, int t, int r, int b, TColor color)
{
    if (!m_p || r <= l || b <= t)
        return;
    const QColor c = color.toQColor();
    m_p->fillRect(QRect(l, t, r - l, 1), c);
    m_p->fillRect(QRect(l, b - 1, r - l, 1), c);
    m_p->fillRect(QRect(l, t, 1, b - t), c);
    m_p->fillRect(QRect(r - 1, t, 1, b - t), c);
}

void GdiCanvas::rectangle(int l, int t, int r, int b)
{
    if (!m_p || r <= l || b <= t)
        return;
    const bool noPen = m_penStyle == GdiPenStyle::Clear || m_penWidth == 0;
    const int w = noPen ? 0 : std::max(1, m_penWidth);
    // Inside of the outline.
    fillRect(l + (w ? 1 : 0), t + (w ? 1 : 0), r - (w ? 1 : 0), b - (w ? 1 : 0));
    if (!w)
        return;
    if (w == 1 && (m_penStyle == GdiPenStyle::Solid || m_penStyle == GdiPenStyle::InsideFrame)) {
        frameRect(l, t, r, b, m_penColor);
        return;
    }
    m_p->save();
    m_p->setRenderHint(QPainter::Antialiasing, false);
    QPen pen = qtPen();
    pen.setCapStyle(Qt::SquareCap);
    m_p->setPen(pen);
    m_p->setBrush(Qt::NoBrush);
    // A wide pen is centred on the box edge one half pixel inside (l, t, r - 1, b - 1).
    m_p->drawRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    m_p->restore();
}

void GdiCanvas::roundRect(int l, int t, int r, int b, int ew, int eh)
{
    if (!m_p || r <= l || b <= t)
        return;
    m_p->save();
    m_p->setRenderHint(QPainter::Antialiasing, true);
    m_p->setPen(m_penWidth == 0 ? QPen(Qt::NoPen) : qtPen());
    m_p->setBrush(qtBrush());
    m_p->drawRoundedRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1), ew / 2.0, eh / 2.0);
    m_p->restore();
}

void GdiCanvas::ellipse(int l, int t, int r, int b)
{
    if (!m_p || r <= l || b <= t)
        return;
    m_p->save();
    m_p->setRenderHint(QPainter::Antialiasing, true);
    m_p->setPen(m_penWidth == 0 ? QPen(Qt::NoPen) : qtPen());
    m_p->setBrush(qtBrush());
    m_p->drawEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
    m_p->restore();
}
