// How each level chooses its cell: pure functions over the board, the
// player to move, the number of the move in the round (1..9, counting both
// players' moves) and the random source.
//
// Each returns the chosen cell 1..9; given a board with an empty cell it is
// always an empty one. Every random draw is made at its point in the rules
// and in their order, a whole number from 1 to k as RandomSource::wholeNumber
// and a branch of probability p as RandomSource::chance, so that a scripted
// source reproduces a move exactly.
#pragma once

#include "computer/board_analysis.hpp"

namespace mk {

// "Beginners": takes a winning cell half of the time, blocks half of the
// remaining time, else plays a random empty cell.
int chooseCellLevel1(const Board& board, int player, RandomSource& random);

// "Gevorderden": corner or centre openings, always wins and blocks, forks
// half of the time, else a random cell preferring its own rows and columns.
int chooseCellLevel2(const Board& board, int player, int turnNumber, RandomSource& random);
// The random choice of "Gevorderden": draws a row and a column until the
// cell is empty; of the first two empty cells drawn only one in a row or a
// column holding `player`'s mark is taken, from the third attempt on any.
int preferredRandomCell(const Board& board, int player, RandomSource& random);

// "Experts": the opening rules for moves 1 to 5, then win, block, fork, and
// a random empty cell. Never loses a round.
int chooseCellLevel3(const Board& board, int player, int turnNumber, RandomSource& random);
// The opening rules of "Experts" alone: the cell they choose, or 0 when no
// rule fires (always 0 from move 6 on).
int openingCellLevel3(const Board& board, int player, int turnNumber, RandomSource& random);

}  // namespace mk
