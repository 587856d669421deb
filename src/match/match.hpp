// Match and round control, the game screen, round evaluation and results.
#pragma once

#include <functional>

#include "game/game_state.hpp"

namespace mk {

void playMatch(Game& game);
void playRound(Game& game);
void placeMark(Game& game);

void drawGameScreen(Game& game);
void printScores(Game& game);

void evaluateRound(Game& game);
// Waits for any key; Escape opens the abort dialog, and `afterAbort` runs
// when the answer was N.
void waitForKeyWithAbort(Game& game, const std::function<void()>& afterAbort = {});

void showResults(Game& game);

// The maker's mark at the right of the title bar: seven characters.
extern const char* const kMakersMark;

}  // namespace mk
