/*
 * Paints and blanks a cell's border with matching writes, so callers blink it by alternating the
 * two.
 */
#include "board_ui/geometry.hpp"

#include "console/cp437.hpp"

namespace mk {

void drawCellFrame(Game& game, int r, int c) {
    Console& con = game.console;
    // In colour, cell (2, 3) is centred on row 12, column 26: the border spans rows 11-13, columns
    // 24-28.
    const int top = cellFrameTop(r);
    const int left = cellFrameLeft(game.state, c);
    con.writeAt(top, left, cp437("╔═══╗"));
    con.writeAt(top + 1, left, cp437("║"));
    con.writeAt(top + 1, left + 4, cp437("║"));
    con.writeAt(top + 2, left, cp437("╚═══╝"));
}

void eraseCellFrame(Game& game, int r, int c) {
    Console& con = game.console;
    const int top = cellFrameTop(r);
    const int left = cellFrameLeft(game.state, c);
    // These blanks must match drawCellFrame's extent, or border pieces stay behind.
    con.writeAt(top, left, "     ");
    con.writeAt(top + 1, left, " ");
    con.writeAt(top + 1, left + 4, " ");
    con.writeAt(top + 2, left, "     ");
}

}  // namespace mk
