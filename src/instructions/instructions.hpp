// The three pages of instructions.
#pragma once

#include "match/game_state.hpp"

namespace mk {

void showInstructions(Game& game);

}  // namespace mk
