#include "mainwindow/containerpagechecks.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "design/containergeometry.h"

namespace cpage {

namespace {
constexpr double kMlImageMax = 300;
constexpr double kPhotoMax = 1200;

SizeLimits ratioLimits(bool keep, double r, double m, double max)
{
    if (!keep || !(r > 0))
        return {m, m, max, max};
    if (r >= 1)
        return {m, m * r, max / r, max};
    return {m / r, m, max, max * r};
}
} // namespace

SizeLimits mlImageSizeLimits(bool lock, double r, double m) { return ratioLimits(lock, r, m, kMlImageMax); }

SizePair mlImageHeightCheck(double h, double widthField, bool lock, double r, const SizeLimits& l)
{
    const bool keep = lock && r > 0;
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double w = keep ? W(h) : widthField;
    if (!keep || r >= 1) {
        if (h < l.minH) {
            h = l.minH;
            if (keep) {
                w = W(h);
                if (w < l.minW) {
                    w = l.minW;
                    h = H(w);
                }
            }
        } else if (h > l.maxH) {
            h = l.maxH;
            if (keep)
                w = W(h);
        }
    } else {
        if (h < l.minH) {
            h = l.minH;
            w = W(h);
        } else if (h > l.maxH) {
            h = l.maxH;
            w = W(h);
            if (w > l.maxW) {
                w = l.maxW;
                h = H(w);
            }
        }
    }
    return {w, h};
}

SizePair mlImageWidthCheck(double w, double heightField, bool lock, double r, const SizeLimits& l)
{
    const bool keep = lock && r > 0;
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double h = keep ? H(w) : heightField;
    if (!keep || r >= 1) {
        if (w < l.minW) {
            w = l.minW;
            if (keep)
                h = H(w);
        } else if (w > l.maxW) {
            w = l.maxW;
            if (keep) {
                h = H(w);
                if (h > l.maxH) {
                    h = l.maxH;
                    w = W(h);
                }
            }
        }
    } else {
        if (w < l.minW) {
            w = l.minW;
            h = H(w);
            if (h < l.minH) {
                h = l.minH;
                w = W(h);
            }
        } else if (w > l.maxW) {
            w = l.maxW;
            h = H(w);
        }
    }
    return {w, h};
}

bool mlImageAreaWithin(int rows, int columns, double w, double h)
{
    return static_cast<double>(rows) * columns * w * h <= cgeo::kMlImageAreaLimit;
}

SizeLimits photoSizeLimits(bool hasPicture, double komaRatio, double r, double m)
{
    if (!hasPicture || !(r > 0))
        return {m, m, kPhotoMax, kPhotoMax};
    if (komaRatio >= 1)
        return {m, m * r, kPhotoMax / r, kPhotoMax};
    return {m / r, m, kPhotoMax, kPhotoMax * r};
}

SizePair photoHeightCheck(double h, double widthField, bool hasPicture, double komaRatio, double r, const SizeLimits& l)
{
    if (!hasPicture || !(r > 0))
        return {widthField, std::clamp(h, l.minH, std::max(l.minH, l.maxH))};
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double w = W(h);
    if (komaRatio >= 1) {
        if (h < l.minH) {
            h = l.minH;
            w = W(h);
            if (w < l.minW) {
                w = l.minW;
                h = H(w);
            }
        } else if (h > l.maxH) {
            h = l.maxH;
            w = W(h);
        }
    } else {
        if (h < l.minH) {
            h = l.minH;
            w = W(h);
        } else if (h > l.maxH) {
            h = l.maxH;
            w = W(h);
            if (w > l.maxW) {
                w = l.maxW;
                h = H(w);
            }
        }
    }
    return {w, h};
}

SizePair photoWidthCheck(double w, double heightField, bool hasPicture, double komaRatio, double r, const SizeLimits& l)
{
    if (!hasPicture || !(r > 0))
        return {std::clamp(w, l.minW, std::max(l.minW, l.maxW)), heightField};
    auto W = [&](double hh) { return hh / r; };
    auto H = [&](double ww) { return ww * r; };
    double h = H(w);
    if (komaRatio >= 1) {
        if (w < l.minW) {
            w = l.minW;
            h = H(w);
        } else if (w > l.maxW) {
            w = l.maxW;
            h = H(w);
            if (h > l.maxH) {
                h = l.maxH;
                w = W(h);
            }
        }
    } else {
        if (w < l.minW) {
            w = l.minW;
            h = H(w);
            if (h < l.minH) {
                h = l.minH;
                w = W(h);
            }
        } else if (w > l.maxW) {
            w = l.maxW;
            h = H(w);
        }
    }
    return {w, h};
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
