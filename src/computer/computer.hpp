// The computer player: board analysis and the three levels.
#pragma once

#include "match/game_state.hpp"

namespace mk {

void chooseMoveLevel1(Game& game);
void chooseMoveLevel2(Game& game);
void chooseMoveLevel3(Game& game);

}  // namespace mk
