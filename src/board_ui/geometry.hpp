// Where things stand on the game screen: the 40-column colour layout and the
// 80-column monochrome layout.
#pragma once

#include "game/game_state.hpp"

namespace mk {

// Centre of board cell (r, c), where its mark is printed.
inline int cellScreenRow(int r) { return (r - 1) * 4 + 8; }
inline int cellScreenColumn(const GameState& s, int c) {
    return s.monochrome() ? (c - 1) * 8 + 32 : (c - 1) * 6 + 14;
}
// Top-left corner of the cell frame around cell (r, c).
inline int cellFrameTop(int r) { return cellScreenRow(r) - 1; }
inline int cellFrameLeft(const GameState& s, int c) { return cellScreenColumn(s, c) - 2; }

// The symbol of player p above the name, on row 9.
inline constexpr int kSymbolRow = 9;
inline int symbolColumn(const GameState& s, int p) {
    return s.monochrome() ? (p - 1) * 52 + 14 : (p - 1) * 32 + 4;
}

// Message rows 20 and 21 and the key prompt on row 25 are emptied by 20
// spaces from this column.
inline int messageColumn(const GameState& s) { return s.monochrome() ? 31 : 11; }

// The frame "╔═══╗ / ║   ║ / ╚═══╝" around cell (r, c), in the current
// colours; erasing writes blanks over the same cells. The three middle cells
// are never touched, so a mark in the cell stays visible.
void drawCellFrame(Game& game, int r, int c);
void eraseCellFrame(Game& game, int r, int c);

}  // namespace mk
