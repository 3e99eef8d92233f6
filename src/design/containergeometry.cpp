#include "design/containergeometry.h"

#include <algorithm>
#include <cmath>

#include "common/libprint.h"
#include "platform/vclmath.h"

namespace cgeo {

namespace {

int rnd(double x) { return vcl::roundInt(x); }
// A millimetre field in pixels: at least 1, and 0 for a field of 0.
int fieldPx(int dpi, double mm) { return mm == 0 ? 0 : std::max(1, MmToPixels(dpi, mm)); }

} // namespace

double roundMm2(double mm)
{
    // Typed millimetres are decimal numbers: a value whose hundredths are a decimal half lands a hair
    // beside the half in binary; treat it as the half it stands for.
    const double x = mm * 100.0;
    const double fl = std::floor(x);
    const double tol = 1e-7 * std::max(1.0, std::fabs(x));
    if (std::fabs(x - fl - 0.5) <= tol)
        return static_cast<double>(vcl::roundHalfEven(fl + 0.5)) / 100.0;
    return static_cast<double>(vcl::roundHalfEven(x)) / 100.0;
}

int designDpiAt(int screenPpi, int zoom) { return rnd(static_cast<double>(screenPpi) * zoom / 100.0); }

double minImageMiri(int screenPpi, int zoom)
{
    const int dpi = designDpiAt(screenPpi, zoom);
    if (dpi <= 0)
        return 0;
    return roundMm2(PixelsToMmF(dpi, 25.0 * zoom / 100.0));
}

QRect labelRectInBase(QSize base, int zoom)
{
    int w = rnd(120.0 * zoom / 100.0), h = rnd(20.0 * zoom / 100.0);
    int x = 0, y = 0;
    if (w > base.width())
        w = base.width();
    else
        x = (base.width() - w) / 2;
    if (h > base.height())
        h = base.height();
    else
        y = (base.height() - h) / 2;
    return QRect(x, y, w, h);
}

// ---------------------------------------------------------------- multi-image frame

MlImagePx mlImagePixels(const MlImageParams& p, int dpi)
{
    MlImagePx x;
    x.T = fieldPx(dpi, p.titleMiri);
    x.C = fieldPx(dpi, p.captionMiri);
    x.L = p.kousiFlg ? fieldPx(dpi, p.kousiMiri) : 0;
    x.F = p.komaWakuFlg ? fieldPx(dpi, p.komaWakuMiri) : 0;
    x.IW = fieldPx(dpi, p.imageWidthMiri);
    x.IH = fieldPx(dpi, p.imageHeightMiri);
    x.CW = x.IW + 2 * x.F;
    x.CH = x.IH + 2 * x.F;
    x.TB = p.titleFlg ? x.T + (p.titleWakuFlg ? x.L : 0) : 0;
    x.TO = p.titleIchi == 0 ? x.TB : 0;
    x.n = std::max(1, p.hCnt);
    x.m = std::max(1, p.vCnt);
    x.side = p.captionFlg && (p.captionIchi == 1 || p.captionIchi == 3);
    x.topBottom = p.captionFlg && (p.captionIchi == 0 || p.captionIchi == 2);
    return x;
}

QSize mlImageSize(const MlImageParams& p, int dpi)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    const int w = x.side ? x.n * (x.CW + x.C) + x.L * (2 * x.n + 1) : x.n * x.CW + x.L * (x.n + 1);
    const int h = x.TB + (x.topBottom ? x.m * (x.CH + x.C) + x.L * (2 * x.m + 1) : x.m * x.CH + x.L * (x.m + 1));
    return QSize(w, h);
}

QPoint mlImagePitch(const MlImageParams& p, int dpi)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    return QPoint(x.side ? x.IW + 2 * x.F + x.C + 2 * x.L : x.IW + 2 * x.F + x.L,
                  x.topBottom ? x.IH + 2 * x.F + x.C + 2 * x.L : x.IH + 2 * x.F + x.L);
}

