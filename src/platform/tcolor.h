/*
 * Holds a colour in one 32-bit word, the layout the program stores: red in the low byte, green in
 * the next and blue in the third. A top byte of exactly 0x80 marks a system colour, which toQColor
 * resolves through the palette. The tc constants give common colours in this layout.
 */
#pragma once
// A colour as the program stores it: 0x00BBGGRR. System colours (0x80000000 | index) are kept as read.
#include <QColor>
#include <QPalette>
#include <cstdint>

struct TColor {
    std::uint32_t value = 0;

    constexpr TColor() = default;
    constexpr explicit TColor(std::uint32_t v) : value(v) {}

    static constexpr TColor fromRgb(int r, int g, int b)
    {
        // Each component is masked to 8 bits, so out-of-range values wrap instead of spilling into
        // the next byte: fromRgb(256, 1, 2) gives 0x00020100.
        return TColor(static_cast<std::uint32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)));
    }
    static TColor fromQColor(const QColor& c) { return fromRgb(c.red(), c.green(), c.blue()); }

    // Only a top byte of exactly 0x80 counts; any other top byte is read as plain RGB by red,
    // green and blue.
    constexpr bool isSystemColor() const { return (value & 0xFF000000u) == 0x80000000u; }
    constexpr int red() const { return value & 0xFF; }
    constexpr int green() const { return (value >> 8) & 0xFF; }
    constexpr int blue() const { return (value >> 16) & 0xFF; }

    // System colours are resolved through the application palette.
    QColor toQColor() const;

    constexpr bool operator==(const TColor&) const = default;
};

namespace tc {
inline constexpr TColor Black{0x000000};
inline constexpr TColor White{0xFFFFFF};
// Red sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
inline constexpr TColor Red{0x0000FF};
inline constexpr TColor Lime{0x00FF00};
inline constexpr TColor Blue{0xFF0000};
inline constexpr TColor Yellow{0x00FFFF};
inline constexpr TColor Fuchsia{0xFF00FF};
inline constexpr TColor Aqua{0xFFFF00};
inline constexpr TColor Gray{0x808080};
inline constexpr TColor Silver{0xC0C0C0};
inline constexpr TColor Navy{0x800000};
inline constexpr TColor Maroon{0x000080};
inline constexpr TColor BtnFace{0x8000000F};
inline constexpr TColor Window{0x80000005};
inline constexpr TColor WindowText{0x80000008};
} // namespace tc
