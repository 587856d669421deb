/*
 * Keeps one picture in two buffers: the renderer draws into ARGB words, and the rectangles it
 * reports are then converted to RGBA bytes at the same pixel positions. Both buffers last between
 * calls, since a call touches only what changed. The memory and state drawn are kept as well, so
 * nextChange speaks of the picture last presented, not of the console as it is now.
 */
#include "web/page_screen.hpp"

#include <algorithm>

#include "vga/blink_clock.hpp"

namespace mk::web {

using vga::kScreenHeight;
using vga::kScreenWidth;

PageScreen::PageScreen()
    : argb_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight),
      rgba_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 4) {}

std::optional<vga::PixelRect> PageScreen::present(const Console& console, std::chrono::nanoseconds elapsed) {
    vga::ScreenState state;
    state.width = console.width();
    state.monochrome = console.monochrome();
    state.blinkOn = vga::attributeBlinkOn(elapsed);
    state.cursor = {console.cursorVisible(), console.cursorRow(), console.cursorColumn(),
                    vga::cursorBlinkOn(elapsed)};
    const auto rects = renderer_.render(console.memory(), state, {argb_.data(), kScreenWidth});
    shownMemory_ = console.memory();
    // Stored even when no rectangle came back, because nextChange reads the cursor's visibility
    // from it.
    shownState_ = state;
    for (const vga::PixelRect& r : rects) copyToRgba(argb_.data(), kScreenWidth, r, rgba_.data());
    // The one rectangle may also span unchanged pixels between the changed ones; rgba_ still holds
    // those from earlier calls.
    return boundingRect(rects);
}

std::optional<std::chrono::nanoseconds> PageScreen::nextChange(std::chrono::nanoseconds elapsed) const {
    std::optional<std::chrono::nanoseconds> next;
    if (renderer_.hasBlinkingCells()) next = vga::nextAttributeBlinkChange(elapsed);
    if (shownState_.cursor.visible) {
        const auto cursor = vga::nextCursorBlinkChange(elapsed);
        // Characters and cursor have separate blink times, so the earlier one wins.
        if (!next || cursor < *next) next = cursor;
    }
    return next;
}

void copyToRgba(const std::uint32_t* argb, int stride, vga::PixelRect rect, std::uint8_t* rgba) {
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const std::size_t rowStart = static_cast<std::size_t>(y) * stride;
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            const std::uint32_t p = argb[rowStart + x];
            std::uint8_t* out = rgba + (rowStart + x) * 4;
            // Shifts give the same byte order on any machine: 0xFFAA5500 becomes AA, 55, 00, FF.
            out[0] = static_cast<std::uint8_t>(p >> 16);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p);
            out[3] = static_cast<std::uint8_t>(p >> 24);
        }
    }
}

std::optional<vga::PixelRect> boundingRect(const std::vector<vga::PixelRect>& rects) {
    if (rects.empty()) return std::nullopt;
    int left = rects[0].x, top = rects[0].y;
    // Right and bottom are exclusive: x 8 and x 32, both 8 wide, give 8 to 40, a width of 32.
    int right = left + rects[0].w, bottom = top + rects[0].h;
    for (const vga::PixelRect& r : rects) {
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    return vga::PixelRect{left, top, right - left, bottom - top};
}

}  // namespace mk::web
