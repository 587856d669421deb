#include "board_ui/geometry.hpp"

#include <string>

#include "console/cp437.hpp"

namespace mk {

[[gnu::hot]] void drawCellFrame(Game& game, int r, int c) {
    // Turned into code page 437 once: the frame blinks by being drawn and
    // erased tick after tick while a person is to move.
    static const std::string kTop = cp437("╔═══╗"), kSide = cp437("║"), kBottom = cp437("╚═══╝");
    Console& con = game.console;
    const int top = cellFrameTop(r);
    const int left = cellFrameLeft(game.state, c);
    con.writeAt(top, left, kTop);
    con.writeAt(top + 1, left, kSide);
    con.writeAt(top + 1, left + 4, kSide);
    con.writeAt(top + 2, left, kBottom);
}

[[gnu::hot]] void eraseCellFrame(Game& game, int r, int c) {
    Console& con = game.console;
    const int top = cellFrameTop(r);
    const int left = cellFrameLeft(game.state, c);
    con.writeAt(top, left, "     ");
    con.writeAt(top + 1, left, " ");
    con.writeAt(top + 1, left + 4, " ");
    con.writeAt(top + 2, left, "     ");
}

}  // namespace mk
