#include "platform/gditext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vclmath.h"

namespace {

// Metrics are read at this em height (pixels) and scaled to the height asked for.
constexpr double RefPx = 1000.0;

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

QString cpString(char32_t cp)
{
    if (cp > 0xFFFF) {
        const char32_t v = cp - 0x10000;
        const QChar pair[2] = {QChar(char16_t(0xD800 + (v >> 10))), QChar(char16_t(0xDC00 + (v & 0x3FF)))};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(cp)));
}

char32_t cpAt(const QString& s, int i, int* len)
{
    const char16_t c = s.at(i).unicode();
    if (isHighSurrogate(c) && i + 1 < s.size() && isLowSurrogate(s.at(i + 1).unicode())) {
        *len = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1).unicode());
    }
    *len = 1;
    return c;
}

char32_t firstCp(const QString& s)
{
    if (s.isEmpty())
        return 0;
    int len = 0;
    return cpAt(s, 0, &len);
}

char32_t lastCp(const QString& s)
{
    if (s.isEmpty())
        return 0;
    const int n = s.size();
    if (n >= 2 && isLowSurrogate(s.at(n - 1).unicode()) && isHighSurrogate(s.at(n - 2).unicode()))
        return QChar::surrogateToUcs4(s.at(n - 2), s.at(n - 1));
    return s.at(n - 1).unicode();
}

QFont baseFont(const GdiFont& f)
{
    QFont q(f.face.isEmpty() ? QStringLiteral("IPAPGothic") : f.face);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
    q.setWeight(f.bold ? QFont::Bold : QFont::Normal);
    q.setItalic(f.italic);
    return q;
}

} // namespace

struct GdiText::Metrics {
    QFont ref;
    QFontMetricsF fm;
    QRawFont raw;
    double ascent = 0, descent = 0;
    QHash<char32_t, double> advances;
    QMutex lock;

    explicit Metrics(const QFont& f) : ref(f), fm(f), raw(QRawFont::fromFont(f))
    {
        ascent = fm.ascent();
        descent = fm.descent();
    }
    double advance(char32_t cp)
    {
        QMutexLocker l(&lock);
        auto it = advances.constFind(cp);
        if (it != advances.constEnd())
            return *it;
        const double a = cp == '\n' || cp == '\r' ? 0.0 : fm.horizontalAdvance(cpString(cp));
        advances.insert(cp, a);
        return a;
    }
    // A character's bearings are asked for again and again while a long text is wrapped: each is
    // taken from the font once.
    double leftBearing(char32_t cp) { return bearings(cp).left; }
    double rightBearing(char32_t cp) { return bearings(cp).right; }

private:
    struct Bearings {
        double left = 0, right = 0;
    };
    QHash<char32_t, Bearings> m_bearings;
    Bearings bearings(char32_t cp)
    {
        if (cp > 0xFFFF)
            return {};
        QMutexLocker l(&lock);
        auto it = m_bearings.constFind(cp);
        if (it != m_bearings.constEnd())
            return *it;
        const QChar ch{char16_t(cp)};
        const Bearings b{fm.leftBearing(ch), fm.rightBearing(ch)};
        m_bearings.insert(cp, b);
        return b;
    }
};

namespace {

std::shared_ptr<GdiText::Metrics> metricsFor(const GdiFont& f)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<GdiText::Metrics>> cache;
    const QString key = f.face + QLatin1Char('\x1f') + QChar(f.bold ? u'b' : u'-') + QChar(f.italic ? u'i' : u'-');
    QMutexLocker l(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont q = baseFont(f);
    q.setPixelSize(int(RefPx));
    auto m = std::make_shared<GdiText::Metrics>(q);
    cache.insert(key, m);
    return m;
}

struct Range {
    char32_t from, to;
};

bool inRanges(char32_t cp, const Range* r, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (cp >= r[i].from && cp <= r[i].to)
            return true;
    return false;
}

bool isSmallKana(char32_t cp)
{
    switch (cp) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083:
    case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3:
    case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7:
    case 0x30EE: case 0x30F5: case 0x30F6:
        return true;
    default:
        return cp >= 0x31F0 && cp <= 0x31FF;
    }
}

bool isVerticalStop(char32_t cp)
{
    return cp == 0x3001 || cp == 0x3002 || cp == 0xFF0C || cp == 0xFF0E;
}

// Full-width characters that run along the line and are turned in a column: the long vowel mark,
// dashes, waves, brackets and the like.
bool turnsInColumn(char32_t cp)
{
    static const Range r[] = {
        {0x2010, 0x2015}, {0x2025, 0x2026}, {0x2190, 0x2190}, {0x2192, 0x2192}, {0x3008, 0x3011},
        {0x3014, 0x301C}, {0x30A0, 0x30A0}, {0x30FC, 0x30FC}, {0xFF08, 0xFF09}, {0xFF0D, 0xFF0D},
        {0xFF1A, 0xFF1E}, {0xFF3B, 0xFF3B}, {0xFF3D, 0xFF3D}, {0xFF3F, 0xFF3F}, {0xFF5B, 0xFF60},
        {0xFFE3, 0xFFE3},
    };
    return inRanges(cp, r, std::size(r));
}

} // namespace

