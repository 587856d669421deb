#include "computer/rules.hpp"

namespace mk {

namespace {

bool isCorner(int n) { return n == 1 || n == 3 || n == 7 || n == 9; }
bool isEdge(int n) { return n == 2 || n == 4 || n == 6 || n == 8; }
bool isCornerOrCentre(int n) { return isCorner(n) || n == 5; }

// Draws whole numbers from 1 to 9 until one is accepted. A refused number
// leaves nothing behind: the loop is then exactly where it started.
template <class Accept>
int drawCellUntil(RandomSource& random, Accept accept) {
    int n = random.wholeNumber(9);
    while (!accept(n)) n = random.wholeNumber(9);
    return n;
}

// The opening rules speak of the player to move ("the computer holds n")
// and of cells occupied by either player.
class Position {
public:
    Position(const Board& board, int player) : board_(board), player_(player) {}
    bool holds(int n) const { return cellValue(board_, n) == player_; }
    bool occupied(int n) const { return cellOccupied(board_, n); }
    bool empty(int n) const { return cellEmpty(board_, n); }

private:
    const Board& board_;
    int player_;
};

// Move 1: the board is empty.
int openingMove1(RandomSource& random) { return drawCellUntil(random, isCornerOrCentre); }

// Move 2: the opponent has made one move.
int openingMove2(const Position& p, RandomSource& random) {
    if (p.empty(5)) return 5;
    return drawCellUntil(random, isCorner);
}

// Move 3: each player holds one cell. The computer's cell picks the block
// of rules, tried for 1, 3, 7, 9 and then 5.
int openingMove3(const Position& p, RandomSource& random) {
    if (p.holds(1)) {
        if (p.occupied(2)) return 7;
        if (p.occupied(5)) return random.chance(0.5) ? 6 : 9;
        if (p.empty(3)) return 3;
        return 7;
    }
    if (p.holds(3)) {
        if (p.occupied(6)) return 1;
        if (p.occupied(5)) return random.chance(0.5) ? 8 : 7;
        if (p.empty(9)) return 9;
        return 1;
    }
    if (p.holds(7)) {
        if (p.occupied(4)) return 9;
        if (p.occupied(5)) return random.chance(0.5) ? 2 : 3;
        if (p.empty(1)) return 1;
        return 9;
    }
    if (p.holds(9)) {
        if (p.occupied(8)) return 3;
        if (p.occupied(5)) return random.chance(0.5) ? 4 : 1;
        if (p.empty(7)) return 7;
        return 3;
    }
    if (p.holds(5)) {
        if (p.occupied(2) || p.occupied(4)) return 9;
        if (p.occupied(6) || p.occupied(8)) return 1;
        if (p.occupied(1) || p.occupied(3)) return 8;
        if (p.occupied(7) || p.occupied(9)) return 2;
    }
    return 0;
}

// Move 4: the computer holds one cell, the opponent two. Groups A to D in
// order, each only while no cell is chosen.
int openingMove4(const Position& p, RandomSource& random) {
    int cell = 0;
    // Group A: the first row whose condition holds decides the group, also
    // when its further condition then fails.
    if (p.holds(5)) {
        if ((p.occupied(1) && p.occupied(9)) || (p.occupied(3) && p.occupied(7))) {
            cell = drawCellUntil(random, isEdge);                           // A1
        } else if (p.occupied(1)) {
            if (p.occupied(6) || p.occupied(8)) cell = 9;                    // A2
        } else if (p.occupied(3)) {
            if (p.occupied(4) || p.occupied(8)) cell = 7;                    // A3
        } else if (p.occupied(7)) {
            if (p.occupied(2) || p.occupied(6)) cell = 3;                    // A4
        } else if (p.occupied(9)) {
            if (p.occupied(2) || p.occupied(4)) cell = 1;                    // A5
        }
    }
    // Group B.
    if (cell == 0) {
        if (p.occupied(1) && p.occupied(5) && p.holds(9)) cell = 7;         // B1
        else if (p.occupied(3) && p.occupied(5) && p.holds(7)) cell = 1;    // B2
        else if (p.occupied(5) && p.occupied(9) && p.holds(1)) cell = 3;    // B3
        else if (p.occupied(5) && p.occupied(7) && p.holds(3)) cell = 9;    // B4
    }
    // Group C.
    if (cell == 0 && p.holds(5)) {
        if (p.occupied(2) && (p.occupied(7) || p.occupied(9))) cell = 3;       // C1
        else if (p.occupied(6) && (p.occupied(1) || p.occupied(7))) cell = 9;  // C2
        else if (p.occupied(8) && (p.occupied(1) || p.occupied(3))) cell = 7;  // C3
        else if (p.occupied(4) && (p.occupied(3) || p.occupied(9))) cell = 1;  // C4
    }
    // Group D.
    if (cell == 0 && p.holds(5)) {
        if (p.occupied(2) && p.occupied(4)) cell = 1;       // D1
        else if (p.occupied(2) && p.occupied(6)) cell = 3;  // D2
        else if (p.occupied(4) && p.occupied(8)) cell = 7;  // D3
        else if (p.occupied(6) && p.occupied(8)) cell = 9;  // D4
    }
    return cell;
}

// Move 5: each player holds two cells. The first row whose condition holds
// decides; when its further condition fails no cell is chosen.
int openingMove5(const Position& p) {
    if (p.holds(1) && (p.holds(6) || p.holds(8)))                   // E1
        return p.occupied(5) && p.occupied(9) ? 7 : 0;
    if (p.holds(3) && (p.holds(4) || p.holds(8)))                   // E2
        return p.occupied(5) && p.occupied(7) ? 1 : 0;
    if (p.holds(7) && (p.holds(2) || p.holds(6)))                   // E3
        return p.occupied(3) && p.occupied(5) ? 9 : 0;
    if (p.holds(9) && (p.holds(2) || p.holds(4)))                   // E4
        return p.occupied(1) && p.occupied(5) ? 3 : 0;
    return 0;
}

}  // namespace

int chooseCellLevel1(const Board& board, int player, RandomSource& random) {
    int cell = 0;
    if (random.chance(0.5)) cell = findWinningCell(board, player);
    if (cell == 0 && random.chance(0.5)) cell = findBlockingCell(board, player);
    if (cell != 0) return cell;
    return pickRandomEmptyCell(board, random);
}

int preferredRandomCell(const Board& board, int player, RandomSource& random) {
    int attempts = 0;
    for (;;) {
        ++attempts;
        const int row = random.wholeNumber(3);
        const int column = random.wholeNumber(3);
        if (board[row][column] != 0) continue;
        if (attempts >= 3) return cellNumber(row, column);
        for (int k = 1; k <= 3; ++k)
            if (board[row][k] == player || board[k][column] == player)
                return cellNumber(row, column);
    }
}

int chooseCellLevel2(const Board& board, int player, int turnNumber, RandomSource& random) {
    int cell = 0;
    if (turnNumber == 1) {
        if (random.chance(0.3))
            cell = drawCellUntil(random, isCorner);
        else if (random.chance(0.5))
            cell = 5;
    } else if (turnNumber == 2) {
        const bool takeCentre = random.chance(0.5);  // drawn even when 5 is taken
        if (takeCentre && cellEmpty(board, 5)) cell = 5;
    }
    if (cell == 0) cell = findWinningCell(board, player);
    if (cell == 0) cell = findBlockingCell(board, player);
    if (cell == 0 && random.chance(0.5)) cell = findForkCell(board, player);
    if (cell != 0) return cell;
    return preferredRandomCell(board, player, random);
}

int openingCellLevel3(const Board& board, int player, int turnNumber, RandomSource& random) {
    const Position p(board, player);
    switch (turnNumber) {
        case 1: return openingMove1(random);
        case 2: return openingMove2(p, random);
        case 3: return openingMove3(p, random);
        case 4: return openingMove4(p, random);
        case 5: return openingMove5(p);
        default: return 0;
    }
}

int chooseCellLevel3(const Board& board, int player, int turnNumber, RandomSource& random) {
    int cell = openingCellLevel3(board, player, turnNumber, random);
    if (cell == 0) cell = findWinningCell(board, player);
    if (cell == 0) cell = findBlockingCell(board, player);
    if (cell == 0) cell = findForkCell(board, player);
    if (cell != 0) return cell;
    return pickRandomEmptyCell(board, random);
}

}  // namespace mk