QRect mlImageTitleRect(const MlImageParams& p, int dpi)
{
    if (!p.titleFlg)
        return QRect();
    const MlImagePx x = mlImagePixels(p, dpi);
    const int w0 = x.side ? x.n * (x.CW + x.C) + x.L * (2 * x.n - 1) : x.n * x.CW + x.L * (x.n - 1);
    const int gb = x.topBottom ? x.m * (x.CH + x.C) + x.L * (2 * x.m + 1) : x.m * x.CH + x.L * (x.m + 1);
    const bool above = p.titleIchi == 0;
    if (!p.titleWakuFlg)
        return QRect(0, above ? 0 : gb, w0 + 2 * x.L, x.T);
    return QRect(x.L, above ? x.L : gb, w0, x.T);
}

QRect mlImageOuterRect(const MlImageParams& p, int dpi, int g, int r, int h, int v)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    const int ichi = p.captionIchi;
    int left, top;
    if (p.captionFlg && ichi == 1)
        left = r * (x.CW + x.C) + x.L * (2 * r + 1);
    else if (p.captionFlg && ichi == 3)
        left = x.C * (r + 1) + r * x.CW + x.L * (2 * r + 2);
    else
        left = r * x.CW + x.L * (r + 1);
    if (p.captionFlg && ichi == 0)
        top = x.TO + x.C * (g + 1) + g * x.CH + x.L * (2 * g + 2);
    else if (p.captionFlg && ichi == 2)
        top = x.TO + g * (x.CH + x.C) + x.L * (2 * g + 1);
    else
        top = x.TO + g * x.CH + x.L * (g + 1);
    h = std::max(1, h);
    v = std::max(1, v);
    int w = h * x.CW + x.L * (h - 1);
    int ht = v * x.CH + x.L * (v - 1);
    if (x.side)
        w += (h - 1) * (x.C + x.L);
    if (x.topBottom)
        ht += (v - 1) * (x.C + x.L);
    return QRect(left, top, w, ht);
}

QRect mlImageInnerRect(const MlImageParams& p, int dpi, QSize outer)
{
    if (!p.komaWakuFlg)
        return QRect(QPoint(0, 0), outer);
    const int f = std::max(1, MmToPixels(dpi, p.komaWakuMiri));
    return QRect(f, f, outer.width() - 2 * f, outer.height() - 2 * f);
}

QRect mlImageCaptionRect(const MlImageParams& p, int dpi, int g, int r, int h, int v)
{
    if (!p.captionFlg)
        return QRect();
    const MlImagePx x = mlImagePixels(p, dpi);
    const QRect cell = mlImageOuterRect(p, dpi, g, r, 1, 1);
    h = std::max(1, h);
    v = std::max(1, v);
    switch (p.captionIchi) {
    case 0:
        return QRect(cell.left(), x.TO + g * (x.CH + x.C) + x.L * (2 * g + 1), h * x.CW + x.L * (h - 1), x.C);
    case 2: {
        const int gg = g + v;
        return QRect(cell.left(), x.TO + gg * x.CH + (gg - 1) * x.C + 2 * x.L * gg, h * x.CW + x.L * (h - 1), x.C);
    }
    case 1: {
        const int rr = r + h;
        return QRect(rr * x.CW + (rr - 1) * x.C + 2 * x.L * rr, cell.top(), x.C, v * x.CH + x.L * (v - 1));
    }
    default:
        return QRect(r * (x.CW + x.C) + x.L * (2 * r + 1), cell.top(), x.C, v * x.CH + x.L * (v - 1));
    }
}

// A lattice piece stands on the grid line inside a merged group: a vertical one along the right
// edge of column r, a horizontal one along the bottom edge of row g, reaching one lattice width
// beyond the group on both ends. Without captions this is the lattice the frame shows between
// unmerged cells; with captions the line follows the cell edges (the captions of a group are one band).
QRect mlImageLatticeV(const MlImageParams& p, int dpi, int r, int g0, int v)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    const QRect span = mlImageOuterRect(p, dpi, g0, r, 1, v);
    return QRect(span.left() + x.CW, span.top() - x.L, x.L, span.height() + 2 * x.L);
}

