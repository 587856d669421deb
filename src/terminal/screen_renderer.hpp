// Shows the display memory on the terminal: only the cells that changed,
// blinking done by redrawing, the cursor where the game shows it, and a
// notice instead of the game while the window is too small. Each update goes
// out in one write.
#pragma once

#include <array>
#include <chrono>
#include <optional>

#include "console/console.hpp"
#include "terminal/terminal_output.hpp"
#include "terminal/screen_placement.hpp"
#include "terminal/screen_plan.hpp"
#include "terminal/terminal_colours.hpp"
#include "terminal/quiet_blink.hpp"

namespace mk {

class ScreenRenderer {
public:
    ScreenRenderer(TerminalOutput& output, ColourDepth depth, bool canHideCursor);

    // Brings a terminal of `rows` x `columns` up to date with `console`'s
    // display memory and cursor; `sinceStart` gives the blink phase. False
    // when the terminal is gone. An update that a signal cut short leaves
    // everything to be drawn afresh next time.
    bool present(const Console& console, int rows, int columns,
                 std::chrono::nanoseconds sinceStart);
    // Everything is drawn afresh at the next present (after a resize, or
    // when the program comes back from a suspension).
    void invalidate();
    // When the screen must next change by itself (a blink), measured from
    // the start; none when nothing on it blinks.
    std::optional<std::chrono::nanoseconds> nextChange(std::chrono::nanoseconds sinceStart) const;
    // What the terminal shows since the last present: the window's size and
    // the width of the game's screen (0 while the notice shows, or after
    // invalidate until the next present).
    ScreenPlacement placement() const;
    // Whether updates are kept and sent again when they come round, and an
    // update with nothing new skipped at once (so unless told otherwise; a
    // test compares with a renderer that works each one out afresh).
    void keepUpdates(bool keep) {
        keepReplays_ = keep;
        replayCount_ = 0;
    }

private:
    bool send();
    void draw(const std::vector<CellDraw>& draws);
    void drawNotice(int rows, int columns);

    TerminalOutput& out_;
    ColourDepth depth_;
    bool canHideCursor_;
    ShownScreen shown_;
    bool noticeShown_ = false;
    int noticeRows_ = 0, noticeColumns_ = 0;
    int rows_ = 0, columns_ = 0;
    // The stretches of display memory (Console::kStretchCells cells each)
    // with visible blinking cells, and the memory's stretch counts when it
    // was last shown.
    std::uint32_t blinkingStretches_ = 0;
    Console::StretchVersions seen_{};
    // Updates of a few stretches kept with what they were made from: the
    // stretches compared, their cells as shown before and as in memory, the
    // blink phases, the terminal's state, the cursor and what the quiet
    // blink knew of those cells. The same update
    // again is the same bytes leaving the same state, sent as they are (the
    // blinking frame's redraws and the blink's phases come round in turn).
    struct Replay {
        std::uint32_t stretches = 0;
        bool blinkOn = false, shownBlinkOn = false;
        int width = 0;
        TerminalOutput::State before{}, after{};
        bool cursorVisible = false;
        int cursorRow = 0, cursorColumn = 0;
        std::vector<Cell> from, to;
        std::uint32_t blinking = 0;  // of `stretches`, those with blinking cells
        std::string bytes;
        // The quiet blink's declaration, whether the screen waited, and
        // what it knew of the stretches' cells before and after.
        unsigned zones = 0;
        bool waits = false;
        std::vector<std::uint8_t> quietFrom, quietTo;
    };
    static constexpr std::size_t kReplays = 16, kReplayStretches = 4;
    static bool sameCells(const Replay& r, std::uint32_t stretches, const DisplayMemory& memory,
                          const DisplayMemory& shown);
    std::array<Replay, kReplays> replays_{};
    std::size_t replayCount_ = 0, nextReplay_ = 0;
    bool keepReplays_ = true;
    // The terminal's state and the cursor as the last update left them.
    TerminalOutput::State lastState_{};
    bool lastCursorVisible_ = false;
    int lastCursorRow_ = 0, lastCursorColumn_ = 0;
    // Kept from update to update, so that an update allocates nothing.
    std::vector<CellDraw> draws_;
    // The blink's blank phase kept as hidden characters.
    QuietBlink quiet_;
};

// The size notice's lines for a window of `columns` x `rows`: wrapped to the
// width, and when they do not all fit, the request for a larger window
// first.
std::vector<std::string> sizeNoticeLines(int columns, int rows);

}  // namespace mk
