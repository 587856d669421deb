// The computer player's view of the board: cell numbers, the three board
// tests, the random empty cell and the status line under the board.
//
// The tests come in two forms: pure functions over a board and a player,
// which the rules of the levels use, and the game's own operations, which
// read the board and `currentPlayer` from the game state and leave their
// result in the integer they are handed.
#pragma once

#include "game/game_state.hpp"

namespace mk {

// board[row][column], rows and columns 1..3, as in the game state.
using Board = decltype(GameState::board);

// Cells are numbered 1..9 in reading order; 0 is no cell.
inline constexpr int cellNumber(int row, int column) { return 3 * (row - 1) + column; }
inline constexpr int cellRow(int n) { return (n - 1) / 3 + 1; }
inline constexpr int cellColumn(int n) { return n % 3 == 0 ? 3 : n % 3; }
inline int cellValue(const Board& board, int n) { return board[cellRow(n)][cellColumn(n)]; }
inline bool cellEmpty(const Board& board, int n) { return cellValue(board, n) == 0; }
inline bool cellOccupied(const Board& board, int n) { return cellValue(board, n) != 0; }
inline constexpr int opponentOf(int player) { return player == 1 ? 2 : 1; }

// The lowest-numbered empty cell that completes a line of `player`, or 0.
int findWinningCell(const Board& board, int player);
// The lowest-numbered empty cell that completes a line of the opponent of
// `player`, or 0.
int findBlockingCell(const Board& board, int player);
// The highest-numbered empty cell with two or more lines through it whose
// other two cells are one of `player`'s and one empty, or 0.
int findForkCell(const Board& board, int player);
// Draws a row and then a column, each a whole number from 1 to 3, until the
// cell is empty. The board must have an empty cell.
int pickRandomEmptyCell(const Board& board, RandomSource& random);

// The same tests for the player to move, `currentPlayer`.
void findWinningCell(const Game& game, int& cell);
void findBlockingCell(const Game& game, int& cell);
void findForkCell(const Game& game, int& cell);
// moveRow and moveColumn from a cell number 1..9.
void setMoveFromCell(Game& game, int cell);
// moveRow and moveColumn to a random empty cell.
void pickRandomEmptyCell(Game& game);

// "    COMPUTER (X)    " on row 20 in bright white on black, from column 10
// (colour) or 30 (monochrome); cleared by 20 blanks there.
void showComputerStatus(Game& game);
void clearComputerStatus(Game& game);

}  // namespace mk
