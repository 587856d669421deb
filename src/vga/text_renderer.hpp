// Draws PC text display memory as a VGA screen would show it: 720 x 400
// pixels, 25 rows of 9 x 16 cells on the 80-column screen and of 18 x 16
// cells (every pixel doubled across) on the 40-column one. Plain pixels
// only; the window and the web page put them on screen and scale them.
//
// Pixels are 32-bit ARGB8888 words, 0xFFRRGGBB in native byte order (the
// same words serve as XRGB8888). The renderer remembers what it drew and
// redraws only the cells whose look changed, so the target must be the
// same persistent buffer every time (not a freshly locked texture).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/console.hpp"

namespace mk::vga {

inline constexpr int kScreenWidth = 720;
inline constexpr int kScreenHeight = 400;
inline constexpr int kCellHeight = 16;
// The cursor is the VGA underline on these scan lines of its cell.
inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;

struct CursorState {
    bool visible = false;
    int row = 1;     // 1..25
    int column = 1;  // 1..width
    bool on = true;  // the cursor's blink phase
};

struct ScreenState {
    int width = 80;           // 80 or 40; on 40 only the first 1000 cells show
    bool monochrome = false;  // light grey, bright white and reverse on black
    bool blinkOn = true;      // the phase of attribute bit 7
    CursorState cursor;
};

// A caller's buffer of at least kScreenWidth x kScreenHeight pixels;
// `stride` is the distance between rows in pixels (not bytes). `colours`,
// when given, are the 16 palette colours as the buffer's own pixel words
// (a canvas's RGBA bytes, say); without them pixels are ARGB8888.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int stride = kScreenWidth;
    const std::uint32_t* colours = nullptr;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

class TextRenderer {
public:
    // Draws the cells whose look differs from the last call and returns
    // their rectangles, neighbouring cells of one row joined into one.
    std::vector<PixelRect> render(const DisplayMemory& memory, const ScreenState& state, PixelTarget target);
    // The next render draws every cell.
    void invalidate() { valid_ = false; }
    // Whether the last rendered screen has characters that blink, so the
    // caller knows whether the attribute blink phase needs a wake-up.
    bool hasBlinkingCells() const { return hasBlinking_; }

    // How a cell looks once blink, monochrome and cursor are applied; two
    // cells with the same look have the same pixels.
    struct Look {
        std::uint8_t ch = 0;  // 0 when no glyph shows
        std::uint8_t foreground = 0;
        std::uint8_t background = 0;
        bool cursor = false;
        bool operator==(const Look&) const = default;
    };
    // The look of `cell` on the screen `state`, the cursor on it or not.
    static Look lookOf(Cell cell, const ScreenState& state, bool cursorHere);

private:
    std::array<Look, kCells> drawn_{};
    bool valid_ = false;
    int drawnWidth_ = 0;
    bool hasBlinking_ = false;
};

// Copies `rect` of `source` into `dest` enlarged `factor` times in both
// directions (dest position = rect position x factor). Strides in pixels.
void scaleRect(const std::uint32_t* source, int sourceStride, PixelRect rect, std::uint32_t* dest, int destStride,
               int factor);

}  // namespace mk::vga
