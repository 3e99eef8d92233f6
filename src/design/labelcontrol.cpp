/*
 * Lays out and draws the text of a label, across or down, at any resolution, and wraps its lines
 * to a width. A label's Paint draws on its own canvas at canvasDpi; LabelTextOut passes the label
 * to LabelTextOutYoko or LabelTextOutTate. Those compute the output frame, build the drawing font,
 * split the text at line breaks, wrap each line, place the pieces by Layout and Alignment, draw
 * them clipped to the frame and add the underline. The two routines share LongString. A paint on
 * the label's own canvas stores its widest piece there, and any other target wraps against that
 * piece's width, so its breaks follow the last own-canvas paint.
 */
#include "design/labelcontrol.h"

#include <QPainter>

#include "common/libprint.h"
#include "platform/gdicanvas.h"
#include "platform/vclmath.h"

namespace {

// Pixels per inch of the design coordinates; label geometry is scaled from this base to the target
// dpi.
constexpr double kScreenPpi = 96.0;

// Zoom percentage of the design view; 100 when no zoom callback is set or it gives zero or less.
int designZoom()
{
    const DesignEnv& e = designEnv();
    const int z = e.zoom ? e.zoom() : 100;
    return z > 0 ? z : 100;
}

// The label's rectangle on the target and its size.
struct OutFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
    int W() const { return right - left; }
    int H() const { return bottom - top; }
    QRect rect() const { return QRect(left, top, W(), H()); }
};

// Scale r is dpi over the base, where the base grows with the design zoom only when ScaleFlg is
// set. Example: dpi 600, no ScaleFlg, origin (8,16), size 65x17: r = 6.25, giving left 50, top
// 100, right 456 (from 456.25) and bottom 206 (from 206.25). On its own canvas the label starts at
// (0,0).
OutFrame outFrame(const TLabelNW* l, int dpi, const LabelTarget& t)
{
    const double base = l->ScaleFlg ? kScreenPpi * designZoom() / 100.0 : kScreenPpi;
    const double r = dpi / base;
    const int x = t.ownCanvas ? 0 : t.origin.x();
    const int y = t.ownCanvas ? 0 : t.origin.y();
    OutFrame f;
    f.left = vcl::roundInt(r * x);
    f.top = vcl::roundInt(r * y);
    f.right = vcl::roundInt(r * (x + l->width()));
    f.bottom = vcl::roundInt(r * (y + l->height()));
    return f;
}

// A transparent label leaves the target's pixels under the frame untouched.
void fillBackground(const TLabelNW* l, QPainter& p, const OutFrame& f)
{
    if (l->transparent())
        return;
    GdiCanvas c(&p);
    c.fillRect(f.left, f.top, f.right, f.bottom, l->color());
}

void drawUnderline(const TLabelNW* l, QPainter& p, int dpi, const OutFrame& f, const LabelTarget& t)
{
    if (!l->UnderLine)
        return;
    GdiCanvas c(&p);
    // On a printer the line is 0.5 mm thick, at least 1 pixel; otherwise it is 1 pixel.
    const int w = t.ownCanvas ? 1 : (t.toPrinter ? std::max(1, MmToPixels(dpi, 0.5)) : 1);
    c.setPen(l->UnderLineColor, w);
    // Across, the line runs along the bottom edge; down, it runs along the left edge.
    if (l->TateYokoKbn) {
        const int y = t.ownCanvas ? f.bottom - 2 : f.bottom - 1;
        c.moveTo(f.left, y);
        c.lineTo(f.right, y);
    } else {
        const int x = t.ownCanvas ? f.left + 1 : f.left;
        c.moveTo(x, f.top);
        c.lineTo(x, f.bottom);
    }
}

} // namespace

// ---------------------------------------------------------------- TCustomLabelNW

TCustomLabelNW::TCustomLabelNW(QWidget* parent) : TControlNW(parent)
{
    AutoSize = true;
    ShowAccelChar = true;
}

