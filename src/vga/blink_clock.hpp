// The VGA blink clock, as pure functions of the time since the display was
// opened: 70 frames a second; blinking characters are shown 16 frames and
// hidden 16, the cursor is shown 8 frames and hidden 8. Both start in their
// on-phase at time 0. The window and the web page render with these phases
// and sleep until the next change.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace mk::vga {

inline constexpr std::int64_t kFramesPerSecond = 70;
inline constexpr std::int64_t kAttributeBlinkFrames = 16;  // frames per phase
inline constexpr std::int64_t kCursorBlinkFrames = 8;

// The frame shown at `elapsed` (0 for negative times).
std::int64_t frameAt(std::chrono::nanoseconds elapsed);
// The first moment of `frame`.
std::chrono::nanoseconds frameStart(std::int64_t frame);

bool attributeBlinkOn(std::chrono::nanoseconds elapsed);
bool cursorBlinkOn(std::chrono::nanoseconds elapsed);

// The first moment after `elapsed` at which the phase changes.
std::chrono::nanoseconds nextAttributeBlinkChange(std::chrono::nanoseconds elapsed);
std::chrono::nanoseconds nextCursorBlinkChange(std::chrono::nanoseconds elapsed);
// The first moment after `elapsed` at which the picture changes by itself:
// the blink's phase where cells blink, the cursor's where it shows; none
// while neither does.
std::optional<std::chrono::nanoseconds> nextPictureChange(std::chrono::nanoseconds elapsed, bool blinkingCells,
                                                          bool cursorShown);

}  // namespace mk::vga
