#pragma once
// Drawing with the rules the program's painting was defined by, over QPainter:
// - rectangles are given as (left, top, right, bottom) with the right and bottom edges exclusive;
// - a line from A to B covers A but not B;
// - a pen one device pixel wide (or less) draws its style (dash, dot, ...); a wider pen is solid;
// - Rectangle/Ellipse/RoundRect outline with the pen and fill the inside with the brush, the outline
//   lying inside the (left, top, right, bottom) box for a one-pixel pen.
#include <QPainter>
#include <QRect>

#include "platform/tcolor.h"

enum class GdiPenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Clear = 5, InsideFrame = 6 };

class GdiCanvas {
public:
    explicit GdiCanvas(QPainter* painter) : m_p(painter) {}

    QPainter* painter() const { return m_p; }

    void setPen(TColor color, int width = 1, GdiPenStyle style = GdiPenStyle::Solid);
    void setBrush(TColor color) { m_brush = color; m_brushClear = false; }
    void setBrushClear() { m_brushClear = true; }
    int penWidth() const { return m_penWidth; }
    TColor penColor() const { return m_penColor; }
    GdiPenStyle penStyle() const { return m_penStyle; }

    void moveTo(int x, int y) { m_cur = QPoint(x, y); }
    // Draws from the current position to (x, y), the end point left out; (x, y) becomes current.
    void lineTo(int x, int y);
    // Fills (l, t, r, b) exclusive with the brush; no outline.
    void fillRect(int l, int t, int r, int b);
    void fillRect(int l, int t, int r, int b, TColor color);
    // A one-pixel frame along the inside of (l, t, r, b) in the given colour.
    void frameRect(int l, int t, int r, int b, TColor color);
    void rectangle(int l, int t, int r, int b);
    void roundRect(int l, int t, int r, int b, int ellipseW, int ellipseH);
    void ellipse(int l, int t, int r, int b);

private:
    QPen qtPen() const;
    QBrush qtBrush() const;

    QPainter* m_p;
    QPoint m_cur;
    TColor m_penColor{0};
    int m_penWidth = 1;
    GdiPenStyle m_penStyle = GdiPenStyle::Solid;
    TColor m_brush{0xFFFFFF};
    bool m_brushClear = false;
};