// Repaints only when the text actually changes.
void TCustomLabelNW::setCaption(const QString& text)
{
    if (text == m_caption)
        return;
    m_caption = text;
    update();
}

// Unlike the other setters, this repaints even when the colour is unchanged.
void TCustomLabelNW::setColor(TColor c)
{
    m_color = c;
    update();
}

void TCustomLabelNW::setTransparent(bool on)
{
    if (on == transparent())
        return;
    m_opaque = !on;
    update();
}

void TCustomLabelNW::setAlignment(int a)
{
    if (a == Alignment)
        return;
    Alignment = a;
    update();
}

void TCustomLabelNW::setLayout(int l)
{
    if (l == Layout)
        return;
    Layout = l;
    update();
}

// Zero or negative resolutions are ignored, so the own-canvas drawing always has a positive dpi.
void TCustomLabelNW::setCanvasDpi(int dpi)
{
    if (dpi > 0 && dpi != m_canvasDpi) {
        m_canvasDpi = dpi;
        update();
    }
}

// Fills the whole widget when opaque, then draws the text with the default target, that is, the
// own canvas at m_canvasDpi.
void TCustomLabelNW::Paint(QPainter& p)
{
    if (!transparent()) {
        GdiCanvas c(&p);
        c.fillRect(0, 0, width(), height(), m_color);
    }
    LabelTextOut(this, p, m_canvasDpi);
}

// ---------------------------------------------------------------- TLabelNW

TLabelNW::TLabelNW(QWidget* parent) : TCustomLabelNW(parent)
{
    FSize = 10;
    setGeometry(0, 0, 65, 17);
}

double TLabelNW::GetTextWidth(const GdiText& t, const QString& text)
{
    return t.widthF(text) + t.leftOverhangF(text) + t.rightOverhangF(text);
}

void TLabelNW::SetULine(bool on)
{
    if (Font.Underline == on)
        return;
    Font.Underline = on;
    update();
}

// True when ExifItem contains the marker substring anywhere in it.
bool TLabelNW::GetExifIs1Gyou() const { return ExifItem.contains(QStringLiteral("MULCHEXIF~^")); }

void TLabelNW::Paint(QPainter& p)
{
    // The frame is drawn after the text, so it stays on top of it.
    TCustomLabelNW::Paint(p);
    if (FrameKbn) {
        GdiCanvas c(&p);
        c.frameRect(0, 0, width(), height(), tc::Black);
    }
}

// ---------------------------------------------------------------- output

GdiFont labelGdiFont(const TLabelNW* l, int dpi)
{
    // A leading "@" on the face name is dropped. The size comes from FSize, not Font.Size, and is
    // stored negated and clamped to at least 1 pixel.
    GdiFont f;
    f.face = l->Font.Name;
    if (f.face.startsWith(QLatin1Char('@')))
        f.face.remove(0, 1);
    f.height = -std::max(1, FontPixelsForDpi(l->FSize, dpi));
    f.bold = l->Font.Bold;
    f.italic = l->Font.Italic;
    f.underline = l->Font.Underline;
    f.strikeOut = l->Font.StrikeOut;
    f.color = l->Font.Color;
    return f;
}

