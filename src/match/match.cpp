// Placeholder until the match is built.
#include "match/match.hpp"

namespace mk {

void playMatch(Game&) {}
void playRound(Game&) {}
void placeMark(Game&) {}
void drawGameScreen(Game&) {}
void printScores(Game&) {}
void evaluateRound(Game&) {}
void waitForKeyWithAbort(Game&) {}
void showResults(Game&) {}

}  // namespace mk
