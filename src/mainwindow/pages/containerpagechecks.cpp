#include "mainwindow/pages/containerpagechecks.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "design/containergeometry.h"

namespace cpage {

namespace {
constexpr double kMlImageMax = 300;
constexpr double kPhotoMax = 1200;

// The limits of a cell whose ratio r (height / width) is kept: on the wide side (wide) the height
// follows from the width's limits, on the tall side the width from the height's.
SizeLimits ratioLimits(bool keep, double r, bool wide, double m, double max)
{
    if (!keep || !(r > 0))
        return {m, m, max, max};
    if (wide)
        return {m, m * r, max / r, max};
    return {m / r, m, max, max * r};
}

// A typed height with the ratio kept: clamped to its limits, the width following; the smallest
// height of a wide cell and the largest of a tall one may push the width past its own limit.
SizePair heightKeepingRatio(double h, double r, bool wide, const SizeLimits& l)
{
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double w = W(h);
    if (h < l.minH) {
        h = l.minH;
        w = W(h);
        if (wide && w < l.minW) {
            w = l.minW;
            h = H(w);
        }
    } else if (h > l.maxH) {
        h = l.maxH;
        w = W(h);
        if (!wide && w > l.maxW) {
            w = l.maxW;
            h = H(w);
        }
    }
    return {w, h};
}

// A typed width with the ratio kept, the same way round.
SizePair widthKeepingRatio(double w, double r, bool wide, const SizeLimits& l)
{
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double h = H(w);
    if (w < l.minW) {
        w = l.minW;
        h = H(w);
        if (!wide && h < l.minH) {
            h = l.minH;
            w = W(h);
        }
    } else if (w > l.maxW) {
        w = l.maxW;
        h = H(w);
        if (wide && h > l.maxH) {
            h = l.maxH;
            w = W(h);
        }
    }
    return {w, h};
}
} // namespace

SizeLimits mlImageSizeLimits(bool lock, double r, double m) { return ratioLimits(lock, r, r >= 1, m, kMlImageMax); }

SizePair mlImageHeightCheck(double h, double widthField, bool lock, double r, const SizeLimits& l)
{
    if (lock && r > 0)
        return heightKeepingRatio(h, r, r >= 1, l);
    if (h < l.minH)
        h = l.minH;
    else if (h > l.maxH)
        h = l.maxH;
    return {widthField, h};
}

SizePair mlImageWidthCheck(double w, double heightField, bool lock, double r, const SizeLimits& l)
{
    if (lock && r > 0)
        return widthKeepingRatio(w, r, r >= 1, l);
    if (w < l.minW)
        w = l.minW;
    else if (w > l.maxW)
        w = l.maxW;
    return {w, heightField};
}

bool mlImageAreaWithin(int rows, int columns, double w, double h)
{
    return static_cast<double>(rows) * columns * w * h <= cgeo::kMlImageAreaLimit;
}

SizeLimits photoSizeLimits(bool hasPicture, double komaRatio, double r, double m)
{
    return ratioLimits(hasPicture, r, komaRatio >= 1, m, kPhotoMax);
}

SizePair photoHeightCheck(double h, double widthField, bool hasPicture, double komaRatio, double r, const SizeLimits& l)
{
    if (!hasPicture || !(r > 0))
        return {widthField, std::clamp(h, l.minH, std::max(l.minH, l.maxH))};
    return heightKeepingRatio(h, r, komaRatio >= 1, l);
}

SizePair photoWidthCheck(double w, double heightField, bool hasPicture, double komaRatio, double r, const SizeLimits& l)
{
    if (!hasPicture || !(r > 0))
        return {std::clamp(w, l.minW, std::max(l.minW, l.maxW)), heightField};
    return widthKeepingRatio(w, r, komaRatio >= 1, l);
}

IntCheck intFieldCheck(const QString& text, int min, int max, int emptyValue)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {emptyValue, true};
    bool ok = false;
    const qlonglong v = QLocale::c().toLongLong(t, &ok);
    if (!ok)
        return {emptyValue, true};
    if (v < min)
        return {min, true};
    if (v > max)
        return {max, true};
    return {static_cast<int>(v), false};
}

QString formatMm(double mm) { return QString::number(cgeo::roundMm2(mm), 'f', 2); }

double parseMm(const QString& text)
{
    // "1,5" must not read as 15: no group separators are taken.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0;
}

double parseRatio(const QString& text)
{
    const double v = parseMm(text);
    return v > 0 ? v : 1;
}

} // namespace cpage
