// The three pages of instructions.
#pragma once

#include "game/game_state.hpp"

namespace mk {

void showInstructions(Game& game);

}  // namespace mk