QRect mlImageLatticeH(const MlImageParams& p, int dpi, int g, int r0, int h)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    const QRect span = mlImageOuterRect(p, dpi, g, r0, h, 1);
    return QRect(span.left() - x.L, span.top() + x.CH, span.width() + 2 * x.L, x.L);
}

int mlImageSpanColumns(const MlImageParams& p, int dpi, int width)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    for (int k = 1; k <= x.n; ++k) {
        const int span = x.side ? k * (x.CW + x.C) + (2 * k - 1) * x.L : k * x.CW + (k - 1) * x.L;
        if (span >= width)
            return k;
    }
    return 0;
}

int mlImageSpanRows(const MlImageParams& p, int dpi, int height)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    for (int k = 1; k <= x.m; ++k) {
        const int span = x.topBottom ? k * (x.CH + x.C) + (2 * k - 1) * x.L : k * x.CH + (k - 1) * x.L;
        if (span >= height)
            return k;
    }
    return 0;
}

QSize mlImageMinPicture(const MlImageParams& p, int zoom, bool lock)
{
    const double a = 25.0 * zoom / 100.0;
    const double q = p.imageRatio;
    if (!lock || !(q > 0))
        return QSize(rnd(a), rnd(a));
    if (q >= 1)
        return QSize(rnd(a / q), rnd(a));
    return QSize(rnd(a), rnd(a * q));
}

QSize mlImageMaxPicture(const MlImageParams& p, int dpi, bool lock)
{
    const int M = MmToPixels(dpi, 300);
    const double q = p.imageRatio;
    if (!lock || !(q > 0))
        return QSize(M, M);
    if (q >= 1)
        return QSize(rnd(M / q), M);
    return QSize(M, rnd(M * q));
}

QSize mlImageMinSize(const MlImageParams& p, int dpi, int zoom, bool lock)
{
    const MlImagePx x = mlImagePixels(p, dpi);
    const QSize mp = mlImageMinPicture(p, zoom, lock);
    const int w = x.side ? x.C * x.n + x.L * (2 * x.n + 1) + x.n * 2 * x.F + x.n * mp.width()
                         : x.L * (x.n + 1) + x.n * 2 * x.F + x.n * mp.width();
    const int h = x.topBottom ? x.TB + x.C * x.m + x.L * (2 * x.m + 1) + x.m * 2 * x.F + x.m * mp.height()
                              : x.TB + x.L * (x.m + 1) + x.m * 2 * x.F + x.m * mp.height();
    return QSize(w, h);
}

MlImageResize mlImageResize(const MlImageParams& p, int dpi, int zoom, int s, bool height, bool lock, double minMiri)
{
    (void)zoom;
    const MlImagePx x = mlImagePixels(p, dpi);
    const QSize maxPic = mlImageMaxPicture(p, dpi, lock);
    const double q = p.imageRatio;
    const bool useLock = lock && q > 0;
    MlImageResize out;
    double w = p.imageWidthMiri, h = p.imageHeightMiri;
    auto limited = [&](double e, double upper) { return e >= upper ? upper : (e > minMiri ? e : minMiri); };
    if (height) {
        const int R = x.topBottom ? x.TB + x.m * (x.C + 2 * x.F) + x.L * (2 * x.m + 1)
                                  : x.TB + 2 * x.F * x.m + x.L * (x.m + 1);
        const double e = PixelsToMm(s - R, dpi) / x.m;
        h = limited(e, PixelsToMm(maxPic.height(), dpi));
        if (useLock) {
            w = h / q;
            if (!(w > minMiri)) {
                w = minMiri;
                h = minMiri * q;
            }
        }
    } else {
        const int R = x.side ? x.n * (x.C + 2 * x.F) + x.L * (2 * x.n + 1) : 2 * x.F * x.n + x.L * (x.n + 1);
        const double e = PixelsToMm(s - R, dpi) / x.n;
        w = limited(e, PixelsToMm(maxPic.width(), dpi));
        if (useLock) {
            h = w * q;
            if (!(h > minMiri)) {
                h = minMiri;
                w = minMiri / q;
            }
        }
    }
    if (w * h * x.m * x.n > kMlImageAreaLimit) {
        w = p.imageWidthMiri;
        h = p.imageHeightMiri;
        out.refused = true;
    }
    out.imageWidthMiri = w;
    out.imageHeightMiri = h;
    MlImageParams np = p;
    np.imageWidthMiri = w;
    np.imageHeightMiri = h;
    out.size = mlImageSize(np, dpi);
    return out;
}

