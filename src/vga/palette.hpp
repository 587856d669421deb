// The 16 VGA text colours, the one palette of the window and web renderer
// (and the reference the terminal's nearest-colour choice is made from).
#pragma once

#include <array>
#include <cstdint>

namespace mk::vga {

// 0xRRGGBB, in PC colour order: black, blue, green, cyan, red, magenta,
// brown, light grey, and their bright counterparts.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A palette colour as an opaque ARGB8888 pixel (0xFFRRGGBB).
constexpr std::uint32_t paletteArgb(int colour) { return 0xFF000000u | kPalette[colour & 0x0F]; }

}  // namespace mk::vga