char32_t verticalForm(char32_t cp)
{
    switch (cp) {
    case 0xFF0C: return 0xFE10;  // ，
    case 0x3001: return 0xFE11;  // 、
    case 0x3002: return 0xFE12;  // 。
    case 0xFF1A: return 0xFE13;  // ：
    case 0xFF1B: return 0xFE14;  // ；
    case 0xFF01: return 0xFE15;  // ！
    case 0xFF1F: return 0xFE16;  // ？
    case 0x3016: return 0xFE17;  // 〖
    case 0x3017: return 0xFE18;  // 〗
    case 0x2026: return 0xFE19;  // …
    case 0x2025: return 0xFE30;  // ‥
    case 0x2014: return 0xFE31;  // —
    case 0x2013: return 0xFE32;  // –
    case 0xFF3F: return 0xFE33;  // ＿
    case 0xFF08: return 0xFE35;  // （
    case 0xFF09: return 0xFE36;  // ）
    case 0xFF5B: return 0xFE37;  // ｛
    case 0xFF5D: return 0xFE38;  // ｝
    case 0x3014: return 0xFE39;  // 〔
    case 0x3015: return 0xFE3A;  // 〕
    case 0x3010: return 0xFE3B;  // 【
    case 0x3011: return 0xFE3C;  // 】
    case 0x300A: return 0xFE3D;  // 《
    case 0x300B: return 0xFE3E;  // 》
    case 0x3008: return 0xFE3F;  // 〈
    case 0x3009: return 0xFE40;  // 〉
    case 0x300C: return 0xFE41;  // 「
    case 0x300D: return 0xFE42;  // 」
    case 0x300E: return 0xFE43;  // 『
    case 0x300F: return 0xFE44;  // 』
    default: return 0;
    }
}

bool isUprightInColumn(char32_t cp)
{
    static const Range r[] = {
        {0x00A7, 0x00A8}, {0x00B0, 0x00B1}, {0x00B4, 0x00B4}, {0x00B6, 0x00B6}, {0x00D7, 0x00D7},
        {0x00F7, 0x00F7}, {0x0391, 0x03C9}, {0x0401, 0x0451}, {0x1100, 0x115F}, {0x2010, 0x2312},
        {0x2460, 0x27BF}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE10, 0xFE19},
        {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
        {0x20000, 0x3FFFD},
    };
    return inRanges(cp, r, std::size(r));
}

VertChar verticalSetting(char32_t cp, const std::function<bool(char32_t)>& hasGlyph)
{
    if (const char32_t form = verticalForm(cp); form && hasGlyph && hasGlyph(form))
        return {form, VertSet::Form};
    if (isVerticalStop(cp) || isSmallKana(cp))
        return {cp, VertSet::Shifted};
    if (turnsInColumn(cp))
        return {cp, VertSet::Turned};
    return {cp, isUprightInColumn(cp) ? VertSet::Upright : VertSet::Turned};
}

QStringList splitCodePoints(const QString& text)
{
    QStringList out;
    for (int i = 0; i < text.size();) {
        int len = 0;
        cpAt(text, i, &len);
        out << text.mid(i, len);
        i += len;
    }
    return out;
}

GdiText::GdiText(const GdiFont& font) : m_font(font), m_metrics(metricsFor(font))
{
    const double cellRef = m_metrics->ascent + m_metrics->descent;
    if (font.height < 0)
        m_em = -font.height;
    else if (font.height > 0)
        m_em = cellRef > 0 ? font.height * RefPx / cellRef : font.height;
    else
        m_em = cellRef > 0 ? 16 * RefPx / cellRef : 16;
    m_scale = m_em / RefPx;
}

int GdiText::ascent() const { return vcl::roundInt(m_metrics->ascent * m_scale); }

int GdiText::descent() const
{
    if (m_font.height > 0)
        return m_font.height - ascent();
    if (m_font.height == 0)
        return 16 - ascent();
    return vcl::roundInt(m_metrics->descent * m_scale);
}

double GdiText::advanceSum(const QString& text, double start) const
{
    double w = start;
    for (int i = 0; i < text.size();) {
        int len = 0;
        w += m_metrics->advance(cpAt(text, i, &len));
        i += len;
    }
    return w;
}

double GdiText::widthF(const QString& text) const { return advanceSum(text) * m_scale; }

int GdiText::width(const QString& text) const { return vcl::roundInt(widthF(text)); }

int GdiText::leftOverhang(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const double a = m_metrics->leftBearing(firstCp(text)) * m_scale;
    return a < 0 ? -vcl::roundInt(a) : 0;
}

int GdiText::rightOverhang(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const double c = m_metrics->rightBearing(lastCp(text)) * m_scale;
    return c < 0 ? -vcl::roundInt(c) : 0;
}

double GdiText::leftOverhangF(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const double a = m_metrics->leftBearing(firstCp(text)) * m_scale;
    return a < 0 ? -a : 0;
}

