// The page's screen without the browser: the display memory drawn by the
// VGA renderer with the blink phases of the moment, straight into the RGBA
// bytes a canvas ImageData takes, the rectangle that changed, and when the
// picture will next change by itself (a blink). The page puts the rectangle
// on its canvas in the next animation frame and sleeps until that change.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "vga/palette.hpp"
#include "vga/text_renderer.hpp"

namespace mk::web {

class PageScreen {
public:
    PageScreen();

    // Draws what differs from the last call, as the screen looks `elapsed`
    // after the page started; the rectangle that changed, if any.
    std::optional<vga::PixelRect> present(const Console& console, std::chrono::nanoseconds elapsed);
    // The next moment after `elapsed` at which the last presented screen
    // changes by itself: the blink of a blinking character or of the
    // cursor. Nothing when it stays as it is until the program draws.
    std::optional<std::chrono::nanoseconds> nextChange(std::chrono::nanoseconds elapsed) const;

    // kScreenWidth x kScreenHeight pixels, 4 bytes each: red, green, blue,
    // alpha.
    const std::uint8_t* rgba() const { return reinterpret_cast<const std::uint8_t*>(pixels_.get()); }
    // The last presented screen reduced to `width` x `height` pixels (at
    // most kScreenWidth x kScreenHeight, at least 1 x 1) in the same RGBA
    // bytes, keeping every line: see reduceKeepingLines. Valid until the
    // next call.
    const std::uint8_t* reduced(int width, int height);
    // What was presented last.
    const DisplayMemory& shownMemory() const { return shownMemory_; }
    const vga::ScreenState& shownState() const { return shownState_; }

private:
    vga::TextRenderer renderer_;
    std::unique_ptr<std::uint32_t[]> pixels_;  // kRgbaColours words
    std::vector<std::uint32_t> reduced_;
    DisplayMemory shownMemory_{};
    vga::ScreenState shownState_;
};

using Colours = std::array<std::uint32_t, 16>;
constexpr Colours coloursOf(bool rgba) {
    Colours words{};
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = vga::kPalette[static_cast<std::size_t>(i)];
        const std::uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
        words[static_cast<std::size_t>(i)] = rgba ? 0xFF000000u | b << 16 | g << 8 | r : vga::paletteArgb(i);
    }
    return words;
}
// The 16 palette colours as the words whose bytes in memory are red,
// green, blue and alpha (the page's pixels, on a little-endian machine as
// WebAssembly is).
inline constexpr Colours kRgbaColours = coloursOf(true);
// The same as ARGB8888 words (the renderer's own).
inline constexpr Colours kArgbColours = coloursOf(false);

// A text screen's pixels (`pixels`, kScreenWidth x kScreenHeight, in the
// words of `colours`) made smaller, `width` x `height`, so that no line of
// the picture disappears: each pixel of the result stands for a box of the
// screen's pixels and takes, of those, the first that is drawn in its
// cell's foreground (a stroke of a character, a line of the board or the
// frame, the cursor), or else the cell's background. Done one direction,
// then the other. Thin strokes stay, at least a pixel wide; gaps between
// strokes may close. `memory` and `state` are the screen drawn. The result
// is in the same words as the source.
void reduceKeepingLines(const std::uint32_t* pixels, const Colours& colours, const DisplayMemory& memory,
                        const vga::ScreenState& state, int width, int height, std::uint32_t* out);

// The smallest rectangle holding all of `rects`; nothing when there are none.
std::optional<vga::PixelRect> boundingRect(const std::vector<vga::PixelRect>& rects);

}  // namespace mk::web