// ---------------------------------------------------------------- contact sheet

bool isKnownFilmType(int type) { return (type >= 10 && type <= 16) || type == 99; }

double filmTypeRatio(int type)
{
    switch (type) {
    case 11: return 1.33;
    case 12: return 1.0;
    case 13: return 1.25;
    case 14: return 1.16;
    case 15: return 1.77;
    case 16: return 2.7;
    default: return 1.5;  // 10, 99 and codes outside the table
    }
}

ContactGeometry contactGeometry(const std::vector<ContactCell>& cells, int dpi, double filmHeightMiri)
{
    ContactGeometry g;
    g.H = dpi * filmHeightMiri / 25.4;
    g.I = 0.7 * g.H;
    g.b = (g.H - g.I) / 4;
    g.G = std::max(1, rnd(0.018 * g.H));
    const bool anyKnown = std::any_of(cells.begin(), cells.end(),
                                      [](const ContactCell& c) { return c.found && isKnownFilmType(c.aspect); });
    const double i99 = rnd(dpi * filmHeightMiri / 25.4 * 0.7);
    g.widths.assign(cells.size(), 0.0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const ContactCell& c = cells[i];
        if (!anyKnown)
            g.widths[i] = 1.5 * g.I;
        else if (!c.found)
            continue;
        else if (c.aspect == 99)
            g.widths[i] = rnd(i99 * (c.aspect2 > 0 ? c.aspect2 : 1.5));
        else
            g.widths[i] = filmTypeRatio(c.aspect) * g.I;
        g.total += g.widths[i] + 2 * g.G;
    }
    return g;
}

QRect contactCellRect(const ContactGeometry& g, int n)
{
    double x = g.G;
    for (int i = 0; i < n && i < static_cast<int>(g.widths.size()); ++i)
        if (g.widths[i] > 0)
            x += g.widths[i] + 2 * g.G;
    const double w = n >= 0 && n < static_cast<int>(g.widths.size()) ? g.widths[n] : 0;
    return QRect(rnd(x), rnd(2 * g.b), rnd(w), rnd(g.I));
}

QSize contactSheetSize(const ContactGeometry& g)
{
    int w = rnd(g.total);
    for (int i = static_cast<int>(g.widths.size()) - 1; i >= 0; --i) {
        if (g.widths[i] <= 0)
            continue;
        const QRect last = contactCellRect(g, i);
        if (last.x() + last.width() >= w)
            w = last.x() + last.width() + 1;
        break;
    }
    return QSize(w, rnd(g.H));
}

QSize contactMinSize(const std::vector<ContactCell>& cells, int dpi, double minMiri)
{
    const ContactGeometry g = contactGeometry(cells, dpi, minMiri / 0.7);
    return QSize(rnd(g.total), rnd(g.H));
}

QSize contactMaxSize(const std::vector<ContactCell>& cells, int dpi)
{
    const ContactGeometry g = contactGeometry(cells, dpi, 200 / 0.7);
    return QSize(rnd(g.total), rnd(g.H));
}

