/*
 * Draws the console's text screen into one buffer of RGBA words and makes smaller copies of it.
 * `present` has to run first: it fills the buffer and keeps the memory and state it drew, and
 * `nextChange` and `reduced` work from those, not from the console. The reduction goes over rows
 * and then columns, so a stroke one pixel wide survives in both directions.
 */
#include "web/page_screen.hpp"

#include <algorithm>
#include <bit>
#include <utility>

#include "vga/blink_clock.hpp"
#include "vga/palette.hpp"

namespace mk::web {

using vga::kScreenHeight;
using vga::kScreenWidth;

static_assert(std::endian::native == std::endian::little, "the page's pixel words are RGBA bytes little-endian");

// The pixels are left as they come: the first present draws every one of
// them (filling 1.2 MB with zeros first cost the page's start more than
// drawing its first screen).
PageScreen::PageScreen() : pixels_(new std::uint32_t[static_cast<std::size_t>(kScreenWidth) * kScreenHeight]) {}

std::optional<vga::PixelRect> PageScreen::present(const Console& console, std::chrono::nanoseconds elapsed) {
    vga::ScreenState state;
    state.width = console.width();
    state.monochrome = console.monochrome();
    state.blinkOn = vga::attributeBlinkOn(elapsed);
    state.cursor = {console.cursorVisible(), console.cursorRow(), console.cursorColumn(),
                    vga::cursorBlinkOn(elapsed)};
    const auto rects = renderer_.render(console.memory(), state, {pixels_.get(), kScreenWidth, kRgbaColours.data()});
    shownMemory_ = console.memory();
    shownState_ = state;
    return boundingRect(rects);
}

// The cursor counts only if it was visible at the last `present`; a cursor shown since then is not
// seen until the next one.
std::optional<std::chrono::nanoseconds> PageScreen::nextChange(std::chrono::nanoseconds elapsed) const {
    return vga::nextPictureChange(elapsed, renderer_.hasBlinkingCells(), shownState_.cursor.visible);
}

const std::uint8_t* PageScreen::reduced(int width, int height) {
    width = std::clamp(width, 1, kScreenWidth);
    height = std::clamp(height, 1, kScreenHeight);
    reduced_.resize(static_cast<std::size_t>(width) * height);
    reduceKeepingLines(pixels_.get(), kRgbaColours, shownMemory_, shownState_, width, height, reduced_.data());
    return reinterpret_cast<const std::uint8_t*>(reduced_.data());
}

void reduceKeepingLines(const std::uint32_t* pixels, const Colours& colours, const DisplayMemory& memory,
                        const vga::ScreenState& state, int width, int height, std::uint32_t* out) {
    // Any width but 40 is taken as 80 columns, which also fixes how many cells `memory` is read
    // for.
    const int columns = state.width == 40 ? 40 : 80;
    const int cellWidth = kScreenWidth / columns, cellHeight = kScreenHeight / kRows;
    // Each cell's background as drawn.
    std::vector<std::uint32_t> background(static_cast<std::size_t>(kRows) * columns);
    for (int i = 0; i < kRows * columns; ++i)
        background[static_cast<std::size_t>(i)] =
            colours[vga::TextRenderer::lookOf(memory[static_cast<std::size_t>(i)], state, false).background & 0x0F];
    // A pixel is foreground when it differs from its cell's background word, so a character drawn
    // in its own background colour counts as blank.
    auto foreground = [&](int x, int y) {
        const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
        return pixel != background[static_cast<std::size_t>(y / cellHeight) * columns + x / cellWidth];
    };
    // The source box of result pixel i of n over a side of `size`.
    auto box = [](int i, int n, int size) {
        // Bringing 720 pixels to 500, result pixel 1 stands for source pixel 1 alone and pixel 2
        // for pixels 2 and 3. One box ends where the next starts, so no source pixel is skipped;
        // `max` keeps a box from being empty.
        const int first = static_cast<int>(static_cast<long long>(i) * size / n);
        const int last = std::max(first + 1, static_cast<int>(static_cast<long long>(i + 1) * size / n));
        return std::pair{first, last};
    };

    // Rows first: for every column of the screen, each result row takes
    // the first foreground pixel of its rows.
    struct Taken {
        // The flag travels with the pixel because its source row is lost after this pass, and
        // without the row the cell's background can't be looked up again.
        std::uint32_t pixel;
        bool foreground;
    };
    std::vector<Taken> rows(static_cast<std::size_t>(height) * kScreenWidth);
    for (int j = 0; j < height; ++j) {
        const auto [first, last] = box(j, height, kScreenHeight);
        for (int x = 0; x < kScreenWidth; ++x) {
            int y = first;
            while (y < last && !foreground(x, y)) ++y;
            const bool found = y < last;
            // With no foreground in the box its first pixel is taken, which is then the background
            // of the cell it lies in.
            if (!found) y = first;
            rows[static_cast<std::size_t>(j) * kScreenWidth + x] = {pixels[static_cast<std::size_t>(y) * kScreenWidth + x],
                                                                     found};
        }
    }
    // Then columns, the same way.
    for (int i = 0; i < width; ++i) {
        const auto [first, last] = box(i, width, kScreenWidth);
        for (int j = 0; j < height; ++j) {
            const Taken* line = &rows[static_cast<std::size_t>(j) * kScreenWidth];
            int x = first;
            while (x < last && !line[x].foreground) ++x;
            if (x == last) x = first;
            out[static_cast<std::size_t>(j) * width + i] = line[x].pixel;
        }
    }
}

std::optional<vga::PixelRect> boundingRect(const std::vector<vga::PixelRect>& rects) {
    if (rects.empty()) return std::nullopt;
    int left = rects[0].x, top = rects[0].y;
    int right = left + rects[0].w, bottom = top + rects[0].h;
    for (const vga::PixelRect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    // Right and bottom are one past the last pixel. For {10, 20, 5, 5} and {30, 10, 10, 10} the
    // sides are 10, 10, 40 and 25, giving {10, 10, 30, 15}.
    return vga::PixelRect{left, top, right - left, bottom - top};
}

}  // namespace mk::web
