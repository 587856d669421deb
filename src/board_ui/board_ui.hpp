// A person's move, the abort dialog with its screen save and restore, and the
// display of the computer's move.
#pragma once

#include "match/game_state.hpp"

namespace mk {

void readHumanMove(Game& game);

void confirmAbort(Game& game);
void saveScreen(Game& game, int& row, int& column, int& background, int& foreground);
void restoreScreen(Game& game, int row, int column, int background, int foreground);

void showComputerMove(Game& game);

}  // namespace mk
