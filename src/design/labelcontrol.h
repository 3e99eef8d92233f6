#pragma once
// The text label: free text, the titles and captions of containers and the Exif labels. Windowless,
// written across or down (Japanese vertical writing: columns from right to left, characters top to
// bottom), wrapped character by character. One routine draws it at any resolution: on its own canvas
// (the screen, at the resolution of its drawing font) and on any other target (printer, preview,
// export). The wrap of the last paint on its own canvas is kept in LongString, so that other targets
// break their lines where the screen does.
#include <QPointer>
#include <QString>
#include <QStringList>

#include "design/designcontrol.h"
#include "platform/gditext.h"

// The label's font: face, size in points, colour and style.
struct LabelFont {
    QString Name = QStringLiteral("IPAPGothic");
    int Size = 10;
    TColor Color{0x000000};
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    int Charset = 1;
    bool operator==(const LabelFont&) const = default;
};

// Alignment and layout values as stored.
namespace lbl {
constexpr int taLeftJustify = 0, taRightJustify = 1, taCenter = 2;
constexpr int tlTop = 0, tlCenter = 1, tlBottom = 2;
} // namespace lbl

class TCustomLabelNW : public TControlNW {
    Q_OBJECT
public:
    explicit TCustomLabelNW(QWidget* parent = nullptr);

    QPointer<QWidget> FocusControl;
    int Alignment = lbl::taLeftJustify;
    bool AutoSize = true;
    int Layout = lbl::tlTop;
    bool WordWrap = false;
    bool ShowAccelChar = true;

    // The text; several lines are separated by line breaks.
    QString caption() const { return m_caption; }
    void setCaption(const QString& text);
    TColor color() const { return m_color; }
    void setColor(TColor c);
    bool transparent() const { return !m_opaque; }
    void setTransparent(bool on);
    void setAlignment(int a);
    void setLayout(int l);

    LabelFont Font;
    // The resolution the drawing font of the label's own canvas is sized for.
    int canvasDpi() const { return m_canvasDpi; }
    void setCanvasDpi(int dpi);

    virtual QString GetLabelText() const { return m_caption; }
    void Paint(QPainter& p) override;

private:
    QString m_caption;
    TColor m_color{0xFFFFFF};
    bool m_opaque = false;
    int m_canvasDpi = 96;
};

class TLabelNW : public TCustomLabelNW {
    Q_OBJECT
    Q_PROPERTY(QString ImageCtlName MEMBER ImageCtlName)
public:
    explicit TLabelNW(QWidget* parent = nullptr);

    bool TateYokoKbn = true;  // true across, false down
    int Gyoukan = 0;          // line gap in steps of 0.5 mm
    bool EditKbn = false;
    bool FrameKbn = false;
    QString KM_NM;
    int FSize = 10;
    mutable QString LongString;
    bool ScaleFlg = false;
    int MaxLength = 0;
    int ItemCord = 0;
    QString ImageCtlName;
    QString OldImageCtlName;
    QString ExifItem;
    bool ExifTitle = false;
    QString ExifCtlNm;
    bool UnderLine = false;
    TColor UnderLineColor{0x000000};
    int Format = 0;

    // The width of text as the label measures it: the text plus the overhangs of its first and last
    // characters.
    static double GetTextWidth(const GdiText& t, const QString& text);
    bool GetULine() const { return Font.Underline; }
    void SetULine(bool on);
    bool GetExifIs1Gyou() const;

    void Paint(QPainter& p) override;
};

// Where and how a label is drawn: on its own canvas (origin at the label) or on another target whose
// origin is the top-left corner of the design base; origin is then the label's top-left corner in the
// design base's pixels.
struct LabelTarget {
    bool ownCanvas = true;
    QPoint origin;
    bool toPrinter = false;
};

// Draws a label at dpi: across when TateYokoKbn, else down. Anything that is not a label is ignored.
void LabelTextOut(QObject* control, QPainter& p, int dpi, const LabelTarget& target = {});
// Both give the pieces (lines across, columns down) in the order drawn.
QStringList LabelTextOutYoko(TLabelNW* label, QPainter& p, int dpi, const LabelTarget& target);
QStringList LabelTextOutTate(TLabelNW* label, QPainter& p, int dpi, const LabelTarget& target);

// The drawing font of a label at dpi: its face (a leading "@" dropped), style and colour, sized
// for FSize points.
GdiFont labelGdiFont(const TLabelNW* label, int dpi);

// Offset of a block of length total inside extent by Layout: top 2, centre (extent - total) div 2,
// bottom extent - total - 2 (div truncates toward zero).
int labelLayoutOffset(int layout, int extent, int total);
// Left offset of a piece of width w whose first character overhangs by o, by Alignment.
int labelAlignOffset(int alignment, int W, int w, int o);
// Right edge of the first column of a block of columns total wide, by Alignment.
int labelFirstColumnRight(int alignment, int W, int total);

// A text split at its line breaks (CR LF, CR or LF).
QStringList labelLines(const QString& text);
// The wrapping of one line, against a limit in pixels, with the widths of t.
QStringList wrapAcross(const QString& line, const GdiText& t, double limit);
// The same, breaking at blanks and around wide characters first, after hyphens, slashes,
// separators, dots and underscores only inside a word wider than the limit, and between characters
// only where a part of it is still wider; the blanks at a break are left out.
QStringList wrapAcrossAtWords(const QString& line, const GdiText& t, double limit);
// A label's own wrapping of a line across: Exif labels (whose values are names and numbers in Latin
// letters) at words, any other label between characters.
QStringList labelWrapAcross(const TLabelNW* label, const QString& line, const GdiText& t, double limit);
QStringList wrapDown(const QString& line, const GdiText& t, double limit);
