// Where the game's screen stands in the terminal window: from the top-left
// corner, whatever the window's size, one terminal column a cell on the
// 80-column screen and two on the 40-column screen; while the window is
// smaller than 80 x 25 the size notice stands there instead. The renderer
// draws by it, and a mouse report's terminal cell is turned back into the
// game's text cell by it. Pure.
#pragma once

#include <optional>

#include "console/console.hpp"
#include "host/screen_cell.hpp"

namespace mk {

// Terminal columns the game's screen takes, on both widths.
inline constexpr int kScreenColumns = 80;

// The window has room for the game's screen; otherwise the notice shows.
inline bool screenFits(int rows, int columns) { return rows >= kRows && columns >= kScreenColumns; }

// What the terminal shows, as of the last update.
struct ScreenPlacement {
    int rows = 0;     // the window's size
    int columns = 0;
    int width = 0;    // the game's screen drawn: 80 or 40; 0 none yet
};

// The text cell shown at the terminal's cell (from 1, as mouse reports give
// it); none off the game's screen, while the notice shows, or before the
// screen was drawn.
std::optional<TextCell> textCellAt(const ScreenPlacement& placement, int terminalRow,
                                   int terminalColumn);

}  // namespace mk