QRect contactResizeBounds(QRect old, int s, bool height, QSize minSize, QSize maxSize)
{
    const double q = old.width() > 0 ? static_cast<double>(old.height()) / old.width() : 0;
    QSize ns;
    if (!height) {
        if (s <= minSize.width())
            ns = minSize;
        else if (s >= maxSize.width())
            ns = maxSize;
        else
            ns = QSize(s, vcl::truncInt(s * q));
        return QRect(old.left(), old.top() + (old.height() - ns.height()) / 2, ns.width(), ns.height());
    }
    if (s <= minSize.height())
        ns = minSize;
    else if (s >= maxSize.height())
        ns = maxSize;
    else
        ns = QSize(q > 0 ? vcl::truncInt(s / q) : old.width(), s);
    return QRect(old.left() + (old.width() - ns.width()) / 2, old.top(), ns.width(), ns.height());
}

Perforations contactPerforations(const ContactGeometry& g, int width)
{
    Perforations p;
    const double w10 = 1.5 * g.I;
    p.pw = rnd(0.051 * w10);
    p.pitch = rnd(0.128 * w10);
    p.pg = p.pitch - p.pw;
    p.corner = std::max(1, rnd(p.pw / 4.5));
    if (p.pw + p.pg <= 0)
        return p;
    for (int m = rnd(p.pg / 2.0); m < width; m += p.pw + p.pg)
        p.lefts.push_back(m);
    return p;
}

PerforationNumbers contactPerforationNumbers(const ContactGeometry& g, int width, int startKomaNo,
                                             int startParfolationNo)
{
    PerforationNumbers out;
    const Perforations pf = contactPerforations(g, width);
    const int step = pf.pw + pf.pg;
    if (step <= 0)
        return out;
    double a = pf.pg / 2.0;
    int k = 0;
    int o = rnd(a);
    int drawn = 0;
    int kLast = 0, kSecondLast = 0;
    while (o + pf.pw < width + 8 * step) {
        if ((k - startParfolationNo) % 8 == 0) {
            out.marks.emplace_back(o - pf.pg / 2.0, startKomaNo + drawn);
            ++drawn;
            kSecondLast = kLast;
            kLast = k;
        }
        ++k;
        a += step;
        o = rnd(a);
    }
    out.endKomaNo = drawn > 0 ? out.marks.back().second - 1 : -1;
    out.endParfolationCnt = k - (drawn >= 2 ? kSecondLast : 0);
    return out;
}

// ---------------------------------------------------------------- photo frame

PhotoPx photoPixels(const PhotoParams& p, int dpi, QSize minCell)
{
    PhotoPx x;
    if (p.fuchiFlg && p.fuchiMiri != 0)
        x.B = std::max(0, MmToPixels(dpi, p.fuchiMiri));
    if (p.captionFlg && p.captionMiri != 0)
        x.Cp = std::max(0, MmToPixels(dpi, p.captionMiri));
    x.KW = p.komaWidthMiri == 0 ? 0 : std::max(MmToPixels(dpi, p.komaWidthMiri), minCell.width());
    x.KH = p.komaHeightMiri == 0 ? 0 : std::max(MmToPixels(dpi, p.komaHeightMiri), minCell.height());
    x.E = p.captionFlg && p.captionFuchiFlg ? x.B : 0;
    x.side = p.captionFlg && (p.captionIchi == 1 || p.captionIchi == 3);
    return x;
}

QSize photoSize(const PhotoPx& x, int captionIchi)
{
    if (captionIchi == 1 || captionIchi == 3)
        return QSize(x.B + x.KW + x.Cp + x.E + x.B, x.B + x.KH + x.B);
    return QSize(x.B + x.KW + x.B, x.B + x.Cp + x.E + x.KH + x.B);
}

QRect photoKomaRect(const PhotoPx& x, int captionIchi)
{
    const int left = captionIchi == 3 ? x.E + x.Cp + x.B : x.B;
    const int top = captionIchi == 0 ? x.Cp + x.B + x.E : x.B;
    return QRect(left, top, x.KW, x.KH);
}

