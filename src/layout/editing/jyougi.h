#pragma once
// Millimetre rulers along the design area and the scroll box that reports its scrolling.
#include <QImage>
#include <QLine>
#include <QScrollArea>
#include <QWidget>
#include <array>

class TFramJyougi : public QWidget {
    Q_OBJECT
public:
    explicit TFramJyougi(QWidget* parent = nullptr);

    int ZeroPoint() const { return m_zeroPoint; }
    void setZeroPoint(int v);
    int DesignScale() const { return m_designScale; }
    void setDesignScale(int v);
    bool vertical() const { return m_vertical; }
    void setVertical(bool v) { m_vertical = v; }
    void setScreenPpi(int ppi) { m_screenPpi = ppi; }
    bool marksEnabled() const { return m_marksEnabled; }
    void setMarksEnabled(bool on) { m_marksEnabled = on; }

    // Draws the whole ruler into its image.
    void ImgJyougiPaint();
    void SetLinePos(int start, int end);
    void DrawLine();
    void ImgJyougiReset();

    const QImage& image() const { return m_img; }
    // How many full redraws ran (lets callers see that an unchanged value drew nothing).
    int paintCount() const { return m_paintCount; }
    int lowerLimit() const { return m_lowerLimit; }

    static QString tickLabel(int mm);
    static int tickLength(int mm);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void drawMark(int index, int pos);

    QImage m_img;
    int m_zeroPoint = 0;
    int m_designScale = 0;
    int m_screenPpi = 96;
    bool m_vertical = false;
    bool m_marksEnabled = false;
    int m_dpi = 0;
    int m_markStart = 0;
    int m_markEnd = 0;
    int m_lowerLimit = 0;
    std::array<QLine, 2> m_marks{};  // remembered mark lines (start, end)
    int m_paintCount = 0;
};

class TScrollBoxWJyougi : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollBoxWJyougi(QWidget* parent = nullptr);
signals:
    void OnHorzScroll(QObject* sender);
    void OnVertScroll(QObject* sender);
};