double GdiText::rightOverhangF(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const double c = m_metrics->rightBearing(lastCp(text)) * m_scale;
    return c < 0 ? -c : 0;
}

bool GdiText::hasGlyph(char32_t cp) const { return m_metrics->raw.isValid() && m_metrics->raw.supportsCharacter(uint(cp)); }

QFont GdiText::qfont(const QPainter& p) const
{
    QFont q = baseFont(m_font);
    q.setUnderline(m_font.underline);
    q.setStrikeOut(m_font.strikeOut);
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    q.setPointSizeF(m_em * 72.0 / (dpi > 0 ? dpi : 96));
    return q;
}

namespace {

// Draws the characters of text one by one from the baseline point (x, baseline), each at the sum of
// the advances before it, so that what is drawn is exactly what was measured.
// Draws text from x on the baseline, a character at a time. Characters that stand wholly left or
// right of [visibleLeft, visibleRight] (already widened by a margin) are not drawn: the clip would
// hide them anyway.
void drawRun(QPainter& p, double x, double baseline, const QString& text, GdiText::Metrics& m, double scale,
             double visibleLeft = -std::numeric_limits<double>::infinity(),
             double visibleRight = std::numeric_limits<double>::infinity())
{
    double pos = x;
    for (int i = 0; i < text.size();) {
        int len = 0;
        const char32_t cp = cpAt(text, i, &len);
        const double adv = m.advance(cp) * scale;
        if (cp != ' ' && cp != 0x3000 && cp != '\t' && pos + std::max(adv, 0.0) >= visibleLeft && pos <= visibleRight)
            p.drawText(QPointF(pos, baseline), text.mid(i, len));
        pos += adv;
        i += len;
    }
}

} // namespace

void GdiText::begin(QPainter& p, const QRect* clip) const
{
    p.save();
    if (clip)
        p.setClipRect(*clip, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setFont(qfont(p));
    p.setPen(m_font.color.toQColor());
}

void GdiText::draw(QPainter& p, int x, int y, const QString& text, const QRect* clip) const
{
    if (text.isEmpty())
        return;
    if (!clip) {
        begin(p, clip);
        drawRun(p, x, y + m_metrics->ascent * m_scale, text, *m_metrics, m_scale);
        p.restore();
        return;
    }
    // Only what can show inside the clip is drawn: a label holding a very long text wraps it into
    // thousands of lines, nearly all of them clipped away. The clip and the text share the painter's
    // coordinates, so the test holds under any transform. A margin of a line's height and an em on
    // each side keeps every glyph whose ink reaches past its cell.
    const double lineHeight = (m_metrics->ascent + m_metrics->descent) * m_scale;
    const double margin = std::max({lineHeight, m_em, 1.0});
    const QRectF shown = QRectF(*clip).adjusted(-margin, -margin, margin, margin);
    if (y + lineHeight < shown.top() || y > shown.bottom())
        return;
    begin(p, clip);
    drawRun(p, x, y + m_metrics->ascent * m_scale, text, *m_metrics, m_scale, shown.left(), shown.right());
    p.restore();
}

void GdiText::drawRotated(QPainter& p, int x, int y, const QString& text, int angleTenths, const QRect* clip) const
{
    if (text.isEmpty())
        return;
    begin(p, clip);
    p.translate(x, y);
    p.rotate(-angleTenths / 10.0);
    drawRun(p, 0, m_metrics->ascent * m_scale, text, *m_metrics, m_scale);
    p.restore();
}

void GdiText::drawColumn(QPainter& p, int xRight, int yTop, const QString& text, const QRect* clip) const
{
    if (text.isEmpty())
        return;
    begin(p, clip);
    const double asc = m_metrics->ascent * m_scale;
    const double cell = (m_metrics->ascent + m_metrics->descent) * m_scale;
    const auto has = [this](char32_t c) { return hasGlyph(c); };
    double y = yTop;
    for (int i = 0; i < text.size();) {
        int len = 0;
        const char32_t cp = cpAt(text, i, &len);
        i += len;
        const double adv = m_metrics->advance(cp) * m_scale;
        if (cp == ' ' || cp == 0x3000 || cp == '\t') {
            y += adv;
            continue;
        }
        const VertChar v = verticalSetting(cp, has);
        const QString s = cpString(v.cp);
        if (v.set == VertSet::Turned) {
            // Turned clockwise: the cell's top edge lies along xRight, its length runs downward.
            p.save();
            p.translate(xRight, y);
            p.rotate(90);
            p.drawText(QPointF(0, asc), s);
            p.restore();
        } else {
            const double w = m_metrics->advance(v.cp) * m_scale;
            double dx = (cell - w) / 2, dy = 0;
            if (v.set == VertSet::Shifted) {
                // Into the upper right of the cell, where vertical setting puts them.
                if (isVerticalStop(cp)) {
                    dx += 0.58 * m_em;
                    dy -= 0.58 * m_em;
                } else {
                    dx += 0.1 * m_em;
                    dy -= 0.1 * m_em;
                }
            }
            p.drawText(QPointF(xRight - cell + dx, y + asc + dy), s);
        }
        y += adv;
    }
    p.restore();
}