QRect photoCaptionRect(const PhotoPx& x, int captionIchi, bool captionFuchiFlg)
{
    int w, h;
    if (captionIchi == 1 || captionIchi == 3) {
        w = x.Cp;
        h = captionFuchiFlg ? x.KH : x.KH + 2 * x.B;
    } else {
        h = x.Cp;
        w = captionFuchiFlg ? x.KW : x.KW + 2 * x.B;
    }
    const int left = captionIchi == 1 ? x.KW + 2 * x.B : (captionFuchiFlg ? x.B : 0);
    const int top = captionIchi == 2 ? x.KH + 2 * x.B : (captionFuchiFlg ? x.B : 0);
    return QRect(left, top, w, h);
}

QSize photoCellLimit(bool max, double q, bool hasImage, int dpi, int zoom)
{
    const bool ratio = hasImage && q > 0;
    if (!max) {
        const double a = 25.0 * zoom / 100.0;
        if (!ratio)
            return QSize(rnd(a), rnd(a));
        if (q >= 1)
            return QSize(rnd(a), rnd(a * q));
        return QSize(rnd(a / q), rnd(a));
    }
    const int M = MmToPixels(dpi, 1200);
    if (!ratio)
        return QSize(M, M);
    if (q >= 1)
        return QSize(rnd(M / q), M);
    return QSize(M, rnd(M * q));
}

QSize photoLimitSize(const PhotoPx& x, int captionIchi, QSize cell)
{
    const bool side = captionIchi == 1 || captionIchi == 3;
    return QSize((side ? x.Cp + x.E : 0) + x.B + cell.width() + x.B,
                 (side ? 0 : x.Cp + x.E) + x.B + cell.height() + x.B);
}

PhotoResize photoResize(const PhotoParams& p, const PhotoPx& x, int dpi, int s, bool height, bool applyRatio, double q,
                        double minMiri, QSizeF maxMiri)
{
    PhotoResize r{p.komaWidthMiri, p.komaHeightMiri};
    const bool tb = !(p.captionIchi == 1 || p.captionIchi == 3);
    auto limited = [&](double e, double upper) { return e >= upper ? upper : (e > minMiri ? e : minMiri); };
    const bool ratio = applyRatio && q != 0;
    if (height) {
        const int px = tb ? s - (x.B + x.Cp + x.E + x.B) : s - 2 * x.B;
        r.komaHeightMiri = limited(PixelsToMm(px, dpi), maxMiri.height());
        if (ratio) {
            r.komaWidthMiri = r.komaHeightMiri / q;
            if (!(r.komaWidthMiri > minMiri)) {
                r.komaWidthMiri = minMiri;
                r.komaHeightMiri = minMiri * q;
            }
        }
    } else {
        const int px = tb ? s - 2 * x.B : s - (x.B + x.E + x.Cp + x.B);
        r.komaWidthMiri = limited(PixelsToMm(px, dpi), maxMiri.width());
        if (ratio) {
            r.komaHeightMiri = q * r.komaWidthMiri;
            if (!(r.komaHeightMiri > minMiri)) {
                r.komaHeightMiri = minMiri;
                r.komaWidthMiri = minMiri / q;
            }
        }
    }
    return r;
}

// ---------------------------------------------------------------- rotation

TurnState turnNormalised(TurnState s, int a, bool x, bool y)
{
    s.rotate += a;
    if (x)
        s.turnX = !s.turnX;
    else if (y)
        s.turnY = !s.turnY;
    if ((x || y) && s.rotate != 0 && s.rotate != 18000)
        s.rotate += 18000;
    if (s.rotate >= 36000)
        s.rotate -= 36000;
    else if (s.rotate <= -36000)
        s.rotate += 36000;
    if (s.rotate == 18000 && s.turnX && s.turnY)
        s = TurnState{};
    return s;
}

QRect shadowRect(QRect e)
{
    return QRect(e.x() + 5, e.y() + 5, rnd(e.width() * 1.03), rnd(e.height() * 1.05));
}

} // namespace cgeo
