/*
 * Turns elapsed time into a frame number and the frame number into blink phases, and converts back
 * to find when a phase ends. No state is kept, so calls may come in any order. The two conversions
 * must round in opposite directions: frameAt down, frameStart up, or a sleeper woken at a computed
 * change would still see the old phase.
 */
#include "vga/blink_clock.hpp"

namespace mk::vga {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// The end of the current phase, later than `elapsed` even when that lies exactly on a boundary. At
// 0 with 16 frames a phase it is the start of frame 16, 228571429 ns; one nanosecond earlier
// frameAt still gives 15.
std::chrono::nanoseconds nextChange(std::chrono::nanoseconds elapsed, std::int64_t phaseFrames) {
    const std::int64_t phase = frameAt(elapsed) / phaseFrames;
    return frameStart((phase + 1) * phaseFrames);
}

}  // namespace

// 1.5 s gives 70 + 35 = frame 105.
std::int64_t frameAt(std::chrono::nanoseconds elapsed) {
    const std::int64_t ns = elapsed.count();
    if (ns <= 0) return 0;
    // Whole seconds and the rest apart, so the product cannot overflow.
    return ns / kNanosPerSecond * kFramesPerSecond + ns % kNanosPerSecond * kFramesPerSecond / kNanosPerSecond;
}

std::chrono::nanoseconds frameStart(std::int64_t frame) {
    if (frame <= 0) return std::chrono::nanoseconds{0};
    const std::int64_t seconds = frame / kFramesPerSecond;
    const std::int64_t rest = frame % kFramesPerSecond;
    // Rounded up: the first whole nanosecond at which frameAt gives `frame`.
    const std::int64_t restNs = (rest * kNanosPerSecond + kFramesPerSecond - 1) / kFramesPerSecond;
    return std::chrono::nanoseconds{seconds * kNanosPerSecond + restNs};
}

// Even phases are on: frame 105 is in phase 6, so blinking characters show.
bool attributeBlinkOn(std::chrono::nanoseconds elapsed) {
    return frameAt(elapsed) / kAttributeBlinkFrames % 2 == 0;
}

bool cursorBlinkOn(std::chrono::nanoseconds elapsed) {
    return frameAt(elapsed) / kCursorBlinkFrames % 2 == 0;
}

std::chrono::nanoseconds nextAttributeBlinkChange(std::chrono::nanoseconds elapsed) {
    return nextChange(elapsed, kAttributeBlinkFrames);
}

std::chrono::nanoseconds nextCursorBlinkChange(std::chrono::nanoseconds elapsed) {
    return nextChange(elapsed, kCursorBlinkFrames);
}

// The earlier of the changes that matter: at frame 3 a shown cursor changes at frame 8, before
// blinking cells do at 16.
std::optional<std::chrono::nanoseconds> nextPictureChange(std::chrono::nanoseconds elapsed, bool blinkingCells,
                                                          bool cursorShown) {
    std::optional<std::chrono::nanoseconds> next;
    if (blinkingCells) next = nextAttributeBlinkChange(elapsed);
    if (cursorShown) {
        const auto cursor = nextCursorBlinkChange(elapsed);
        if (!next || cursor < *next) next = cursor;
    }
    return next;
}

}  // namespace mk::vga
