/*
 * Scans the board for winning, blocking and forking cells, turns a cell number into a move and
 * draws the computer's status line. A table built at compile time gives each cell the pairs that
 * share a line with it, so a scan looks only at empty cells and their pairs. The overloads taking
 * a Game pass its board and current player to the pure scans and store the answer in the caller's
 * integer, where 0 means nothing was found.
 */
#include "computer/board_analysis.hpp"

#include <array>
#include <string>

namespace mk {

namespace {

// For every cell, the other two cells of each line through it.
struct LinesThrough {
    int count;
    std::array<std::array<int, 2>, 4> others;
};

constexpr std::array<std::array<int, 3>, 8> kLines{{
    {1, 2, 3}, {4, 5, 6}, {7, 8, 9},  // rows
    {1, 4, 7}, {2, 5, 8}, {3, 6, 9},  // columns
    {1, 5, 9}, {3, 5, 7},             // diagonals
}};

constexpr std::array<LinesThrough, 10> makeLinesThrough() {
    // Zero-initialised, so each count starts at 0 and doubles as the next free slot; entry 0 stays
    // empty because cells start at 1. Edges end with 2 pairs, corners with 3 and the centre with
    // 4, which fills its four slots.
    std::array<LinesThrough, 10> table{};
    for (const auto& line : kLines) {
        for (int i = 0; i < 3; ++i) {
            LinesThrough& t = table[line[i]];
            // The modulo wraps round the line: for {1, 5, 9} and i = 1, cell 5 gets the pair 9, 1.
            t.others[t.count][0] = line[(i + 1) % 3];
            t.others[t.count][1] = line[(i + 2) % 3];
            ++t.count;
        }
    }
    return table;
}

constexpr std::array<LinesThrough, 10> kLinesThrough = makeLinesThrough();

int completingCell(const Board& board, int player) {
    for (int n = 1; n <= 9; ++n) {
        if (!cellEmpty(board, n)) continue;
        const LinesThrough& t = kLinesThrough[n];
        for (int i = 0; i < t.count; ++i)
            if (cellValue(board, t.others[i][0]) == player &&
                cellValue(board, t.others[i][1]) == player)
                return n;
    }
    return 0;
}

int statusColumn(const GameState& s) { return s.monochrome() ? 30 : 10; }

}  // namespace

int findWinningCell(const Board& board, int player) { return completingCell(board, player); }

int findBlockingCell(const Board& board, int player) {
    return completingCell(board, opponentOf(player));
}

int findForkCell(const Board& board, int player) {
    int result = 0;
    for (int n = 1; n <= 9; ++n) {
        if (!cellEmpty(board, n)) continue;
        const LinesThrough& t = kLinesThrough[n];
        int open = 0;
        for (int i = 0; i < t.count; ++i) {
            const int a = cellValue(board, t.others[i][0]);
            const int b = cellValue(board, t.others[i][1]);
            if ((a == player && b == 0) || (a == 0 && b == player)) ++open;
        }
        if (open >= 2) result = n;  // a later cell replaces an earlier one
    }
    return result;
}

int pickRandomEmptyCell(const Board& board, RandomSource& random) {
    for (;;) {
        const int row = random.wholeNumber(3);
        const int column = random.wholeNumber(3);
        if (board[row][column] == 0) return cellNumber(row, column);
    }
}

void findWinningCell(const Game& game, int& cell) {
    cell = findWinningCell(game.state.board, game.state.currentPlayer);
}

void findBlockingCell(const Game& game, int& cell) {
    cell = findBlockingCell(game.state.board, game.state.currentPlayer);
}

void findForkCell(const Game& game, int& cell) {
    cell = findForkCell(game.state.board, game.state.currentPlayer);
}

// Expects 1..9: the scans' 0 would come out as row 1, column 3, so it has to be ruled out first.
void setMoveFromCell(Game& game, int cell) {
    game.state.moveRow = static_cast<std::int16_t>(cellRow(cell));
    game.state.moveColumn = static_cast<std::int16_t>(cellColumn(cell));
}

void pickRandomEmptyCell(Game& game) {
    setMoveFromCell(game, pickRandomEmptyCell(game.state.board, game.random));
}

void showComputerStatus(Game& game) {
    Console& con = game.console;
    const GameState& s = game.state;
    con.setColours(15, 0);
    con.hideCursor();
    con.moveCursor(20, statusColumn(s));
    con.write("    COMPUTER (" + s.playerSymbol[s.currentPlayer] + ")    ");
}

void clearComputerStatus(Game& game) {
    Console& con = game.console;
    con.setColours(15, 0);
    con.hideCursor();
    con.moveCursor(20, statusColumn(game.state));
    con.write(std::string(20, ' '));
}

}  // namespace mk
