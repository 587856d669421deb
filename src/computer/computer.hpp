// The computer player: the move of each level. Each shows the status line,
// chooses its cell by the rules of computer/rules.hpp, shows the move on the
// board (showComputerMove) and clears the status line; on return moveRow and
// moveColumn name the chosen empty cell.
#pragma once

#include "game/game_state.hpp"

namespace mk {

void chooseMoveLevel1(Game& game);  // "Beginners"
void chooseMoveLevel2(Game& game);  // "Gevorderden"
void chooseMoveLevel3(Game& game);  // "Experts"

}  // namespace mk
