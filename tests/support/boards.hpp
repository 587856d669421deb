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

// Every cell the rule can give, over all outcomes of its draws.
template <class Rule>
std::set<int> possibleCells(Rule rule, int maxDraws = 2) {
    DrawEnumerator e(maxDraws);
    std::set<int> cells;
    e.forEachOutcome(rule, [&](int cell) { cells.insert(cell); });
    return cells;
}

}  // namespace mk::test