QStringList labelLines(const QString& text)
{
    QString t = text;
    // CR LF is replaced first, so that it becomes one break and not two. An empty text yields one
    // empty line, and a trailing break yields a trailing empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QStringList wrapAcross(const QString& line, const GdiText& t, double limit)
{
    // Each piece with its next character is measured as TLabelNW::GetTextWidth measures a text whole
    // (advances summed from the left, the overhangs of its first and last character), but from the
    // piece's running sum, so that a long line wraps in linear time.
    QStringList out;
    QString piece;
    double advances = 0;
    bool first = true;
    // The running advance sum plus the left overhang of the piece's first character and the right
    // overhang of the candidate character decides whether the character still fits.
    for (const QString& ch : splitCodePoints(line)) {
        const double withCh = t.advanceSum(ch, advances);
        const double w = t.scaledWidth(withCh) + t.leftOverhangF(piece.isEmpty() ? ch : piece) + t.rightOverhangF(ch);
        // A character that overflows starts a new piece. On the very first character nothing is
        // emitted, so no empty piece comes first. A single character wider than the limit still
        // forms a piece of its own.
        if (w > limit) {
            if (!first)
                out << piece;
            piece = ch;
            advances = t.advanceSum(ch);
        } else {
            piece += ch;
            advances = withCh;
        }
        first = false;
    }
    // The last piece is always emitted, so the result is never empty; an empty line gives one
    // empty piece.
    out << piece;
    return out;
}

namespace {

// Space, ideographic space and tab count as blanks.
bool isBlank(const QString& ch) { return ch == QLatin1String(" ") || ch == QStringLiteral("\u3000") || ch == QLatin1String("\t"); }

// A wide (East Asian) character: a line may break before and after it.
bool isWide(const QString& ch)
{
    const char32_t c = ch.isEmpty() ? 0 : QStringView(ch).toUcs4().value(0);
    // Code points from U+2E80 up count as wide, except those from U+FF61 to U+FFDC.
    return c >= 0x2E80 && !(c >= 0xFF61 && c <= 0xFFDC);
}

// Characters after which a word may be broken: hyphens, slashes, the separators of lists and the
// dots and underscores that join the parts of file names.
bool breaksAfter(const QString& ch)
{
    static const QString marks = QStringLiteral("-/,;._)]}\u2010\u2013\u2014");
    // Only single UTF-16 units are checked, so surrogate pairs never match.
    return ch.size() == 1 && marks.contains(ch.front());
}

QString trimmedEnd(QString s)
{
    while (!s.isEmpty() && isBlank(s.right(1)))
        s.chop(1);
    return s;
}

// The text cut into runs that each end where a break is allowed: after a blank (the last of several)
// and on either side of a wide character; with marks also after a hyphen, slash, separator, dot or
// underscore that a letter follows. Blanks before the first letter belong to it.
QStringList breakRuns(const QString& text, bool marks)
{
    const QStringList cps = splitCodePoints(text);
    QStringList runs;
    QString run;
    bool letters = false;
    for (int i = 0; i < cps.size(); ++i) {
        const QString& ch = cps[i];
        run += ch;
        letters = letters || !isBlank(ch);
        const bool last = i + 1 == cps.size();
        const QString next = last ? QString() : cps[i + 1];
        bool cut = false;
        // No cut is made until a non-blank has been seen, so leading blanks stay with the first
        // word. After a blank, a cut happens only when the next character is not a blank, so a run
        // of blanks stays together. Example: "a  b" gives "a  " and "b". With marks, "foo-bar"
        // gives "foo-" and "bar".
        if (letters && !last) {
            if (isBlank(ch))
                cut = !isBlank(next);
            else
                cut = (marks && breaksAfter(ch) && !isBlank(next)) || isWide(ch) || isWide(next);
        }
        if (cut) {
            runs << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// Greedy lines over runs: each run joins the line when the line without its closing blanks still
// fits. A run too wide on its own breaks at its marks (at the level of words), then between
// characters. The last line keeps its closing blanks, so that the caller may go on after it.
QStringList fillRuns(const QStringList& runs, const GdiText& t, double limit, bool words)
{
    // Closing blanks are ignored when testing the fit, so a line may end in blanks that overhang
    // the limit.
    auto fits = [&](const QString& s) { return TLabelNW::GetTextWidth(t, trimmedEnd(s)) <= limit; };
    QStringList out;
    QString piece;
    for (const QString& r : runs) {
        if (fits(piece + r)) {
            piece += r;
            continue;
        }
        // The current line is emitted without its closing blanks. A piece holding only blanks is
        // kept and carried into the next word.
        if (!trimmedEnd(piece).isEmpty()) {
            out << trimmedEnd(piece);
            piece.clear();
        }
        const QString word = piece + r;
        if (fits(word)) {
            piece = word;
            continue;
        }
        // Breaking a word goes at most two levels deep: first at marks (the recursion passes
        // words=false), then between characters via wrapAcross. The last part stays open, so later
        // runs may join it.
        const QStringList parts = words ? fillRuns(breakRuns(word, true), t, limit, false) : wrapAcross(word, t, limit);
        out += parts.mid(0, parts.size() - 1);
        piece = parts.last();
    }
    out << piece;
    return out;
}

} // namespace

QStringList wrapAcrossAtWords(const QString& line, const GdiText& t, double limit)
{
    const QStringList runs = breakRuns(line, false);
    // An empty line produces no runs and is returned unchanged as one piece.
    if (runs.isEmpty())
        return {line};
    QStringList out = fillRuns(runs, t, limit, true);
    const QString end = trimmedEnd(out.last());
    // The closing blanks are trimmed from the last line unless the text was a single line of
    // blanks only, which is kept as it is. An empty last line is then dropped when other lines
    // precede it.
    if (!end.isEmpty() || out.size() > 1)
        out.last() = end;
    if (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

QStringList labelWrapAcross(const TLabelNW* l, const QString& line, const GdiText& t, double limit)
{
    // A null label or an empty ExifItem selects wrapping between characters.
    return l && !l->ExifItem.isEmpty() ? wrapAcrossAtWords(line, t, limit) : wrapAcross(line, t, limit);
}

QStringList wrapDown(const QString& line, const GdiText& t, double limit)
{
    QStringList out;
    const QStringList cps = splitCodePoints(line);
    QString col;
    double running = 0;
    // After each character is added, running measures the column with the following character
    // included. This look-ahead lets the next iteration start a new column before that character
    // would overflow the limit.
    for (int i = 0; i < cps.size(); ++i) {
        if (running > limit) {
            if (i != 0)
                out << col;
            col = cps[i];
            running = TLabelNW::GetTextWidth(t, col);
        } else {
            col += cps[i];
            running = TLabelNW::GetTextWidth(t, i + 1 < cps.size() ? col + cps[i + 1] : col);
        }
    }
    out << col;
    return out;
}

// Example, with extent 100 and total 40: top gives 2, centre 30 and bottom 58. A block taller than
// the extent gives a negative offset, so it starts above the frame and is clipped.
int labelLayoutOffset(int layout, int extent, int total)
{
    if (layout == lbl::tlCenter)
        return (extent - total) / 2;
    if (layout == lbl::tlBottom)
        return extent - total - 2;
    return 2;
}

// Example, with W 200, w 50 and overhang o 3: right gives 147, centre 78 and left 3.
int labelAlignOffset(int alignment, int W, int w, int o)
{
    if (alignment == lbl::taRightJustify)
        return W - (w - o) - 2;
    if (alignment == lbl::taCenter)
        return o + (W - w) / 2;
    return o;
}

// Columns are drawn from this right edge towards the left.
int labelFirstColumnRight(int alignment, int W, int total)
{
    if (alignment == lbl::taRightJustify)
        return W - 2;
    if (alignment == lbl::taCenter)
        return (W - total) / 2 + total;
    return total + 2;
}

void LabelTextOut(QObject* control, QPainter& p, int dpi, const LabelTarget& target)
{
    auto* l = qobject_cast<TLabelNW*>(control);
    // Non-labels and non-positive resolutions draw nothing.
    if (!l || dpi <= 0)
        return;
    if (l->TateYokoKbn)
        LabelTextOutYoko(l, p, dpi, target);
    else
        LabelTextOutTate(l, p, dpi, target);
}

namespace {

// The widest (longest) piece, the first of equal widths.
QString widestOf(const QStringList& pieces, const GdiText& t)
{
    QString best;
    double bestW = -1;
    for (const QString& s : pieces) {
        const double w = TLabelNW::GetTextWidth(t, s);
        // The comparison is strict, so the first of equal widths wins; an empty list gives an
        // empty string.
        if (w > bestW) {
            bestW = w;
            best = s;
        }
    }
    return best;
}

} // namespace

QStringList LabelTextOutYoko(TLabelNW* l, QPainter& p, int dpi, const LabelTarget& target)
{
    const OutFrame f = outFrame(l, dpi, target);
    if (target.ownCanvas)
        l->LongString.clear();
    const GdiText t(labelGdiFont(l, dpi));
    fillBackground(l, p, f);
    const int W = f.W(), H = f.H();
    // The own canvas wraps to the frame width. Any other target wraps to the measured width of the
    // stored LongString, so it breaks where the last own-canvas paint did.
    const double limit = target.ownCanvas ? W : TLabelNW::GetTextWidth(t, l->LongString);
    QStringList pieces;
    for (const QString& line : labelLines(l->GetLabelText()))
        pieces += labelWrapAcross(l, line, t, limit);
    const int n = int(pieces.size());
    const int h = t.height();
    const int block = n * h;
    if (target.ownCanvas)
        l->LongString = widestOf(pieces, t);
    // The line gap is Gyoukan steps of 0.5 mm converted to target pixels. Example: 3 lines of
    // height 20 with gap 4 give total = 2*4 + 60 = 68.
    const int g = MmToPixels(dpi, 0.5) * l->Gyoukan;
    const int total = (n - 1) * g + block;
    int lineOff = labelLayoutOffset(l->Layout, H, total);
    const QRect clip = f.rect();
    for (const QString& piece : pieces) {
        const int o = t.leftOverhang(piece);
        const int w = vcl::roundInt(TLabelNW::GetTextWidth(t, piece));
        const int off = labelAlignOffset(l->Alignment, W, w, o);
        // Each line is clipped to the frame, so overflowing text is cut at the label's edges.
        t.draw(p, f.left + off, f.top + lineOff, piece, &clip);
        lineOff += h + g;
    }
    drawUnderline(l, p, dpi, f, target);
    return pieces;
}

QStringList LabelTextOutTate(TLabelNW* l, QPainter& p, int dpi, const LabelTarget& target)
{
    const OutFrame f = outFrame(l, dpi, target);
    if (target.ownCanvas)
        l->LongString.clear();
    const GdiText t(labelGdiFont(l, dpi));
    fillBackground(l, p, f);
    const int W = f.W(), H = f.H();
    // On the own canvas, columns wrap to 98% of the frame height.
    const double limit = target.ownCanvas ? vcl::roundInt(H * 0.98) : TLabelNW::GetTextWidth(t, l->LongString);
    QStringList cols;
    for (const QString& line : labelLines(l->GetLabelText()))
        cols += wrapDown(line, t, limit);
    const int n = int(cols.size());
    // Every column is given the width of one wide character, which also sets the step between
    // columns.
    const int c = vcl::roundInt(TLabelNW::GetTextWidth(t, QStringLiteral("阿")));
    const int block = n * c;
    if (target.ownCanvas)
        l->LongString = widestOf(cols, t);
    const int g = MmToPixels(dpi, 0.5) * l->Gyoukan;
    const int total = (n - 1) * g + block;
    int x0 = labelFirstColumnRight(l->Alignment, W, total);
    const QRect clip = f.rect();
    for (const QString& col : cols) {
        const int len = vcl::roundInt(TLabelNW::GetTextWidth(t, col));
        // Each column is placed vertically by Layout, using its own measured length.
        const int off = labelLayoutOffset(l->Layout, H, len);
        t.drawColumn(p, f.left + x0, f.top + off, col, &clip);
        x0 -= c + g;
    }
    drawUnderline(l, p, dpi, f, target);
    return cols;
}
