#pragma once
// Text drawing and measuring with the rules the program's painting was defined by, over QPainter:
// - text is placed by the top-left corner of its cell: the baseline lies at top + ascent;
// - the cell height is ascent + descent; a width is the sum of the characters' advances (no kerning,
//   no ligatures), so a text is as wide as its pieces together;
// - a font is asked for by a height in pixels at the target: negative = character (em) height,
//   positive = cell height (ascent + descent), as the platform's font records do;
// - overhangs come from the left bearing of the first character and the right bearing of the last;
// - "&" is an ordinary character (no mnemonic).
//
// Metrics are taken once per face and style at a large reference size with hinting off and scaled
// linearly, so that every length is in exact proportion to the font height: a text wrapped against
// lengths measured at 96 dpi breaks at the same characters when measured at 360 dpi.
//
// Vertical writing (columns top to bottom) is set character by character: full-width characters
// upright, the others turned 90 degrees clockwise; punctuation and brackets take their vertical
// presentation forms when the font has them, otherwise they are shifted or turned.
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "platform/tcolor.h"

class QFont;
class QPainter;

struct GdiFont {
    QString face;
    int height = -13;  // < 0 character height, > 0 cell height, 0 the default of 16 pixels of cell
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    TColor color{0x000000};

    bool operator==(const GdiFont&) const = default;
};

// How one character is set in a vertical column.
enum class VertSet {
    Upright,  // as it stands
    Turned,   // turned 90 degrees clockwise (Latin letters, digits, dashes, brackets without a form)
    Form,     // replaced by its vertical presentation form, upright
    Shifted,  // upright, moved to the upper right of its cell (commas, full stops, small kana)
};
struct VertChar {
    char32_t cp = 0;       // the character drawn (the presentation form for Form)
    VertSet set = VertSet::Upright;
};
// The setting of cp in a vertical column; hasGlyph tells whether the font has a character.
VertChar verticalSetting(char32_t cp, const std::function<bool(char32_t)>& hasGlyph);
// The vertical presentation form of cp (U+FE10..FE19, U+FE30..FE44), or 0.
char32_t verticalForm(char32_t cp);
// True for characters that stand upright in a vertical column (full-width and wide characters).
bool isUprightInColumn(char32_t cp);

// Splits a text into its code points (a surrogate pair is one character; a lone surrogate stands alone).
QStringList splitCodePoints(const QString& text);

class GdiText {
public:
    explicit GdiText(const GdiFont& font);

    const GdiFont& font() const { return m_font; }
    // The character (em) height in pixels, fractional for fonts asked for by their cell height.
    double emPixels() const { return m_em; }
    int ascent() const;
    int descent() const;
    int height() const { return ascent() + descent(); }

    double widthF(const QString& text) const;
    // The unscaled advances of text added to start, from the left, as widthF adds them: a text that
    // grows by a character at a time is measured exactly as widthF would measure it whole,
    // scaledWidth(advanceSum(ch, advanceSum(piece))) == widthF(piece + ch).
    double advanceSum(const QString& text, double start = 0) const;
    double scaledWidth(double advances) const { return advances * m_scale; }
    // The width rounded to whole pixels (halves to even).
    int width(const QString& text) const;
    // Pixels by which the first character reaches left of its cell (0 when it does not).
    int leftOverhang(const QString& text) const;
    // Pixels by which the last character reaches right of its advance (0 when it does not).
    int rightOverhang(const QString& text) const;
    // The same unrounded, in proportion to the font height like every other length.
    double leftOverhangF(const QString& text) const;
    double rightOverhangF(const QString& text) const;
    // Whether the font itself has a glyph for cp (no fallback face).
    bool hasGlyph(char32_t cp) const;

    // The font to draw with on the painter's device (pixel size for that device's dpi).
    QFont qfont(const QPainter& p) const;

    // Draws text with its cell's top-left corner at (x, y), clipped to clip when given.
    void draw(QPainter& p, int x, int y, const QString& text, const QRect* clip = nullptr) const;
    // Draws text turned by angleTenths (tenths of a degree, counter-clockwise positive as the
    // platform counts escapements) about its reference point (x, y), the cell's top-left corner.
    void drawRotated(QPainter& p, int x, int y, const QString& text, int angleTenths,
                     const QRect* clip = nullptr) const;
    // Draws a vertical column whose cells hang to the left of xRight, starting at yTop; each
    // character advances by its width down the column.
    void drawColumn(QPainter& p, int xRight, int yTop, const QString& text, const QRect* clip = nullptr) const;

    struct Metrics;

private:
    // Saves the painter and sets the clip, font and colour the drawing calls share.
    void begin(QPainter& p, const QRect* clip) const;
    GdiFont m_font;
    std::shared_ptr<Metrics> m_metrics;
    double m_em = 13;
    double m_scale = 0;  // pixels per reference pixel
};
