/*
 * Millimetre rulers that paint all ticks and labels into an image whenever the zero point, scale
 * or size changes; paintEvent only copies that image onto the widget. Start and end marks are
 * drawn into the same image with an inverting raster operation and removed by drawing the
 * remembered line again, so a full redraw resets the remembered marks because the image they were
 * drawn on is replaced. The scroll box re-emits scroll bar changes as signals carrying itself.
 */
#include "layout/editing/jyougi.h"

#include <QPainter>
#include <QScrollBar>

#include "platform/vclmath.h"

namespace {
const QColor kRulerBack(0x20, 0x20, 0x20);
}

TFramJyougi::TFramJyougi(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFramJyougi::setZeroPoint(int v)
{
    // An unchanged value draws nothing, which paintCount lets callers observe.
    if (v == m_zeroPoint)
        return;
    m_zeroPoint = v;
    ImgJyougiPaint();
}

void TFramJyougi::setDesignScale(int v)
{
    if (v == m_designScale)
        return;
    m_designScale = v;
    ImgJyougiPaint();
}

int TFramJyougi::tickLength(int mm)
{
    // Longer ticks mark rounder millimetres, e.g. 150 gives 23, 120 gives 18 and 7 gives 10.
    if (mm % 100 == 0) return 30;
    if (mm % 50 == 0) return 23;
    if (mm % 10 == 0) return 18;
    if (mm % 5 == 0) return 13;
    return 10;
}

// Pads with a leading space and keeps the last four characters: 50 gives " 50", 1000 gives "1000".
QString TFramJyougi::tickLabel(int mm) { return (QStringLiteral(" ") + QString::number(mm)).right(4); }

void TFramJyougi::resizeEvent(QResizeEvent*) { ImgJyougiPaint(); }

void TFramJyougi::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_img.isNull())
        p.fillRect(rect(), kRulerBack);
    else
        p.drawImage(0, 0, m_img);
}

void TFramJyougi::ImgJyougiPaint()
{
    // A zero scale draws nothing, leaving the previous image or, if there is none, the plain fill
    // of paintEvent.
    if (m_designScale == 0)
        return;
    ++m_paintCount;
    // The old marks are forgotten without being erased, since the image they sit on is about to be
    // replaced.
    ImgJyougiReset();
    // E.g. 96 ppi at a scale of 150 gives 144 dpi, about 5.67 pixels per millimetre.
    m_dpi = vcl::roundInt(static_cast<double>(m_screenPpi) * m_designScale / 100.0);
    const double ppm = m_dpi / 25.4;
    const int w = std::max(1, width()), h = std::max(1, height());
    m_img = QImage(w, h, QImage::Format_RGB32);
    m_img.fill(kRulerBack);
    QPainter p(&m_img);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    // At 2 pixels per millimetre or fewer only even millimetres get ticks, e.g. 96 ppi at a scale
    // of 50 gives about 1.89.
    const bool skipOdd = ppm <= 2.0;

    auto drawTick = [&](int n, int pos, bool label) {
        if (skipOdd && (n % 2) != 0)
            return;
        const int len = tickLength(n);
        if (m_vertical) {
            p.drawLine(w - len, pos, w, pos);
            if (label && n % 50 == 0)
                p.drawText(3, pos + 3 + p.fontMetrics().ascent(), tickLabel(n));
        } else {
            // Horizontal ticks at or left of the corner square are skipped.
            if (pos <= m_lowerLimit)
                return;
            p.drawLine(pos, h - len, pos, h);
            if (label && n % 50 == 0)
                p.drawText(pos + 5, p.fontMetrics().ascent(), tickLabel(n));
        }
    };

    if (m_vertical) {
        m_lowerLimit = 0;
        p.drawLine(0, 0, w, 0);
        double pos = m_zeroPoint;
        int last = m_zeroPoint;
        // Positions are rounded from an accumulated double, so rounding does not drift; the
        // forward pass runs until 50 pixels past the end.
        for (int n = 0; last < h + 50; ++n) {
            last = vcl::roundInt(pos);
            drawTick(n, last, true);
            pos += ppm;
        }
        pos = m_zeroPoint;
        last = m_zeroPoint;
        // The backward pass counts negative millimetres and does not label 0 again, as the forward
        // pass already did.
        for (int n = 0; last > 0; --n) {
            last = vcl::roundInt(pos);
            drawTick(n, last, n != 0);
            pos -= ppm;
        }
    } else {
        // The square above the vertical ruler: marked, never ticked.
        p.drawLine(h + 1, 0, h + 1, h + 1);
        p.drawLine(0, 0, h + 1, h + 1);
        p.drawLine(h, 0, -1, h);
        // lowerLimit is the corner square's width; DrawLine ignores mark positions at or below it.
        m_lowerLimit = h;
        double pos = m_zeroPoint;
        int last = m_zeroPoint;
        for (int n = 0; last < w + 50; ++n) {
            last = vcl::roundInt(pos);
            drawTick(n, last, true);
            pos += ppm;
        }
        pos = m_zeroPoint;
        last = m_zeroPoint;
        for (int n = 0; last > m_lowerLimit; --n) {
            last = vcl::roundInt(pos);
            drawTick(n, last, n != 0);
            pos -= ppm;
        }
    }
    p.end();
    update();
}

void TFramJyougi::SetLinePos(int start, int end)
{
    m_markStart = start;
    m_markEnd = end;
    DrawLine();
}

void TFramJyougi::drawMark(int index, int pos)
{
    if (m_img.isNull())
        return;
    QPainter p(&m_img);
    // With this inverting raster operation, drawing the same line twice restores the pixels, which
    // is how an old mark is removed.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(Qt::black);
    // Remove the remembered mark by drawing it again.
    if (m_marks[index] != QLine())
        p.drawLine(m_marks[index]);
    m_marks[index] = QLine();
    // With marks disabled the old mark is removed and none is drawn.
    if (m_marksEnabled) {
        const QLine l = m_vertical ? QLine(0, pos, m_img.width(), pos) : QLine(pos, 0, pos, m_img.height());
        p.drawLine(l);
        m_marks[index] = l;
    }
}

void TFramJyougi::DrawLine()
{
    if (!m_marksEnabled) {
        // Marks off: whatever is still drawn goes, wherever the positions lie now.
        drawMark(0, 0);
        drawMark(1, 0);
        update();
        return;
    }
    // A position at or below lowerLimit leaves the previous mark drawn; an end equal to the start
    // is not drawn, as it would invert the start mark back out.
    if (m_markStart > m_lowerLimit)
        drawMark(0, m_markStart);
    if (m_markEnd > m_lowerLimit && m_markEnd != m_markStart)
        drawMark(1, m_markEnd);
    update();
}

// Forgets the marks without touching the image.
void TFramJyougi::ImgJyougiReset() { m_marks = {}; }

TScrollBoxWJyougi::TScrollBoxWJyougi(QWidget* parent) : QScrollArea(parent)
{
    // The paper is worked on with the mouse and scrolled with the bars and the wheel. Qt's scroll area
    // asks for the touch-screen pan gesture on its viewport, and then every event of every element on
    // the paper (thousands on a large page) is first run past the gesture recognizers.
    viewport()->ungrabGesture(Qt::PanGesture);
    // Either scroll bar's change is reported with the scroll box as sender.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnHorzScroll(this); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnVertScroll(this); });
}
