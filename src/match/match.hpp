// Match and round control, the game screen, round evaluation and results.
#pragma once

#include "game/game_state.hpp"

namespace mk {

void playMatch(Game& game);
void playRound(Game& game);
void placeMark(Game& game);

void drawGameScreen(Game& game);
void printScores(Game& game);

void evaluateRound(Game& game);
void waitForKeyWithAbort(Game& game);

void showResults(Game& game);

// The maker's mark at the right of the title bar: seven characters.
extern const char* const kMakersMark;

}  // namespace mk
