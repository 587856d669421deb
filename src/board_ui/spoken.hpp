// The board as a screen reader hears it, in the game's own words (UTF-8):
// cells, marks, lines of three, the round and the scores. Pure: each reads
// the state it is given and draws nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "game/game_state.hpp"

namespace mk {

// The eight lines of three in the order a win is looked for: rows 1 to 3,
// columns 1 to 3, the diagonal from the top left, the one from the top
// right. Each cell as {row, column}.
using BoardLine = std::array<std::array<int, 2>, 3>;
extern const std::array<BoardLine, 8> kBoardLines;

// The first line (an index into kBoardLines) that player p holds whole, or
// -1.
int completedLine(const GameState& s, int p);

// "rij 2, kolom 3".
std::string cellName(int row, int column);
// "X", "O" or "leeg".
std::string cellContents(const GameState& s, int row, int column);
// The player's name and mark: "Anna (X)".
std::string nameAndMark(const GameState& s, int p);
// Where a line of three lies, as in "drie op een rij in rij 3": "in rij 3",
// "in kolom 1", "op de diagonaal van linksboven naar rechtsonder", "op de
// diagonaal van rechtsboven naar linksonder".
std::string lineName(int line);
// "COMPUTER (O) zette op rij 3, kolom 1."; for the move that completes a
// line, ": drie op een rij in rij 3." instead of the full stop.
std::string moveSentence(const GameState& s, int p, int row, int column, int line = -1);
// The nine cells row by row: "rij 1: X, leeg, O. rij 2: ... rij 3: ...".
std::string boardRows(const GameState& s);
// "Stand: Anna 0.5, COMPUTER 1.5."; with one name for both, "Stand: COMPUTER
// (X) 0.5, COMPUTER (O) 0.5."
std::string scoresSentence(const GameState& s);
// What stands around the board: "Ronde 2 van 10. Stand: ... ." and, when the
// computer plays, "Niveau: Gevorderden."
std::string roundAndScores(const GameState& s);
// A round's start: "Ronde 2 van 10. Anna speelt O, COMPUTER speelt X.
// COMPUTER begint."
std::string roundAnnouncement(const GameState& s);
// The whole picture: `head` (whose turn it is, or the round's result), the
// last move if any, the nine cells, the frame's cell if any, the round, the
// scores and the level. A row or column of 0 stands for none.
struct BoardPicture {
    std::string head;
    int lastPlayer = 0;
    int lastRow = 0, lastColumn = 0;
    int line = -1;  // the line the last move completed
    int frameRow = 0, frameColumn = 0;
};
std::string boardOverview(const GameState& s, const BoardPicture& picture);

}  // namespace mk
