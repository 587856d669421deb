// The VGA text font of the window renderer: 8x16 glyphs for the 256 code
// page 437 characters, as the display shows them (0, 32 and 255 blank, the
// control codes 1-31 and 127 as their pictures ☺ ☻ ♥ ... ⌂). The table is
// generated at build time from the Debian console font by mk_fontgen.
#pragma once

#include <array>
#include <cstdint>

namespace mk::vga {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// Row 0 is the top scan line; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

const Glyph& glyph(std::uint8_t code);

}  // namespace mk::vga
