// A person's move, the abort dialog with its screen save and restore, and the
// display of the computer's move.
#pragma once

#include "match/game_state.hpp"

namespace mk {

void readHumanMove(Game& game);

void confirmAbort(Game& game);
// A checkpoint during a match: one key read without waiting; Escape opens the
// abort dialog, any other key is thrown away.
void checkForEscape(Game& game);
// Throws away every waiting key, opening the abort dialog for each Escape.
void drainKeysWithAbort(Game& game);
void saveScreen(Game& game, int& row, int& column, int& background, int& foreground);
void restoreScreen(Game& game, int row, int column, int background, int foreground);

void showComputerMove(Game& game);

}  // namespace mk
