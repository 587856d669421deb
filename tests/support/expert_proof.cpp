/*
 * Plays out every game between the computer's level 3 rule and an opponent who tries each empty
 * cell, and tallies how the games end. computerMove and opponentMove call each other with the turn
 * raised by one; each places a piece on the one shared board, descends and takes it back. The
 * cells the rule can choose come from outcomes, which enumerates the draws once per position and
 * keeps the answer. A fault is recorded with the moves that led to it, and the walk goes on.
 */
#include "support/expert_proof.hpp"

#include <array>
#include <cstdint>

#include "computer/rules.hpp"
#include "support/draw_enumerator.hpp"

namespace mk::test {

namespace {

// Tries only the lines through cell n, since a move can complete no other. Rows and columns count
// from 1, so r + c == 4 picks the diagonal (1,3), (2,2), (3,1); the centre passes both diagonal
// tests.
bool completesLine(const Board& b, int n, int player) {
    const int r = cellRow(n), c = cellColumn(n);
    auto at = [&](int row, int column) { return b[row][column] == player; };
    if (at(r, 1) && at(r, 2) && at(r, 3)) return true;
    if (at(1, c) && at(2, c) && at(3, c)) return true;
    if (r == c && at(1, 1) && at(2, 2) && at(3, 3)) return true;
    if (r + c == 4 && at(1, 3) && at(2, 2) && at(3, 1)) return true;
    return false;
}

// Reads the cells as base 3 digits, cell 1 the highest: a lone 2 in cell 8 gives 2 * 3 = 6. The
// largest code, 3^9 - 1 = 19682, is the last index of known_.
int positionCode(const Board& b) {
    int code = 0;
    for (int n = 1; n <= 9; ++n) code = code * 3 + cellValue(b, n);
    return code;
}

// Cells use bits 1 to 9, so this bit tells a position already handled from the 0 of an untouched
// entry, even when no cell was chosen.
constexpr std::uint16_t kWorkedOut = 1u << 15;

class Prover {
public:
    Prover(int computer, int maxDraws) : computer_(computer), draws_(maxDraws) {
        known_.fill(0);
    }

    void computerMove(Board& b, int turn) {
        const std::uint16_t cells = outcomes(b, turn);
        for (int n = 1; n <= 9; ++n) {
            if (!(cells & (1u << n))) continue;
            ++report.computerMoves;
            // Left before place: the unplace that follows a move would otherwise empty a cell
            // holding an earlier one.
            if (cellOccupied(b, n)) {
                ++report.occupiedChoices;
                fail("occupied cell chosen", n);
                continue;
            }
            place(b, n, computer_);
            if (completesLine(b, n, computer_))
                ++report.won;
            else if (turn == 9)
                ++report.drawn;
            else
                opponentMove(b, turn + 1);
            unplace(b, n);
        }
    }

    void opponentMove(Board& b, int turn) {
        const int opponent = opponentOf(computer_);
        for (int n = 1; n <= 9; ++n) {
            if (cellOccupied(b, n)) continue;
            place(b, n, opponent);
            if (completesLine(b, n, opponent)) {
                ++report.lost;
                fail("round lost", 0);
            } else if (turn == 9) {
                ++report.drawn;
            } else {
                computerMove(b, turn + 1);
            }
            unplace(b, n);
        }
    }

    ExpertProofReport report;

private:
    // The cells the rule can choose here, one bit per cell, over every
    // outcome of its draws; worked out once per position.
    std::uint16_t outcomes(const Board& b, int turn) {
        // The turn needs no place in the key: who begins is fixed for one Prover, so the number of
        // pieces on the board settles it.
        const int code = positionCode(b);
        if (known_[code] & kWorkedOut) return known_[code];
        ++report.positions;
        std::uint16_t cells = kWorkedOut;
        draws_.forEachOutcome(
            [&](RandomSource& r) { return chooseCellLevel3(b, computer_, turn, r); },
            [&](int cell) {
                if (cell >= 1 && cell <= 9)
                    cells |= static_cast<std::uint16_t>(1u << cell);
                else
                    fail("no cell chosen", cell);
            });
        // An opening rule never fires where a line can be completed.
        if (findWinningCell(b, computer_) != 0 || findBlockingCell(b, computer_) != 0) {
            bool fired = false;
            draws_.forEachOutcome(
                [&](RandomSource& r) { return openingCellLevel3(b, computer_, turn, r); },
                [&](int cell) { fired |= cell != 0; });
            if (fired) {
                ++report.openingsUnderThreat;
                fail("opening rule fired with a line to complete", 0);
            }
        }
        // Assigned, not added: the enumerator's counters already run on over all positions, the
        // opening runs included.
        report.ruleRuns = draws_.runs;
        report.cutPaths = draws_.cutPaths;
        report.mostDraws = draws_.mostDraws;
        known_[code] = cells;
        return cells;
    }

    void place(Board& b, int n, int player) {
        b[cellRow(n)][cellColumn(n)] = static_cast<std::int16_t>(player);
        moves_.push_back((player == computer_ ? "c" : "o") + std::to_string(n));
    }
    void unplace(Board& b, int n) {
        b[cellRow(n)][cellColumn(n)] = 0;
        moves_.pop_back();
    }

    void fail(const char* what, int cell) {
        // Only the texts stop at ten; the counters in the report go on.
        if (report.failures.size() >= 10) return;
        std::string text = what;
        text += " after";
        for (const std::string& m : moves_) text += " " + m;
        if (cell != 0) text += " (cell " + std::to_string(cell) + ")";
        report.failures.push_back(text);
    }

    int computer_;
    DrawEnumerator draws_;
    std::array<std::uint16_t, 19683> known_;
    std::vector<std::string> moves_;
};

}  // namespace

ExpertProofReport proveExpertNeverLoses(bool computerFirst, int computerPlayer, int maxDraws) {
    Prover prover(computerPlayer, maxDraws);
    Board board{};
    if (computerFirst)
        prover.computerMove(board, 1);
    else
        prover.opponentMove(board, 1);
    return prover.report;
}

}  // namespace mk::test
