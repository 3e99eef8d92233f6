#pragma once
// Integer arithmetic with the rounding rules the program's geometry is defined by.
// Use these instead of qRound/std::round anywhere a pixel or millimetre value is computed.
#include <cmath>
#include <cstdint>
#include <limits>

namespace vcl {

// Rounds to the nearest integer; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline std::int64_t roundHalfEven(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double r = std::nearbyint(x);  // default FE_TONEAREST: ties to even
    if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

inline int roundInt(double x)
{
    const std::int64_t r = roundHalfEven(x);
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// a * b / c computed in 64 bits, the quotient rounded half away from zero.
// A zero divisor or a result outside 32 bits gives -1.
inline int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const bool neg = (p < 0) != (c < 0);
    const std::uint64_t up = p < 0 ? static_cast<std::uint64_t>(-(p + 1)) + 1 : static_cast<std::uint64_t>(p);
    const std::uint64_t uc = c < 0 ? static_cast<std::uint64_t>(-(static_cast<std::int64_t>(c))) : static_cast<std::uint64_t>(c);
    const std::uint64_t q = (up + uc / 2) / uc;
    if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return -1;
    return neg ? -static_cast<int>(q) : static_cast<int>(q);
}

// Drops the fraction (toward zero).
inline std::int64_t trunc(double x)
{
    if (!std::isfinite(x))
        return 0;
    if (x >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
}

inline int truncInt(double x)
{
    const std::int64_t r = trunc(x);
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

} // namespace vcl
