// Setting up a match: who plays, the persons' names, the computer's level and
// the number of rounds.
#pragma once

#include <string>

#include "game/game_state.hpp"

namespace mk {

void setUpPlayers(Game& game);
// An overwrite-mode entry field of `width` cells at the cursor; returns the
// text padded with blanks to `width`. Escape abandons the set-up.
std::string editField(Game& game, int width);
std::string trimTrailingBlanks(std::string text);
// The name field as a screen reader reads it back: its text (UTF-8, without
// trailing blanks) and the cursor's place (0-based): "Anx, cursor na x",
// "Anx, cursor op plaats 3: x", "leeg".
std::string describeField(const std::string& text, int caret);
void chooseLevel(Game& game);
void chooseRoundCount(Game& game);

}  // namespace mk
