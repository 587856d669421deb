// Boards written as nine characters in reading order: 'x' the player to
// move, 'o' the opponent, '.' an empty cell (spaces and '/' are ignored).
#pragma once

#include <set>
#include <string_view>

#include "computer/board_analysis.hpp"
#include "support/draw_enumerator.hpp"

namespace mk::test {

inline Board parseBoard(std::string_view text, int player) {
    Board b{};
    int n = 0;
    for (char ch : text) {
        if (ch == ' ' || ch == '/') continue;
        ++n;
        if (n > 9) break;
        const int value = ch == 'x' ? player : ch == 'o' ? opponentOf(player) : 0;
        b[cellRow(n)][cellColumn(n)] = static_cast<std::int16_t>(value);
    }
    return b;
}

// The 3^9 boards with every cell 0, 1 or 2: cell n holds the n-th base-3
// digit of `code`. `ones` and `twos` count the cells of each player.
inline constexpr int kBoardCodes = 19683;
inline Board boardFromCode(int code, int& ones, int& twos) {
    Board b{};
    ones = twos = 0;
    for (int n = 1; n <= 9; ++n, code /= 3) {
        b[cellRow(n)][cellColumn(n)] = static_cast<std::int16_t>(code % 3);
        ones += code % 3 == 1;
        twos += code % 3 == 2;
    }
    return b;
}

// Every cell the rule can give, over all outcomes of its draws.
template <class Rule>
std::set<int> possibleCells(Rule rule, int maxDraws = 2) {
    DrawEnumerator e(maxDraws);
    std::set<int> cells;
    e.forEachOutcome(rule, [&](int cell) { cells.insert(cell); });
    return cells;
}

}  // namespace mk::test
