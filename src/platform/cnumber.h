#pragma once
// Numbers as text with a decimal point under every locale. The C library's printf family follows
// the process locale (which a Qt program takes from the user's environment), so texts, settings and
// documents format their numbers here instead.
#include <QString>

#include <charconv>
#include <cmath>
#include <system_error>

namespace cnum {

// The number with `decimals` digits after the point, rounded as printf's "%.Nf" rounds (the exact
// binary value to the nearest, a tie to even); a leading '+' on a positive number when `plusSign`.
// A value that is not finite gives an empty text.
inline QString fixed(double v, int decimals, bool plusSign = false)
{
    if (!std::isfinite(v))
        return QString();
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (r.ec != std::errc())
        return QString();
    QString s = QString::fromLatin1(buf, int(r.ptr - buf));
    if (plusSign && v > 0)
        s.prepend(u'+');
    return s;
}

// The number as printf's "%.Ng" writes it: `significant` digits, trailing zeros dropped, an
// exponent for very large or small values.
inline QString general(double v, int significant)
{
    if (!std::isfinite(v))
        return QString();
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significant < 1 ? 1 : significant);
    if (r.ec != std::errc())
        return QString();
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

} // namespace cnum
