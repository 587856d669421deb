// Shows the display memory on the terminal through the terminal library:
// only what changed, blinking done by redrawing, the cursor where the game
// shows it, and a notice instead of the game while the window is too small.
#pragma once

#include <chrono>
#include <optional>

#include "console/console.hpp"
#include "terminal/colour_pairs.hpp"
#include "terminal/screen_plan.hpp"
#include "terminal/terminal_colours.hpp"

namespace mk {

class ScreenRenderer {
public:
    ScreenRenderer(ColourDepth depth, bool canHideCursor);

    // Brings the terminal up to date with `console`'s display memory and
    // cursor; `sinceStart` gives the blink phase.
    void present(const Console& console, std::chrono::nanoseconds sinceStart);
    // Everything is drawn afresh at the next present (after a resize, or
    // when the program comes back from a suspension).
    void invalidate();
    // When the screen must next change by itself (a blink), measured from
    // the start; none when nothing on it blinks.
    std::optional<std::chrono::nanoseconds> nextChange(std::chrono::nanoseconds sinceStart) const;

private:
    void draw(const CellDraw& d);
    void drawNotice();
    // Where the cursor rests while hidden on a terminal that cannot hide it.
    void parkCursor();

    ColourDepth depth_;
    bool canHideCursor_;
    ColourPairs pairs_;
    ShownScreen shown_;
    bool noticeShown_ = false;
    int noticeRows_ = 0, noticeColumns_ = 0;
    bool blinkingCells_ = false;
    int shownCursor_ = -1;  // -1 unknown, 0 hidden, 1 shown
    int cursorRow_ = -1, cursorColumn_ = -1;
};

// The size notice's lines for a window of `columns` x `rows`: wrapped to the
// width, and when they do not all fit, the request for a larger window
// first.
std::vector<std::string> sizeNoticeLines(int columns, int rows);

}  // namespace mk
