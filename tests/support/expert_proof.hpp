// The whole game tree of "Experts" against every opponent: every sequence
// of the opponent's moves and every outcome of the computer's random draws.
#pragma once

#include <string>
#include <vector>

namespace mk::test {

struct ExpertProofReport {
    long positions = 0;        // distinct positions in which the computer chose
    long computerMoves = 0;    // computer moves over the whole tree
    long ruleRuns = 0;         // runs of the rule, one per path of draws
    long cutPaths = 0;         // paths of draws cut at the draw limit
    int mostDraws = 0;         // the most draws one completed run made
    long won = 0;              // finished games, by their end for the computer
    long drawn = 0;
    long lost = 0;
    long occupiedChoices = 0;  // a chosen cell that was not empty
    long openingsUnderThreat = 0;  // an opening rule fired with a win or block at hand
    std::vector<std::string> failures;  // the first few, as the moves of the game
};

// The computer is `computerPlayer` (1 or 2) and makes the first move of the
// round when `computerFirst`.
ExpertProofReport proveExpertNeverLoses(bool computerFirst, int computerPlayer, int maxDraws = 2);

}  // namespace mk::test
