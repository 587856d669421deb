// A person's move, the abort dialog with its screen save and restore, and the
// display of the computer's move.
#pragma once

#include "game/game_state.hpp"

namespace mk {

void readHumanMove(Game& game);

// "Spel afbreken? (J/N)": returns after N with the screen as it was; J
// abandons the match.
void confirmAbort(Game& game);
// A checkpoint during a match: one key read without waiting; Escape opens the
// abort dialog, any other key is thrown away.
void checkForEscape(Game& game);
// Throws away every waiting key, opening the abort dialog for each Escape.
void drainKeysWithAbort(Game& game);
// What saveScreen keeps besides the screen itself (in screenBuffer): the
// cursor and the current colours read back from the screen.
struct SavedScreen {
    int row = 0;
    int column = 0;
    int background = 0;  // 8 or more when the blink bit was set
    int foreground = 0;
};
SavedScreen saveScreen(Game& game);
void restoreScreen(Game& game, const SavedScreen& saved);

void showComputerMove(Game& game);

}  // namespace mk
